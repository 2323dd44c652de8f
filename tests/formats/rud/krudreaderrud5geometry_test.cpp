// The RUD 5 reader's geometry: legacy normals, polygon groups, vertex
// colours, texture layers and their ids, NURBS forms and knots, sizes the
// file does not back, and the object encoding's layers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/formats/rud/krudrud5fullscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"
#include "tests/formats/support/klargestrequest.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

using rud5test::Model;
using rud5test::Named;
using rud6test::Block;
using rud6test::Doubles;
using rud6test::Form;
using rud6test::Ints;
using rud6test::Writer;

// Each test writes records through a callback, reads the file back at file version 5800, then
// finds objects through mReader or mScene. ReadModel wraps its content in one legacy model; the
// object encoding tests call Read themselves and write their own Definitions and Objects blocks.
class KReaderRud5GeometryTest : public rud6test::KRudReadFixture<KRudReaderRud, 5800> {
protected:
    // The legacy model "Model::Shape" of the given block, read; its node.
    KRudNode* ReadModel(const Writer& content, Form form = Form::eBINARY)
    {
        // A failed read is reported without stopping, and the lookup still runs, so callers check
        // the returned node with an ASSERT before they use it. Legacy models are found by bare
        // name, here "Shape", while the object encoding tests below look up "Model::Shape".
        EXPECT_TRUE(Read([&](KRud& rud) { Model(rud, "Model::Shape", content); }, form));
        return KRudCast<KRudNode>(mReader->FindObject("Shape"));
    }
};

// Three triangles over five points.
void WriteTriangles(KRud& rud)
{
    // Point 0 is at the origin, points 1 to 3 complete a unit square and point 4 lies at x = 2,
    // outside it.
    Doubles(rud, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0});
    // The last corner of each polygon is stored complemented, which marks its end: ~2 is -3 in the
    // file and stands for point 2. The polygons are 0 1 2, 0 2 3 and 1 4 2, so the mesh has three
    // polygons, nine corners and five points, the counts that the cases below match or miss.
    Ints(rud, "PolygonVertexIndex", {0, 1, ~2, 0, 2, ~3, 1, 4, ~2});
}

// The texture a material shows on its diffuse channel, also through a
// layered texture; null without one.
const KRudTexture* DiffuseTexture(const KRudSurfaceMaterial* material)
{
    // A null material gives a null source, so a polygon without a material looks the same to the
    // caller as one whose material has no texture.
    KRudObject* source = material ? material->FindProperty("DiffuseColor").GetSrcObject(0) : nullptr;
    // Only the first texture of a layered one is looked at, which is enough for the tests here as
    // they expect one texture per polygon.
    if (auto* layered = KRudCast<KRudLayeredTexture>(source))
        return KRudObject::GetSrcObject<KRudTexture>(layered, 0);
    return KRudCast<KRudTexture>(source);
}

TEST_F(KReaderRud5GeometryTest, LegacyNormalsMapByPointOrByCorner)
{
    // The cube has 8 points and 6 polygons of 4 corners. The block holds no mapping word for its
    // normals, so their count alone must decide: 8 is one per point, 24 one per corner.
    const struct {
        int mNormals;
        KRudLayerElement::EMappingMode mMapping;
    } cases[] = {{8, KRudLayerElement::eBY_CONTROL_POINT},
                 {24, KRudLayerElement::eBY_POLYGON_VERTEX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mNormals);
        KRudNode* node = ReadModel([&c](KRud& m) {
            Doubles(m, "Vertices", rud5test::CubePoints());
            std::vector<double> normals;
            // The third component holds the normal's own place in the list, so a value read back
            // tells which normal it was.
            for (int i = 0; i < c.mNormals; ++i)
                normals.insert(normals.end(), {0.0, 1.0, double(i)});
            Doubles(m, "Normals", normals);
            Ints(m, "PolygonVertexIndex", rud5test::CubePolygons());
        });
        ASSERT_NE(node, nullptr);
        const KRudLayerElementNormal* normals = node->GetMesh()->GetLayer(0)->GetNormals();
        ASSERT_NE(normals, nullptr);
        EXPECT_EQ(normals->GetMappingMode(), c.mMapping);
        auto& direct = const_cast<KRudLayerElementNormal*>(normals)->GetDirectArray();
        ASSERT_EQ(direct.GetCount(), c.mNormals);
        // The last normal must read 7.0 or 23.0, which shows that the list arrived whole and in
        // order. Small whole numbers are exact in a double, so plain equality is enough.
        EXPECT_EQ(direct.GetAt(c.mNormals - 1)[2], c.mNormals - 1.0);
    }
}

