// Scenes written as RUD 5 files: read back through the importer (which
// picks the RUD 5 reader by the version) in every file form, the fields the
// format fixes, the passes over media, takes and gobos, and the failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnodelimitsaccessor.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

// Sets a property that the tests know by name instead of by a typed member. The result of Set is
// dropped here, so a value that was not taken shows up only when the test reads it back.
void SetNumber(KRudObject& object, const char* name, double value)
{
    // The value travels as an untyped address, so the tag has to match what it points to: a double
    // goes with eRUD_NUMBER.
    object.FindProperty(name).Set(&value, eRUD_NUMBER);
}

// Runs the tests below once for each KWriteForm. A test builds its scene in mSource with mManager,
// calls RoundTrip, and then looks at mScene, where Read finds nodes by name. Nodes made before the
// call belong to the source; expectations on links have to compare with nodes from Read, not with
// those.
class KWriterRud5RoundTrip : public KWriterRud5Fixture,
                             public ::testing::WithParamInterface<KWriteForm> {
protected:
    // The assertions in here end this method, not the test that called it. The tests therefore
    // check the pointers they get from Read before they use them, and stop there when the write or
    // the import has failed.
    void RoundTrip()
    {
        // The form's name goes into the file name, so the forms do not overwrite each other's
        // files: "ascii" gives "ascii5.rud".
        const std::string path = Path((std::string(GetParam().mName) + "5.rud").c_str());
        ASSERT_TRUE(WriteRud5(path, GetParam().mMode)) << mWriteError;
        // Called between the write and the import, so a file that the importer refuses has still
        // been passed on.
        KeepFuzzSeed(path, GetParam().mName);
        ASSERT_TRUE(Import(path)) << mImportError;
    }
};

// Builds Sun with Moon below it, and Probe beside Sun, so that the parent links, a target link
// between two branches and the plain fields are checked in one scene.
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
    // The target lies in another branch than Probe, so the link cannot be recovered from the
    // hierarchy and has to be kept by itself.
    probe->SetTarget(moon);
    probe->SetPostTargetRotation(KRudVector4(0, 45, 0, 0));
    {
        // The inner scope ends this accessor before the scene is written, and leaves the name
        // limits free for the accessor of the node read back.
        KRudNodeLimitsAccessor limits(moon->GetLimits());
        limits.SetAuto(KRudLimits::eTRANSLATION, false);
        limits.SetEnable(KRudLimits::eTRANSLATION, true);
        limits.SetDefault(KRudLimits::eTRANSLATION, KRudVector4(0, 2, 0, 0));
    }
    // The name already ends in its type, so it is looked up unchanged after the import. The test
    // on user properties further down covers names without that ending.
    AddUserProperty(*moon, "Mass (Number)", eDT_NUMBER, 7.5, true).SetMaxLimit(100.0);
    RoundTrip();

    KRudNode* readSun = Read("Sun");
    ASSERT_TRUE(readSun && Read("Moon") && Read("Probe"));
    EXPECT_EQ(readSun->GetParent(), mScene->GetRootNode());
    EXPECT_EQ(Read("Moon")->GetParent(), readSun);
    EXPECT_FALSE(readSun->GetVisibility());
    EXPECT_EQ(readSun->GetShadingMode(), 3);
    EXPECT_EQ(readSun->mCullingType, KRudNode::eCULLING_ON_CW);
    // The numbers compared exactly in these tests, such as 2.0, 7.5 and 0.25, have exact binary
    // forms, so writing them as text in the ascii form need not cost any precision.
    EXPECT_EQ(readSun->GetDefaultTranslation()[1], 2.0);
    EXPECT_EQ(Read("Moon")->GetDefaultRotation()[2], 30.0);
    EXPECT_EQ(Read("Probe")->GetTarget(), Read("Moon"));
    EXPECT_EQ(Read("Probe")->GetPostTargetRotation()[1], 45.0);
    KRudNodeLimitsAccessor limits(Read("Moon")->GetLimits());
    EXPECT_FALSE(limits.GetAuto(KRudLimits::eTRANSLATION));
    EXPECT_EQ(limits.GetDefault(KRudLimits::eTRANSLATION)[1], 2.0);
    const KRudProperty mass = Read("Moon")->FindProperty("Mass (Number)");
    ASSERT_TRUE(mass.IsValid());
    double value = 0.0;
    mass.Get(&value, eRUD_NUMBER);
    EXPECT_EQ(value, 7.5);
    EXPECT_EQ(mass.GetMaxLimit(), 100.0);
}

