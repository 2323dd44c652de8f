// KRudReaderCollada: documents as conforming writers lay them out:
// libraries in any order and number, assets nested in nodes and visual
// scenes, whole transform stacks, instances of what the document lacks, and
// nodes named like view cameras.

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "tests/formats/collada/krudcolladareadfixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// A transform element of a node: its name, sid and text.
struct KStep {
    const char* name;
    const char* sid;
    const char* text;
};

// A column-vector matrix, [row][column], as the document writes them.
using KMatrix = std::array<std::array<double, 4>, 4>;

KMatrix Identity()
{
    KMatrix m{};
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1.0;
    return m;
}

KMatrix Product(const KMatrix& a, const KMatrix& b)
{
    KMatrix m{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 4; ++k)
                m[r][c] += a[r][k] * b[k][c];
        }
    }
    return m;
}

// The numbers of a text.
std::vector<double> Numbers(const char* text)
{
    std::vector<double> numbers;
    std::istringstream stream(text);
    for (double number; stream >> number;)
        numbers.push_back(number);
    return numbers;
}

using KVector = std::array<double, 3>;

KVector Unit(const KVector& v)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

KVector Cross(const KVector& a, const KVector& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The matrix of a transform element, as the Collada format defines it.
KMatrix StepMatrix(const KStep& step)
{
    const std::vector<double> n = Numbers(step.text);
    const std::string name = step.name;
    KMatrix m = Identity();
    if (name == "translate") {
        for (int i = 0; i < 3; ++i)
            m[i][3] = n[i];
    } else if (name == "scale") {
        for (int i = 0; i < 3; ++i)
            m[i][i] = n[i];
    } else if (name == "rotate") {
        const KVector a = Unit({n[0], n[1], n[2]});
        const double angle = n[3] * M_PI / 180.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double cross[3][3] = {{0.0, -a[2], a[1]}, {a[2], 0.0, -a[0]}, {-a[1], a[0], 0.0}};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k)
                m[r][k] = (r == k ? c : 0.0) + s * cross[r][k] + (1.0 - c) * a[r] * a[k];
        }
    } else if (name == "matrix") {
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = n[i];
    } else if (name == "skew") {
        // Axes square to each other: a point moves along the second by
        // tan(angle) times how far it lies along the first.
        const double shift = std::tan(n[0] * M_PI / 180.0);
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k)
                m[r][k] += shift * n[4 + r] * n[1 + k];
        }
    } else if (name == "lookat") {
        const KVector z = Unit({n[0] - n[3], n[1] - n[4], n[2] - n[5]});
        const KVector x = Unit(Cross({n[6], n[7], n[8]}, z));
        const KVector y = Cross(z, x);
        for (int r = 0; r < 3; ++r) {
            m[r][0] = x[r];
            m[r][1] = y[r];
            m[r][2] = z[r];
            m[r][3] = n[r];
        }
    }
    return m;
}

KMatrix StackMatrix(const std::vector<KStep>& steps)
{
    KMatrix m = Identity();
    for (const KStep& step : steps)
        m = Product(m, StepMatrix(step));
    return m;
}

// The largest difference between a node's world matrix (row vectors) and
// a column-vector one.
double Difference(const KRudAffineMatrix& world, const KMatrix& expected)
{
    double difference = 0.0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            difference = std::max(difference, std::fabs(world[c][r] - expected[r][c]));
    }
    return difference;
}

// The world matrix of the node of that name, as assimp reads the file.
KMatrix PeerWorld(const std::string& path, const char* name, std::string& error)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    const aiNode* node = scene ? scene->mRootNode->FindNode(name) : nullptr;
    if (!node) {
        error = importer.GetErrorString();
        return Identity();
    }
    aiMatrix4x4 world;
    for (; node; node = node->mParent)
        world = node->mTransformation * world;
    KMatrix m{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            m[r][c] = world[r][c];
    }
    return m;
}

