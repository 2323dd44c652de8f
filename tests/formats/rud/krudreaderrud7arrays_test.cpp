// Numeric lists of RUD 7 files in every form writers store them: array
// values (binary in either byte order, plain or compressed; ASCII "*N") and
// plain value lists read to the same scene; an array that cannot be read
// fails its field, named with its object, and nothing else.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "tests/formats/rud/krudrud6geometryscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"
#include "tests/formats/rud/krudrudarrayvalues.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Block;
using rud6test::Element;
using rud6test::Form;
using rud6test::KArrayValues;
using rud6test::Layer;
using rud6test::ListForm;
using rud6test::Object7;
using rud6test::ObjectType;
using rud6test::Writer;

// Ids given to the objects as they are written, so a test can fetch each one back with
// FindObjectById instead of depending on names or order. They must differ within one file; kMeshId
// also serves the damaged-array and patch tests, which write files of their own.
constexpr int64_t kMeshId = 10;
constexpr int64_t kClusterId = 20;
constexpr int64_t kNurbId = 30;

// The RUD 7 reader with its field file in view: data faults go to the field
// file's error.
class KRudReaderRud7Probe : public KRudReaderRud7 {
public:
    using KRudReaderRud7::KRudReaderRud7;
    // Refers to the reader's own field file, so it is read after ReadPath and while mReader still
    // exists.
    const KRud& FieldFile() const { return *mRud; }
};

// The content every form stores: a quad and a triangle with normals and UVs
// by polygon vertex through indices, materials by polygon and a shape; a
// skin cluster; a 2 x 2 NURBS.
const std::vector<double> kPoints = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0.5};
// A negative entry ends a polygon and stores its last corner i as -i - 1: -4 is corner 3 and -2 is
// corner 1. The list therefore holds the quad 0, 1, 2, 3 and the triangle 0, 2, 1, seven corners
// in total.
const std::vector<int> kPolygons = {0, 1, 2, -4, 0, 2, -2};
// The last value, 5, differs from its position, 4, so checking that slot tells a list that was
// read from one merely numbered in sequence.
const std::vector<int> kEdges = {0, 1, 2, 3, 5};
const std::vector<double> kNormals = {0, 0, 1, 0, 1, 0, 1, 0, 0};
// One index per polygon vertex, 4 + 3 = 7, each picking one of the three normals above. The UV
// indices follow the same count and pick among four pairs.
const std::vector<int> kNormalIndices = {0, 0, 1, 1, 2, 2, 0};
// Fractions here and in the other lists are sums of powers of two, so they survive binary and text
// storage exactly and the test can compare with == rather than a tolerance.
const std::vector<double> kUVs = {0, 0, 1, 0, 1, 1, 0.25, 0.75};
const std::vector<int> kUVIndices = {0, 1, 2, 3, 0, 2, 3};
// One entry per polygon: the quad takes 1 and the triangle 0. The values differ so that a swapped
// order shows.
const std::vector<int> kMaterials = {1, 0};
const std::vector<int> kShapeIndices = {3};
// One x, y, z triple for the single index in kShapeIndices. The test expects shape point 3 at (0,
// 2, 1), the stored values themselves, not their sum with the mesh point (0, 1, 0.5).
const std::vector<double> kShapePoints = {0, 2, 1};
const std::vector<int> kClusterIndices = {1, 3};
// Runs parallel to kClusterIndices: point 1 weighs 0.25 and point 3 weighs 0.75, so both lists
// need the same length.
const std::vector<double> kWeights = {0.25, 0.75};
// Sixteen values row by row: a scale of 2 on the diagonal and the translation 1, 2, 3 in elements
// 12 to 14, where GetT picks it up.
const std::vector<double> kTransform = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
// Four values per point, x, y, z and w, so 16 doubles make the 2 x 2 grid; the mesh lists store
// three per point.
const std::vector<double> kNurbPoints = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
// Each direction needs points plus order knots, 2 + 2 = 4. U and V share the list because their
// dimensions and orders are equal.
const std::vector<double> kKnots = {0, 0, 1, 1};

