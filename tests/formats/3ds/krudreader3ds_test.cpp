/*
 * Writes small 3DS files, reads them into a scene and checks the nodes, meshes, materials, curves
 * and warnings that come out. Most tests describe a file with recipes handed to a FileBuilder;
 * those that need bytes the toolkit would not write put chunks together by hand. The fixture
 * switches the import options to a known state, reads into mScene and leaves its messages in
 * mWarnings and mErrorText. The scene stays between reads of one test, so a loop over cases clears
 * it first unless the test is about adding to it. Throughout, the file's (x, y, z) is expected as
 * the scene's (x, z, -y).
 */
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/3ds/k3dslib3ds.h"
#include "tests/formats/3ds/k3dsreadfiles.h"
#include "tests/formats/3ds/k3dsrecords.h"
#include "tests/formats/3ds/k3dstestsupport.h"
#include "tests/formats/support/kassimpmeshes.h"
#include "tests/formats/support/krudtextscenefixture.h"

namespace rudsdk_20102 {
namespace {

using k3dstest::Cube;
using k3dstest::FileBuilder;
using k3dstest::MeshRecipe;
using k3dstest::NodeRecipe;

// The ticks of one frame at 30 frames a second. Key times in the files are frame numbers, so frame
// 10 is expected at 10 * kFrame.
constexpr int64_t kFrame = KTime::kTicksPerSecond / 30;

// Adds to the text scene fixture the 3DS import options, a way to keep each file read as a fuzz
// seed, and helpers that flatten scene values into vectors of doubles for Near to compare.
class Reader3dsTest : public KTextSceneTest<KRudReader3DS> {
protected:
    void SetUp() override
    {
        // The base's setup comes first, so the options below are laid over what it leaves.
        KTextSceneTest::SetUp();
        // Each option is set outright and not left to its default; a test then changes only the
        // one it is about.
        for (const char* option : {"Texture", "Material", "Animation", "Mesh", "Light", "Camera",
                                   "AmbientLight", "Smoothgroup", "Rescaling"})
            SetOption(option, true);
        SetOption("Filter", false);
        // With a reference node the file's nodes hang from "Rud_Root" and not from the scene's
        // root, and the checks on parents and on counts below the root would no longer hold.
        SetOption("ReferenceNode", false);
    }

    // Takes the last part of the option's path only. A change holds for the later reads of the
    // same test, so loops over cases set their options anew each time.
    void SetOption(const char* name, bool value)
    {
        Settings().SetBoolProp((std::string("Import|AdvOptGrp|FileFormat|Max_3ds|") + name).c_str(), value);
    }

    // Writes the file into the test's folder and reads it from there. A failed write is reported
    // but does not stop the read, whose result is what the caller gets. The builder can be read
    // again under another name, as the test of position keys does.
    bool Read(FileBuilder& file, const char* name = "scene.3ds")
    {
        const std::string path = mFolder.Path(name);
        EXPECT_TRUE(file.Write(path));
        return ReadSeed(path);
    }

    // Reads the file; with RUD_FUZZ_SEED_DIR naming a folder
    // (fuzz/corpus/3ds/ to refresh them), it is also kept there as a seed
    // of the reader's fuzz target.
    bool ReadSeed(const std::string& path)
    {
        // The seed is named after the running test alone, so a test that reads several files this
        // way leaves only the last one. Tests whose files should not become seeds call ReadFile
        // directly.
        if (const char* seeds = std::getenv("RUD_FUZZ_SEED_DIR"); seeds && *seeds)
            KScratchFolder::SetContent(
                std::string(seeds) + "/reader_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".3ds",
                KScratchFolder::Content(path));
        return ReadFile(path);
    }

    // A property of three numbers, as a vector that Near can compare.
    static std::vector<double> Vector(const KRudObject& object, const char* name)
    {
        rudDouble3 value{};
        object.FindProperty(name).Get(&value, eRUD_VECTOR);
        return {value[0], value[1], value[2]};
    }
    static double Number(const KRudObject& object, const char* name)
    {
        // Starts at -1, which no test expects, so a property that gives no number fails its
        // comparison instead of passing by chance.
        double value = -1.0;
        object.FindProperty(name).Get(&value, eRUD_NUMBER);
        return value;
    }
    // The scene's first texture of exactly that name, or null. It looks among all the scene's
    // textures, so it also finds one whose material no face uses.
    KRudTexture* Texture(const char* name) const
    {
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(mScene); ++i) {
            KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(mScene, i);
            if (std::string(texture->GetName()) == name)
                return texture;
        }
        return nullptr;
    }
    // The control points in the mesh's own space, x, y, z after one another, without the node's
    // transform. Their order is that of the mesh, so this suits meshes whose points are not split;
    // CornerPoints serves where they are.
    static std::vector<double> Points(const KRudMesh& mesh)
    {
        std::vector<double> points;
        for (int i = 0; i < mesh.GetControlPointsCount(); ++i)
            points.insert(points.end(), {mesh.GetControlPoints()[i][0], mesh.GetControlPoints()[i][1],
                                         mesh.GetControlPoints()[i][2]});
        return points;
    }
    // The translation curves' key values at key index, as x, y, z.
    static std::vector<double> TranslationKey(KRudNode& node, int key)
    {
        std::vector<double> values;
        for (const char* channel : {"X", "Y", "Z"}) {
            KFCurve* curve = node.FindProperty("Lcl Translation").GetKFCurveOfCurrentTake(channel);
            // A missing curve or key gives NAN, which Near never takes for equal to anything, so
            // the comparison fails without a check of its own here.
            values.push_back(curve && key < curve->KeyGetCount() ? curve->KeyGetValue(key) : NAN);
        }
        return values;
    }
};

::testing::AssertionResult Near(const std::vector<double>& actual, const std::vector<double>& expected)
{
    // Vectors of different lengths are never near, and the loop then reads no element of either.
    bool near = actual.size() == expected.size();
    // Asks whether the difference is small, not whether it is large: a comparison with NAN is
    // false, so NAN counts as a difference. The tolerance leaves room for the file's
    // single-precision floats, where 0.2f is not quite 0.2.
    for (size_t i = 0; near && i < actual.size(); ++i)
        near = std::fabs(actual[i] - expected[i]) <= 1e-4;
    if (near)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    // Lists the actual values only; the expected ones stand in the text of the failed expression.
    for (double value : actual)
        failure << value << " ";
    return failure;
}

// One triangle away from the origin. The first vertex has three different coordinates, so axes
// that are swapped or lose their sign show: (1, 2, 3) must become (1, 3, -2).
MeshRecipe Triangle(const char* name = "TRI")
{
    MeshRecipe mesh;
    mesh.mName = name;
    mesh.mVertices = {{1, 2, 3}, {2, 2, 3}, {1, 3, 3}};
    mesh.mFaces = {{0, 1, 2, 0}};
    return mesh;
}

// The POINT_ARRAY content of one triangle at the origin.
k3dstest::Bytes TrianglePoints()
{
    // The count comes first, as a word, then three floats for each point. With the chunk's header
    // that makes 6 + 2 + 36 = 44 bytes.
    k3dstest::Bytes points;
    points.Word(3);
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        points.Float(value);
    return points;
}

// The chunk of an object name holding one triangle with UVs, its face in
// the group of the material named material.
std::string TexturedTriangleChunk(const char* name, const char* material)
{
    using k3dstest::Bytes;
    using k3dstest::Chunk;
    const Bytes points = TrianglePoints();
    Bytes uvs;
    uvs.Word(3);
    for (float value : {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f})
        uvs.Float(value);
    // One face of four words, the three vertex indices and a word of flags. The material group is
    // a chunk nested in the face array behind the faces: the material's name, a count of 1 and the
    // face index 0.
    const std::string faces =
        Bytes().Word(1).Word(0).Word(1).Word(2).Word(0).Append(Chunk(MSH_MAT_GROUP, Bytes().Text(material).Word(1).Word(0)));
    // The name goes in at whatever length it has, which the test of long names relies on. The mesh
    // has no local axes and the file no keyframer section, so the object is placed by its stored
    // points alone.
    return Chunk(NAMED_OBJECT,
                 Bytes().Text(name).Append(Chunk(
                     N_TRI_OBJECT, Chunk(POINT_ARRAY, points) + Chunk(TEX_VERTS, uvs) + Chunk(FACE_ARRAY, faces))));
}

// The factor is the master scale times 2.54, so 2 gives 5.08. It goes either into the points or,
// with a reference node, into the scaling of that node, never into both. A master scale of 0
// counts as 1, and without rescaling the factor is 1.
TEST_F(Reader3dsTest, UnitFactorScalesCoordinatesOrTheReferenceNode)
{
    struct Case {
        float mMasterScale;
        bool mRescaling;
        bool mReferenceNode;
        double mPointFactor;
        double mRootScaling;  // 0: no "Rud_Root"
    };
    for (const Case& c : {Case{2, true, false, 5.08, 0}, Case{2, true, true, 1, 5.08},
                          Case{0, true, false, 2.54, 0}, Case{0, false, false, 1, 0}}) {
        // Without this the mesh and the reference node of the case before would still be in the
        // scene, and the lookups by name could find them.
        mScene->Clear();
        SetOption("Rescaling", c.mRescaling);
        SetOption("ReferenceNode", c.mReferenceNode);
        FileBuilder file;
        file.MasterScale(c.mMasterScale).Mesh(Triangle()).Node(NodeRecipe{"TRI"});
        ASSERT_TRUE(Read(file)) << mErrorText;
        KRudMesh* mesh = Mesh("TRI");
        ASSERT_NE(mesh, nullptr);
        const double f = c.mPointFactor;
        // The triangle's three points with the axes turned, times the factor. For 5.08 the first
        // is (5.08, 15.24, -10.16).
        EXPECT_TRUE(Near(Points(*mesh), std::vector<double>{1 * f, 3 * f, -2 * f, 2 * f, 3 * f, -2 * f,
                                                            1 * f, 3 * f, -3 * f}));
        KRudNode* root = Node("Rud_Root");
        // Checked in both directions: the node must be there in the one case that asks for it and
        // missing in the other three.
        EXPECT_EQ(root != nullptr, c.mRootScaling != 0);
        if (root) {
            EXPECT_TRUE(Near(Vector(*root, "Lcl Scaling"), std::vector<double>(3, c.mRootScaling)));
            EXPECT_EQ(Node("TRI")->GetParent(), root);
        }
    }
}

// With no keyframer node in the file, the points are not taken into the mesh's own space. They
// stay where they are stored and the object's node stays at the origin.
TEST_F(Reader3dsTest, WithoutKeyframerEveryObjectStaysWhereTheFileHasIt)
{
    SetOption("Rescaling", false);
    MeshRecipe offset = Triangle("FAR");
    offset.mVertices = {{100, 0, 0}, {101, 0, 0}, {100, 1, 0}};
    // Three unit axes, then the origin at (100, 0, 0). Were the origin taken off the points, the
    // first would read 0 and not 100.
    const float axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0, 0};
    std::copy(axes, axes + 12, offset.mLocalAxes);
    FileBuilder file;
    file.Mesh(offset).Omnilight("LAMP", {1, 2, 3}).Camera("CAM", {0, -10, 0}, {0, 0, 5});
    ASSERT_TRUE(Read(file)) << mErrorText;