// The layer element's item at index, or fallback without one.
template <typename Element, typename T>
T DirectItem(Element* element, int index, T fallback)
{
    // Only the upper end is checked, so index must not be negative. The type of fallback decides T
    // and with it the return type; callers pass a default value, which makes a missing item fail
    // the comparison instead of crashing the test.
    return element && index < element->GetDirectArray().GetCount()
               ? element->GetDirectArray().GetAt(index)
               : fallback;
}

TEST_P(KWriterRud5RoundTrip, GeometryMaterialsAndTexturesComeBack)
{
    KRudNode* root = mSource->GetRootNode();
    KRudNode* ship = AddNode(mManager, root, "Ship");
    // The numbers expected below for points, polygons, UVs, colours, materials and textures come
    // from this helper, so a change to it has to be matched here.
    KRudMesh* source = BuildLayeredMesh(mManager, *ship);
    AddNode(mManager, root, "Sail", BuildNurb(mManager));
    KRudPatch* patch = KRudPatch::Create(mManager, "");
    // Four points in one direction and three in the other make a grid of 12, which is the count
    // the loop below has to fill.
    patch->InitControlPoints(4, KRudPatch::eBEZIER_QUADRIC, 3, KRudPatch::eLINEAR);
    // The first coordinate is the point's own index, so points that came back in another order
    // would show. The last one, point 11, is (11, 5.5, 1, 1), and its 11 is checked at the end.
    for (int i = 0; i < 12; ++i)
        patch->SetControlPointAt(KRudVector4(i, i * 0.5, 1, 1), i);
    AddNode(mManager, root, "Deck", patch);
    RoundTrip();

    KRudNode* readShip = Read("Ship");
    ASSERT_TRUE(readShip);
    KRudMesh* mesh = readShip->GetMesh();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->GetControlPointsCount(), 4);
    EXPECT_EQ(mesh->GetControlPoints()[3][2], 0.5);
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonSize(1), 4);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 3), 0);
    KRudLayer* layer = mesh->GetLayer(0);
    ASSERT_TRUE(layer);
    EXPECT_EQ(DirectItem(layer->GetNormals(), 2, KRudVector4())[2], 3.0);
    KRudLayerElementUV* uvs = layer->GetUVs();
    ASSERT_TRUE(uvs);
    EXPECT_EQ(uvs->GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(uvs->GetDirectArray().GetCount(), 4);
    EXPECT_EQ(uvs->GetIndexArray().GetAt(5), 3);
    KRudLayerElementVertexColor* colors = layer->GetVertexColors();
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->GetIndexArray().GetCount(), 7);
    EXPECT_EQ(DirectItem(colors, 2, KRudColor()).GetRed(), 0.5);
    // Materials by polygon: polygon 0 shows "Paint", polygon 1 "Steel".
    ASSERT_EQ(readShip->GetMaterialCount(), 2);
    KRudLayerElementMaterial* materials = layer->GetMaterials();
    ASSERT_TRUE(materials);
    EXPECT_EQ(materials->GetMappingMode(), KRudLayerElement::eBY_POLYGON);
    // Goes from the polygon to its entry in the layer's index array, and from there to the node's
    // list of materials. Comparing names leaves the order of that list open, as long as the
    // indices agree with it.
    const auto polygonMaterial = [&](int polygon) {
        return std::string(readShip->GetMaterial(materials->GetIndexArray().GetAt(polygon))->GetName());
    };
    EXPECT_EQ(polygonMaterial(0), "Paint");
    EXPECT_EQ(polygonMaterial(1), "Steel");
    // The textures of both textured layers (the reader joins a layer's
    // textures into layered textures of its own).
    std::vector<std::string> textures;
    // Layered textures turn up in this search too, so those the reader made are left out by the
    // start of their name; rfind with position 0 matches at the beginning only.
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(mScene); ++i) {
        const std::string name = KRudObject::GetSrcObject<KRudTexture>(mScene, i)->GetName();
        if (name.rfind("NewLayeredTexture", 0) != 0)
            textures.push_back(name);
    }
    // Sorting makes the comparison independent of the order in which the scene lists its textures.
    // Since the whole list is compared, a texture that came back twice would fail as well.
    std::sort(textures.begin(), textures.end());
    EXPECT_EQ(textures, (std::vector<std::string>{"Decal", "Dents", "Rust"}));
    // The shape moves point 3 only.
    ASSERT_EQ(mesh->GetShapeCount(), 1);
    // A shape holds whole positions, not offsets: the mesh has 0.5 for this coordinate of point 3,
    // as checked above, and the shape has 2.5.
    EXPECT_EQ(mesh->GetShape(0)->GetControlPoints()[3][2], 2.5);
    EXPECT_EQ(mesh->GetShape(0)->GetControlPoints()[2][1], 1.0);
    (void)source;

    KRudNurb* nurb = Read("Sail") ? Read("Sail")->GetNurb() : nullptr;
    ASSERT_TRUE(nurb);
    EXPECT_EQ(nurb->GetControlPointsCount(), 16);
    KRudPatch* readPatch = Read("Deck") ? Read("Deck")->GetPatch() : nullptr;
    ASSERT_TRUE(readPatch);
    EXPECT_EQ(readPatch->GetUType(), KRudPatch::eBEZIER_QUADRIC);
    EXPECT_EQ(readPatch->GetControlPoints()[11][0], 11.0);
}