class KColladaStructureTest : public KColladaReadFixture {
protected:
    // A node of the visual scene, named after its id, with the steps.
    static xmlNode* AddStepsNode(xmlNode* parent, const char* id, const std::vector<KStep>& steps)
    {
        xmlNode* node = Add(parent, "node", {{"id", id}, {"name", id}});
        for (const KStep& step : steps) {
            xmlNode* element = Add(node, step.name, {}, step.text);
            if (step.sid)
                xmlNewProp(element, BAD_CAST "sid", BAD_CAST step.sid);
        }
        return node;
    }
    // A node "n" of the steps holding a node "c" moved by (1, 2, 3).
    static void WriteStackOfNode(KColladaDocument& document, const std::vector<KStep>& steps)
    {
        document.Asset();
        AddStepsNode(AddStepsNode(document.VisualScene("scene"), "n", steps), "c", {{"translate", nullptr, "1 2 3"}});
        document.Scene({"#scene"});
    }
    const KRudAffineMatrix& World(const char* name)
    {
        return mScene->FindNodeByName(name)->EvaluateDefaultGlobalTransform();
    }
    // The keys of a component of the node's property.
    int Keys(const char* name, const char* property, int component)
    {
        KFCurveNode* curves = mScene->FindNodeByName(name)->FindProperty(property).GetKFCurveNode(false);
        curves = curves ? curves->Get(component) : nullptr;
        return curves && curves->GetCurve() ? curves->GetCurve()->KeyGetCount() : 0;
    }
    // A camera and a light of the libraries.
    static void AddCameraAndLight(KColladaDocument& document)
    {
        xmlNode* camera = Add(document.Add("library_cameras"), "camera", {{"id", "cam"}});
        Add(Add(Add(Add(camera, "optics"), "technique_common"), "perspective"), "xfov", {}, "40");
        xmlNode* light = Add(document.Add("library_lights"), "light", {{"id", "lamp"}});
        Add(Add(Add(light, "technique_common"), "point"), "color", {}, "1 1 1");
    }
};

