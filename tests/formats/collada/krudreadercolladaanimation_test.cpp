// KRudReaderCollada: animation channels into curves of the current take.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "tests/formats/collada/krudcolladareadfixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Keys = std::vector<std::pair<double, double>>;

// Each test builds a document with WriteScene, hangs animations on the library element it returns,
// reads the document through the fixture, and then compares keys with KeysOf, looks at
// interpolation and tangents through CurveOf, or searches the messages with Warned. The scene
// holds a target of each kind the channels address: transform elements by sid, a whole matrix,
// morph weights, light parameters and camera angles. Names and ids in it are used literally by the
// tests, so changing one here changes what their channels find.
class KColladaAnimationTest : public KColladaReadFixture {
protected:
    // node1 (translate, rotateZ, scale), "m" placed by a matrix, a node
    // of the light "lamp" (intensity 0.5) and one of the camera "cam" (both
    // angles), a node "body" of a morph of two targets, and the
    // animations library.
    xmlNode* WriteScene(KColladaDocument& document)
    {
        document.Asset();
        xmlNode* geometries = document.Add("library_geometries");
        AddCube(geometries, "base", 1.0);
        AddCube(geometries, "big", 2.0);
        AddCube(geometries, "small", 0.5);
        // The order of the targets gives the index a channel uses: morph-weights(1) is the second
        // one, "small". The base is not counted among them.
        AddMorph(document.Add("library_controllers"), "morph", "#base", "big small", "0 0");
        // What is kept is the innermost element added, the technique_common, not the light itself.
        xmlNode* light = Add(Add(document.Add("library_lights"), "light", {{"id", "lamp"}}),
                             "technique_common");
        Add(Add(light, "point"), "color", {{"sid", "color"}}, "1 1 1");
        // The MAYA technique has to be a sibling of technique_common, so it is added to the
        // parent, which is the light element.
        Add(Add(light->parent, "technique", {{"profile", "MAYA"}}), "intensity",
            {{"sid", "intensity"}}, "0.5");
        xmlNode* optics = Add(Add(Add(document.Add("library_cameras"), "camera", {{"id", "cam"}}),
                                  "optics"),
                              "technique_common");
        // Giving both angles matters for the tests: each then has a property of its own to
        // animate, FieldOfViewX and FieldOfViewY, and FieldOfView gets no keys.
        xmlNode* perspective = Add(optics, "perspective");
        Add(perspective, "xfov", {{"sid", "xfov"}}, "40");
        Add(perspective, "yfov", {{"sid", "yfov"}}, "30");
        // The library stands ahead of the visual scene. Tests fill it after the rest is built,
        // which does not change its place in the document.
        xmlNode* animations = document.Add("library_animations");

        xmlNode* visualScene = document.VisualScene("scene");
        AddNode(visualScene, "node1");
        // The matrix is written row by row, so the translation is the fourth number of each of the
        // first three rows: 5, 6 and 7.
        Add(Add(visualScene, "node", {{"id", "m"}}), "matrix", {{"sid", "transform"}},
            "1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1");
        Add(Add(visualScene, "node", {{"id", "lampNode"}}), "instance_light", {{"url", "#lamp"}});
        Add(Add(visualScene, "node", {{"id", "camNode"}}), "instance_camera", {{"url", "#cam"}});
        Add(Add(visualScene, "node", {{"id", "body"}}), "instance_controller", {{"url", "#morph"}});
        document.Scene({"#scene"});
        return animations;
    }

