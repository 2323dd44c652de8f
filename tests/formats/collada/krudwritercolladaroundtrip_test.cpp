// KRudWriterCollada: scenes written and read back by the Collada reader,
// with single matrices and with the steps of the pivot model.

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"
#include "tests/formats/collada/krudcolladawritefixture.h"
#include "tests/formats/support/kruddescribescene.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// The value a corner takes from element.
template <typename T>
T CornerValue(KRudLayerElementTemplate<T>& element, const KRudMesh& mesh, int polygon, int corner, int pv)
{
    // Place 0 serves the mappings not listed below, such as one value for all polygons.
    int place = 0;
    switch (element.GetMappingMode()) {
    case KRudLayerElement::eBY_CONTROL_POINT: place = mesh.GetPolygonVertex(polygon, corner); break;
    case KRudLayerElement::eBY_POLYGON_VERTEX: place = pv; break;
    case KRudLayerElement::eBY_POLYGON: place = polygon; break;
    default: break;
    }
    // With any reference mode but direct, the place found so far is a place in the index array. In
    // BuildScene's second UV set, corner 3 of the mesh reads index 1 and so takes (0.5, 0.125).
    if (element.GetReferenceMode() != KRudLayerElement::eDIRECT)
        place = element.GetIndexArray().GetAt(place);
    return element.GetDirectArray().GetAt(place);
}

// What each polygon of a mesh shows, corner by corner: its world position,
// normal, colour and the UVs of layers 0 and 1; sorted, as a document may
// group polygons by material.
struct KPolygon {
    // Each corner adds 14 numbers: 3 of position, 3 of normal, 4 of colour and 2 for each of the
    // two UV sets. A triangle thus holds 42, and a different corner count shows as a different
    // size.
    std::vector<double> mValues;
    bool operator<(const KPolygon& other) const { return mValues < other.mValues; }
};

// The mesh needs normals and vertex colours on layer 0 and UVs on layers 0 and 1: the elements are
// used without a check for null.
std::vector<KPolygon> Polygons(KRudNode& node, const KRudAffineMatrix& placement)
{
    std::vector<KPolygon> polygons;
    KRudMesh& mesh = *node.GetMesh();
    KRudLayer& layer0 = *mesh.GetLayer(0);
    // The corner count pv runs on across polygons and is not reset, as values by polygon vertex
    // are stored one after another for the whole mesh.
    for (int polygon = 0, pv = 0; polygon < mesh.GetPolygonCount(); ++polygon) {
        KPolygon record;
        for (int corner = 0; corner < mesh.GetPolygonSize(polygon); ++corner, ++pv) {
            // Only the point is placed; normals are compared as the mesh holds them.
            const KRudVector4 point = placement.MultT(mesh.GetControlPoints()[mesh.GetPolygonVertex(polygon, corner)]);
            const KRudVector4 normal = CornerValue(*layer0.GetNormals(), mesh, polygon, corner, pv);
            const KRudColor color = CornerValue(*layer0.GetVertexColors(), mesh, polygon, corner, pv);
            for (double value : {point[0], point[1], point[2], normal[0], normal[1], normal[2],
                                 color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()})
                record.mValues.push_back(value);
            for (int layer = 0; layer < 2; ++layer) {
                const KRudVector2 uv = CornerValue(*mesh.GetLayer(layer)->GetUVs(), mesh, polygon, corner, pv);
                record.mValues.push_back(uv[0]);
                record.mValues.push_back(uv[1]);
            }
        }
        polygons.push_back(record);
    }
    std::sort(polygons.begin(), polygons.end());
    return polygons;
}

