// KRudReaderCollada: sources read as their accessors lay their items out
// (params by name and position, unnamed params passed over, strides
// larger than the params, offsets), for every kind of source; and the
// corners of a mesh whose index in one input names nothing there.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "tests/formats/collada/krudcolladareadfixture.h"
#include "tests/formats/support/klargestrequest.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<double>;
namespace X = ColladaXml;

// A param of an accessor: its name (null: none) and type.
struct KParam {
    const char* mName;
    const char* mType;
};

// A "source" of root with a float_array (or, for names, a Name_array) of
// the values and an accessor of count items with the params; a null
// stride or offset is left out.
xmlNode* AddLaidOutSource(xmlNode* root, const char* values, int count, const char* stride,
                          std::initializer_list<KParam> params, const char* offset = nullptr,
                          const char* array = "float_array")
{
    xmlNode* source = Add(root, "source", {{"id", "s"}});
    Add(source, array, {{"id", "s-array"}, {"count", std::to_string(CountNumbers(values)).c_str()}}, values);
    xmlNode* accessor =
        Add(Add(source, "technique_common"), "accessor", {{"source", "#s-array"}, {"count", std::to_string(count).c_str()}});
    if (stride)
        xmlNewProp(accessor, BAD_CAST "stride", BAD_CAST stride);
    if (offset)
        xmlNewProp(accessor, BAD_CAST "offset", BAD_CAST offset);
    for (const KParam& param : params) {
        xmlNode* element = Add(accessor, "param", {{"type", param.mType}});
        if (param.mName)
            xmlNewProp(element, BAD_CAST "name", BAD_CAST param.mName);
    }
    return source;
}

Values Components(const KArrayTemplate<KRudVector4>& vectors)
{
    Values values;
    for (const KRudVector4& vector : vectors) {
        for (int i = 0; i < 3; ++i)
            values.push_back(vector[i]);
    }
    return values;
}

Values Components(const KArrayTemplate<KRudVector2>& vectors)
{
    Values values;
    for (const KRudVector2& vector : vectors) {
        values.push_back(vector[0]);
        values.push_back(vector[1]);
    }
    return values;
}

Values Components(const KArrayTemplate<KRudColor>& colors)
{
    Values values;
    for (const KRudColor& color : colors) {
        for (double component : {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()})
            values.push_back(component);
    }
    return values;
}

Values Components(const KArrayTemplate<double>& numbers)
{
    return Values(numbers.begin(), numbers.end());
}