// Sets at least one telling value on each kind of attribute, then checks the bind pose and a take
// with two keys on the bone.
TEST_P(KWriterRud5RoundTrip, CamerasLightsSkeletonsPosesAndTakesComeBack)
{
    KRudNode* root = mSource->GetRootNode();
    KRudCamera* camera = KRudCamera::Create(mManager, "");
    AddNode(mManager, root, "Eye", camera);
    SetNumber(*camera, "FocalLength", 50.0);
    // Set by name here but read back through the member mOrthoZoom, so the two ways to the
    // property have to agree.
    SetNumber(*camera, "OrthoZoom", 2.5);
    KRudLight* light = KRudLight::Create(mManager, "");
    AddNode(mManager, root, "Lamp", light);
    SetNumber(*light, "Intensity", 42.0);
    KRudSkeleton* limb = KRudSkeleton::Create(mManager, "");
    limb->SetSkeletonType(KRudSkeleton::eLIMB_NODE);
    KRudNode* bone = AddNode(mManager, root, "Bone", limb);
    KRudPose* pose = KRudPose::Create(mManager, "Bind");
    pose->SetIsBindPose(true);
    KRudMatrix matrix;
    matrix[3][0] = 4.0;
    pose->Add(bone, matrix);
    // The pose was created with the manager, so it is added to the scene explicitly; the character
    // in a later test is created with the scene itself.
    mSource->AddMember(pose);
    // Keys at 2 and 5 seconds with the values 1 and 3. The take's local span is expected to run
    // from the first key to the last, so it starts at 2 * kSecond and not at zero.
    Animate(*bone, "Lcl Translation", "Walk", "X", {{2.0, 1.0f}, {5.0, 3.0f}});
    RoundTrip();

    ASSERT_TRUE(Read("Eye") && Read("Eye")->GetCamera());
    double focal = 0.0;
    Read("Eye")->GetCamera()->FindProperty("FocalLength").Get(&focal, eRUD_NUMBER);
    EXPECT_EQ(focal, 50.0);
    EXPECT_EQ(Read("Eye")->GetCamera()->mOrthoZoom.Get(), 2.5);
    ASSERT_TRUE(Read("Lamp") && Read("Lamp")->GetLight());
    double intensity = 0.0;
    Read("Lamp")->GetLight()->FindProperty("Intensity").Get(&intensity, eRUD_NUMBER);
    EXPECT_EQ(intensity, 42.0);
    ASSERT_TRUE(Read("Bone") && Read("Bone")->GetSkeleton());
    EXPECT_EQ(Read("Bone")->GetSkeleton()->GetSkeletonType(), KRudSkeleton::eLIMB_NODE);
    // Exactly one pose may come back, so one that the reader added or doubled would fail here.
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudPose>(mScene), 1);
    const KRudPose* readPose = KRudObject::GetSrcObject<KRudPose>(mScene, 0);
    EXPECT_TRUE(readPose->IsBindPose());
    ASSERT_EQ(readPose->GetCount(), 1);
    EXPECT_EQ(readPose->GetMatrix(0)[3][0], 4.0);
    const KRudTakeInfo* walk = mScene->GetTakeInfo("Walk");
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->mLocalTimeSpan.mStart.Get(), 2 * kSecond);
    EXPECT_EQ(walk->mLocalTimeSpan.mStop.Get(), 5 * kSecond);
    KFCurve* curve = Read("Bone")->FindProperty("Lcl Translation").GetKFCurve("X", "Walk");
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->KeyGetCount(), 2);
    EXPECT_EQ(curve->KeyGet(1).GetValue(), 3.0f);
}