    // The name must be that of a node in mScene, since the result is dereferenced without a check.
    // Scenes a test creates itself have to be searched directly.
    KRudNode& Node(const char* name) const
    {
        return *mScene->GetRootNode()->FindChild(name, true);
    }
    // The keys (seconds, value) of the property's curve or of its
    // component's; none without a curve.
    static Keys KeysOf(KRudObject* object, const char* property, int component = -1)
    {
        // A null object gives an invalid property and so no keys. The result of GetLight or
        // GetCamera can therefore be passed straight in, and a missing one shows up as a failed
        // comparison.
        KRudProperty found = object ? object->FindProperty(property) : KRudProperty();
        KFCurveNode* node = found.IsValid() ? found.GetKFCurveNode(false) : nullptr;
        // The default of -1 stays with the property's own curve, as for "Intensity"; 0 to 2 pick
        // X, Y or Z, or red, green or blue.
        if (node && component >= 0)
            node = node->Get(component);
        const KFCurve* curve = node ? node->GetCurve() : nullptr;
        Keys keys;
        // The curve is tested in the loop condition, so a missing one ends the loop at once. An
        // empty result thus stands for a missing property, a missing curve or a curve without keys
        // alike.
        for (int i = 0; curve && i < curve->KeyGetCount(); ++i)
            keys.emplace_back(curve->KeyGetTime(i).GetSecondDouble(), curve->KeyGetValue(i));
        return keys;
    }
    // Gives the curve itself, for checks on interpolation, tangents and slopes that a list of keys
    // cannot show. The property must exist; null means that it or the component has no curve.
    static KFCurve* CurveOf(KRudObject& object, const char* property, int component)
    {
        KFCurveNode* node = object.FindProperty(property).GetKFCurveNode(false);
        node = node ? node->Get(component) : nullptr;
        return node ? node->GetCurve() : nullptr;
    }
    bool Warned(const std::string& text) const
    {
        // The messages are held in one vector so that begin and end belong to the same container.
        // The comparison is with the whole message, so a text that is only part of one is not
        // found.
        const std::vector<std::string> messages = Messages();
        return std::find(messages.begin(), messages.end(), "Warning: " + text) != messages.end();
    }
};

TEST_F(KColladaAnimationTest, TransformChannelsDriveTheirComponents)
{
    KColladaDocument document;
    xmlNode* animations = WriteScene(document);
    // The sampler has no INTERPOLATION source, which is what makes the keys linear further down.
    AddAnimation(animations, "x", "node1/translate.X", {{"INPUT", "0 1"}, {"OUTPUT", "0 10"}});
    // The 3 is the stride: each key takes three numbers, 1 2 3 at 0 s and 4 5 6 at 1 s. Component
    // 0 so gets 1 and 4, and component 2 gets 3 and 6.
    AddAnimation(animations, "s", "node1/scale", {{"INPUT", "0 1"}, {"OUTPUT", "1 2 3 4 5 6", 3}});
    // The axis comes from the element rather than from the member: ANGLE of rotateZ lands in the
    // third component of the rotation, in degrees as written.
    AddAnimation(animations, "r", "node1/rotateZ.ANGLE", {{"INPUT", "0 2"}, {"OUTPUT", "30 90"}});
    ASSERT_TRUE(Read(document));
    // Comparing with an empty list, instead of checking the size, makes a failure print the
    // messages.
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // The document names no take; this is the one the keys go into.
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "Take 001");

    KRudNode& node = Node("node1");
    EXPECT_EQ(KeysOf(&node, "Lcl Translation", 0), (Keys{{0.0, 0.0}, {1.0, 10.0}}));
    EXPECT_EQ(CurveOf(node, "Lcl Translation", 0)->KeyGetInterpolation(1),
              uint32_t(eKFCURVE_INTERPOLATION_LINEAR));
    // A channel for X alone must leave Y without keys, not give it constant ones.
    EXPECT_EQ(KeysOf(&node, "Lcl Translation", 1), Keys{});
    EXPECT_EQ(KeysOf(&node, "Lcl Scaling", 0), (Keys{{0.0, 1.0}, {1.0, 4.0}}));
    EXPECT_EQ(KeysOf(&node, "Lcl Scaling", 2), (Keys{{0.0, 3.0}, {1.0, 6.0}}));
    EXPECT_EQ(KeysOf(&node, "Lcl Rotation", 2), (Keys{{0.0, 30.0}, {2.0, 90.0}}));
    EXPECT_EQ(KeysOf(&node, "Lcl Rotation", 0), Keys{});
}