TEST(ColladaSources, PointsTakeTheirComponentsByNameElseByPosition)
{
    const KParam x{"X", "float"};
    const KParam y{"Y", "float"};
    const KParam z{"Z", "float"};
    const KParam skipped{nullptr, "float"};
    struct Case {
        const char* what;
        const char* values;
        int count;
        const char* stride;
        std::initializer_list<KParam> params;
        const char* offset;
        Values points;
    };
    const Case cases[] = {
        {"x y z", "1 2 3  4 5 6", 2, "3", {x, y, z}, nullptr, {1, 2, 3, 4, 5, 6}},
        {"two components: z is 0", "1 2  4 5", 2, "2", {x, y}, nullptr, {1, 2, 0, 4, 5, 0}},
        {"stride past the params", "1 2 3 9  4 5 6 9", 2, "4", {x, y, z}, nullptr, {1, 2, 3, 4, 5, 6}},
        {"an unnamed param passed over", "1 9 2 3  4 9 5 6", 2, "4", {x, skipped, y, z}, nullptr,
         {1, 2, 3, 4, 5, 6}},
        {"names out of order", "3 1 2  6 4 5", 2, "3", {z, x, y}, nullptr, {1, 2, 3, 4, 5, 6}},
        {"other names by position", "1 2 3", 1, "3", {{"A", "float"}, {"B", "float"}, {"C", "float"}}, nullptr,
         {1, 2, 3}},
        {"a float3 param", "1 2 3  4 5 6", 2, "3", {{"POSITION", "float3"}}, nullptr, {1, 2, 3, 4, 5, 6}},
        {"no stride: the params'", "1 2  4 5", 2, nullptr, {x, y}, nullptr, {1, 2, 0, 4, 5, 0}},
        {"no params: the first values", "1 2 3 9  4 5 6 9", 2, "4", {}, nullptr, {1, 2, 3, 4, 5, 6}},
        {"unnamed params only: the first values", "1 2  4 5", 2, "2", {skipped, skipped}, nullptr,
         {1, 2, 0, 4, 5, 0}},
        {"an offset", "9 9 1 2 3  4 5 6", 2, "3", {x, y, z}, "2", {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        KColladaDocument document;
        xmlNode* source = AddLaidOutSource(document.Root(), c.values, c.count, c.stride, c.params, c.offset);
        KArrayTemplate<KRudVector4> points;
        EXPECT_TRUE(X::ReadVector3Source(source, points)) << c.what;
        EXPECT_EQ(Components(points), c.points) << c.what;
    }
}

TEST(ColladaSources, EveryKindReadsItsAccessorsLayout)
{
    KColladaDocument document;
    xmlNode* root = document.Root();

    // UVs: S and T of a 3D set (P passed over), or U and V.
    KArrayTemplate<KRudVector2> uvs;
    EXPECT_TRUE(X::ReadVector2Source(
        AddLaidOutSource(root, "1 2 9  3 4 9", 2, "3", {{"S", "float"}, {"T", "float"}, {"P", "float"}}), uvs));
    EXPECT_EQ(Components(uvs), (Values{1, 2, 3, 4}));
    uvs.Clear();
    EXPECT_TRUE(X::ReadVector2Source(AddLaidOutSource(root, "2 1  4 3", 2, "2", {{"V", "float"}, {"U", "float"}}), uvs));
    EXPECT_EQ(Components(uvs), (Values{1, 2, 3, 4}));
    // One named component: a stride of 1 reads, v is 0.
    uvs.Clear();
    EXPECT_TRUE(X::ReadVector2Source(AddLaidOutSource(root, "1 2", 2, "1", {{"S", "float"}}), uvs));
    EXPECT_EQ(Components(uvs), (Values{1, 0, 2, 0}));

    // Colours: an RGB of stride 4 takes alpha 1; BGRA by name.
    KArrayTemplate<KRudColor> colors;
    EXPECT_TRUE(X::ReadColorSource(
        AddLaidOutSource(root, "0.25 0.5 0.75 9", 1, "4", {{"R", "float"}, {"G", "float"}, {"B", "float"}}), colors));
    EXPECT_EQ(Components(colors), (Values{0.25, 0.5, 0.75, 1}));
    colors.Clear();
    EXPECT_TRUE(X::ReadColorSource(
        AddLaidOutSource(root, "0.75 0.5 0.25 0.5", 1, "4",
                         {{"B", "float"}, {"G", "float"}, {"R", "float"}, {"A", "float"}}),
        colors));
    EXPECT_EQ(Components(colors), (Values{0.25, 0.5, 0.75, 0.5}));

    // Floats: the values of the named params only.
    KArrayTemplate<double> numbers;
    EXPECT_TRUE(X::ReadFloatSource(
        AddLaidOutSource(root, "1 9 2  3 9 4", 2, "3", {{"X", "float"}, {nullptr, "float"}, {"Y", "float"}}), numbers));
    EXPECT_EQ(Components(numbers), (Values{1, 2, 3, 4}));
    // Unnamed params only: every value, as the stride says.
    EXPECT_TRUE(X::ReadFloatSource(AddLaidOutSource(root, "1 2 3 4", 2, "2", {{nullptr, "float"}}), numbers));
    EXPECT_EQ(Components(numbers), (Values{1, 2, 3, 4}));

    // Names: the named param's tokens, the unnamed one's passed over.
    KArrayTemplate<KString*> names;
    EXPECT_TRUE(X::ReadNameSource(AddLaidOutSource(root, "a x b y", 2, "2", {{"JOINT", "name"}, {nullptr, "name"}},
                                                   nullptr, "Name_array"),
                                  names));
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_STREQ(names[0]->Buffer(), "a");
    EXPECT_STREQ(names[1]->Buffer(), "b");
    names.DeleteAndClearStrings();

    // Matrices: a float4x4 param after a float passed over, in a stride of
    // 17; a stride that the param passes is taken as the param's.
    std::string moved = "1 0 0 5  0 1 0 6  0 0 1 7  0 0 0 1";
    for (const char* stride : {"17", "1"}) {
        const bool padded = std::string(stride) == "17";
        const std::string values = padded ? "9 " + moved : moved;
        std::initializer_list<KParam> padding = {{nullptr, "float"}, {"TRANSFORM", "float4x4"}};
        std::initializer_list<KParam> plain = {{"TRANSFORM", "float4x4"}};
        KArrayTemplate<KRudMatrix> matrices;
        EXPECT_TRUE(X::ReadMatrixSource(AddLaidOutSource(root, values.c_str(), 1, stride, padded ? padding : plain),
                                        matrices))
            << stride;
        ASSERT_EQ(matrices.GetCount(), 1) << stride;
        EXPECT_EQ(matrices[0][3], KRudVector4(5, 6, 7, 1)) << stride;
    }
}

// An accessor may name the array of another source beside its own: the
// sources share it. An accessor naming an array the document lacks reads
// the source's own.
TEST(ColladaSources, AccessorsReadTheArrayTheyName)
{
    KColladaDocument document;
    xmlNode* parent = document.Add("mesh");
    AddLaidOutSource(parent, "1 2 3 4 5 6", 2, "3", {{"X", "float"}, {"Y", "float"}, {"Z", "float"}});
    xmlNode* shared = Add(parent, "source", {{"id", "t"}});
    Add(Add(Add(shared, "technique_common"), "accessor", {{"source", "#s-array"}, {"count", "3"}, {"stride", "2"}}),
        "param", {{"type", "float"}, {"name", "S"}});
    KArrayTemplate<double> numbers;
    EXPECT_TRUE(X::ReadFloatSource(shared, numbers));
    EXPECT_EQ(numbers.GetCount(), 3);
    EXPECT_EQ(numbers.GetCount() == 3 ? Values({numbers[0], numbers[1], numbers[2]}) : Values(), (Values{1, 3, 5}));

    xmlNode* own = Add(parent, "source", {{"id", "u"}});
    Add(own, "float_array", {{"id", "u-array"}}, "7 8");
    Add(Add(Add(own, "technique_common"), "accessor", {{"source", "#none"}, {"count", "2"}}), "param",
        {{"type", "float"}, {"name", "S"}});
    EXPECT_TRUE(X::ReadFloatSource(own, numbers));
    EXPECT_EQ(numbers.GetCount() == 2 ? Values({numbers[0], numbers[1]}) : Values(), (Values{7, 8}));
}

TEST(ColladaSources, LayoutsAllocateNoMoreThanTheTextHolds)
{
    // Huge counts, strides and offsets, and a param type of many values:
    // arrays are sized by the text, and the read ends with it.
    KColladaDocument document;
    xmlNode* root = document.Root();
    KArrayTemplate<KRudVector4> points;
    KArrayTemplate<double> numbers;
    KLargestRequest largest;
    EXPECT_FALSE(X::ReadVector3Source(
        AddLaidOutSource(root, "1 2 3", 2000000000, "9000000000000", {{"X", "float"}, {"Y", "float"}}), points));
    EXPECT_FALSE(X::ReadVector3Source(AddLaidOutSource(root, "1 2 3", 2, "3", {{"X", "float"}}, "9000000000000"),
                                      points));
    // Strides of no values read a value an item, and no more items than
    // the accessor announces.
    for (const char* stride : {"0", "-3"}) {
        points.Clear();
        EXPECT_TRUE(X::ReadVector3Source(AddLaidOutSource(root, "1 2 3", 1, stride, {}), points)) << stride;
        EXPECT_EQ(points.GetCount(), 1) << stride;
        KArrayTemplate<KRudMatrix> matrices;
        EXPECT_TRUE(X::ReadMatrixSource(AddLaidOutSource(root, "1 2 3", 1, stride, {}), matrices)) << stride;
        EXPECT_EQ(matrices.GetCount(), 1) << stride;
    }
    EXPECT_FALSE(X::ReadFloatSource(
        AddLaidOutSource(root, "1 2 3", 2000000000, "2000000000", {{"X", "float9x9"}, {"Y", "float"}}), numbers));
    EXPECT_LT(KLargestRequest::Largest(), 4096u);
}

class KColladaSourcesReadTest : public KColladaReadFixture {
protected:
    // A document whose node "n" instances the geometry "g" made by build
    // from its mesh element; the node's mesh, null when the read failed.
    template <typename Build>
    const KRudMesh* ReadMesh(Build build)
    {
        KColladaDocument document;
        document.Asset();
        xmlNode* mesh = Add(Add(document.Library("library_geometries"), "geometry", {{"id", "g"}}), "mesh");
        build(mesh);
        Add(Add(document.VisualScene("scene"), "node", {{"id", "n"}}), "instance_geometry", {{"url", "#g"}});
        document.Scene({"#scene"});
        if (!Read(document))
            return nullptr;
        const KRudNode* node = mScene->FindNodeByName("n");
        return node ? node->GetMesh() : nullptr;
    }
};

TEST_F(KColladaSourcesReadTest, ACornerWhoseIndexNamesNothingLosesThatValueAndKeepsItsPolygon)
{
    // Two triangles; the second's second corner names UV 7 and normal 5 of
    // sources of two; a third triangle's point 9 is past the points.
    const KRudMesh* read = ReadMesh([](xmlNode* mesh) {
        AddSource(mesh, "p", "0 0 0  1 0 0  1 1 0  0 1 0", 3);
        Add(Add(mesh, "vertices", {{"id", "v"}}), "input", {{"semantic", "POSITION"}, {"source", "#p"}});
        AddSource(mesh, "uv", "0.5 0.5  0.25 0.75", 2);
        AddSource(mesh, "nrm", "1 0 0  0 1 0", 3);
        AddGroup(mesh, "triangles", {Vertex(), {"TEXCOORD", "#uv", 1, "0"}, {"NORMAL", "#nrm", 2}},
                 {"0 0 1  1 1 1  2 0 1   0 1 0  2 7 5  3 1 0   0 0 0  9 0 0  3 0 0"}, {{"count", "3"}});
    });
    ASSERT_NE(read, nullptr) << AllMessages();
    EXPECT_EQ(PolygonsOf(*read), (Polygons{{0, 1, 2}, {0, 2, 3}}));
    EXPECT_EQ(Messages(), Strings{"Warning: geometry g: polygons dropped: 1 (fewer than 3 corners, or positions "
                                  "outside their <p> or <vertices>); corner values dropped: 2 (indices outside "
                                  "their <p> or source; the corners take what corners without them do)"});
    // The corner without its UV takes the UV of corners without one, (0, 0).
    KRudLayerElementUV& uvs = *read->GetLayer(0)->GetUVs();
    const int lost = uvs.GetIndexArray().GetAt(4);
    KArrayTemplate<KRudVector2> taken;
    taken.Add(uvs.GetDirectArray().GetAt(lost));
    taken.Add(uvs.GetDirectArray().GetAt(uvs.GetIndexArray().GetAt(3)));
    EXPECT_EQ(Components(taken), (Values{0, 0, 0.25, 0.75}));
    // The corner without its normal takes its control point's, computed
    // from the polygons: the square faces +z.
    KRudLayerElementNormal& normals = *read->GetLayer(0)->GetNormals();
    EXPECT_EQ(normals.GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(normals.GetDirectArray().GetAt(4), KRudVector4(0, 0, 1, 0));
    for (int corner : {3, 5})
        EXPECT_EQ(normals.GetDirectArray().GetAt(corner), KRudVector4(1, 0, 0, 0)) << corner;
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
