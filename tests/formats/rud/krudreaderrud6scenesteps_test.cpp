// What an RUD 6 read does to the scene once everything is read and
// connected: layer elements that name the node's materials and textures by
// index, skeletons of old files, trimmed-surface regions and subdivision
// levels; and the smallest file that imports a mesh.

#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "tests/formats/rud/krudrud6geometryscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using KReaderRud6SceneStepsTest = rud6test::KReaderRud6ReadFixture;
using rud6test::Block;
using rud6test::Doubles;
using rud6test::Element;
using rud6test::Ints;

// How one mesh names its materials and textures in its layer 0.
struct KLayerCase {
    // Shown only in the trace of a failed check; it has no part in the file written.
    const char* mName;
    // Used for the material and the texture element alike, so the entries of both index lists pair
    // up: one entry each for "AllSame", one per polygon for "ByPolygon".
    const char* mMapping;
    // Varies for the material element alone; the texture element is always written as
    // "IndexToDirect".
    const char* mMaterialReference;
    // Indices into the materials connected to the model, in connection order: 0 is Clay, 1 is
    // Gold.
    std::vector<int> mMaterials;
    // Indices into the textures connected to the model, in connection order: 0 is Bricks, 1 is
    // Tiles.
    std::vector<int> mTextures;
    // The material and texture each polygon ends with, by name.
    std::vector<std::pair<const char*, const char*>> mExpected;
};

// A mesh of two triangles, "Material::Clay" and "Material::Gold", the
// textures "Texture::Bricks" and "Texture::Tiles", all connected to the
// model in that order, and the layer 0 of the case.
rud6test::Writer TexturedMesh(const KLayerCase& c)
{
    // The case is captured by value, so the writer does not depend on how long the caller's object
    // lives.
    return [c](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) {
            rud6test::ObjectType(r, "Model", 1);
            rud6test::ObjectType(r, "Material", 2);
            rud6test::ObjectType(r, "Texture", 2);
        });
        Block(rud, "Objects", [&](KRud& r) {
            rud6test::Object(r, "Model", "Model::Box", "Mesh", [&](KRud& m) {
                m.FieldWriteNamedInt("Version", 232);
                Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
                // A negative entry closes a polygon and stands for vertex -entry - 1: -3 is vertex
                // 2 and -1 is vertex 0, which gives the triangles 0, 1, 2 and 2, 3, 0.
                Ints(m, "PolygonVertexIndex", {0, 1, -3, 2, 3, -1});
                Element(m, "LayerElementMaterial", c.mMapping, c.mMaterialReference,
                        [&](KRud& e) { Ints(e, "Materials", c.mMaterials); });
                Element(m, "LayerElementTexture", c.mMapping, "IndexToDirect",
                        [&](KRud& e) { Ints(e, "TextureId", c.mTextures); });
                rud6test::Layer(m, 0, {{"LayerElementMaterial", 0}, {"LayerElementTexture", 0}});
            });
            for (const char* material : {"Material::Clay", "Material::Gold"})
                rud6test::Object(r, "Material", material, "phong", [](KRud&) {});
            for (const char* texture : {"Texture::Bricks", "Texture::Tiles"}) {
                rud6test::Object(r, "Texture", texture, "", [&](KRud& t) {
                    // Skips the nine characters of "Texture::", so "Texture::Bricks" gets the file
                    // name "Bricks.tif".
                    const std::string file = std::string(texture + 9) + ".tif";
                    t.FieldWriteNamedString("FileName", file.c_str());
                });
            }
        });
        Block(rud, "Connections", [](KRud& r) {
            rud6test::Connect(r, {"OO", "Model::Box", "Model::Scene"});
            // The order of this list gives the layer indices their meaning. Swapping the two
            // materials or the two textures would change what every case expects.
            for (const char* source :
                 {"Material::Clay", "Material::Gold", "Texture::Bricks", "Texture::Tiles"})
                rud6test::Connect(r, {"OO", source, "Model::Box"});
        });
    };
}

