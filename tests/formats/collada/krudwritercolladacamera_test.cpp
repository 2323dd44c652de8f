// KRudWriterCollada: cameras, lights and the scene's ambient colour, as
// written and as read back by the Collada reader; focal-length curves as
// field-of-view curves.

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "tests/formats/collada/krudcolladawritefixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// Builds small scenes of cameras and lights in the fixture's mScene and checks what the Collada
// writer and reader make of them. Two helpers hang a new attribute on a new node, and the tests
// then set lens, light and node values before anything is written. One test flattens elements of
// the parsed document into text and compares that, while another writes a file and reads it into a
// second scene. The hotspot test looks only at the messages a write leaves, and the curve test
// calls the writer's conversion directly, with no document at all.
class KColladaCameraWriteTest : public KColladaWriteFixture {
protected:
    // Projection and aperture are plain ints rather than enum values, so a test can pass numbers
    // such as 5 or 7 that the writer doesn't know.
    KRudCamera* AddCamera(const char* name, int projection, int aperture)
    {
        KRudCamera* camera = KRudCamera::Create(mManager, "");
        Put(camera->mProjectionType, projection);
        camera->SetApertureMode(aperture);
        // The camera is created with an empty name and only the node gets one, so the ids looked
        // up later, such as "Focal-lib", follow the node's name.
        AddNode(name)->SetNodeAttribute(camera);
        return camera;
    }

    KRudLight* AddLight(const char* name, int type)
    {
        KRudLight* light = KRudLight::Create(mManager, "");
        Put(light->LightType, type);
        AddNode(name)->SetNodeAttribute(light);
        return light;
    }

    // The node belongs to the document, so it may be used only while the XmlDocument lives.
    static xmlNode* Root(XmlDocument& document) { return xmlDocGetRootElement(document.get()); }

    // The element of that id's children in its technique_common's first
    // child, then in its MAYA technique, as "name[sid]=text" words.
    static std::string Describe(XmlDocument& document, const char* id)
    {
        // An id is tried as a camera first and then as a light. A camera keeps its techniques one
        // level deeper, under optics, so the holder is whichever element has technique_common as a
        // direct child.
        xmlNode* element = Find(Root(document), "camera", id);
        xmlNode* holder = element ? Children(element, "optics")[0] : Find(Root(document), "light", id);
        if (!holder)
            return "missing";
        // The first child of technique_common names the kind of lens or light and its children are
        // the parameters. A spot whose color has the sid "color" and the text "1 0.5 0.25" gives
        // "spot: color[color]=1 0.5 0.25"; a parameter without a sid shows empty brackets.
        // Parameters stay in document order, so the expected strings pin that order too.
        std::string text = Name(Children(Children(holder, "technique_common")[0])[0]) + ":";
        for (xmlNode* parameter : Children(Children(Children(holder, "technique_common")[0])[0]))
            text += " " + Name(parameter) + "[" + Attribute(parameter, "sid") + "]=" + Text(parameter);
        // Each further technique starts with a bar, so a text without one, like that of the
        // ambient light, also shows that no such technique was written.
        for (xmlNode* technique : Children(holder, "technique")) {
            text += " |";
            for (xmlNode* parameter : Children(technique))
                text += " " + Name(parameter) + "[" + Attribute(parameter, "sid") + "]=" + Text(parameter);
        }
        return text;
    }
};

