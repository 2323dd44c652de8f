// Scenes written by the RUD 6 writer and read back by the RUD 6 reader, in
// every form a file takes: the same hierarchy, values, geometry and layer
// elements come back exactly.

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/nodes/krudopticalreference.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "tests/formats/rud/krudrud6writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

// Each TEST_P on this fixture runs once for each write form the suite is instantiated with. A test
// fills mSource, calls RoundTrip, and only then looks at mScene, so whatever it sets up must be
// set before that call. The source scene stays at hand afterwards, so that values can be compared
// between the two scenes instead of being spelled out twice.
class KWriterRud6RoundTrip : public KWriterRud6Fixture,
                             public ::testing::WithParamInterface<KWriteForm> {
protected:
    // Writes the source scene in the form and reads it back into mScene.
    void RoundTrip() { RoundTripIn(GetParam()); }

    // Looks in the scene read back, never in the source, so it is of use only after RoundTrip. The
    // tests assert the result or test it for null before they go through it, so that a lost node
    // is reported as a failure.
    KRudNode* Read(const char* name) const { return mScene->FindNodeByName(name); }
};

// Every item of two arrays of T, as GetAt gives them.
template <typename T>
void ExpectSameItems(KRudLayerElementArrayTemplate<T>& expected, KRudLayerElementArrayTemplate<T>& actual,
                     const std::string& what)
{
    // The counts must agree before the loop, which runs to the expected count and would otherwise
    // index past the end of a shorter array. The assertion leaves only this helper, so the caller
    // still goes on to its other elements.
    ASSERT_EQ(actual.GetCount(), expected.GetCount()) << what;
    for (int i = 0; i < expected.GetCount(); ++i) {
        // The items are copied out and compared byte by byte, which needs no equality operator on
        // T and allows no tolerance: 0.0 and -0.0 count as different. T is deduced from both
        // arrays, so they must hold the same item type.
        const T a = expected.GetAt(i), b = actual.GetAt(i);
        EXPECT_EQ(0, memcmp(&a, &b, sizeof(T))) << what << " item " << i;
    }
}

// Compares one layer element of the source with the one read: first that both exist, then the two
// modes, then the arrays. Pass direct as false where the direct array is not to be compared item
// by item, as for materials, whose names are compared through the node instead.
template <typename Element>
void ExpectSameElement(Element* expected, Element* actual, const std::string& what,
                       bool direct = true)
{
    // A source without the element fails too. Otherwise a scene builder that stopped making it
    // would leave nothing to compare and the test would pass.
    ASSERT_TRUE(expected) << what;
    ASSERT_TRUE(actual) << what;
    EXPECT_EQ(actual->GetMappingMode(), expected->GetMappingMode()) << what;
    EXPECT_EQ(actual->GetReferenceMode(), expected->GetReferenceMode()) << what;
    if (direct)
        ExpectSameItems(expected->GetDirectArray(), actual->GetDirectArray(), what + " direct");
    // The index array is compared only for the modes that go through one; with eDIRECT the items
    // are taken straight from the direct array.
    if (expected->GetReferenceMode() != KRudLayerElement::eDIRECT)
        ExpectSameItems(expected->GetIndexArray(), actual->GetIndexArray(), what + " index");
}