    EXPECT_TRUE(Near(Points(*Mesh("FAR")), std::vector<double>{100, 0, 0, 101, 0, 0, 100, 0, -1}));
    EXPECT_TRUE(Near(Vector(*Node("FAR"), "Lcl Translation"), std::vector<double>{0, 0, 0}));
    ASSERT_NE(Node("LAMP"), nullptr);
    EXPECT_NE(Node("LAMP")->GetLight(), nullptr);
    EXPECT_TRUE(Near(Vector(*Node("LAMP"), "Lcl Translation"), std::vector<double>{1, 3, -2}));
    ASSERT_NE(Node("CAM"), nullptr);
    EXPECT_NE(Node("CAM")->GetCamera(), nullptr);
    // The camera at (0, -10, 0) comes to (0, 0, 10). What it looks at, (0, 0, 5), becomes a node
    // of its own at (0, 5, 0), named after the camera and linked as its target.
    EXPECT_TRUE(Near(Vector(*Node("CAM"), "Lcl Translation"), std::vector<double>{0, 0, 10}));
    ASSERT_NE(Node("CAM.Target"), nullptr);
    EXPECT_TRUE(Near(Vector(*Node("CAM.Target"), "Lcl Translation"), std::vector<double>{0, 5, 0}));
    EXPECT_EQ(Node("CAM")->GetTarget(), Node("CAM.Target"));
    // A light without keys gets no curves, not even empty ones.
    EXPECT_EQ(Node("LAMP")->FindProperty("Lcl Translation").GetKFCurveNode(), nullptr);

    const KRudTakeInfo* take = mScene->GetTakeInfo(KString("Take 001"));
    ASSERT_NE(take, nullptr);
    // With no keys to span, the take runs from frame 0 to frame 150, which is five seconds.
    EXPECT_EQ(take->mLocalTimeSpan.mStart.Get(), 0);
    EXPECT_EQ(take->mLocalTimeSpan.mStop.Get(), 150 * kFrame);
}

TEST_F(Reader3dsTest, LightOptionOffLeavesLightsAndTheirNodesOut)
{
    SetOption("Light", false);
    FileBuilder file;
    file.Mesh(Triangle()).Node(NodeRecipe{"TRI"}).Omnilight("LAMP", {1, 2, 3}, 1.0f, true);
    ASSERT_TRUE(Read(file)) << mErrorText;
    EXPECT_NE(Node("TRI"), nullptr);
    EXPECT_EQ(Node("LAMP"), nullptr);
    // Counts the nodes at every depth, so a node left behind for the light is noticed under any
    // name.
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(true), 1);
}

// A parent that cannot be used never loses the node: it is put somewhere below the root instead. A
// parent may come later in the file than its child, so names can be resolved only when all nodes
// are known.
TEST_F(Reader3dsTest, HierarchyFollowsParentNamesAndMendsWhatCannotBe)
{
    // CHILD names its parent after it; LOST names none there is; SELF names
    // itself; A and B name each other.
    FileBuilder file;
    file.Mesh(Triangle("TRI"))
        .Node(NodeRecipe{"CHILD", "TOP"})
        .Node(NodeRecipe{"TOP"})
        .Node(NodeRecipe{"LOST", "NOWHERE"})
        .Node(NodeRecipe{"SELF", "SELF"})
        .Node(NodeRecipe{"A", "B"})
        .Node(NodeRecipe{"B", "A"});
    ASSERT_TRUE(Read(file)) << mErrorText;
    KRudNode* root = mScene->GetRootNode();
    EXPECT_EQ(Node("CHILD")->GetParent(), Node("TOP"));
    EXPECT_EQ(Node("TOP")->GetParent(), root);
    EXPECT_EQ(Node("LOST")->GetParent(), root);
    // Which of A and B ends up above the other is left open. All that is asked is that each exists
    // and has a parent.
    for (const char* name : {"SELF", "A", "B"}) {
        KRudNode* node = Node(name);
        ASSERT_NE(node, nullptr) << name;
        ASSERT_NE(node->GetParent(), nullptr) << name;
    }
    // Every node hangs from the root.
    EXPECT_EQ(root->GetChildCount(true), 6);
    EXPECT_NE(mWarnings.find("SELF"), std::string::npos) << mWarnings;
}