// Each stack on a node "n" holding a node "c" moved by (1, 2, 3): both
// world matrices are the composed stack's, a shear included, and assimp
// reads the same.
TEST_F(KColladaStructureTest, TransformStacksComposeInDocumentOrder)
{
    struct Case {
        const char* what;
        std::vector<KStep> steps;
        // assimp reads the stack too.
        bool peer;
    };
    const Case cases[] = {
        {"rotate then translate", {{"rotate", nullptr, "0 1 0 45"}, {"translate", nullptr, "-100 0 0"}}, true},
        {"matrix after rotate",
         {{"rotate", nullptr, "1 0 0 30"}, {"matrix", nullptr, "0 -2 0 5  2 0 0 6  0 0 2 7  0 0 0 1"}}, true},
        {"two translates about a rotate",
         {{"translate", nullptr, "1 2 3"}, {"rotate", nullptr, "0 0 1 90"}, {"translate", nullptr, "4 0 0"}}, true},
        {"lookat", {{"lookat", nullptr, "10 2 0  0 2 0  0 1 0"}}, true},
        // An up vector askew to the view is made square to it, as a view
        // is built; assimp takes it as it is.
        {"lookat then scale", {{"lookat", nullptr, "0 5 5  0 0 0  0 1 0"}, {"scale", nullptr, "2 2 2"}}, false},
        {"one axis twice",
         {{"rotate", "a", "0 0 1 10"}, {"rotate", "b", "1 0 0 5"}, {"rotate", "c", "0 0 1 20"}}, true},
        {"an oblique axis", {{"rotate", "x", "1 0 0 60"}, {"rotate", "o", "0 0.6 0.8 25"}}, true},
        // An axis of another length is its direction; assimp turns by
        // other angles about it.
        {"an axis not of length 1", {{"rotate", "o", "0 3 4 25"}, {"translate", nullptr, "1 0 0"}}, false},
        {"mirrored", {{"rotate", nullptr, "0 1 0 30"}, {"scale", nullptr, "-1 1 1"}}, true},
        // The pivot model written out keeps its parts, and places alike.
        {"the pivot model",
         {{"translate", "translate", "1 2 3"},
          {"translate", "rotatePivot", "0.5 0 0"},
          {"rotate", "rotateZ", "0 0 1 30"},
          {"rotate", "rotateX", "1 0 0 45"},
          {"translate", "rotatePivotInverse", "-0.5 0 0"},
          {"scale", "scale", "1 2 3"}}, true},
        // An origin moves by itself when no translation follows it.
        {"an origin alone", {{"translate", "origin", "1 2 3"}, {"scale", "scale", "2 2 2"}}, true},
        {"skew", {{"translate", nullptr, "1 2 3"}, {"skew", nullptr, "30 1 0 0 0 1 0"}}, false},
        {"scale after rotate", {{"scale", nullptr, "2 1 1"}, {"rotate", nullptr, "0 0 1 45"}}, true},
        // The same as one matrix.
        {"a matrix that scales after it rotates",
         {{"matrix", nullptr, "1.41421356 -1.41421356 0 1  0.70710678 0.70710678 0 2  0 0 1 3  0 0 0 1"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        KColladaDocument document;
        WriteStackOfNode(document, c.steps);
        const std::string path = Path("stack.dae");
        ASSERT_TRUE(document.Save(path));
        ASSERT_TRUE(ReadFile(path, mScene)) << AllMessages();
        const KMatrix stack = StackMatrix(c.steps);
        const KMatrix child = Product(stack, StepMatrix({"translate", nullptr, "1 2 3"}));
        EXPECT_FALSE(HasMessage("shears")) << AllMessages();
        EXPECT_FALSE(HasError());
        // A shear is split off into the turn that acts first: the node's
        // geometric rotation, which places its attribute.
        const KRudVector4 turn = mScene->FindNodeByName("n")->GetGeometricRotation(KRudNode::eSOURCE_SET);
        const KRudAffineMatrix attribute =
            World("n") * KRudAffineMatrix(KRudVector4(), turn, KRudVector4(1.0, 1.0, 1.0, 0.0));
        EXPECT_LT(Difference(attribute, stack), 1e-9);
        EXPECT_LT(Difference(World("c"), child), 1e-9);
        if (!c.peer)
            continue;
        std::string error;
        const KMatrix peer = PeerWorld(path, "c", error);
        ASSERT_EQ(error, "");
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(peer[r][k], child[r][k], 1e-4) << r << " " << k;
        }
    }
}

TEST_F(KColladaStructureTest, AnimationsOfComposedStacksAreNamed)
{
    KColladaDocument document;
    document.Asset();
    // Composed: the rotate acts before the translate.
    AddStepsNode(document.VisualScene("scene"), "n",
                 {{"rotate", "ry", "0 1 0 45"}, {"translate", "t", "-100 0 0"}});
    AddAnimation(document.Add("library_animations"), "spin", "n/ry.ANGLE",
                 {{"INPUT", "0 1"}, {"OUTPUT", "0 90"}});
    document.Scene({"#scene"});
    ASSERT_TRUE(Read(document)) << AllMessages();
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Warning: animation channel n/ry.ANGLE drives a transform of node n whose "
                              "stack was composed into one matrix: it is left out"}));
    for (int component = 0; component < 3; ++component)
        EXPECT_EQ(Keys("n", "Lcl Rotation", component), 0);
}

