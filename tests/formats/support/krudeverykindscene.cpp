// The every-kind scene, one builder per area. Values are distinct and off
// their defaults so that a file that swaps, drops or defaults one differs
// from the scene as built.
//
// Hierarchy below the root node:
//   Sun (null, a property of every value type, scaled unevenly)
//     Ship (the layered mesh "Hull": skin, vertex cache, shape, reference
//           property; inherits its parent's scaling another way)
//     Dome (NURBS), Ring (patch), Orbit (NURBS curve), Shell (NURBS
//           surface), Crater (trimmed surface), Blob (subdivision)
//   Body { Hips (skeleton root) { Spine (limb node) { Head (effector) } } }
//   Beacon (marker), Lod (LOD group), Optic (optical reference)
//   Eye (camera aiming at EyeTarget, up EyeUp), EyeTarget, EyeUp
//   Stereo (stereo camera) { LeftEye, RightEye (its two cameras) }
//   Switcher (camera switcher)
//   Lamp (spot light aiming at LampTarget, up LampUp), LampTarget, LampUp
// Beside them: seven constraints, the characters Hero and Sidekick, the
// control-set plug Rig, bind, rest and character poses, materials,
// textures, a layered texture, a video, an implementation with its binding
// table and operator, a selection set, a display layer, a container, the
// generic node Ghost, the weighted map DomeToHull, the document info with
// its thumbnail, and the take infos of the two takes.

#include "tests/formats/support/krudeverykindscene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtableentry.h"
#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintaim.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintaxes.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintcustom.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintparent.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintsinglechainik.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudcontainer.h"
#include "rudfilesdk/krudplugins/documents/kruddisplaylayer.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudselectionnode.h"
#include "rudfilesdk/krudplugins/documents/krudselectionset.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudcache.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudvertexcachedeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudlodgroup.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudopticalreference.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/animation/kfcurve_test_support.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {

// Builds one scene whose objects cover many classes, by running a fixed row of builder functions
// on a scene shared between them. The first builders make the nodes, and the later ones find those
// nodes again by name, so names must stay unique and the order of calls matters. Small helpers
// write properties and curve keys and report a refusal as a test failure that names the object. An
// ASSERT in a builder leaves only that builder, and the ones after it still run. The two take
// names are shared by the curves, the shape weights, the take infos and the choice of current
// take.
const char* const kEveryKindTakes[2] = {"Walk", "Run"};

namespace {

using kfcurvetest::KeySpec;

// --------------------------------------------------------------- values

// Writes value (of ERudType type) into the object's property; a missing
// property or a refused value fails the running test, so that a renamed
// property cannot leave a value at its default unnoticed.
void Set(KRudObject& object, const char* name, const void* value, int type)
{
    KRudProperty property = object.FindProperty(name);
    // Writing stops here for a missing property, but the caller goes on, so one wrong name gives
    // one failure and the rest of the scene is still built.
    if (!property.IsValid()) {
        ADD_FAILURE() << object.GetName() << " has no property " << name;
        return;
    }
    // The value travels as an untyped pointer, so type alone tells how the memory behind it is
    // read. A caller must pass a type that fits the C++ object it points at.
    EXPECT_TRUE(property.Set(value, type, false)) << object.GetName() << "." << name;
}
// This and the next two helpers pass the address of their own parameter, which lives until Set
// returns. Each pairs one C++ type with its tag: double with eRUD_NUMBER, int with eRUD_INTEGER,
// bool with eRUD_BOOL. A pairing that does not match would make Set read the wrong bytes.
void SetNumber(KRudObject& object, const char* name, double value) { Set(object, name, &value, eRUD_NUMBER); }
void SetInt(KRudObject& object, const char* name, int value) { Set(object, name, &value, eRUD_INTEGER); }
void SetBool(KRudObject& object, const char* name, bool value) { Set(object, name, &value, eRUD_BOOL); }
void SetText(KRudObject& object, const char* name, const char* text)
{
    // eRUD_KSTRING stands for a KString object and not for a char pointer, so the text is wrapped
    // first and the address of the wrapper is passed.
    const KString value(text);
    Set(object, name, &value, eRUD_KSTRING);
}
void SetVector(KRudObject& object, const char* name, double x, double y, double z)
{
    const rudDouble3 value{{x, y, z}};
    Set(object, name, &value, eRUD_VECTOR);
}

// A new node of that name below parent, with attribute (may be null).
KRudNode* AddNode(KRudSdkManager& manager, KRudNode& parent, const char* name,
                  KRudNodeAttribute* attribute = nullptr)
{
    return rud6test::AddNode(&manager, &parent, name, attribute);
}

KRudNode* Root(KRudScene& scene) { return scene.GetRootNode(); }

// ------------------------------------------------------------- animation

// The curve of the property's channel (the property's own curve when
// channel is null) in take, made with the take when missing.
KFCurve* CurveOf(KRudObject& object, const char* property, const char* take, const char* channel)
{
    KRudProperty found = object.FindProperty(property);
    KFCurveNode* node = found.GetKFCurveNode(true, take);
    // Null is a result the callers can take: the failure is recorded here with the object,
    // property and take, and AddKeys then returns without doing anything.
    if (!node) {
        ADD_FAILURE() << object.GetName() << "." << property << " takes no curve in " << take;
        return nullptr;
    }
    // The curve node may be there before its channels have curves, so the curves are made before
    // one of them is asked for by channel name.
    node->CreateMissingCurves();
    KFCurve* curve = found.GetKFCurve(channel, take);
    // This is an EXPECT, so a null curve is reported and still returned. The message carries the
    // channel, which tells apart the curves of one vector property.
    EXPECT_TRUE(curve) << object.GetName() << "." << property << " " << (channel ? channel : "");
    return curve;
}

// Four keys of every interpolation the curves store: constant, linear, a
// cubic key with user tangents and a TCB key; the values scaled by scale
// and shifted by the take, so that curves and takes differ.
void AddKeys(KFCurve* curve, float scale, int take)
{
    // Lets CurveOf hand its null straight on, as the failure has been recorded there already.
    if (!curve)
        return;
    // The shift is added after scaling and is not scaled itself: 0 for the first take, 100 for the
    // second. With scale 2 the four values are 2, 5, -1.5 and 8 in Walk, and 102, 105, 98.5 and
    // 108 in Run, so a curve read back under the wrong take shows at once.
    const float shift = take * 100.0f;
    // The times rise from 0 through 0.5 to 1.25 seconds and are the same in both takes. Only the
    // cubic key is given tangent values, one positive and one negative, so that exchanging the two
    // sides would show.
    kfcurvetest::AddKeys(*curve, {KeySpec{0.0, shift + 1.0f * scale, kfcurvetest::kConstant, 0},
                                  KeySpec{0.5, shift + 2.5f * scale, kfcurvetest::kLinear, 0},
                                  KeySpec{1.25, shift - 0.75f * scale, kfcurvetest::kCubic,
                                          kfcurvetest::kUser, 0.5f * scale, -0.25f * scale}});
    KFCurveKey tcb;
    // The TCB key lies at 2 seconds in Walk and at 3 in Run, behind the last key at 1.25, so
    // adding it at the end keeps the keys in time order. Its last three arguments all differ, so a
    // mix-up between them cannot pass unseen.
    tcb.SetTCB(kfcurvetest::Seconds(2.0 + take), shift + 4.0f * scale, 0.25f, -0.5f, 0.125f);
    curve->KeyAdd(tcb.GetTime(), tcb);
    curve->SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
    // The repeat count differs by take as well, 3 in Walk and 4 in Run.
    curve->SetPostExtrapolationCount(3 + take);
}

// Keys on the property's channel in both takes.
void Animate(KRudObject& object, const char* property, const char* channel, float scale)
{
    // The index of the take does two jobs: it picks the name under which the curve is made and it
    // sets the shift, the time of the last key and the repeat count in AddKeys.
    for (int take = 0; take < 2; ++take)
        AddKeys(CurveOf(object, property, kEveryKindTakes[take], channel), scale, take);
}

// --------------------------------------------------------------- nodes

// Sun: a null with a property of every value type (some with a minimum
// limit only), scaled unevenly; Ship below it inherits the scaling another
// way and carries pivots, limits and a geometric transform.
void BuildHierarchy(KRudSdkManager& manager, KRudScene& scene)
{
    KRudNull* null = KRudNull::Create(&manager, "SunNull");
    SetNumber(*null, "Size", 37.5);
    SetInt(*null, "Look", KRudNull::eNONE);
    KRudNode* sun = AddNode(manager, *Root(scene), "Sun", null);
    rud6test::AddEveryValueType(*sun);
    // Both properties hold 3.25, which lies above either minimum, so the limits do not clash with
    // the value. No maximum is set on them, which makes the set state of each limit a fact of its
    // own beside the number.
    for (const auto& limited : {std::make_pair("OnlyMinimum", -12.5), std::make_pair("NegativeMinimum", -0.5)}) {
        KRudProperty property = rud6test::AddUserProperty(*sun, limited.first, eDT_NUMBER, 3.25, true);
        property.SetMinLimit(limited.second);
    }
    sun->SetDefaultTranslation(KRudVector4(1.0, -2.0, 3.5));
    sun->SetDefaultRotation(KRudVector4(10.0, 20.0, 30.0));
    sun->SetDefaultScaling(KRudVector4(2.0, 0.5, 3.0));
    sun->SetShadingMode(3);
    sun->mCullingType = KRudNode::eCULLING_ON_CW;
    sun->SetMultiLayer(true);
    sun->SetMultiTakeMode(2);

    KRudNode* ship = AddNode(manager, *sun, "Ship");
    // Besides the mesh, this gives Ship the shape, materials and layer textures that
    // BuildMeshExtras and BuildShading fetch again later. Those builders take the shape at index
    // 0, the materials at 0 and 1, and the textures by name.
    rud6test::BuildLayeredMesh(&manager, *ship);
    ship->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RRS);
    ship->SetDefaultTranslation(KRudVector4(0.5, 1.5, -2.5));
    ship->SetDefaultRotation(KRudVector4(0.0, 45.0, 15.0));
    // The pivots, offsets and extra rotations below all go to eSOURCE_SET. They use different
    // vectors with unequal components, so two of them exchanged, or two axes swapped within one,
    // give another transform.
    ship->SetRotationOrder(KRudNode::eSOURCE_SET, 3);
    ship->SetRotationOffset(KRudNode::eSOURCE_SET, KRudVector4(0.25, 0.5, 0.75));
    ship->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.25, -0.5, 2.0));
    ship->SetPreRotation(KRudNode::eSOURCE_SET, KRudVector4(5.0, -10.0, 15.0));
    ship->SetPostRotation(KRudNode::eSOURCE_SET, KRudVector4(-7.5, 2.5, 1.0));
    ship->SetScalingOffset(KRudNode::eSOURCE_SET, KRudVector4(0.125, 0.0, -0.125));
    ship->SetScalingPivot(KRudNode::eSOURCE_SET, KRudVector4(-1.0, 3.0, 0.5));
    ship->SetGeometricTranslation(KRudNode::eSOURCE_SET, KRudVector4(3.2, -1.0, 0.5));
    ship->SetGeometricRotation(KRudNode::eSOURCE_SET, KRudVector4(30.0, 45.0, 60.0));
    ship->SetGeometricScaling(KRudNode::eSOURCE_SET, KRudVector4(0.5, 2.0, 1.5));
    // This is a reference into the node's own limits, so the calls below change Ship itself and
    // nothing has to be written back.
    KRudLimits& limits = ship->GetLimits().GetTranslationLimits();
    limits.SetActive(true);
    // The switches are mixed by axis: X and Z have only a minimum, Y only a maximum. With the
    // values below this means X from -4 up, Y up to 8 and Z from -6 up. The components that are
    // switched off are left at 0.
    limits.SetMinEnabled(true, false, true);
    limits.SetMaxEnabled(false, true, false);
    limits.SetMin(KRudVector4(-4.0, 0.0, -6.0));
    limits.SetMax(KRudVector4(0.0, 8.0, 0.0));
    SetVector(*ship, "Lcl Scaling", 1.5, 0.75, 1.25);
    Animate(*ship, "Lcl Translation", "X", 2.0f);
    Animate(*ship, "Lcl Rotation", "Z", 15.0f);
    // The property Double comes from AddEveryValueType above. It holds a single number, so no
    // channel is named and the property's own curve is used.
    Animate(*sun, "Double", nullptr, 0.5f);
}