// A cube of 8 vertices and 12 triangles. With a group for each side, a vertex is split once for
// each of the three sides it touches: 8 * 3 = 24 points. With one group for all, or with the
// option off, the 8 points stay shared and their normals are smooth.
TEST_F(Reader3dsTest, SmoothingGroupsSplitVerticesAndGiveFlatOrSmoothNormals)
{
    struct Case {
        const char* mName;
        bool mSmoothgroup;
        bool mOneGroup;
        int mPoints;
    };
    for (const Case& c : {Case{"six groups", true, false, 24}, Case{"one group", true, true, 8},
                          Case{"option off", false, false, 8}}) {
        mScene->Clear();
        SetOption("Smoothgroup", c.mSmoothgroup);
        MeshRecipe cube = Cube();
        // All twelve triangles in one group. Left alone, the cube has a group for each side, which
        // the case "option off" also has but must ignore.
        if (c.mOneGroup)
            cube.mSmoothing.assign(12, 1);
        FileBuilder file;
        file.Mesh(cube).Node(NodeRecipe{"BOX"});
        ASSERT_TRUE(Read(file)) << mErrorText;
        KRudMesh* mesh = Mesh("BOX");
        ASSERT_NE(mesh, nullptr) << c.mName;
        EXPECT_EQ(mesh->GetControlPointsCount(), c.mPoints) << c.mName;
        EXPECT_EQ(mesh->GetPolygonCount(), 12) << c.mName;
        KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
        ASSERT_TRUE(mesh->GetNormals(&normals) && normals) << c.mName;
        // There is one normal for each control point, so the same index serves both.
        for (int i = 0; i < mesh->GetControlPointsCount(); ++i) {
            const KRudVector4 n = normals->GetAt(i);
            const double largest = std::max({std::fabs(n[0]), std::fabs(n[1]), std::fabs(n[2])});
            // Flat: along an axis; smooth at a corner: between the three
            // sides meeting there.
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-9) << c.mName;
            // A flat normal has one component of 1 in size. At a shared corner three sides count,
            // each with one or two triangles; even weighted 2, 1, 1 the largest component is 2 /
            // sqrt(6), about 0.82, so 0.9 tells the two apart.
            if (c.mPoints == 24)
                EXPECT_NEAR(largest, 1.0, 1e-9) << c.mName;
            else
                EXPECT_LT(largest, 0.9) << c.mName;
        }
    }
}

TEST_F(Reader3dsTest, FacesOfNoGroupShareTheirOwnPointAndSingularAxesAreTheIdentity)
{
    // Two faces at vertex 0 in no group, one in group 1; all-zero axes.
    MeshRecipe mesh;
    // Vertex 0 is in all three faces and vertex 3 in the last two, so both lie between faces of no
    // group and the face of group 1. Vertices 1, 2 and 4 are each used from one side of that
    // border only.
    mesh.mName = "FAN";
    mesh.mVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    mesh.mFaces = {{0, 1, 2, 0}, {0, 2, 3, 0}, {0, 3, 4, 0}};
    mesh.mSmoothing = {0, 0, 1};
    // Axes of length zero cannot be inverted. The points are then expected as stored, with only
    // the scene's axes applied.
    std::fill(mesh.mLocalAxes, mesh.mLocalAxes + 12, 0.0f);
    SetOption("Rescaling", false);
    FileBuilder file;
    file.Mesh(mesh).Node(NodeRecipe{"FAN"});
    ASSERT_TRUE(Read(file)) << mErrorText;
    KRudMesh* fan = Mesh("FAN");
    ASSERT_NE(fan, nullptr);
    // Corner 0 of each polygon is vertex 0. The two faces of no group use the same point for it,
    // the face in group 1 another.
    EXPECT_EQ(fan->GetPolygonVertex(0, 0), fan->GetPolygonVertex(1, 0));
    EXPECT_NE(fan->GetPolygonVertex(0, 0), fan->GetPolygonVertex(2, 0));
    EXPECT_EQ(fan->GetControlPointsCount(), 7);  // 0 and 3 split
    // Compared corner by corner through the polygons, so the place of the split points in the
    // array does not matter.
    EXPECT_TRUE(Near(CornerPoints(*fan), std::vector<double>{0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, -1,
                                                             -1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}));
}

// A frame that cannot take the points into the mesh's own space leaves
// them as stored, with a warning naming the mesh.
TEST_F(Reader3dsTest, MalformedFramesAreTheIdentityWithAWarningNamingTheMesh)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Below the smallest normal float, about 1.2e-38. It is not zero, but its square is, as a
    // float, so an axis compared with zero alone would slip through.
    const float tiny = 1e-40f;  // a denormal
    const struct {
        const char* mName;
        std::vector<float> mAxes;
        const char* mWarning;  // none: the frame is sound
    } cases[] = {
        {"all zeros", std::vector<float>(12, 0.0f), "too short"},
        {"flat", {1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0}, "is flat"},
        {"origin not a number", {1, 0, 0, 0, 1, 0, 0, 0, 1, nan, 0, 0}, "no number"},
        {"origin infinite", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, infinity, 0}, "no number"},
        {"an axis not a number", {1, 0, 0, 0, nan, 0, 0, 0, 1, 0, 0, 0}, "no number"},
        {"an axis infinite", {1, 0, 0, 0, 1, 0, 0, 0, -infinity, 0, 0, 0}, "no number"},
        {"denormal axes", {tiny, 0, 0, 0, tiny, 0, 0, 0, tiny, 0, 0, 0}, "too short"},
        {"a sound frame", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, nullptr},
    };
    SetOption("Rescaling", false);
    // Every case expects the same points, since the sound frame is the identity too. What tells
    // the cases apart is the warning.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        mScene->Clear();
        MeshRecipe mesh = Triangle("ODD");
        // Each case gives twelve floats, as many as the recipe's axes take: three axes and then
        // the origin.
        std::copy(c.mAxes.begin(), c.mAxes.end(), mesh.mLocalAxes);
        FileBuilder file;
        file.Mesh(mesh).Node(NodeRecipe{"ODD"});
        ASSERT_TRUE(Read(file)) << mErrorText;
        ASSERT_NE(Mesh("ODD"), nullptr);
        EXPECT_TRUE(Near(Points(*Mesh("ODD")), std::vector<double>{1, 3, -2, 2, 3, -2, 1, 3, -3}));
        if (c.mWarning) {
            EXPECT_NE(mWarnings.find("The mesh ODD"), std::string::npos) << mWarnings;
            EXPECT_NE(mWarnings.find(c.mWarning), std::string::npos) << mWarnings;
        } else {
            // The last case and the only one without a warning, so it also shows that warnings of
            // the reads before do not carry over.
            EXPECT_EQ(mWarnings, "");
        }
    }
}

// The points of every mesh of the file where assimp, an independent
// reader, places them, in the scene's axes as it gives them.
KPlaces AssimpPlaces(const std::string& path)
{
    // The importer owns the scene it returns, so the places are copied out as plain numbers before
    // it goes.
    Assimp::Importer importer;
    // No flags, so assimp does no post-processing, such as joining equal vertices, and gives the
    // points as its reader made them.
    const aiScene* scene = importer.ReadFile(path, 0);
    KPlaces places;
    // A file assimp cannot read gives no places, which then fails the caller's comparison with the
    // points of our mesh.
    if (scene) {
        VisitAssimpMeshes(*scene, [&places](const aiMesh& mesh, const aiMatrix4x4& global) {
            for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
                const aiVector3D place = global * mesh.mVertices[v];
                places.push_back({place.x, place.y, place.z});
            }
        });
    }
    return places;
}

