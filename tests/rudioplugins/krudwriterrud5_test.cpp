// Scenes written as RUD 5 files: read back through the importer (which
// picks the RUD 5 reader by the version) in every file form, the fields the
// format fixes, the passes over media, takes and gobos, and the failures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "krudrud6writefixture.h"
#include "krudrud6writescene.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/krudcamera.h"
#include "rudfilesdk/krudplugins/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/krudlayer/krudpose.h"
#include "rudfilesdk/krudplugins/krudlight.h"
#include "rudfilesdk/krudplugins/krudlimits.h"
#include "rudfilesdk/krudplugins/krudnodelimitsaccessor.h"
#include "rudfilesdk/krudplugins/krudskeleton.h"
#include "rudfilesdk/krudplugins/krudtakeinfo.h"
#include "rudfilesdk/rudioplugins/rud/krudwriterrud.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

// Adds RUD 5 writing and importing to the RUD 6 fixture. Tests build nodes in mSource, write it
// with WriteRud5, load the file into mScene with Import and compare the two.
class KWriterRud5Test : public KWriterRud6Fixture {
protected:
    void SetUp() override
    {
        // Must come first, since the exporter is created from the manager the base fixture holds;
        // TearDown undoes the two in reverse.
        KWriterRud6Fixture::SetUp();
        mExporter = KRudExporter::Create(mManager, "");
    }
    void TearDown() override
    {
        mExporter->Destroy();
        KWriterRud6Fixture::TearDown();
    }

    // Writes the source scene to path in the mode; whether the write and
    // the close succeeded. The writer's last error goes to mWriteError.
    bool WriteRud5(const std::string& path, int mode = KRudWriterRud::eBINARY,
                   const char* version = "")
    {
        KRudWriterRud writer(*mManager, *mExporter, 0);
        writer.SetFileMode(mode);
        writer.SetFileVersionName(version);
        KRudStreamOptions* options = writer.GetWriteOptions();
        // A failed FileCreate skips the write, but FileClose below runs either way. Its result is
        // kept apart so that a failure on closing also fails the whole call.
        const bool written = writer.FileCreate(path.c_str()) && writer.Write(mSource, options);
        const bool closed = writer.FileClose();
        options->Destroy();
        // Read after the close, so that an error raised while closing is seen too.
        mWriteError = writer.GetError().GetLastErrorID();
        return written && closed;
    }

    // Imports path into mScene through an importer, as applications do.
    bool Import(const std::string& path)
    {
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        const bool imported = importer->Initialize(path.c_str()) && importer->Import(mScene);
        // Copied into a std::string before the importer is destroyed, as the text belongs to the
        // importer.
        mImportError = importer->GetLastErrorString();
        importer->Destroy();
        return imported;
    }

    // Looks in the imported scene, so it is of use only after Import; a missing node gives null,
    // which tests check before using the result.
    KRudNode* Read(const char* name) const { return mScene->FindNodeByName(name); }

    KRudExporter* mExporter = nullptr;
    std::string mImportError;
};

// One file form to run the tests in. The name becomes part of both the file name and the test
// name, so it must be unique and hold only letters, digits or underscores.
struct KFormCase {
    const char* mName;
    int mMode;
};

class KWriterRud5RoundTrip : public KWriterRud5Test,
                             public ::testing::WithParamInterface<KFormCase> {
protected:
    // The assertions in here leave only this helper, not the test that called it. A test goes on
    // after a failed write or import and has to check its nodes itself before touching them.
    void RoundTrip()
    {
        // The form "ascii" gives "ascii5.rud", so the forms do not share a file name.
        const std::string path = Path((std::string(GetParam().mName) + "5.rud").c_str());
        ASSERT_TRUE(WriteRud5(path, GetParam().mMode)) << mWriteError;
        ASSERT_TRUE(Import(path)) << mImportError;
    }
};