// Body { Hips { Spine { Head } } }: a skeleton of a root, a limb node and
// an effector, the links of the characters, skins and poses.
void BuildSkeleton(KRudSdkManager& manager, KRudScene& scene)
{
    KRudNode* body = AddNode(manager, *Root(scene), "Body");
    // The order of the rows is the order of the chain, since the loop below hangs each joint under
    // the one before. Moving a row changes the hierarchy.
    const struct {
        const char* mName;
        KRudSkeleton::ESkeletonType mType;
        double mSize;
    } joints[] = {{"Hips", KRudSkeleton::eROOT, 3.5},
                  {"Spine", KRudSkeleton::eLIMB_NODE, 2.25},
                  {"Head", KRudSkeleton::eEFFECTOR, 1.75}};
    KRudNode* parent = body;
    for (const auto& joint : joints) {
        // The attribute gets a name of its own, such as HipsBone for the node Hips, so that the
        // searches by node name in later builders and the names of attributes stay apart.
        KRudSkeleton* skeleton = KRudSkeleton::Create(&manager, (std::string(joint.mName) + "Bone").c_str());
        skeleton->SetSkeletonType(joint.mType);
        SetNumber(*skeleton, "Size", joint.mSize);
        // The new node becomes the parent of the next joint, which is what makes Body, Hips, Spine
        // and Head a single line of descent and not three siblings.
        parent = AddNode(manager, *parent, joint.mName, skeleton);
        // The bone size doubles as the local height, so Hips stands at 3.5 above Body, Spine 2.25
        // above Hips and Head 1.75 above Spine. No two joints share a local position.
        parent->SetDefaultTranslation(KRudVector4(0.0, joint.mSize, 0.25));
    }
    KRudSkeleton* spine = scene.FindNodeByName("Spine")->GetSkeleton();
    spine->SetLimbNodeColor(KRudColor(0.9, 0.1, 0.4, 1.0));
    // A class property that is not animatable is made so by the program
    // that animates it.
    spine->FindProperty("Size").ModifyFlag(eFLAG_ANIMATABLE, true);
    // Must follow the change of flag above. At scale 0.75 the keys of Walk are 0.75, 1.875,
    // -0.5625 and 3.
    Animate(*spine, "Size", nullptr, 0.75f);
}

// The small attributes: marker, LOD group, optical reference.
void BuildSmallAttributes(KRudSdkManager& manager, KRudScene& scene)
{
    KRudMarker* marker = KRudMarker::Create(&manager, "BeaconMarker");
    marker->SetType(KRudMarker::eIK_EFFECTOR);
    marker->SetIKReachTranslation(42.0);
    marker->SetIKReachRotation(17.0);
    SetInt(*marker, "Look", KRudMarker::eSPHERE);
    SetNumber(*marker, "Size", 55.0);
    SetBool(*marker, "ShowLabel", true);
    SetVector(*marker, "Color", 0.2, 0.7, 0.3);
    // AddNode returns the new node, so the position can be set on it in the same statement. The
    // settings above belong to the attribute and the translation to the node.
    AddNode(manager, *Root(scene), "Beacon", marker)->SetDefaultTranslation(KRudVector4(4.0, 5.0, 6.0));

    KRudLodGroup* lod = KRudLodGroup::Create(&manager, "LodGroup");
    SetBool(*lod, "MinMaxDistance", true);
    // A negative minimum beside a positive maximum keeps the sign as something a file has to
    // store.
    SetNumber(*lod, "MinDistance", -35.0);
    SetNumber(*lod, "MaxDistance", 275.0);
    SetBool(*lod, "WorldSpace", true);
    AddNode(manager, *Root(scene), "Lod", lod);

    KRudOpticalReference* optic = KRudOpticalReference::Create(&manager, "OpticReference");
    SetVector(*optic, "Color", 0.6, 0.5, 0.4);
    AddNode(manager, *Root(scene), "Optic", optic);
}

// A node named name holding a camera named after it, looking along the
// given settings.
KRudCamera* AddCamera(KRudSdkManager& manager, KRudNode& parent, const char* name, double fieldOfView)
{
    // The camera object is called after its node, EyeCamera for Eye. The switcher and the default
    // camera setting further down use the node's name and not this one.
    KRudCamera* camera = KRudCamera::Create(&manager, (std::string(name) + "Camera").c_str());
    SetNumber(*camera, "FieldOfView", fieldOfView);
    // Field of view and roll are the settings that differ between the cameras made here. Eye gets
    // 52.5 and 5.25, LeftEye 40 and 4, RightEye 41 and 4.1, while the planes, colours and switches
    // below are the same for all of them.
    SetNumber(*camera, "Roll", fieldOfView / 10.0);
    SetNumber(*camera, "NearPlane", 0.75);
    SetNumber(*camera, "FarPlane", 2500.0);
    SetVector(*camera, "BackgroundColor", 0.1, 0.2, 0.3);
    SetBool(*camera, "ShowGrid", false);
    SetBool(*camera, "ShowAudio", true);
    SetVector(*camera, "AudioColor", 0.3, 0.6, 0.9);
    SetNumber(*camera, "OpticalCenterX", 0.125);
    AddNode(manager, parent, name, camera);
    // Returns the attribute and not the node, as the callers go on to animate or connect the
    // camera. The node can be had from it through GetNode, since the camera has been attached by
    // now.
    return camera;
}

