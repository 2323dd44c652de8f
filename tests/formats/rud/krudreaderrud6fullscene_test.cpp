/*
 * Whole scenes are written in each file form, read back and checked part by part: hierarchy,
 * shading, media, take and settings. A second test cuts a binary scene at many lengths and demands
 * that a read which fails gives an error. Both first write a small TIFF, because the binary scenes
 * are given a media file to carry. The parameterized test opens its file to get the read options,
 * reads the scene with them and then destroys them.
 */
#include <string>
#include <sys/stat.h>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "tests/formats/rud/krudrud6fullscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Form;

using KReaderRud6ReadFixtureCuts = rud6test::KReaderRud6ReadFixture;

// The parameter is the file form, so a failure names the form in which the scene did not read
// back.
class KReaderRud6FullSceneTest : public rud6test::KReaderRud6ReadFixture,
                                 public ::testing::WithParamInterface<Form> {};

TEST_P(KReaderRud6FullSceneTest, EveryFormReadsBackTheWholeScene)
{
    const Form form = GetParam();
    // The two ASCII forms are written without the media file, so the check of the extracted video
    // below applies to the other forms only.
    const bool binary = form != Form::eASCII && form != Form::eASCII_CRLF;
    const std::string media = Path("media.tif");
    KRudImageBuffer image;
    ASSERT_TRUE(image.Allocate(1, 1, true, 0, 3));
    ASSERT_TRUE(WriteImageBufferAsTiff(KString(media.c_str()), false, &image));

    const std::string path = Path("sub/scene.rud");
    rud6test::Writer summary;
    if (form == Form::eBINARY_SUMMARY) {
        // The summary carries a take of the same name as the scene's, which lets the reader meet
        // that take in two places of one file.
        summary = [this](KRud& rud) {
            KRudStreamOptionsRudReader* options = KRudStreamOptionsRudReader::Create(mManager, "");
            KRudTakeInfo take;
            take.mName = "Take 001";
            options->AddTakeInfo(take);
            EXPECT_TRUE(KRudWriteSummarySection(rud, *options, false));
            options->Destroy();
        };
    }
    ASSERT_TRUE(rud6test::WriteFile(
        path, form == Form::eBINARY_SUMMARY ? Form::eBINARY : form,
        [&](KRud& rud) { rud6test::WriteFullScene(rud, binary ? media.c_str() : nullptr); },
        summary));
    KRudStreamOptionsRudReader* options = Open(path);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(mReader->Read(mScene, options)) << mReader->GetLastErrorString();
    options->Destroy();

    // Hierarchy.
    KRudNode* root = mScene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChild(0), Node("Model::Cube"));
    EXPECT_EQ(root->GetChild(1), Node("Model::Eye"));
    EXPECT_EQ(Node("Model::Sun")->GetParent(), Node("Model::Cube"));
    // The count over the whole tree is Cube, Eye and Sun, where Sun hangs under Cube and is not
    // among the root's two children.
    EXPECT_EQ(root->GetChildCount(true), 3);

    // Shading and media.
    KRudObject* clay = mReader->FindObject("Material::Clay");
    ASSERT_NE(KRudCast<KRudSurfaceLambert>(clay), nullptr);
    EXPECT_TRUE(KRudProperty(Node("Model::Cube")->GetRootProperty()).IsConnectedSrcObject(clay));
    auto* texture = KRudCast<KRudTexture>(mReader->FindObject("Texture::Bricks"));
    ASSERT_NE(texture, nullptr);
    // The four cropping values are expected as 1, 2, 3 and 4, so two that were swapped would show.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texture->GetCropping(i), i + 1);
    EXPECT_TRUE(clay->FindProperty("DiffuseColor").IsConnectedSrcObject(texture));
    auto* video = KRudCast<KRudVideo>(mReader->FindObject("Video::Bricks"));
    ASSERT_NE(video, nullptr);
    // The read has put the embedded media in a file of its own and set the video's name to it. The
    // path is added to mPaths with the other files of the test.
    if (binary) {
        struct stat status;
        EXPECT_EQ(stat(video->GetFileName().Buffer(), &status), 0) << video->GetFileName().Buffer();
        mPaths.push_back(video->GetFileName().Buffer());
    }

    // The take.
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "Take 001");
    ASSERT_NE(mScene->GetTakeInfo(KString("Take 001")), nullptr);
    KFCurve* x = Node("Model::Cube")->FindProperty("Lcl Translation").GetKFCurve("X", "Take 001");
    ASSERT_NE(x, nullptr);
    KTime half;
    half.SetSecondDouble(0.5);
    EXPECT_FLOAT_EQ(x->Evaluate(half), 5.0f);

    // Settings.
    const KRudGlobalLightSettings& light = mScene->GetGlobalLightSettings();
    EXPECT_TRUE(light.GetFogEnable());
    EXPECT_EQ(light.GetFogColor().GetBlue(), 0.75);
    EXPECT_EQ(light.GetFogColor().GetAlpha(), 1.0);
    KRudGlobalTimeSettings& time = mScene->GetGlobalTimeSettings();
    KTime start, stop;
    time.GetTimelineDefaultTimeSpan(start, stop);
    // The span is compared in raw KTime units as a 64-bit number: 92372316000 is past the range of
    // a 32-bit int.
    EXPECT_EQ(stop.Get(), 2 * 46186158000LL);
    ASSERT_EQ(time.GetTimeMarkerCount(), 1);
    EXPECT_EQ(time.GetTimeMarker(0)->mName, "Halfway");
    EXPECT_TRUE(time.GetTimeMarker(0)->mLoop);
    EXPECT_STREQ(mScene->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Front");
}

