// A file read by a manager made while another lives: the scene of every
// object kind, written by the first manager, reads into the same objects
// through the second one, and the second writes them all again. And whatever the RUD 6 writer leaves out, its
// "Definitions" count only the objects the file holds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudcontentpromises.h"
#include "rudfilesdk/io/krudimporter.h"
#include "tests/formats/rud/krudrud6writefixture.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudeverykindscene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

using ::testing::IsEmpty;

struct KManagerDeleter {
    void operator()(KRudSdkManager* manager) const { manager->Destroy(); }
};
using KManagerPtr = std::unique_ptr<KRudSdkManager, KManagerDeleter>;

// The scene's members by runtime class name, with their counts.
std::map<std::string, int> MembersByClass(KRudScene& scene)
{
    std::map<std::string, int> counts;
    const KRudProperty members(scene.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i)
        ++counts[members.GetSrcObject(i)->GetRuntimeClassId().GetName()];
    return counts;
}

// The objects a file's "Definitions" count, and those its blocks hold
// under the names of the types counted.
struct KDefinedAndHeld {
    int64_t mDefined = 0;
    int64_t mHeld = 0;
};

KDefinedAndHeld DefinedAndHeld(const std::string& path)
{
    KDefinedAndHeld result;
    KWrittenFile file(path);
    EXPECT_TRUE(file.IsOpened()) << path;
    std::vector<std::string> types;
    if (file.Enter("Definitions")) {
        KRud& rud = file.Rud();
        while (rud.FieldReadBegin("ObjectType")) {
            types.push_back(rud.FieldReadString());
            if (rud.FieldReadBlockBegin()) {
                result.mDefined += rud.FieldReadNamedInt("Count", 0);
                rud.FieldReadBlockEnd();
            }
            rud.FieldReadEnd();
        }
        file.Leave();
    }
    file.Rud().FieldReadResetPosition();
    if (file.Enter("Objects")) {
        for (const std::string& type : types)
            result.mHeld += file.Rud().FieldGetInstanceCount(type.c_str());
        file.Leave();
    }
    return result;
}

class KSecondManager : public KWriterRud6Fixture {
protected:
    // The file at path read into a new scene of manager.
    static KRudScene* Import(KRudSdkManager& manager, const std::string& path)
    {
        KRudScene* scene = KRudScene::Create(&manager, "Read");
        KRudImporter* importer = KRudImporter::Create(&manager, "");
        const bool read = importer->Initialize(path.c_str()) && importer->Import(scene);
        EXPECT_TRUE(read) << importer->GetLastErrorString();
        importer->Destroy();
        return scene;
    }

    // Writes document to path through manager's own writer.
    bool WriteWith(KRudSdkManager& manager, KRudDocument* document, const std::string& path)
    {
        KRudWriterRud6 writer(manager, nullptr, 0);
        KRudStreamOptions* options = writer.GetWriteOptions();
        const bool written = writer.FileCreate(path.c_str()) && writer.Write(document, options);
        const bool closed = writer.FileClose();
        options->Destroy();
        KeepOutcome(writer);
        return written && closed;
    }
};

TEST_F(KSecondManager, ReadsAndWritesEveryClassAsTheFirst)
{
    KRudScene* built = CreateEveryKindScene(*mManager);
    ASSERT_FALSE(HasFailure());
    const std::string path = Path("everykind.rud");
    ASSERT_TRUE(WriteDocument(built, path)) << mWriteErrorText;
    KRudScene* byFirst = Import(*mManager, path);
    const std::vector<std::string> described = DescribeScene(*byFirst);
    const std::map<std::string, int> classes = MembersByClass(*byFirst);
    ASSERT_EQ(classes.count("KRudTakeNodeContainer"), 0u);

    KManagerPtr second(KRudSdkManager::Create());
    ASSERT_TRUE(second);
    KRudScene* bySecond = Import(*second, path);
    EXPECT_EQ(MembersByClass(*bySecond), classes);
    EXPECT_THAT(DiffDescriptions(described, DescribeScene(*bySecond), 0.0), IsEmpty());

    // Written again by the second manager, the file holds what it counts,
    // and reads into the same classes.
    const std::string again = Path("again.rud");
    ASSERT_TRUE(WriteWith(*second, bySecond, again)) << mWriteErrorText;
    const KDefinedAndHeld counts = DefinedAndHeld(again);
    EXPECT_EQ(counts.mHeld, counts.mDefined);
    EXPECT_EQ(MembersByClass(*Import(*second, again)), classes);
}

// What the writer leaves out by its options, and a member of a class of its
// own that shares its type with classes that have blocks (as a reader makes
// of a type it knows no class of), beside objects of those.
struct KLeftOutRow {
    const char* mName;
    const char* mOptionOff;  // null: none
    bool mSharedType;
};

class KDefinitionsCount : public KSecondManager, public ::testing::WithParamInterface<KLeftOutRow> {};

TEST_P(KDefinitionsCount, OnlyTheObjectsTheFileHolds)
{
    const KLeftOutRow& row = GetParam();
    KRudScene* built = CreateEveryKindScene(*mManager);
    ASSERT_FALSE(HasFailure());
    if (row.mOptionOff)
        KRudIOSettings::GetInstance()->SetBoolProp((std::string("Export|AdvOptGrp|Rud|") + row.mOptionOff).c_str(),
                                                   false);
    if (row.mSharedType) {
        const KRudClassId gizmo = mManager->RegisterClass("TGizmo", KRudObject::ClassId, nullptr, "Constraint", "Gizmo");
        ASSERT_TRUE(built->AddMember(KRudSdkManager::CreateClass(mManager, gizmo, "Spinner")));
    }
    const std::string path = Path("leftout.rud");
    ASSERT_TRUE(WriteDocument(built, path, KRudWriterRud6::eASCII)) << mWriteErrorText;
    const KDefinedAndHeld counts = DefinedAndHeld(path);
    EXPECT_GT(counts.mDefined, 0);
    EXPECT_EQ(counts.mHeld, counts.mDefined);
    if (row.mSharedType) {
        EXPECT_EQ(MembersByClass(*Import(*mManager, path))["TGizmo"], 1);
    }
}

const KLeftOutRow kLeftOutRows[] = {
    {"Constraints", "Constraint", false},
    {"Characters", "Character", false},
    {"SharedType", nullptr, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, KDefinitionsCount, ::testing::ValuesIn(kLeftOutRows),
                         [](const ::testing::TestParamInfo<KLeftOutRow>& info) {
                             return std::string(info.param.mName);
                         });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