// Builds one scene that uses rotation order, pivot, geometric transform, two UV sets and two
// materials together, and holds the helpers that compare global transforms before and after a
// trip.
class KColladaRoundTripTest : public KColladaWriteFixture {
protected:
    void BuildScene()
    {
        // In centimetres the unit's scale factor is 1.0, which the test expects to read back.
        mScene->GetGlobalSettings()->SetSystemUnit(KRudSystemUnit::cm);
        KRudNode* parent = AddNode("Parent");
        parent->SetDefaultTranslation(KRudVector4(1.0, 2.0, 3.0, 0.0));
        parent->SetDefaultRotation(KRudVector4(10.0, 20.0, 30.0, 0.0));
        KRudNode* turned = AddNode("Turned", parent);
        turned->SetDefaultRotation(KRudVector4(10.0, 20.0, 30.0, 0.0));
        // The rotation order turns the rotation while it is active.
        turned->SetRotationOrder(KRudNode::eSOURCE_SET, 5);
        turned->SetRotationActive(true);
        turned->SetDefaultScaling(KRudVector4(2.0, 2.0, 2.0, 0.0));
        KRudNode* pivoted = AddNode("Pivoted", turned);
        // A pivot and its inverse cancel out unless something turns between them, so the 45
        // degrees on the next line are what make the pivot matter.
        pivoted->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.0, 0.0));
        pivoted->SetDefaultRotation(KRudVector4(0.0, 0.0, 45.0, 0.0));
        KRudNode* geometric = AddNode("Geo", parent);
        // This moves only the mesh of Geo, not its node: the points stand 5 higher on Y than the
        // node's own transform puts them.
        geometric->SetGeometricTranslation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 5.0, 0.0, 0.0));
        geometric->SetDefaultTranslation(KRudVector4(-1.0, 0.0, 0.0, 0.0));

        KRudMesh* mesh = AddMesh(*geometric);
        KRudLayer& layer0 = *mesh->GetLayer(0);
        auto* normals = CreateElement<KRudLayerElementNormal>(layer0, KRudLayerElement::eNORMAL,
                                                       KRudLayerElement::eBY_POLYGON_VERTEX,
                                                       KRudLayerElement::eDIRECT);
        auto* uvs = CreateElement<KRudLayerElementUV>(layer0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                                               KRudLayerElement::eBY_POLYGON_VERTEX,
                                               KRudLayerElement::eDIRECT);
        // The mesh has 10 polygon corners over 6 control points. Odd corners take the normal (0,
        // 0.6, 0.8), also of length 1, and each corner has its own UV, for example (0.3, 0.85) at
        // corner 3, so values given to the wrong corner show up.
        for (int pv = 0; pv < 10; ++pv) {
            normals->GetDirectArray().Add(KRudVector4(0.0, pv % 2 ? 0.6 : 0.0, pv % 2 ? 0.8 : 1.0, 0.0));
            uvs->GetDirectArray().Add(KRudVector2(pv * 0.1, 1.0 - pv * 0.05));
        }
        auto* colors = CreateElement<KRudLayerElementVertexColor>(layer0, KRudLayerElement::eVERTEX_COLOR,
                                                           KRudLayerElement::eBY_CONTROL_POINT,
                                                           KRudLayerElement::eDIRECT);
        // Colours go by control point, from (0, 0.5, 1) at point 0 to (1, 0.5, 0) at point 5,
        // unlike the normals and UVs by corner.
        for (int point = 0; point < 6; ++point)
            colors->GetDirectArray().Add(KRudColor(point / 5.0, 0.5, 1.0 - point / 5.0, 1.0));
        KRudLayer& layer1 = *mesh->GetLayer(mesh->CreateLayer());
        auto* uvs1 = CreateElement<KRudLayerElementUV>(layer1, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                                                KRudLayerElement::eBY_POLYGON_VERTEX,
                                                KRudLayerElement::eINDEX_TO_DIRECT);
        uvs1->GetDirectArray().Add(KRudVector2(0.25, 0.75));
        uvs1->GetDirectArray().Add(KRudVector2(0.5, 0.125));
        // One index a corner, ten in all, into the two UVs above.
        for (int index : {1, 0, 0, 1, 1, 0, 0, 1, 1, 0})
            uvs1->GetIndexArray().Add(index);
        // Two materials: two polygon groups, which must not reorder the UV sets.
        SetMaterials(*geometric, *mesh, {"A", "B"}, {0, 1, 0});
    }

    // Each node's global transform by name.
    static void Globals(KRudNode& node, std::map<std::string, KRudAffineMatrix>& globals)
    {
        // Names are the keys, so they must be unique in the scene: a second node of the same name
        // would replace the first. The node passed in is not recorded itself, only what is below
        // it.
        for (int i = 0; i < node.GetChildCount(); ++i) {
            KRudNode& child = *node.GetChild(i);
            globals[child.GetName()] = child.EvaluateGlobalTransform(KTime(0));
            Globals(child, globals);
        }
    }

    static void ExpectNear(const KRudAffineMatrix& a, const KRudAffineMatrix& b, const std::string& what)
    {
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(a.Data()[k], b.Data()[k], 1e-5) << what << " element " << k;
    }
};