// Places one mesh under four combinations of axes and tracks and compares its world points with
// two other readers and with the stored points. The points are taken into the mesh's own space by
// the inverse of its axes, and the tracks then place that space in the world.
TEST_F(Reader3dsTest, MeshesArePlacedAsOtherReadersPlaceThemWhateverTheScaleOfTheirAxes)
{
    // Points stored in the world. Some exporters write an object scaled to
    // a hundredth with no track at all, or with only some; others give the
    // tracks that agree with the axes, which put the points back where
    // they are stored.
    const float hundredth[12] = {0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 0.01f, 0, 0, 0};
    // A quarter turn about z, then moved by (10, 20, 30).
    const float turned[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
    const float quarter = float(M_PI / 2);
    NodeRecipe bare{"OBJ"};
    // Each recipe adds to the one it is copied from: moved has a position key, and placed keeps
    // that track, replaces its value and adds a turn. All keys are at frame 0.
    NodeRecipe moved = bare;
    moved.mFrames = {0};
    moved.mPositions = {{5, 0, 0}};
    NodeRecipe scaled = bare;
    scaled.mScaleFrames = {0};
    // Undoes the axes of a hundredth: (1, 2, 3) is (100, 200, 300) in the mesh's own space and
    // comes back to (1, 2, 3) at this scale. Without the track it stays a hundred times as far
    // out.
    scaled.mScales = {{0.01f, 0.01f, 0.01f}};
    // The keyframer's turn, its angle's sign reversed as the format has it.
    NodeRecipe placed = moved;
    // With the turned axes, (1, 2, 3) less the origin is (-9, -18, -27), which along the axes is
    // (-18, 9, -27). The turn brings back (-9, -18, -27) and this position (1, 2, 3).
    placed.mPositions = {{10, 20, 30}};
    placed.mRotationFrames = {0};
    placed.mRotations = {RotKey3ds{-quarter, 0, 0, 1}};
    SetOption("Rescaling", false);
    struct Case {
        const char* mName;
        const float* mAxes;
        NodeRecipe mNode;
        bool mAgrees;  // the tracks put the points where they are stored
    };
    for (const Case& c : {Case{"a hundredth, no track", hundredth, bare, false},
                          Case{"a hundredth, a position track", hundredth, moved, false},
                          Case{"a hundredth, the scale track that agrees", hundredth, scaled, true},
                          Case{"turned and moved, the tracks that agree", turned, placed, true}}) {
        SCOPED_TRACE(c.mName);
        mScene->Clear();
        MeshRecipe mesh;
        mesh.mName = "OBJ";
        // The edges from the first vertex run along x, y and z with lengths 1, 2 and 3. A turn, a
        // swap of axes or a mirroring therefore moves some point to a place where none was.
        mesh.mVertices = {{1, 2, 3}, {2, 2, 3}, {1, 4, 3}, {1, 2, 6}};
        mesh.mFaces = {{0, 1, 2, 0}, {0, 1, 3, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}};
        std::copy(c.mAxes, c.mAxes + 12, mesh.mLocalAxes);
        FileBuilder file;
        file.Mesh(mesh).Node(c.mNode);
        // The three readers get the same file, so its path is kept and Read, which gives back no
        // path, is not used.
        const std::string path = mFolder.Path("placed.3ds");
        ASSERT_TRUE(file.Write(path));
        ASSERT_TRUE(ReadSeed(path)) << mErrorText;
        KRudNode* node = Node("OBJ");
        ASSERT_NE(node, nullptr);
        const KPlaces ours = WorldPoints(*node);
        // Both sides are in the scene's axes here.
        EXPECT_TRUE(SamePlaces(ours, AssimpPlaces(path)));

        const std::unique_ptr<Lib3dsFile, FreeLib3dsFile> peer(lib3ds_file_load(path.c_str()));
        ASSERT_NE(peer, nullptr);
        // Works out the nodes' matrices at frame 0, where the recipes have their keys. It has to
        // come before the node is used to place the mesh.
        lib3ds_file_eval(peer.get(), 0.0f);
        const Lib3dsNode* peerNode = lib3ds_file_node_by_name(peer.get(), "OBJ", LIB3DS_OBJECT_NODE);
        ASSERT_NE(peerNode, nullptr);
        ASSERT_NE(peer->meshes, nullptr);
        // The peer works in the file's axes, so our points are turned back into them first.
        EXPECT_TRUE(SamePlaces(InFileAxes(ours), Placed(*peer->meshes, *peerNode)));
        KPlaces stored;
        for (const Point3ds& p : mesh.mVertices)
            stored.push_back({p.mX, p.mY, p.mZ});
        // Checks both answers: the points must return to where they are stored if the tracks agree
        // with the axes, and must not if they don't.
        EXPECT_EQ(bool(SamePlaces(InFileAxes(ours), stored)), c.mAgrees);
    }
}

// HALF is used by the only face, FULL by none. The node gets just HALF, while the textures of both
// materials are in the scene.
TEST_F(Reader3dsTest, MaterialsAndTheirMapsBecomePhongMaterialsAndTextures)
{
    MeshRecipe mesh = Triangle();
    mesh.mTexVertices = {{0, 0}, {1, 0}, {0, 1}};
    mesh.mGroups = {{"HALF", {0}}};
    FileBuilder file;
    file.Material("HALF", "WOOD.TGA", 0.5f, 2.0f, 0.25f)
        .Material("FULL", "WOOD.TGA", 1.0f, 1.0f, 0.6f)
        .Mesh(mesh)
        .Node(NodeRecipe{"TRI"});
    ASSERT_TRUE(Read(file)) << mErrorText;

    KRudNode* node = Node("TRI");
    ASSERT_EQ(node->GetMaterialCount(), 1);
    KRudSurfaceMaterial* half = node->GetMaterial(0);
    EXPECT_STREQ(half->GetName(), "HALF");
    // Shininess 25 %: two to the power of ten times a quarter.
    EXPECT_DOUBLE_EQ(Number(*half, "ShininessExponent"), std::pow(2.0, 2.5));
    EXPECT_EQ(node->GetShadingMode(), 4);

    KRudTexture* first = Texture("WOOD.TGA");
    // Both materials name the same image but get a texture each, and the second one's name is made
    // different by "-1".
    KRudTexture* second = Texture("WOOD.TGA-1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(first->GetTextureAlpha(), 0.5);
    // Only the map of less than full strength lets the material's own colour take part; at
    // strength 1.0 the texture stands alone.
    EXPECT_TRUE(KRudGet<rudBool1>(first->FindProperty("UseMaterial")));
    EXPECT_FALSE(KRudGet<rudBool1>(second->FindProperty("UseMaterial")));
    // A scaling of 2 comes with a translation of (1 - 2) / 2 = -0.5, which keeps the centre in
    // place: 0.5 * 2 - 0.5 = 0.5.
    EXPECT_TRUE(Near(Vector(*first, "Translation"), std::vector<double>{-0.5, -0.5, 0}));
    EXPECT_TRUE(Near(Vector(*first, "Scaling"), std::vector<double>{2, 2, 1}));
}

TEST_F(Reader3dsTest, NamesLongerThanTheirFieldsReadWholeWithAWarning)
{
    using k3dstest::Bytes;
    using k3dstest::Chunk;
    // As other tools write them: an object name of 11 characters, a material
    // name of 17, a map name of 13, and a material name without its zero,
    // filling its chunk.
    const std::string diffuse = Chunk(MAT_DIFFUSE, Chunk(COLOR_24, Bytes().Byte(200).Byte(100).Byte(50)));
    const std::string textured =
        Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Text("DefaultMaterial_0")) + diffuse +
                             Chunk(MAT_TEXMAP, Chunk(MAT_MAPNAME, Bytes().Text("brickwall.png"))));
    // The name goes in as plain characters and not through Text, which would add the zero. The end
    // of the chunk is then all that ends the name.
    const std::string unterminated = Chunk(MAT_ENTRY, Chunk(MAT_NAME, "NoZeroMaterialName") + diffuse);
    const std::string mesh = TexturedTriangleChunk("LongBoxName", "DefaultMaterial_0");
    const std::string path = mFolder.Path("names.3ds");
    KScratchFolder::SetContent(path, Chunk(M3DMAGIC, Chunk(MDATA, textured + unterminated + mesh)));
    // With the image present no warning about a missing file can join the ones counted below.
    KScratchFolder::SetContent(mFolder.Path("brickwall.png"), ImageBytes("brick"));
    ASSERT_TRUE(ReadSeed(path)) << mErrorText;

    KRudNode* node = Node("LongBoxName");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->GetMesh(), nullptr);
    ASSERT_EQ(node->GetMaterialCount(), 1);
    EXPECT_STREQ(node->GetMaterial(0)->GetName(), "DefaultMaterial_0");
    KRudTexture* texture = Texture("brickwall.png");
    ASSERT_NE(texture, nullptr);
    // Thirteen characters are the length of the image's name, so the folder in front of it is left
    // out of the comparison.
    EXPECT_EQ(KString(texture->GetFileName()).Right(13), KString("brickwall.png"));
    KArrayTemplate<KRudSurfaceMaterial*> materials;
    // No face uses this material, so no node leads to it; it is looked for among all the scene's
    // materials.
    mScene->FillMaterialArray(materials);
    std::vector<std::string> names;
    for (int i = 0; i < materials.GetCount(); ++i)
        names.emplace_back(materials[i]->GetName());
    EXPECT_NE(std::find(names.begin(), names.end(), "NoZeroMaterialName"), names.end());
    // Each name once, though the object's name is its node's too.
    for (const char* name : {"\"LongBoxName\"", "\"DefaultMaterial_0\"", "\"brickwall.png\"",
                             "\"NoZeroMaterialName\""})
        EXPECT_NE(mWarnings.find(name), std::string::npos) << name << ": " << mWarnings;
    // One line for each of the four names, although "DefaultMaterial_0" is in the file twice, in
    // its material and in the mesh's group.
    EXPECT_EQ(std::count(mWarnings.begin(), mWarnings.end(), '\n'), 4) << mWarnings;
}