// The material that a polygon of the node's mesh shows.
KRudSurfaceMaterial* PolygonMaterial(KRudNode& node, int polygon)
{
    // The node must have a mesh with a layer 0, as neither is checked here; only a missing
    // material element gives null.
    KRudLayerElementMaterial* element = node.GetMesh()->GetLayer(0)->GetMaterials();
    if (!element)
        return nullptr;
    // "AllSame" keeps a single entry that serves every polygon, so polygon 1 must look at entry 0
    // as well.
    const int at = element->GetMappingMode() == KRudLayerElement::eALL_SAME ? 0 : polygon;
    // An index array shorter than the polygon count gives null, which the caller reports as a
    // failed check instead of reading past the end.
    if (at >= element->GetIndexArray().GetCount())
        return nullptr;
    // The entry counts the node's materials, not the mesh's, which is why the helper takes the
    // node.
    return node.GetMaterial(element->GetIndexArray().GetAt(at));
}

// The file ties textures to polygons only through the layer. The read has to join the two index
// lists polygon by polygon and connect each texture to the diffuse color of the material on the
// same polygon.
TEST_F(KReaderRud6SceneStepsTest, TexturesOfTheLayersReachTheChannelsOfTheirMaterials)
{
    // In the crossed case, polygon 0 has material 1 and texture 0, so Gold gets Bricks, while
    // polygon 1 has material 0 and texture 1, so Clay gets Tiles. The last case writes "Index" as
    // the material reference and must resolve in the same way.
    const KLayerCase cases[] = {
        {"one for all", "AllSame", "IndexToDirect", {0}, {0},
         {{"Clay", "Bricks"}, {"Clay", "Bricks"}}},
        {"per polygon, crossed", "ByPolygon", "IndexToDirect", {1, 0}, {0, 1},
         {{"Gold", "Bricks"}, {"Clay", "Tiles"}}},
        {"materials by plain index", "ByPolygon", "Index", {0, 1}, {1, 1},
         {{"Clay", "Tiles"}, {"Gold", "Tiles"}}},
    };
    for (const KLayerCase& c : cases) {
        SCOPED_TRACE(c.mName);
        ASSERT_TRUE(Read(TexturedMesh(c))) << mReader->GetLastErrorString();
        KRudNode* box = mScene->FindNodeByName("Box");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->GetMesh(), nullptr);
        const KRudLayer* layer = box->GetMesh()->GetLayer(0);
        // Once the textures sit on the materials, the layer must no longer hold a diffuse texture
        // element of its own.
        EXPECT_EQ(layer->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR), nullptr);
        for (int p = 0; p < 2; ++p) {
            KRudSurfaceMaterial* material = PolygonMaterial(*box, p);
            ASSERT_NE(material, nullptr) << "polygon " << p;
            EXPECT_STREQ(material->GetName(), c.mExpected[size_t(p)].first) << "polygon " << p;
            const KRudProperty diffuse = material->FindProperty("DiffuseColor");
            // Exactly one source is expected, also in the first case, where both polygons share
            // Clay and Bricks: the same pair met twice must not be connected twice.
            ASSERT_EQ(diffuse.GetSrcObjectCount(), 1) << "polygon " << p;
            EXPECT_STREQ(diffuse.GetSrcObject(0)->GetName(), c.mExpected[size_t(p)].second)
                << "polygon " << p;
        }
    }
}


// A model of the file version given, inheriting "Rrs".
void WriteModel(KRud& rud, const char* fullName, const char* subType, int version)
{
    // The version is a parameter because the treatment of the inherit type depends on it; the
    // stored value is 2 whatever the version.
    rud6test::Object(rud, "Model", fullName, subType, [&](KRud& m) {
        m.FieldWriteNamedInt("Version", version);
        Block(m, "Properties60",
              [](KRud& p) { rud6test::IntProperty(p, "InheritType", "enum", "", {2}); });
    });
}

