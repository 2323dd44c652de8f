// What an RUD 5 file cannot hold as the scene has it: written in its
// nearest form, named in the writer's warnings, and read back as near to
// the scene as the format allows; the scene itself left as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/nodes/krudlodgroup.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

class KWriterRud5Nearest : public KWriterRud5Fixture {
protected:
    // Writes the source scene and reads it back into mScene.
    void RoundTrip()
    {
        const std::string path = Path("nearest.rud");
        ASSERT_TRUE(WriteRud5(path)) << mWriteError;
        KeepFuzzSeed(path, "binary");
        ASSERT_TRUE(Import(path)) << mImportError;
    }

    bool Warned(const char* name) const { return mWriteWarnings.find(std::string("\"") + name + "\"") != std::string::npos; }
};

// Where the scene puts the points of the node's mesh: through its
// geometric transform, then its global one.
std::vector<KRudVector4> WorldPoints(KRudNode& node)
{
    const KRudAffineMatrix geometric(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricScaling(KRudNode::eSOURCE_SET));
    const KRudAffineMatrix place = node.EvaluateGlobalTransform(KTime(0)) * geometric;
    std::vector<KRudVector4> points;
    const KRudMesh* mesh = node.GetMesh();
    for (int i = 0; mesh && i < mesh->GetControlPointsCount(); ++i)
        points.push_back(place.MultT(mesh->GetControlPoints()[i]));
    return points;
}

// The diffuse textures a polygon shows, by name: in the layers of the
// scene written, a texture per layer; in the scene read back, where the
// reader moves them to the polygon's material, the textures (or those of
// the layered texture) of its diffuse channel.
std::vector<std::string> LayerTexturesOf(KRudMesh& mesh, int polygon)
{
    std::vector<std::string> names;
    for (int l = 0; l < mesh.GetLayerCount(); ++l) {
        KRudLayerElementTexture* textures = mesh.GetLayer(l)->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
        if (textures)
            names.push_back(textures->GetDirectArray().GetAt(textures->GetIndexArray().GetAt(polygon))->GetName());
    }
    return names;
}

std::vector<std::string> MaterialTexturesOf(KRudNode& node, int polygon)
{
    KRudLayerElementMaterial* materials = node.GetMesh()->GetLayer(0)->GetMaterials();
    KRudSurfaceMaterial* material = node.GetMaterial(materials->GetIndexArray().GetAt(polygon));
    std::vector<std::string> names;
    const KRudProperty diffuse = material->FindProperty("DiffuseColor");
    for (int i = 0; i < diffuse.GetSrcObjectCount(); ++i) {
        KRudObject* texture = diffuse.GetSrcObject(i);
        const KRudProperty layers(texture->GetRootProperty());
        for (int t = 0; t < layers.GetSrcObjectCount(); ++t)
            names.push_back(layers.GetSrcObject(t)->GetName());
        if (layers.GetSrcObjectCount() == 0)
            names.push_back(texture->GetName());
    }
    return names;
}

TEST_F(KWriterRud5Nearest, AStereoCameraIsWrittenAsACamera)
{
    KRudCameraStereo* stereo = KRudCameraStereo::Create(mManager, "");
    const double focalLength = 70.0;
    stereo->FindProperty("FocalLength").Set(&focalLength, eRUD_NUMBER);
    const double fieldOfView = 61.0;
    stereo->FindProperty("FieldOfView").Set(&fieldOfView, eRUD_NUMBER);
    AddNode(mManager, mSource->GetRootNode(), "Eyes", stereo);
    RoundTrip();

    KRudCamera* camera = Read("Eyes") ? Read("Eyes")->GetCamera() : nullptr;
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->mFocalLength.Get(), focalLength);
    EXPECT_EQ(camera->mFieldOfView.Get(), fieldOfView);
    EXPECT_TRUE(Warned("Eyes"));
}

