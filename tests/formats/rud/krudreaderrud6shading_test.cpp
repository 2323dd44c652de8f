/*
 * Writes small RUD 6 files field by field, reads them back and checks the cameras, fog, materials,
 * textures and videos the reader makes of them. The Read() call of the fixture takes a callback
 * that emits the file's blocks, after which objects are looked up by full name in mReader or
 * through mScene. The values are written raw, so a test can hold older property names and leave
 * fields out. The camera switcher test needs no file: it builds its scene through the API and
 * calls the index remapping directly.
 */
#include <cmath>
#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "tests/animation/kfcurve_test_support.h"
#include "tests/formats/rud/krudembeddedtiff.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Form;
using rud6test::Object;
using rud6test::ObjectType;
using KReaderRud6ShadingTest = rud6test::KReaderRud6ReadFixture;

// The four materials differ in how they name their class: by the subtype "lambert" or "Phong", by
// a "ShadingModel" field beside an empty subtype, or not at all. With no hint the reader is to
// fall back to Phong; with a model name it has no class for, it keeps the plain
// KRudSurfaceMaterial.
TEST_F(KReaderRud6ShadingTest, MaterialClassesAndOlderPropertiesFollowTheFile)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "Material", 4); });
        Block(rud, "Objects", [](KRud& r) {
            Object(r, "Material", "Material::Matte", "lambert", [](KRud&) {});
            Object(r, "Material", "Material::Default", "", [](KRud&) {});
            Object(r, "Material", "Material::Toon", "", [](KRud& m) {
                m.FieldWriteNamedString("ShadingModel", "Toon");
            });
            Object(r, "Material", "Material::Glass", "Phong", [](KRud& m) {
                m.FieldWriteNamedInt("Version", 101);
                Block(m, "Properties60", [](KRud& p) {
                    // The older property counts the other way round: an opacity of 0.25 has to
                    // arrive as a transparency factor of 1 - 0.25 = 0.75.
                    rud6test::DoubleProperty(p, "Opacity", "double", "", {0.25});
                });
            });
        });
    }));
    auto* matte = mReader->FindObject("Material::Matte");
    ASSERT_NE(matte, nullptr);
    EXPECT_EQ(matte->GetRuntimeClassId(), KRudSurfaceLambert::ClassId);
    auto* defaultMaterial = KRudCast<KRudSurfaceMaterial>(mReader->FindObject("Material::Default"));
    ASSERT_NE(defaultMaterial, nullptr);
    EXPECT_EQ(defaultMaterial->GetRuntimeClassId(), KRudSurfacePhong::ClassId);
    EXPECT_EQ(defaultMaterial->GetShadingModel().Get(), "Phong");
    EXPECT_EQ(mReader->FindObject("Material::Toon")->GetRuntimeClassId(),
              KRudSurfaceMaterial::ClassId);
    double transparency = 0.0;
    ASSERT_TRUE(mReader->FindObject("Material::Glass")
                    ->FindProperty("TransparencyFactor")
                    .Get(&transparency, eRUD_NUMBER));
    EXPECT_DOUBLE_EQ(transparency, 0.75);
}

TEST_F(KReaderRud6ShadingTest, TextureFieldsReadBackAsWritten)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "Texture", 1); });
        Block(rud, "Objects", [](KRud& r) {
            Object(r, "Texture", "Texture::Bricks", "", [](KRud& t) {
                // The reference carries its type in front; the texture keeps the bare name, so
                // "Video::BrickMedia" comes back as "BrickMedia".
                t.FieldWriteNamedString("Media", "Video::BrickMedia");
                // Both numbers are exact in binary, which lets the checks below compare with
                // EXPECT_EQ.
                const double uv[2] = {0.5, 0.25};
                t.FieldWriteNamedDoubles("ModelUVTranslation", uv, 2);
                t.FieldWriteNamedString("Texture_Alpha_Source", "alpha_black");
                // One field with four values needs the begin and end calls around the loop, as the
                // named helpers write a whole field at a time. Value i + 1 lands at cropping index
                // i.
                t.FieldWriteBegin("Cropping");
                for (int value : {1, 2, 3, 4})
                    t.FieldWriteInt(value);
                t.FieldWriteEnd();
            });
        });
    }));
    auto* texture = KRudCast<KRudTexture>(mReader->FindObject("Texture::Bricks"));
    ASSERT_NE(texture, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texture->GetCropping(i), i + 1) << i;
    EXPECT_EQ(texture->GetMediaName(), "BrickMedia");
    EXPECT_EQ(texture->GetUVTranslation()[0], 0.5);
    EXPECT_EQ(texture->GetUVTranslation()[1], 0.25);
    EXPECT_EQ(texture->GetAlphaSource(), KRudTexture::eALPHA_NONE);
}