TEST_P(KWriterRud6RoundTrip, HierarchyAndEveryValueTypeComeBack)
{
    BuildRoundTripScene(mManager, *mSource);
    // Limits on one side, on both and on none.
    KRudNode* writtenSun = mSource->FindNodeByName("Sun");
    // Short and Int64 get a minimum alone, Double a maximum alone, UInt both, and Int is left
    // without any. The limits are set before the write, and the loop below compares both the
    // presence and the value of each.
    writtenSun->FindProperty("Short").SetMinLimit(-1000.0);
    writtenSun->FindProperty("Double").SetMaxLimit(2.5);
    // The maximum, 4000000001, lies above 2147483647, the largest signed 32-bit value, but below
    // 4294967296, so it would not survive a pass through a signed 32-bit integer. The minimum of
    // Int64 below, -6000000000000, is outside the 32-bit range altogether.
    writtenSun->FindProperty("UInt").SetLimits(10.0, 4000000001.0);
    writtenSun->FindProperty("Int64").SetMinLimit(-6000000000000.0);
    RoundTrip();
    KRudNode* sun = Read("Sun");
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->GetParent(), mScene->GetRootNode());
    // The three are asserted together because the parent checks that follow go through the
    // pointers.
    ASSERT_TRUE(Read("Ship") && Read("Dome") && Read("Orbit"));
    // Parents are compared as pointers within the scene read: Ship and Dome must hang under the
    // very node found as Sun, and Orbit directly under the root.
    EXPECT_EQ(Read("Ship")->GetParent(), sun);
    EXPECT_EQ(Read("Dome")->GetParent(), sun);
    EXPECT_EQ(Read("Orbit")->GetParent(), mScene->GetRootNode());
    // These three are compared with fixed values and not with the source, so they have to agree
    // with what BuildRoundTripScene gives Sun.
    EXPECT_FALSE(sun->GetVisibility());
    EXPECT_EQ(sun->GetShadingMode(), 3);
    EXPECT_EQ(sun->mCullingType, KRudNode::eCULLING_ON_CW);

    const KRudNode* source = mSource->FindNodeByName("Sun");
    // One property for each value type, looked up by name on both nodes. A missing one ends the
    // test at once, with its name in the message; a wrong value is reported and the loop goes on
    // to the next name.
    for (const char* name : {"Byte", "UByte", "Short", "UShort", "UInt", "Int64", "UInt64", "Half",
                             "Bool", "Int", "Float", "Double", "Vector2", "Vector3", "Vector4",
                             "Matrix", "Kind", "Text", "Time", "Blob", "Distance", "Date",
                             "Lcl Translation"}) {
        const KRudProperty written = source->FindProperty(name);
        const KRudProperty read = sun->FindProperty(name);
        ASSERT_TRUE(read.IsValid()) << name;
        // The type is compared apart from the value, so that a property which came back as another
        // type with an equal value is still caught.
        EXPECT_EQ(read.GetPropertyDataType().GetType(), written.GetPropertyDataType().GetType()) << name;
        EXPECT_TRUE(read.CompareValue(written)) << name;
        // Only these two flags are compared; a difference in another flag does not fail the test.
        for (const uint32_t flag : {eFLAG_ANIMATABLE, eFLAG_USER_DEFINED})
            EXPECT_EQ(read.GetFlag(flag), written.GetFlag(flag)) << name;
        EXPECT_EQ(read.HasMinLimit(), written.HasMinLimit()) << name;
        EXPECT_EQ(read.HasMaxLimit(), written.HasMaxLimit()) << name;
        // The values are compared even where no limit is set, so both sides must then give the
        // same default.
        EXPECT_EQ(read.GetMinLimit(), written.GetMinLimit()) << name;
        EXPECT_EQ(read.GetMaxLimit(), written.GetMaxLimit()) << name;
    }
    const KRudProperty kind = sun->FindProperty("Kind");
    // The count is asserted first because the next line reads the last of the three items, at
    // index 2.
    ASSERT_EQ(kind.GetEnumCount(), 3);
    EXPECT_STREQ(kind.GetEnumValue(2), "Ice");
    // A number without limits is written without giving it any.
    EXPECT_FALSE(source->FindProperty("Int").HasMinLimit());
    EXPECT_FALSE(sun->FindProperty("Int").HasMaxLimit());
    EXPECT_FALSE(sun->FindProperty("Short").HasMaxLimit());
    // The loop has already matched this limit with the source; the literal also pins the number
    // itself, in case the source had altered it when it was set.
    EXPECT_EQ(sun->FindProperty("UInt").GetMaxLimit(), 4000000001.0);
}

