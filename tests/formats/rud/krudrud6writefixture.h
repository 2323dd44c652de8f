#ifndef TESTS_FORMATS_RUD_KRUDRUD6WRITEFIXTURE_H
#define TESTS_FORMATS_RUD_KRUDRUD6WRITEFIXTURE_H

// A fixture that writes a document with the RUD 6 writer into the read
// fixture's folder and reads files back, with the export options set to
// their defaults around each test.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "tests/animation/kfcurvenode_test_support.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace rud6test {

const int64_t kSecond = KTime::kTicksPerSecond;

// RUD_FUZZ_SEED_DIR names a folder (fuzz/corpus/rud5/ or rud6/ to refresh a
// fuzz target's seeds) that takes a copy of the file written by the current
// test, named after the test and the form.
inline void KeepFuzzSeed(const std::string& path, const char* form)
{
    const char* seeds = std::getenv("RUD_FUZZ_SEED_DIR");
    if (!seeds)
        return;
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string seed =
        std::string(seeds) + "/written_" + test.substr(0, test.find('/')) + "_" + form + ".rud";
    EXPECT_TRUE(std::filesystem::copy_file(path, seed, std::filesystem::copy_options::overwrite_existing));
}

// Linear keys (seconds, value) on the curve of the property's channel in
// the take, made with the take when the object has none; with no take, in
// the scene's current take, as a program that names none animates.
inline KFCurve* Animate(KRudObject& object, const char* property, const char* take, const char* channel,
                 std::initializer_list<std::pair<double, float>> keys)
{
    auto* container = KRudCast<KRudTakeNodeContainer>(&object);
    if (container && take)
        container->CreateTakeNode(take);
    KRudProperty found = object.FindProperty(property);
    KFCurveNode* node = found.GetKFCurveNode(true, take);
    if (!node)
        return nullptr;
    node->CreateMissingCurves();
    KFCurve* curve = found.GetKFCurve(channel, take);
    for (const auto& key : keys) {
        curve->KeyAdd(kfcurvetest::Seconds(key.first),
                      kfcurvetest::MakeKey({key.first, key.second, eKFCURVE_INTERPOLATION_LINEAR, 0}));
    }
    return curve;
}

// Every key of two curves, time and value.
inline void ExpectSameKeys(KFCurve* expected, KFCurve* actual, const std::string& what)
{
    ASSERT_TRUE(expected) << what;
    ASSERT_TRUE(actual) << what;
    ASSERT_EQ(actual->KeyGetCount(), expected->KeyGetCount()) << what;
    for (int i = 0; i < expected->KeyGetCount(); ++i) {
        EXPECT_EQ(actual->KeyGetTime(i).Get(), expected->KeyGetTime(i).Get()) << what << " " << i;
        EXPECT_EQ(actual->KeyGetValue(i), expected->KeyGetValue(i)) << what << " " << i;
    }
}

// A new scene animated as a program that makes no take animates it:
// "Mover" goes 50 units along x in 100 s in the take the scene starts
// with, "" (its current take). Beside it "Walker" walks in the take "Walk",
// whose take info has spans all zero.
inline void AnimateTheStartingTake(KRudSdkManager* manager, KRudScene& scene)
{
    KRudNode* mover = KRudNode::Create(manager, "Mover");
    scene.GetRootNode()->AddChild(mover);
    ASSERT_TRUE(Animate(*mover, "Lcl Translation", nullptr, "X", {{0.0, 0.0f}, {100.0, 50.0f}}));
    KRudNode* walker = KRudNode::Create(manager, "Walker");
    scene.GetRootNode()->AddChild(walker);
    ASSERT_TRUE(Animate(*walker, "Lcl Rotation", "Walk", "Y", {{1.0, 0.0f}, {2.0, 90.0f}}));
    KRudTakeInfo walk;
    walk.mName = "Walk";
    ASSERT_TRUE(scene.SetTakeInfo(walk));
}