// Groups need one value per polygon; colours as many as their mapping asks,
// each index naming a colour. Anything else leaves groups 0 and the colours
// empty.
TEST_F(KReaderRud5GeometryTest, LegacyGroupsAndColoursMustMatchTheMesh)
{
    // Against three polygons, five points and nine corners: five colours fit "ByVertice" and four
    // do not. By corner, two colours do when nine indices pick among them, but index 2 is already
    // past the end of two. Three colours mapped "ByPolygon" are expected to come back empty
    // although there is one for each polygon. Two groups are one short.
    const struct {
        const char* mName;
        std::vector<int> mGroups;
        const char* mColorMapping;
        int mColors;
        std::vector<int> mColorIndices;
        bool mGroupsKept;
        int mColorsKept;
    } cases[] = {
        {"matching", {3, 4, 5}, "ByVertice", 5, {}, true, 5},
        {"by corner with indices", {3, 4, 5}, "ByPolygonVertex", 2, {0, 1, 0, 1, 0, 1, 0, 1, 0}, true, 2},
        {"short groups, polygon colours", {3, 4}, "ByPolygon", 3, {}, false, 0},
        {"too few colours", {}, "ByVertice", 4, {}, false, 0},
        {"an index past the colours", {}, "ByPolygonVertex", 2, {0, 1, 2, 0, 0, 0, 0, 0, 0}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        KRudNode* node = ReadModel([&c](KRud& m) {
            WriteTriangles(m);
            if (!c.mGroups.empty())
                Ints(m, "PolygonGroup", c.mGroups);
            Block(m, "VertexColorInfo", [&c](KRud& v) {
                v.FieldWriteNamedString("MappingInformationType", c.mColorMapping);
                // A colour takes four values, so five colours are written as 20 doubles.
                Doubles(v, "Colors", std::vector<double>(size_t(c.mColors) * 4, 0.5));
                if (!c.mColorIndices.empty())
                    Ints(v, "ColorIndex", c.mColorIndices);
            });
        });
        ASSERT_NE(node, nullptr);
        KRudMesh* mesh = node->GetMesh();
        KRudLayer* layer = mesh->GetLayer(0);
        // Polygon 2 is the last one, and its group is 5 in each case that keeps its groups. With
        // groups refused or absent it reads 0, a value that no case writes as a group.
        EXPECT_EQ(mesh->GetPolygonGroup(2), c.mGroupsKept ? 5 : 0);
        EXPECT_EQ(layer->GetPolygonGroups() != nullptr, c.mGroupsKept);
        // Refused colours still leave their element on the layer, with an empty array, whereas
        // refused groups leave no element at all. A null check alone therefore tells nothing about
        // whether the colours were kept.
        ASSERT_NE(layer->GetVertexColors(), nullptr);
        EXPECT_EQ(layer->GetVertexColors()->GetDirectArray().GetCount(), c.mColorsKept);
    }
}

// A texture layer's ids name textures of the model's list: each texture
// joins the layer once, and an id outside the list gives its polygon none.
// Each polygon has a material of its own, which ends up showing the
// polygon's texture.
TEST_F(KReaderRud5GeometryTest, TextureLayerIdsNameTheModelsTextures)
{
    // The list holds two textures, A at place 0 and B at place 1. Ids 0, 1, 0 use both, one of
    // them twice. In 0, 7, 1 the id 7 is outside the list, so the middle polygon shows nothing
    // while its neighbours keep theirs.
    const struct {
        std::vector<int> mIds;
        std::vector<const char*> mTextures;  // per polygon; null for none
    } cases[] = {{{0, 1, 0}, {"A", "B", "A"}}, {{0, 7, 1}, {"A", nullptr, "B"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mIds[1]);
        KRudNode* node = ReadModel([&c](KRud& m) {
            // The three materials share a name but differ in their red. Legacy materials that are
            // alike become one, and this test needs three that stay apart.
            for (double red : {0.25, 0.5, 0.75})
                rud5test::WriteLegacyMaterial(m, "Material::Paint", red);
            for (const char* name : {"Texture::A", "Texture::B"})
                Named(m, "Texture", name, [](KRud&) {});
            Block(m, "GeometryLayer", [&c](KRud& g) {
                g.FieldWriteNamedInt("LayerIndex", 0);
                Block(g, "LayerTextureInfo", [&c](KRud& t) {
                    t.FieldWriteNamedInt("TextureMode", 6);
                    // The count matches the three ids that follow and the three polygons of the
                    // mesh.
                    t.FieldWriteNamedInt("TextureIdCount", 3);
                    Ints(t, "TextureId", c.mIds);
                });
            });
            // Later versions name no texture by its place in the list alone.
            m.FieldWriteNamedInt("GeometryVersion", 124);
            WriteTriangles(m);
            m.FieldWriteNamedString("MaterialAssignation", "ByPolygon");
            Ints(m, "Materials", {0, 1, 2});
        });
        ASSERT_NE(node, nullptr);
        KRudLayerElementArrayTemplate<int>* indices = nullptr;
        ASSERT_TRUE(node->GetMesh()->GetMaterialIndices(&indices));
        // Polygons go through the mesh's index array to the node's materials, so the test does not
        // depend on the order in which the node holds them after the read.
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(p);
            const KRudTexture* texture = DiffuseTexture(node->GetMaterial(indices->GetAt(p)));
            if (c.mTextures[size_t(p)])
                EXPECT_STREQ(texture ? texture->GetName() : "", c.mTextures[size_t(p)]);
            else
                EXPECT_EQ(texture, nullptr);
        }
    }
}

// The same file is read into two scenes of one manager. The materials the manager gains during the
// second read must be just those the second scene holds; an original left behind after its clone
// took its place would show up as a surplus.
TEST_F(KReaderRud5GeometryTest, ReadsLeaveNoMaterialsOfTheirOwnBehind)
{
    // The layer shows "A" on every polygon: the converter gives the node
    // clones of "Wood" and "Plain".
    const auto model = [](KRud& m) {
        rud5test::WriteLegacyMaterial(m, "Material::Wood", 0.25);
        rud5test::WriteLegacyMaterial(m, "Material::Plain", 0.5);
        Named(m, "Texture", "Texture::A", [](KRud&) {});
        Block(m, "GeometryLayer", [](KRud& g) {
            g.FieldWriteNamedInt("LayerIndex", 0);
            Block(g, "LayerTextureInfo", [](KRud& t) {
                t.FieldWriteNamedInt("TextureMode", 6);
                t.FieldWriteNamedInt("TextureIdCount", 3);
                // Id 0 on all three polygons puts "A" on both materials.
                Ints(t, "TextureId", {0, 0, 0});
            });
        });
        m.FieldWriteNamedInt("GeometryVersion", 124);
        WriteTriangles(m);
        m.FieldWriteNamedString("MaterialAssignation", "ByPolygon");
        // Polygons 0 and 1 use "Wood" and polygon 2 uses "Plain", so both materials are in use and
        // both get replaced.
        Ints(m, "Materials", {0, 0, 1});
    };
    ASSERT_NE(ReadModel(model), nullptr);
    // Taken after the first read, so the count already includes what that read left in the
    // manager, and only the second read's additions enter the difference below.
    const int filed = KRudSdkManager::GetMaterialCount(mManager);
    // The first scene is kept alive beside the second, because its node is checked again at the
    // end.
    KRudScene* first = mScene;
    mScene = KRudScene::Create(mManager, "second");
    ASSERT_TRUE(ReadPath(mPaths.back()));

    const int held = KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(mScene);
    EXPECT_EQ(held, 2);
    // The growth must be 2. If the replaced "Wood" and "Plain" had stayed in the manager next to
    // their clones, it would be 4.
    EXPECT_EQ(KRudSdkManager::GetMaterialCount(mManager) - filed, held);
    EXPECT_EQ(UnusedMaterialNames(mManager), std::vector<std::string>());
    // What the read filed leads to no replaced material.
    EXPECT_EQ(mReader->FindObject("Material::Wood"), nullptr);
    // Both scenes are checked, so a second read that took materials or textures away from the
    // first scene would fail here.
    for (KRudScene* scene : {first, mScene}) {
        const KRudNode* node = scene->FindNodeByName("Shape");
        ASSERT_TRUE(node && node->GetMaterialCount() == 2);
        for (int m = 0; m < 2; ++m) {
            SCOPED_TRACE(m);
            // The clones carry the names of the materials they replace, in the same order.
            EXPECT_STREQ(node->GetMaterial(m)->GetName(), m == 0 ? "Wood" : "Plain");
            const KRudTexture* texture = DiffuseTexture(node->GetMaterial(m));
            EXPECT_STREQ(texture ? texture->GetName() : "", "A");
        }
    }
}

// Counts and indices far past the values present size nothing by them.
TEST_F(KReaderRud5GeometryTest, CountsAndIndicesTheFileDoesNotBackAllocateNothingLarge)
{
    // Declared ahead of the read, so that the read's memory requests fall within its lifetime.
    KLargestRequest largest;
    KRudNode* node = ReadModel([](KRud& m) {
        for (const char* name : {"Texture::A", "Texture::B"})
            Named(m, "Texture", name, [](KRud&) {});
        Block(m, "GeometryLayer", [](KRud& g) {
            Block(g, "LayerTextureInfo", [](KRud& t) {
                t.FieldWriteNamedInt("TextureMode", 2);
                t.FieldWriteNamedInt("TextureId", 1);
                t.FieldWriteNamedInt("UVMode", 4);
                // The block claims a billion UVs but holds four doubles, which make two pairs. The
                // array must be sized by the values present.
                t.FieldWriteNamedInt("UVCount", 1000000000);
                Doubles(t, "UV", {0.0, 0.0, 1.0, 1.0});
                // Five indices over two UVs: the second, 5, names none of them.
                Ints(t, "UVId", {0, 5, 1, 1, 0});
            });
        });
        // Version 123 and below complete the layers' textures up to their
        // largest index.
        m.FieldWriteNamedInt("GeometryVersion", 100);
        WriteTriangles(m);
        // Two billion is the largest index here, so a reader that filled the textures up to it
        // would ask for a huge array.
        Ints(m, "TextureId", {2000000000});
    });
    // The limit is 1048576, far above what this small mesh needs and far below anything sized by a
    // billion UVs or two billion textures.
    EXPECT_LT(KLargestRequest::Largest(), size_t(1) << 20);
    ASSERT_NE(node, nullptr);
    KRudMesh* mesh = node->GetMesh();
    // The GeometryLayer block gives no LayerIndex, and its UVs are expected on layer 1, not on
    // layer 0.
    ASSERT_EQ(mesh->GetLayerCount(), 2);
    KRudLayerElementUV* uvs = mesh->GetLayer(1)->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), 5);
    // The index 5 that named no UV comes back as 0. Its place is kept, so the later indices still
    // belong to their own corners.
    EXPECT_EQ(uvs->GetIndexArray().GetAt(1), 0);
}