TEST_P(KWriterRud6RoundTrip, MeshLayersShapeNurbsAndCurveComeBack)
{
    BuildRoundTripScene(mManager, *mSource);
    RoundTrip();
    KRudMesh* expected = mSource->FindNodeByName("Ship")->GetMesh();
    // The node is tested before its mesh is asked for, so a lost Ship ends in the assertion below
    // and not in a null dereference. The source mesh above needs no such test, as this test has
    // just built it.
    KRudMesh* mesh = Read("Ship") ? Read("Ship")->GetMesh() : nullptr;
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->GetControlPointsCount(), 4);
    // Only the first three doubles of each point are compared, 24 bytes; the fourth component is
    // left out.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0, memcmp(mesh->GetControlPoints() + i, expected->GetControlPoints() + i, 3 * sizeof(double)));
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    // Seven corners in two polygons: the second has 4, as checked below, so the first has 3. The
    // count also bounds the memcmp on the next line.
    ASSERT_EQ(mesh->GetPolygonVertexCount(), 7);
    EXPECT_EQ(0, memcmp(mesh->GetPolygonVertices(), expected->GetPolygonVertices(), 7 * sizeof(int)));
    EXPECT_EQ(mesh->GetPolygonSize(1), 4);

    ASSERT_EQ(mesh->GetLayerCount(), 2);
    KRudNode* node = Read("Ship");
    // Both layers go through the same checks, and the layer number in each message tells which one
    // failed.
    for (int l = 0; l < 2; ++l) {
        KRudLayer* want = expected->GetLayer(l);
        KRudLayer* got = mesh->GetLayer(l);
        const std::string layer = "layer " + std::to_string(l);
        ExpectSameElement(want->GetNormals(), got->GetNormals(), layer + " normals");
        ExpectSameElement(want->GetBinormals(), got->GetBinormals(), layer + " binormals");
        ExpectSameElement(want->GetTangents(), got->GetTangents(), layer + " tangents");
        // For polygon groups the modes and the indices are compared, but not the direct array.
        ExpectSameElement(want->GetPolygonGroups(), got->GetPolygonGroups(), layer + " groups", false);
        ExpectSameElement(want->GetVertexColors(), got->GetVertexColors(), layer + " colours");
        ExpectSameElement(want->GetSmoothing(), got->GetSmoothing(), layer + " smoothing");
        ExpectSameElement(want->GetVertexCrease(), got->GetVertexCrease(), layer + " vertex crease");
        ExpectSameElement(want->GetEdgeCrease(), got->GetEdgeCrease(), layer + " edge crease");
        ExpectSameElement(want->GetVisibility(), got->GetVisibility(), layer + " visibility");
        // The direct array is skipped here; the materials that the indices lead to are compared by
        // name further down.
        ExpectSameElement(want->GetMaterials(), got->GetMaterials(), layer + " materials", false);
        for (int channel : {KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, KRudLayerElement::eCHANNEL_BUMP}) {
            const std::string what = layer + " channel " + std::to_string(channel);
            ExpectSameElement(want->GetUVs(channel), got->GetUVs(channel), what + " UVs");
            EXPECT_STREQ(got->GetUVs(channel)->GetName().Buffer(), "map");
            // Textures do not go through ExpectSameElement, because their direct arrays hold
            // pointers, which differ between two scenes even when all is well. The modes are
            // compared one by one and the textures by name.
            KRudLayerElementTexture* textures = got->GetTextures(channel);
            KRudLayerElementTexture* wanted = want->GetTextures(channel);
            ASSERT_TRUE(textures) << what;
            EXPECT_EQ(textures->GetMappingMode(), wanted->GetMappingMode());
            EXPECT_EQ(textures->GetReferenceMode(), wanted->GetReferenceMode());
            EXPECT_EQ(textures->GetBlendMode(), wanted->GetBlendMode());
            // 0.75 has an exact binary form, so plain equality is fair in all the forms, text
            // included.
            EXPECT_EQ(textures->GetAlpha(), 0.75);
            // The same texture behind every polygon's id.
            for (int p = 0; p < 2; ++p) {
                // Two steps: the index array gives polygon p a position, and the direct array
                // gives the texture at that position. As only the names at the end are compared,
                // the textures may come back in another order as long as the indices follow them.
                const KRudTexture* a = wanted->GetDirectArray().GetAt(wanted->GetIndexArray().GetAt(p));
                const KRudTexture* b = textures->GetDirectArray().GetAt(textures->GetIndexArray().GetAt(p));
                ASSERT_TRUE(b) << what;
                EXPECT_STREQ(b->GetName(), a->GetName()) << what << " polygon " << p;
            }
        }
        // The materials behind the indices.
        KRudLayerElementMaterial* materials = got->GetMaterials();
        // The null test ends the loop at once for a layer that came back without materials, which
        // ExpectSameElement has already reported.
        for (int i = 0; materials && i < materials->GetIndexArray().GetCount(); ++i) {
            const KRudNode* sourceNode = mSource->FindNodeByName("Ship");
            // The index chooses among the materials of the node, not among those of the element,
            // so each scene's index is resolved on its own Ship.
            EXPECT_STREQ(node->GetMaterial(materials->GetIndexArray().GetAt(i))->GetName(),
                         sourceNode->GetMaterial(want->GetMaterials()->GetIndexArray().GetAt(i))->GetName());
        }
        auto* data = got->GetUserData();
        ASSERT_TRUE(data);
        // The id depends on the layer, 7 for the first and 8 for the second, so user data that
        // landed in the wrong layer is noticed.
        EXPECT_EQ(data->GetId(), 7 + l);
        ASSERT_EQ(data->GetDataCount(), 2);
        EXPECT_STREQ(data->GetDataName(1), "Tag");
        // The array under "Tag" is reached through its untyped base and then taken as one of int.
        // Nothing checks this at run time, so the type here must stay the one BuildRoundTripScene
        // gives that data.
        auto* tags = static_cast<KRudLayerElementArrayTemplate<int>*>(
            static_cast<KRudLayerElementArray*>(data->GetDirectArray().GetAt(1)));
        ASSERT_EQ(tags->GetCount(), 4);
        // The last tag is 30 in the first layer and 31 in the second.
        EXPECT_EQ(tags->GetAt(3), 30 + l);
    }

    ASSERT_EQ(mesh->GetShapeCount(), 1);
    EXPECT_STREQ(mesh->GetShapeName(0), "Dent");
    // The shape is written in its mesh alone: no second shape comes back.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudShape>(mScene), 1);
    const KRudShape* shape = mesh->GetShape(0);
    EXPECT_EQ(shape->GetControlPoints()[3][2], 2.5);
    EXPECT_EQ(shape->GetControlPoints()[2][1], 1.0);
    KRudLayerElementNormal* shapeNormals = shape->GetLayer(0)->GetNormals();
    // The normals of the shape are its own, kept in the shape's layer and not in the mesh's.
    ASSERT_TRUE(shapeNormals);
    EXPECT_EQ(shapeNormals->GetDirectArray().GetAt(3)[1], 0.5);

    const KRudNurb* wantNurb = mSource->FindNodeByName("Dome")->GetNurb();
    const KRudNurb* nurb = Read("Dome") ? Read("Dome")->GetNurb() : nullptr;
    ASSERT_TRUE(nurb);
    EXPECT_EQ(nurb->GetUOrder(), 4);
    EXPECT_EQ(nurb->GetVStep(), 6);
    ASSERT_EQ(nurb->GetControlPointsCount(), 16);
    // Unlike the mesh points, these are compared whole, fourth component included.
    EXPECT_EQ(0, memcmp(nurb->GetControlPoints(), wantNurb->GetControlPoints(), 16 * sizeof(KRudVector4)));
    EXPECT_EQ(0, memcmp(nurb->GetVKnotVector(), wantNurb->GetVKnotVector(), 8 * sizeof(double)));
    EXPECT_EQ(nurb->GetUMultiplicityVector()[3], 4);

    const KRudNurbsCurve* wantCurve = mSource->FindNodeByName("Orbit")->GetNurbsCurve();
    const KRudNurbsCurve* curve = Read("Orbit") ? Read("Orbit")->GetNurbsCurve() : nullptr;
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->GetForm(), KRudNurbsCurve::eCLOSED);
    EXPECT_EQ(curve->GetOrder(), 3);
    // The knot count is asserted first because it gives the length of the memcmp at the end of
    // this test.
    ASSERT_EQ(curve->GetKnotCount(), wantCurve->GetKnotCount());
    EXPECT_EQ(0, memcmp(curve->GetControlPoints(), wantCurve->GetControlPoints(), 5 * sizeof(KRudVector4)));
    EXPECT_EQ(0, memcmp(curve->GetKnotVector(), wantCurve->GetKnotVector(),
                        sizeof(double) * static_cast<size_t>(curve->GetKnotCount())));
}