TEST_F(KColladaCameraWriteTest, CamerasAndLightsAsWritten)
{
    const KColladaSchema schema;
    ASSERT_TRUE(schema.IsLoaded()) << "needs " << kColladaSchema << " (scripts/setup.sh)";
    KRudCamera* both = AddCamera("Both", KRudCamera::ePERSPECTIVE, KRudCamera::eHORIZONTAL_AND_VERTICAL);
    // With both apertures in use the two angles come from mFieldOfViewX and mFieldOfViewY; the
    // one-angle modes below use mFieldOfView.
    Put(both->mFieldOfViewX, 40.0);
    Put(both->mFieldOfViewY, 30.0);
    KRudCamera* horizontal = AddCamera("Horizontal", KRudCamera::ePERSPECTIVE, KRudCamera::eHORIZONTAL);
    Put(horizontal->mFieldOfView, 45.0);
    // The film is twice as wide as high, 1.224 to 0.612, which is where the expected aspect_ratio
    // of 2 comes from.
    horizontal->SetFilmWidth(1.224);
    horizontal->SetFilmHeight(0.612);
    horizontal->SetNearPlane(2.0);
    horizontal->SetFarPlane(500.0);
    // A second node of the same camera.
    AddNode("Again")->SetNodeAttribute(horizontal);
    Put(AddCamera("Vertical", KRudCamera::ePERSPECTIVE, KRudCamera::eVERTICAL)->mFieldOfView, 20.0);
    KRudCamera* focal = AddCamera("Focal", KRudCamera::ePERSPECTIVE, KRudCamera::eFOCAL_LENGTH);
    Put(focal->mFocalLength, 50.0);
    Put(AddCamera("Ortho", KRudCamera::eORTHOGONAL, KRudCamera::eVERTICAL)->mOrthoZoom, 3.0);
    Put(AddCamera("OddMode", KRudCamera::ePERSPECTIVE, 7)->mFieldOfView, 33.0);
    Put(AddCamera("OddLens", 5, KRudCamera::eVERTICAL)->mFieldOfView, 35.0);
    AddLight("Bulb", KRudLight::ePOINT);
    AddLight("Sun", KRudLight::eINFINITE);
    KRudLight* spot = AddLight("Spot", KRudLight::eSPOT);
    Put(spot->Intensity, 100.0);
    Put(spot->ConeAngle, 45.0);
    Put(spot->Color, rudDouble3{{1.0, 0.5, 0.25}});
    mScene->GetGlobalLightSettings().SetAmbientColor(KRudColor(0.25, 0.5, 0.75, 1.0));

    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    EXPECT_EQ(schema.Check(document.get()), "");
    // Film sizes are written multiplied by 2.54, from inches to centimetres: 0.612 becomes 1.55448
    // and 1.224 becomes 3.10896.
    const std::string film = " | vertical_aperture[]=1.55448 horizontal_aperture[haperture]=3.10896 "
                             "lens_squeeze[lenssqueeze]=1";
    EXPECT_EQ(Describe(document, "Horizontal-lib"),
              "perspective: xfov[xfov]=45 aspect_ratio[]=2 znear[znear]=2 zfar[zfar]=500" + film);
    // A camera shared by two nodes is written once for each node, under that node's id, with the
    // same content.
    EXPECT_EQ(Describe(document, "Again-lib"), Describe(document, "Horizontal-lib"));
    // The prefix runs into znear to show that it follows yfov directly: with both angles given, no
    // aspect_ratio stands between them.
    EXPECT_EQ(Describe(document, "Both-lib").substr(0, 51), "perspective: xfov[xfov]=40 yfov[yfov]=30 znear[znea");
    EXPECT_EQ(Describe(document, "Vertical-lib").substr(0, 40), "perspective: yfov[yfov]=20 aspect_ratio[");
    // The 26 characters are the 24 of the label and two digits, so only the whole degrees are
    // compared. This needs an angle from 10 up to, but not including, 100 degrees.
    EXPECT_EQ(Describe(document, "Focal-lib").substr(0, 26),
              "perspective: xfov[xfov]=" + std::to_string(int(focal->ComputeFieldOfView(50.0))));
    EXPECT_EQ(Describe(document, "Ortho-lib").substr(0, 39), "orthographic: xmag[xmag]=3 aspect_ratio");
    // An unknown aperture mode falls back to the horizontal angle, hence xfov, and is warned of
    // below.
    EXPECT_EQ(Describe(document, "OddMode-lib").substr(0, 39), "perspective: xfov[xfov]=33 aspect_ratio");
    // An unknown projection is a perspective one.
    EXPECT_EQ(Describe(document, "OddLens-lib").substr(0, 39), "perspective: yfov[yfov]=35 aspect_ratio");
    const std::vector<std::string> messages = Messages();
    // This looks for the whole message, doubled prefix included, so any change to its wording
    // fails here.
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Warning: Warning: unknown camera aperture mode for camera: OddMode"),
              messages.end());
    // An intensity of 100 is written as 1, in the extra technique; the colour is written as it is,
    // not multiplied by the intensity.
    EXPECT_EQ(Describe(document, "Spot-lib"),
              "spot: color[color]=1 0.5 0.25 falloff_angle[angle]=45 | intensity[intensity]=1");
    EXPECT_EQ(Describe(document, "Bulb-lib").substr(0, 20), "point: color[color]=");
    EXPECT_EQ(Describe(document, "Sun-lib").substr(0, 26), "directional: color[color]=");
    // The ambient colour gets a light element of its own although no node was added for it, and
    // its fourth component is left out.
    EXPECT_EQ(Describe(document, "SceneAmbient-lib"), "ambient: color[]=0.25 0.5 0.75");
    EXPECT_EQ(Attribute(Find(Root(document), "instance_light"), "url"), "#Bulb-lib");
    EXPECT_EQ(Attribute(Find(Find(Root(document), "node", "Again"), "instance_camera"), "url"), "#Again-lib");
}