// The node aims at target, with up as its up target, both turned off
// their defaults.
void Aim(KRudSdkManager& manager, KRudScene& scene, KRudNode& node, const char* target, const char* up)
{
    // Both target nodes are made here, directly below the root, so the names passed in must not be
    // in use yet. The aiming node has to exist already and may stand anywhere.
    KRudNode* aimed = AddNode(manager, *Root(scene), target);
    aimed->SetDefaultTranslation(KRudVector4(10.0, 0.0, -5.0));
    KRudNode* upNode = AddNode(manager, *Root(scene), up);
    upNode->SetDefaultTranslation(KRudVector4(0.0, 20.0, 0.0));
    EXPECT_TRUE(node.SetTarget(aimed));
    EXPECT_TRUE(node.SetTargetUp(upNode));
    // The two rotations use different axes and amounts, so neither can stand in for the other. Eye
    // and Lamp share these values, as they do the positions of their targets.
    node.SetPostTargetRotation(KRudVector4(0.0, 90.0, 12.5));
    node.SetUpTargetRotation(KRudVector4(0.0, 0.0, 33.0));
}

// Eye (a targeted camera), the stereo rig and the camera switcher.
void BuildCameras(KRudSdkManager& manager, KRudScene& scene)
{
    KRudCamera* eye = AddCamera(manager, *Root(scene), "Eye", 52.5);
    // GetNode gives a node here only because AddCamera has attached the camera before returning.
    Aim(manager, scene, *eye->GetNode(), "EyeTarget", "EyeUp");
    Animate(*eye, "FieldOfView", nullptr, 3.0f);
    Animate(*eye, "Roll", nullptr, 1.5f);

    KRudCameraStereo* stereo = KRudCameraStereo::Create(&manager, "StereoCamera");
    SetInt(*stereo, "Stereo", 2);
    SetNumber(*stereo, "InteraxialSeparation", 6.5);
    SetNumber(*stereo, "ZeroParallax", 120.0);
    SetNumber(*stereo, "ToeInAdjust", 0.75);
    SetNumber(*stereo, "FieldOfView", 61.0);
    KRudNode* stereoNode = AddNode(manager, *Root(scene), "Stereo", stereo);
    KRudCamera* left = AddCamera(manager, *stereoNode, "LeftEye", 40.0);
    KRudCamera* right = AddCamera(manager, *stereoNode, "RightEye", 41.0);
    // The properties take the camera attributes as sources and not the nodes that hold them. The
    // pair is therefore tied to the stereo camera twice: by these connections and by its nodes
    // standing below the node Stereo.
    EXPECT_TRUE(stereo->FindProperty("LeftCamera").ConnectSrcObject(left));
    EXPECT_TRUE(stereo->FindProperty("RightCamera").ConnectSrcObject(right));

    KRudCameraSwitcher* switcher = KRudCameraSwitcher::Create(&manager, "CameraSwitcher");
    // Cameras are listed by the names of their nodes, as plain text. Renaming a camera node means
    // changing this list too.
    for (const char* camera : {"Eye", "LeftEye", "RightEye"})
        switcher->AddCameraName(camera);
    switcher->SetDefaultCameraIndex(2);
    AddNode(manager, *Root(scene), "Switcher", switcher);
}

// Lamp: a targeted spot light with an animated intensity and colour.
void BuildLight(KRudSdkManager& manager, KRudScene& scene)
{
    KRudLight* light = KRudLight::Create(&manager, "LampLight");
    SetInt(*light, "LightType", KRudLight::eSPOT);
    SetVector(*light, "Color", 1.0, 0.8, 0.6);
    SetNumber(*light, "Intensity", 75.0);
    SetNumber(*light, "HotSpot", 20.0);
    // Properties are looked up by this exact text, with the space and the small letter. A spelling
    // that finds no property ends in a failure from Set.
    SetNumber(*light, "Cone angle", 35.0);
    SetNumber(*light, "Fog", 12.0);
    SetInt(*light, "DecayType", KRudLight::eQUADRATIC);
    SetNumber(*light, "DecayStart", 4.0);
    SetBool(*light, "CastShadows", true);
    SetVector(*light, "ShadowColor", 0.25, 0.0, 0.5);
    SetBool(*light, "EnableFarAttenuation", true);
    SetNumber(*light, "FarAttenuationEnd", 900.0);
    KRudNode* lamp = AddNode(manager, *Root(scene), "Lamp", light);
    lamp->SetDefaultTranslation(KRudVector4(-3.0, 12.0, 7.0));
    Aim(manager, scene, *lamp, "LampTarget", "LampUp");
    Animate(*light, "Intensity", nullptr, 10.0f);
    // Only the green channel is asked for. The shift of the second take is not scaled, so Y runs
    // up to 1 in Walk and up to 101 in Run: the keys are meant to be told apart and not to give a
    // sensible colour.
    Animate(*light, "Color", "Y", 0.25f);
}

// ------------------------------------------------------------ geometry

// A texture named name with its own file, translation and wrap.
KRudTexture* AddTexture(KRudSdkManager& manager, KRudScene& scene, const char* name, double shift)
{
    KRudTexture* texture = KRudTexture::Create(&manager, name);
    // The texture becomes a member of the scene itself, besides the connection to a material that
    // the caller makes.
    scene.AddMember(texture);
    texture->SetFileName((std::string(name) + ".png").c_str());
    texture->SetRelativeFileName((std::string("maps/") + name + ".png").c_str());
    // One number spreads over several settings so that each texture differs from the next. With
    // shift 0.6 the translation is 0.6 and -0.6, the scale 1.6 by 2, the rotation 9 about the
    // third axis and the alpha 0.56. With 0.9 they become 0.9 and -0.9, 1.9 by 2, 13.5 and 0.59.
    texture->SetTranslation(shift, -shift);
    texture->SetScale(1.0 + shift, 2.0);
    texture->SetRotation(0.0, 0.0, 15.0 * shift);
    // The two directions wrap in different ways, and the four cropping numbers below all differ,
    // so an exchange of axes or sides would show.
    texture->SetWrapMode(KRudTexture::eCLAMP, KRudTexture::eREPEAT);
    texture->SetTextureAlpha(0.5 + shift / 10.0);
    texture->SetAlphaSource(KRudTexture::eBLACK);
    texture->SetCropping(1, 2, 3, 4);
    return texture;
}

// A Lambert material named name on node, whose diffuse colour shows a
// texture: surfaces keep their materials' textures too.
void AddTexturedMaterial(KRudSdkManager& manager, KRudScene& scene, KRudNode& node, const char* name,
                         const char* texture, double red)
{
    KRudSurfaceLambert* material = KRudSurfaceLambert::Create(&manager, name);
    scene.AddMember(material);
    SetVector(*material, "DiffuseColor", red, 0.4, 0.2);
    SetNumber(*material, "DiffuseFactor", 0.8);
    node.AddMaterial(material);
    // The red value is also the shift of the texture, which ties the two together: Marble with
    // Veins uses 0.6 and Gold with Sheen 0.9. The texture connects to the colour property and not
    // to the material as a whole.
    EXPECT_TRUE(material->FindProperty("DiffuseColor").ConnectSrcObject(AddTexture(manager, scene, texture, red)));
}