// The scene's takes as its users see them: the current take, each take
// info with its spans, each node's current take.
inline std::vector<std::string> TakeState(KRudScene& scene)
{
    std::vector<std::string> state{std::string("current ") + scene.GetCurrentTakeName(),
                                   "infos " + std::to_string(scene.GetTakeInfoCount())};
    KArrayTemplate<KString*> names;
    scene.FillTakeNameArray(names);
    for (KString* name : names) {
        const KRudTakeInfo* info = scene.GetTakeInfo(*name);
        state.push_back("take " + std::string(name->Buffer()) +
                        (info ? " " + std::to_string(info->mLocalTimeSpan.mStart.Get()) + " " +
                                    std::to_string(info->mLocalTimeSpan.mStop.Get()) + " " +
                                    std::to_string(info->mReferenceTimeSpan.mStop.Get())
                              : std::string(" without info")));
    }
    names.DeleteAllAndClear();
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(&scene); ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&scene, i);
        state.push_back(std::string(node->GetName()) + " " + std::to_string(node->GetCurrentTakeNodeIndex()));
    }
    return state;
}

// AnimateTheStartingTake's curves, read back into read: the starting take's
// in the current take, and the named take's in it.
inline void ExpectTheStartingTakeBack(KRudScene& source, KRudScene& read)
{
    KRudNode* mover = read.FindNodeByName("Mover");
    KRudNode* walker = read.FindNodeByName("Walker");
    ASSERT_TRUE(mover && walker);
    KRudNode* sourceMover = source.FindNodeByName("Mover");
    ExpectSameKeys(sourceMover->FindProperty("Lcl Translation").GetKFCurve("X", ""),
                   mover->FindProperty("Lcl Translation").GetKFCurveOfCurrentTake("X"), "Mover X");
    ExpectSameKeys(source.FindNodeByName("Walker")->FindProperty("Lcl Rotation").GetKFCurve("Y", "Walk"),
                   walker->FindProperty("Lcl Rotation").GetKFCurve("Y", "Walk"), "Walker Y");
    EXPECT_EQ(mover->EvaluateGlobalTransform(KTime(100 * kSecond)).GetT()[0], 50.0);
    EXPECT_EQ(mover->EvaluateGlobalTransform(KTime(50 * kSecond)).GetT()[0], 25.0);
}

// A converter that makes pixels of its own for every ".png" file and keeps
// its name, as a converter to TIFF may.
inline int MakePixels(int, KString*, KRudImageBuffer* buffer)
{
    if (!buffer->Allocate(2, 2, true, 0, 3))
        return 1;
    for (int i = 0; i < 12; ++i)
        buffer->GetPixels()[i] = uint8_t(i);
    return 0;
}

// The files of the temporary folder whose names begin with prefix.
inline int TemporaryFiles(const char* prefix)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KPathGetTempDirectory().Buffer()))
        count += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// A file form of a parameterised round trip: its name in file and test
// names, and the writer's file mode.
struct KWriteForm {
    const char* mName;
    int mMode;
};

class KWriterRud6Fixture : public KReaderRud6ReadFixture {
protected:
    void SetUp() override
    {
        KReaderRud6ReadFixture::SetUp();
        ResetExportOptions();
        mSource = KRudScene::Create(mManager, "Source");
    }
    void TearDown() override
    {
        ResetExportOptions();
        KReaderRud6ReadFixture::TearDown();
    }

    static void ResetExportOptions()
    {
        KRudIOSettings* settings = KRudIOSettings::GetInstance();
        for (const char* option : {"Model", "Material", "Texture", "Shape", "Gobo", "Animation",
                                   "Character", "Global_Settings", "Pivot", "Constraint"})
            settings->SetBoolProp((std::string("Export|AdvOptGrp|Rud|") + option).c_str(), true);
        for (const char* option : {"Template", "EMBEDDED", "Password_Enable"})
            settings->SetBoolProp((std::string("Export|AdvOptGrp|Rud|") + option).c_str(), false);
        settings->SetKStringProp("Export|AdvOptGrp|Rud|Password", KString());
    }