TEST_F(KColladaCameraWriteTest, CamerasAndLightsComeBack)
{
    KRudCamera* focal = AddCamera("Focal", KRudCamera::ePERSPECTIVE, KRudCamera::eFOCAL_LENGTH);
    Put(focal->mFocalLength, 35.0);
    focal->SetFilmWidth(1.5);
    focal->SetFilmHeight(1.0);
    focal->SetFilmSqueezeRatio(1.25);
    focal->SetNearPlane(0.5);
    focal->SetFarPlane(900.0);
    KRudNode* focalNode = focal->GetNode();
    focalNode->SetDefaultRotation(KRudVector4(10.0, -30.0, 5.0, 0.0));
    focalNode->SetDefaultTranslation(KRudVector4(1.0, 2.0, 3.0, 0.0));
    Put(AddCamera("Ortho", KRudCamera::eORTHOGONAL, KRudCamera::eHORIZONTAL)->mOrthoZoom, 4.0);
    KRudLight* spot = AddLight("Spot", KRudLight::eSPOT);
    Put(spot->Intensity, 100.0);
    Put(spot->ConeAngle, 30.0);
    Put(spot->Color, rudDouble3{{0.5, 0.25, 1.0}});
    spot->GetNode()->SetDefaultRotation(KRudVector4(-45.0, 20.0, 0.0, 0.0));
    AddLight("Sun", KRudLight::eINFINITE)->GetNode()->SetDefaultRotation(KRudVector4(0.0, 90.0, 30.0, 0.0));
    mScene->GetGlobalLightSettings().SetAmbientColor(KRudColor(0.25, 0.5, 0.75, 1.0));
    // The document carries this angle and not the focal length, so the angle is what can be
    // compared after reading.
    const double fieldOfView = focal->ComputeFieldOfView(35.0);

    for (bool singleMatrix : {true, false}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "pivot steps");
        SetSwitches(true, singleMatrix);
        const std::string path = Path("lens.dae");
        ASSERT_TRUE(Write(mScene, path));
        // A scene of its own for each pass leaves mScene untouched, so it can be written again and
        // still supply the expected transforms.
        KRudScene* read = KRudScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, read));
        KRudNode* root = read->GetRootNode();
        // The children are taken by index below, in the order they were added: Focal, Ortho, Spot,
        // Sun. The ambient light must not turn up as a fifth node; its colour returns to the
        // global settings.
        ASSERT_EQ(root->GetChildCount(), 4);

        KRudCamera* camera = root->GetChild(0)->GetCamera();
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->mProjectionType.Get(), KRudCamera::ePERSPECTIVE);
        // A focal-length camera comes back in horizontal mode, with its lens held as a field of
        // view.
        EXPECT_EQ(camera->GetApertureMode(), KRudCamera::eHORIZONTAL);
        EXPECT_NEAR(camera->mFieldOfView.Get(), fieldOfView, 1e-5);
        EXPECT_NEAR(camera->GetNearPlane(), 0.5, 1e-6);
        EXPECT_NEAR(camera->GetFarPlane(), 900.0, 1e-4);
        // Reading has to undo the factor of 2.54: a width of 1.5 is written as 3.81 and must be
        // 1.5 again.
        EXPECT_NEAR(camera->GetFilmWidth(), 1.5, 1e-12);
        EXPECT_NEAR(camera->GetFilmHeight(), 1.0, 1e-12);
        EXPECT_NEAR(camera->GetFilmSqueezeRatio(), 1.25, 1e-6);
        KRudCamera* ortho = root->GetChild(1)->GetCamera();
        ASSERT_TRUE(ortho);
        EXPECT_EQ(ortho->mProjectionType.Get(), KRudCamera::eORTHOGONAL);
        EXPECT_NEAR(ortho->mOrthoZoom.Get(), 4.0, 1e-6);

        KRudLight* light = root->GetChild(2)->GetLight();
        ASSERT_TRUE(light);
        EXPECT_EQ(light->LightType.Get(), KRudLight::eSPOT);
        // The intensity is scaled back as well, from the written 1 to 100.
        EXPECT_NEAR(light->Intensity.Get(), 100.0, 1e-4);
        EXPECT_NEAR(light->ConeAngle.Get(), 30.0, 1e-5);
        const rudDouble3 color = light->Color.Get();
        EXPECT_NEAR(color[0], 0.5, 1e-6);
        EXPECT_NEAR(color[1], 0.25, 1e-6);
        EXPECT_NEAR(color[2], 1.0, 1e-6);
        ASSERT_TRUE(root->GetChild(3)->GetLight());
        EXPECT_EQ(root->GetChild(3)->GetLight()->LightType.Get(), KRudLight::eINFINITE);
        const KRudColor ambient = read->GetGlobalLightSettings().GetAmbientColor();
        EXPECT_NEAR(ambient.GetRed(), 0.25, 1e-6);
        EXPECT_NEAR(ambient.GetGreen(), 0.5, 1e-6);
        EXPECT_NEAR(ambient.GetBlue(), 0.75, 1e-6);

        // Each looks where it looked. (Read as steps, a camera's or light's
        // post-rotation is replaced by the reader's own turn.)
        for (int i = 0; singleMatrix && i < 4; ++i) {
            // Whole global matrices are compared, so it doesn't matter how the reader divides a
            // turn between a node's rotation and its post-rotation.
            const KRudAffineMatrix expected = mScene->GetRootNode()->GetChild(i)->EvaluateGlobalTransform(KTime(0));
            const KRudAffineMatrix actual = root->GetChild(i)->EvaluateGlobalTransform(KTime(0));
            for (int k = 0; k < 16; ++k)
                EXPECT_NEAR(actual.Data()[k], expected.Data()[k], 1e-5) << root->GetChild(i)->GetName() << " " << k;
        }
    }
}