TEST_F(KColladaRoundTripTest, NamesTransformsAndMeshesComeBack)
{
    BuildScene();
    std::map<std::string, KRudAffineMatrix> globals;
    // Taken once, before the first write. Both passes compare against these values, so a write
    // that changed the scene would show in the second pass.
    Globals(*mScene->GetRootNode(), globals);
    KRudNode* geometric = FindNode(mScene->GetRootNode(), "Geo");
    // Geo has only a geometric translation, so no rotation and a scaling of 1 complete its
    // transform.
    const KRudAffineMatrix geometricTransform(geometric->GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                              KRudVector4(), KRudVector4(1.0, 1.0, 1.0, 0.0));
    // The geometric transform is the right factor and so acts on the points first, before the
    // node's global transform.
    const std::vector<KPolygon> expected = Polygons(*geometric, globals["Geo"] * geometricTransform);

    for (bool singleMatrix : {true, false}) {
        SCOPED_TRACE(singleMatrix ? "single matrix" : "pivot steps");
        SetSwitches(false, singleMatrix);
        const std::string path = Path("roundtrip.dae");
        ASSERT_TRUE(Write(mScene, path));
        // Each pass reads into a new scene, so nothing of the first form can satisfy the checks of
        // the second.
        KRudScene* read = KRudScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, read));

        EXPECT_EQ(read->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 1.0);
        // The call also returns a value through its reference argument; that goes to a temporary
        // int, which lives until the end of the full expression, and is not checked.
        EXPECT_EQ(read->GetGlobalSettings()->GetAxisSystem().GetUpVector(*std::make_unique<int>()), 2);
        // The reader's names take no '-'.
        const std::string pivotChild = singleMatrix ? "" : "(Geo_Pivot)";
        // With pivot steps the geometric transform comes back as an extra child of Geo; with a
        // single matrix there is no such child.
        EXPECT_EQ(Tree(*read->GetRootNode()), "Parent(Turned(Pivoted) Geo" + pivotChild + ")");
        // The loop covers the nodes of the scene written, so the extra pivot child is not compared
        // here; its place is checked through the polygons below.
        for (const auto& global : globals) {
            KRudNode* node = FindNode(read->GetRootNode(), global.first);
            ASSERT_TRUE(node) << global.first;
            ExpectNear(node->EvaluateGlobalTransform(KTime(0)), global.second, global.first);
        }

        KRudNode* meshNode = FindNode(read->GetRootNode(), singleMatrix ? "Geo" : "Geo_Pivot");
        ASSERT_TRUE(meshNode && meshNode->GetMesh());
        // No geometric transform is applied on this side: its 5 on Y must already be in the points
        // or in the pivot child's own transform, depending on the form written.
        const std::vector<KPolygon> polygons = Polygons(*meshNode, meshNode->EvaluateGlobalTransform(KTime(0)));
        ASSERT_EQ(polygons.size(), expected.size());
        // Polygons are paired by their place in the sorted lists, not by their index in the mesh.
        for (size_t p = 0; p < polygons.size(); ++p) {
            ASSERT_EQ(polygons[p].mValues.size(), expected[p].mValues.size()) << p;
            for (size_t v = 0; v < polygons[p].mValues.size(); ++v)
                EXPECT_NEAR(polygons[p].mValues[v], expected[p].mValues[v], 1e-5) << p << " " << v;
        }
    }
}

// The corners of the node's mesh polygon after polygon, where placement
// puts them.
std::vector<KRudVector4> Corners(KRudNode& node, const KRudAffineMatrix& placement)
{
    // Nothing is sorted here, unlike in Polygons: two lists match only when polygons and corners
    // come in the same order.
    std::vector<KRudVector4> corners;
    const KRudMesh& mesh = *node.GetMesh();
    for (int polygon = 0; polygon < mesh.GetPolygonCount(); ++polygon) {
        for (int corner = 0; corner < mesh.GetPolygonSize(polygon); ++corner)
            corners.push_back(placement.MultT(mesh.GetControlPoints()[mesh.GetPolygonVertex(polygon, corner)]));
    }
    return corners;
}

// The node's geometric transform of the source set.
KRudAffineMatrix GeometricTransform(const KRudNode& node)
{
    return KRudAffineMatrix(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                            node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                            node.GetGeometricScaling(KRudNode::eSOURCE_SET));
}

// A failed ASSERT leaves only this function, not the test that called it, so the caller's next
// checks still run.
void ExpectSameCorners(const std::vector<KRudVector4>& corners, const std::vector<KRudVector4>& expected)
{
    ASSERT_EQ(corners.size(), expected.size());
    for (size_t c = 0; c < corners.size(); ++c) {
        // The tolerance is 1e-5 up to a magnitude of 1 and grows with the value beyond it: an
        // expected 200 allows 0.002. This leaves room for assimp's single precision floats.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(corners[c][axis], expected[c][axis], 1e-5 * std::max(1.0, std::fabs(expected[c][axis])))
                << "corner " << c << " axis " << axis;
    }
}

