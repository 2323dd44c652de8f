// Scenes written by a RUD writer, read back, and written and read again:
// the second and third trips give the scene of the first, and the first
// keeps what the file holds. Each scene here is the smallest that shows
// one way a trip could go on changing it.

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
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

    // The scene written and read back three times under the version name:
    // the scene each trip read.
    std::vector<KRudScene*> ThreeTrips(const char* versionName = "")
    {
        std::vector<KRudScene*> trips;
        KRudScene* scene = mScene;
        for (int trip = 1; trip <= 3; ++trip) {
            const std::string path =
                mFolder.Path("out/trip" + std::to_string(trip) + "." + GetParam().mExtension);
            const KWriteOutcome outcome = WriteScene(path, scene, versionName);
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

// A material shown by a mesh whose layer shows a texture, and by a NURBS,
// a patch and a NURBS surface: read back, it is one material that shows
// the texture on every node, on every trip, and the scene comes to rest
// from the first.
TEST_P(KRudRepeatedTripsTest, AMaterialSharedWithALayerTexturedMeshStaysOnTheSurfaces)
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
    for (const char* node : {"Box", "Dome", "Ring", "Shell"})
        EXPECT_EQ(expected.at(node), std::vector<std::string>{"Paint Rust"}) << node;
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(trips[0]), 1);
    for (size_t trip = 1; trip < trips.size(); ++trip) {
        EXPECT_EQ(NodeMaterials(*trips[trip]), expected) << "trip " << trip + 1;
        EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(trips[trip]), 1) << "trip " << trip + 1;
    }
    ExpectAtRest(trips);
}

