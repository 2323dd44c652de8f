// A scene read from an RUD 6 file and written again comes back as the first
// read gave it: objects of classes the SDK does not know beside the ones it
// does, and instanced nodes with what they take from the node they
// instance, whatever other scene of the same name the manager holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudobjectcreation.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "tests/formats/rud/krudrud6writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

class KWriterRud6RestTest : public KWriterRud6Fixture {
protected:
    // from written in binary to a file of that name and read back by a new
    // reader into a new scene; null when either fails.
    KRudScene* Trip(KRudScene& from, const char* name)
    {
        const std::string path = Path((std::string(name) + ".rud").c_str());
        if (!WriteDocument(&from, path)) {
            ADD_FAILURE() << name << ": not written: " << mWriteErrorText;
            return nullptr;
        }
        KRudScene* read = KRudScene::Create(mManager, "");
        KRudReaderRud6 reader(*mManager, nullptr, 0);
        KRudStreamOptionsRudReader* options =
            reader.FileOpen(path.c_str()) ? reader.GetReadOptions(nullptr, true) : nullptr;
        const bool done = options && reader.Read(read, options);
        EXPECT_TRUE(done) << name << ": not read: " << reader.GetLastErrorString();
        if (options)
            options->Destroy();
        return done ? read : nullptr;
    }

    // The scene's members by class and name, with the node of each node
    // attribute that has one.
    static std::vector<std::string> Members(KRudScene& scene)
    {
        std::vector<std::string> members;
        const KRudProperty root(scene.GetRootProperty());
        for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
            KRudObject* member = root.GetSrcObject(i);
            std::string line = std::string(member->GetRuntimeClassId().GetName()) + " '" + member->GetName() + "'";
            const auto* attribute = KRudCast<KRudNodeAttribute>(member);
            if (attribute && attribute->GetNode())
                line += std::string(" of ") + attribute->GetNode()->GetName();
            members.push_back(line);
        }
        std::sort(members.begin(), members.end());
        return members;
    }

    // The members of the scene named name, as Members gives them.
    static std::vector<std::string> Named(KRudScene& scene, const std::string& name)
    {
        std::vector<std::string> found;
        for (const std::string& member : Members(scene)) {
            if (member.find(" '" + name + "'") != std::string::npos)
                found.push_back(member);
        }
        return found;
    }
};

// An object of a class made for a type the SDK does not know, as a reader
// makes one: its parent class, and whether it comes before or after a
// NURBS curve whose blocks share its type name "Geometry".
struct KUnknownGeometryCase {
    const char* mName;
    const char* mSubType;
    const KRudClassId* mParent;
    bool mBeforeKnownGeometry;
};

void PrintTo(const KUnknownGeometryCase& row, std::ostream* out) { *out << row.mName; }

class KWriterRud6UnknownGeometry : public KWriterRud6RestTest,
                                   public ::testing::WithParamInterface<KUnknownGeometryCase> {};