TEST_F(Reader3dsTest, SpecularAndBumpMapsShowOnTheirChannelsAndOtherMapsAreWarned)
{
    using k3dstest::Bytes;
    using k3dstest::Chunk;
    // A map chunk with nothing but its file name in it, so strength and scale are left to their
    // defaults.
    const auto map = [](uint16_t tag, const char* file) { return Chunk(tag, Chunk(MAT_MAPNAME, Bytes().Text(file))); };
    const std::string material =
        Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Text("Skin")) + map(MAT_TEXMAP, "color.png") +
                             map(MAT_SPECMAP, "shine.png") + map(MAT_BUMPMAP, "relief.png") +
                             map(MAT_OPACMAP, "mask.png"));
    const std::string mesh = TexturedTriangleChunk("Panel", "Skin");
    const std::string path = mFolder.Path("maps.3ds");
    KScratchFolder::SetContent(path, Chunk(M3DMAGIC, Chunk(MDATA, material + mesh)));
    // The images are there: the warnings name only the maps left out.
    for (const char* image : {"color.png", "shine.png", "relief.png", "mask.png"})
        KScratchFolder::SetContent(mFolder.Path(image), ImageBytes(image));
    ASSERT_TRUE(ReadSeed(path)) << mErrorText;

    KRudNode* node = Node("Panel");
    ASSERT_TRUE(node && node->GetMaterialCount() == 1);
    std::map<std::string, std::string> shown;
    // Includes two channels that must stay empty: the bump map belongs on "Bump" and not on
    // "NormalMap", and the opacity map shows nowhere. An empty channel adds no entry, so comparing
    // the whole map catches both.
    for (const char* channel : {"DiffuseColor", "SpecularColor", "Bump", "NormalMap", "TransparentColor"}) {
        const auto* texture = KRudCast<KRudTexture>(
            node->GetMaterial(0)->FindProperty(channel).GetSrcObjectOfClass(KRudTexture::ClassId, 0));
        if (texture)
            shown[channel] = KPathGetFileName(texture->GetFileName(), true).Buffer();
    }
    EXPECT_EQ(shown, (std::map<std::string, std::string>{
                         {"DiffuseColor", "color.png"}, {"SpecularColor", "shine.png"}, {"Bump", "relief.png"}}));
    // The map left out is named and a map that was used is not.
    EXPECT_NE(mWarnings.find("\"mask.png\""), std::string::npos) << mWarnings;
    EXPECT_EQ(mWarnings.find("\"shine.png\""), std::string::npos) << mWarnings;
}

// A file of many long names: every object keeps its whole name, and the
// warning names a few of them and counts the rest.
TEST_F(Reader3dsTest, ManyLongNamesAreNamedAFewTimesThenCounted)
{
    using k3dstest::Bytes;
    using k3dstest::Chunk;
    const Bytes points = TrianglePoints();
    const std::string faces = Bytes().Word(1).Word(0).Word(1).Word(2).Word(0);
    const std::string triangle = Chunk(N_TRI_OBJECT, Chunk(POINT_ARRAY, points) + Chunk(FACE_ARRAY, faces));
    // Over a thousand, so that the number left after the named ones still reaches four digits and
    // is written with its separator.
    constexpr int kObjects = 1010;
    std::string objects;
    for (int i = 0; i < kObjects; ++i)
        objects += Chunk(NAMED_OBJECT, Bytes().Text(("LongObjectName_" + std::to_string(i)).c_str()).Append(triangle));
    const std::string path = mFolder.Path("long.3ds");
    KScratchFolder::SetContent(path, Chunk(M3DMAGIC, Chunk(MDATA, objects)));
    // Goes round ReadSeed, so this large file is not kept as a seed.
    ASSERT_TRUE(ReadFile(path)) << mErrorText;

    // Stops at the first object missing, since a thousand failures would say no more than one.
    for (int i = 0; i < kObjects; ++i)
        ASSERT_NE(Node(("LongObjectName_" + std::to_string(i)).c_str()), nullptr) << i;
    // One line for each name given and one for the count of the rest.
    EXPECT_EQ(std::count(mWarnings.begin(), mWarnings.end(), '\n'), KRudWarnings::kNamedPerKind + 1) << mWarnings;
    EXPECT_NE(mWarnings.find("The object name \"LongObjectName_0\" is longer than the 10 characters"), std::string::npos)
        << mWarnings;
    // 1010 objects less the 4 that are named. It must be the very end of the warnings, after the
    // names.
    const std::string counted = "... and 1,006 more names longer than their field\n";
    ASSERT_GE(mWarnings.size(), counted.size());
    EXPECT_EQ(mWarnings.substr(mWarnings.size() - counted.size()), counted);
}

TEST_F(Reader3dsTest, PolygonsTakeTheirGroupsMaterialAndTextureAndCornersTheirVertexUVs)
{
    // Face 1 names a vertex the mesh does not have: the polygons are faces
    // 0, 2 and 3.
    MeshRecipe mesh;
    mesh.mName = "FAN";
    mesh.mVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}};
    mesh.mFaces = {{0, 1, 2, 0}, {0, 2, 9, 0}, {0, 2, 3, 0}, {3, 2, 4, 0}};
    mesh.mTexVertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 1}};
    // The groups number the faces as the file does, before face 1 is left out. Faces 0, 2 and 3
    // become polygons 0, 1 and 2, so the material indices below are 0, 1, 0; read as polygon
    // numbers, the groups would paint the wrong ones.
    mesh.mGroups = {{"PAINT", {0, 3}}, {"WOOD", {2}}};
    FileBuilder file;
    file.Material("PAINT", "PAINT.TGA").Material("WOOD", "WOOD.TGA").Mesh(mesh).Node(NodeRecipe{"FAN"});
    ASSERT_TRUE(Read(file)) << mErrorText;
    KRudMesh* fan = Mesh("FAN");
    ASSERT_NE(fan, nullptr);
    ASSERT_EQ(fan->GetPolygonCount(), 3);
    // Three polygons of three corners. No corner refers to the missing vertex 9, and the other
    // vertices keep their numbers.
    EXPECT_EQ(std::vector<int>(fan->GetPolygonVertices(), fan->GetPolygonVertices() + 9),
              (std::vector<int>{0, 1, 2, 0, 2, 3, 3, 2, 4}));
    const auto values = [](KRudLayerElementArrayTemplate<int>& array) {
        std::vector<int> items;
        for (int i = 0; i < array.GetCount(); ++i)
            items.push_back(array.GetAt(i));
        return items;
    };
    KRudLayerElementArrayTemplate<int>* indices = nullptr;
    ASSERT_TRUE(fan->GetMaterialIndices(&indices) && indices);
    EXPECT_EQ(values(*indices), (std::vector<int>{0, 1, 0}));
    // The polygons' textures end up on their materials.
    KRudNode* node = Node("FAN");
    ASSERT_EQ(node->GetMaterialCount(), 2);
    for (int m = 0; m < 2; ++m) {
        const KRudProperty diffuse = node->GetMaterial(m)->FindProperty("DiffuseColor");
        EXPECT_EQ(diffuse.GetSrcObjectCountOfClass(KRudTexture::ClassId), 1);
        // The node's materials follow the order of the groups, PAINT and then WOOD, and each holds
        // just its own texture.
        EXPECT_EQ(diffuse.GetSrcObjectOfClass(KRudTexture::ClassId, 0), Texture(m ? "WOOD.TGA" : "PAINT.TGA"));
    }
    KRudLayerElementUV* uvs = fan->GetLayer(0)->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(uvs->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    // A corner's UV index is its vertex index, as the file keeps one UV for each vertex. The five
    // UVs are stored once and shared by the nine corners.
    EXPECT_EQ(values(uvs->GetIndexArray()), (std::vector<int>{0, 1, 2, 0, 2, 3, 3, 2, 4}));
    EXPECT_EQ(uvs->GetDirectArray().GetCount(), 5);
    EXPECT_EQ(uvs->GetDirectArray().GetAt(4)[0], 0.5);
}