TEST_P(KWriterRud6RoundTrip, SceneSettingsComeBack)
{
    // This is a reference to the scene's own settings, as are the time settings below, so the
    // setters change mSource directly.
    KRudGlobalLightSettings& light = mSource->GetGlobalLightSettings();
    light.SetAmbientColor(KRudColor(0.1, 0.2, 0.3, 1.0));
    light.SetFogEnable(true);
    light.SetFogDensity(0.25);
    KRudShadowPlane plane;
    // Only the origin is given; after the read the number of planes is checked, not their
    // contents.
    plane.mOrigin = KRudVector4(0.0, -1.0, 0.0, 0.0);
    light.AddShadowPlane(plane);
    light.SetShadowIntensity(0.5);
    KRudGlobalTimeSettings& time = mSource->GetGlobalTimeSettings();
    KRudTimeMarker marker;
    marker.mName = "Halfway";
    // Half of 46186158000 is 23093079000 and the span below ends at 138558474000. Both exceed 32
    // bits and are compared as integers, with no tolerance.
    marker.mTime = KTime(46186158000LL / 2);
    marker.mLoop = true;
    time.AddTimeMarker(marker);
    time.SetTimelineDefaultTimeSpan(KTime(0), KTime(3 * 46186158000LL));
    mSource->GetGlobalCameraSettings().SetDefaultCamera("Producer Front");
    RoundTrip();

    const KRudGlobalLightSettings& readLight = mScene->GetGlobalLightSettings();
    // 0.2 has no exact binary form, and equality asks for the identical double, so the text form
    // must carry enough digits to restore it.
    EXPECT_EQ(readLight.GetAmbientColor().GetGreen(), 0.2);
    EXPECT_TRUE(readLight.GetFogEnable());
    EXPECT_EQ(readLight.GetFogDensity(), 0.25);
    ASSERT_EQ(readLight.GetShadowPlaneCount(), 1);
    EXPECT_EQ(readLight.GetShadowIntensity(), 0.5);
    KRudGlobalTimeSettings& readTime = mScene->GetGlobalTimeSettings();
    ASSERT_EQ(readTime.GetTimeMarkerCount(), 1);
    EXPECT_STREQ(readTime.GetTimeMarker(0)->mName.Buffer(), "Halfway");
    EXPECT_EQ(readTime.GetTimeMarker(0)->mTime.Get(), 46186158000LL / 2);
    EXPECT_TRUE(readTime.GetTimeMarker(0)->mLoop);
    KTime start, stop;
    readTime.GetTimelineDefaultTimeSpan(start, stop);
    // Only the end of the span is compared; the start was set to 0 and is not looked at.
    EXPECT_EQ(stop.Get(), 3 * 46186158000LL);
    EXPECT_STREQ(mScene->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Front");
}

// A connection to a property of an attribute that its node's block holds
// reaches that attribute again: a stereo camera keeps its eyes, which stay
// the attributes of their own nodes, and a mesh's reference property keeps
// its target, which stays where it was in the hierarchy.
TEST_P(KWriterRud6RoundTrip, AttributePropertiesKeepTheirConnections)
{
    KRudNode* root = mSource->GetRootNode();
    auto* stereo = KRudCameraStereo::Create(mManager, "Pair");
    AddNode(mManager, root, "Rig", stereo);
    // Each camera is the attribute of its own node under the root and is also connected to a
    // property of the stereo camera. The test is about keeping these two connections apart.
    for (const char* eye : {"LeftEye", "RightEye"}) {
        KRudCamera* camera = KRudCamera::Create(mManager, eye);
        AddNode(mManager, root, eye, camera);
        // The first letter of the eye's name picks the property: "LeftEye" goes to LeftCamera and
        // "RightEye" to RightCamera.
        stereo->FindProperty(eye[0] == 'L' ? "LeftCamera" : "RightCamera").ConnectSrcObject(camera);
    }
    KRudMesh* mesh = AddMeshNode(mManager, root, "Ship", 3, {{0, 1, 2}});
    KRudNode* buoy = AddNode(mManager, root, "Buoy");
    KRudProperty target =
        KRudProperty::CreateOnObject(mesh, "Target", KRudGetDataType(eDT_REFERENCE));
    target.ModifyFlag(eFLAG_USER_DEFINED, true);
    // The buoy is already a child of the root; this gives it a second connection, to a property of
    // the mesh's own and not of the mesh's node.
    target.ConnectSrcObject(buoy);
    RoundTrip();

    KRudNode* rig = Read("Rig");
    ASSERT_TRUE(rig && Read("LeftEye") && Read("RightEye"));
    // Just the stereo camera: the eyes must not have become further attributes of Rig.
    EXPECT_EQ(rig->GetNodeAttributeCount(), 1);
    auto* readStereo = KRudCast<KRudCameraStereo>(rig->GetNodeAttribute());
    ASSERT_TRUE(readStereo);
    // The pointers are compared, not the names: the stereo camera must lead to the same object
    // that the eye's node holds, not to a copy of it.
    EXPECT_EQ(readStereo->GetLeftCamera(), Read("LeftEye")->GetCamera());
    EXPECT_EQ(readStereo->GetRightCamera(), Read("RightEye")->GetCamera());
    EXPECT_EQ(Read("LeftEye")->GetCamera()->GetNode(), Read("LeftEye"));
    ASSERT_TRUE(Read("Buoy") && Read("Ship"));
    // Being the target of a property must not move the node under Ship.
    EXPECT_EQ(Read("Buoy")->GetParent(), mScene->GetRootNode());
    const KRudProperty readTarget = Read("Ship")->GetMesh()->FindProperty("Target");
    ASSERT_TRUE(readTarget.IsValid());
    EXPECT_EQ(readTarget.GetSrcObject(0), Read("Buoy"));
    // The connection must come back once, not once for each place it could be read from.
    EXPECT_EQ(readTarget.GetSrcObjectCount(), 1);
}

// The rotations after aiming at a target and at an up target come back,
// and so does the aim they give.
TEST_P(KWriterRud6RoundTrip, TargetedNodesKeepTheirAimRotations)
{
    KRudNode* root = mSource->GetRootNode();
    KRudNode* target = AddNode(mManager, root, "Target");
    const rudDouble3 place{{5.0, 1.0, -2.0}};
    // The target is moved away so that there is a direction to aim in; two nodes in the same place
    // would give none.
    target->FindProperty("Lcl Translation").Set(&place, eRUD_VECTOR);
    KRudNode* spot = AddNode(mManager, root, "Spot", KRudLight::Create(mManager, ""));
    spot->SetTarget(target);
    // Three different angles, so that components which changed places would show.
    spot->SetPostTargetRotation(KRudVector4(10.0, 20.0, 30.0, 0.0));
    spot->SetUpTargetRotation(KRudVector4(0.0, 0.0, 45.0, 0.0));
    RoundTrip();

    KRudNode* read = Read("Spot");
    // The target must be the node of that name in the scene read, compared by pointer.
    ASSERT_TRUE(read && read->GetTarget() == Read("Target"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->GetPostTargetRotation()[i], spot->GetPostTargetRotation()[i]) << i;
        EXPECT_EQ(read->GetUpTargetRotation()[i], spot->GetUpTargetRotation()[i]) << i;
    }
    // The same evaluation is made in both scenes, so the check covers the target, both rotations
    // and the target's place at once, not only the stored numbers.
    const KRudVector4 aim = spot->EvaluateGlobalTransform(KTime(0), KRudNode::eSOURCE_SET, true).GetR();
    const KRudVector4 readAim = read->EvaluateGlobalTransform(KTime(0), KRudNode::eSOURCE_SET, true).GetR();
    // The stored rotations above must match exactly, but these angles are computed, so a small
    // tolerance is left for rounding.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(readAim[i], aim[i], 1e-9) << i;
}

// What the blocks of a character, a subdivision surface and an optical
// reference have room for comes back: the character's control set, the
// surface's properties and level meshes (named, whatever their place on
// the node), the reference's name.
TEST_P(KWriterRud6RoundTrip, ControlSetSubdivisionAndOpticalReferenceComeBack)
{
    KRudNode* root = mSource->GetRootNode();
    KRudNode* hips = AddNode(mManager, root, "Hips");
    KRudNode* hand = AddNode(mManager, root, "Hand");
    KRudNode* grip = AddNode(mManager, root, "Grip");
    // The character is created in the scene itself and hangs on no node, so after the read it is
    // looked up by its type among the scene's objects.
    KRudCharacter* hero = KRudCharacter::Create(mSource, "Hero");
    KRudControlSet& controls = hero->GetControlSet();
    // These settings are changed, while the lock on picking is left alone and is expected to read
    // back as false.
    controls.SetType(KRudControlSet::eFK_IK);
    controls.SetUseAxis(false);
    controls.SetLockTransform(true);
    // The link ids are asked for by group and position, so the test does not depend on their
    // numbers.
    const int hipsLink = KRudCharacter::GetCharacterGroupElementByIndex(KRudCharacter::eGROUP_BASE, 0);
    const int spineLink = KRudCharacter::GetCharacterGroupElementByIndex(KRudCharacter::eGROUP_SPINE, 0);
    ASSERT_TRUE(controls.SetControlSetLink(hipsLink, {hips, "CtrlHips"}));
    // A link without a node: its template name must come back by itself.
    ASSERT_TRUE(controls.SetControlSetLink(spineLink, {nullptr, "CtrlSpine"}));
    KRudControlSetEffector effector;
    effector.mNode = hand;
    effector.mShow = false;
    effector.mRActive = true;
    ASSERT_TRUE(controls.SetEffector(5, effector));
    // Slots 1 and 3 are filled and slot 2 between them is left empty, so an auxiliary that moved
    // to another slot is noticed below.
    ASSERT_TRUE(controls.SetEffectorAux(5, grip, 1));
    ASSERT_TRUE(controls.SetEffectorAux(5, hips, 3));

    auto* subdiv = KRudSubdiv::Create(mManager, "Blob");
    const rudDouble3 color{{0.9, 0.3, 0.1}};
    subdiv->Color.Set(&color, eRUD_VECTOR);
    const rudDouble3 corner{{2.0, 2.5, 1.0}};
    subdiv->BBoxMax.Set(&corner, eRUD_VECTOR);
    subdiv->InitSubdivLevel(3, 0, 0);
    KRudNode* blob = AddNode(mManager, root, "BlobNode", subdiv);
    KRudMesh* fine = AddMeshNode(mManager, root, "Fine", 4, {{0, 1, 2, 3}});
    KRudMesh* base = KRudMesh::Create(mManager, "Base");
    base->InitControlPoints(3);
    // The base mesh is added after the surface, as a further attribute of the same node, while the
    // finest mesh sits on a node of its own. The surface stays the first attribute, the one
    // GetNodeAttribute is expected to give after the read.
    ASSERT_TRUE(blob->AddNodeAttribute(base));
    subdiv->SetBaseMesh(base);
    subdiv->SetFinestMesh(fine);

    // The attribute is named differently from its node, so the check at the end can tell whether
    // its own name came back or the node's.
    AddNode(mManager, root, "Optic", KRudOpticalReference::Create(mManager, "Reference"));
    RoundTrip();
    // The writer must have had nothing to warn of: all that this scene sets has a place in the
    // blocks.
    EXPECT_EQ(mWriteWarnings, "");

    const KRudCharacter* readHero = KRudObject::GetSrcObject<KRudCharacter>(mScene, 0);
    ASSERT_TRUE(readHero);
    const KRudControlSet& read = readHero->GetControlSet();
    EXPECT_EQ(read.GetType(), KRudControlSet::eFK_IK);
    EXPECT_FALSE(read.GetUseAxis());
    EXPECT_TRUE(read.GetLockTransform());
    EXPECT_FALSE(read.GetLockPick());
    KRudControlSetLink link;
    ASSERT_TRUE(read.GetControlSetLink(hipsLink, &link));
    EXPECT_EQ(link.mNode, Read("Hips"));
    EXPECT_STREQ(link.mTemplateName.Buffer(), "CtrlHips");
    ASSERT_TRUE(read.GetControlSetLink(spineLink, &link));
    // The same link still holds Hips from the lookup before, so this passes only if the call
    // clears the node and does not merely leave it alone.
    EXPECT_EQ(link.mNode, nullptr);
    EXPECT_STREQ(link.mTemplateName.Buffer(), "CtrlSpine");
    KRudControlSetEffector readEffector;
    ASSERT_TRUE(read.GetEffector(5, &readEffector));
    EXPECT_EQ(readEffector.mNode, Read("Hand"));
    EXPECT_FALSE(readEffector.mShow);
    EXPECT_TRUE(readEffector.mRActive);
    EXPECT_FALSE(readEffector.mTActive);
    KRudNode* auxiliary = nullptr;
    ASSERT_TRUE(read.GetEffectorAux(5, &auxiliary, 1));
    EXPECT_EQ(auxiliary, Read("Grip"));
    ASSERT_TRUE(read.GetEffectorAux(5, &auxiliary, 3));
    EXPECT_EQ(auxiliary, Read("Hips"));
    // The slot left empty must be reported as such, although its neighbours are filled.
    EXPECT_FALSE(read.GetEffectorAux(5, &auxiliary, 2));

    ASSERT_TRUE(Read("BlobNode") && Read("Fine"));
    // The cast gives null when the first attribute is not a subdivision surface, for instance when
    // the base mesh took its place.
    auto* readSubdiv = KRudCast<KRudSubdiv>(Read("BlobNode")->GetNodeAttribute());
    ASSERT_TRUE(readSubdiv);
    EXPECT_TRUE(readSubdiv->Color.CompareValue(subdiv->Color));
    EXPECT_TRUE(readSubdiv->BBoxMax.CompareValue(subdiv->BBoxMax));
    ASSERT_EQ(readSubdiv->GetLevelCount(), 3);
    ASSERT_TRUE(readSubdiv->GetBaseMesh());
    EXPECT_STREQ(readSubdiv->GetBaseMesh()->GetName(), "Base");
    // The finest mesh must be the very mesh on Fine, not a second one made for the surface.
    EXPECT_EQ(readSubdiv->GetFinestMesh(), Read("Fine")->GetMesh());

    ASSERT_TRUE(Read("Optic") && Read("Optic")->GetNodeAttribute());
    EXPECT_STREQ(Read("Optic")->GetNodeAttribute()->GetName(), "Reference");
}

// Repeated reads and writes of one scene.
class KWriterRud6Repeat : public KWriterRud6Fixture {
protected:
    // The full names of the type's objects in the file at path.
    static std::vector<std::string> ObjectNames(const std::string& path, const char* type)
    {
        // Opens the file as written and steps through its Objects section, taking the first value
        // of each block of the given type, a full name such as "Video::Rust". The names keep the
        // order of the file and any duplicates, so comparing two lists compares both. A file
        // without the section gives an empty list.
        KWrittenFile file(path);
        std::vector<std::string> names;
        if (!file.Enter("Objects"))
            return names;
        // Each successful begin is paired with an end, which leaves the block so that the next
        // begin finds the one after it. The loop stops when no further block of the type is found.
        while (file.Rud().FieldReadBegin(type)) {
            names.push_back(file.Rud().FieldReadString());
            file.Rud().FieldReadEnd();
        }
        return names;
    }
};

// A new scene keeps its curves in the take it starts with, "": they come
// back in the current take, and the write leaves the scene's takes as
// they were.
TEST_P(KWriterRud6RoundTrip, CurvesOfTheTakeASceneStartsWithComeBack)
{
    AnimateTheStartingTake(mManager, *mSource);
    // Taken after the animation is added and before the write, so that a difference later can only
    // come from the round trip.
    const std::vector<std::string> before = TakeState(*mSource);
    RoundTrip();
    EXPECT_EQ(TakeState(*mSource), before);
    EXPECT_EQ(mWriteWarnings, "");
    ExpectTheStartingTakeBack(*mSource, *mScene);
}

// The read's texture pass puts clones in place of the materials; the
// clones keep the flags that make their animated channels written, so a
// material's animation survives a read, a write and a read.
TEST_F(KWriterRud6Repeat, MaterialAnimationSurvivesReadWriteRead)
{
    using E = KRudLayerElement;
    KRudMesh* mesh = AddMeshNode(mManager, mSource->GetRootNode(), "Ship", 3, {{0, 1, 2}});
    KRudSurfacePhong* steel = KRudSurfacePhong::Create(mManager, "Steel");
    mesh->GetNode()->AddMaterial(steel);
    mesh->CreateLayer();
    // One index serves the whole mesh, so the single 0 below gives all its polygons the material
    // Steel; the texture element is built in the same way.
    auto* materials = NewElement<KRudLayerElementMaterial>(*mesh, E::eALL_SAME, E::eINDEX_TO_DIRECT);
    FillIndices(*materials, {0});
    mesh->GetLayer(0)->SetMaterials(materials);
    auto* textures = NewElement<KRudLayerElementTexture>(*mesh, E::eALL_SAME, E::eINDEX_TO_DIRECT);
    FillDirect(*textures, 1, [&](int) { return KRudTexture::Create(mManager, "Rust"); });
    FillIndices(*textures, {0});
    // The texture on the diffuse channel is what gives the read a texture pass over this material;
    // without it the clones this test is about would not be in play.
    mesh->GetLayer(0)->SetTextures(E::eCHANNEL_DIFFUSE_COLOR, textures);
    // The flag is set before the channel is animated, and it has to be found again on the material
    // read, as checked below.
    steel->FindProperty("DiffuseFactor").ModifyFlag(eFLAG_ANIMATABLE, true);
    ASSERT_TRUE(Animate(*steel, "DiffuseFactor", "Glow", nullptr, {{0.0, 0.5f}, {1.0, 1.0f}}));
    // This fixture has no form parameter, so the form is named here.
    RoundTripIn({"Binary", KRudWriterRud6::eBINARY});
    // The node shows a clone of the material read, with the texture.
    KRudNode* ship = mScene->FindNodeByName("Ship");
    ASSERT_TRUE(ship && ship->GetMaterialCount() == 1);
    EXPECT_TRUE(ship->GetMaterial(0)->FindProperty("DiffuseFactor").GetFlag(eFLAG_ANIMATABLE));

    const std::string again = Path("again.rud");
    // Now the scene just read is the one written, so the file holds what the clones gave it.
    ASSERT_TRUE(WriteDocument(mScene, again)) << mWriteError;
    // The second read goes into a scene of its own, so nothing found in it can be left over from
    // mScene. It uses a reader directly because RoundTripIn reads into mScene.
    KRudScene* last = KRudScene::Create(mManager, "Last");
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    ASSERT_TRUE(reader.FileOpen(again.c_str()));
    KRudStreamOptionsRudReader* options = reader.GetReadOptions(nullptr, true);
    ASSERT_TRUE(options && reader.Read(last, options)) << reader.GetLastErrorString();
    // The options were made for the caller and are destroyed once the read is over.
    options->Destroy();
    KRudNode* lastShip = last->FindNodeByName("Ship");
    ASSERT_TRUE(lastShip && lastShip->GetMaterialCount() == 1);
    KFCurve* curve =
        lastShip->GetMaterial(0)->FindProperty("DiffuseFactor").GetKFCurve(nullptr, "Glow");
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->KeyGetCount(), 2);
    // The second of the two keys, with the value it was given at the start, has come through two
    // writes and two reads.
    EXPECT_EQ(curve->KeyGetValue(1), 1.0f);
}