// Each object is written by its own class: the unknown one as a block of
// its own, the mesh in its node's model block and the curve as a geometry
// of its own, each once, on every trip.
TEST_P(KWriterRud6UnknownGeometry, ComesBackOnceOnEveryTripBesideTheKnownGeometries)
{
    const KUnknownGeometryCase& row = GetParam();
    const KRudClassId classId = KRudGetOrRegisterClass(*mManager, "Geometry", row.mSubType, *row.mParent);
    ASSERT_TRUE(classId.IsValid());
    const auto addUnknown = [&] {
        KRudObject* haze = KRudObjectRegistrar::CreateClass(mManager, classId, "Haze");
        ASSERT_TRUE(haze);
        AddUserProperty(*haze, "Density", eDT_NUMBER, 0.25);
        KRudProperty(mSource->GetRootProperty()).ConnectSrcObject(haze);
    };
    if (row.mBeforeKnownGeometry)
        addUnknown();
    KRudNurbsCurve* curve = BuildCurve(mManager);
    AddNode(mManager, mSource->GetRootNode(), "Path", curve);
    AddMeshNode(mManager, mSource->GetRootNode(), "Hull", 3, {{0, 1, 2}});
    if (!row.mBeforeKnownGeometry)
        addUnknown();
    ASSERT_FALSE(HasFatalFailure());

    KRudScene* first = Trip(*mSource, "first");
    ASSERT_TRUE(first);
    EXPECT_EQ(Named(*first, "Orbit"), std::vector<std::string>{"KRudNurbsCurve 'Orbit' of Path"});
    EXPECT_EQ(Named(*first, "Hull"), (std::vector<std::string>{"KRudMesh 'Hull' of Hull", "KRudNode 'Hull'"}));
    // The unknown object once, with its value; one derived from a geometry
    // comes back as a generic object of the type its block names.
    const std::vector<std::string> hazes = Named(*first, "Haze");
    ASSERT_EQ(hazes.size(), 1u);
    if (*row.mParent == KRudTakeNodeContainer::ClassId)
        EXPECT_EQ(hazes[0], std::string(classId.GetName()) + " 'Haze'");
    double density = 0.0;
    const KRudProperty root(first->GetRootProperty());
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        if (std::string(root.GetSrcObject(i)->GetName()) == "Haze")
            EXPECT_TRUE(root.GetSrcObject(i)->FindProperty("Density").Get(&density, eRUD_NUMBER));
    }
    EXPECT_EQ(density, 0.25);

    KRudScene* second = Trip(*first, "second");
    ASSERT_TRUE(second);
    EXPECT_EQ(Members(*second), Members(*first));
}

const KUnknownGeometryCase kUnknownGeometryCases[] = {
    {"PlainObjectBefore", "Cloud", &KRudTakeNodeContainer::ClassId, true},
    {"PlainObjectAfter", "Mist", &KRudTakeNodeContainer::ClassId, false},
    {"GeometryBefore", "Smoke", &KRudGeometry::ClassId, true},
    {"GeometryAfter", "Steam", &KRudGeometry::ClassId, false},
};

INSTANTIATE_TEST_SUITE_P(Classes, KWriterRud6UnknownGeometry, ::testing::ValuesIn(kUnknownGeometryCases),
                         [](const ::testing::TestParamInfo<KUnknownGeometryCase>& info) {
                             return std::string(info.param.mName);
                         });

// "SunCopy" instances "Sun", neither with an attribute. The file names Sun
// an object of its own document: read while the scene written (of the same
// name) still lives, the copy instances the Sun read, with the file's
// values, not the scene's. Read back, each node has the null attribute the
// reader gives a node without one, and the copy, as the Sun, does not show
// it; so the next trip writes the same file again.
TEST_F(KWriterRud6RestTest, AnInstancedNodeKeepsItsOwnFilesNodeAndItsAttributeIndex)
{
    KRudNode* sun = AddNode(mManager, mSource->GetRootNode(), "Sun");
    AddUserProperty(*sun, "Orbit", eDT_NUMBER, 365.25, true);
    auto* copy = KRudCast<KRudNode>(sun->Clone(mSource, 1));
    ASSERT_TRUE(copy);
    copy->SetName("SunCopy");
    mSource->GetRootNode()->AddChild(copy);

    KRudScene* first = Trip(*mSource, "first");
    ASSERT_TRUE(first);
    // The scene written changes after the write; the file does not.
    const double later = 1.5;
    sun->FindProperty("Orbit").Set(&later, eRUD_NUMBER);
    KRudScene* second = Trip(*first, "second");
    ASSERT_TRUE(second);
    for (KRudScene* read : {first, second}) {
        const KRudNode* readSun = read->FindNodeByName("Sun");
        const KRudNode* readCopy = read->FindNodeByName("SunCopy");
        ASSERT_TRUE(readSun && readCopy);
        EXPECT_EQ(readCopy->GetReferenceTo(), readSun);
        double orbit = 0.0;
        EXPECT_TRUE(readCopy->FindProperty("Orbit").Get(&orbit, eRUD_NUMBER));
        EXPECT_EQ(orbit, 365.25);
        for (const KRudNode* node : {readSun, readCopy}) {
            EXPECT_EQ(node->GetNodeAttribute(), nullptr) << node->GetName();
            EXPECT_EQ(node->mDefaultAttributeIndex.Get(), -1) << node->GetName();
        }
    }
    EXPECT_EQ(Members(*second), Members(*first));
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
