// KRudReaderCollada: cameras and lights, the ambient colour, and the nodes
// that instance them.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/formats/collada/krudcolladareadfixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Strings = std::vector<std::string>;

// Reads the property itself by name, which works for cameras and lights alike and checks what the
// reader stored, not what an accessor makes of it.
double Number(const KRudObject& object, const char* name)
{
    return KRudGet<double>(object.FindProperty(name));
}

// Settings such as ApertureMode and LightType are enumerations and are compared through their
// number.
int Integer(const KRudObject& object, const char* name)
{
    return KRudGet<int>(object.FindProperty(name));
}

// A document whose nodes instance the cameras and lights of its libraries.
class KColladaCameraTest : public KColladaReadFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, as the reader, manager and scene the tests use come
        // from it.
        KColladaReadFixture::SetUp();
        mDocument = std::make_unique<KColladaDocument>();
        mDocument->Asset();
        // The library elements belong to mDocument. A new document makes the old pointers invalid,
        // so they are fetched again whenever it is replaced.
        mCameras = mDocument->Library("library_cameras");
        mLights = mDocument->Library("library_lights");
        mVisualScene = mDocument->VisualScene("scene");
    }

    // The "perspective" of a new camera; its optics in optics.
    xmlNode* Camera(const char* id, xmlNode** optics = nullptr)
    {
        xmlNode* made = Add(Add(mCameras, "camera", {{"id", id}}), "optics");
        // Only tests that add something beside technique_common, such as a MAYA technique, need
        // the optics element.
        if (optics)
            *optics = made;
        return Add(Add(made, "technique_common"), "perspective");
    }
    // The light kind ("spot" ...) element of a new light.
    xmlNode* Light(const char* id, const char* kind)
    {
        // The kind becomes the element's name unchecked, so a test can also make a light of a type
        // the reader does not know.
        return Add(Add(Add(mLights, "light", {{"id", id}}), "technique_common"), kind);
    }
    xmlNode* Node(const char* id, const char* element, const char* url)
    {
        // The id is also the name the tests look the node up by after the read.
        xmlNode* node = Add(mVisualScene, "node", {{"id", id}});
        Add(node, element, {{"url", url}});
        // The node is returned so that a test can add a lookat after the instance.
        return node;
    }
    bool ReadScene()
    {
        // The scene reference is added at this point, so a test calls this once, after it has
        // written everything else.
        mDocument->Scene({"#scene"});
        return Read(*mDocument);
    }
    const KRudCamera& CameraOf(const char* node) const
    {
        const KRudNode* found = mScene->FindNodeByName(node);
        // The ASSERT macros need a function returning void, so this one only reports the node's
        // name. The node must hold a camera, as it is dereferenced next.
        EXPECT_TRUE(found && found->GetCamera()) << node;
        return *found->GetCamera();
    }

    // Held by pointer so that SetUp can put a new document in place of the old one.
    std::unique_ptr<KColladaDocument> mDocument;
    xmlNode* mCameras = nullptr;
    xmlNode* mLights = nullptr;
    xmlNode* mVisualScene = nullptr;
};

TEST_F(KColladaCameraTest, FieldsOfViewGiveTheApertureMode)
{
    struct Case {
        const char* xfov;
        const char* yfov;
        int mode;
        // Here and in x and y a negative number means that the value is not checked in that case.
        double fieldOfView;
        double x;
        double y;
    };
    const Case cases[] = {
        {"45", nullptr, 1, 45.0, -1.0, -1.0},
        {nullptr, "30", 2, 30.0, -1.0, -1.0},
        // Both angles are kept; the field of view stays the camera's own.
        {"45", "30", 0, -1.0, 45.0, 30.0},
    };
    for (const Case& c : cases) {
        // Each case starts anew, because the same camera and node ids are used again.
        Restart();
        xmlNode* perspective = Camera("cam");
        if (c.xfov)
            Add(perspective, "xfov", {}, c.xfov);
        if (c.yfov)
            Add(perspective, "yfov", {}, c.yfov);
        Node("n", "instance_camera", "#cam");
        ASSERT_TRUE(ReadScene());
        const KRudCamera& camera = CameraOf("n");
        // The horizontal angle alone gives mode 1, the vertical alone gives 2, and both together
        // give 0.
        EXPECT_EQ(Integer(camera, "ApertureMode"), c.mode);
        if (c.fieldOfView >= 0.0) {
            EXPECT_EQ(Number(camera, "FieldOfView"), c.fieldOfView);
        }
        if (c.x >= 0.0) {
            EXPECT_EQ(Number(camera, "FieldOfViewX"), c.x);
            EXPECT_EQ(Number(camera, "FieldOfViewY"), c.y);
        }
    }
}

