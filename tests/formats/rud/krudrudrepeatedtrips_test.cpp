// Scenes written by a RUD writer, read back, and written and read again:
// the second and third trips give the scene of the first, and the first
// keeps what the file holds. Each scene here is the smallest that shows
// one way a trip could go on changing it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "tests/formats/support/kruddescribescene.h"
#include "tests/formats/support/krudtexturedtree.h"

namespace rudsdk_20102 {
namespace {

using namespace texturedtree;

// The rows of the RUD writers of one version: the registry's (RUD 6), or
// the RUD 5 writer's forms.
std::vector<KWriterRow> RudRows(bool rud5)
{
    std::vector<KWriterRow> rows;
    for (const KWriterRow& row : RudWriterRows()) {
        if ((row.mRegistryIndex < 0) == rud5)
            rows.push_back(row);
    }
    return rows;
}

class KRudRepeatedTripsTest : public KTextureTreeTest {
protected:
    // An empty scene: each test builds what it needs.
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mScene = KRudScene::Create(mManager.get(), "Scene");
    }

    // A node of that name below the root with the attribute.
    KRudNode* AddNode(const char* name, KRudNodeAttribute* attribute)
    {
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        mScene->GetRootNode()->AddChild(node);
        node->SetNodeAttribute(attribute);
        return node;
    }

    // The scene written and read back three times: the scene each trip
    // read.
    std::vector<KRudScene*> ThreeTrips()
    {
        std::vector<KRudScene*> trips;
        KRudScene* scene = mScene;
        for (int trip = 1; trip <= 3; ++trip) {
            const std::string path =
                mFolder.Path("out/trip" + std::to_string(trip) + "." + GetParam().mExtension);
            const KWriteOutcome outcome = WriteScene(path, scene);
            EXPECT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
            scene = Read(path);
            trips.push_back(scene);
        }
        return trips;
    }

    // The second and third trips describe the scene as the first does, but
    // for the file each was read from.
    static void ExpectAtRest(const std::vector<KRudScene*>& trips)
    {
        const std::vector<std::string> first = DescribeScene(*trips[0]);
        const std::vector<KRudExpectedDifference> readFrom = {
            {"<info>", KRudExpectedDifference::eCHANGED, {"property 'SrcDocumentUrl'"}}};
        for (size_t trip = 1; trip < trips.size(); ++trip)
            EXPECT_EQ(UnexpectedDifferences(first, DescribeScene(*trips[trip]), readFrom), std::vector<std::string>())
                << "trip " << trip + 1;
    }
};

// Each node's materials by name, each with the textures of its diffuse
// colour, and whether the scene holds the material.
std::map<std::string, std::vector<std::string>> NodeMaterials(KRudScene& scene)
{
    std::map<std::string, std::vector<std::string>> materials;
    for (int n = 0; n < scene.GetRootNode()->GetChildCount(); ++n) {
        KRudNode& node = *scene.GetRootNode()->GetChild(n);
        std::vector<std::string>& shown = materials[node.GetName()];
        for (int m = 0; m < node.GetMaterialCount(); ++m) {
            KRudSurfaceMaterial& material = *node.GetMaterial(m);
            std::string text = material.GetName();
            const KRudProperty diffuse = material.FindProperty("DiffuseColor");
            for (int t = 0; t < diffuse.GetSrcObjectCountOfClass(KRudTexture::ClassId); ++t)
                text += std::string(" ") + diffuse.GetSrcObjectOfClass(KRudTexture::ClassId, t)->GetName();
            if (KRudProperty(material.GetRootProperty()).GetDstObjectCountOfClass(KRudScene::ClassId) == 0)
                text += " (not in the scene)";
            shown.push_back(text);
        }
    }
    return materials;
}

class KRud6RepeatedTripsTest : public KRudRepeatedTripsTest {};

// A material shown by a mesh whose layer shows a texture, and by a NURBS,
// a patch and a NURBS surface: each surface keeps the material on every
// trip, and the scene comes to rest from the first.
TEST_P(KRud6RepeatedTripsTest, AMaterialSharedWithALayerTexturedMeshStaysOnTheSurfaces)
{
    KRudSurfaceMaterial* paint = KRudSurfacePhong::Create(mManager.get(), "Paint");
    mScene->AddMember(paint);
    KRudTexture* rust = KRudTexture::Create(mManager.get(), "Rust");
    mScene->AddMember(rust);
    rust->SetFileName("rust.png");

    KRudMesh* mesh = KRudMesh::Create(mManager.get(), "Box");
    KRudNode* box = AddNode("Box", mesh);
    mesh->InitControlPoints(3);
    for (int corner = 0; corner < 3; ++corner)
        mesh->SetControlPointAt(KRudVector4(corner == 1, corner == 2, 0), corner);
    mesh->BeginPolygon();
    for (int corner = 0; corner < 3; ++corner)
        mesh->AddPolygon(corner);
    mesh->CreateLayer();
    box->AddMaterial(paint);
    KRudLayerElementMaterial* materials = KRudLayerElementMaterial::Create(mesh, "");
    materials->SetMappingMode(KRudLayerElement::eALL_SAME);
    materials->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    materials->GetIndexArray().Add(0);
    mesh->GetLayer(0)->SetMaterials(materials);
    KRudLayerElementTexture* textures = KRudLayerElementTexture::Create(mesh, "");
    textures->SetMappingMode(KRudLayerElement::eALL_SAME);
    textures->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    textures->GetDirectArray().Add(rust);
    textures->GetIndexArray().Add(0);
    mesh->GetLayer(0)->SetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, textures);