// Both files store inherit type 2 and differ only in the model version. At 231 the bone under a
// null ends with type 1; at 232 the stored 2 stays.
TEST_F(KReaderRud6SceneStepsTest, OldFilesSkeletonsUnderOtherNodesInheritLikeNewOnes)
{
    // (model version, inherit type after the read) of a bone under a null.
    const std::pair<int, int> cases[] = {{231, 1}, {232, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(Read([&](KRud& rud) {
            Block(rud, "Definitions", [](KRud& r) { rud6test::ObjectType(r, "Model", 2); });
            Block(rud, "Objects", [&](KRud& r) {
                WriteModel(r, "Model::Pelvis", "Null", c.first);
                WriteModel(r, "Model::Hip", "LimbNode", c.first);
            });
            Block(rud, "Connections", [](KRud& r) {
                rud6test::Connect(r, {"OO", "Model::Pelvis", "Model::Scene"});
                rud6test::Connect(r, {"OO", "Model::Hip", "Model::Pelvis"});
            });
        })) << mReader->GetLastErrorString();
        KRudNode* hip = mScene->FindNodeByName("Hip");
        ASSERT_NE(hip, nullptr);
        // Starts at a value that neither case expects, so a call that leaves it unset fails the
        // check.
        int type = -1;
        hip->GetTransformationInheritType(type);
        EXPECT_EQ(type, c.second);
    }
}

// Connections may give a node more than one parent node. A ladder of
// layers, each node a child of both nodes of the layer above, has 2^n paths
// down; a link back up from below would make a ring.
TEST_F(KReaderRud6SceneStepsTest, NodesOfSeveralParentsAreWalkedOnceAndRingsAreCut)
{
    // Each bone of the last layer is reached by 2^39 paths from the top, so a walk that follows
    // every path would not finish in practice; visiting each node once means 80 nodes.
    constexpr int kLayers = 40;
    // Builds the full name from layer and side: (0, 1) gives "Model::N0b".
    const auto name = [](int layer, int side) {
        return "Model::N" + std::to_string(layer) + (side ? "b" : "a");
    };
    ASSERT_TRUE(Read([&](KRud& rud) {
        Block(rud, "Definitions",
              [](KRud& r) { rud6test::ObjectType(r, "Model", 2 * kLayers); });
        Block(rud, "Objects", [&](KRud& r) {
            for (int layer = 0; layer < kLayers; ++layer) {
                for (int side = 0; side < 2; ++side) {
                    // The last layer: bones under nodes that are none.
                    const bool bone = layer == kLayers - 1;
                    // Version 231 makes the read adjust inherit types, so the ladder really gets
                    // walked, and the bones at its foot show whether the walk got there.
                    WriteModel(r, name(layer, side).c_str(), bone ? "LimbNode" : "Null", 231);
                }
            }
        });
        Block(rud, "Connections", [&](KRud& r) {
            for (int side = 0; side < 2; ++side)
                rud6test::Connect(r, {"OO", name(0, side).c_str(), "Model::Scene"});
            for (int layer = 1; layer < kLayers; ++layer) {
                for (int side = 0; side < 2; ++side) {
                    const std::string child = name(layer, side);
                    // Connects the child to both nodes of the layer above, which doubles the
                    // number of paths with each layer.
                    for (int above = 0; above < 2; ++above)
                        rud6test::Connect(r, {"OO", child.c_str(), name(layer - 1, above).c_str()});
                }
            }
            // N1b's second parent is N0b, whose parent it would become.
            rud6test::Connect(r, {"OO", name(0, 1).c_str(), name(1, 1).c_str()});
        });
    })) << mReader->GetLastErrorString();

    // The two sources are N2a and N2b; a third would be N0b, taken in as a child by the last
    // connection.
    KRudObject* ringed = mReader->FindObject(name(1, 1).c_str());
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(ringed), 2) << "no ring";
    for (int side = 0; side < 2; ++side) {
        auto* bone = KRudCast<KRudNode>(mReader->FindObject(name(kLayers - 1, side).c_str()));
        ASSERT_NE(bone, nullptr);
        int type = -1;
        bone->GetTransformationInheritType(type);
        // The same change as for the single bone of version 231, so cutting the ring and visiting
        // nodes once must not leave the last layer out.
        EXPECT_EQ(type, 1);
    }
}

