// KRudWriterCollada: meshes as <geometry>: sources, inputs, the index
// tuples of the corners and the material groups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/krudcolor.h"
#include "tests/formats/collada/krudcolladawritefixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

class KColladaGeometryWriteTest : public KColladaWriteFixture {
protected:
    void SetUp() override
    {
        KColladaWriteFixture::SetUp();
        // Polygons as the scene holds them, unless a test asks.
        SetSwitches(false, true);
    }


    xmlNode* Mesh(XmlDocument& document) { return Find(xmlDocGetRootElement(document.get()), "mesh"); }

    // "semantic source offset [set]" of each input of the group.
    static std::vector<std::string> Inputs(const xmlNode* group)
    {
        std::vector<std::string> inputs;
        for (xmlNode* input : Children(group, "input")) {
            std::string text = Attribute(input, "semantic") + " " + Attribute(input, "source") + " " +
                               Attribute(input, "offset");
            if (!Attribute(input, "set").empty())
                text += " " + Attribute(input, "set");
            inputs.push_back(text);
        }
        return inputs;
    }
    static std::vector<std::string> Ps(const xmlNode* group)
    {
        std::vector<std::string> ps;
        for (xmlNode* p : Children(group, "p"))
            ps.push_back(Text(p));
        return ps;
    }
};

TEST_F(KColladaGeometryWriteTest, AMeshWithoutLayersHasPositionsVerticesAndOneGroup)
{
    AddMesh(*AddNode("Box"));
    XmlDocument document = WriteAndParse();
    xmlNode* geometry = Find(xmlDocGetRootElement(document.get()), "geometry");
    EXPECT_EQ(Attribute(geometry, "id"), "Box-lib");
    EXPECT_EQ(Attribute(geometry, "name"), "BoxMesh");
    xmlNode* mesh = Mesh(document);
    EXPECT_EQ(ChildNames(mesh), "source vertices polygons");
    xmlNode* array = Find(mesh, "float_array");
    EXPECT_EQ(Attribute(array, "id"), "Box-lib-Position-array");
    EXPECT_EQ(Attribute(array, "count"), "18");
    EXPECT_EQ(Text(array), "\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2 0 0\n2 1 0\n");
    xmlNode* polygons = Children(mesh, "polygons")[0];
    EXPECT_EQ(Attribute(polygons, "count"), "3");
    EXPECT_EQ(Attribute(polygons, "material"), "");
    EXPECT_EQ(Inputs(polygons), std::vector<std::string>{"VERTEX #Box-lib-Vertex 0"});
    EXPECT_EQ(Ps(polygons), (std::vector<std::string>{"0 1 2", "0 2 3", "1 4 5 2"}));
    xmlNode* instance = Find(xmlDocGetRootElement(document.get()), "instance_geometry");
    EXPECT_EQ(Attribute(instance, "url"), "#Box-lib");
}

TEST_F(KColladaGeometryWriteTest, EachElementResolvesItsOwnMappingAndReferenceMode)
{
    KRudMesh* mesh = AddMesh(*AddNode("Box"));
    KRudLayer& layer0 = *mesh->GetLayer(0);
    // Normals by polygon vertex, direct: the corner's number.
    auto* normals = CreateElement<KRudLayerElementNormal>(layer0, KRudLayerElement::eNORMAL,
                                                   KRudLayerElement::eBY_POLYGON_VERTEX,
                                                   KRudLayerElement::eDIRECT);
    for (int i = 0; i < 10; ++i)
        normals->GetDirectArray().Add(KRudVector4(0.0, 0.0, 1.0, 0.0));
    // UVs by polygon vertex through indices.
    auto* uvs = CreateElement<KRudLayerElementUV>(layer0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                                           KRudLayerElement::eBY_POLYGON_VERTEX,
                                           KRudLayerElement::eINDEX_TO_DIRECT);
    uvs->GetDirectArray().Add(KRudVector2(0.0, 0.0));
    uvs->GetDirectArray().Add(KRudVector2(1.0, 0.5));
    for (int index : {1, 0, 1, 0, 0, 1, 1, 0, 1, 0})
        uvs->GetIndexArray().Add(index);
    // Layer 1: UVs by control point, direct (the layer 0 mapping does not
    // decide for them).
    KRudLayer& layer1 = *mesh->GetLayer(mesh->CreateLayer());
    auto* uvs1 = CreateElement<KRudLayerElementUV>(layer1, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                                            KRudLayerElement::eBY_CONTROL_POINT,
                                            KRudLayerElement::eDIRECT);
    for (int i = 0; i < 6; ++i)
        uvs1->GetDirectArray().Add(KRudVector2(i, 0.0));

    XmlDocument document = WriteAndParse();
    xmlNode* meshElement = Mesh(document);
    EXPECT_EQ(ChildNames(meshElement), "source source source source vertices polygons");
    std::vector<std::string> ids;
    for (xmlNode* source : Children(meshElement, "source"))
        ids.push_back(Attribute(source, "id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"Box-lib-Position", "Box-lib-Normal0", "Box-lib-UV0",
                                             "Box-lib-UV1"}));
    xmlNode* polygons = Children(meshElement, "polygons")[0];
    EXPECT_EQ(Inputs(polygons),
              (std::vector<std::string>{"VERTEX #Box-lib-Vertex 0", "NORMAL #Box-lib-Normal0 1",
                                        "TEXCOORD #Box-lib-UV0 2 0", "TEXCOORD #Box-lib-UV1 3 1"}));
    EXPECT_EQ(Ps(polygons), (std::vector<std::string>{"0 0 1 0 1 1 0 1 2 2 1 2",
                                                      "0 3 0 0 2 4 0 2 3 5 1 3",
                                                      "1 6 1 1 4 7 0 4 5 8 1 5 2 9 0 2"}));
}