// The oldest NURBS blocks meant the periodic form by "Closed", and every
// RUD 5 NURBS holds exactly as many knots as its forms ask.
TEST_F(KReaderRud5GeometryTest, NurbFormsFollowTheVersionAndKnotsMustBeExact)
{
    // With three points and order 3 each way, the periodic form asks for 8 knots and the closed
    // form for 7. The last case gives a version 101 file 8 knots, one too many for "Closed", so
    // the surface is never sized and its mForm is not compared.
    const struct {
        int mVersion;
        int mKnots;
        bool mSized;
        int mForm;
    } cases[] = {{100, 8, true, KRudNurbsParameters::ePERIODIC},
                 {101, 7, true, KRudNurbsParameters::eCLOSED},
                 {101, 8, false, KRudNurbsParameters::eOPEN}};
    for (const auto& c : cases) {
        // Version 101 occurs twice, so the trace joins both numbers: 10008, 10107 and 10108.
        SCOPED_TRACE(c.mVersion * 100 + c.mKnots);
        KRudNode* node = ReadModel([&c](KRud& m) {
            m.FieldWriteNamedString("Type", "Nurb");
            m.FieldWriteNamedInt("NurbVersion", c.mVersion);
            Ints(m, "NurbOrder", {3, 3});
            Ints(m, "Dimensions", {3, 3});
            rud5test::Strings(m, "Form", {"Closed", "Closed"});
            // Nine control points of four values each make the 36 doubles.
            Doubles(m, "Points", std::vector<double>(36, 1.0));
            Ints(m, "MultiplicityU", {1, 1, 1});
            Ints(m, "MultiplicityV", {1, 1, 1});
            Doubles(m, "KnotVectorU", std::vector<double>(size_t(c.mKnots), 0.0));
            Doubles(m, "KnotVectorV", std::vector<double>(size_t(c.mKnots), 0.0));
        });
        ASSERT_NE(node, nullptr);
        const KRudNurb* nurb = node->GetNurb();
        // Knots that do not fit leave the NURBS attribute on the node with a count of 0; they do
        // not remove it.
        ASSERT_NE(nurb, nullptr);
        EXPECT_EQ(nurb->GetUCount(), c.mSized ? 3 : 0);
        if (c.mSized) {
            EXPECT_EQ(nurb->GetUType(), c.mForm);
            EXPECT_EQ(nurb->GetVType(), c.mForm);
        }
    }
}