// Writes the same scene whatever the form: lists alone decides how each list it is handed is
// stored, so the expected values need no variant per form. Lists written through rud6test directly
// keep one form throughout.
void WriteScene(KRud& rud, KArrayValues& lists)
{
    Block(rud, "Definitions", [](KRud& r) {
        // The counts match the objects below: the mesh and the NURBS are both Geometry, the
        // cluster is the one Deformer. Adding an object means raising its count.
        ObjectType(r, "Geometry", 2);
        ObjectType(r, "Deformer", 1);
    });
    Block(rud, "Objects", [&](KRud& r) {
        Object7(r, "Geometry", kMeshId, "Geometry::G", "Mesh", [&](KRud& m) {
            lists.Doubles(m, "Vertices", kPoints);
            lists.Ints(m, "PolygonVertexIndex", kPolygons);
            lists.Ints(m, "Edges", kEdges);
            Element(m, "LayerElementNormal", "ByPolygonVertex", "IndexToDirect", [&](KRud& e) {
                lists.Doubles(e, "Normals", kNormals);
                lists.Ints(e, "NormalsIndex", kNormalIndices);
            });
            Element(m, "LayerElementUV", "ByPolygonVertex", "IndexToDirect", [&](KRud& e) {
                lists.Doubles(e, "UV", kUVs);
                lists.Ints(e, "UVIndex", kUVIndices);
            });
            Element(m, "LayerElementMaterial", "ByPolygon", "IndexToDirect",
                    [&](KRud& e) { lists.Ints(e, "Materials", kMaterials); });
            Layer(m, 0, {{"LayerElementNormal", 0}, {"LayerElementUV", 0},
                         {"LayerElementMaterial", 0}});
            // The shape is a field nested in the mesh, with its name first and then a block. Its
            // "Vertices" shares a name with the mesh's own list and is told apart by that block,
            // so the begin and end calls must pair up.
            m.FieldWriteBegin("Shape");
            m.FieldWriteString("Shape::Lift");
            m.FieldWriteBlockBegin();
            lists.Ints(m, "Indexes", kShapeIndices);
            lists.Doubles(m, "Vertices", kShapePoints);
            m.FieldWriteBlockEnd();
            m.FieldWriteEnd();
        });
        Object7(r, "Deformer", kClusterId, "SubDeformer::Bone", "Cluster", [&](KRud& d) {
            lists.Ints(d, "Indexes", kClusterIndices);
            lists.Doubles(d, "Weights", kWeights);
            lists.Doubles(d, "Transform", kTransform);
        });
        Object7(r, "Geometry", kNurbId, "Geometry::Sheet", "Nurb", [&](KRud& n) {
            // Order and dimensions give the sizes the lists below must fit: 2 x 2 points and four
            // knots each way.
            rud6test::Ints(n, "NurbOrder", {2, 2});
            rud6test::Texts(n, "Form", {"Open", "Open"});
            rud6test::Ints(n, "Dimensions", {2, 2});
            lists.Doubles(n, "Points", kNurbPoints);
            lists.Doubles(n, "KnotVectorU", kKnots);
            lists.Doubles(n, "KnotVectorV", kKnots);
            lists.Ints(n, "MultiplicityU", {2, 2});
            lists.Ints(n, "MultiplicityV", {2, 2});
        });
    });
}

// Copies the array into a vector so that one EXPECT_EQ checks length and elements together; an
// empty array gives an empty vector.
template <typename T>
std::vector<T> Items(KRudLayerElementArrayTemplate<T>& array)
{
    std::vector<T> items;
    for (int i = 0; i < array.GetCount(); ++i)
        items.push_back(array.GetAt(i));
    return items;
}

class KReaderRud7ArraysTest : public rud6test::KRudReadFixture<KRudReaderRud7Probe, 7100> {
protected:
    // Writes content in the form with its lists' patch and reads it.
    bool ReadWith(Form form, KArrayValues& lists, const Writer& content)
    {
        // The argument lists.Patch() is evaluated before WriteFile can run content, so it is taken
        // before any list is written. The content must write through this same lists object, which
        // has to outlive the call. A failed write is recorded without stopping; the result
        // returned is that of the read.
        const std::string path = Path("sub/scene.rud");
        EXPECT_TRUE(rud6test::WriteFile(path, form, content, {}, nullptr, 7100, lists.Patch()));
        return ReadPath(path);
    }

    // Callers assert that the result is not null before using it, since the lookup or the cast may
    // find no mesh.
    KRudMesh* Mesh() const { return KRudCast<KRudMesh>(mReader->FindObjectById(kMeshId)); }
};

// The parameter pairs the form of the file with the form of its lists, so one test body holds each
// pair to identical expectations.
class KReaderRud7ListForms : public KReaderRud7ArraysTest,
                             public ::testing::WithParamInterface<std::tuple<Form, ListForm>> {};