// Ship's mesh "Hull": a skin of two clusters, a vertex cache, its shape's
// weight animated, and a reference property aimed at Beacon.
void BuildMeshExtras(KRudSdkManager& manager, KRudScene& scene)
{
    // Ship, its mesh and the first shape must exist by now, as the results are used without a
    // check. BuildHierarchy makes them.
    KRudMesh* hull = scene.FindNodeByName("Ship")->GetMesh();
    hull->GetShape(0)->SetName("DentShape");
    SetVector(*hull, "Color", 0.45, 0.55, 0.65);
    SetVector(*hull, "BBoxMin", -1.0, -2.0, -3.0);
    SetVector(*hull, "BBoxMax", 4.0, 5.0, 6.0);
    hull->SetMeshSmoothness(2);
    hull->SetMeshPreviewDivisionLevels(3);
    hull->SetMeshRenderDivisionLevels(4);
    hull->SetDisplaySubdivisions(true);
    // Groups start at 7, so the group of a polygon never equals its index: polygon 0 is in group
    // 7, polygon 1 in group 8.
    for (int polygon = 0; polygon < hull->GetPolygonCount(); ++polygon)
        hull->SetPolygonGroup(polygon, 7 + polygon);
    // The weight of a shape is reached through the mesh's shape channel and not through a named
    // property, which is why Animate is not used here. At scale 25 the keys of Walk are 25, 62.5,
    // -18.75 and 100.
    for (int take = 0; take < 2; ++take)
        AddKeys(hull->GetShapeChannel(0, true, kEveryKindTakes[take]), 25.0f, take);

    KRudProperty probe = KRudProperty::CreateOnObject(hull, "Probe", KRudGetDataType(eDT_OBJECT));
    // Marks the property as one added by a user, in contrast to those the class brings along. Its
    // content is the connection below and not a value.
    probe.ModifyFlag(eFLAG_USER_DEFINED, true);
    EXPECT_TRUE(probe.ConnectSrcObject(scene.FindNodeByName("Beacon")));

    KRudSkin* skin = KRudSkin::Create(&manager, "HullSkin");
    skin->SetDeformAccuracy(12.5);
    // Point 1 appears in both clusters with 0.5 each, so its weights add up to 1 across the skin,
    // while points 2 and 3 depend on Spine alone. The clusters also differ in their link mode.
    const struct {
        const char* mName;
        const char* mLink;
        int mMode;
        std::initializer_list<std::pair<int, double>> mWeights;
    } clusters[] = {{"HipsCluster", "Hips", KRudCluster::eTOTAL1, {{0, 1.0}, {1, 0.5}}},
                    {"SpineCluster", "Spine", KRudCluster::eADDITIVE, {{1, 0.5}, {2, 0.25}, {3, 0.75}}}};
    // Moves one component of each matrix from cluster to cluster. HipsCluster gets the
    // translations 0, 1, 2 and -1, 0, 0; SpineCluster gets 1.5, 1, 2 and -1, 1.5, 0.
    double shift = 0.0;
    for (const auto& planned : clusters) {
        KRudCluster* cluster = KRudCluster::Create(&manager, planned.mName);
        KRudNode* link = scene.FindNodeByName(planned.mLink);
        cluster->SetLink(link);
        cluster->SetLinkMode(planned.mMode);
        cluster->SetUserData(KString("Tag"), KString(planned.mName));
        for (const auto& weight : planned.mWeights)
            cluster->AddControlPointIndex(weight.first, weight.second);
        cluster->SetTransformMatrix(KRudAffineMatrix(KRudVector4(shift, 1, 2), KRudVector4(0, 30, 0), KRudVector4(1, 1, 1)));
        cluster->SetTransformLinkMatrix(
            KRudAffineMatrix(KRudVector4(-1, shift, 0), KRudVector4(10, 0, 20), KRudVector4(1, 2, 1)));
        shift += 1.5;
        EXPECT_TRUE(KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster));
    }
    // Index 1 is SpineCluster because it was connected second in the loop above. Reordering the
    // table would put the associate model and the two matrices below on the other cluster.
    KRudCluster* spineCluster = skin->GetCluster(1);
    spineCluster->SetAssociateModel(scene.FindNodeByName("Head"));
    spineCluster->SetTransformAssociateModelMatrix(
        KRudAffineMatrix(KRudVector4(0, 0, 9), KRudVector4(0, 0, 45), KRudVector4(1, 1, 3)));
    spineCluster->SetTransformParentMatrix(
        KRudAffineMatrix(KRudVector4(7, 0, 0), KRudVector4(90, 0, 0), KRudVector4(1, 1, 1)));
    // The skin is added before the vertex cache deformer, and this order is the order of the
    // mesh's deformers. Both reach the scene through the mesh.
    hull->AddDeformer(skin);

    KRudCache* cache = KRudCache::Create(&manager, "HullCache");
    // The file gets two names, one relative and one absolute, with the same ending, so it shows if
    // only one of them is kept or if they change places.
    cache->SetCacheFileName("caches/hull.mc", "/data/caches/hull.mc");
    EXPECT_TRUE(cache->SetCacheFileFormat(1));
    KRudVertexCacheDeformer* cacheDeformer = KRudVertexCacheDeformer::Create(&manager, "HullCacheDeformer");
    EXPECT_TRUE(KRudProperty(cacheDeformer->GetRootProperty()).ConnectSrcObject(cache));
    cacheDeformer->SetCacheChannel("hullShape");
    SetBool(*cacheDeformer, "Active", false);
    hull->AddDeformer(cacheDeformer);
    scene.AddMember(cache);
}

// A bicubic NURBS surface of 4 x 4 points, not a NURBS of the older kind.
KRudNurbsSurface* BuildNurbsSurface(KRudSdkManager& manager, const char* name, double lift)
{
    KRudNurbsSurface* surface = KRudNurbsSurface::Create(&manager, name);
    surface->SetOrder(4, 4);
    EXPECT_TRUE(surface->InitControlPoints(4, KRudNurbsParameters::eOPEN, 4, KRudNurbsParameters::eOPEN));
    surface->SetStep(3, 5);
    // The index counts along the first direction fastest. Point 7, for example, lies at 3, 1 and
    // lift + 0.5 with a fourth component of 1.4375. That component grows with every point, so no
    // two points are alike and the surface is a weighted one.
    for (int i = 0; i < 16; ++i)
        surface->SetControlPointAt(KRudVector4(i % 4, i / 4, lift + (i % 3) * 0.5, 1.0 + i * 0.0625), i);
    // Four points of order 4 go with eight knots in each direction, four at the start value and
    // four at the end value, so the surface spans a single piece. U ends at 1 and V at 3, which
    // keeps the two directions apart.
    for (int i = 0; i < surface->GetUKnotCount(); ++i)
        surface->GetUKnotVector()[i] = i < 4 ? 0.0 : 1.0;
    for (int i = 0; i < surface->GetVKnotCount(); ++i)
        surface->GetVKnotVector()[i] = i < 4 ? 0.0 : 3.0;
    surface->SetFlipNormals(true);
    return surface;
}