// What a node's sids drive is filed only for documents with an animation
// library, looked for before any node is read: one after the visual
// scenes, or a deprecated library of that type, still finds them.
TEST_F(KColladaAnimationTest, ChannelsFindNodeSidsWhereverTheLibraryStands)
{
    // The cases differ only in the element that holds the animations; both put it after the visual
    // scene.
    const struct {
        const char* what;
        const char* library;
        Attributes attributes;
    } cases[] = {
        {"after the visual scenes", "library_animations", {}},
        {"deprecated library", "library", {{"type", "ANIMATION"}}},
    };
    for (const auto& c : cases) {
        KColladaDocument document;
        document.Asset();
        AddNode(document.VisualScene("scene"), "node1");
        xmlNode* animations = document.Add(c.library, c.attributes);
        AddAnimation(animations, "x", "node1/translate.X", {{"INPUT", "0 1"}, {"OUTPUT", "0 10"}});
        document.Scene({"#scene"});
        // Each case reads into a scene of its own, so a node1 left by the case before cannot be
        // found in its place.
        KRudScene* scene = KRudScene::Create(mManager, "");
        ASSERT_TRUE(Read(document, scene)) << c.what;
        // Node() looks in mScene, so this scene is searched from its own root.
        KRudNode* node = scene->GetRootNode()->FindChild("node1", true);
        ASSERT_NE(node, nullptr) << c.what;
        EXPECT_EQ(KeysOf(node, "Lcl Translation", 0), (Keys{{0.0, 0.0}, {1.0, 10.0}})) << c.what;
        scene->Destroy();
    }
}

TEST_F(KColladaAnimationTest, OnlyChannelsNamingAMatrixReadMatrices)
{
    KColladaDocument document;
    xmlNode* animations = WriteScene(document);
    // A plain channel is read beside the matrix one, to show that 16 numbers a key are expected
    // only where the target is a matrix.
    AddAnimation(animations, "x", "node1/translate.X", {{"INPUT", "0 1"}, {"OUTPUT", "0 10"}});
    // With a stride of 16 the first key is the node's own matrix. The second has 2 on the diagonal
    // and moves x from 5 to 8, which the reader has to split into translation, rotation and
    // scaling.
    AddAnimation(animations, "m", "m/transform",
                 {{"INPUT", "0 1"},
                  {"OUTPUT", "1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1  2 0 0 8 0 2 0 6 0 0 2 7 0 0 0 1", 16}});
    ASSERT_TRUE(Read(document));
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(KeysOf(&Node("node1"), "Lcl Translation", 0), (Keys{{0.0, 0.0}, {1.0, 10.0}}));
    // The matrix channel belongs to "m" and must not give node1 keys for parts that its own
    // channel does not name.
    EXPECT_EQ(KeysOf(&Node("node1"), "Lcl Scaling", 0), Keys{});
    KRudNode& m = Node("m");
    EXPECT_EQ(KeysOf(&m, "Lcl Translation", 0), (Keys{{0.0, 5.0}, {1.0, 8.0}}));
    // Parts that do not change are keyed as well: Z is 7 at both times, and the rotation below is
    // 0 at both.
    EXPECT_EQ(KeysOf(&m, "Lcl Translation", 2), (Keys{{0.0, 7.0}, {1.0, 7.0}}));
    EXPECT_EQ(KeysOf(&m, "Lcl Rotation", 1), (Keys{{0.0, 0.0}, {1.0, 0.0}}));
    EXPECT_EQ(KeysOf(&m, "Lcl Scaling", 1), (Keys{{0.0, 1.0}, {1.0, 2.0}}));
}