INSTANTIATE_TEST_SUITE_P(RudWriters, KRudRepeatedTripsTest, ::testing::ValuesIn(RudWriterRows()),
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

// The normal at each polygon vertex of the mesh of the node named node,
// whatever the mapping, as text; empty without normals.
std::vector<std::string> CornerNormals(KRudScene& scene, const char* node)
{
    std::vector<std::string> normals;
    const KRudNode* found = scene.FindNodeByName(node);
    KRudMesh* mesh = found ? found->GetMesh() : nullptr;
    KRudLayerElementNormal* element = mesh && mesh->GetLayer(0) ? mesh->GetLayer(0)->GetNormals() : nullptr;
    if (!element)
        return normals;
    const bool byPoint = element->GetMappingMode() == KRudLayerElement::eBY_CONTROL_POINT;
    for (int corner = 0; corner < mesh->GetPolygonVertexCount(); ++corner) {
        int item = byPoint ? mesh->GetPolygonVertices()[corner] : corner;
        if (element->GetReferenceMode() != KRudLayerElement::eDIRECT)
            item = element->GetIndexArray().GetAt(item);
        const KRudVector4 normal = element->GetDirectArray().GetAt(item);
        normals.push_back(std::to_string(normal[0]) + " " + std::to_string(normal[1]) + " " +
                          std::to_string(normal[2]));
    }
    return normals;
}

// The OBJ reader gives each polygon vertex a point of its own: the file
// keeps the normals by point, each point's its one corner's.
TEST_P(KRud5RepeatedTripsTest, AnObjTriangleKeepsItsNormals)
{
    const std::string obj = mFolder.Path("triangle.obj");
    KScratchFolder::SetContent(obj, "o Tri\n"
                                    "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                    "vn 0 0 1\nvn 0.6 0 0.8\nvn 0 0.6 0.8\n"
                                    "f 1//1 2//2 3//3\n");
    mScene = Read(obj);
    const std::vector<std::string> expected = {"0.000000 0.000000 1.000000", "0.600000 0.000000 0.800000",
                                               "0.000000 0.600000 0.800000"};
    ASSERT_EQ(CornerNormals(*mScene, "Tri"), expected);

    const std::vector<KRudScene*> trips = ThreeTrips();
    for (size_t trip = 0; trip < trips.size(); ++trip)
        EXPECT_EQ(CornerNormals(*trips[trip], "Tri"), expected) << "trip " << trip + 1;
    ExpectAtRest(trips);
}

// A mesh with as many polygon vertices as points, normals by polygon
// vertex: kept by point when each point has one corner; else the file,
// whose count would say by point, leaves them out and a warning names the
// node.
TEST_P(KRud5RepeatedTripsTest, NormalsByCornerGoByPointWhereEachPointHasOneCorner)
{
    struct Case {
        const char* mNode;
        int mPoints;
        std::vector<std::vector<int>> mPolygons;
        bool mKept;
    };
    const Case cases[] = {
        {"Fan", 6, {{0, 1, 2}, {5, 4, 3}}, true},
        {"Bow", 6, {{0, 1, 2}, {0, 3, 4}}, false},
    };
    std::map<std::string, std::vector<std::string>> expected;
    for (const Case& c : cases) {
        KRudMesh* mesh = KRudMesh::Create(mManager.get(), "");
        AddNode(c.mNode, mesh);
        mesh->InitControlPoints(c.mPoints);
        mesh->CreateLayer();
        KRudLayerElementNormal* normals = KRudLayerElementNormal::Create(mesh, "");
        normals->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
        normals->SetReferenceMode(KRudLayerElement::eDIRECT);
        for (const std::vector<int>& polygon : c.mPolygons) {
            mesh->BeginPolygon();
            for (int point : polygon) {
                mesh->SetControlPointAt(KRudVector4(point, point % 2, 0), point);
                mesh->AddPolygon(point);
                // Every corner its own normal.
                const double lean = 0.1 * normals->GetDirectArray().GetCount();
                normals->GetDirectArray().Add(KRudVector4(lean, 0, 1));
            }
        }
        mesh->GetLayer(0)->SetNormals(normals);
        expected[c.mNode] = c.mKept ? CornerNormals(*mScene, c.mNode) : std::vector<std::string>();
    }

    const std::string path = mFolder.Path("out/normals.rud");
    const KWriteOutcome outcome = WriteScene(path);
    ASSERT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    KRudScene& read = *Read(path);
    for (const Case& c : cases) {
        EXPECT_EQ(CornerNormals(read, c.mNode), expected[c.mNode]) << c.mNode;
        EXPECT_EQ(NamesNotWarnedTogether({{c.mNode}}, mWriteWarnings).empty(), !c.mKept)
            << c.mNode << "\n" << mWriteWarnings;
    }
}

INSTANTIATE_TEST_SUITE_P(RudWriters, KRud5RepeatedTripsTest, ::testing::ValuesIn(RudRows(true)),
                         EveryWriterRowName);

class KRud6RepeatedTripsTest : public KRudRepeatedTripsTest {};

// A mesh whose two layers show a texture each, on UVs of their own: read
// back, one layered texture joins them. Under each version name, whose
// files keep the textures in the layers, the scene comes to rest from the
// first trip, with no layered texture beside the one.
TEST_P(KRud6RepeatedTripsTest, TwoTexturedLayersComeToRestUnderEveryVersionName)
{
    KRudSurfaceMaterial* paint = KRudSurfacePhong::Create(mManager.get(), "Paint");
    mScene->AddMember(paint);
    KRudMesh* mesh = KRudMesh::Create(mManager.get(), "");
    AddNode("Box", mesh)->AddMaterial(paint);
    mesh->InitControlPoints(3);
    mesh->BeginPolygon();
    for (int corner = 0; corner < 3; ++corner)
        mesh->AddPolygon(corner);
    const char* const textureNames[] = {"Rust", "Dirt"};
    for (int l = 0; l < 2; ++l) {
        mesh->CreateLayer();
        KRudTexture* texture = KRudTexture::Create(mManager.get(), textureNames[l]);
        mScene->AddMember(texture);
        texture->SetFileName((std::string(textureNames[l]) + ".png").c_str());
        KRudLayerElementTexture* textures = KRudLayerElementTexture::Create(mesh, "");
        textures->SetMappingMode(KRudLayerElement::eALL_SAME);
        textures->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        textures->GetDirectArray().Add(texture);
        textures->GetIndexArray().Add(0);
        mesh->GetLayer(l)->SetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, textures);
        KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, "");
        uvs->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
        uvs->SetReferenceMode(KRudLayerElement::eDIRECT);
        for (int point = 0; point < 3; ++point)
            uvs->GetDirectArray().Add(KRudVector2(0.25 * point + l, l));
        mesh->GetLayer(l)->SetUVs(uvs, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
    }
    KRudLayerElementMaterial* materials = KRudLayerElementMaterial::Create(mesh, "");
    materials->SetMappingMode(KRudLayerElement::eALL_SAME);
    materials->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    materials->GetIndexArray().Add(0);
    mesh->GetLayer(0)->SetMaterials(materials);

    for (const char* version : {"RUD201000", "RUD200900", "RUD200611", "RUD200608", "RUD200602_DR75",
                                "RUD200508_DR70", "RUD60_DR60"}) {
        SCOPED_TRACE(version);
        const std::vector<KRudScene*> trips = ThreeTrips(version);
        for (KRudScene* trip : trips)
            EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudLayeredTexture>(trip), 1);
        ExpectAtRest(trips);
    }
}

INSTANTIATE_TEST_SUITE_P(RudWriters, KRud6RepeatedTripsTest, ::testing::ValuesIn(RudRows(false)),
                         EveryWriterRowName);

}  // namespace
}  // namespace rudsdk_20102