// The surfaces and curves below Sun: a NURBS, a patch, a NURBS curve, a
// NURBS surface, a trimmed surface and a subdivision with its level
// meshes; the NURBS and the patch with textured materials, and the
// weighted map from the NURBS to the hull.
void BuildSurfaces(KRudSdkManager& manager, KRudScene& scene)
{
    KRudNode* sun = scene.FindNodeByName("Sun");
    // The NURBS and the two curves below come from shared helpers, so they are given names here.
    // The curve helper is called twice, and without SetName its two results could not be told
    // apart by a name of this scene.
    KRudNurb* dome = rud6test::BuildNurb(&manager);
    dome->SetName("DomeNurb");
    dome->SetSurfaceMode(2);
    KRudNode* domeNode = AddNode(manager, *sun, "Dome", dome);
    AddTexturedMaterial(manager, scene, *domeNode, "Marble", "Veins", 0.6);

    KRudPatch* patch = KRudPatch::Create(&manager, "RingPatch");
    // The two directions use different kinds of patch, and the step, closed and capped settings
    // that follow differ by direction too. An exchange of U and V changes several facts at once.
    EXPECT_TRUE(patch->InitControlPoints(4, KRudPatch::eBEZIER, 4, KRudPatch::eBSPLINE));
    for (int i = 0; i < 16; ++i)
        patch->SetControlPointAt(KRudVector4(i % 4, 0.25 * i, i / 4), i);
    patch->SetStep(6, 7);
    patch->SetClosed(true, false);
    patch->SetUCapped(true, false);
    patch->SetVCapped(false, true);
    patch->SetSurfaceMode(1);
    KRudNode* ringNode = AddNode(manager, *sun, "Ring", patch);
    AddTexturedMaterial(manager, scene, *ringNode, "Gold", "Sheen", 0.9);

    KRudNurbsCurve* orbit = rud6test::BuildCurve(&manager);
    orbit->SetName("OrbitCurve");
    orbit->SetRational(true);
    AddNode(manager, *sun, "Orbit", orbit);
    AddNode(manager, *sun, "Shell", BuildNurbsSurface(manager, "ShellSurface", 2.0));

    KRudTrimNurbsSurface* trimmed = KRudTrimNurbsSurface::Create(&manager, "CraterTrim");
    // The trimmed surface holds no points of its own. It takes an untrimmed one as a source,
    // lifted by -1 where Shell uses 2.
    EXPECT_TRUE(KRudProperty(trimmed->GetRootProperty()).ConnectSrcObject(BuildNurbsSurface(manager, "CraterSurface", -1.0)));
    KRudBoundary* boundary = KRudBoundary::Create(&manager, "CraterRim");
    SetBool(*boundary, "OuterBoundary", true);
    KRudNurbsCurve* rim = rud6test::BuildCurve(&manager);
    rim->SetName("CraterRimCurve");
    // The rim reaches the scene through a chain: the curve is a source of the boundary, the
    // boundary belongs to the trimmed surface, and that is the attribute of Crater. None of the
    // inner objects has a node.
    EXPECT_TRUE(KRudProperty(boundary->GetRootProperty()).ConnectSrcObject(rim));
    EXPECT_TRUE(trimmed->AddBoundary(boundary));
    trimmed->SetFlipNormals(true);
    AddNode(manager, *sun, "Crater", trimmed);

    KRudSubdiv* subdiv = KRudSubdiv::Create(&manager, "BlobSubdiv");
    SetVector(*subdiv, "Color", 0.9, 0.3, 0.1);
    SetVector(*subdiv, "BBoxMin", -2.0, -2.0, -1.0);
    SetVector(*subdiv, "BBoxMax", 2.0, 2.5, 1.0);
    subdiv->InitSubdivLevel(2, 1, 2);
    subdiv->SetCurrentLevel(1);
    subdiv->SetSmoothness(3);
    KRudNode* blob = AddNode(manager, *sun, "Blob", subdiv);
    // Level 0 is a mesh of three points and level 1 one of four, each with a single polygon over
    // all its points, so base and finest mesh cannot be mistaken for each other.
    for (int level = 0; level < 2; ++level) {
        KRudMesh* mesh = KRudMesh::Create(&manager, level == 0 ? "BlobBase" : "BlobFine");
        mesh->InitControlPoints(3 + level);
        for (int i = 0; i < 3 + level; ++i)
            mesh->SetControlPointAt(KRudVector4(i, level, i * level * 0.5), i);
        mesh->BeginPolygon();
        for (int i = 0; i < 3 + level; ++i)
            mesh->AddPolygon(i);
        // Each level mesh is tied twice: as a further attribute of Blob beside the subdivision,
        // and by role to the subdivision in the line below. A reader of the scene must expect
        // several attributes on this node.
        EXPECT_TRUE(blob->AddNodeAttribute(mesh));
        EXPECT_TRUE(level == 0 ? subdiv->SetBaseMesh(mesh) : subdiv->SetFinestMesh(mesh));
    }

    KRudGeometryWeightedMap* map = KRudGeometryWeightedMap::Create(&manager, "DomeToHull");
    KRudWeightedMapping* mapping = new KRudWeightedMapping(16, 4);
    // Every third source gets one weight: 0, 3, 6, 9, 12 and 15 go to destinations 0, 3, 2, 1, 0
    // and 3 with 0.125, 0.5, 0.25, 0.625, 0.375 and 0.125. The sources between them stay without a
    // weight.
    for (int source = 0; source < 16; source += 3)
        mapping->AddWeight(source, source % 4, 0.125 * (1 + source % 5));
    // Gives source 15 a second destination. Its weights are now 0.125 and 0.875, which add up to
    // 1, and it is the one source with more than one entry.
    mapping->AddWeight(15, 0, 0.875);
    map->SetMapping(mapping);
    scene.AddMember(map);
    EXPECT_TRUE(KRudProperty(dome->GetRootProperty()).ConnectSrcObject(map));
}

// ------------------------------------------------------------- shading

// Steel (the hull's Phong) shows textures on several channels, a layered
// texture on its specular colour; Rust plays a video; the implementation
// Shader realises Steel through a binding table and an operator.
void BuildShading(KRudSdkManager& manager, KRudScene& scene)
{
    KRudNode* ship = scene.FindNodeByName("Ship");
    // The cast is not checked at run time, so the first material of Ship has to be a
    // KRudSurfacePhong. That rests on the order in which BuildLayeredMesh adds its materials.
    auto* steel = static_cast<KRudSurfacePhong*>(ship->GetMaterial(0));
    KRudSurfaceMaterial* paint = ship->GetMaterial(1);
    ASSERT_TRUE(steel && paint);
    scene.AddMember(steel);
    scene.AddMember(paint);
    SetVector(*steel, "DiffuseColor", 0.7, 0.65, 0.6);
    SetVector(*steel, "SpecularColor", 0.9, 0.85, 0.8);
    SetNumber(*steel, "ShininessExponent", 42.0);
    SetVector(*steel, "ReflectionColor", 0.1, 0.2, 0.15);
    SetNumber(*steel, "ReflectionFactor", 0.35);
    SetVector(*steel, "EmissiveColor", 0.05, 0.0, 0.02);
    SetVector(*paint, "AmbientColor", 0.3, 0.1, 0.05);
    SetNumber(*paint, "TransparencyFactor", 0.25);
    SetVector(*paint, "TransparentColor", 0.2, 0.4, 0.6);
    // The colour is made animatable before its curves are asked for, as with the bone size in
    // BuildSkeleton.
    steel->FindProperty("DiffuseColor").ModifyFlag(eFLAG_ANIMATABLE, true);
    Animate(*steel, "DiffuseColor", "X", 0.125f);

    KRudMesh* hull = ship->GetMesh();
    KRudTexture* rust = nullptr;
    KRudTexture* dents = nullptr;
    KRudTexture* decal = nullptr;
    // The hull's layer textures, found by name on its first layer.
    for (int channel : {KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, KRudLayerElement::eCHANNEL_BUMP}) {
        KRudLayerElementTexture* textures = hull->GetLayer(0)->GetTextures(channel);
        ASSERT_TRUE(textures);
        for (int i = 0; i < textures->GetDirectArray().GetCount(); ++i) {
            KRudTexture* texture = textures->GetDirectArray().GetAt(i);
            const std::string name = texture->GetName();
            (name == "Rust" ? rust : name == "Dents" ? dents : decal) = texture;
        }
    }
    // Reached with a null if one of the names was not found. The builder then ends here, before
    // any of the three is used, and the video, the implementation and its tables are not made.
    for (KRudTexture* texture : {rust, dents, decal}) {
        ASSERT_TRUE(texture);
        scene.AddMember(texture);
    }
    rust->SetFileName("rust.png");
    rust->SetTranslation(0.25, 0.5);
    dents->SetScale(3.0, 0.5);
    decal->SetWrapMode(KRudTexture::eCLAMP, KRudTexture::eCLAMP);
    Animate(*rust, "Translation", "X", 0.05f);

    KRudLayeredTexture* layers = KRudLayeredTexture::Create(&manager, "Layers");
    scene.AddMember(layers);
    // The order of these two connections gives the layer numbers used below: Dents is layer 0 and
    // modulates, the decal is layer 1 and lies over it. The blend modes can only be set once the
    // textures are in place.
    EXPECT_TRUE(KRudProperty(layers->GetRootProperty()).ConnectSrcObject(dents));
    EXPECT_TRUE(KRudProperty(layers->GetRootProperty()).ConnectSrcObject(decal));
    EXPECT_TRUE(layers->SetTextureBlendMode(0, KRudLayerElementTexture::eMODULATE));
    EXPECT_TRUE(layers->SetTextureBlendMode(1, KRudLayerElementTexture::eOVER));
    EXPECT_TRUE(steel->FindProperty("DiffuseColor").ConnectSrcObject(rust));
    EXPECT_TRUE(steel->FindProperty("SpecularColor").ConnectSrcObject(layers));
    // Dents now serves two places, as a layer of the specular texture and as the bump of Steel,
    // while the decal is shared between that layered texture and the other material. One source
    // with several destinations has to come back as one object.
    EXPECT_TRUE(steel->FindProperty("Bump").ConnectSrcObject(dents));
    EXPECT_TRUE(paint->FindProperty("TransparentColor").ConnectSrcObject(decal));

    KRudVideo* video = KRudVideo::Create(&manager, "RustClip");
    scene.AddMember(video);
    // The clip uses the same file name as the texture Rust it feeds, though the two are separate
    // objects.
    EXPECT_TRUE(video->SetFileName("rust.png"));
    EXPECT_TRUE(video->SetRelativeFileName("maps/rust.png"));
    video->SetUseMipMap(true);
    SetNumber(*video, "FrameRate", 12.5);
    SetInt(*video, "LastFrame", 48);
    EXPECT_TRUE(KRudProperty(rust->GetRootProperty()).ConnectSrcObject(video));

    KRudImplementation* shader = KRudImplementation::Create(&manager, "Shader");
    scene.AddMember(shader);
    SetText(*shader, "ShaderLanguage", KRudImplementation::sGLSL);
    SetText(*shader, "ShaderLanguageVersion", "1.40");
    SetText(*shader, "RenderAPI", KRudImplementation::sOpenGL);
    SetText(*shader, "RenderAPIVersion", "3.1");
    SetText(*shader, "RootBindingName", "root");
    // The constant lives below the implementation's own constants property and not at its root.
    // The operator further down refers to it by the text Gain, so the two names must agree.
    KRudProperty gain = KRudProperty::Create(shader->GetConstants(), "Gain", KRudGetDataType(eDT_NUMBER));
    const double gainValue = 1.75;
    gain.Set(&gainValue, eRUD_NUMBER);
    EXPECT_TRUE(KRudProperty(steel->GetRootProperty()).ConnectSrcObject(shader));

    KRudBindingTable* table = KRudBindingTable::Create(&manager, "ShaderTable");
    scene.AddMember(table);
    SetText(*table, "TargetName", "root");
    SetText(*table, "TargetType", "shader");
    SetText(*table, "DescAbsoluteURL", "/shaders/steel.glsl");
    SetText(*table, "DescTAG", "steel");
    // A row reads as source name, source type, destination name, destination type. The first row
    // starts from a property of the material, the second from the operator made below, which it
    // reaches by the name Blend.
    const char* rows[][4] = {{"DiffuseColor", KRudBindingTableEntry::sPropertyEntry, "diffuse", "KRudShaderEntry"},
                             {"Blend", KRudBindingTableEntry::sOperatorEntry, "blend", "KRudShaderEntry"}};
    for (const auto& row : rows) {
        KRudBindingTableEntry* entry = table->AddNewEntry();
        entry->mSource = row[0];
        // The flag says which end of the entry the type belongs to: true for the source, false for
        // the destination.
        entry->SetEntryType(row[1], true);
        entry->mDestination = row[2];
        entry->SetEntryType(row[3], false);
    }
    EXPECT_TRUE(KRudProperty(shader->GetRootProperty()).ConnectSrcObject(table));

    KRudBindingOperator* blend = KRudBindingOperator::Create(&manager, "Blend");
    scene.AddMember(blend);
    SetText(*blend, "FunctionName", "KRudMultiplyDistBOF");
    SetText(*blend, "TargetName", "Blend");
    KRudBindingTableEntry* operand = blend->AddNewEntry();
    operand->mSource = "Gain";
    operand->SetEntryType(KRudBindingTableEntry::sConstantEntry, true);
    operand->mDestination = "X";
    operand->SetEntryType(KRudBindingTableEntry::sUnknownEntry, false);
    EXPECT_TRUE(KRudProperty(shader->GetRootProperty()).ConnectSrcObject(blend));
}