// A unit or up axis of a node's or visual scene's asset measures it and
// what it holds; one of a geometry is named.
TEST_F(KColladaStructureTest, NestedAssetsMeasureWhatTheyHold)
{
    // A unit's size is read in double precision.
    KMatrix centimetres = Identity();
    for (int i = 0; i < 3; ++i)
        centimetres[i][i] = 0.01;
    // Z up to Y up: +Z becomes +Y, -Y becomes +Z.
    const KMatrix zUp = StepMatrix({"rotate", nullptr, "1 0 0 -90"});
    const KMatrix move = StepMatrix({"translate", nullptr, "100 0 5"});
    struct Case {
        const char* what;
        // Where the asset stands: "node", "visual scene", "library" (of
        // the visual scenes) or "node library".
        std::string holder;
        const char* unit;
        const char* upAxis;
        KMatrix node;
    };
    const Case cases[] = {
        {"unit of a node", "node", "0.01", nullptr, Product(centimetres, move)},
        {"up axis of a node", "node", nullptr, "Z_UP", Product(zUp, move)},
        {"both, of a visual scene", "visual scene", "0.01", "Z_UP", Product(Product(zUp, centimetres), move)},
        {"unit of the visual scenes' library", "library", "0.01", nullptr, Product(centimetres, move)},
        {"unit of a node library", "node library", "0.01", nullptr, Product(centimetres, move)},
        {"the document's own", "node", "1", "Y_UP", move},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        KColladaDocument document;
        document.Asset();
        const bool inLibrary = c.holder == "node library";
        xmlNode* nodeLibrary = inLibrary ? document.Add("library_nodes") : nullptr;
        xmlNode* visualScene = document.VisualScene("scene");
        // The node read, in the visual scene or instanced from the library.
        xmlNode* node = AddStepsNode(inLibrary ? nodeLibrary : visualScene, inLibrary ? "m" : "n",
                                     {{"translate", nullptr, "100 0 5"}});
        if (inLibrary)
            Add(Add(visualScene, "node", {{"id", "n"}}), "instance_node", {{"url", "#m"}});
        xmlNode* holder = c.holder == "node"           ? node
                          : c.holder == "visual scene" ? visualScene
                          : c.holder == "library"      ? visualScene->parent
                                                       : nodeLibrary;
        // An asset comes first.
        xmlNode* asset = xmlAddPrevSibling(holder->children, xmlNewNode(nullptr, BAD_CAST "asset"));
        if (c.unit)
            Add(asset, "unit", {{"meter", c.unit}});
        if (c.upAxis)
            Add(asset, "up_axis", {}, c.upAxis);
        AddStepsNode(node, "c", {{"translate", nullptr, "1 2 3"}});
        document.Scene({"#scene"});
        ASSERT_TRUE(Read(document)) << AllMessages();
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        EXPECT_LT(Difference(World(inLibrary ? "m" : "n"), c.node), 1e-9);
        EXPECT_LT(Difference(World("c"), Product(c.node, StepMatrix({"translate", nullptr, "1 2 3"}))), 1e-9);
    }

    // A geometry in centimetres is read as it is, named.
    Restart();
    KColladaDocument document;
    document.Asset();
    xmlNode* geometry = AddMesh(document.Add("library_geometries"), "g", "0 0 0  1 0 0  0 1 0")->parent;
    xmlAddPrevSibling(geometry->children, xmlNewNode(nullptr, BAD_CAST "asset"));
    Add(geometry->children, "unit", {{"meter", "0.01"}});
    document.Scene({});
    ASSERT_TRUE(Read(document)) << AllMessages();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Warning: <geometry> g: its <asset> gives another unit or up "
                                                    "axis than the document's, which is not applied"}));
}