// Object encoding: an element block's normals come without indices, and
// "Layer" numbers other than an existing layer or the next are skipped.
TEST_F(KReaderRud5GeometryTest, ObjectEncodingLayersSkipOddNumbersAndNormalIndices)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { rud6test::Texts(r, "ObjectType", {"Model"}); });
        Block(rud, "Objects", [](KRud& r) {
            rud5test::Object(r, "Model", "Model::Shape", "Mesh", [](KRud& m) {
                WriteTriangles(m);
                rud6test::Element(m, "LayerElementNormal", "ByEdge", "IndexToDirect", [](KRud& e) {
                    Doubles(e, "Normals", {0, 0, 1});
                    // These indices are written only to be passed over: the index array must come
                    // back empty.
                    Ints(e, "NormalsIndex", {0, 0, 0});
                });
                rud6test::Element(m, "LayerElementBinormal", "ByVertice", "Direct",
                                  [](KRud& e) { Doubles(e, "Binormals", {0, 1, 0}); });
                // The mesh has layer 0 at this point, so only 0 and 1 are accepted numbers. 5
                // skips ahead and -1 is below the range; the 1 that follows is the next layer and
                // is taken.
                rud6test::Layer(m, 5, {{"LayerElementNormal", 0}});
                rud6test::Layer(m, -1, {{"LayerElementNormal", 0}});
                rud6test::Layer(m, 1, {{"LayerElementNormal", 0}, {"LayerElementBinormal", 0}});
            });
        });
    }));
    KRudNode* node = KRudCast<KRudNode>(mReader->FindObject("Model::Shape"));
    ASSERT_NE(node, nullptr);
    KRudMesh* mesh = node->GetMesh();
    ASSERT_EQ(mesh->GetLayerCount(), 2);
    // Had number 5 or -1 been put on the existing layer instead of skipped, its normals would
    // appear here.
    EXPECT_EQ(mesh->GetLayer(0)->GetNormals(), nullptr);
    KRudLayerElementNormal* normals = mesh->GetLayer(1)->GetNormals();
    ASSERT_NE(normals, nullptr);
    // The word "ByEdge" in the file gives these normals no mapping, yet the element itself is
    // kept.
    EXPECT_EQ(normals->GetMappingMode(), KRudLayerElement::eNONE);
    EXPECT_EQ(normals->GetIndexArray().GetCount(), 0);
    // The block of layer 1 names the binormals beside the normals, but only the normals are
    // expected on the layer.
    EXPECT_EQ(mesh->GetLayer(1)->GetBinormals(), nullptr);
}

