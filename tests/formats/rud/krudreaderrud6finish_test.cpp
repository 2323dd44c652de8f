// The last steps of an RUD 6 read: layer textures move to the materials and
// clash-encoded names are decoded.

#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "tests/formats/rud/krudrud6geometryscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using KReaderRud6FinishTest = rud6test::KReaderRud6ReadFixture;
using rud6test::Block;
using rud6test::Doubles;
using rud6test::Element;
using rud6test::Ints;

// A triangle model named name with one material for all and an untextured
// diffuse texture element, both in layer 0.
rud6test::Writer TexturedTriangle(const char* name)
{
    // The full name is kept as a std::string and copied into the writer, so c_str() below stays
    // valid while the sections are written.
    const std::string model = std::string("Model::") + name;
    return [model](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) {
            rud6test::ObjectType(r, "Model", 1);
            rud6test::ObjectType(r, "Material", 1);
        });
        Block(rud, "Objects", [&](KRud& r) {
            rud6test::Object(r, "Model", model.c_str(), "Mesh", [](KRud& m) {
                m.FieldWriteNamedInt("Version", 232);
                Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
                // A negative index closes a polygon and stands for the corner -i - 1, so -3 is
                // corner 2 and the triangle is 0, 1, 2.
                Ints(m, "PolygonVertexIndex", {0, 1, -3});
                Element(m, "LayerElementMaterial", "AllSame", "IndexToDirect",
                        [](KRud& e) { Ints(e, "Materials", {0}); });
                // The id -1 names no texture, yet the element still takes the diffuse slot of
                // layer 0. That gives the last steps something to clear away.
                Element(m, "LayerElementTexture", "AllSame", "IndexToDirect",
                        [](KRud& e) { Ints(e, "TextureId", {-1}); });
                rud6test::Layer(m, 0, {{"LayerElementMaterial", 0}, {"LayerElementTexture", 0}});
            });
            rud6test::Object(r, "Material", "Material::Clay", "lambert", [](KRud&) {});
        });
        Block(rud, "Connections", [&](KRud& r) {
            rud6test::Connect(r, {"OO", model.c_str(), "Model::Scene"});
            // The material is connected to the model, so that index 0 in Materials has a material
            // to name.
            rud6test::Connect(r, {"OO", "Material::Clay", model.c_str()});
        });
    };
}

TEST_F(KReaderRud6FinishTest, LayerTexturesAreFoldedIntoTheMaterialsAndNamesDecoded)
{
    ASSERT_TRUE(Read(TexturedTriangle("Box_ncl1_1"))) << mReader->GetLastErrorString();
    KRudNode* root = mScene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 1);
    // The node is reached through the root and not by its name in the file, since that name is
    // what the read changes: Box_ncl1_1 must end as Box.
    KRudNode* box = root->GetChild(0);
    EXPECT_STREQ(box->GetName(), "Box");
    KRudMesh* mesh = box->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_GE(mesh->GetLayerCount(), 1);
    // The slot must be empty after the read, while the node keeps its one material, Clay.
    EXPECT_EQ(mesh->GetLayer(0)->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR), nullptr);
    ASSERT_EQ(box->GetMaterialCount(), 1);
    EXPECT_STREQ(box->GetMaterial(0)->GetName(), "Clay");
}

}  // namespace
}  // namespace rudsdk_20102