TEST_P(KReaderRud7ListForms, EveryListReadsAsWritten)
{
    KArrayValues lists(std::get<1>(GetParam()));
    ASSERT_TRUE(ReadWith(std::get<0>(GetParam()), lists,
                         [&](KRud& rud) { WriteScene(rud, lists); }));
    const KRud& rud = mReader->FieldFile();
    // A true result from the read is not enough: a list that fails leaves the read successful and
    // shows up just in this error, as the damaged-array test relies on. An id of -1 means no error
    // was set.
    EXPECT_EQ(rud.GetLastErrorID(), -1) << rud.GetLastErrorString();
    // RUD_FUZZ_SEED_DIR names a folder (fuzz/corpus/rud7/ to refresh the
    // fuzz target's seeds) that takes a copy of the files in array form.
    const char* seeds = std::getenv("RUD_FUZZ_SEED_DIR");
    // Skips the plain value form, whose file holds no arrays to seed with. Without the variable
    // nothing is copied.
    if (seeds && lists.GetForm() != ListForm::eVALUES) {
        // Both form names go into the file name, so one combination does not overwrite another's
        // seed.
        const std::string seed = std::string(seeds) + "/arrays_" +
                                 rud6test::FormName(std::get<0>(GetParam())) +
                                 rud6test::ListFormName(lists.GetForm()) + ".rud";
        // Without overwrite_existing a second run would fail on the seeds already there. The
        // folder itself must exist, as copy_file does not create it.
        EXPECT_TRUE(std::filesystem::copy_file(mFolder + "sub/scene.rud", seed,
                                               std::filesystem::copy_options::overwrite_existing));
    }

    KRudMesh* mesh = Mesh();
    ASSERT_NE(mesh, nullptr);
    // Twelve doubles make four points. Counts are asserted before indexing, so a short list stops
    // the test instead of reading past its end.
    ASSERT_EQ(mesh->GetControlPointsCount(), 4);
    EXPECT_EQ(mesh->GetControlPoints()[3], KRudVector4(0, 1, 0.5, 1));
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    // The end markers are decoded by now: the stored -4 and -2 come back as corners 3 and 1.
    EXPECT_EQ(std::vector<int>(mesh->GetPolygonVertices(), mesh->GetPolygonVertices() + 7),
              (std::vector<int>{0, 1, 2, 3, 0, 2, 1}));
    ASSERT_EQ(mesh->GetEdgeCount(), 5);
    EXPECT_EQ(mesh->GetEdges()[4], 5);
    KRudLayer* layer = mesh->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->GetNormals() && layer->GetUVs() && layer->GetMaterials());
    // Normals come back with w = 0, whereas control points get w = 1.
    EXPECT_EQ(Items(layer->GetNormals()->GetDirectArray()),
              (std::vector<KRudVector4>{{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}}));
    EXPECT_EQ(Items(layer->GetNormals()->GetIndexArray()), kNormalIndices);
    // Flattens the pairs back to u, v, u, v so they compare directly with the list that was
    // written.
    std::vector<double> uvs;
    for (const KRudVector2& uv : Items(layer->GetUVs()->GetDirectArray()))
        uvs.insert(uvs.end(), {uv[0], uv[1]});
    EXPECT_EQ(uvs, kUVs);
    EXPECT_EQ(Items(layer->GetUVs()->GetIndexArray()), kUVIndices);
    EXPECT_EQ(Items(layer->GetMaterials()->GetIndexArray()), kMaterials);
    ASSERT_EQ(mesh->GetShapeCount(), 1);
    EXPECT_EQ(mesh->GetShape(0)->GetControlPoints()[3], KRudVector4(0, 2, 1, 1));

    auto* cluster = KRudCast<KRudCluster>(mReader->FindObjectById(kClusterId));
    ASSERT_NE(cluster, nullptr);
    ASSERT_EQ(cluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(cluster->GetControlPointIndices()[1], 3);
    EXPECT_EQ(cluster->GetControlPointWeights()[1], 0.75);
    EXPECT_EQ(cluster->GetTransformMatrix().GetT(), KRudVector4(1, 2, 3, 0));

    auto* nurb = KRudCast<KRudNurb>(mReader->FindObjectById(kNurbId));
    ASSERT_NE(nurb, nullptr);
    ASSERT_EQ(nurb->GetControlPointsCount(), 4);
    EXPECT_EQ(nurb->GetControlPoints()[3], KRudVector4(1, 1, 0, 1));
    // Slot 2 is the first 1 in {0, 0, 1, 1}, the place where a shifted knot list would show.
    EXPECT_EQ(nurb->GetUKnotVector()[2], 1.0);
    EXPECT_EQ(nurb->GetVMultiplicityVector()[1], 2);
}

