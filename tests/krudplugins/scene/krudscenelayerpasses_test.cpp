/*
 * Tests the scene passes that reconcile the material and texture elements of mesh layers with the
 * materials and textures connected to the nodes showing those meshes. The Connect passes go from
 * elements to nodes: what an element's direct array names ends up on the node, and the indices are
 * rewritten to the node's order. The Convert and Build passes go the other way, from indices that
 * number a node's objects to a filled direct array. A typical test builds a mesh with the
 * fixture's helpers, runs the passes and reads indices, modes and direct arrays back. The last two
 * tests compare two ways of walking a scene's geometries and run a loader-style traversal over a
 * scene made in code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/krudquery.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"

using namespace rudsdk_20102;

namespace {

using Ints = std::vector<int>;

class ScenePassesTest : public GeometryTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the scene is created from the mManager it
        // leaves ready.
        GeometryTest::SetUp();
        mScene = KRudScene::Create(mManager, "scene");
        ASSERT_NE(mScene, nullptr);
    }

    // A mesh of the scene, used by a new node of the scene unless unused.
    KRudMesh* SceneMesh(const char* name, bool used = true)
    {
        KRudMesh* mesh = Mesh(name);
        if (used) {
            // The node gets the mesh's name, and callers reach it later through mesh->GetNode().
            KRudNode* node = KRudNode::CreateInScene(mScene, name);
            EXPECT_TRUE(node->AddNodeAttribute(mesh));
        }
        // Membership is added only if attaching to a node has not already given the mesh a scene,
        // so used and unused meshes both end up as members without being added twice.
        if (!mesh->GetScene()) { EXPECT_TRUE(mScene->AddMember(mesh)); }
        return mesh;
    }
    KRudSurfaceMaterial* Material(const char* name) { return KRudSurfaceLambert::Create(mManager, name); }

    // Adds a new material element in the given mode to that layer, creating layers until the index
    // exists. Asking for layer 1 on a mesh without layers makes layers 0 and 1.
    static KRudLayerElementMaterial* Materials(KRudMesh& mesh, int layer, KRudLayerElement::EReferenceMode mode)
    {
        while (mesh.GetLayerCount() <= layer) mesh.CreateLayer();
        // The unchecked cast relies on eMATERIAL being the type requested just below; change both
        // together.
        auto* element = static_cast<KRudLayerElementMaterial*>(
            mesh.GetLayer(layer)->CreateLayerElementOfType(KRudLayerElement::eMATERIAL));
        element->SetReferenceMode(mode);
        return element;
    }
    // Texture counterpart of Materials. The channel is passed as the element type, so it must be a
    // texture channel for the cast to KRudLayerElementTexture to hold.
    static KRudLayerElementTexture* Textures(KRudMesh& mesh, int layer, int channel,
                                             KRudLayerElement::EReferenceMode mode)
    {
        while (mesh.GetLayerCount() <= layer) mesh.CreateLayer();
        auto* element =
            static_cast<KRudLayerElementTexture*>(mesh.GetLayer(layer)->CreateLayerElementOfType(channel, false));
        element->SetReferenceMode(mode);
        return element;
    }
    // Replaces the whole index array without checking ranges, which lets tests store -1 and
    // indices past the end.
    template <class Element>
    static void SetIndices(Element& element, const Ints& indices)
    {
        element.GetIndexArray().Clear();
        for (int index : indices) element.GetIndexArray().Add(index);
    }
    // Copies the indices into a vector so one EXPECT_EQ compares length, order and values, and
    // prints both lists on failure.
    template <class Element>
    static Ints Indices(Element& element)
    {
        Ints indices;
        for (int i = 0; i < element.GetIndexArray().GetCount(); ++i) indices.push_back(element.GetIndexArray().GetAt(i));
        return indices;
    }
    static void Connect(KRudNode& node, KRudObject* object)
    {
        // ASSERT_TRUE returns from the enclosing function, so this helper must return void, and a
        // failure here ends Connect but not the calling test.
        ASSERT_TRUE(KRudProperty(node.GetRootProperty()).ConnectSrcObject(object));
    }
    // A mesh of the scene whose node has the textures w and a, in that order.
    KRudMesh* MeshOfNodeWithTextures(KRudTexture*& w, KRudTexture*& a)
    {
        KRudMesh* mesh = SceneMesh("mesh");
        w = Texture("w");
        a = Texture("a");
        // Connection order fixes the source positions the tests count on: w is 0 and a is 1.
        Connect(*mesh->GetNode(), w);
        Connect(*mesh->GetNode(), a);
        return mesh;
    }

    KRudScene* mScene = nullptr;
};

// ---------------------------------------------------------------- writers

TEST_F(ScenePassesTest, AnIndexPastTheDirectEntriesBecomesMinusOneInBothWriterPasses)
{
    KRudMesh* mesh = SceneMesh("mesh");
    KRudNode* node = mesh->GetNode();

    // Materials: three in the view (and so on the node).
    KRudLayerElementMaterial* materials = Materials(*mesh, 0, KRudLayerElement::eINDEX_TO_DIRECT);
    for (const char* name : {"a", "b", "c"}) materials->GetDirectArray().Add(Material(name));
    // With three direct entries, 2 and 0 are valid, 5 is past the end and -1 already means none.
    // Only the 5 has to change, giving 2, 0, -1, -1.
    SetIndices(*materials, {2, 0, 5, -1});
    mScene->ConnectMaterials();
    EXPECT_EQ(Indices(*materials), (Ints{2, 0, -1, -1}));
    EXPECT_EQ(node->GetMaterialCount(), 3);

    // Textures: the node holds w; a and b join it behind w, the indices
    // follow the node's order, and so does the direct array: each index
    // names the texture it named before.
    KRudTexture* w = Texture("w");
    KRudTexture* a = Texture("a");
    KRudTexture* b = Texture("b");
    // Connecting w before the pass gives it source position 0, which makes the node's order differ
    // from the element's own order a, w, b.
    Connect(*node, w);
    KRudLayerElementTexture* diffuse = Textures(*mesh, 0, 13, KRudLayerElement::eINDEX_TO_DIRECT);
    for (KRudTexture* texture : {a, w, b}) diffuse->GetDirectArray().Add(texture);
    // Against a, w, b these indices name a, b, w and nothing. The node ends up with w, a, b, where
    // a is 1, b is 2 and w is 0, so the result is 1, 2, 0, -1.
    SetIndices(*diffuse, {0, 2, 1, 5});
    // A Direct element becomes IndexToDirect over its direct entries.
    KRudLayerElementTexture* bump = Textures(*mesh, 1, KRudLayerElement::eCHANNEL_BUMP, KRudLayerElement::eDIRECT);
    // The same b is also in the diffuse element. It must be connected to the node once, which is
    // why the count below is 3 and not 4.
    bump->GetDirectArray().Add(b);

    mScene->ConnectTextures();
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(node), 3);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudTexture>(node, 1), a);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudTexture>(node, 2), b);
    EXPECT_EQ(Indices(*diffuse), (Ints{1, 2, 0, -1}));
    // The direct array has to be reordered along with the indices; rewriting the indices alone
    // would make them name other textures.
    ASSERT_EQ(diffuse->GetDirectArray().GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(diffuse->GetDirectArray().GetAt(i), KRudObject::GetSrcObject<KRudTexture>(node, i));
    EXPECT_EQ(bump->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    // The single direct entry b turns into the single index 2, b's position on the node, and the
    // direct array now reaches that position as well.
    EXPECT_EQ(Indices(*bump), (Ints{2}));
    EXPECT_EQ(bump->GetDirectArray().GetAt(2), b);
}

TEST_F(ScenePassesTest, WriterPassesDropTheElementsOfAGeometryNoNodeUses)
{
    KRudMesh* unused = SceneMesh("unused", false);
    KRudMesh* used = SceneMesh("used");
    // Both meshes get identical elements, so a different outcome can come only from whether a node
    // uses the mesh.
    for (KRudMesh* mesh : {unused, used}) {
        Materials(*mesh, 0, KRudLayerElement::eINDEX_TO_DIRECT);
        Materials(*mesh, 1, KRudLayerElement::eDIRECT);
        Textures(*mesh, 1, KRudLayerElement::eCHANNEL_BUMP, KRudLayerElement::eINDEX_TO_DIRECT);
        mesh->GetLayer(0)->CreateLayerElementOfType(KRudLayerElement::eNORMAL);
    }
    // Two material elements, one texture element and the normals make four.
    ASSERT_EQ(unused->GetElementCount(), 4);

    // Each pass removes its own kind: this one takes the two material elements, leaving 2, and the
    // texture pass takes one more, leaving 1. The material elements differ in mode, so neither
    // mode shields an element from removal.
    mScene->ConnectMaterials();
    EXPECT_EQ(unused->GetLayer(0)->GetMaterials(), nullptr);
    EXPECT_EQ(unused->GetLayer(1)->GetMaterials(), nullptr);
    EXPECT_EQ(unused->GetElementCount(), 2);
    mScene->ConnectTextures();
    EXPECT_EQ(unused->GetLayer(1)->GetTextures(KRudLayerElement::eCHANNEL_BUMP), nullptr);
    EXPECT_EQ(unused->GetElementCount(), 1);  // the normals stay
    // The used mesh keeps all four although its material and texture elements have empty arrays,
    // so emptiness is no reason to drop one.
    EXPECT_EQ(used->GetElementCount(), 4);
    EXPECT_NE(used->GetLayer(1)->GetMaterials(), nullptr);
}

// ---------------------------------------------------------------- readers

TEST_F(ScenePassesTest, MaterialIndicesBecomeIndexToDirectAgainstTheNodesMaterials)
{
    KRudMesh* mesh = SceneMesh("mesh");
    KRudNode* node = mesh->GetNode();
    KRudSurfaceMaterial* x = Material("X");
    KRudSurfaceMaterial* y = Material("Y");
    // X becomes material 0 and Y material 1 of the node; the indices below count in this order.
    node->AddMaterial(x);
    node->AddMaterial(y);
    KRudLayerElementMaterial* indexed = Materials(*mesh, 0, KRudLayerElement::eINDEX);
    // The node has two materials, so 7 names none and must become -1, while 1 and 0 keep their
    // values.
    SetIndices(*indexed, {1, 0, 7});
    KRudLayerElementMaterial* toDirect = Materials(*mesh, 1, KRudLayerElement::eINDEX_TO_DIRECT);
    // Index 2 is out of range too, but this element is already IndexToDirect. It tells the two
    // passes apart: conversion leaves the 2 alone, and the build turns it into -1.
    SetIndices(*toDirect, {1, 2});
    // A geometry without a node is left alone.
    KRudLayerElementMaterial* orphan = Materials(*SceneMesh("orphan", false), 0, KRudLayerElement::eINDEX);
    SetIndices(*orphan, {0});

    // The conversion alone touches Index elements only.
    mScene->ConvertMaterialIndexToDirect();
    EXPECT_EQ(indexed->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(Indices(*indexed), (Ints{1, 0, -1}));
    EXPECT_EQ(Indices(*toDirect), (Ints{1, 2}));

    // Added after the conversion has run, so only the build can change its mode. This shows that
    // the build converts Index elements itself and needs no earlier call.
    KRudLayerElementMaterial* late = Materials(*mesh, 2, KRudLayerElement::eINDEX);
    SetIndices(*late, {0, 1});
    mScene->BuildMaterialLayersDirectArray();
    EXPECT_EQ(Indices(*toDirect), (Ints{1, -1}));
    EXPECT_EQ(late->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(Indices(*late), (Ints{0, 1}));
    // The direct array follows the node's order X, Y and not the order of the indices 1, 0, so the
    // indices stay valid unchanged.
    ASSERT_EQ(indexed->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(indexed->GetDirectArray().GetAt(0), x);
    EXPECT_EQ(indexed->GetDirectArray().GetAt(1), y);
    EXPECT_EQ(orphan->GetReferenceMode(), KRudLayerElement::eINDEX);
    EXPECT_EQ(Indices(*orphan), (Ints{0}));
}

// A mesh that two nodes show: its material element names the materials of
// the node its view shows (the first), not those of the node that took
// the mesh last, which keeps its own.
TEST_F(ScenePassesTest, MaterialIndicesOfASharedMeshNameTheMaterialsOfTheNodeItsViewShows)
{
    KRudMesh* mesh = SceneMesh("mesh");
    // Braced initialisers are evaluated left to right, and the mesh has one node at this point, so
    // nodes[0] is the first user. After the next line GetNode() returns the second, so it can no
    // longer supply the first.
    KRudNode* nodes[2] = {mesh->GetNode(), KRudNode::CreateInScene(mScene, "second")};
    ASSERT_TRUE(nodes[1]->AddNodeAttribute(mesh));
    ASSERT_EQ(mesh->GetNode(), nodes[1]);
    for (const char* name : {"X", "Y"})
        nodes[0]->AddMaterial(Material(name));
    nodes[1]->AddMaterial(Material("Z"));
    // Copies both material lists before the pass, so the end of the test can show that neither
    // node gained, lost or reordered any.
    const std::vector<KRudSurfaceMaterial*> materials[2] = {{nodes[0]->GetMaterial(0), nodes[0]->GetMaterial(1)},
                                                            {nodes[1]->GetMaterial(0)}};
    KRudLayerElementMaterial* indexed = Materials(*mesh, 0, KRudLayerElement::eINDEX);
    // The second node has only Z, so resolving against it would turn index 1 into -1. Both indices
    // surviving means that X and Y were used.
    SetIndices(*indexed, {1, 0});

    mScene->BuildMaterialLayersDirectArray();
    EXPECT_EQ(Indices(*indexed), (Ints{1, 0}));
    std::vector<KRudSurfaceMaterial*> direct;
    for (int i = 0; i < indexed->GetDirectArray().GetCount(); ++i)
        direct.push_back(indexed->GetDirectArray().GetAt(i));
    EXPECT_EQ(direct, materials[0]);
    for (int n = 0; n < 2; ++n) {
        std::vector<KRudSurfaceMaterial*> kept;
        for (int i = 0; i < nodes[n]->GetMaterialCount(); ++i)
            kept.push_back(nodes[n]->GetMaterial(i));
        EXPECT_EQ(kept, materials[n]) << n;
    }
}

TEST_F(ScenePassesTest, TextureIndicesPointIntoTheDirectArrayAndOnlyChannelThirteenIsFilled)
{
    KRudTexture* w = nullptr;
    KRudTexture* a = nullptr;
    KRudMesh* mesh = MeshOfNodeWithTextures(w, a);
    KRudLayerElementTexture* diffuse = Textures(*mesh, 0, 13, KRudLayerElement::eDIRECT);
    KRudLayerElementTexture* bump = Textures(*mesh, 0, KRudLayerElement::eCHANNEL_BUMP, KRudLayerElement::eDIRECT);
    KRudLayerElementTexture* specular =
        Textures(*mesh, 1, KRudLayerElement::eCHANNEL_SPECULAR_COLOR, KRudLayerElement::eINDEX);
    // On the node 1 is a and 3 is past the two textures. The first use of a makes it direct entry
    // 0, the 3 becomes -1, and the repeat reuses entry 0: 0, -1, 0.
    SetIndices(*specular, {1, 3, 1});

    mScene->BuildTextureLayersDirectArray();
    // The Direct element on channel 13 receives the node's whole texture list in node order and
    // keeps its mode.
    ASSERT_EQ(diffuse->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(diffuse->GetDirectArray().GetAt(0), w);
    EXPECT_EQ(diffuse->GetDirectArray().GetAt(1), a);
    EXPECT_EQ(diffuse->GetReferenceMode(), KRudLayerElement::eDIRECT);
    // The bump element is in Direct mode as well, yet stays empty because its channel is not 13.
    EXPECT_EQ(bump->GetDirectArray().GetCount(), 0);
    EXPECT_EQ(specular->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    // Only textures that an index names are added, so w is absent and the new indices no longer
    // match the node's positions.
    ASSERT_EQ(specular->GetDirectArray().GetCount(), 1);
    EXPECT_EQ(specular->GetDirectArray().GetAt(0), a);
    EXPECT_EQ(Indices(*specular), (Ints{0, -1, 0}));
}

TEST_F(ScenePassesTest, RepeatedIndicesKeepTheirObjectsAsTheDirectArrayGrows)
{
    // Each index's object is appended when first named; the positions of
    // earlier ones stay.
    KRudTexture* w = nullptr;
    KRudTexture* a = nullptr;
    // The call that makes the mesh also sets w and a through its reference parameters, so both are
    // valid from here on.
    KRudLayerElementTexture* specular = Textures(*MeshOfNodeWithTextures(w, a), 0,
                                                 KRudLayerElement::eCHANNEL_SPECULAR_COLOR, KRudLayerElement::eINDEX);
    // Traced: 1 appends a as entry 0, the next 1 reuses it, 0 appends w as entry 1, -1 stays, 1
    // gives 0 again, 5 is past the node's two textures and becomes -1, and the last 0 gives 1.
    SetIndices(*specular, {1, 1, 0, -1, 1, 5, 0});

    mScene->BuildTextureLayersDirectArray();
    ASSERT_EQ(specular->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(specular->GetDirectArray().GetAt(0), a);
    EXPECT_EQ(specular->GetDirectArray().GetAt(1), w);
    EXPECT_EQ(Indices(*specular), (Ints{0, 0, 1, -1, 0, -1, 1}));
}

// The passes reach a scene's geometries through the view of them a reader
// makes, else by a walk of the members: the same objects in the same order
// either way (a geometry that joins during the walk included), and the
// walk makes no view.
TEST_F(ScenePassesTest, AWalkThroughTheClassViewVisitsWhatThePlainWalkVisits)
{
    for (int i = 0; i < 4; ++i) {
        KRudNode* node = KRudNode::CreateInScene(mScene, ("node" + std::to_string(i)).c_str());
        // The null attributes lie among the scene's contents but are not geometries, so both walks
        // have to skip them.
        node->SetNodeAttribute(KRudNull::Create(mManager, ""));
        // Only mesh0 and mesh2 are made, and mesh2 has no node. The walk must find both, as it
        // goes by membership in the scene and not by use.
        if (i % 2 == 0) SceneMesh(("mesh" + std::to_string(i)).c_str(), i == 0);
    }
    const KRudPropertyHandle& members = mScene->GetRootProperty();
    // Each walk lists what it visits before the geometry that a visit of
    // the first one makes join, which must come last.
    auto walk = [&](bool viewed) {
        std::vector<KRudGeometry*> visited;
        KRudMesh* late = nullptr;
        auto visit = [&](KRudGeometry& geometry) {
            visited.push_back(&geometry);
            // Adds the extra geometry on the first visit only. Without this test each visit would
            // add another and the walk would keep extending itself.
            if (visited.size() == 1) {
                late = Mesh("late");
                EXPECT_TRUE(mScene->AddMember(late));
            }
        };
        if (viewed)
            KRudForEachSourceObjectOfViewed<KRudGeometry>(members, visit);
        else
            KRudForEachSourceObjectOf<KRudGeometry>(members, visit);
        EXPECT_EQ(visited.back(), late);
        // Dropping the late mesh from the list and destroying it restores the scene, so each walk
        // starts from the same members and the returned lists can be compared.
        visited.pop_back();
        late->Destroy();
        return visited;
    };
    const KRudConnectionPoint* point = KRudConnectionPointOf(members);
    ASSERT_NE(point, nullptr);
    // Taken before any walk, so that the check after the first viewed walk also covers the plain
    // one.
    const int views = point->GetViewCount();
    const std::vector<KRudGeometry*> plain = walk(false);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(walk(true), plain);
    EXPECT_EQ(point->GetViewCount(), views);
    const KRudClassId classes[] = {KRudNode::ClassId, KRudGeometry::ClassId};
    // Up to here the viewed walk had no geometry view to use and fell back to the members. Making
    // the views sends the next call down the other path, which must give the same list.
    KRudQueryClassId::MakeViews(members, classes, 2);
    EXPECT_EQ(walk(true), plain);
}

// ---------------------------------------------------------------- the demo's walk

TEST_F(ScenePassesTest, TheDemosWalkRunsOnASceneBuiltInCode)
{
    // root -> group (no attribute) -> quad (mesh, geometric translation)
    //      -> lamp (a plain node attribute)
    KRudNode* group = KRudNode::CreateInScene(mScene, "group");
    KRudNode* lamp = KRudNode::CreateInScene(mScene, "lamp");
    ASSERT_TRUE(lamp->AddNodeAttribute(KRudNodeAttribute::Create(mManager, "lamp")));
    KRudMesh* mesh = SceneMesh("quad");
    KRudNode* quad = mesh->GetNode();
    // Only this node gets a geometric translation, so a value read from the wrong node shows up in
    // the final comparison.
    quad->SetGeometricTranslation(KRudNode::eSOURCE_SET, KRudVector4(0, 0, 2, 0));
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(group));
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(lamp));
    ASSERT_TRUE(group->AddChild(quad));

    // A unit square in the z = 0 plane, listed counter-clockwise as seen from +z, which makes the
    // computed normals point to +z.
    SetPoints(*mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    mesh->InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX, 13);
    // UVs are added in control point order, so UV i belongs to point i and one corner number can
    // serve as both arguments of AddPolygon.
    for (const auto& uv : std::vector<KRudVector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}) mesh->AddTextureUV(uv, 13);
    // Splits the square along the diagonal from point 0 to point 2; both triangles keep the
    // winding of the outline.
    for (const Ints& triangle : {Ints{0, 1, 2}, Ints{0, 2, 3}}) {
        mesh->BeginPolygon();
        for (int corner : triangle) mesh->AddPolygon(corner, corner);
    }
    // Has to follow the polygons, since the normals are computed from them.
    mesh->ComputeVertexNormals();

    // The walk: root, children in order, default attribute and its type,
    // the geometric transform of set 0, and the mesh through the loader.
    struct Visited {
        std::string mName;
        int mType;
        double mGeometricZ;
        std::vector<WalkedVertex> mVertices;
    };
    std::vector<Visited> visited;
    std::vector<KRudNode*> pending = {mScene->GetRootNode()};
    while (!pending.empty()) {
        KRudNode* node = pending.back();
        pending.pop_back();
        // The pending list is a stack, so children are pushed last to first to come off in order.
        // The root pushes lamp, then group; group comes off and pushes quad, which is visited
        // before lamp.
        for (int i = node->GetChildCount() - 1; i >= 0; --i) pending.push_back(node->GetChild(i));
        KRudNodeAttribute* attribute = node->GetNodeAttribute();
        // Nodes without an attribute, here the root and the group, record -1 as their type, which
        // avoids reading through a null pointer.
        Visited entry{node->GetName(), attribute ? attribute->GetAttributeType() : -1,
                      node->GetGeometricTranslation(KRudNode::eSOURCE_SET)[2], {}};
        // Only meshes go through the loader's walk; other entries keep an empty vertex list.
        if (entry.mType == KRudNodeAttribute::eMESH) entry.mVertices = WalkLikeTheLoader(*node->GetMesh());
        visited.push_back(entry);
    }

    ASSERT_EQ(visited.size(), 4u);
    const char* names[] = {"RootNode", "group", "quad", "lamp"};
    const int types[] = {-1, -1, KRudNodeAttribute::eMESH, KRudNodeAttribute::eUNIDENTIFIED};
    for (size_t i = 0; i < visited.size(); ++i) {
        EXPECT_EQ(visited[i].mName, names[i]);
        EXPECT_EQ(visited[i].mType, types[i]) << names[i];
        EXPECT_EQ(visited[i].mGeometricZ, i == 2 ? 2.0 : 0.0) << names[i];
    }
    const std::vector<WalkedVertex>& vertices = visited[2].mVertices;
    // Two triangles of three corners give six vertices: the two corners on the diagonal are
    // repeated, not shared.
    ASSERT_EQ(vertices.size(), 6u);
    // Maps each emitted vertex to its control point, triangle by triangle. Vertex 5, for instance,
    // is point 3 at (0, 1, 0) with UV (0, 1).
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        const KRudVector4& point = mesh->GetControlPoints()[corners[f]];
        // The control points are narrowed to float before the exact comparison, matching the
        // precision of the walked vertex.
        EXPECT_EQ(vertices[f].mPosition[0], static_cast<float>(point[0])) << f;
        EXPECT_EQ(vertices[f].mPosition[1], static_cast<float>(point[1])) << f;
        EXPECT_FLOAT_EQ(vertices[f].mNormal[2], 1.0f) << f;
        EXPECT_EQ(vertices[f].mUV[0], uvs[corners[f]][0]) << f;
        EXPECT_EQ(vertices[f].mUV[1], uvs[corners[f]][1]) << f;
    }
}

}  // namespace