// TIFF content embedded under a ".png" name ends as a ".tif" file with an
// empty relative name, written by the reader when no converter takes it.
TEST_F(KReaderRud6ShadingTest, EmbeddedTiffContentEndsAsATifFileThatExists)
{
    const std::string tiff = Path("sub/source.png");
    // A fatal failure inside the helper returns from the helper alone; this wrapper also stops the
    // test, which would otherwise embed a file that may not be there.
    ASSERT_NO_FATAL_FAILURE(rud6test::WriteTiffUnderPngName(*mManager, tiff));

    ASSERT_TRUE(Read([&](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "Video", 1); });
        Block(rud, "Objects", [&](KRud& r) {
            Object(r, "Video", "Video::Clip", "Clip", [&](KRud& v) {
                v.FieldWriteNamedInt("Version", 101);
                Block(v, "Properties60", [&](KRud& p) {
                    rud6test::BeginProperty(p, "Path", "KString", "");
                    // The video claims to lie at "sub/clip.png", while its bytes come from
                    // "sub/source.png", so a file found under the clip's name can't be the source
                    // itself.
                    p.FieldWriteString((mFolder + "sub/clip.png").c_str());
                    p.FieldWriteEnd();
                });
                v.FieldWriteNamedString("RelativeFilename", "clip.png");
                v.FieldWriteBegin("Content");
                v.FieldWriteEmbeddedFile(tiff.c_str());
                v.FieldWriteEnd();
            });
        });
    }));
    auto* video = KRudCast<KRudVideo>(mReader->FindObject("Video::Clip"));
    ASSERT_NE(video, nullptr);
    const std::string fileName = rud6test::ExpectTiffVideoFile(*video);
    mPaths.push_back(fileName);
    // Dropping the last four characters takes off ".tif", so "clip.tif" gives "clip.png", the name
    // the content may have had before it was renamed.
    mPaths.push_back(fileName.substr(0, fileName.size() - 4) + ".png");
}

TEST_F(KReaderRud6ShadingTest, FogWithoutAColourIsWhite)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Block(rud, "Version5", [](KRud& r) {
            Block(r, "FogOptions", [](KRud& f) {
                // Keep the field name as it stands: another spelling would write a different
                // field, and the check on GetFogEnable() would no longer test this one.
                f.FieldWriteNamedInt("FlogEnable", 1);
                f.FieldWriteNamedDouble("FogDensity", 0.5);
            });
        });
    }));
    const KRudGlobalLightSettings& light = mScene->GetGlobalLightSettings();
    EXPECT_TRUE(light.GetFogEnable());
    EXPECT_EQ(light.GetFogDensity(), 0.5);
    const KRudColor color = light.GetFogColor();
    EXPECT_EQ(color.GetRed(), 1.0);
    EXPECT_EQ(color.GetGreen(), 1.0);
    EXPECT_EQ(color.GetBlue(), 1.0);
    EXPECT_EQ(color.GetAlpha(), 1.0);
}

// A switcher listing "B", "A" over cameras "A", "B" in the scene: its
// indices 1, 2 count in the scene's order afterwards.
TEST_F(KReaderRud6ShadingTest, SwitcherIndicesFollowTheScenesCameraOrder)
{
    // Adding the cameras in this order fixes their scene indices, which count from one: "A" is 1
    // and "B" is 2.
    for (const char* name : {"A", "B"}) {
        KRudNode* node = KRudNode::Create(mManager, name);
        node->SetNodeAttribute(KRudCamera::Create(mManager, name));
        mScene->GetRootNode()->AddChild(node);
    }
    KRudNode* switcherNode = KRudNode::Create(mManager, "Camera Switcher");
    KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(mManager, "Camera Switcher");
    switcherNode->SetNodeAttribute(switcher);
    // The switcher's node is not put under the root node, so this setting is what leads from the
    // scene to the switcher when the remapping is handed the scene alone.
    mScene->GetGlobalCameraSettings().SetCameraSwitcher(switcher);
    switcher->AddCameraName("B");
    switcher->AddCameraName("A");
    switcherNode->CreateTakeNode("Take");
    KFCurveNode* channel = switcher->FindProperty("Camera Index").GetKFCurveNode(true, "Take");
    ASSERT_NE(channel, nullptr);
    // The curve fetched next has to exist first, so the take node, the channel and its curves are
    // made in this order.
    channel->CreateMissingCurves();
    KFCurve* curve = switcher->FindProperty("Camera Index").GetKFCurve(nullptr, "Take");
    ASSERT_NE(curve, nullptr);
    kfcurvetest::AddKeys(*curve, {{0.0, 1}, {1.0, 2}, {2.0, 3}});

    // Key 1 means the switcher's first name, "B", which is camera 2 in the scene; key 2 means "A",
    // which is camera 1. Key 3 is past the two names and has to stay 3.
    KRudRemapCameraSwitcherIndices(*mScene);
    EXPECT_EQ(curve->KeyGetValue(0), 2.0f);
    EXPECT_EQ(curve->KeyGetValue(1), 1.0f);
    EXPECT_EQ(curve->KeyGetValue(2), 3.0f);
}

}  // namespace
}  // namespace rudsdk_20102