// Each layer names its textures by their place in its own element; the
// file lists the model's textures once and names them by their place
// there.
TEST_F(KWriterRud5Nearest, TexturesOfTwoLayersReadBackOnTheirPolygons)
{
    KRudNode* ship = AddNode(mManager, mSource->GetRootNode(), "Ship");
    KRudMesh* mesh = BuildLayeredMesh(mManager, *ship);
    RoundTrip();

    KRudNode* read = Read("Ship");
    ASSERT_TRUE(read && read->GetMesh());
    for (int polygon = 0; polygon < mesh->GetPolygonCount(); ++polygon) {
        SCOPED_TRACE(polygon);
        EXPECT_EQ(MaterialTexturesOf(*read, polygon), LayerTexturesOf(*mesh, polygon));
    }
}

// The file shows textures in layers only: a material's go there for the
// write, and the reader gives them back to the material.
TEST_F(KWriterRud5Nearest, ATextureOfAMaterialChannelComesBackOnIt)
{
    KRudMesh* mesh = AddMeshNode(mManager, mSource->GetRootNode(), "Tile", 4, {{0, 1, 2, 3}});
    KRudSurfaceLambert* material = KRudSurfaceLambert::Create(mManager, "Clay");
    mesh->GetNode()->AddMaterial(material);
    KRudTexture* texture = KRudTexture::Create(mManager, "Grain");
    mSource->AddMember(texture);
    ASSERT_TRUE(material->FindProperty("DiffuseColor").ConnectSrcObject(texture));
    const int layers = mesh->GetLayerCount();
    RoundTrip();

    EXPECT_EQ(mesh->GetLayerCount(), layers);
    EXPECT_EQ(mesh->GetLayer(0)->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR), nullptr);
    EXPECT_EQ(material->FindProperty("DiffuseColor").GetSrcObject(0), texture);
    KRudNode* read = Read("Tile");
    ASSERT_TRUE(read && read->GetMaterialCount() == 1);
    EXPECT_EQ(MaterialTexturesOf(*read, 0), std::vector<std::string>{"Grain"});
}

TEST_F(KWriterRud5Nearest, TheRealTimeDepthOfFieldFlagComesBack)
{
    for (const bool flag : {true, false}) {
        KRudCamera* camera = KRudCamera::Create(mManager, "");
        camera->FindProperty("UseRealTimeDOFAndAA").Set(&flag, eRUD_BOOL);
        AddNode(mManager, mSource->GetRootNode(), flag ? "On" : "Off", camera);
    }
    RoundTrip();

    for (const bool flag : {true, false}) {
        KRudCamera* camera = Read(flag ? "On" : "Off") ? Read(flag ? "On" : "Off")->GetCamera() : nullptr;
        ASSERT_TRUE(camera);
        bool read = !flag;
        camera->FindProperty("UseRealTimeDOFAndAA").Get(&read, eRUD_BOOL);
        EXPECT_EQ(read, flag);
    }
}