    KRudNurb* nurb = KRudNurb::Create(mManager.get(), "Dome");
    nurb->InitControlPoints(4, KRudNurbsParameters::eOPEN, 4, KRudNurbsParameters::eOPEN);
    KRudPatch* patch = KRudPatch::Create(mManager.get(), "Ring");
    patch->InitControlPoints(4, KRudPatch::eBEZIER, 4, KRudPatch::eBEZIER);
    KRudNurbsSurface* surface = KRudNurbsSurface::Create(mManager.get(), "Shell");
    surface->InitControlPoints(4, KRudNurbsParameters::eOPEN, 4, KRudNurbsParameters::eOPEN);
    for (KRudNodeAttribute* attribute : std::vector<KRudNodeAttribute*>{nurb, patch, surface})
        AddNode(attribute->GetName(), attribute)->AddMaterial(paint);

    const std::vector<KRudScene*> trips = ThreeTrips();
    const auto expected = NodeMaterials(*trips[0]);
    for (const char* surfaceNode : {"Dome", "Ring", "Shell"})
        EXPECT_EQ(expected.at(surfaceNode), std::vector<std::string>{"Paint"}) << surfaceNode;
    EXPECT_EQ(expected.at("Box"), std::vector<std::string>{"Paint Rust"});
    for (size_t trip = 1; trip < trips.size(); ++trip)
        EXPECT_EQ(NodeMaterials(*trips[trip]), expected) << "trip " << trip + 1;
    ExpectAtRest(trips);
}

INSTANTIATE_TEST_SUITE_P(RudWriters, KRud6RepeatedTripsTest, ::testing::ValuesIn(RudRows(false)),
                         EveryWriterRowName);

class KRud5RepeatedTripsTest : public KRudRepeatedTripsTest {};

// Each node's user properties by name.
std::vector<std::string> UserPropertyNames(KRudScene& scene, const char* node)
{
    std::vector<std::string> names;
    const KRudNode* found = scene.FindNodeByName(node);
    for (KRudProperty property = found ? found->GetFirstProperty() : KRudProperty(); property.IsValid();
         property = found->GetNextProperty(property)) {
        if (property.GetFlag(eFLAG_USER_DEFINED))
            names.emplace_back(property.GetName().Buffer());
    }
    return names;
}

// Readers name a user property with its type: the name comes back so from
// the first trip, and keeps it.
TEST_P(KRud5RepeatedTripsTest, UserPropertyNamesKeepTheTypeTheFirstTripGaveThem)
{
    KRudNode* knob = AddNode("Knob", KRudNull::Create(mManager.get(), "Knob"));
    const std::pair<const char*, ERudDataTypeId> properties[] = {
        {"Gain", eDT_FLOAT},   {"Count", eDT_INTEGER}, {"Title", eDT_KSTRING}, {"Mode", eDT_ENUM},
        {"On", eDT_BOOL},      {"Weight", eDT_NUMBER}, {"Tint", eDT_COLOR},    {"Aim", eDT_VECTOR},
        {"Delay", eDT_TIME},   {"Frames", eDT_LONGLONG}, {"Span", eDT_DISTANCE}, {"Level (Float)", eDT_FLOAT}};
    for (const auto& [name, type] : properties) {
        KRudProperty property = KRudProperty::CreateOnObject(knob, name, KRudGetDataType(type));
        ASSERT_TRUE(property.IsValid()) << name;
        property.ModifyFlag(eFLAG_USER_DEFINED, true);
    }

    const std::vector<KRudScene*> trips = ThreeTrips();
    const std::vector<std::string> first = UserPropertyNames(*trips[0], "Knob");
    ASSERT_EQ(first.size(), std::size(properties));
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].rfind(properties[i].first, 0), 0u) << first[i];
    for (size_t trip = 1; trip < trips.size(); ++trip)
        EXPECT_EQ(UserPropertyNames(*trips[trip], "Knob"), first) << "trip " << trip + 1;
    ExpectAtRest(trips);
}

INSTANTIATE_TEST_SUITE_P(RudWriters, KRud5RepeatedTripsTest, ::testing::ValuesIn(RudRows(true)),
                         EveryWriterRowName);

}  // namespace
}  // namespace rudsdk_20102
