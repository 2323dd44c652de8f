// A scene read in the custom time mode keeps the rate its file gave it:
// written back, in every RUD form, it says that rate and bakes its
// animation at that rate's frames, whatever file another manager read
// since (each read of such a file sets the process's custom time mode).

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

struct KRateForm {
    const char* mName;
    int mVersion;  // 5 or 6
    int mMode;
};

void PrintTo(const KRateForm& form, std::ostream* out) { *out << form.mName; }

class KSceneRateFixture : public KWriterRud5Fixture {
protected:
    void SetUp() override
    {
        KWriterRud5Fixture::SetUp();
        mOther = KRudSdkManager::Create();
    }
    void TearDown() override
    {
        mOther->Destroy();
        KWriterRud5Fixture::TearDown();
    }

    // Writes scene to path in the form with a writer of the scene's manager.
    bool Write(KRudScene& scene, const std::string& path, const KRateForm& form)
    {
        KRudSdkManager* manager = scene.GetRudSdkManager();
        KRudExporter* exporter = KRudExporter::Create(manager, "");
        bool written = false;
        const auto write = [&](KRudWriter& writer) {
            KRudStreamOptions* options = writer.GetWriteOptions();
            written = writer.FileCreate(path.c_str()) && writer.Write(&scene, options);
            written = writer.FileClose() && written;
            options->Destroy();
        };
        if (form.mVersion == 5) {
            KRudWriterRud writer(*manager, *exporter, 0);
            writer.SetFileMode(form.mMode);
            write(writer);
        } else {
            KRudWriterRud6 writer(*manager, exporter, 0);
            writer.SetFileMode(form.mMode);
            write(writer);
        }
        exporter->Destroy();
        return written;
    }

    // A file of a scene in the custom time mode at rate (given as a file
    // gives it), which the process's custom time mode holds as a read of
    // such a file leaves it.
    std::string WriteAtRate(const char* rate, const KRateForm& form)
    {
        KRudScene* scene = KRudScene::Create(mManager, "");
        scene->GetGlobalTimeSettings().SetTimeMode(KTime::eMODE_CUSTOM);
        EXPECT_EQ(KTime::GetTimeModeFromName(rate), int(KTime::eMODE_CUSTOM));
        const std::string path = Path((std::string("at") + rate + "_" + form.mName + ".rud").c_str());
        EXPECT_TRUE(Write(*scene, path, form));
        scene->Destroy();
        return path;
    }

    // The file read into a new scene of the manager.
    KRudScene* ReadNew(KRudSdkManager* manager, const std::string& path)
    {
        KRudScene* scene = KRudScene::Create(manager, "");
        KRudImporter* importer = KRudImporter::Create(manager, "");
        EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene))
            << importer->GetLastErrorString();
        importer->Destroy();
        return scene;
    }

    // The "FrameRate" text of the written file.
    static std::string FrameRateIn(const std::string& path, int version)
    {
        KWrittenFile file(path);
        if (!file.IsOpened() || (version == 6 && !file.Enter("Version5")) || !file.Enter("Settings"))
            return "no settings";
        return file.Rud().FieldReadNamedString("FrameRate", "none").Buffer();
    }

    KRudSdkManager* mOther = nullptr;
};

class KRudSceneFrameRate : public KSceneRateFixture, public ::testing::WithParamInterface<KRateForm> {
};

// Scene A read from a 20 fps file, then scene B from a 15 fps one by
// another manager: each is written back at its own rate.
TEST_P(KRudSceneFrameRate, EachSceneIsWrittenBackAtItsOwnRate)
{
    const KRateForm& form = GetParam();
    const std::string twenty = WriteAtRate("20", form);
    const std::string fifteen = WriteAtRate("15", form);
    ASSERT_EQ(FrameRateIn(twenty, form.mVersion), "20");
    ASSERT_EQ(FrameRateIn(fifteen, form.mVersion), "15");

    KRudScene* a = ReadNew(mManager, twenty);
    KRudScene* b = ReadNew(mOther, fifteen);
    const std::string aBack = Path((std::string("a_") + form.mName + ".rud").c_str());
    const std::string bBack = Path((std::string("b_") + form.mName + ".rud").c_str());
    ASSERT_TRUE(Write(*a, aBack, form));
    ASSERT_TRUE(Write(*b, bBack, form));
    EXPECT_EQ(FrameRateIn(aBack, form.mVersion), "20");
    EXPECT_EQ(FrameRateIn(bBack, form.mVersion), "15");
    EXPECT_EQ(a->GetGlobalTimeSettings().GetTimeMode(), int(KTime::eMODE_CUSTOM));
}

INSTANTIATE_TEST_SUITE_P(Forms, KRudSceneFrameRate,
                         ::testing::Values(KRateForm{"rud6_binary", 6, KRudWriterRud6::eBINARY},
                                           KRateForm{"rud6_ascii", 6, KRudWriterRud6::eASCII},
                                           KRateForm{"rud5_binary", 5, KRudWriterRud::eBINARY},
                                           KRateForm{"rud5_ascii", 5, KRudWriterRud::eASCII}),
                         [](const auto& info) { return std::string(info.param.mName); });

using KRudSceneFrameRateBaking = KSceneRateFixture;

// A node turned about a rotation pivot, which RUD 5 files cannot hold, is
// baked at the frames of its scene's rate: every key a whole number of
// 1/20 s, some of them between the frames of the rate another manager
// read last.
TEST_F(KRudSceneFrameRateBaking, BakedKeysFallOnTheScenesOwnFrames)
{
    const KRateForm form{"rud5_binary", 5, KRudWriterRud::eBINARY};
    KRudScene* scene = ReadNew(mManager, WriteAtRate("20", form));
    ReadNew(mOther, WriteAtRate("15", form));
    KRudNode* pivoted = AddNode(mManager, scene->GetRootNode(), "Pivoted");
    pivoted->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.5, 0.0));
    ASSERT_TRUE(Animate(*pivoted, "Lcl Rotation", "Turn", "Z", {{0.0, 0.0f}, {1.0, 90.0f}}));
    KRudTakeInfo take;
    take.mName = "Turn";
    take.mLocalTimeSpan = {KTime(0), KTime(kSecond)};
    take.mReferenceTimeSpan = take.mLocalTimeSpan;
    ASSERT_TRUE(scene->SetTakeInfo(take));
    const std::string path = Path("baked.rud");
    ASSERT_TRUE(Write(*scene, path, form));
    ASSERT_TRUE(Import(path));

    KRudNode* read = Read("Pivoted");
    ASSERT_TRUE(read);
    KFCurve* x = read->FindProperty("Lcl Translation").GetKFCurve("X", "Turn");
    ASSERT_TRUE(x);
    ASSERT_GT(x->KeyGetCount(), 2);
    const int64_t frame = kSecond / 20;
    const int64_t otherFrame = kSecond / 15;
    int betweenOtherFrames = 0;
    for (int k = 0; k < x->KeyGetCount(); ++k) {
        const int64_t time = x->KeyGetTime(k).Get();
        EXPECT_EQ(time % frame, 0) << "key " << k << " at " << time;
        betweenOtherFrames += time % otherFrame != 0 ? 1 : 0;
    }
    EXPECT_GT(betweenOtherFrames, 0);
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