// A matrix moving along X from 0 to 10 in a second is half way there at
// 0.5 s as its sampler's interpolation says; a Bezier out tangent of the
// translation's value of 5, or the control point (1/3 s, 5), makes the
// curve leave at 15 a second and level out: 6.875 at 0.5 s.
TEST_F(KColladaAnimationTest, MatrixSamplersInterpolateAsTheySay)
{
    // Two identities, the second moved to x = 10, written row by row.
    const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The strings are filled before any case runs, and the table keeps pointers to the four
    // tangent strings, so they have to outlive the loop over the cases.
    std::string output;
    // Tangents as values (changes, nought but the translation's out of
    // the first key), and as control points (a third of the interval
    // from the key; the first key's out point of the translation 5 up).
    std::string inValues;
    std::string outValues;
    std::string inPoints;
    std::string outPoints;
    for (int key = 0; key < 2; ++key) {
        for (int k = 0; k < 16; ++k) {
            // Index 3 is the fourth number of the first row, the translation along X. It is 0 at
            // the first key and 10 at the second; the other entries are those of the identity at
            // both.
            const double value = identity[size_t(k)] + (key == 1 && k == 3 ? 10.0 : 0.0);
            // Only the out tangent of the first key is raised. The in tangent of the second stays
            // level, which is why the curve flattens towards 10.
            const double raised = key == 0 && k == 3 ? 5.0 : 0.0;
            output += std::to_string(value) + " ";
            inValues += "0 ";
            outValues += std::to_string(raised) + " ";
            // A control point is a pair of time and value, so 16 entries take 32 numbers a key.
            // For the translation the second key's in point is (2/3, 10).
            inPoints += std::to_string(key - 1.0 / 3.0) + " " + std::to_string(value) + " ";
            // For the translation the first key's out point is (1/3, 5). With the in point of the
            // second key the four values are 0, 5, 10 and 10, and halfway along that is (0 + 3*5 +
            // 3*10 + 10) / 8 = 6.875.
            outPoints += std::to_string(key + 1.0 / 3.0) + " " + std::to_string(value + raised) + " ";
        }
    }
    struct Case {
        const char* what;
        const char* interpolations;
        const std::string* in;
        const std::string* out;
        // Numbers a key in both tangent sources: 16 for values, 32 for control points. It is not
        // used where the case has no tangents.
        int stride;
        // The X translation expected at 0.5 s. A step holds the first key's 0, and a straight line
        // gives 5.
        double halfWay;
    };
    const Case cases[] = {
        {"step", "STEP STEP", nullptr, nullptr, 0, 0.0},
        {"linear", "LINEAR LINEAR", nullptr, nullptr, 0, 5.0},
        {"bezier, values", "BEZIER BEZIER", &inValues, &outValues, 16, 6.875},
        {"bezier, control points", "BEZIER BEZIER", &inPoints, &outPoints, 32, 6.875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh start, as its messages are expected to be empty and its curves
        // to come from its own document.
        Restart();
        KColladaDocument document;
        xmlNode* animations = WriteScene(document);
        std::vector<KSamplerSource> sources = {
            {"INPUT", "0 1"}, {"OUTPUT", output.c_str(), 16}, {"INTERPOLATION", c.interpolations}};
        // The two tangent pointers are set together or not at all, so testing one is enough.
        if (c.in) {
            sources.push_back({"IN_TANGENT", c.in->c_str(), c.stride});
            sources.push_back({"OUT_TANGENT", c.out->c_str(), c.stride});
        }
        AddAnimation(animations, "m-anim", "m/transform", sources);
        ASSERT_TRUE(Read(document)) << AllMessages();
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        // The time lies between the keys, so the checks see the interpolation and not just the
        // keyed values.
        KTime half;
        half.SetSecondDouble(0.5);
        KRudNode& m = Node("m");
        // The tolerance is wider here because std::to_string writes six decimals: a third is read
        // back as 0.333333.
        EXPECT_NEAR(m.EvaluateLocalTranslation(half)[0], c.halfWay, 1e-5);
        // The parts that are the same at both keys must not drift between them, whatever the
        // interpolation.
        EXPECT_NEAR(m.EvaluateLocalTranslation(half)[1], 0.0, 1e-9);
        EXPECT_NEAR(m.EvaluateLocalRotation(half)[2], 0.0, 1e-9);
        EXPECT_NEAR(m.EvaluateLocalScaling(half)[0], 1.0, 1e-9);
    }
}

TEST_F(KColladaAnimationTest, InterpolationsAndTangents)
{
    // An in-tangent of 2 over half a second and a weight of a third is a
    // slope of 12; a control point a third of the interval before the key
    // and 2 below it is the same.
    struct Case {
        const char* name;
        // The stride tells the two forms apart: one number a key is a change in value, two are the
        // time and value of a control point.
        KSamplerSource in;
        KSamplerSource out;
    };
    // In the second case the key at (0.5, 1) has its in point at (0.3333333, -1), so the slope is
    // 2 / 0.1666667 = 12. In the first it is 2 / (0.5 / 3), also 12.
    const Case cases[] = {
        {"values", {"IN_TANGENT", "0 2"}, {"OUT_TANGENT", "0 0"}},
        {"control points", {"IN_TANGENT", "-0.1666667 0 0.3333333 -1", 2},
         {"OUT_TANGENT", "0.1666667 0 0.6666667 1", 2}},
    };
    for (const Case& c : cases) {
        Restart();
        KColladaDocument document;
        AddAnimation(WriteScene(document), "x", "node1/translate.X",
                     {{"INPUT", "0 0.5"}, {"OUTPUT", "0 1"}, {"INTERPOLATION", "BEZIER LINEAR"}, c.in,
                      c.out});
        ASSERT_TRUE(Read(document)) << c.name;
        EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.name;
        const KFCurve& curve = *CurveOf(Node("node1"), "Lcl Translation", 0);
        // The count has to hold before key 1 is looked at.
        ASSERT_EQ(curve.KeyGetCount(), 2) << c.name;
        EXPECT_EQ(curve.KeyGetInterpolation(0), uint32_t(eKFCURVE_INTERPOLATION_CUBIC)) << c.name;
        // Tangents taken from the file are kept as user tangents; without their sources, as in the
        // read below, the mode is automatic.
        EXPECT_EQ(curve.KeyGetTangentMode(0), uint32_t(eKFCURVE_TANGENT_USER)) << c.name;
        EXPECT_EQ(curve.KeyGetInterpolation(1), uint32_t(eKFCURVE_INTERPOLATION_LINEAR)) << c.name;
        // A key's interpolation governs the stretch after it. The stretch that ends at key 1 is
        // key 0's Bezier, so key 1's in tangent still counts although that key is linear.
        EXPECT_NEAR(curve.KeyGetLeftDerivative(1), 12.0, 1e-3) << c.name;
    }

    Restart();
    KColladaDocument document;
    // There are no tangent sources here, so the key that falls back to Bezier has nothing to take
    // its slopes from.
    AddAnimation(WriteScene(document), "x", "node1/translate.X",
                 {{"INPUT", "0 1"}, {"OUTPUT", "0 10"}, {"INTERPOLATION", "HERMITE STEP"}});
    ASSERT_TRUE(Read(document));
    // The unsupported type is only warned about, and the read goes on. The text has to match to
    // the letter, including the missing full stop after the type's name.
    EXPECT_TRUE(Warned("this interpolation type is not supported: HERMITE It will be interpreted as "
                       "BEZIER."));
    const KFCurve& curve = *CurveOf(Node("node1"), "Lcl Translation", 0);
    EXPECT_EQ(curve.KeyGetInterpolation(0), uint32_t(eKFCURVE_INTERPOLATION_CUBIC));
    EXPECT_EQ(curve.KeyGetTangentMode(0), uint32_t(eKFCURVE_TANGENT_AUTO));
    EXPECT_EQ(curve.KeyGetInterpolation(1), uint32_t(eKFCURVE_INTERPOLATION_CONSTANT));
}

TEST_F(KColladaAnimationTest, MorphWeightsLightsAndCameras)
{
    KColladaDocument document;
    xmlNode* animations = WriteScene(document);
    // The number in parentheses counts from 0, so this drives the second target and leaves the
    // first without keys.
    AddAnimation(animations, "w", "morph-weights(1)", {{"INPUT", "0 1"}, {"OUTPUT", "0 1"}});
    // A single key at 0 s is enough to make a curve.
    AddAnimation(animations, "i", "lamp/intensity", {{"INPUT", "0"}, {"OUTPUT", "0.5"}});
    AddAnimation(animations, "c", "lamp/color", {{"INPUT", "0"}, {"OUTPUT", "0.1 0.2 0.3", 3}});
    AddAnimation(animations, "fx", "cam/xfov", {{"INPUT", "0"}, {"OUTPUT", "45"}});
    AddAnimation(animations, "fy", "cam/yfov", {{"INPUT", "0"}, {"OUTPUT", "35"}});
    ASSERT_TRUE(Read(document));
    EXPECT_EQ(Messages(), std::vector<std::string>{});

    KRudMesh& mesh = *Node("body").GetMesh();
    // The shape names are fetched by index next, so both shapes must be there.
    ASSERT_EQ(mesh.GetShapeCount(), 2);
    // A weight of 1 is the whole shape, keyed as in the file.
    EXPECT_EQ(KeysOf(&mesh, mesh.GetShapeName(1)), (Keys{{0.0, 0.0}, {1.0, 1.0}}));
    EXPECT_EQ(KeysOf(&mesh, mesh.GetShapeName(0)), Keys{});

    KRudLight* light = Node("lampNode").GetLight();
    // Intensity is a fraction in the document and a percentage on the light: 0.5 becomes 50. The
    // same factor applies to the value outside an animation.
    EXPECT_EQ(KeysOf(light, "Intensity"), (Keys{{0.0, 50.0}}));
    // The curve holds values in single precision, so 0.3 comes back as 0.3f widened to double. The
    // other values in these tests that are compared exactly have no such loss.
    EXPECT_EQ(KeysOf(light, "Color", 2), (Keys{{0.0, double(0.3f)}}));
    KRudCamera* camera = Node("camNode").GetCamera();
    EXPECT_EQ(KeysOf(camera, "FieldOfViewX"), (Keys{{0.0, 45.0}}));
    EXPECT_EQ(KeysOf(camera, "FieldOfViewY"), (Keys{{0.0, 35.0}}));
    // With both angles in the camera the keys go to the X and Y properties, and the single field
    // of view gets none.
    EXPECT_EQ(KeysOf(camera, "FieldOfView"), Keys{});
}

TEST_F(KColladaAnimationTest, TheSpanOfAllKeysIsTheTimelineAndTheTake)
{
    KColladaDocument document;
    xmlNode* animations = WriteScene(document);
    // This animation gives the start of the span, 0 s, and ends at 2 s. The stop, 5 s, comes from
    // the nested "c", so neither end can be right unless all channels are counted.
    AddAnimation(animations, "a", "node1/translate.X", {{"INPUT", "0 2"}, {"OUTPUT", "0 1"}});
    // Nested in another animation.
    AddAnimation(AddAnimation(animations, "b", "node1/translate.Y", {{"INPUT", "1 3"}, {"OUTPUT", "0 1"}}),
                 "c", "node1/translate.Z", {{"INPUT", "1 5"}, {"OUTPUT", "0 1"}});
    ASSERT_TRUE(Read(document));
    KTime start, stop;
    mScene->GetGlobalTimeSettings().GetTimelineDefaultTimeSpan(start, stop);
    EXPECT_EQ(start.GetSecondDouble(), 0.0);
    EXPECT_EQ(stop.GetSecondDouble(), 5.0);
    const KRudTakeInfo* take = mScene->GetTakeInfo("Take 001");
    // The take is dereferenced below, so the test has to stop here without it.
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->mLocalTimeSpan.mStop.GetSecondDouble(), 5.0);
    // The first key stays at 1 s: times are not shifted to the start of the span.
    EXPECT_EQ(KeysOf(&Node("node1"), "Lcl Translation", 2), (Keys{{1.0, 0.0}, {5.0, 1.0}}));
}

