// The generator's scene-wide blocks ("SceneInfo", "Version5") read back by
// the SDK's importer into a scene equal in every value written.

#include "demo/assetgen/rudsceneblocks.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

#include <gtest/gtest.h>

#include <string>

using namespace rudsdk_20102;

namespace {

// Compares the four channels one at a time and without a tolerance: a failure names the channel
// that changed, and a value rounded on its way through the file fails too.
void expectColor(const KRudColor& read, const KRudColor& written) {
  EXPECT_EQ(read.GetRed(), written.GetRed());
  EXPECT_EQ(read.GetGreen(), written.GetGreen());
  EXPECT_EQ(read.GetBlue(), written.GetBlue());
  EXPECT_EQ(read.GetAlpha(), written.GetAlpha());
}

// Gives a test its own SDK manager, on which its source scene, the scene read back and the
// importer are created. The tests leave their scenes to the manager's Destroy in the destructor,
// so a pointer taken from a scene is good only as long as the fixture lives.
class SceneBlocks : public ::testing::Test {
protected:
  ~SceneBlocks() override { manager->Destroy(); }

  // A scene file holding only the document information among its objects
  // and in its summary, and the version 5 settings, as the model writer
  // places them.
  std::string write(const KRudScene& scene) {
    // One file per test: CTest runs the tests of this fixture side by side.
    const std::string path = ::testing::TempDir() + "rudsceneblocks_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rud";
    KRud rud;
    // The checks in this helper are EXPECT and not ASSERT, because ASSERT needs a function
    // returning void; a failed call is therefore recorded and the writing goes on.
    EXPECT_TRUE(rud.ProjectCreateFile(path.c_str(), 6100, true));
    rud.ProjectWriteHeader();
    assetgen::beginBlock(rud, "Objects");
    std::string error;
    EXPECT_TRUE(assetgen::writeSceneInfo(rud, *scene.GetDocumentInfo(), error)) << error;
    assetgen::endBlock(rud);
    assetgen::writeVersion5(rud, scene);
    // The main section has to be closed before the extension section is opened; the short-circuit
    // leaves the second call out when the first fails. The summary that follows goes into the
    // extension section.
    EXPECT_TRUE(rud.ProjectCloseSection() && rud.ProjectCreateExtensionSection(false));
    assetgen::beginBlock(rud, "Summary");
    rud.FieldWriteNamedInt("Version", 101);
    EXPECT_TRUE(assetgen::writeSceneInfo(rud, *scene.GetDocumentInfo(), error)) << error;
    assetgen::endBlock(rud);
    EXPECT_TRUE(rud.ProjectClose());
    return path;
  }

  KRudScene* import(const std::string& path) {
    KRudScene* scene = KRudScene::Create(manager, "");
    KRudImporter* importer = KRudImporter::Create(manager, "");
    // Import runs only if Initialize succeeded. On failure the scene is still returned, so the
    // caller's comparisons run against whatever it holds.
    EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene));
    importer->Destroy();
    return scene;
  }

  KRudSdkManager* manager = KRudSdkManager::Create();
};