// A new scene keeps its curves in the take it starts with, "": they come
// back in the current take, and the write leaves the scene's takes as
// they were.
TEST_P(KWriterRud5RoundTrip, CurvesOfTheTakeASceneStartsWithComeBack)
{
    AnimateTheStartingTake(mManager, *mSource);
    // Taken after the curves are in place and before the write, so a difference found later can
    // only come from RoundTrip.
    const std::vector<std::string> before = TakeState(*mSource);
    RoundTrip();
    EXPECT_EQ(TakeState(*mSource), before);
    ExpectTheStartingTakeBack(*mSource, *mScene);
}

// Binds two of the mesh's points to a bone and checks the link, the weights and the bone's matrix
// at binding.
TEST_P(KWriterRud5RoundTrip, SkinLinksComeBack)
{
    KRudNode* root = mSource->GetRootNode();
    KRudSkeleton* limb = KRudSkeleton::Create(mManager, "");
    limb->SetSkeletonType(KRudSkeleton::eLIMB_NODE);
    KRudNode* bone = AddNode(mManager, root, "Bone", limb);
    bone->SetDefaultTranslation(KRudVector4(1.0, 2.0, 0.0, 0.0));
    KRudNode* hull = AddNode(mManager, root, "Hull");
    KRudMesh* mesh = BuildLayeredMesh(mManager, *hull);
    KRudSkin* skin = KRudSkin::Create(mManager, "");
    mesh->AddDeformer(skin);
    KRudCluster* cluster = KRudCluster::Create(mManager, "");
    cluster->SetLink(bone);
    // Evaluated from the bone, so the translation above has to be set first. Its second component,
    // 2.0, is what the test expects in the link matrix at the end.
    cluster->SetTransformLinkMatrix(bone->EvaluateGlobalTransform(KTime(0)));
    // Points 1 and 3 are listed and the others left out, so a position in the list differs from
    // the point it names: entry 1 holds point 3, and entry 0 has the weight 0.25.
    cluster->AddControlPointIndex(1, 0.25);
    cluster->AddControlPointIndex(3, 1.0);
    // Connects the cluster straight to the skin's root property; GetClusterCount and GetCluster
    // have to find it there after the import.
    KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster);
    RoundTrip();

    KRudMesh* readMesh = Read("Hull") ? Read("Hull")->GetMesh() : nullptr;
    ASSERT_TRUE(readMesh);
    ASSERT_EQ(readMesh->GetDeformerCountOfType(KRudDeformer::eSKIN), 1);
    const auto* readSkin =
        static_cast<KRudSkin*>(readMesh->GetDeformerOfType(0, KRudDeformer::eSKIN));
    ASSERT_EQ(readSkin->GetClusterCount(), 1);
    KRudCluster* readCluster = readSkin->GetCluster(0);
    // The link has to be the bone of the scene read back. The source's bone has the same name but
    // is another object.
    EXPECT_EQ(readCluster->GetLink(), Read("Bone"));
    ASSERT_EQ(readCluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(readCluster->GetControlPointIndices()[1], 3);
    EXPECT_EQ(readCluster->GetControlPointWeights()[0], 0.25);
    EXPECT_EQ(readCluster->GetTransformLinkMatrix().GetT()[1], 2.0);
}