// Exporting a scene twice writes the same names: the videos the first
// write made for the textures' media went with it.
TEST_F(KWriterRud6Repeat, ExportingTwiceWritesTheSameNames)
{
    KRudNode* ship = AddNode(mManager, mSource->GetRootNode(), "Ship");
    BuildLayeredMesh(mManager, *ship);
    KRudLayer* layer = ship->GetMesh()->GetLayer(0);
    KRudLayerElementTexture* textures = layer->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
    // The file name gives the texture media, for which the writer makes a video during the write.
    textures->GetDirectArray().GetAt(0)->SetFileName("checker.png");
    const std::string first = Path("first.rud");
    const std::string second = Path("second.rud");
    ASSERT_TRUE(WriteDocument(mSource, first, KRudWriterRud6::eASCII)) << mWriteError;
    // No video may stay in the source scene after the write. One left behind would be there for
    // the second write to meet beside the one it makes itself.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudVideo>(mSource), 0);
    ASSERT_TRUE(WriteDocument(mSource, second, KRudWriterRud6::eASCII)) << mWriteError;
    for (const char* type : {"Texture", "Video", "Material"})
        EXPECT_EQ(ObjectNames(second, type), ObjectNames(first, type)) << type;
    // Two empty lists would also be equal, so the expected content is spelled out: exactly one
    // video, under its plain name.
    EXPECT_EQ(ObjectNames(second, "Video"), std::vector<std::string>{"Video::Rust"});
}

// Runs the seven parameterised tests in the three forms, 21 in all.
INSTANTIATE_TEST_SUITE_P(Forms, KWriterRud6RoundTrip,
                         ::testing::Values(KWriteForm{"Binary", KRudWriterRud6::eBINARY},
                                           KWriteForm{"Ascii", KRudWriterRud6::eASCII},
                                           KWriteForm{"Encrypted", KRudWriterRud6::eENCRYPTED}),
                         [](const ::testing::TestParamInfo<KWriteForm>& info) {
                             // The name of the form ends the name of each test, as in
                             // Forms/KWriterRud6RoundTrip.SceneSettingsComeBack/Ascii, where a
                             // bare index would stand otherwise. GoogleTest asks for names that
                             // are unique and made of letters, digits and underscores, so a new
                             // form needs such a name.
                             return std::string(info.param.mName);
                         });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