TEST_F(KColladaAnimationTest, ANestedAnimationThatFailsLeavesItsParentAndSiblingsRead)
{
    KColladaDocument document;
    xmlNode* animations = WriteScene(document);
    xmlNode* outer =
        AddAnimation(animations, "outer", "node1/translate.X", {{"INPUT", "0 1"}, {"OUTPUT", "2 3"}});
    // A target without a slash has no node id and is looked up as a shape, so the failure is
    // reported as a missing shape rather than a missing node.
    AddAnimation(outer, "bad", "noshape", {{"INPUT", "0"}, {"OUTPUT", "1"}});
    AddAnimation(outer, "after", "node1/translate.Y", {{"INPUT", "0 1"}, {"OUTPUT", "4 5"}});
    // The read as a whole succeeds although one animation reports an error.
    ASSERT_TRUE(Read(document));
    const std::vector<std::string> messages = Messages();
    // Warned() puts "Warning: " before its text, so an error has to be searched for directly.
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "ERROR: shape not found for animation: noshape"),
              messages.end());
    KRudNode& node = Node("node1");
    EXPECT_EQ(KeysOf(&node, "Lcl Translation", 0), (Keys{{0.0, 2.0}, {1.0, 3.0}}));
    // This channel comes after the failing one in the same parent, so it shows that the walk went
    // on past the failure.
    EXPECT_EQ(KeysOf(&node, "Lcl Translation", 1), (Keys{{0.0, 4.0}, {1.0, 5.0}}));
}