// Equal textures merge into the first before the connections are read; a
// connection naming a merged one reaches the texture kept in its place.
// Materials alike in every value but their names stay apart, each reached
// by its own name.
TEST_F(KReaderRud5GeometryTest, ConnectionsNamingAMergedObjectReachItsTwin)
{
    ASSERT_TRUE(Read([](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) {
            for (const char* type : {"Model", "Material", "Texture"})
                rud6test::Texts(r, "ObjectType", {type});
        });
        Block(rud, "Objects", [](KRud& r) {
            rud5test::Object(r, "Material", "Material::Kept", "");
            rud5test::Object(r, "Material", "Material::Alike", "");
            // The two textures are told apart by a trailing number only, in the object's name and
            // in its TextureName.
            for (const char* name : {"Texture::Rock", "Texture::Rock 2"}) {
                rud5test::Object(r, "Texture", name, "",
                                 [name](KRud& t) { t.FieldWriteNamedString("TextureName", name); });
            }
            rud5test::Object(r, "Model", "Model::Shape", "Mesh", [](KRud& m) { WriteTriangles(m); });
        });
        Block(rud, "Connections", [](KRud& c) {
            // Only "Alike" is connected to the model. Had it been merged into "Kept", the node
            // would hold a material of the other name.
            rud6test::Texts(c, "Connect", {"OO", "Material::Alike", "Model::Shape"});
        });
    }));
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(mScene), 1);
    const KRudTexture* rock = KRudObject::GetSrcObject<KRudTexture>(mScene, 0);
    EXPECT_STREQ(rock->GetName(), "Rock");
    // The merged name stays registered and leads to the very object that was kept, not to null and
    // not to a copy.
    EXPECT_EQ(mReader->FindObject("Texture::Rock 2"), rock);
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(mScene), 2);
    KRudObject* alike = mReader->FindObject("Material::Alike");
    ASSERT_NE(alike, nullptr);
    EXPECT_STREQ(alike->GetName(), "Alike");
    KRudNode* node = KRudCast<KRudNode>(mReader->FindObject("Model::Shape"));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetMaterialCount(), 1);
    // Pointers are compared, as the two materials differ in nothing but their names.
    EXPECT_EQ(node->GetMaterial(0), alike);
}

}  // namespace
}  // namespace rudsdk_20102