TEST_F(KColladaCameraTest, PlanesAspectAndFilmBack)
{
    xmlNode* optics = nullptr;
    xmlNode* perspective = Camera("cam", &optics);
    // Extents of 640 x 480 first; the ratio then divides the width.
    xmlNode* extents = xmlNewNode(nullptr, BAD_CAST "orthographic");
    // The extents must stand before the perspective: the aspect ratio needs the width of 640 they
    // set.
    xmlAddPrevSibling(perspective, extents);
    Add(extents, "RIGHT", {}, "640");
    Add(extents, "BOTTOM", {}, "480");
    Add(perspective, "xfov", {}, "50");
    // The far plane is read first and is nearer than the near plane that follows. The near plane
    // wins, and both end at 10.
    Add(perspective, "zfar", {}, "1");
    Add(perspective, "znear", {}, "10");
    // The width stays at 640 and the height becomes 640 / 1.5, about 426.67, in place of the 480
    // read before.
    Add(perspective, "aspect_ratio", {}, "1.5");
    xmlNode* maya = Add(optics, "technique", {{"profile", "MAYA"}});
    // Apertures are converted from centimetres to inches: 2.54 gives a film height of 1, and 3.6 a
    // width of about 1.417.
    Add(maya, "vertical_aperture", {}, "2.54");
    Add(maya, "horizontal_aperture", {}, "3.6");
    Add(maya, "lens_squeeze", {}, "2");
    // This parameter is not one the reader knows. It gets a warning, and the ones before it still
    // take effect.
    Add(maya, "film_roll", {}, "2");
    Node("n", "instance_camera", "#cam");
    ASSERT_TRUE(ReadScene());
    EXPECT_EQ(Messages(), Strings{"Warning: Unrecognized MAYA camera parameter: film_roll"});
    const KRudCamera& camera = CameraOf("n");
    EXPECT_EQ(camera.GetNearPlane(), 10.0);
    EXPECT_EQ(camera.GetFarPlane(), 10.0);
    EXPECT_EQ(Number(camera, "AspectWidth"), 640.0);
    EXPECT_NEAR(Number(camera, "AspectHeight"), 426.6666, 1e-3);
    EXPECT_EQ(camera.GetFilmHeight(), 1.0);
    EXPECT_DOUBLE_EQ(camera.GetFilmWidth(), 3.6 / 2.54);
    EXPECT_EQ(camera.GetFilmSqueezeRatio(), 2.0);
    EXPECT_EQ(Number(camera, "FieldOfView"), 50.0);
    // The camera ends as type 0 although an orthographic element comes first in its optics.
    EXPECT_EQ(Integer(camera, "CameraProjectionType"), 0);
}

TEST_F(KColladaCameraTest, ARatioWithoutHeightKeepsTheAspect)
{
    // The last ratio is beyond the range of a double; it is refused with the same warning as zero
    // and negative ones.
    for (const char* ratio : {"0", "-2", "1e400"}) {
        Restart();
        Add(Camera("cam"), "aspect_ratio", {}, ratio);
        Node("n", "instance_camera", "#cam");
        ASSERT_TRUE(ReadScene()) << ratio;
        const KRudCamera& camera = CameraOf("n");
        // 320 by 200 is the aspect the camera has when the document sets none, so nothing of the
        // bad ratio has reached it.
        EXPECT_EQ(Number(camera, "AspectWidth"), 320.0) << ratio;
        EXPECT_EQ(Number(camera, "AspectHeight"), 200.0) << ratio;
        // The warning quotes the ratio as the document writes it, so 1e400 appears as text and not
        // as a converted number.
        EXPECT_EQ(Messages(), Strings{std::string("Warning: Camera cam has an aspect ratio that is "
                                                  "not positive: ") +
                                      ratio + ". Its aspect is kept."})
            << ratio;
    }
}