TEST_P(KWriterRud5RoundTrip, GobosComeBackOnTheirLights)
{
    // Two lights share a gobo, a third has one of its own.
    const bool on = true;
    for (const char* name : {"Left", "Right", "Other"}) {
        KRudLight* light = KRudLight::Create(mManager, "");
        // Left and Right get the same path and Other a different one, so both a gobo that reaches
        // just one of its lights and one given to the wrong light would show.
        const KString file(std::string(name) == "Other" ? "/g/stars.tif" : "/g/leaves.tif");
        light->FileName.Set(&file, eRUD_KSTRING);
        light->DrawVolumetricLight.Set(&on, eRUD_BOOL);
        AddNode(mManager, mSource->GetRootNode(), name, light);
    }
    RoundTrip();

    for (const char* name : {"Left", "Right", "Other"}) {
        // Adds the light's name to a failure message, since the same expectations run for three
        // lights.
        SCOPED_TRACE(name);
        KRudLight* light = Read(name) ? Read(name)->GetLight() : nullptr;
        ASSERT_TRUE(light);
        KString file;
        light->FileName.Get(&file, eRUD_KSTRING);
        EXPECT_STREQ(file.Buffer(), std::string(name) == "Other" ? "/g/stars.tif" : "/g/leaves.tif");
        bool volumetric = false;
        light->DrawVolumetricLight.Get(&volumetric, eRUD_BOOL);
        EXPECT_TRUE(volumetric);
    }
}