// The name of the material each polygon of the node's mesh shows.
std::vector<std::string> PolygonMaterials(KRudNode& node)
{
    std::vector<std::string> names;
    const KRudMesh& mesh = *node.GetMesh();
    KRudLayerElementMaterial* element = mesh.GetLayer(0)->GetMaterials();
    for (int polygon = 0; polygon < mesh.GetPolygonCount(); ++polygon) {
        // Any mapping other than by polygon has its one index at place 0.
        const int at = element->GetMappingMode() == KRudLayerElement::eBY_POLYGON ? polygon : 0;
        // The index points into the node's list of materials, not into the mesh, so nodes that
        // share a mesh can give different names for the same polygon.
        names.push_back(node.GetMaterial(element->GetIndexArray().GetAt(at))->GetName());
    }
    return names;
}

// A mesh that several nodes show, with geometric transforms of their own,
// the same as another's, or none, and one with materials of its own: each
// node's polygons read back where the scene shows them, by our reader at
// every time of the animation and by assimp, with the node's materials;
// the document holds one geometry per form the mesh takes, and the scene
// comes back as it was.
TEST_F(KColladaRoundTripTest, AMeshSeveralNodesShowStandsWhereEachShowsIt)
{
    // Polygons as the scene holds them, compared corner by corner; in
    // meters, which assimp does not scale.
    SetSwitches(false, true);
    mScene->GetGlobalSettings()->SetSystemUnit(KRudSystemUnit(100.0, 1.0));
    const struct {
        const char* mName;
        KRudVector4 mTranslation;
        KRudVector4 mRotation;
        KRudVector4 mScaling;
    } shown[] = {
        {"Moved", KRudVector4(10.0, 0.0, 0.0, 0.0), KRudVector4(), KRudVector4(1.0, 1.0, 1.0, 0.0)},
        {"MovedToo", KRudVector4(10.0, 0.0, 0.0, 0.0), KRudVector4(), KRudVector4(1.0, 1.0, 1.0, 0.0)},
        {"Repainted", KRudVector4(10.0, 0.0, 0.0, 0.0), KRudVector4(), KRudVector4(1.0, 1.0, 1.0, 0.0)},
        {"Turned", KRudVector4(0.0, -1.0, 2.0, 0.0), KRudVector4(0.0, 0.0, 90.0, 0.0),
         KRudVector4(3.0, 1.0, 1.0, 0.0)},
        {"Plain", KRudVector4(), KRudVector4(), KRudVector4(1.0, 1.0, 1.0, 0.0)},
    };
    KRudMesh* mesh = nullptr;
    std::vector<KRudNode*> nodes;
    for (const auto& each : shown) {
        KRudNode* node = AddNode(each.mName);
        node->SetGeometricTranslation(KRudNode::eSOURCE_SET, each.mTranslation);
        node->SetGeometricRotation(KRudNode::eSOURCE_SET, each.mRotation);
        node->SetGeometricScaling(KRudNode::eSOURCE_SET, each.mScaling);
        if (nodes.empty()) {
            mesh = AddMesh(*node);
            // Polygons 0 and 1 take the first material and polygon 2 the second. Grouping by
            // material then keeps the scene's polygon order, which the comparisons corner by
            // corner need; with 0, 1, 0 the groups would put polygon 2 before polygon 1.
            SetMaterials(*node, *mesh, {"Red", "Blue"}, {0, 0, 1});
        } else {
            // The same mesh object is set on each further node, so the nodes differ only in their
            // geometric transforms, materials and places.
            node->SetNodeAttribute(mesh);
            // One shows materials of its own, the others the first's.
            const bool repainted = std::string(each.mName) == "Repainted";
            // Both materials must be added in this order, as the mesh's indices 0 and 1 look them
            // up by place. Repainted thus shows Green, Green, Grey where the others show Red, Red,
            // Blue.
            for (int i = 0; i < 2; ++i)
                node->AddMaterial(repainted ? KRudSurfaceLambert::Create(mManager, i ? "Grey" : "Green")
                                            : nodes[0]->GetMaterial(i));
        }
        const double row = double(nodes.size());
        // The default X of 0 differs from the curve's first key in every row but the first:
        // MovedToo starts at 1 on X. A document that placed it by the default instead of by the
        // animation's start would fail the comparison with assimp.
        node->SetDefaultTranslation(KRudVector4(0.0, row, 0.0, 0.0));
        Animate(*node, "Lcl Translation", "X", {{0.0, row}, {1.0, 4.0 + row}});
        nodes.push_back(node);
    }
    const std::vector<std::string> before = DescribeScene(*mScene);

    const std::string path = Path("instanced.dae");
    ASSERT_TRUE(Write(mScene, path));
    // With a tolerance of 0 the write must leave the scene exactly as it was, whatever it does to
    // the mesh to give it its several forms.
    EXPECT_EQ(DiffDescriptions(before, DescribeScene(*mScene), 0.0), std::vector<std::string>{});
    XmlDocument document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_TRUE(document);
    const KColladaSchema schema;
    ASSERT_TRUE(schema.IsLoaded());
    EXPECT_EQ(schema.Check(document.get()), "");
    xmlNode* root = xmlDocGetRootElement(document.get());
    // Five nodes need four geometries: Moved and MovedToo share one, Repainted needs its own for
    // its materials, Turned for its geometric transform, and Plain shows the mesh without any.
    EXPECT_EQ(Children(Find(root, "library_geometries"), "geometry").size(), 4u);
    const auto instanced = [&](const char* name) {
        return Attribute(Find(Find(root, "node", name), "instance_geometry"), "url");
    };
    EXPECT_EQ(instanced("MovedToo"), instanced("Moved"));
    EXPECT_NE(instanced("Repainted"), instanced("Moved"));

    KRudScene* read = KRudScene::Create(mManager, "read");
    ASSERT_TRUE(ReadFile(path, read)) << AllMessages();
    Assimp::Importer importer;
    // No post-processing flags: assimp does not triangulate, join or reorder, so its faces can be
    // compared directly.
    const aiScene* peer = importer.ReadFile(path, 0);
    ASSERT_NE(peer, nullptr) << importer.GetErrorString();
    for (KRudNode* node : nodes) {
        SCOPED_TRACE(node->GetName());
        KRudNode* readNode = FindNode(read->GetRootNode(), node->GetName());
        ASSERT_TRUE(readNode && readNode->GetMesh());
        EXPECT_EQ(PolygonMaterials(*readNode), PolygonMaterials(*node));
        // The time 0.25 lies between the two keys, so the position between them is compared too,
        // not just the keys' own values.
        for (double seconds : {0.0, 0.25, 1.0}) {
            SCOPED_TRACE(seconds);
            KTime time;
            time.SetSecondDouble(seconds);
            // The geometric transform is applied on both sides, so it makes no difference whether
            // the reader returns it on the node or within the points.
            ExpectSameCorners(Corners(*readNode, readNode->EvaluateGlobalTransform(time) * GeometricTransform(*readNode)),
                              Corners(*node, node->EvaluateGlobalTransform(time) * GeometricTransform(*node)));
        }
        // assimp places the node where the document does at the start.
        // assimp places the node where the document does at the start; a
        // mesh a material, in the order of the groups.
        const aiNode* peerNode = peer->mRootNode->FindNode(node->GetName());
        ASSERT_TRUE(peerNode);
        aiMatrix4x4 world;
        // Climbs from the node to the root, putting each parent's transform on the left. The
        // matrix starts as identity, and the root's own transform is included.
        for (const aiNode* up = peerNode; up; up = up->mParent)
            world = up->mTransformation * world;
        std::vector<KRudVector4> peerCorners;
        std::vector<std::string> peerMaterials;
        // assimp gives one mesh for each material of the geometry, so the node's meshes taken in
        // turn make up the whole list of polygons.
        for (unsigned m = 0; m < peerNode->mNumMeshes; ++m) {
            const aiMesh& peerMesh = *peer->mMeshes[peerNode->mMeshes[m]];
            aiString material;
            peer->mMaterials[peerMesh.mMaterialIndex]->Get(AI_MATKEY_NAME, material);
            for (unsigned f = 0; f < peerMesh.mNumFaces; ++f) {
                // One name a face, to line up with the one name a polygon that PolygonMaterials
                // gives.
                peerMaterials.push_back(material.C_Str());
                for (unsigned c = 0; c < peerMesh.mFaces[f].mNumIndices; ++c) {
                    const aiVector3D at = world * peerMesh.mVertices[peerMesh.mFaces[f].mIndices[c]];
                    peerCorners.emplace_back(at.x, at.y, at.z, 1.0);
                }
            }
        }
        EXPECT_EQ(peerMaterials, PolygonMaterials(*node));
        // assimp's node transforms are the static ones of the document, so they are compared with
        // the scene at time 0 only.
        ExpectSameCorners(peerCorners, Corners(*node, node->EvaluateGlobalTransform(KTime(0)) * GeometricTransform(*node)));
    }
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