// Untextured materials beside a textured one keep no texture, and only a
// material that glows has an emissive colour: its diffuse one, as strong
// as it glows.
TEST_F(Reader3dsTest, ATextureGoesOnlyToItsMaterialAndOnlySelfIlluminationGlows)
{
    MeshRecipe cube = Cube();
    // Gives the eight vertices UVs, so that the textured group can show its map. Their value does
    // not matter here.
    cube.mTexVertices.assign(8, TexVert3ds{0.5f, 0.5f});
    cube.mGroups = {{"PLAIN", {0, 1, 2}}, {"TEX", {3, 4, 5}}, {"GLOW", {6, 7, 8}}};  // 9 to 11 in none
    FileBuilder file;
    file.Material("PLAIN").Material("TEX", "TEX.TGA");
    // Made with the toolkit's own calls, since it needs a diffuse colour and a self-illumination
    // of chosen values. It goes into the database the builder writes, beside the materials the
    // builder makes.
    Material3ds* glow = nullptr;
    InitMaterial3ds(&glow);
    SetName3ds(glow->mName, "GLOW");
    glow->mDiffuse = ColorF3ds{0.2f, 0.4f, 0.6f};
    glow->mSelfIllumPct = 0.5f;
    PutMaterial3ds(file.Database(), glow);
    ReleaseMaterial3ds(&glow);
    file.Mesh(cube).Node(NodeRecipe{"BOX"});
    ASSERT_TRUE(Read(file)) << mErrorText;
    KRudNode* box = Node("BOX");
    ASSERT_NE(box, nullptr);
    // The three groups give three materials; the faces in no group add no fourth.
    ASSERT_EQ(box->GetMaterialCount(), 3);
    for (int m = 0; m < 3; ++m) {
        const KRudSurfaceMaterial& material = *box->GetMaterial(m);
        const std::string name = material.GetName();
        SCOPED_TRACE(name);
        EXPECT_EQ(material.FindProperty("DiffuseColor").GetSrcObjectCountOfClass(KRudTexture::ClassId),
                  name == "TEX" ? 1 : 0);
        const bool glows = name == "GLOW";
        // The glowing material's emissive colour is its diffuse one unchanged. The strength of 0.5
        // is kept apart, in the factor, and is not multiplied into the colour.
        EXPECT_TRUE(Near(Vector(material, "EmissiveColor"), glows ? std::vector<double>{0.2, 0.4, 0.6}
                                                                  : std::vector<double>{0, 0, 0}));
        if (glows)
            EXPECT_NEAR(Number(material, "EmissiveFactor"), 0.5, 1e-6);
    }
}

// Their curves at the keyframer segment's start give the node its own
// values, which writers that take no curves write.
TEST_F(Reader3dsTest, PositionKeysAfterTheLastFrameBecomeTcbKeysInSceneAxesPlacingTheNodeAtTheSegmentStart)
{
    NodeRecipe node{"TRI"};
    // The second key at frame 10 is not after the key before it and is left out, so three keys
    // remain and (9, 9, 9) must not show up anywhere.
    node.mFrames = {0, 10, 10, 20};
    node.mPositions = {{1, 2, 3}, {2, 2, 2}, {9, 9, 9}, {3, 3, 3}};
    FileBuilder file;
    file.Mesh(Triangle()).Node(node);
    ASSERT_TRUE(Read(file)) << mErrorText;
    KRudNode* tri = Node("TRI");
    KFCurve* x = tri->FindProperty("Lcl Translation").GetKFCurveOfCurrentTake("X");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->KeyGetCount(), 3);
    EXPECT_EQ(x->KeyGetTime(1).Get(), 10 * kFrame);
    EXPECT_EQ(x->KeyGetTime(2).Get(), 20 * kFrame);
    // The file's (1, 2, 3) with the axes turned is (1, 3, -2), times 2.54 for the default unit.
    // Key 1 is (2, 2, 2), the first of the two at frame 10.
    EXPECT_TRUE(Near(TranslationKey(*tri, 0), std::vector<double>{2.54, 7.62, -5.08}));
    EXPECT_TRUE(Near(TranslationKey(*tri, 1), std::vector<double>{5.08, 5.08, -5.08}));
    EXPECT_TRUE(Near(Vector(*tri, "Lcl Translation"), std::vector<double>{2.54, 7.62, -5.08}));
    // A mesh without texture has no texture indices.
    EXPECT_EQ(tri->GetMesh()->GetLayer(0)->GetTextures(13), nullptr);

    mScene->Clear();
    FileBuilder segmented;
    // The same keys in a segment from frame 10 to 20. The node's own value is now that of the key
    // at frame 10 and no longer that of the first key.
    segmented.Mesh(Triangle()).Node(node).Segment(10, 20);
    ASSERT_TRUE(Read(segmented, "segment.3ds")) << mErrorText;
    EXPECT_TRUE(Near(Vector(*Node("TRI"), "Lcl Translation"), std::vector<double>{5.08, 5.08, -5.08}));

    mScene->Clear();
    // Without animation there are no curves, yet the node must still stand where they would put it
    // at the start.
    SetOption("Animation", false);
    ASSERT_TRUE(Read(file, "static.3ds")) << mErrorText;
    tri = Node("TRI");
    EXPECT_EQ(tri->FindProperty("Lcl Translation").GetKFCurveOfCurrentTake("X"), nullptr);
    EXPECT_TRUE(Near(Vector(*tri, "Lcl Translation"), std::vector<double>{2.54, 7.62, -5.08}));
}

// The take spans the keys of every node of the scene: of a read into a
// scene of its root alone, then of one into a scene holding the first.
TEST_F(Reader3dsTest, TheTakeSpansTheKeysOfEveryNodeOfTheScene)
{
    NodeRecipe first{"TRI"};
    first.mFrames = {5, 40};
    first.mPositions = {{1, 2, 3}, {2, 2, 2}};
    // The rotation track ends after the position track, so a span taken from positions alone would
    // stop at 40 and not at 60.
    first.mRotationFrames = {10, 60};
    first.mRotations.assign(2, RotKey3ds{0.5f, 0, 0, 1});
    NodeRecipe second{"TRI2"};
    second.mFrames = {70, 80};
    second.mPositions = {{1, 2, 3}, {2, 2, 2}};
    const struct {
        NodeRecipe mNode;
        const char* mMesh;
        // The second read has no key before frame 70. Its start of 5 can come only from the node
        // the first read left in the scene.
        int64_t mStart, mStop;
    } reads[] = {{first, "TRI", 5, 60}, {second, "TRI2", 5, 80}};
    // The scene is left as it is between the two reads, since the second has to find the first
    // one's keys.
    for (const auto& read : reads) {
        SCOPED_TRACE(read.mMesh);
        FileBuilder file;
        file.Mesh(Triangle(read.mMesh)).Node(read.mNode);
        ASSERT_TRUE(Read(file, (std::string(read.mMesh) + ".3ds").c_str())) << mErrorText;
        const KRudTakeInfo* take = mScene->GetTakeInfo(KString("Take 001"));
        ASSERT_NE(take, nullptr);
        EXPECT_EQ(take->mLocalTimeSpan.mStart.Get(), read.mStart * kFrame);
        EXPECT_EQ(take->mLocalTimeSpan.mStop.Get(), read.mStop * kFrame);
    }
}

// Each rotation key turns on from the key before it. Two keys of a quarter turn therefore stand at
// a quarter and at a half turn.
TEST_F(Reader3dsTest, RotationKeysAccumulate)
{
    const float quarter = float(M_PI / 2);
    // A quarter turn about the scene's Y axis (the file's Z, turned), then
    // a half turn; a track of one key holds the first alone.
    const std::vector<std::vector<double>> turns = {{0, 0, 1, 0, 1, 0, -1, 0, 0},
                                                    {-1, 0, 0, 0, 1, 0, 0, 0, -1}};
    for (size_t keys : {size_t{2}, size_t{1}}) {
        SCOPED_TRACE(keys);
        NodeRecipe node{"TRI"};
        node.mRotationFrames = {0, 10};
        // Cuts the frames to the number of keys, so the case of one key keeps frame 0 only.
        node.mRotationFrames.resize(keys);
        node.mRotations.assign(keys, RotKey3ds{quarter, 0, 0, 1});
        FileBuilder file;
        file.Mesh(Triangle()).Node(node);
        mScene->Clear();
        ASSERT_TRUE(Read(file)) << mErrorText;
        KRudNode* tri = Node("TRI");
        const char* channels[3] = {"X", "Y", "Z"};
        for (size_t key = 0; key < keys; ++key) {
            double euler[3];
            for (int c = 0; c < 3; ++c) {
                KFCurve* curve = tri->FindProperty("Lcl Rotation").GetKFCurveOfCurrentTake(channels[c]);
                ASSERT_NE(curve, nullptr);
                // Evaluated at the key's own time, where the curve passes through the key whatever
                // its interpolation.
                euler[c] = curve->Evaluate(KTime(int64_t(node.mRotationFrames[key]) * kFrame));
            }
            double m[16];
            // Different Euler angles can describe the same turn, so the matrices are compared and
            // not the angles.
            EulerXYZToRotationMatrix(m, euler[0], euler[1], euler[2]);
            // The 3 by 3 rotation part, three values from each of the first three rows of four.
            EXPECT_TRUE(Near(std::vector<double>{m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]},
                             turns[key]));
        }
    }
}