// Seven pairs, not the full product: compressed lists are paired with the binary forms alone, and
// big endian runs with the two array forms.
INSTANTIATE_TEST_SUITE_P(
    Forms, KReaderRud7ListForms,
    ::testing::Values(std::make_tuple(Form::eBINARY, ListForm::eVALUES),
                      std::make_tuple(Form::eBINARY, ListForm::eARRAY),
                      std::make_tuple(Form::eBINARY, ListForm::eCOMPRESSED),
                      std::make_tuple(Form::eBINARY_BIG_ENDIAN, ListForm::eARRAY),
                      std::make_tuple(Form::eBINARY_BIG_ENDIAN, ListForm::eCOMPRESSED),
                      std::make_tuple(Form::eASCII, ListForm::eVALUES),
                      std::make_tuple(Form::eASCII, ListForm::eARRAY)),
    [](const ::testing::TestParamInfo<std::tuple<Form, ListForm>>& info) {
        // Test names must be unique and made of letters, digits or underscores, so the two form
        // names are joined with no separator.
        return std::string(rud6test::FormName(std::get<0>(info.param))) +
               rud6test::ListFormName(std::get<1>(info.param));
    });

// One damaged array of a mesh that is otherwise whole.
struct KDamagedArray {
    // Becomes the test's name, so it must be unique and hold no spaces or punctuation.
    const char* mName;
    Form mForm;
    // Writes "PolygonVertexIndex" damaged.
    void (*mWrite)(KRud& rud, KArrayValues& lists);
    // Compared with the field file's last error id after the read.
    int mCode;
    // The fault the message names, with the code's words.
    const char* mFault;
};

// A single triangle 0, 1, 2, its last corner stored as -3.
const std::vector<int> kCorners = {0, 1, -3};

const KDamagedArray kDamagedArrays[] = {
    {"CompressedBytesThatDoNotInflate", Form::eBINARY,
     [](KRud& rud, KArrayValues& lists) {
         // XOR with a nonzero mask is sure to change a byte and keeps the size, so type, count and
         // length stay consistent and inflating is the step that fails. The arguments after the
         // name are element type, count, encoding (1 compressed, 0 plain), byte length and the
         // bytes.
         std::string data = KArrayValues::Compress(KArrayValues::Elements(kCorners, false));
         data[data.size() / 2] ^= 0x5A;
         data.back() ^= 0x5A;
         lists.BinaryArray(rud, "PolygonVertexIndex", 'i', 3, 1, uint32_t(data.size()), data);
     },
     KRud::eFILE_CORRUPTED,
     "compressed bytes that do not inflate to its elements (file is corrupted)"},
    {"CountThatDisagreesWithTheBytes", Form::eBINARY,
     [](KRud& rud, KArrayValues& lists) {
         // The bytes hold three ints while the count says 4; the length is right, so the count is
         // the sole mismatch.
         const std::string data = KArrayValues::Elements(kCorners, false);
         lists.BinaryArray(rud, "PolygonVertexIndex", 'i', 4, 0, uint32_t(data.size()), data);
     },
     KRud::eFILE_CORRUPTED, "an element count that disagrees with its bytes (file is corrupted)"},
    {"LengthPastTheRecord", Form::eBINARY_BIG_ENDIAN,
     [](KRud& rud, KArrayValues& lists) {
         // The length claims 4096 bytes although three ints follow. The elements are big endian
         // (true) to match the file's form, which leaves the length as the one fault.
         const std::string data = KArrayValues::Elements(kCorners, true);
         lists.BinaryArray(rud, "PolygonVertexIndex", 'i', 3, 0, 4096, data);
     },
     KRud::eFILE_CORRUPTED, "an array longer than its record (file is corrupted)"},
    {"UnknownEncoding", Form::eBINARY,
     [](KRud& rud, KArrayValues& lists) {
         const std::string data = KArrayValues::Elements(kCorners, false);
         lists.BinaryArray(rud, "PolygonVertexIndex", 'i', 3, 7, uint32_t(data.size()), data);
     },
     KRud::eFILE_CORRUPTED, "an array stored neither plain nor compressed (file is corrupted)"},
    {"DoublesForInts", Form::eBINARY,
     [](KRud& rud, KArrayValues& lists) {
         // Type, count and length agree with each other here, so the array is sound in itself but
         // holds doubles where the field takes ints. That is why the code is eINVALID_DATA and not
         // eFILE_CORRUPTED.
         const std::string data = KArrayValues::Elements(std::vector<double>{0, 1, -3}, false);
         lists.BinaryArray(rud, "PolygonVertexIndex", 'd', 3, 0, uint32_t(data.size()), data);
     },
     KRud::eINVALID_DATA, "an array of another element type (invalid data)"},
    {"AsciiCountPastItsElements", Form::eASCII,
     [](KRud& rud, KArrayValues&) {
         // Announces 4 elements but writes the three of kCorners.
         KArrayValues::AsciiArray(rud, "PolygonVertexIndex", 4, kCorners);
     },
     KRud::eFILE_CORRUPTED, "an element block that does not hold its count (file is corrupted)"},
};