TEST_F(KColladaCameraTest, BrokenCamerasFailTheRead)
{
    // No node instances this camera, yet the read fails: the definition itself is checked.
    Add(mCameras, "camera", {{"id", "bare"}});
    ASSERT_FALSE(ReadScene());
    EXPECT_EQ(Messages()[0], "ERROR: Camera node bare has no <optics> node.");
    // The first camera has to be gone, or its error would again be the first message.
    Restart();
    Add(Add(mCameras, "camera", {{"id", "flat"}}), "optics");
    ASSERT_FALSE(ReadScene());
    EXPECT_EQ(Messages()[0], "ERROR: no <technique> node found for camera node flat");
}

TEST_F(KColladaCameraTest, InstancesTurnCamerasAndLightsAndLookAt)
{
    Add(Camera("cam"), "xfov", {}, "45");
    Light("spot", "spot");
    Light("sun", "directional");
    Light("bulb", "point");
    Node("c", "instance_camera", "#cam");
    Node("s", "instance_light", "#spot");
    Node("d", "instance_light", "#sun");
    Node("p", "instance_light", "#bulb");
    // This node instances the same camera as "c", so the lookat must add to what the definition
    // gives and not replace it.
    xmlNode* looking = Node("l", "instance_camera", "#cam");
    // Eye, point looked at and up vector, three numbers each.
    Add(looking, "lookat", {}, "0 0 10  0 0 0  0 2 0");
    ASSERT_TRUE(ReadScene());
    struct Case {
        const char* node;
        // COLLADA cameras and lights face down their negative Z axis, so the node needs a turn to
        // match: about Y for cameras, about X for spot and directional lights. A point light has
        // no direction and gets none.
        KRudVector4 postRotation;
    };
    const Case cases[] = {
        {"c", {0.0, -90.0, 0.0}},
        {"s", {-90.0, 0.0, 0.0}},
        {"d", {-90.0, 0.0, 0.0}},
        {"p", {0.0, 0.0, 0.0}},
        {"l", {0.0, -90.0, 0.0}},
    };
    for (const Case& c : cases) {
        const KRudNode& node = *mScene->FindNodeByName(c.node);
        EXPECT_EQ(node.GetPostRotation(KRudNode::eSOURCE_SET), c.postRotation) << c.node;
    }
    EXPECT_EQ(Integer(*mScene->FindNodeByName("s")->GetLight(), "LightType"), KRudLight::eSPOT);
    EXPECT_EQ(Integer(*mScene->FindNodeByName("d")->GetLight(), "LightType"), KRudLight::eINFINITE);
    EXPECT_EQ(Number(CameraOf("c"), "FieldOfView"), 45.0);

    const KRudCamera& looker = CameraOf("l");
    EXPECT_EQ(Number(looker, "FieldOfView"), 45.0);
    EXPECT_EQ(KRudGet<rudDouble3>(looker.FindProperty("Position")), (rudDouble3{{0.0, 0.0, 10.0}}));
    // The up vector is stored at unit length: 0 2 0 becomes 0 1 0.
    EXPECT_EQ(KRudGet<rudDouble3>(looker.FindProperty("UpVector")), (rudDouble3{{0.0, 1.0, 0.0}}));
    // The distance from the eye at z = 10 to the point looked at, the origin.
    EXPECT_EQ(Number(looker, "FocusDistance"), 10.0);
    EXPECT_EQ(Integer(looker, "FocusSource"), 0);
}