// Covers two kinds of gathering that depend on connection order: boundaries are grouped into trim
// regions, and meshes are spread over the subdivision levels.
TEST_F(KReaderRud6SceneStepsTest, SurfacesGatherTheBoundariesAndLevelMeshesConnectedToThem)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) {
            // One trimmed surface, three boundaries, one subdivision and two meshes make seven.
            rud6test::ObjectType(r, "Geometry", 7);
            rud6test::ObjectType(r, "Model", 1);
        });
        Block(rud, "Objects", [](KRud& r) {
            rud6test::Object(r, "Geometry", "Geometry::Trim", "TrimNurbsSurface", [](KRud&) {});
            // Two regions: the outer loop with a hole, and an island.
            for (const auto& boundary : {std::make_pair("Geometry::Outer", 1),
                                         {"Geometry::Hole", 0}, {"Geometry::Island", 1}}) {
                rud6test::Object(r, "Geometry", boundary.first, "Boundary", [&](KRud& b) {
                    Block(b, "Properties60", [&](KRud& p) {
                        // The flag decides the grouping: 1 opens a new region and 0 joins the
                        // region already open. The flags 1, 0, 1 thus give Outer with Hole, then
                        // Island.
                        rud6test::IntProperty(p, "OuterBoundary", "bool", "", {boundary.second});
                    });
                });
            }
            // Three levels for only two meshes, so that one level is left without a mesh.
            rud6test::Object(r, "Geometry", "Geometry::Smooth", "Subdiv",
                             [](KRud& d) { d.FieldWriteNamedInt("LevelCount", 3); });
            for (const char* mesh : {"Geometry::Coarse", "Geometry::Fine"})
                rud6test::Object(r, "Geometry", mesh, "Mesh", [](KRud&) {});
            rud6test::Object(r, "Model", "Model::Smooth", "Subdiv", [](KRud& m) {
                // The model names its attribute here, and no connection links the two. The meshes
                // below are connected to the model and still have to reach this attribute.
                m.FieldWriteNamedString("NodeAttributeName", "Geometry::Smooth");
            });
        });
        Block(rud, "Connections", [](KRud& r) {
            // Hole must follow Outer and come before Island to land in the first region.
            for (const char* boundary : {"Geometry::Outer", "Geometry::Hole", "Geometry::Island"})
                rud6test::Connect(r, {"OO", boundary, "Geometry::Trim"});
            rud6test::Connect(r, {"OO", "Model::Smooth", "Model::Scene"});
            // The first mesh connected becomes the base and the second the finest, so this order
            // matters.
            for (const char* mesh : {"Geometry::Coarse", "Geometry::Fine"})
                rud6test::Connect(r, {"OO", mesh, "Model::Smooth"});
        });
    })) << mReader->GetLastErrorString();

    auto* trim = KRudCast<KRudTrimNurbsSurface>(mReader->FindObject("Geometry::Trim"));
    ASSERT_NE(trim, nullptr);
    ASSERT_EQ(trim->GetTrimRegionCount(), 2);
    EXPECT_EQ(trim->GetBoundaryCount(0), 2);
    // The arguments are the boundary's index, then its region: (1, 0) is the second boundary of
    // region 0, and (0, 1) the first of region 1.
    EXPECT_EQ(trim->GetBoundary(1, 0), mReader->FindObject("Geometry::Hole"));
    EXPECT_EQ(trim->GetBoundary(0, 1), mReader->FindObject("Geometry::Island"));

    auto* smooth = KRudCast<KRudSubdiv>(mReader->FindObject("Geometry::Smooth"));
    ASSERT_NE(smooth, nullptr);
    ASSERT_EQ(smooth->GetLevelCount(), 3);
    EXPECT_EQ(smooth->GetBaseMesh(), mReader->FindObject("Geometry::Coarse"));
    // The level between base and finest has no mesh in the file and stays empty.
    EXPECT_EQ(smooth->GetMesh(1), nullptr);
    EXPECT_EQ(smooth->GetFinestMesh(), mReader->FindObject("Geometry::Fine"));
}