    static void SetPassword(const char* password)
    {
        KRudIOSettings* settings = KRudIOSettings::GetInstance();
        settings->SetBoolProp("Export|AdvOptGrp|Rud|Password_Enable", true);
        settings->SetKStringProp("Export|AdvOptGrp|Rud|Password", KString(password));
    }

    // Writes document to path with a writer of the mode and version name;
    // whether the write and the close succeeded, and with bracketed (the
    // order krudwriter.h gives) PreprocessScene before the write and
    // PostprocessScene after it too. The writer's last error stays in
    // mWriteError, its text in mWriteErrorText, its warnings in
    // mWriteWarnings.
    bool WriteDocument(KRudDocument* document, const std::string& path,
                       int mode = KRudWriterRud6::eBINARY, const char* version = "", bool bracketed = false)
    {
        KRudWriterRud6 writer(*mManager, nullptr, 0);
        writer.SetFileMode(mode);
        writer.SetFileVersionName(version);
        KRudScene* scene = bracketed ? KRudCast<KRudScene>(document) : nullptr;
        bool written = writer.FileCreate(path.c_str());
        KRudStreamOptions* options = writer.GetWriteOptions();
        written = written && (!scene || writer.PreprocessScene(scene));
        written = written && writer.Write(document, options);
        written = written && (!scene || writer.PostprocessScene(scene));
        const bool closed = writer.FileClose();
        options->Destroy();
        KeepOutcome(writer);
        return written && closed;
    }

    // The writer's last error, its text and its warnings, kept for the test.
    void KeepOutcome(KRudWriter& writer)
    {
        mWriteError = writer.GetError().GetLastErrorID();
        mWriteErrorText = writer.GetError().GetLastErrorString();
        KString warnings;
        writer.GetWarnings(warnings);
        mWriteWarnings = warnings.Buffer();
    }

    // Writes mSource in form to a file named after it and reads the file
    // back into mScene; with keepSeed the file also seeds the fuzz target.
    void RoundTripIn(const KWriteForm& form, bool keepSeed = false)
    {
        const std::string path = Path((std::string(form.mName) + ".rud").c_str());
        ASSERT_TRUE(WriteDocument(mSource, path, form.mMode)) << mWriteError;
        if (keepSeed)
            KeepFuzzSeed(path, form.mName);
        ASSERT_TRUE(ReadPath(path)) << mReader->GetLastErrorString();
    }

    KRudScene* mSource = nullptr;
    int mWriteError = -1;
    std::string mWriteWarnings;
    std::string mWriteErrorText;
};

// A written file opened for reading its fields, main section open.
class KWrittenFile {
public:
    explicit KWrittenFile(const std::string& path) { mOpened = mRud.ProjectOpen(path.c_str(), false, true, nullptr, true); }
    bool IsOpened() const { return mOpened; }
    KRud& Rud() { return mRud; }
    // Enters the block of the first field of that name, when there is one.
    bool Enter(const char* name) { return mRud.FieldReadBegin(name) && mRud.FieldReadBlockBegin(); }
    void Leave()
    {
        mRud.FieldReadBlockEnd();
        mRud.FieldReadEnd();
    }

private:
    KRud mRud;
    bool mOpened = false;
};

// Enters "Takes" and the "Take" of that name.
inline bool EnterTake(KWrittenFile& file, const char* take)
{
    if (!file.Enter("Takes"))
        return false;
    KRud& rud = file.Rud();
    for (int i = 0; i < rud.FieldGetInstanceCount("Take"); ++i) {
        rud.FieldReadBeginInstance("Take", i);
        if (std::string(rud.FieldReadString()) == take)
            return rud.FieldReadBlockBegin();
    }
    return false;
}

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUD6WRITEFIXTURE_H