// Sends light, time and camera settings through write and import and compares them with the
// source. Related fields hold differing values, fog from 1.5 to 50.0 for instance, so that two of
// them exchanged by writer or reader show up.
TEST_F(SceneBlocks, SettingsReadBackUnchanged) {
  KRudScene* source = KRudScene::Create(manager, "");
  KRudGlobalLightSettings& light = source->GetGlobalLightSettings();
  light.SetAmbientColor(KRudColor(0.1, 0.2, 0.3, 0.5));
  light.SetFogEnable(true);
  light.SetFogMode(2);
  light.SetFogDensity(0.25);
  light.SetFogEnd(50.0);
  light.SetFogStart(1.5);
  light.SetFogColor(KRudColor(0.2, 0.4, 0.6, 1.0));
  KRudShadowPlane plane;
  // The plane is off while shadows as a whole are switched on below, so one flag read in place of
  // the other is noticed.
  plane.mEnable = false;
  plane.mOrigin = KRudVector4(1.0, 2.0, 3.0, 0.0);
  plane.mNormal = KRudVector4(0.0, 0.0, 1.0, 0.0);
  light.AddShadowPlane(plane);
  light.SetShadowEnable(true);
  light.SetShadowIntensity(75.0);
  KRudGlobalTimeSettings& time = source->GetGlobalTimeSettings();
  time.SetTimeMode(KTime::eMODE_24);
  time.SetTimeProtocol(0);
  time.SetSnapOnFrameMode(1);
  // Marker times are counted in ticks, here two and four seconds; one marker loops and the other
  // does not, so a flag given to the wrong marker fails.
  time.AddTimeMarker({"cut", KTime(KTime::kTicksPerSecond * 2), true});
  time.AddTimeMarker({"end", KTime(KTime::kTicksPerSecond * 4), false});
  // The reader takes the marker index after the first marker, where it is
  // written before them: the first marker is the one that reads back.
  time.SetCurrentTimeMarker(0);
  time.SetTimelineDefaultTimeSpan(KTime(KTime::kTicksPerSecond), KTime(KTime::kTicksPerSecond * 5));
  KRudGlobalCameraSettings& cameras = source->GetGlobalCameraSettings();
  ASSERT_TRUE(cameras.SetDefaultCamera("Producer Top"));
  cameras.SetDefaultViewingMode(1);

  KRudScene* read = import(write(*source));
  KRudGlobalLightSettings& readLight = read->GetGlobalLightSettings();
  expectColor(readLight.GetAmbientColor(), light.GetAmbientColor());
  EXPECT_TRUE(readLight.GetFogEnable());
  EXPECT_EQ(readLight.GetFogMode(), 2);
  EXPECT_EQ(readLight.GetFogDensity(), 0.25);
  EXPECT_EQ(readLight.GetFogStart(), 1.5);
  EXPECT_EQ(readLight.GetFogEnd(), 50.0);
  expectColor(readLight.GetFogColor(), light.GetFogColor());
  // The count is asserted before the plane is dereferenced; the same goes for the two markers
  // below.
  ASSERT_EQ(readLight.GetShadowPlaneCount(), 1);
  EXPECT_FALSE(readLight.GetShadowPlane(0)->mEnable);
  EXPECT_EQ(readLight.GetShadowPlane(0)->mOrigin, plane.mOrigin);
  EXPECT_EQ(readLight.GetShadowPlane(0)->mNormal, plane.mNormal);
  EXPECT_TRUE(readLight.GetShadowEnable());
  EXPECT_EQ(readLight.GetShadowIntensity(), 75.0);

  KRudGlobalTimeSettings& readTime = read->GetGlobalTimeSettings();
  EXPECT_EQ(readTime.GetTimeMode(), KTime::eMODE_24);
  EXPECT_EQ(readTime.GetTimeProtocol(), 0);
  EXPECT_EQ(readTime.GetSnapOnFrameMode(), 1);
  ASSERT_EQ(readTime.GetTimeMarkerCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(readTime.GetTimeMarker(i)->mName, time.GetTimeMarker(i)->mName);
    EXPECT_EQ(readTime.GetTimeMarker(i)->mTime, time.GetTimeMarker(i)->mTime);
    EXPECT_EQ(readTime.GetTimeMarker(i)->mLoop, time.GetTimeMarker(i)->mLoop);
  }
  EXPECT_EQ(readTime.GetCurrentTimeMarker(), 0);
  KTime start, stop;
  readTime.GetTimelineDefaultTimeSpan(start, stop);
  EXPECT_EQ(start, KTime(KTime::kTicksPerSecond));
  EXPECT_EQ(stop, KTime(KTime::kTicksPerSecond * 5));

  EXPECT_STREQ(read->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Top");
  EXPECT_EQ(read->GetGlobalCameraSettings().GetDefaultViewingMode(), 1);
}

TEST_F(SceneBlocks, DocumentInformationReadsBackWithItsDates) {
  KRudScene* source = KRudScene::Create(manager, "");
  KRudDocumentInfo& info = *source->GetDocumentInfo();
  info.mTitle = "Solar system";
  info.mSubject = "Moons";
  info.mAuthor = "assetgen";
  info.mKeywords = "ring;moon";
  info.mRevision = "2";
  // The percent sign followed by a space and a g would be a valid conversion if the text were
  // passed to printf as a format; it has to come back as plain text.
  info.mComment = "100% generated";
  rudDateTime saved;
  // Day and month are both 12, so the text means the same date in either order; the .250 makes the
  // milliseconds part of the comparison.
  ASSERT_TRUE(saved.FromText("12/12/2026 19:30:05.250"));
  // The property takes the address of a value together with the tag of its type, so pointer and
  // tag must agree; the Get calls below use the same tags.
  info.mLastSavedDateTimeGMT.Set(&saved, eRUD_DATETIME);
  const KString application("veskaro");
  info.mLastSavedApplicationName.Set(&application, eRUD_KSTRING);

  KRudScene* read = import(write(*source));
  const KRudDocumentInfo* readInfo = read->GetDocumentInfo();
  ASSERT_NE(readInfo, nullptr);
  EXPECT_EQ(readInfo->mTitle, info.mTitle);
  EXPECT_EQ(readInfo->mSubject, info.mSubject);
  EXPECT_EQ(readInfo->mAuthor, info.mAuthor);
  EXPECT_EQ(readInfo->mKeywords, info.mKeywords);
  EXPECT_EQ(readInfo->mRevision, info.mRevision);
  EXPECT_EQ(readInfo->mComment, info.mComment);
  rudDateTime readSaved;
  readInfo->mLastSavedDateTimeGMT.Get(&readSaved, eRUD_DATETIME);
  EXPECT_EQ(readSaved, saved);
  KString readApplication;
  readInfo->mLastSavedApplicationName.Get(&readApplication, eRUD_KSTRING);
  EXPECT_EQ(readApplication, application);
}

// A thumbnail is refused openly instead of being dropped: the call returns false and fills the
// error text, which is compared word for word.
TEST_F(SceneBlocks, AThumbnailIsRefused) {
  KRudScene* scene = KRudScene::Create(manager, "");
  scene->GetDocumentInfo()->SetSceneThumbnail(KRudThumbnail::Create(manager, ""));
  KRud rud;
  ASSERT_TRUE(rud.ProjectCreateFile((::testing::TempDir() + "rudsceneblocks_thumbnail.rud").c_str(), 6100, true));
  rud.ProjectWriteHeader();
  std::string error;
  EXPECT_FALSE(assetgen::writeSceneInfo(rud, *scene->GetDocumentInfo(), error));
  EXPECT_EQ(error, "the generator writes no scene thumbnail");
  rud.ProjectClose();
}

} // namespace