TEST_F(Reader3dsTest, TracksThatRepeatArePlayedOnceWithAWarning)
{
    FileBuilder file;
    file.Mesh(Triangle());
    ObjectMotion3ds* motion = nullptr;
    // Room for two position keys and two rotation keys, and none for the other tracks. The counts
    // must match the keys set below.
    InitObjectMotion3ds(&motion, 2, 2, 0, 0, 0);
    SetName3ds(motion->mName, "TRI");
    k3dstest::SetTrack(motion->mPosition, {0, 10}, {Point3ds{0, 0, 0}, Point3ds{1, 0, 0}});
    k3dstest::SetTrack(motion->mRotation, {0, 10}, {RotKey3ds{0, 0, 0, 1}, RotKey3ds{1, 0, 0, 1}});
    // Two different flag values, and both count as repeating. The warning adds them up to 2 and
    // does not name each track.
    motion->mPosition.mHeader.mFlags = 1;
    motion->mRotation.mHeader.mFlags = 3;
    PutObjectMotion3ds(file.Database(), motion);
    ReleaseObjectMotion3ds(&motion);
    ASSERT_TRUE(Read(file)) << mErrorText;
    EXPECT_NE(mWarnings.find("repeat past their last key are read played once: 2."), std::string::npos)
        << mWarnings;
}

TEST_F(Reader3dsTest, LightMultiplierGivesIntensity)
{
    FileBuilder file;
    file.Omnilight("LAMP", {0, 0, 0}, 1.5f, true);
    ASSERT_TRUE(Read(file)) << mErrorText;
    ASSERT_NE(Node("LAMP")->GetLight(), nullptr);
    // The file's multiplier is a factor and the intensity a percentage: 1.5 * 100 = 150.
    EXPECT_DOUBLE_EQ(Number(*Node("LAMP")->GetLight(), "Intensity"), 150.0);
}

// A spotlight's hotspot is its inner cone and its falloff the outer one,
// from its keys or, without them, from the light; a camera's ranges are
// its planes.
TEST_F(Reader3dsTest, SpotConesAndCameraRangesReadAsTheFileHoldsThem)
{
    // Keeps the camera's ranges comparable with the numbers the file holds.
    SetOption("Rescaling", false);
    for (bool keyframer : {false, true}) {
        SCOPED_TRACE(keyframer);
        mScene->Clear();
        FileBuilder file;
        Light3ds* spot = k3dstest::SampleSpot("SPOT1");  // hotspot 30, falloff 40
        PutLight3ds(file.Database(), spot);
        ReleaseLight3ds(&spot);
        Camera3ds* camera = k3dstest::SampleCamera("CAM1");  // ranges 2 to 500
        PutCamera3ds(file.Database(), camera);
        ReleaseCamera3ds(&camera);
        // Only in the second round does the spot have keys. Then 20 and 25 must win over the
        // light's own 30 and 40.
        if (keyframer) {
            SpotlightMotion3ds* motion = k3dstest::SampleSpotMotion("SPOT1");  // keys 20 and 25
            PutSpotlightMotion3ds(file.Database(), motion);
            ReleaseSpotlightMotion3ds(&motion);
        }
        ASSERT_TRUE(Read(file)) << mErrorText;
        ASSERT_NE(Node("SPOT1"), nullptr);
        const KRudLight* light = Node("SPOT1")->GetLight();
        ASSERT_NE(light, nullptr);
        EXPECT_DOUBLE_EQ(Number(*light, "HotSpot"), keyframer ? 20.0 : 30.0);
        EXPECT_DOUBLE_EQ(Number(*light, "Cone angle"), keyframer ? 25.0 : 40.0);
        ASSERT_NE(Node("CAM1"), nullptr);
        KRudCamera* eye = Node("CAM1")->GetCamera();
        ASSERT_NE(eye, nullptr);
        // The same in both rounds: the spotlight's keys have no effect on the camera.
        EXPECT_DOUBLE_EQ(eye->GetNearPlane(), 2.0);
        EXPECT_DOUBLE_EQ(eye->GetFarPlane(), 500.0);
    }
}

TEST_F(Reader3dsTest, DamagedRecordsImportTheirSoundPartWithWarnings)
{
    // Face 1 names vertex 60000 of 8; the group names face 99 of 12; five
    // texture vertices for eight; unknown chunks in MDATA, the mesh and the
    // material.
    MeshRecipe cube = Cube();
    // Only this face is lost, which leaves 11 of the 12 polygons below. Its neighbours use the
    // vertex it should have had and must stay.
    cube.mFaces[1].mV3 = 60000;
    cube.mTexVertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}};
    // The group still paints faces 0 and 2, so the node keeps its material although face 99 is not
    // there.
    cube.mGroups = {{"RED", {0, 99, 2}}};
    FileBuilder file;
    file.Material("RED", "RED.TGA").Mesh(cube).Node(NodeRecipe{"BOX"}).UnknownChunks("BOX", "RED");
    // The image exists, so the one line of warnings allowed at the end can be about the damage
    // only.
    KScratchFolder::SetContent(mFolder.Path("RED.TGA"), "image");
    ASSERT_TRUE(Read(file)) << mErrorText;
    KRudMesh* mesh = Mesh("BOX");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetPolygonCount(), 11);
    EXPECT_EQ(Node("BOX")->GetMaterialCount(), 1);
    KRudLayerElementArrayTemplate<KRudVector2>* uvs = nullptr;
    ASSERT_TRUE(mesh->GetTextureUV(&uvs) && uvs);
    // Filled up to one UV for each of the 8 stored vertices. The three the file lacks are zeros,
    // as the last one shows. Points split by the smoothing groups add no UVs.
    EXPECT_EQ(uvs->GetCount(), 8);
    EXPECT_EQ(uvs->GetAt(7)[0], 0.0);
    for (const char* damage : {"vertex", "face", "texture vertices"})
        EXPECT_NE(mWarnings.find(damage), std::string::npos) << damage << ": " << mWarnings;
    // The three kinds of damage are gathered into a single line.
    EXPECT_EQ(std::count(mWarnings.begin(), mWarnings.end(), '\n'), 1) << mWarnings;
}