INSTANTIATE_TEST_SUITE_P(Forms, KReaderRud6FullSceneTest,
                         ::testing::Values(Form::eBINARY, Form::eBINARY_BIG_ENDIAN, Form::eASCII,
                                           Form::eASCII_CRLF, Form::eBINARY_SUMMARY),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             // The name generator of a parameterized suite has to return a
                             // std::string, hence the conversion.
                             return std::string(rud6test::FormName(info.param));
                         });

// Every cut of a whole binary scene fails with a reason or reads what is
// there; the sanitizers watch for overruns and leaks.
TEST_F(KReaderRud6ReadFixtureCuts, TruncatedWholeScenesFailCleanly)
{
    const std::string media = Path("media.tif");
    KRudImageBuffer image;
    ASSERT_TRUE(image.Allocate(1, 1, true, 0, 3));
    ASSERT_TRUE(WriteImageBufferAsTiff(KString(media.c_str()), false, &image));
    const std::string whole = Path("whole.rud");
    ASSERT_TRUE(rud6test::WriteFile(whole, Form::eBINARY, [&](KRud& rud) {
        rud6test::WriteFullScene(rud, media.c_str());
    }));
    const std::vector<char> bytes = rud6test::FileBytes(whole);
    const std::string cut = Path("sub/cut.rud");
    Path("sub/cut.rdm/bricks.tif");  // extracted by the cuts that reach it
    Path("sub/cut.rdm");
    // The 1 added keeps the step above 0 for a small file and the number of cuts at 37 or fewer.
    // For 3700 bytes the step is 101 and the cuts run 0, 101 and so on to 3636. Size 0 gives an
    // empty file; the full length is not reached.
    for (size_t size = 0; size < bytes.size(); size += bytes.size() / 37 + 1) {
        SCOPED_TRACE(size);
        // Every cut goes to the same path; "wb" empties the file first, so nothing of the cut
        // before it remains.
        FILE* file = fopen(cut.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, size, file);
        fclose(file);
        // Each cut gets a new reader, so an error left by an earlier cut cannot pass for one of
        // this cut. The scene is shared and goes through all the reads.
        KRudReaderRud6 reader(*mManager, nullptr, 0);
        if (!reader.FileOpen(cut.c_str())) {
            EXPECT_NE(reader.GetLastErrorID(), -1);
            continue;
        }
        KRudStreamOptionsRudReader* options = reader.GetReadOptions(nullptr, true);
        if (!options)
            continue;
        // A read that succeeds on a cut file is accepted. Only a failed one is checked, and it
        // must have set an error, as -1 means none.
        if (!reader.Read(mScene, options)) {
            EXPECT_NE(reader.GetLastErrorID(), -1);
        }
        // The options are destroyed whether the read succeeded or not; the paths that leave the
        // loop body earlier hold none.
        options->Destroy();
    }
}

}  // namespace
}  // namespace rudsdk_20102