// Covers the parts of a character that refer to nodes, a link and an effector, along with plain
// settings of its control set and one integer property.
TEST_P(KWriterRud5RoundTrip, ACharacterWithLinksAndAControlSetComesBack)
{
    KRudNode* root = mSource->GetRootNode();
    KRudNode* hipsNode = AddNode(mManager, root, "Hips");
    KRudNode* handle = AddNode(mManager, root, "Handle");
    KRudCharacter* hero = KRudCharacter::Create(mSource, "Hero");
    KRudCharacterLink hips;
    hips.mNode = hipsNode;
    hips.mOffsetT = KRudVector4(1.0, 2.0, 3.0, 1.0);
    // The id is asked for by group and position instead of being written out, and the same id is
    // used to fetch the link after the import.
    const int hipsId = KRudCharacter::GetCharacterGroupElementByIndex(KRudCharacter::eGROUP_BASE, 0);
    ASSERT_TRUE(hero->SetCharacterLink(hipsId, hips));
    KRudControlSet& controls = hero->GetControlSet();
    controls.SetType(KRudControlSet::eFK_IK);
    controls.SetLockTransform(true);
    KRudControlSetEffector effector;
    effector.mNode = handle;
    effector.mTActive = true;
    ASSERT_TRUE(controls.SetEffector(0, effector));
    // A parameter of an integer property.
    const int pulls = 7;
    ASSERT_TRUE(hero->FindProperty("PullIterationCount").Set(&pulls, eRUD_INTEGER));
    RoundTrip();

    KRudCharacter* read = nullptr;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCharacter>(mScene) && !read; ++i) {
        KRudCharacter* candidate = KRudObject::GetSrcObject<KRudCharacter>(mScene, i);
        // Accepts a name that has something added around "Hero". The loop condition on read stops
        // the search at the first match.
        if (std::string(candidate->GetName()).find("Hero") != std::string::npos)
            read = candidate;
    }
    ASSERT_TRUE(read);
    KRudCharacterLink readHips;
    ASSERT_TRUE(read->GetCharacterLink(hipsId, &readHips));
    // The link and the effector below must name nodes of the scene read back, as with the skin's
    // bone.
    EXPECT_EQ(readHips.mNode, Read("Hips"));
    EXPECT_EQ(readHips.mOffsetT[1], 2.0);
    int readPulls = 0;
    read->FindProperty("PullIterationCount").Get(&readPulls, eRUD_INTEGER);
    EXPECT_EQ(readPulls, pulls);
    const KRudControlSet& readControls = read->GetControlSet();
    EXPECT_EQ(readControls.GetType(), KRudControlSet::eFK_IK);
    EXPECT_TRUE(readControls.GetLockTransform());
    KRudControlSetEffector readEffector;
    ASSERT_TRUE(readControls.GetEffector(0, &readEffector));
    EXPECT_EQ(readEffector.mNode, Read("Handle"));
    EXPECT_TRUE(readEffector.mTActive);
}

// UVs of a mesh that shows no texture are written and read back.
TEST_P(KWriterRud5RoundTrip, UVsWithoutATextureComeBack)
{
    using E = KRudLayerElement;
    // Two triangles that share the edge between points 0 and 2: four points but six polygon
    // corners, so the UV indices are more than the UVs they choose from.
    KRudMesh* source =
        AddMeshNode(mManager, mSource->GetRootNode(), "Leaf", 4, {{0, 1, 2}, {2, 3, 0}});
    // The layer has to exist before GetLayer(0) is used below to hold the UVs.
    source->CreateLayer();
    auto* uvs = NewElement<KRudLayerElementUV>(*source, E::eBY_POLYGON_VERTEX, E::eINDEX_TO_DIRECT);
    // UV i is (0.25 * i, 1 - 0.25 * i), so UV 3 is (0.75, 0.25), the pair checked after the
    // import. The two parts move in opposite directions, which would reveal them being swapped.
    FillDirect(*uvs, 4, [](int i) { return KRudVector2(0.25 * i, 1.0 - 0.25 * i); });
    FillIndices(*uvs, {0, 1, 2, 2, 3, 0});
    source->GetLayer(0)->SetUVs(uvs, E::eCHANNEL_DIFFUSE_COLOR);
    RoundTrip();

    KRudMesh* mesh = Read("Leaf") ? Read("Leaf")->GetMesh() : nullptr;
    ASSERT_TRUE(mesh && mesh->GetLayer(0));
    KRudLayerElementUV* read = mesh->GetLayer(0)->GetUVs();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetMappingMode(), E::eBY_POLYGON_VERTEX);
    ASSERT_EQ(read->GetDirectArray().GetCount(), 4);
    EXPECT_EQ(read->GetDirectArray().GetAt(3)[0], 0.75);
    EXPECT_EQ(read->GetDirectArray().GetAt(3)[1], 0.25);
    ASSERT_EQ(read->GetIndexArray().GetCount(), 6);
    // Entry 4 is the second corner of the second triangle, after the three corners of the first,
    // and chooses UV 3.
    EXPECT_EQ(read->GetIndexArray().GetAt(4), 3);
}