// Half the bytes are gone, so the lengths in the chunk headers reach past the end of the file. The
// read must fail and leave no node behind.
TEST_F(Reader3dsTest, ACutFileIsCorruptedAndTheNextFileReads)
{
    FileBuilder file;
    file.Mesh(Cube()).Node(NodeRecipe{"BOX"});
    const std::string whole = mFolder.Path("whole.3ds");
    ASSERT_TRUE(file.Write(whole));
    const std::string bytes = KScratchFolder::Content(whole);
    const std::string cut = Write("cut.3ds", bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(ReadFile(cut));
    EXPECT_EQ(mError, KRudReader::eFILE_CORRUPTED);
    EXPECT_FALSE(mErrorText.empty());
    EXPECT_EQ(Node("BOX"), nullptr);

    // The toolkit's files and error stack belong to the whole process, so a failed read that left
    // something in them would spoil this one.
    EXPECT_TRUE(ReadFile(whole)) << mErrorText;
    EXPECT_NE(Mesh("BOX"), nullptr);
}

// A chunk's header: its tag and its length, header included.
std::string Header(uint16_t tag, uint32_t length)
{
    // Low byte first, whatever the host's byte order: tag 0x4D4D with length 16 gives 4D 4D 10 00
    // 00 00. The length is written as given, so it may be false.
    std::string bytes;
    for (int i = 0; i < 2; ++i)
        bytes += char(tag >> (8 * i) & 0xFF);
    for (int i = 0; i < 4; ++i)
        bytes += char(length >> (8 * i) & 0xFF);
    return bytes;
}

TEST_F(Reader3dsTest, WhatIsNoSceneFileIsCorrupted)
{
    // A header of 6 bytes and a value of 4 make the length of 10, and inside a top chunk 6 + 10 =
    // 16. The size is passed to the string because the text holds zero bytes, at the first of
    // which it would otherwise end.
    const std::string version = Header(0x0002, 10) + std::string("\x03\0\0\0", 4);
    // The refused cases break one thing each. In "a child longer than its parent", the top chunk's
    // 16 bytes are all there and only the child's 40 is wrong. The last three are small but whole,
    // and an empty scene or project is no error.
    const struct {
        const char* mName;
        std::string mBytes;
        bool mRefused;
    } cases[] = {
        {"a line of text", "invalid 3ds file\n", true},
        {"no bytes", "", true},
        {"a top chunk of another kind", Header(0x1234, 16) + version, true},
        {"a top chunk longer than the file", Header(0x4D4D, 600) + version, true},
        {"a child longer than its parent", Header(0x4D4D, 16) + Header(0x0002, 40) + std::string(4, '\0'), true},
        {"an empty scene file", Header(0x4D4D, 6), false},
        {"a scene file with its version", Header(0x4D4D, 16) + version, false},
        {"a project file", Header(0xC23D, 6), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        mScene->Clear();
        const bool read = ReadFile(Write("not.3ds", c.mBytes));
        // Compared for equality, so a good file that is refused fails as well as a bad one that is
        // read.
        EXPECT_EQ(read, !c.mRefused) << mErrorText;
        if (c.mRefused) {
            EXPECT_EQ(mError, KRudReader::eFILE_CORRUPTED);
            EXPECT_FALSE(mErrorText.empty());
        }
    }
}

TEST_F(Reader3dsTest, InstancesHaveMeshesAndMaterialsOfTheirOwn)
{
    MeshRecipe mesh = Triangle("TRI");
    mesh.mGroups = {{"RED", {0}}};
    // Two nodes for the same object, told apart by their instance names, which follow the object's
    // name after a dot. Their pivots differ, so they cannot share one mesh.
    NodeRecipe first{"TRI", "", "1", {1, 0, 0}};
    NodeRecipe second{"TRI", "", "2", {0, 0, 0}};
    SetOption("Rescaling", false);
    FileBuilder file;
    file.Material("RED").Mesh(mesh).Node(first).Node(second);
    ASSERT_TRUE(Read(file)) << mErrorText;
    KRudMesh* one = Mesh("TRI.1");
    KRudMesh* two = Mesh("TRI.2");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    // The pivot is taken off the points: (1, 2, 3) less (1, 0, 0) is (0, 2, 3), which in the
    // scene's axes is (0, 3, -2). The second instance has its pivot at the origin and keeps (1, 3,
    // -2).
    EXPECT_TRUE(Near(Points(*one), {0, 3, -2, 1, 3, -2, 0, 3, -3}));
    EXPECT_TRUE(Near(Points(*two), {1, 3, -2, 2, 3, -2, 1, 3, -3}));
    EXPECT_EQ(Node("TRI.1")->GetMaterialCount(), 1);
    EXPECT_EQ(Node("TRI.2")->GetMaterialCount(), 1);
}

// Reads one file into two scenes of the same manager, so every name is there twice. A lookup
// across the whole manager, or one left over from the first read, would link a node to the other
// scene's parent or material.
TEST_F(Reader3dsTest, TwoFilesInTwoScenesKeepTheirOwnParentsAndMaterials)
{
    MeshRecipe mesh = Triangle("TRI");
    mesh.mGroups = {{"RED", {0}}};
    FileBuilder file;
    file.Material("RED").Mesh(mesh).Node(NodeRecipe{"TRI", "HOLDER"}).Node(NodeRecipe{"HOLDER"});
    const std::string path = mFolder.Path("scene.3ds");
    ASSERT_TRUE(file.Write(path));
    ASSERT_TRUE(ReadFile(path)) << mErrorText;
    KRudScene* first = mScene;
    // Reads go into mScene, so replacing it sends the second read to a new scene while the first
    // stays at hand for the checks.
    mScene = KRudScene::Create(mManager.get(), "second");
    ASSERT_TRUE(ReadFile(path)) << mErrorText;

    for (KRudScene* scene : {first, mScene}) {
        KRudNode* holder = scene->FindNodeByName(KString("HOLDER"));
        KRudNode* tri = scene->FindNodeByName(KString("TRI"));
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(tri, nullptr);
        EXPECT_EQ(tri->GetParent(), holder);
        EXPECT_EQ(holder->GetParent(), scene->GetRootNode());
        ASSERT_EQ(tri->GetMaterialCount(), 1);
        // The material the scene finds under the name must be the very one on the node, not just
        // one called the same.
        EXPECT_EQ(KRudObject::FindSrcObject<KRudSurfaceMaterial>(scene, "RED"), tri->GetMaterial(0));
    }
}

TEST_F(Reader3dsTest, ReadsLeaveNoMaterialsOfTheirOwnBehind)
{
    // "WOOD" shows a texture (its node gets the converter's clone of it),
    // "RED" none, "SPARE" is shown by no face and stays with the scene.
    MeshRecipe textured = Triangle("TRI");
    textured.mTexVertices = {{0, 0}, {1, 0}, {0, 1}};
    textured.mGroups = {{"WOOD", {0}}};
    MeshRecipe plain = Triangle("PLAIN");
    plain.mGroups = {{"RED", {0}}};
    FileBuilder file;
    file.Material("WOOD", "WOOD.TGA").Material("RED").Material("SPARE", "SPARE.TGA");
    file.Mesh(textured).Mesh(plain).Node(NodeRecipe{"TRI"}).Node(NodeRecipe{"PLAIN"});
    const std::string path = mFolder.Path("scene.3ds");
    ASSERT_TRUE(file.Write(path));
    KRudScene* first = ReadTwiceLeavingNoMaterials([&] { return ReadFile(path); }, 3);
    // Both reads have to give the same result, so the scene of the first is checked like that of
    // the second.
    for (KRudScene* scene : {first, mScene}) {
        KRudNode* tri = scene->FindNodeByName(KString("TRI"));
        KRudNode* plainNode = scene->FindNodeByName(KString("PLAIN"));
        ASSERT_TRUE(tri && plainNode && tri->GetMaterialCount() == 1 && plainNode->GetMaterialCount() == 1);
        KRudSurfaceMaterial* wood = tri->GetMaterial(0);
        EXPECT_STREQ(wood->GetName(), "WOOD");
        const auto* texture = static_cast<const KRudTexture*>(
            wood->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0));
        ASSERT_NE(texture, nullptr);
        // Found nowhere, the map's image is named from the file's folder.
        EXPECT_EQ(texture->GetFileName(), mFolder.Path("WOOD.TGA"));
        // The mesh's material view, which writers read, leads to the clone.
        KRudLayerElementMaterial* element = tri->GetMesh()->GetLayer(0)->GetMaterials();
        ASSERT_NE(element, nullptr);
        // Every entry must be the material on the node. One that still led to the material the
        // clone was made from would give writers a different one.
        for (int i = 0; i < element->GetDirectArray().GetCount(); ++i)
            EXPECT_EQ(element->GetDirectArray().GetAt(i), wood) << i;
        EXPECT_STREQ(plainNode->GetMaterial(0)->GetName(), "RED");
        EXPECT_NE(KRudObject::FindSrcObject<KRudSurfaceMaterial>(scene, "SPARE"), nullptr);
    }
}

// Goes through Import where the other tests call the reader through ReadFile.
TEST_F(Reader3dsTest, ImporterReadsA3dsFile)
{
    FileBuilder file;
    file.Mesh(Cube()).Node(NodeRecipe{"BOX"});
    const std::string path = mFolder.Path("import.3ds");
    ASSERT_TRUE(file.Write(path));
    ASSERT_TRUE(Import(path));
    ASSERT_NE(Mesh("BOX"), nullptr);
    EXPECT_EQ(Mesh("BOX")->GetPolygonCount(), 12);
}

}  // namespace
}  // namespace rudsdk_20102