// A scene read as a member of another document: its members' names lose
// the document's name and "::" in front, and only that.
TEST_F(KReaderRud6SceneStepsTest, MembersOfANestedSceneLoseTheDocumentNameInFront)
{
    KRudScene* outer = KRudScene::Create(mManager, "Outer");
    // The scene has to be a member before the read, since the prefix is dropped for a nested
    // scene.
    ASSERT_TRUE(outer->AddMember(mScene));
    ASSERT_TRUE(Read([](KRud& rud) {
        Block(rud, "Document", [](KRud& r) { r.FieldWriteNamedString("Name", "Doc"); });
        rud6test::WriteObjects(rud, {{"Model", "Model::Doc::Cube", "Null"},
                                     {"Model", "Model::Doc:Ball", "Null"},
                                     {"Model", "Model::Do::Cone", "Null"},
                                     {"Model", "Model::Other::Doc::Box", "Null"},
                                     {"Model", "Model::Doc::", "Null"}});
    })) << mReader->GetLastErrorString();
    // Only "Doc::" right at the front counts. "Doc:Ball" has a single colon, "Do::Cone" only part
    // of the name, and "Other::Doc::Box" has it further in, so all three stay whole. "Doc::" alone
    // leaves an empty name.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"Model::Doc::Cube", "Cube"},  {"Model::Doc:Ball", "Doc:Ball"},
        {"Model::Do::Cone", "Do::Cone"}, {"Model::Other::Doc::Box", "Other::Doc::Box"},
        {"Model::Doc::", ""}};
    for (const auto& [fullName, name] : names) {
        // The look-up still uses the full name as written in the file, prefix included, although
        // the node's own name has been shortened.
        KRudNode* node = Node(fullName);
        ASSERT_NE(node, nullptr) << fullName;
        EXPECT_STREQ(node->GetName(), name) << fullName;
        EXPECT_STREQ(node->GetInitialName(), name) << fullName;
    }
}

// Goes through the importer and a file on disk instead of the fixture's reader. The file has no
// version entry, property block or layer, so the mesh must come in without them.
TEST_F(KReaderRud6SceneStepsTest, AMinimalAsciiFileImportsItsTriangleUnderTheRoot)
{
    const std::string path = Path("triangle.rud");
    ASSERT_TRUE(rud6test::WriteFile(path, rud6test::Form::eASCII, [](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { rud6test::ObjectType(r, "Model", 1); });
        Block(rud, "Objects", [](KRud& r) {
            rud6test::Object(r, "Model", "Model::Triangle", "Mesh", [](KRud& m) {
                Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
                Ints(m, "PolygonVertexIndex", {0, 1, -3});
            });
        });
        Block(rud, "Connections", [](KRud& r) {
            rud6test::Connect(r, {"OO", "Model::Triangle", "Model::Scene"});
        });
    }));
    KRudImporter* importer = KRudImporter::Create(mManager, "");
    ASSERT_TRUE(importer->Initialize(path.c_str())) << importer->GetError().GetLastErrorString();
    // A failed import is recorded without leaving the test, so the importer is still destroyed
    // below.
    EXPECT_TRUE(importer->Import(mScene)) << importer->GetError().GetLastErrorString();
    importer->Destroy();

    KRudNode* root = mScene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_STREQ(root->GetChild(0)->GetName(), "Triangle");
    KRudMesh* mesh = root->GetChild(0)->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetControlPointsCount(), 3);
    ASSERT_EQ(mesh->GetPolygonCount(), 1);
    EXPECT_EQ(mesh->GetPolygonSize(0), 3);
    // The third corner was stored as -3 to close the polygon and must come back as vertex 2.
    EXPECT_EQ(mesh->GetPolygonVertex(0, 2), 2);
}

}  // namespace
}  // namespace rudsdk_20102