// Numbers past what a transform can hold are refused with a warning that
// names the node and the element, never left in a transform; so is a
// unit past ten kilometres, here nested under a tenth of a millimetre.
TEST_F(KColladaStructureTest, TransformsPastTheRangeOfNumbersAreRefused)
{
    const std::string lost = "Warning: node n: <translate> holds numbers past the range of numbers: left out";
    std::vector<KStep> nineScales(9, KStep{"scale", nullptr, "1e38 1 1"});
    struct Case {
        const char* what;
        std::vector<KStep> steps;
        // The node's stack as read; the warnings.
        std::vector<KStep> read;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"beyond doubles", {{"translate", nullptr, "1e309 0 0"}, {"rotate", nullptr, "0 0 1 30"}},
         {{"rotate", nullptr, "0 0 1 30"}}, {lost}},
        {"a product beyond doubles", nineScales, {},
         {"Warning: node n: its transform is past the range of numbers: left out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        KColladaDocument document;
        WriteStackOfNode(document, c.steps);
        ASSERT_TRUE(Read(document)) << AllMessages();
        EXPECT_EQ(Messages(), c.warnings);
        const KMatrix stack = StackMatrix(c.read);
        EXPECT_LT(Difference(World("n"), stack), 1e-9);
        EXPECT_LT(Difference(World("c"), Product(stack, StepMatrix({"translate", nullptr, "1 2 3"}))), 1e-9);
    }

    // 1e39 is a double: taken as it is where numbers are read as doubles,
    // refused where they are read in single precision.
    const char* big = "1e39";
    const bool readAsDouble = std::isfinite(ColladaXml::ParseFloat(big));
    Restart();
    KColladaDocument large;
    large.Asset();
    AddStepsNode(large.VisualScene("scene"), "n", {{"translate", "translate", "1e39 2 3"}});
    large.Scene({"#scene"});
    ASSERT_TRUE(Read(large)) << AllMessages();
    EXPECT_EQ(Messages(), readAsDouble ? std::vector<std::string>{} : std::vector<std::string>{lost});
    EXPECT_EQ(World("n")[3][0], readAsDouble ? 1e39 : 0.0);

    Restart();
    KColladaDocument document;
    Add(document.Asset(), "unit", {{"meter", "0.0001"}});
    xmlNode* node = AddStepsNode(document.VisualScene("scene"), "n", {{"translate", nullptr, "1 2 3"}});
    Add(Add(node, "asset"), "unit", {{"meter", "1e308"}});
    document.Scene({"#scene"});
    ASSERT_TRUE(Read(document)) << AllMessages();
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Warning: Meter conversion factor is too large: 1e308. Using the enclosing "
                              "element's instead."}));
    EXPECT_LT(Difference(World("n"), StepMatrix({"translate", nullptr, "1 2 3"})), 1e-9);
}

// Libraries of any kind may follow the visual scene, and come in any
// number.
TEST_F(KColladaStructureTest, LibrariesAnywhereAndRepeated)
{
    KColladaDocument document;
    document.Asset();
    xmlNode* visualScene = document.VisualScene("scene");
    for (const char* url : {"#g1", "#g2"})
        Add(Add(visualScene, "node", {{"id", url + 1}}), "instance_geometry", {{"url", url}});
    Add(Add(visualScene, "node", {{"id", "camera"}}), "instance_camera", {{"url", "#cam"}});
    Add(Add(visualScene, "node", {{"id", "light"}}), "instance_light", {{"url", "#lamp"}});
    Add(Add(visualScene, "node", {{"id", "copy"}}), "instance_node", {{"url", "#m2"}});
    AddMesh(document.Add("library_geometries"), "g1", "0 0 0  1 0 0  0 1 0");
    AddMesh(document.Add("library_geometries"), "g2", "0 0 0  2 0 0  0 2 0");
    AddCameraAndLight(document);
    AddStepsNode(document.Add("library_nodes"), "m1", {});
    AddStepsNode(document.Add("library_nodes"), "m2", {{"translate", "t", "0 7 0"}});
    AddAnimation(document.Add("library_animations"), "up", "m2/t.Y", {{"INPUT", "0 1"}, {"OUTPUT", "0 1"}});
    document.Scene({"#scene"});
    ASSERT_TRUE(Read(document)) << AllMessages();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(Tree(*mScene->GetRootNode()), "g1 g2 camera light copy(m2)");
    ASSERT_NE(mScene->FindNodeByName("g1")->GetMesh(), nullptr);
    ASSERT_NE(mScene->FindNodeByName("g2")->GetMesh(), nullptr);
    EXPECT_EQ(mScene->FindNodeByName("g2")->GetMesh()->GetControlPoints()[1], KRudVector4(2.0, 0.0, 0.0));
    EXPECT_NE(mScene->FindNodeByName("camera")->GetCamera(), nullptr);
    EXPECT_NE(mScene->FindNodeByName("light")->GetLight(), nullptr);
    EXPECT_EQ(Keys("m2", "Lcl Translation", 1), 2);
}