TEST_F(KColladaCameraTest, LightParametersAndWarnings)
{
    xmlNode* spot = Light("spot", "spot");
    Add(spot, "color", {}, "1 0.5 0.25");
    Add(spot, "falloff_angle", {}, "30");
    Add(spot, "falloff_exponent", {}, "2");
    Add(spot, "glow", {}, "1");
    // The same unsupported parameter on a second light adds no second warning: the list below has
    // it once.
    Add(Light("other", "spot"), "falloff_exponent", {}, "1");
    // The first child of the library is the light "spot", so the MAYA parameters go to that one.
    xmlNode* maya = Add(mLights->children, "technique", {{"profile", "MAYA"}});
    Add(maya, "intensity", {}, "0.5");
    Add(maya, "penumbra_angle", {}, "5");
    Light("odd", "area");
    Node("s", "instance_light", "#spot");
    ASSERT_TRUE(ReadScene());
    // The messages follow the order of the document: the parameters of "spot", those of its MAYA
    // technique, then the light of unknown type.
    EXPECT_EQ(Messages(), (Strings{"Warning: light parameter not supported by RUD: <falloff_exponent>",
                                   "Warning: Unknown light parameter <glow> on light \"spot\"",
                                   "Warning: light parameter not supported by RUD: <penumbra_angle>",
                                   "Warning: Unknown light type: area"}));
    const KRudLight& light = *mScene->FindNodeByName("s")->GetLight();
    EXPECT_EQ(KRudGet<rudDouble3>(light.FindProperty("Color")), (rudDouble3{{1.0, 0.5, 0.25}}));
    EXPECT_EQ(Number(light, "Cone angle"), 30.0);
    // The fraction 0.5 from the MAYA technique is stored as 50 percent.
    EXPECT_EQ(Number(light, "Intensity"), 50.0);
}

TEST_F(KColladaCameraTest, AmbientLightsAddToTheSceneAndInstanceNothing)
{
    for (const char* id : {"a", "b"})
        Add(Light(id, "ambient"), "color", {}, "0.2 0.3 0.1");
    Node("n", "instance_light", "#a");
    Node("m", "instance_light", "#b");
    ASSERT_TRUE(ReadScene());
    // Two nodes instance an ambient light, but the warning is given once.
    EXPECT_EQ(Messages(), Strings{"Warning: Ambient lights are read into the scene's ambient colour: "
                                  "nodes that instance one get no light."});
    EXPECT_EQ(mScene->FindNodeByName("n")->GetLight(), nullptr);
    const KRudColor ambient = mScene->GetGlobalLightSettings().GetAmbientColor();
    // The sum is 0.2 + 0.2 from the two lights alone; the ambient colour a new scene starts with
    // is not part of it after a whole read.
    EXPECT_NEAR(ambient.GetRed(), 0.4, 1e-6);
    EXPECT_NEAR(ambient.GetGreen(), 0.6, 1e-6);
    EXPECT_NEAR(ambient.GetBlue(), 0.2, 1e-6);
}

// Two lights of one id, the first empty: the one with content is
// instanced, and the repeated id is warned of; a light repeated after one
// with content leaves the first.
TEST_F(KColladaCameraTest, ARepeatedIdUsesTheDefinitionWithContent)
{
    // This definition has no content, so the red point light after it takes its place. The green
    // spot then finds a definition with content and is ignored.
    Add(mLights, "light", {{"id", "lamp"}});
    Add(Light("lamp", "point"), "color", {}, "1 0 0");
    Add(Light("lamp", "spot"), "color", {}, "0 1 0");
    Node("n", "instance_light", "#lamp");
    ASSERT_TRUE(ReadScene()) << AllMessages();
    EXPECT_EQ(Messages(), (Strings{"Warning: <light> id lamp is given to an element before: the one with "
                                   "content is used",
                                   "Warning: <light> id lamp is given to an element before: the first is used"}));
    const KRudLight* light = mScene->FindNodeByName("n")->GetLight();
    ASSERT_NE(light, nullptr);
    // The type is checked along with the colour, to show that the two definitions were not mixed.
    EXPECT_EQ(Integer(*light, "LightType"), 0);
    EXPECT_EQ(KRudGet<rudDouble3>(light->FindProperty("Color")), (rudDouble3{{1.0, 0.0, 0.0}}));
}