TEST_F(KColladaGeometryWriteTest, ElementsNamingValuesTheyDoNotHoldAreLeftOut)
{
    KRudMesh* mesh = AddMesh(*AddNode("Box"));
    KRudLayer& layer0 = *mesh->GetLayer(0);
    auto* normals = CreateElement<KRudLayerElementNormal>(layer0, KRudLayerElement::eNORMAL,
                                                   KRudLayerElement::eBY_CONTROL_POINT,
                                                   KRudLayerElement::eINDEX_TO_DIRECT);
    normals->GetDirectArray().Add(KRudVector4(0.0, 0.0, 1.0, 0.0));
    for (int index : {0, 0, 0, 0, 0, 7})
        normals->GetIndexArray().Add(index);
    auto* colors = CreateElement<KRudLayerElementVertexColor>(layer0, KRudLayerElement::eVERTEX_COLOR,
                                                       KRudLayerElement::eBY_EDGE,
                                                       KRudLayerElement::eDIRECT);
    colors->GetDirectArray().Add(KRudColor(1.0, 0.0, 0.0, 1.0));

    XmlDocument document = WriteAndParse();
    xmlNode* polygons = Children(Mesh(document), "polygons")[0];
    EXPECT_EQ(Inputs(polygons), std::vector<std::string>{"VERTEX #Box-lib-Vertex 0"});
    EXPECT_EQ(Ps(polygons)[2], "1 4 5 2");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Warning: The NORMAL element of layer 0 of node Box is not written: it names values "
                  "it does not hold",
                  "Warning: The COLOR element of layer 0 of node Box is not written: mapping mode 4 is "
                  "not supported"}));
}

TEST_F(KColladaGeometryWriteTest, PolygonsGroupByTheMaterialEachNames)
{
    KRudNode* node = AddNode("Box");
    KRudMesh* mesh = AddMesh(*node);
    SetMaterials(*node, *mesh, {"Red", "Blue"}, {1, -1, 1});
    KRudNode* same = AddNode("Same");
    KRudMesh* sameMesh = AddMesh(*same);
    SetMaterials(*same, *sameMesh, {"Green", "Grey"}, {1});
    sameMesh->GetLayer(0)->GetMaterials()->SetMappingMode(KRudLayerElement::eALL_SAME);

    XmlDocument document = WriteAndParse();
    const std::vector<xmlNode*> groups = Children(Mesh(document), "polygons");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(Attribute(groups[0], "material"), "Blue");
    EXPECT_EQ(Attribute(groups[0], "count"), "2");
    EXPECT_EQ(Ps(groups[0]), (std::vector<std::string>{"0 1 2", "1 4 5 2"}));
    EXPECT_EQ(Attribute(groups[1], "material"), "");
    EXPECT_EQ(Ps(groups[1]), std::vector<std::string>{"0 2 3"});

    const std::vector<xmlNode*> sameGroups =
        Children(Find(Find(xmlDocGetRootElement(document.get()), "geometry", "Same-lib"), "mesh"), "polygons");
    ASSERT_EQ(sameGroups.size(), 1u);
    EXPECT_EQ(Attribute(sameGroups[0], "material"), "Grey");
    EXPECT_EQ(Attribute(sameGroups[0], "count"), "3");
}

TEST_F(KColladaGeometryWriteTest, TriangulationWritesTrianglesOfACopy)
{
    SetSwitches(true, true);
    KRudNode* node = AddNode("Box");
    KRudMesh* mesh = AddMesh(*node);
    XmlDocument document = WriteAndParse();
    xmlNode* polygons = Children(Mesh(document), "polygons")[0];
    EXPECT_EQ(Attribute(polygons, "count"), "4");
    for (const std::string& p : Ps(polygons))
        EXPECT_EQ(CountNumbers(p.c_str()), 3) << p;
    EXPECT_EQ(node->GetMesh(), mesh);
    EXPECT_EQ(mesh->GetPolygonCount(), 3);
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