// A node with offsets, pivots, a rotation space of another order, another
// inheritance type and a geometric transform, below a parent scaled
// unevenly (which shears it) and above a child: both meshes keep their
// points in the world.
TEST_F(KWriterRud5Nearest, APivotedNodeUnderAScaledParentKeepsItsPointsInTheWorld)
{
    constexpr KRudNode::EPivotSet kSource = KRudNode::eSOURCE_SET;
    KRudNode* parent = AddNode(mManager, mSource->GetRootNode(), "Parent");
    parent->SetDefaultScaling(KRudVector4(2.0, 1.0, 0.5));
    parent->SetDefaultRotation(KRudVector4(0.0, 0.0, 30.0));
    const std::initializer_list<std::initializer_list<int>> quad = {{0, 1, 2, 3}};
    KRudMesh* pivoted = AddMeshNode(mManager, parent, "Pivoted", 4, quad);
    KRudMesh* child = AddMeshNode(mManager, pivoted->GetNode(), "Child", 4, quad);
    for (KRudMesh* mesh : {pivoted, child}) {
        const KRudVector4 points[4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0.5, 1}, {0, 1, -2, 1}};
        for (int i = 0; i < 4; ++i)
            mesh->SetControlPointAt(points[i], i);
    }
    KRudNode& node = *pivoted->GetNode();
    node.SetDefaultTranslation(KRudVector4(1.0, 2.0, 3.0));
    node.SetDefaultRotation(KRudVector4(40.0, 10.0, -20.0));
    node.SetRotationOffset(kSource, KRudVector4(0.5, 0.0, 0.25));
    node.SetRotationPivot(kSource, KRudVector4(1.0, -1.0, 0.0));
    node.SetScalingPivot(kSource, KRudVector4(0.0, 2.0, 0.0));
    node.SetPreRotation(kSource, KRudVector4(15.0, 0.0, 0.0));
    node.SetRotationOrder(kSource, 5);
    node.SetRotationActive(true);
    node.SetTransformationInheritType(1);
    node.SetGeometricTranslation(kSource, KRudVector4(0.0, 0.0, 4.0));
    node.SetGeometricRotation(kSource, KRudVector4(90.0, 0.0, 0.0));
    node.SetGeometricScaling(kSource, KRudVector4(1.0, 3.0, 1.0));
    child->GetNode()->SetDefaultTranslation(KRudVector4(0.0, 5.0, 0.0));
    const std::vector<KRudVector4> expected[2] = {WorldPoints(node), WorldPoints(*child->GetNode())};
    RoundTrip();

    const char* names[2] = {"Pivoted", "Child"};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(names[n]);
        KRudNode* read = Read(names[n]);
        ASSERT_TRUE(read);
        const std::vector<KRudVector4> points = WorldPoints(*read);
        ASSERT_EQ(points.size(), expected[n].size());
        for (size_t i = 0; i < points.size(); ++i) {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(points[i][axis], expected[n][i][axis], 1e-6) << i << " " << axis;
        }
        EXPECT_TRUE(Warned(names[n]));
    }
    // The scene keeps what the file could not hold.
    EXPECT_EQ(node.GetRotationPivot(kSource)[0], 1.0);
    EXPECT_EQ(node.GetGeometricScaling(kSource)[1], 3.0);
    EXPECT_EQ(pivoted->GetControlPoints()[3][2], -2.0);
}

// Attributes the format has no type for would read back as empty meshes.
TEST_F(KWriterRud5Nearest, AttributesTheFormatCannotTypeReadBackAsNulls)
{
    KRudNode* root = mSource->GetRootNode();
    AddNode(mManager, root, "Curve", BuildCurve(mManager));
    AddNode(mManager, root, "Levels", KRudLodGroup::Create(mManager, ""));
    AddNode(mManager, root, "Smooth", KRudSubdiv::Create(mManager, ""));
    RoundTrip();

    for (const char* name : {"Curve", "Levels", "Smooth"}) {
        SCOPED_TRACE(name);
        KRudNode* read = Read(name);
        ASSERT_TRUE(read && read->GetNodeAttribute());
        EXPECT_EQ(read->GetNodeAttribute()->GetAttributeType(), KRudNodeAttribute::eNULL);
        EXPECT_TRUE(Warned(name));
    }
}

// The write used to connect the layers' textures to the node, rebuild the
// texture elements on the node's list, make curves for the local
// transform and user properties, and name cameras and media in the scene.
TEST_F(KWriterRud5Nearest, TheSceneIsLeftAsItWas)
{
    KRudNode* ship = AddNode(mManager, mSource->GetRootNode(), "Ship");
    KRudMesh* mesh = BuildLayeredMesh(mManager, *ship);
    KRudLayerElementTexture* second = mesh->GetLayer(1)->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
    second->GetDirectArray().GetAt(0)->SetFileName("/maps/dents.png");
    const KRudProperty mass = AddUserProperty(*ship, "Mass", eDT_NUMBER, 7.5, true);
    KRudCamera* camera = KRudCamera::Create(mManager, "");
    AddNode(mManager, mSource->GetRootNode(), "Eye", camera);
    camera->SetBackgroundFileName("/maps/sky.png");
    RoundTrip();

    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(ship), 0);
    EXPECT_EQ(second->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(second->GetIndexArray().GetAt(0), 1);
    EXPECT_TRUE(second->GetDirectArray().GetAt(0)->GetMediaName().IsEmpty());
    EXPECT_FALSE(mass.GetFlag(eFLAG_ANIMATED));
    EXPECT_EQ(ship->FindProperty("Lcl Translation").GetKFCurveNode(false, KRudTakeNode::kDefaultName), nullptr);
    EXPECT_STREQ(camera->GetName(), "");
    EXPECT_EQ(camera->GetBackgroundMediaName(), nullptr);
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