// A camera or light is placed by its node's translation, rotation and
// scaling: the turn a shearing transform leaves, which turns what a node
// holds through its geometric rotation, does not turn it. Warned.
TEST_F(KColladaCameraTest, ShearingNodesOfCamerasAndLightsAreWarnedOf)
{
    Add(Light("lamp", "point"), "color", {}, "1 1 1");
    Add(Camera("cam"), "xfov", {}, "45");
    for (const char* element : {"instance_light", "instance_camera"}) {
        // The element's name also serves as the node's id, which is why it appears twice in each
        // message.
        xmlNode* node = Add(mVisualScene, "node", {{"id", element}});
        // The scale stands outside the rotation, so it stretches axes that are already turned by
        // 45 degrees, and the result is no longer a plain translation, rotation and scaling.
        Add(node, "scale", {}, "2 1 1");
        Add(node, "rotate", {}, "0 0 1 45");
        Add(node, element, {{"url", std::string(element) == "instance_light" ? "#lamp" : "#cam"}});
    }
    // The shear is no reason to fail: the nodes are read and only warned of.
    ASSERT_TRUE(ReadScene()) << AllMessages();
    EXPECT_EQ(Messages(),
              (Strings{"Warning: node instance_light: its transform shears, which the <instance_light> it holds "
                       "does not follow: its translation, rotation and scaling alone place it",
                       "Warning: node instance_camera: its transform shears, which the <instance_camera> it "
                       "holds does not follow: its translation, rotation and scaling alone place it"}));
}

// The light element reader on its own, on a scene's starting ambient
// colour.
TEST_F(KColladaCameraTest, AmbientColoursAddUpAndClampAndSidsAreFiled)
{
    // The sums below start from this value, because the element reader adds to whatever the scene
    // holds.
    ASSERT_NEAR(mScene->GetGlobalLightSettings().GetAmbientColor().GetRed(), 0.4, 1e-9);
    Add(Light("L0", "ambient"), "color", {}, "0.2 0.2 0.2");
    Add(Light("L1", "ambient"), "color", {{"sid", "col"}}, "0.3 0.3 0.3");
    Add(Light("L2", "ambient"), "color", {}, "0.3 0.3 0.3");
    // The lights are siblings in the order they were added, so next leads from L0 to L1 and L2.
    xmlNode* light = mLights->children;
    ASSERT_TRUE(mReader->ReadLightElement(*mScene, light));
    ASSERT_TRUE(mReader->ReadLightElement(*mScene, light->next));
    // 0.4 + 0.2 + 0.3 = 0.9, still below the limit.
    EXPECT_NEAR(mScene->GetGlobalLightSettings().GetAmbientColor().GetRed(), 0.9, 1e-6);
    ASSERT_TRUE(mReader->ReadLightElement(*mScene, light->next->next));
    // A further 0.3 would make 1.2. The component is held at exactly 1, so no tolerance is needed.
    EXPECT_EQ(mScene->GetGlobalLightSettings().GetAmbientColor().GetRed(), 1.0);

    // Targets are filed under the id of the light and the sid of its parameter, the form a channel
    // names them in.
    const std::vector<KRudColladaSidTarget>* targets = mReader->FindSidTargets("L1/col");
    ASSERT_NE(targets, nullptr);
    ASSERT_EQ(targets->size(), 1u);
    EXPECT_STREQ((*targets)[0].mKind, "color");
    EXPECT_EQ((*targets)[0].mComponent, 0);
    // The colour of L0 has no sid, so nothing is filed for it and the search gives null rather
    // than an empty list.
    EXPECT_EQ(mReader->FindSidTargets("L0/col"), nullptr);
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