// ---------------------------------------------------- constraints

// A node property (an "object" property) of the constraint gets node.
void Constrain(KRudConstraint& constraint, const char* property, KRudNode* node)
{
    // The property must exist already, and the node becomes its source. A node property can take
    // several sources, since connecting adds one and does not replace what is there.
    EXPECT_TRUE(constraint.FindProperty(property).ConnectSrcObject(node)) << constraint.GetName() << "." << property;
}

// Seven constraints, one of each type, on the skeleton and the beacon.
void BuildConstraints(KRudSdkManager& manager, KRudScene& scene)
{
    KRudNode* hips = scene.FindNodeByName("Hips");
    KRudNode* spine = scene.FindNodeByName("Spine");
    KRudNode* head = scene.FindNodeByName("Head");
    KRudNode* beacon = scene.FindNodeByName("Beacon");
    KRudNode* lamp = scene.FindNodeByName("Lamp");

    KRudConstraintPosition* pin = KRudConstraintPosition::Create(&manager, "Pin");
    KRudConstraintRotation* turn = KRudConstraintRotation::Create(&manager, "Turn");
    KRudConstraintScale* grow = KRudConstraintScale::Create(&manager, "Grow");
    double weight = 25.0;
    // The list names the base class, as the three pointers have different types and could not form
    // a list by themselves. It also fixes the weights: Pin gets 25, Turn 40 and Grow 55, with
    // first offset components of 2.5, 4 and 5.5.
    for (KRudAxesConstraint* axes : std::initializer_list<KRudAxesConstraint*>{pin, turn, grow}) {
        scene.AddMember(axes);
        Constrain(*axes, "Constrained Object", beacon);
        // Grow follows Spine and the other two follow Hips, while all three act on Beacon.
        Constrain(*axes, "Source", axes == grow ? spine : hips);
        SetNumber(*axes, "Weight", weight);
        SetBool(*axes, "AffectY", false);
        SetBool(*axes, "Lock", true);
        axes->SetOffset(KRudVector4(weight / 10.0, -1.0, 0.5));
        weight += 15.0;
    }
    Animate(*pin, "Weight", nullptr, 5.0f);

    KRudConstraintParent* glue = KRudConstraintParent::Create(&manager, "Glue");
    scene.AddMember(glue);
    Constrain(*glue, "Constrained object (Child)", head);
    Constrain(*glue, "Source (Parent)", spine);
    for (const auto& offset : {std::make_pair(".Offset T", rudDouble3{{1.5, -2.5, 3.0}}),
                               std::make_pair(".Offset R", rudDouble3{{45.0, 0.0, -30.0}})}) {
        // The offsets of a parent constraint are kept per source, under the source's name:
        // Spine.Offset T and Spine.Offset R. The prefix has to match the node connected as the
        // source above, so renaming Spine means changing it here too.
        KRudProperty property = KRudProperty::CreateOnObject(glue, (std::string("Spine") + offset.first).c_str(),
                                                             KRudGetDataType(eDT_VECTOR));
        property.ModifyFlag(eFLAG_ANIMATABLE, true);
        property.Set(&offset.second, eRUD_VECTOR);
    }
    SetBool(*glue, "AffectScalingX", true);
    SetBool(*glue, "AffectRotationY", false);
    SetNumber(*glue, "Weight", 66.0);

    KRudConstraintSingleChainIK* reach = KRudConstraintSingleChainIK::Create(&manager, "Reach");
    scene.AddMember(reach);
    // The first and end joints span the chain from Hips to Head, with Spine between them given by
    // the hierarchy alone. Lamp serves as the pole vector object here and again as the up object
    // of Look.
    Constrain(*reach, "First Joint", hips);
    Constrain(*reach, "End Joint", head);
    Constrain(*reach, "Effector", beacon);
    Constrain(*reach, "Pole Vector Object", lamp);
    SetInt(*reach, "SolverType", 1);
    SetVector(*reach, "PoleVector", 0.0, 0.0, 1.0);
    SetNumber(*reach, "Twist", 22.5);

    KRudConstraintAim* look = KRudConstraintAim::Create(&manager, "Look");
    scene.AddMember(look);
    Constrain(*look, "Constrained Object", head);
    Constrain(*look, "Aim At Object", beacon);
    Constrain(*look, "World Up Object", lamp);
    SetInt(*look, "WorldUpType", 2);
    SetVector(*look, "AimVector", 0.0, 0.0, -1.0);
    SetVector(*look, "WorldUpVector", 1.0, 0.0, 0.0);
    look->SetOffset(KRudVector4(0.0, 15.0, 0.0));
    SetBool(*look, "AffectZ", false);

    // A custom constraint has no settings of its own: its user's one.
    KRudConstraintCustom* odd = KRudConstraintCustom::Create(&manager, "Odd");
    scene.AddMember(odd);
    rud6test::AddUserProperty(*odd, "Strength", eDT_NUMBER, 12.0, true);
    Animate(*odd, "Strength", nullptr, 2.0f);
}

// ------------------------------------------------------------ characters

// A link id of the group, by its place in the group.
int LinkOf(int group, int index) { return KRudCharacter::GetCharacterGroupElementByIndex(group, index); }

