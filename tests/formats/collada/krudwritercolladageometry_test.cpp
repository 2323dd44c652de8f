// KRudWriterCollada: meshes as <geometry>: sources, inputs, the index
// tuples of the corners and the material groups.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rudfilesdk/base/krudcolor.h"
#include "tests/formats/collada/krudcolladawritefixture.h"
#include "tests/formats/support/kruddescribescene.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// Runs each test on a scene built in memory: the scene is written as COLLADA, the file is parsed
// with libxml2, and the geometry elements are compared as text. The helpers below flatten a
// polygon group into strings, so one comparison covers the semantics, sources, offsets and index
// tuples together with their order.
class KColladaGeometryWriteTest : public KColladaWriteFixture {
protected:
    void SetUp() override
    {
        // googletest calls only the most derived SetUp, so without this call the base fixture's
        // own setup would be skipped.
        KColladaWriteFixture::SetUp();
        // Polygons as the scene holds them, unless a test asks.
        SetSwitches(false, true);
    }


    // Takes the first mesh found in the document, which is enough while one geometry is tested. A
    // test with two geometries has to look the second one up by its id.
    xmlNode* Mesh(XmlDocument& document) { return Find(xmlDocGetRootElement(document.get()), "mesh"); }

    // "semantic source offset [set]" of each input of the group.
    static std::vector<std::string> Inputs(const xmlNode* group)
    {
        std::vector<std::string> inputs;
        for (xmlNode* input : Children(group, "input")) {
            std::string text = Attribute(input, "semantic") + " " + Attribute(input, "source") + " " +
                               Attribute(input, "offset");
            // Attribute gives an empty string for an input without a set, so such an input yields
            // three words, as in "NORMAL #Box-lib-Normal0 1", and a layered UV four, as in
            // "TEXCOORD #Box-lib-UV1 3 1".
            if (!Attribute(input, "set").empty())
                text += " " + Attribute(input, "set");
            inputs.push_back(text);
        }
        return inputs;
    }
    // One string for each p element in document order. In a polygons group that is one per
    // polygon, holding the tuples of its corners one after another.
    static std::vector<std::string> Ps(const xmlNode* group)
    {
        std::vector<std::string> ps;
        for (xmlNode* p : Children(group, "p"))
            ps.push_back(Text(p));
        return ps;
    }
};

// The geometry's id is built from the node's name, while its name attribute is that of the mesh.
// The id is the stem of the ids of the sources and vertices, and instance_geometry refers to it
// with a leading #.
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
    // The count is of single numbers, not points: 6 control points of 3 coordinates make 18.
    EXPECT_EQ(Attribute(array, "count"), "18");
    EXPECT_EQ(Text(array), "\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2 0 0\n2 1 0\n");
    xmlNode* polygons = Children(mesh, "polygons")[0];
    EXPECT_EQ(Attribute(polygons, "count"), "3");
    EXPECT_EQ(Attribute(polygons, "material"), "");
    EXPECT_EQ(Inputs(polygons), std::vector<std::string>{"VERTEX #Box-lib-Vertex 0"});
    // With VERTEX as the only input a tuple is one number, so each p is just the polygon's control
    // point indices: two triangles and a quad.
    EXPECT_EQ(Ps(polygons), (std::vector<std::string>{"0 1 2", "0 2 3", "1 4 5 2"}));
    xmlNode* instance = Find(xmlDocGetRootElement(document.get()), "instance_geometry");
    EXPECT_EQ(Attribute(instance, "url"), "#Box-lib");
}