// Instances of what the document lacks leave the node without it, and a
// node named like a view camera is a view camera only when it instances a
// camera and nothing else.
TEST_F(KColladaStructureTest, DanglingInstancesAndViewCameraIds)
{
    KColladaDocument document;
    document.Asset();
    AddMesh(document.Library("library_geometries"), "g", "0 0 0  1 0 0  0 1 0");
    AddCameraAndLight(document);
    // A morph of a geometry the document lacks.
    AddMorph(document.Add("library_controllers"), "morph", "#lost", "g", "0.5");
    xmlNode* visualScene = document.VisualScene("scene");
    Add(Add(visualScene, "node", {{"id", "a"}}), "instance_geometry", {{"url", "#nothing"}});
    Add(Add(visualScene, "node", {{"id", "b"}}), "instance_controller", {{"url", "#morph"}});
    Add(Add(visualScene, "node", {{"id", "top"}}), "instance_geometry", {{"url", "#g"}});
    Add(Add(visualScene, "node", {{"id", "front"}}), "instance_camera", {{"url", "#cam"}});
    xmlNode* side = Add(visualScene, "node", {{"id", "side"}});
    Add(side, "instance_camera", {{"url", "#cam"}});
    Add(side, "instance_light", {{"url", "#lamp"}});
    document.Scene({"#scene"});
    ASSERT_TRUE(Read(document)) << AllMessages();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Warning: <instance_geometry> of node a names #nothing, which the document lacks: skipped",
                  "Warning: <instance_controller> of node b names morph, whose mesh lost the document "
                  "lacks: skipped",
                  "Warning: Camera front will not be imported."}));
    EXPECT_EQ(Tree(*mScene->GetRootNode()), "a b top side");
    EXPECT_NE(mScene->FindNodeByName("a")->GetNull(), nullptr);
    EXPECT_NE(mScene->FindNodeByName("b")->GetNull(), nullptr);
    ASSERT_NE(mScene->FindNodeByName("top")->GetMesh(), nullptr);
    EXPECT_EQ(mScene->FindNodeByName("top")->GetMesh()->GetControlPointsCount(), 3);
    EXPECT_NE(mScene->FindNodeByName("side")->GetNodeAttribute(), nullptr);
}

// Elements the schema allows where they stand, and a scene instancing
// what the document lacks, are warned of and passed over; an array longer
// than its accessor gives the items the accessor announces.
TEST_F(KColladaStructureTest, AllowedElementsAreWarnedOfNotRefused)
{
    KColladaDocument document;
    document.Asset();
    xmlNode* mesh = AddMesh(document.Add("library_geometries"), "g", "0 0 0  1 0 0  0 1 0");
    // Two values more than the three points the accessor announces.
    xmlNode* array = mesh->children->children;
    xmlNodeSetContent(array, BAD_CAST "0 0 0  1 0 0  0 1 0  9 9");
    xmlSetProp(array, BAD_CAST "count", BAD_CAST "11");
    AddGroup(mesh, "triangles", {Vertex()}, {"0 1 2"}, {{"count", "1"}});
    xmlNode* visualScene = document.VisualScene("scene");
    Add(Add(visualScene, "node", {{"id", "n"}}), "instance_geometry", {{"url", "#g"}});
    Add(Add(visualScene, "evaluate_scene"), "render", {{"camera_node", "#n"}});
    xmlNode* scene = document.Scene({"#lost", "#scene"});
    Add(scene, "extra");
    document.Add("extra");
    document.Add("extra");
    ASSERT_TRUE(Read(document)) << AllMessages();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Warning: Extra node is not supported in COLLADA",
                  "Warning: Scene evaluations (<evaluate_scene>) are not supported",
                  "Warning: Scene not found: #lost; nothing is read from it"}));
    ASSERT_NE(mScene->FindNodeByName("n"), nullptr);
    const KRudMesh* read = mScene->FindNodeByName("n")->GetMesh();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetControlPointsCount(), 3);
    EXPECT_EQ(read->GetControlPoints()[2], KRudVector4(0.0, 1.0, 0.0));
    EXPECT_EQ(read->GetPolygonCount(), 1);

    // Anything else after the scene is still refused, with where it stands.
    Restart();
    KColladaDocument after;
    after.Asset();
    after.Scene({});
    after.Add("extra");
    after.Add("library_images");
    EXPECT_FALSE(Read(after));
    EXPECT_NE(AllMessages().find("extra structure at the end of the main structure: <library_images>"),
              std::string::npos)
        << AllMessages();
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