// Readers name a user property after its type ("Speed (Number)"), but for
// vectors; its channels in the file keep the name the scene gave them, and
// still reach it: its keys in a take, its value in the default take.
TEST_P(KWriterRud5RoundTrip, UserPropertiesKeepTheirKeysUnderTheNamesTheyComeBackWith)
{
    // One row for each property: its name in the scene, its type, the channel that gets the keys,
    // and the name it is found under after the import. The channel is null for types with a single
    // value; vector and colour rows name one of their three.
    const struct {
        const char* mName;
        int mType;
        const char* mChannel;
        const char* mReadBack;
    } properties[] = {
        {"Speed", eDT_NUMBER, nullptr, "Speed (Number)"},
        {"Mass (Number)", eDT_NUMBER, nullptr, "Mass (Number)"},
        {"Lit", eDT_BOOL, nullptr, "Lit (Bool)"},
        {"Count", eDT_INTEGER, nullptr, "Count (Integer)"},
        {"Drift", eDT_VECTOR, "Y", "Drift"},
        {"Tint", eDT_COLOR, "Z", "Tint (Color)"},
    };
    KRudNode* probe = AddNode(mManager, mSource->GetRootNode(), "Probe");
    for (const auto& property : properties) {
        // Three zeros serve for all the types, as the value is set as a vector. Starting from zero
        // matters: the 1.0 expected at the end then comes from the default take's curve and not
        // from the value set here.
        const rudDouble3 zero{{0.0, 0.0, 0.0}};
        KRudProperty made = KRudProperty::CreateOnObject(probe, property.mName, KRudGetDataType(property.mType));
        made.ModifyFlag(eFLAG_USER_DEFINED, true);
        made.ModifyFlag(eFLAG_ANIMATABLE, true);
        made.Set(&zero, eRUD_VECTOR);
        // The keys rise from 0 to 1 and fall back to 0 at 0, 1 and 2 seconds, so a lost or shifted
        // key changes the curve.
        ASSERT_TRUE(Animate(*probe, property.mName, "Walk", property.mChannel, {{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 0.0f}}))
            << property.mName;
        // The curve node of the default take and its curves are created first, because the next
        // line uses the curve without a check for null.
        made.GetKFCurveNode(true, "Default")->CreateMissingCurves();
        // Gives the curve a value without adding a key, so the default take tests a plain value
        // while "Walk" tests keys.
        made.GetKFCurve(property.mChannel, "Default")->SetValue(1.0f);
    }
    KRudTakeInfo walk;
    // Has to be the same name as the take given to Animate above, so that the take information and
    // the keys belong together.
    walk.mName = "Walk";
    ASSERT_TRUE(mSource->SetTakeInfo(walk));
    RoundTrip();

    ASSERT_TRUE(Read("Probe"));
    for (const auto& property : properties) {
        SCOPED_TRACE(property.mName);
        KRudProperty read = Read("Probe")->FindProperty(property.mReadBack);
        ASSERT_TRUE(read.IsValid());
        // The source's curve is found under the old name and the read one under the new name, so
        // the source scene is still needed after the round trip.
        ExpectSameKeys(probe->FindProperty(property.mName).GetKFCurve(property.mChannel, "Walk"),
                       read.GetKFCurve(property.mChannel, "Walk"), property.mName);
        const KFCurve* value = read.GetKFCurve(property.mChannel, "Default");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->GetValue(), 1.0f);
    }
}

// The last argument names each case after its form, as in
// Forms/KWriterRud5RoundTrip.SkinLinksComeBack/ascii. GoogleTest needs these names to be unique
// and made of letters, digits and underscores, which also holds for a new form's mName.
INSTANTIATE_TEST_SUITE_P(Forms, KWriterRud5RoundTrip,
                         ::testing::Values(KWriteForm{"binary", KRudWriterRud::eBINARY},
                                           KWriteForm{"ascii", KRudWriterRud::eASCII},
                                           KWriteForm{"encrypted", KRudWriterRud::eENCRYPTED}),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