// Four inputs make four numbers per corner: control point, normal, UV of layer 0, UV of layer 1.
// The last corner of the quad is control point 2 and the tenth corner of the mesh, so it reads "2
// 9 0 2": normal 9 by corner number, UV 0 through the index array, and UV 2 by control point.
TEST_F(KColladaGeometryWriteTest, EachElementResolvesItsOwnMappingAndReferenceMode)
{
    KRudMesh* mesh = AddMesh(*AddNode("Box"));
    KRudLayer& layer0 = *mesh->GetLayer(0);
    // Normals by polygon vertex, direct: the corner's number.
    auto* normals = CreateElement<KRudLayerElementNormal>(layer0, KRudLayerElement::eNORMAL,
                                                   KRudLayerElement::eBY_POLYGON_VERTEX,
                                                   KRudLayerElement::eDIRECT);
    // Ten values because by polygon vertex counts corners over the whole mesh: 3 + 3 + 4.
    for (int i = 0; i < 10; ++i)
        normals->GetDirectArray().Add(KRudVector4(0.0, 0.0, 1.0, 0.0));
    // UVs by polygon vertex through indices.
    auto* uvs = CreateElement<KRudLayerElementUV>(layer0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                                           KRudLayerElement::eBY_POLYGON_VERTEX,
                                           KRudLayerElement::eINDEX_TO_DIRECT);
    uvs->GetDirectArray().Add(KRudVector2(0.0, 0.0));
    uvs->GetDirectArray().Add(KRudVector2(1.0, 0.5));
    // One index per corner, in polygon order. The first triangle takes 1, 0, 1, which appear as
    // the third number of its tuples.
    for (int index : {1, 0, 1, 0, 0, 1, 1, 0, 1, 0})
        uvs->GetIndexArray().Add(index);
    // Layer 1: UVs by control point, direct (the layer 0 mapping does not
    // decide for them).
    KRudLayer& layer1 = *mesh->GetLayer(mesh->CreateLayer());
    auto* uvs1 = CreateElement<KRudLayerElementUV>(layer1, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR,
                                            KRudLayerElement::eBY_CONTROL_POINT,
                                            KRudLayerElement::eDIRECT);
    // By control point needs one value for each of the 6 points, and the index written equals the
    // VERTEX index of the same corner.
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
    // The normal index runs on from 0 to 9 across the polygons and does not start again with each
    // p.
    EXPECT_EQ(Ps(polygons), (std::vector<std::string>{"0 0 1 0 1 1 0 1 2 2 1 2",
                                                      "0 3 0 0 2 4 0 2 3 5 1 3",
                                                      "1 6 1 1 4 7 0 4 5 8 1 5 2 9 0 2"}));
}

// An element that cannot be resolved is dropped as a whole with a warning, while the mesh is still
// written. The remaining input keeps offset 0 and the tuples shrink to the vertex index alone.
TEST_F(KColladaGeometryWriteTest, ElementsNamingValuesTheyDoNotHoldAreLeftOut)
{
    KRudMesh* mesh = AddMesh(*AddNode("Box"));
    KRudLayer& layer0 = *mesh->GetLayer(0);
    auto* normals = CreateElement<KRudLayerElementNormal>(layer0, KRudLayerElement::eNORMAL,
                                                   KRudLayerElement::eBY_CONTROL_POINT,
                                                   KRudLayerElement::eINDEX_TO_DIRECT);
    normals->GetDirectArray().Add(KRudVector4(0.0, 0.0, 1.0, 0.0));
    // Only control point 5 names a missing value: index 7 where the direct array holds one normal.
    // That single bad index is enough to drop the element, including the five points with a valid
    // index.
    for (int index : {0, 0, 0, 0, 0, 7})
        normals->GetIndexArray().Add(index);
    auto* colors = CreateElement<KRudLayerElementVertexColor>(layer0, KRudLayerElement::eVERTEX_COLOR,
                                                       KRudLayerElement::eBY_EDGE,
                                                       KRudLayerElement::eDIRECT);
    colors->GetDirectArray().Add(KRudColor(1.0, 0.0, 0.0, 1.0));

    XmlDocument document = WriteAndParse();
    xmlNode* polygons = Children(Mesh(document), "polygons")[0];
    EXPECT_EQ(Inputs(polygons), std::vector<std::string>{"VERTEX #Box-lib-Vertex 0"});
    // The quad is the polygon that uses control point 5, so it would show a stray normal index if
    // the element were written in part.
    EXPECT_EQ(Ps(polygons)[2], "1 4 5 2");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Warning: The NORMAL element of layer 0 of node Box is not written: it names values "
                  "it does not hold",
                  "Warning: The COLOR element of layer 0 of node Box is not written: mapping mode 4 is "
                  "not supported"}));
}