// Hero: links with offsets and a rotation space, its control set (type,
// locks, links, effectors and an auxiliary) and solver properties;
// Sidekick takes the control-set plug Rig as its input.
void BuildCharacters(KRudScene& scene)
{
    KRudNode* hips = scene.FindNodeByName("Hips");
    KRudNode* spine = scene.FindNodeByName("Spine");
    KRudNode* head = scene.FindNodeByName("Head");
    KRudNode* beacon = scene.FindNodeByName("Beacon");

    // Characters are created on the scene and not on the manager, and there is no AddMember call
    // for them, unlike the materials and constraints. The same holds for Rig, Sidekick and the
    // character pose.
    KRudCharacter* hero = KRudCharacter::Create(&scene, "Hero");
    ASSERT_TRUE(hero);
    KRudCharacterLink link;
    link.mNode = hips;
    link.mOffsetT = KRudVector4(1.5, 0.0, -0.5);
    link.mOffsetR = KRudVector4(0.0, 30.0, 0.0);
    link.mOffsetS = KRudVector4(1.0, 1.25, 1.0);
    link.mParentROffset = KRudVector4(5.0, 0.0, 0.0);
    EXPECT_TRUE(hero->SetCharacterLink(LinkOf(KRudCharacter::eGROUP_BASE, 0), link));
    KRudCharacterLink spineLink;
    spineLink.mNode = spine;
    spineLink.mTemplateName = "SpineTemplate";
    // The rotation settings below belong to the rotation space that this switch declares. The link
    // of Hips above leaves it alone, so the character holds links of both sorts. The limits give X
    // a minimum of -45 and nothing else.
    spineLink.mHasRotSpace = true;
    spineLink.mPreRotation = KRudVector4(10.0, 0.0, 0.0);
    spineLink.mPostRotation = KRudVector4(0.0, -5.0, 0.0);
    spineLink.mRotOrder = 2;
    spineLink.mAxisLen = 7.5;
    spineLink.mRLimits.SetActive(true);
    spineLink.mRLimits.SetMinEnabled(true, false, false);
    spineLink.mRLimits.SetMin(KRudVector4(-45.0, 0.0, 0.0));
    EXPECT_TRUE(hero->SetCharacterLink(LinkOf(KRudCharacter::eGROUP_SPINE, 0), spineLink));
    // A link may have a template name and no node. The control set below has the same case with
    // CtrlSpine, so a reader must not take a missing node for a missing link.
    KRudCharacterLink reference;
    reference.mTemplateName = "ReferenceTemplate";
    EXPECT_TRUE(hero->SetCharacterLink(KRudCharacter::eLINK_REFERENCE, reference));

    KRudControlSet& controls = hero->GetControlSet();
    controls.SetType(KRudControlSet::eFK_IK);
    controls.SetUseAxis(false);
    controls.SetLockTransform(true);
    controls.SetLockPick(true);
    EXPECT_TRUE(controls.SetControlSetLink(LinkOf(KRudCharacter::eGROUP_BASE, 0), {hips, "CtrlHips"}));
    EXPECT_TRUE(controls.SetControlSetLink(LinkOf(KRudCharacter::eGROUP_SPINE, 0), {nullptr, "CtrlSpine"}));
    KRudControlSetEffector effector;
    effector.mNode = beacon;
    effector.mShow = false;
    effector.mTActive = true;
    effector.mCandidateRActive = true;
    // Effector 0 has its main node here and two auxiliaries below, at places 1 and 2. Beacon, Head
    // and Spine therefore all hang on one effector, told apart only by their place.
    EXPECT_TRUE(controls.SetEffector(0, effector));
    EXPECT_TRUE(controls.SetEffectorAux(0, head, 1));
    EXPECT_TRUE(controls.SetEffectorAux(0, spine, 2));

    // Three solver parameters off their defaults, found through the
    // parameter table as a program that knows the older names would.
    for (int row : {0, 5, 40}) {
        const char* value = nullptr;
        const char* mode = nullptr;
        const char* parameter = nullptr;
        int unit = 0, component = 0;
        KRudCharacter::GetCharacterPropertyInfo(value, mode, unit, component, parameter, row);
        for (const char* name : {mode, value}) {
            KRudProperty property = name ? hero->FindProperty(name) : KRudProperty();
            if (!property.IsValid())
                continue;
            if (property.GetPropertyDataType().GetType() == eRUD_VECTOR) {
                rudDouble3 vector{};
                property.Get(&vector, eRUD_VECTOR);
                // A component below 0 stands for no single component, and the first one is changed
                // then. The amount depends on the row: 12.25 for row 0, 17.25 for row 5 and 52.25
                // for row 40. The vector is read first, so the other components keep their values.
                vector[component < 0 ? 0 : component] += 12.25 + row;
                EXPECT_TRUE(property.Set(&vector, eRUD_VECTOR)) << name;
            } else {
                double number = 0.0;
                property.Get(&number, eRUD_NUMBER);
                // Either branch leaves a number that differs from the one read: 0 becomes 1, and
                // anything else grows by 3.
                number = number == 0.0 ? 1.0 : number + 3.0;
                EXPECT_TRUE(property.Set(&number, eRUD_NUMBER)) << name;
            }
        }
    }

    KRudControlSetPlug* rig = KRudControlSetPlug::Create(&scene, "Rig");
    ASSERT_TRUE(rig);
    SetBool(*rig, "UseAxis", false);
    SetInt(*rig, "ControlSetType", KRudControlSet::eIK_ONLY);
    EXPECT_TRUE(rig->GetLinkProperty(LinkOf(KRudCharacter::eGROUP_BASE, 0)).ConnectSrcObject(hips));
    // This effector property gets two sources, Beacon first and Head second, so their order is a
    // fact of the scene too.
    EXPECT_TRUE(rig->GetEffectorProperty(0).ConnectSrcObject(beacon));
    EXPECT_TRUE(rig->GetEffectorProperty(0).ConnectSrcObject(head));
    KRudCharacter* sidekick = KRudCharacter::Create(&scene, "Sidekick");
    ASSERT_TRUE(sidekick);
    sidekick->SetInput(KRudCharacter::eINPUT_CONTROLSET, rig);
}

// A bind pose and a rest pose of the skeleton, and a character pose of
// Hero.
void BuildPoses(KRudSdkManager& manager, KRudScene& scene)
{
    KRudPose* bind = KRudPose::Create(&manager, "BindPose");
    bind->SetIsBindPose(true);
    KRudPose* rest = KRudPose::Create(&manager, "RestPose");
    // Drives the matrices: Hips, Spine and Head use 1, 2 and 3. The last row for Spine, for
    // example, is 2, 4, -2, 1 and the entry beside the first diagonal one is 0.5.
    double x = 1.0;
    for (const char* name : {"Hips", "Spine", "Head"}) {
        KRudNode* node = scene.FindNodeByName(name);
        KRudMatrix matrix;
        matrix[3] = KRudVector4(x, 2.0 * x, -x, 1.0);
        matrix[0][1] = 0.25 * x;
        // Add answers with an index, where a negative one means the node was refused. Index 0 is a
        // success, hence the comparison with 0 and not a test for true.
        EXPECT_GE(bind->Add(node, matrix), 0) << name;
        // Changed between the two calls, so the bind pose is given the matrix without this entry
        // and the rest pose the matrix with it. The flag passed to the rest pose is false for Hips
        // and true for Spine and Head.
        matrix[1][2] = -0.5;
        EXPECT_GE(rest->Add(node, matrix, x > 1.5), 0) << name;
        x += 1.0;
    }
    scene.AddMember(bind);
    scene.AddMember(rest);

    KRudCharacterPose* pose = KRudCharacterPose::Create(&scene, "HeroPose");
    ASSERT_TRUE(pose && pose->GetPoseScene());
    KRudScene& poseScene = *pose->GetPoseScene();
    // The nodes are copied into the pose's own scene before the character is, because
    // CopyCharacter is handed the root they hang from. Afterwards Hips, Spine and Head exist in
    // both scenes under the same names.
    KRudCharacterPose::CopyNodeHierarchy(scene.FindNodeByName("Body"), poseScene.GetRootNode());
    auto* heroCopy = KRudObject::GetSrcObject<KRudCharacter>(&poseScene, 0);
    ASSERT_TRUE(heroCopy);
    // Hero is found by name, so BuildCharacters must have run before. The target is the character
    // the pose scene already holds, and no second one is made.
    KRudCharacterPose::CopyCharacter(KRudObject::FindSrcObject<KRudCharacter>(&scene, "Hero"), heroCopy,
                                     poseScene.GetRootNode());
}

// ------------------------------------------------------ collections

// The selection set Picked (two of the hull's faces and the lamp), the
// display layer Background, the container Props and the generic node
// Ghost with an animated property.
void BuildCollections(KRudSdkManager& manager, KRudScene& scene)
{
    KRudSelectionNode* faces = KRudSelectionNode::Create(&manager, "HullFaces");
    scene.AddMember(faces);
    // The node a partial selection refers to is a source of the selection node. The index arrays
    // below mean nothing without it, as they count the vertices, edges and polygons of its mesh.
    EXPECT_TRUE(KRudProperty(faces->GetRootProperty()).ConnectSrcObject(scene.FindNodeByName("Ship")));
    faces->mIsTheNodeInSet = true;
    faces->mVertexIndexArray.Add(3);
    faces->mEdgeIndexArray.Add(1);
    faces->mPolygonIndexArray.Add(0);
    faces->mPolygonIndexArray.Add(1);
    KRudSelectionSet* picked = KRudSelectionSet::Create(&manager, "Picked");
    scene.AddMember(picked);
    SetText(*picked, "SelectionSetAnnotation", "faces and the lamp");
    // The set mixes two kinds of member: a selection node, which stands for parts of Ship, and the
    // node Lamp itself, taken whole.
    EXPECT_TRUE(picked->AddMember(faces));
    EXPECT_TRUE(picked->AddMember(scene.FindNodeByName("Lamp")));

    KRudDisplayLayer* background = KRudDisplayLayer::Create(&manager, "Background");
    scene.AddMember(background);
    SetVector(*background, "Color", 0.15, 0.25, 0.35);
    SetBool(*background, "Show", false);
    SetBool(*background, "Freeze", true);
    for (const char* member : {"Dome", "Ring"})
        EXPECT_TRUE(background->AddMember(scene.FindNodeByName(member)));

    KRudContainer* props = KRudContainer::Create(&manager, "Props");
    scene.AddMember(props);
    SetText(*props, "templateName", "propKit");
    SetText(*props, "templatePath", "kits/props.xml");
    SetText(*props, "templateVersion", "2.1");
    SetText(*props, "viewName", "compact");

    KRudGenericNode* ghost = KRudGenericNode::Create(&manager, "Ghost");
    // Ghost is a member of the scene but has no place below the root, so a walk down the node
    // hierarchy does not meet it.
    scene.AddMember(ghost);
    rud6test::AddUserProperty(*ghost, "Glow", eDT_NUMBER, 0.625, true);
    Animate(*ghost, "Glow", nullptr, 0.5f);
}