TEST_F(KColladaAnimationTest, AnimationsNestedAsDeepAsTheDocumentMakesThemAreRead)
{
    // Far deeper than a walk of them could recurse on the stack.
    KColladaDocument document;
    xmlNode* nested = WriteScene(document);
    // The levels in between are empty: no sampler and no channel. They must be passed through, not
    // taken for the end of the animations.
    for (int level = 0; level < 100000; ++level)
        nested = Add(nested, "animation");
    AddAnimation(nested, "deepest", "node1/translate.X", {{"INPUT", "0 1"}, {"OUTPUT", "2 3"}});
    ASSERT_TRUE(Read(document));
    EXPECT_EQ(KeysOf(&Node("node1"), "Lcl Translation", 0), (Keys{{0.0, 2.0}, {1.0, 3.0}}));
}

TEST_F(KColladaAnimationTest, ChannelsThatCannotBeReadAreDroppedOrCut)
{
    KColladaDocument document;
    xmlNode* animations = WriteScene(document);
    // No node has this id. The channel is dropped with a warning, and the ones after it are still
    // read.
    AddAnimation(animations, "gone", "nobody/translate.X", {{"INPUT", "0"}, {"OUTPUT", "1"}});
    // Three times and two outputs: the counts are warned of, the keys at 0 and 1 s keep their
    // values 4 and 5, and the third is dropped for want of a value.
    AddAnimation(animations, "short", "node1/translate.X", {{"INPUT", "0 1 2"}, {"OUTPUT", "4 5"}});
    // Times are compared with the last key kept. 0 and 1 stay, the second 1 and 0.5 are not later
    // than 1, and 1e30 is outside the time range. As 1e30 was not kept, 2 still follows 1 and
    // stays with its value 6.
    AddAnimation(animations, "times", "node1/translate.Y",
                 {{"INPUT", "0 1 1 0.5 1e30 2"}, {"OUTPUT", "1 2 3 4 5 6"}});
    // Without an OUTPUT source both keys lack a value, and no curve with keys is left.
    AddAnimation(animations, "none", "node1/translate.Z", {{"INPUT", "0 1"}});
    // A scale has no component W. Two warnings result, one for the member and one for the whole
    // target.
    AddAnimation(animations, "s", "node1/scale.W", {{"INPUT", "0"}, {"OUTPUT", "1"}});
    // A double past single precision, and a slope past it.
    AddAnimation(animations, "big", "node1/scale.X", {{"INPUT", "0 1"}, {"OUTPUT", "1e39 2"}});
    // The tangent of 1e38 fits single precision, but over a third of 1e-6 s it is a slope of about
    // 3e44, which does not. Only the tangent is reported as dropped, not the key.
    AddAnimation(animations, "steep", "node1/scale.Y",
                 {{"INPUT", "0 1e-6"}, {"OUTPUT", "1 2"}, {"INTERPOLATION", "BEZIER BEZIER"},
                  {"IN_TANGENT", "0 1e38"}, {"OUT_TANGENT", "0 0"}});
    ASSERT_TRUE(Read(document));
    EXPECT_TRUE(Warned("node channel not found for animation: nobody/translate.X"));
    // The expected number is that of the inputs; sources that are absent count as 0.
    EXPECT_TRUE(Warned("Number of outputs (2), in tangents (0), out tangents (0)  or interpolation "
                       "(0) not the number expected (3)."));
    EXPECT_TRUE(Warned("animation channel node1/translate.X: keys dropped: 1 (times not after the key "
                       "before or outside the time range, or values missing or past what a curve holds)"));
    EXPECT_TRUE(Warned("animation channel node1/translate.Y: keys dropped: 3 (times not after the key "
                       "before or outside the time range, or values missing or past what a curve holds)"));
    EXPECT_TRUE(Warned("animation channel node1/translate.Z: keys dropped: 2 (times not after the key "
                       "before or outside the time range, or values missing or past what a curve holds)"));
    EXPECT_TRUE(Warned("animation channel node1/scale.X: keys dropped: 1 (times not after the key "
                       "before or outside the time range, or values missing or past what a curve holds)"));
    EXPECT_TRUE(Warned("animation channel node1/scale.Y: tangents dropped: 1 (missing from their sources or "
                       "past what a curve holds)"));
    EXPECT_TRUE(Warned("unknown target in animation channel: W"));
    EXPECT_TRUE(Warned("could not find curve for target node1/scale.W"));
    KRudNode& node = Node("node1");
    EXPECT_EQ(KeysOf(&node, "Lcl Translation", 0), (Keys{{0.0, 4.0}, {1.0, 5.0}}));
    EXPECT_EQ(KeysOf(&node, "Lcl Translation", 1), (Keys{{0.0, 1.0}, {1.0, 2.0}, {2.0, 6.0}}));
    EXPECT_EQ(KeysOf(&node, "Lcl Translation", 2), Keys{});
    // The first key, 1e39, is dropped, so the curve starts at 1 s.
    EXPECT_EQ(KeysOf(&node, "Lcl Scaling", 0), (Keys{{1.0, 2.0}}));
}