// Sets fields on a three-node scene and compares them after the trip. The numbers used, such as
// 7.5 and 45, are exact in binary, which is why plain equality is enough.
TEST_P(KWriterRud5RoundTrip, NodesAndTheirFieldsComeBack)
{
    KRudNode* root = mSource->GetRootNode();
    KRudNode* sun = AddNode(mManager, root, "Sun");
    KRudNode* moon = AddNode(mManager, sun, "Moon");
    KRudNode* probe = AddNode(mManager, root, "Probe");
    sun->SetVisibility(false);
    sun->SetShadingMode(3);
    sun->mCullingType = KRudNode::eCULLING_ON_CW;
    sun->SetDefaultTranslation(KRudVector4(1, 2, 3, 0));
    moon->SetDefaultRotation(KRudVector4(10, 20, 30, 0));
    // The target sits in another branch of the tree, so the link cannot be restored from the
    // parent relation alone.
    probe->SetTarget(moon);
    probe->SetPostTargetRotation(KRudVector4(0, 45, 0, 0));
    {
        // The braces end this accessor before the scene is written, and let the name limits be
        // used again for the imported node.
        KRudNodeLimitsAccessor limits(moon->GetLimits());
        limits.SetAuto(KRudLimits::eTRANSLATION, false);
        limits.SetEnable(KRudLimits::eTRANSLATION, true);
        limits.SetDefault(KRudLimits::eTRANSLATION, KRudVector4(0, 2, 0, 0));
    }
    // The space and parentheses are part of the name and must survive, as the property is looked
    // up below by the same text.
    AddUserProperty(*moon, "Mass (Number)", eDT_NUMBER, 7.5, true).SetMaxLimit(100.0);
    RoundTrip();

    KRudNode* readSun = Read("Sun");
    // Stops the test here if a node is missing or RoundTrip failed, before the pointers are
    // followed.
    ASSERT_TRUE(readSun && Read("Moon") && Read("Probe"));
    EXPECT_EQ(readSun->GetParent(), mScene->GetRootNode());
    EXPECT_EQ(Read("Moon")->GetParent(), readSun);
    EXPECT_FALSE(readSun->GetVisibility());
    EXPECT_EQ(readSun->GetShadingMode(), 3);
    EXPECT_EQ(readSun->mCullingType, KRudNode::eCULLING_ON_CW);
    EXPECT_EQ(readSun->GetDefaultTranslation()[1], 2.0);
    EXPECT_EQ(Read("Moon")->GetDefaultRotation()[2], 30.0);
    // Both sides come from the imported scene, so the target must have been resolved to the new
    // Moon, not the source's.
    EXPECT_EQ(Read("Probe")->GetTarget(), Read("Moon"));
    EXPECT_EQ(Read("Probe")->GetPostTargetRotation()[1], 45.0);
    KRudNodeLimitsAccessor limits(Read("Moon")->GetLimits());
    EXPECT_FALSE(limits.GetAuto(KRudLimits::eTRANSLATION));
    EXPECT_EQ(limits.GetDefault(KRudLimits::eTRANSLATION)[1], 2.0);
    const KRudProperty mass = Read("Moon")->FindProperty("Mass (Number)");
    ASSERT_TRUE(mass.IsValid());
    // Starting from zero makes a Get that writes nothing fail the comparison with 7.5. The type
    // passed to Get has to fit the double it fills.
    double value = 0.0;
    mass.Get(&value, eRUD_NUMBER);
    EXPECT_EQ(value, 7.5);
    EXPECT_EQ(mass.GetMaxLimit(), 100.0);
}

// Runs each KWriterRud5RoundTrip test once per form; the last argument names the runs after mName,
// so a failure in the ASCII form is reported with the ending "/ascii".
INSTANTIATE_TEST_SUITE_P(Forms, KWriterRud5RoundTrip,
                         ::testing::Values(KFormCase{"binary", KRudWriterRud::eBINARY},
                                           KFormCase{"ascii", KRudWriterRud::eASCII},
                                           KFormCase{"encrypted", KRudWriterRud::eENCRYPTED}),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
namespace rudsdk_20102 { namespace rud6test { namespace {
TEST_F(KWriterRud5Test, TmpDump)
{
    KRudNode* root = mSource->GetRootNode();
    KRudNode* sun = AddNode(mManager, root, "Sun");
    sun->SetDefaultTranslation(KRudVector4(1, 2, 3, 0));
    AddUserProperty(*sun, "Mass", eDT_NUMBER, 7.5, true).SetMaxLimit(100.0);
    BuildLayeredMesh(mManager, *AddNode(mManager, root, "Ship"));
    ASSERT_TRUE(WriteRud5(getenv("DUMP_PATH"), KRudWriterRud::eASCII)) << mWriteError;
}
}}}