TEST_F(KColladaCameraWriteTest, ASpotsHotspotHasNoPlaceAndIsWarnedOfWhenItMatters)
{
    const char* const warning = "The hotspot of spot light Spot is not written";
    struct Case {
        double mHotspot;
        bool mAnimated;
        bool mWarned;
    };
    // A still hotspot of 0 passes silently, a still 20 is warned of, and a value of 0 is warned of
    // too once a curve drives it.
    for (const Case& c : {Case{0.0, false, false}, Case{20.0, false, true}, Case{0.0, true, true}}) {
        // Without a new start, each case would add one more light named Spot to the scene of the
        // case before.
        Restart();
        KRudLight* spot = AddLight("Spot", KRudLight::eSPOT);
        Put(spot->HotSpot, c.mHotspot);
        if (c.mAnimated)
            Animate(*spot, "HotSpot", nullptr, {{0.0, 0.0}, {1.0, 10.0}});
        ASSERT_TRUE(WriteAndParse());
        // Comparing with the flag checks both ways, so a needless warning fails as much as a
        // lacking one.
        EXPECT_EQ(HasMessage(warning), c.mWarned) << c.mHotspot << " animated " << c.mAnimated << ": " << AllMessages();
    }
}

TEST_F(KColladaCameraWriteTest, FocalLengthCurvesBecomeFieldOfViewCurves)
{
    // This camera only supplies the lens for the conversion. It is never put on a node, and the
    // test destroys it at the end.
    KRudCamera* camera = KRudCamera::Create(mManager, "");
    // The result is narrowed to float because curve values are floats, so both sides of the
    // comparisons are rounded alike.
    auto fov = [camera](double focalLength) { return float(camera->ComputeFieldOfView(focalLength)); };
    KFCurve source;
    // The curve's own value, apart from its keys, has to be converted too; 35 is checked against
    // the target's value below.
    source.SetValue(35.0f);
    KFCurveKey key;
    const double seconds[3] = {0.0, 1.0, 3.0};
    const float lengths[3] = {20.0f, 50.0f, 35.0f};
    for (int i = 0; i < 3; ++i) {
        KTime time;
        time.SetSecondDouble(seconds[i]);
        // A linear last key; user tangents before, whose left slopes the
        // keys before them hold.
        key.Set(time, lengths[i], i < 2 ? eKFCURVE_INTERPOLATION_CUBIC : eKFCURVE_INTERPOLATION_LINEAR,
                i < 2 ? eKFCURVE_TANGENT_BREAK : eKFCURVE_TANGENT_AUTO);
        source.KeyAdd(time, key);
    }
    // The slopes are set by key index, so this must wait until the keys have been added.
    source.KeySetRightDerivative(1, -6.0f);
    source.KeySetLeftDerivative(1, 12.0f);

    KFCurve target;
    KRudColladaDocumentWriter::ConvertFocalLengthCurve(target, source, *camera);
    EXPECT_FLOAT_EQ(target.GetValue(), fov(35.0));
    ASSERT_EQ(target.KeyGetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(target.KeyGetTime(i), source.KeyGetTime(i)) << i;
        EXPECT_FLOAT_EQ(target.KeyGetValue(i), fov(lengths[i])) << i;
        EXPECT_EQ(target.KeyGetInterpolation(i), source.KeyGetInterpolation(i)) << i;
    }
    // The slope over the tangent's reach: a third of each segment.
    const double right = 2.0 / 3.0;
    // Key 1 stands at 1 second, between keys at 0 and 3. The segment before it lasts 1 second and
    // the one after it 2, so the reaches are 1/3 and 2/3.
    const double left = 1.0 / 3.0;
    // Field of view isn't linear in focal length, so a slope can't just be scaled. The focal
    // length at the tangent's end is converted and the slope taken from there: -6 over 2/3 second
    // leads from 50 to 46, and on the left 12 over 1/3 second comes from 46 as well.
    EXPECT_NEAR(target.KeyGetRightDerivative(1), (fov(50.0 - 6.0 * right) - fov(50.0)) / right, 1e-3);
    EXPECT_NEAR(target.KeyGetLeftDerivative(1), (fov(50.0) - fov(50.0 - 12.0 * left)) / left, 1e-3);
    camera->Destroy();
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