// ---------------------------------------------------------- document

// The document info with its texts and a thumbnail, the take infos and the
// scene's light, camera and time settings.
void BuildDocument(KRudSdkManager& manager, KRudScene& scene)
{
    KRudDocumentInfo* info = scene.GetDocumentInfo();
    ASSERT_TRUE(info);
    info->mTitle = "Every kind";
    info->mSubject = "A scene of every object kind";
    info->mAuthor = "Fixture";
    info->mKeywords = "rud;scene;kinds";
    info->mRevision = "7";
    info->mComment = "values off their defaults";
    const KString vendor("Makers");
    info->mLastSavedApplicationVendor.Set(&vendor, eRUD_KSTRING);
    KRudThumbnail* thumbnail = KRudThumbnail::Create(&manager, "Preview");
    thumbnail->SetDataFormat(KRudThumbnail::eRGBA_32);
    thumbnail->SetSize(KRudThumbnail::e64x64);
    // The buffer takes its size from the thumbnail, so format and dimensions have to be set before
    // this line.
    std::vector<uint8_t> pixels(thumbnail->GetSizeInBytes());
    // The bytes follow i * 13 + 5, cut to eight bits: 5, 18, 31 and so on, with byte 20 wrapping
    // from 265 to 9. As 13 is odd, all 256 values occur before the pattern repeats, so shifted or
    // swapped bytes show.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 13 + 5);
    EXPECT_TRUE(thumbnail->SetThumbnailImage(pixels.data()));
    info->SetSceneThumbnail(thumbnail);

    for (int take = 0; take < 2; ++take) {
        // Hides the document info of the same name for the length of the loop.
        KRudTakeInfo info;
        info.mName = kEveryKindTakes[take];
        info.mDescription = take == 0 ? "slow walk" : "a run";
        // Walk lasts from 0 to 3 seconds and Run from 0.5 to 4, with reference spans of -1 to 4
        // and -1 to 5. The last keys, at 2 and 3 seconds, fall inside, while the first key of Run
        // at 0 lies before its local start.
        info.mLocalTimeSpan = {kfcurvetest::Seconds(0.5 * take), kfcurvetest::Seconds(3.0 + take)};
        info.mReferenceTimeSpan = {kfcurvetest::Seconds(-1.0), kfcurvetest::Seconds(4.0 + take)};
        EXPECT_TRUE(scene.SetTakeInfo(info));
    }
    KRudGlobalLightSettings& light = scene.GetGlobalLightSettings();
    light.SetAmbientColor(KRudColor(0.2, 0.15, 0.1, 1.0));
    light.SetFogEnable(true);
    light.SetFogColor(KRudColor(0.5, 0.6, 0.7, 1.0));
    light.SetFogMode(2);
    light.SetFogDensity(0.125);
    light.SetFogStart(5.0);
    light.SetFogEnd(750.0);
    light.SetShadowEnable(true);
    light.SetShadowIntensity(35.0);
    KRudShadowPlane plane;
    plane.mOrigin = KRudVector4(0.0, -1.0, 0.0, 0.0);
    plane.mNormal = KRudVector4(0.0, 0.0, 1.0, 0.0);
    plane.mEnable = false;
    light.AddShadowPlane(plane);
    KRudGlobalCameraSettings& cameras = scene.GetGlobalCameraSettings();
    // The camera is named by its node, as in the switcher.
    EXPECT_TRUE(cameras.SetDefaultCamera("Eye"));
    cameras.SetDefaultViewingMode(1);
    KRudGlobalTimeSettings& time = scene.GetGlobalTimeSettings();
    time.SetTimeMode(KTime::eMODE_50);
    time.SetSnapOnFrameMode(2);
    time.SetTimelineDefaultTimeSpan(kfcurvetest::Seconds(-0.5), kfcurvetest::Seconds(6.0));
    for (const char* name : {"Start", "Impact"}) {
        KRudTimeMarker marker;
        marker.mName = name;
        // The first letter of the name chooses the values: Start stands at 0.25 seconds without a
        // loop, Impact at 2.75 with one. A further marker would need a letter or a rule of its
        // own.
        marker.mTime = kfcurvetest::Seconds(name[0] == 'S' ? 0.25 : 2.75);
        marker.mLoop = name[0] == 'I';
        time.AddTimeMarker(marker);
    }
    // Needs the markers added above, as the current one is given by its index among them.
    EXPECT_TRUE(time.SetCurrentTimeMarker(1));

    // False: not every member has the take (nodes without animation take
    // their default one), and so a program sees it.
    scene.SetCurrentTakeName(kEveryKindTakes[0]);
}

}  // namespace

// Makes the scene on the manager and returns it filled, also when a builder has recorded failures,
// so a test should look at those before it trusts the content. The calls cannot be reordered
// freely: the mesh extras need Ship, Beacon and the skeleton, the shading needs the hull's
// materials, the constraints need Lamp, the poses need Hero, and the collections need Dome and
// Ring.
KRudScene* CreateEveryKindScene(KRudSdkManager& manager)
{
    KRudScene* scene = KRudScene::Create(&manager, "EveryKind");
    BuildHierarchy(manager, *scene);
    BuildSkeleton(manager, *scene);
    BuildSmallAttributes(manager, *scene);
    BuildCameras(manager, *scene);
    BuildLight(manager, *scene);
    BuildMeshExtras(manager, *scene);
    BuildSurfaces(manager, *scene);
    BuildShading(manager, *scene);
    BuildConstraints(manager, *scene);
    BuildCharacters(*scene);
    BuildPoses(manager, *scene);
    BuildCollections(manager, *scene);
    BuildDocument(manager, *scene);
    return scene;
}

// The list is written by hand and not gathered from a scene, so it has to be kept in step with the
// builders: a class that a builder starts or stops creating must be added or removed here. Some
// entries have no Create call above, such as KRudShape, whose object comes with the layered mesh,
// and KRudScene, the scene itself.
std::vector<KRudClassId> EveryKindClasses()
{
    return {KRudNode::ClassId, KRudNull::ClassId, KRudMarker::ClassId, KRudSkeleton::ClassId,
            KRudMesh::ClassId, KRudNurb::ClassId, KRudPatch::ClassId, KRudNurbsCurve::ClassId,
            KRudNurbsSurface::ClassId, KRudTrimNurbsSurface::ClassId, KRudBoundary::ClassId,
            KRudSubdiv::ClassId, KRudShape::ClassId, KRudCamera::ClassId, KRudCameraStereo::ClassId,
            KRudCameraSwitcher::ClassId, KRudLight::ClassId, KRudLodGroup::ClassId,
            KRudOpticalReference::ClassId, KRudGenericNode::ClassId, KRudConstraintPosition::ClassId,
            KRudConstraintRotation::ClassId, KRudConstraintScale::ClassId, KRudConstraintParent::ClassId,
            KRudConstraintSingleChainIK::ClassId, KRudConstraintAim::ClassId, KRudConstraintCustom::ClassId,
            KRudCharacter::ClassId, KRudControlSetPlug::ClassId, KRudPose::ClassId, KRudCharacterPose::ClassId,
            KRudSkin::ClassId, KRudCluster::ClassId, KRudVertexCacheDeformer::ClassId, KRudCache::ClassId,
            KRudGeometryWeightedMap::ClassId, KRudSurfaceLambert::ClassId, KRudSurfacePhong::ClassId,
            KRudTexture::ClassId, KRudLayeredTexture::ClassId, KRudVideo::ClassId,
            KRudImplementation::ClassId, KRudBindingTable::ClassId, KRudBindingOperator::ClassId,
            KRudSelectionSet::ClassId, KRudSelectionNode::ClassId, KRudDisplayLayer::ClassId,
            KRudContainer::ClassId, KRudDocumentInfo::ClassId, KRudThumbnail::ClassId,
            KRudScene::ClassId};
}

}  // namespace rudsdk_20102