// Polygons sharing a material are gathered into one group even when they are not neighbours, so
// the order in the file can differ from that in the mesh. A material that no polygon names, here
// Red, gets no group.
TEST_F(KColladaGeometryWriteTest, PolygonsGroupByTheMaterialEachNames)
{
    KRudNode* node = AddNode("Box");
    KRudMesh* mesh = AddMesh(*node);
    // Polygons 0 and 2 name index 1, Blue. The -1 of polygon 1 means no material, so it ends up in
    // a group without a material attribute.
    SetMaterials(*node, *mesh, {"Red", "Blue"}, {1, -1, 1});
    KRudNode* same = AddNode("Same");
    KRudMesh* sameMesh = AddMesh(*same);
    SetMaterials(*same, *sameMesh, {"Green", "Grey"}, {1});
    // With this mode the single index 1 stands for the whole mesh, so all 3 polygons go to Grey
    // although the index array has one entry.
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

// The quad is split in two, so 3 polygons become 4 triangles in the file. The node must still hold
// the same mesh object with its 3 polygons afterwards, as writing must not alter the caller's
// scene.
TEST_F(KColladaGeometryWriteTest, TriangulationWritesTrianglesOfACopy)
{
    SetSwitches(true, true);
    KRudNode* node = AddNode("Box");
    KRudMesh* mesh = AddMesh(*node);
    XmlDocument document = WriteAndParse();
    xmlNode* polygons = Children(Mesh(document), "polygons")[0];
    EXPECT_EQ(Attribute(polygons, "count"), "4");
    // The mesh has no layer elements to write, so a corner is one number and three numbers mean a
    // triangle.
    for (const std::string& p : Ps(polygons))
        EXPECT_EQ(CountNumbers(p.c_str()), 3) << p;
    EXPECT_EQ(node->GetMesh(), mesh);
    EXPECT_EQ(mesh->GetPolygonCount(), 3);
}

// The angle between two directions, in degrees.
double AngleBetween(const KRudVector4& a, const KRudVector4& b)
{
    // atan2 of the cross and dot products needs no unit vectors and stays accurate near zero,
    // where acos loses precision. Opposite directions give 180 degrees, so a flipped normal fails
    // the checks that use this.
    return std::atan2(a.CrossProduct(b).Length(), a.DotProduct(b)) * 180.0 / M_PI;
}

// The unit normal of the face through the first three points.
KRudVector4 FaceNormal(const KRudVector4* p)
{
    // The order of the points decides which way the normal faces. The three points must not lie on
    // one line, or the length divided by below is zero.
    KRudVector4 face = (p[1] - p[0]).CrossProduct(p[2] - p[0]);
    face[3] = 0.0;
    return face / face.Length();
}

// Every normal of every layer of mesh is parallel to face and of unit
// length; how many there are.
int ExpectUpright(KRudMesh& mesh, const KRudVector4& face)
{
    // The count lets the caller tell that normals were there at all: a mesh without any passes
    // every check in the loop and returns 0.
    int checked = 0;
    for (int l = 0; l < mesh.GetLayerCount(); ++l) {
        KRudLayerElementNormal* normals = mesh.GetLayer(l)->GetNormals();
        for (int i = 0; normals && i < normals->GetDirectArray().GetCount(); ++i, ++checked) {
            const KRudVector4 normal = normals->GetDirectArray().GetAt(i);
            EXPECT_LT(AngleBetween(normal, face), 0.01) << "layer " << l << " normal " << i;
            EXPECT_NEAR(normal.Length(), 1.0, 1e-9) << "layer " << l << " normal " << i;
        }
    }
    return checked;
}

// Non-uniform scaling is what makes this test bite. Normals need the inverse transpose of the
// transform: (1, 1, 1) becomes (1/3, 1, 1) and, turned by 90 degrees about z, (-1, 1/3, 1), which
// is parallel to the face. Transformed like a point it would become (-1, 3, 1), about 51 degrees
// off.
TEST_F(KColladaGeometryWriteTest, ABakedGeometricTransformKeepsEveryNormalUprightOnTheWrittenFace)
{
    SetSwitches(true, true);  // the default options, which bake the transform
    KRudNode* node = AddNode("Tri");
    node->SetGeometricScaling(KRudNode::eSOURCE_SET, KRudVector4(3.0, 1.0, 1.0, 0.0));
    node->SetGeometricRotation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 0.0, 90.0, 0.0));
    KRudMesh* mesh = KRudMesh::Create(mManager, "");
    mesh->InitControlPoints(3);
    // Puts one point on each axis at distance 1: (1, 0, 0), (0, 1, 0) and (0, 0, 1).
    for (int i = 0; i < 3; ++i) {
        KRudVector4 point(0.0, 0.0, 0.0, 1.0);
        point[i] = 1.0;
        mesh->SetControlPointAt(point, i);
    }
    mesh->BeginPolygon();
    for (int corner = 0; corner < 3; ++corner)
        mesh->AddPolygon(corner);
    node->SetNodeAttribute(mesh);
    // The face faces (1, 1, 1): normals so in two layers, mapped two ways;
    // a tangent along its first side and a binormal across both.
    const KRudVector4 normal = KRudVector4(1.0, 1.0, 1.0, 0.0) / std::sqrt(3.0);
    const KRudVector4 tangent = KRudVector4(-1.0, 1.0, 0.0, 0.0) / std::sqrt(2.0);
    KRudVector4 binormal = normal.CrossProduct(tangent);
    binormal[3] = 0.0;
    // Layer 0 is already there at this point, so this call adds layer 1, which the last row of the
    // table fills.
    mesh->CreateLayer();
    const struct {
        int mLayer;
        int mType;
        KRudLayerElement::EMappingMode mMapping;
        KRudVector4 mItem;
    } elements[] = {
        {0, KRudLayerElement::eNORMAL, KRudLayerElement::eBY_POLYGON_VERTEX, normal},
        {0, KRudLayerElement::eTANGENT, KRudLayerElement::eBY_POLYGON_VERTEX, tangent},
        {0, KRudLayerElement::eBINORMAL, KRudLayerElement::eBY_POLYGON_VERTEX, binormal},
        {1, KRudLayerElement::eNORMAL, KRudLayerElement::eBY_CONTROL_POINT, normal},
    };
    for (const auto& e : elements) {
        // Normals, tangents and binormals share this template over KRudVector4, so one loop can
        // fill them all and the type argument tells them apart.
        auto* element = CreateElement<KRudLayerElementTemplate<KRudVector4>>(*mesh->GetLayer(e.mLayer), e.mType,
                                                                           e.mMapping, KRudLayerElement::eDIRECT);
        // Three values suit both mappings, as the single triangle has 3 corners and 3 control
        // points.
        for (int i = 0; i < 3; ++i)
            element->GetDirectArray().Add(e.mItem);
    }
    // Taken once the scene is complete and just before writing. The comparison after the write has
    // tolerance 0.0, so baking may not leave even a rounding difference behind in the scene.
    const std::vector<std::string> before = DescribeScene(*mScene);

    // The path is kept because the same file is used twice, first parsed as XML and later read
    // into a scene.
    const std::string path = Path("baked.dae");
    ASSERT_TRUE(Write(mScene, path));
    EXPECT_EQ(DiffDescriptions(before, DescribeScene(*mScene), 0.0), std::vector<std::string>{});

    // The document: the points scaled, then turned; every normal upright
    // on their face.
    XmlDocument document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_TRUE(document);
    const std::vector<double> positions = Numbers(SourceText(document, "Tri-lib-Position"));
    // Three points of three coordinates; the assertion stops the test before the loop below could
    // index past the end.
    ASSERT_EQ(positions.size(), 9u);
    KRudVector4 points[3];
    for (int i = 0; i < 3; ++i)
        points[i] = KRudVector4(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2], 0.0);
    const KRudVector4 face = FaceNormal(points);
    // The points become (0, 3, 0), (-1, 0, 0) and (0, 0, 1). The sides from the first are (-1, -3,
    // 0) and (0, -3, 1), and their cross product is (-3, 1, 3).
    EXPECT_LT(AngleBetween(face, KRudVector4(-3.0, 1.0, 3.0, 0.0)), 1e-6);
    for (const char* source : {"Tri-lib-Normal0", "Tri-lib-Normal1"}) {
        SCOPED_TRACE(source);
        const std::vector<double> numbers = Numbers(SourceText(document, source));
        ASSERT_EQ(numbers.size(), 9u);
        for (int i = 0; i < 3; ++i) {
            const KRudVector4 written(numbers[3 * i], numbers[3 * i + 1], numbers[3 * i + 2], 0.0);
            EXPECT_LT(AngleBetween(written, face), 0.01) << i;
            // Scaling also changes the length of a normal, so it has to be normalized again after
            // the transform.
            EXPECT_NEAR(written.Length(), 1.0, 1e-9) << i;
        }
    }

    // Read back by our reader: the same. It keeps the first normals of a
    // group, layer 0's, as the inputs carry no set.
    KRudScene* read = KRudScene::Create(mManager, "read");
    ASSERT_TRUE(ReadFile(path, read));
    KRudNode* readNode = FindNode(read->GetRootNode(), "Tri");
    KRudMesh* readMesh = readNode ? readNode->GetMesh() : nullptr;
    ASSERT_NE(readMesh, nullptr);
    ASSERT_EQ(readMesh->GetPolygonCount(), 1);
    KRudVector4 corners[3];
    // Points are fetched through the polygon's vertex indices, so the check follows the face's
    // winding and does not depend on the order of the control points read.
    for (int corner = 0; corner < 3; ++corner)
        corners[corner] = readMesh->GetControlPoints()[readMesh->GetPolygonVertex(0, corner)];
    // Three is one normal per corner from a single layer; had both layers been kept, the count
    // would be 6.
    EXPECT_EQ(ExpectUpright(*readMesh, FaceNormal(corners)), 3);
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