class KReaderRud7DamagedArray : public KReaderRud7ArraysTest,
                                public ::testing::WithParamInterface<KDamagedArray> {};

TEST_P(KReaderRud7DamagedArray, FailsItsFieldNamedWithItsObject)
{
    const KDamagedArray& damage = GetParam();
    KArrayValues lists(ListForm::eARRAY);
    // The read itself must succeed: one bad array costs its field, not the file.
    ASSERT_TRUE(ReadWith(damage.mForm, lists, [&](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "Geometry", 1); });
        Block(rud, "Objects", [&](KRud& r) {
            Object7(r, "Geometry", kMeshId, "Geometry::G", "Mesh", [&](KRud& m) {
                lists.Doubles(m, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
                // The damaged list sits between two whole ones, so the edges check below proves
                // that the reader finds the next field after the fault.
                damage.mWrite(m, lists);
                lists.Ints(m, "Edges", {0, 1, 2});
            });
        });
    }));
    const KRud& rud = mReader->FieldFile();
    EXPECT_EQ(rud.GetLastErrorID(), damage.mCode);
    const std::string field = "Array \"PolygonVertexIndex\" of Geometry::G not read: ";
    // The full text is compared: the field and its object, then the fault, then a period, which is
    // why mFault carries none.
    EXPECT_EQ(rud.GetLastErrorString(), field + damage.mFault + ".");
    // The lists around it read; the polygons are none rather than some.
    KRudMesh* mesh = Mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetControlPointsCount(), 3);
    // Zero polygons, although the damaged data may still hold readable corners: a partial list
    // would pass for real geometry.
    EXPECT_EQ(mesh->GetPolygonCount(), 0);
    EXPECT_EQ(mesh->GetEdgeCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, KReaderRud7DamagedArray, ::testing::ValuesIn(kDamagedArrays),
                         [](const ::testing::TestParamInfo<KDamagedArray>& info) {
                             return info.param.mName;
                         });

// A patch grid whose point count overflows an int is refused before it is
// sized, with the count error.
TEST_F(KReaderRud7ArraysTest, PatchDimensionsPastTheIntRangeAreRefused)
{
    KArrayValues lists(ListForm::eARRAY);
    ASSERT_TRUE(ReadWith(Form::eBINARY, lists, [&](KRud& rud) {
        Block(rud, "Definitions", [](KRud& r) { ObjectType(r, "Geometry", 1); });
        Block(rud, "Objects", [&](KRud& r) {
            Object7(r, "Geometry", kMeshId, "Geometry::P", "Patch", [&](KRud& p) {
                rud6test::Texts(p, "PatchType", {"Bezier", "Bezier"});
                // The product is about 4.6e18, far past the int limit of 2147483647, so the count
                // has to be checked in a wider type or before multiplying. The 12 doubles below
                // make just four points.
                rud6test::Ints(p, "Dimensions", {2147483647, 2147483647});
                lists.Doubles(p, "Points", std::vector<double>(12, 1.0));
            });
        });
    }));
    auto* patch = KRudCast<KRudPatch>(mReader->FindObjectById(kMeshId));
    // The patch object still exists after the refusal; it simply has no control points.
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->GetControlPointsCount(), 0);
    EXPECT_EQ(mReader->FieldFile().GetLastErrorID(), KRud::eCOUNT_ERROR);
    EXPECT_STREQ(mReader->FieldFile().GetLastErrorString(),
                 "Control point definition error (wrong number of data).");
}

}  // namespace
}  // namespace rudsdk_20102