TEST_F(KColladaAnimationTest, SplitsTargets)
{
    struct Case {
        const char* target;
        const char* nodeId;
        const char* key;
        const char* member;
    };
    // The key keeps the node id in front of the sid, while the member is what follows the dot or
    // the opening parenthesis. A missing closing parenthesis is accepted, and without a slash the
    // node id is empty.
    const Case cases[] = {{"node1/translate.X", "node1", "node1/translate", "X"},
                          {"node1/rotateY.ANGLE", "node1", "node1/rotateY", "ANGLE"},
                          {"node1/scale", "node1", "node1/scale", ""},
                          {"morph-weights(1)", "", "morph-weights", "1"},
                          {"morph-weights(2", "", "morph-weights", "2"},
                          {"plain", "", "plain", ""}};
    for (const Case& c : cases) {
        // The strings are new for each case, so a part the split leaves unset cannot pass with the
        // value of the case before.
        KString nodeId, key, member;
        // The split is called without a reader, as it depends on the text alone.
        KRudReaderCollada::SplitAnimationTarget(c.target, nodeId, key, member);
        EXPECT_STREQ(nodeId.Buffer(), c.nodeId) << c.target;
        EXPECT_STREQ(key.Buffer(), c.key) << c.target;
        EXPECT_STREQ(member.Buffer(), c.member) << c.target;
    }
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
