// KRudReaderCollada: what other tools write and read the same way: node
// instances, strips and fans, documents without an asset or with
// references to nothing, per-point data of <vertices>, opacity by mode,
// the bounds of instancing and of compressed files, and why a read fails.

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/documents/krudaxissystem.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"
#include "tests/formats/collada/krudcolladareadfixture.h"
#include "tests/formats/support/khostileoptionvalues.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// Tests build their documents node by node, save them and read them back; the helpers here cover
// the shapes that several tests share and the reader's numeric options.
class KColladaFidelityTest : public KColladaReadFixture {
protected:
    void TearDown() override
    {
        // The settings are one shared instance, so a limit lowered by one test would reach the
        // next. TearDown also runs after a failed ASSERT has left the test body, so the defaults
        // return in that case too.
        for (const auto& option : kOptions)
            SetOption(option.first, option.second);
        KColladaReadFixture::TearDown();
    }

    static void SetOption(const char* name, double value)
    {
        KRudProperty option = KRudIOSettings::GetInstance()->GetProperty(
            (std::string("Import|AdvOptGrp|Collada|") + name).c_str());
        // Catches a misspelt option name, with which the test would go on under an unchanged
        // limit.
        ASSERT_TRUE(option.IsValid()) << name;
        option.Set(&value, eRUD_NUMBER);
    }

    // A node "n" of the visual scene "scene" instancing geometry "g".
    static void InstanceGeometry(KColladaDocument& document)
    {
        // The caller must add a geometry with the id "g", or the url refers to nothing.
        Add(Add(document.VisualScene("scene"), "node", {{"id", "n"}}), "instance_geometry", {{"url", "#g"}});
        document.Scene({"#scene"});
    }

    // The document saved plain and gzip-compressed, padding before its end
    // in both: the two paths.
    std::pair<std::string, std::string> SavePlainAndCompressed(const KColladaDocument& document,
                                                               const std::string& padding = "")
    {
        // The document is saved plain, read back as bytes, padded and then compressed. The padding
        // goes into the text after the plain file is saved, so it is the compressed file that
        // carries it.
        const std::string plain = Path("plain.dae");
        EXPECT_TRUE(document.Save(plain));
        std::string text;
        FILE* in = std::fopen(plain.c_str(), "rb");
        // The variable is an int so that EOF stays distinct from the byte 255.
        for (int c; in && (c = std::fgetc(in)) != EOF;)
            text += char(c);
        if (in)
            std::fclose(in);
        // Blanks put just before the last closing tag leave the XML well-formed and its elements
        // unchanged.
        text.insert(text.rfind("</COLLADA>"), padding);
        const std::string compressed = Path("compressed.dae");
        // Level 9 asks zlib for its strongest compression, which a long run of blanks needs to
        // reach a high ratio.
        gzFile out = gzopen(compressed.c_str(), "wb9");
        EXPECT_NE(out, nullptr);
        // gzwrite returns the number of uncompressed bytes it took, or 0 on an error, hence the
        // comparison with the length of the text.
        EXPECT_EQ(gzwrite(out, text.data(), unsigned(text.size())), int(text.size()));
        // Closing writes out what zlib still holds and the gzip trailer; until then the file is
        // incomplete and must not be read.
        EXPECT_EQ(gzclose(out), Z_OK);
        return std::make_pair(plain, compressed);
    }

    // Ten nodes instancing one geometry of four points.
    static void InstanceTenTimes(KColladaDocument& document)
    {
        document.Asset();
        // Four points, so each copy of the mesh adds 4 to what the instancing limit counts.
        xmlNode* mesh = AddMesh(document.Library("library_geometries"), "g", "0 0 0  1 0 0  0 1 0  1 1 0");
        AddGroup(mesh, "triangles", {{"VERTEX", "#g-vertices", 0}}, {"0 1 2 1 3 2"});
        xmlNode* scene = document.VisualScene("scene");
        // The temporary string behind each id lives to the end of the whole statement, so its
        // c_str() holds through both Add calls.
        for (int i = 0; i < 10; ++i)
            Add(Add(scene, "node", {{"id", ("n" + std::to_string(i)).c_str()}}), "instance_geometry",
                {{"url", "#g"}});
        document.Scene({"#scene"});
    }

    // Looks at the root's direct children, which is where InstanceTenTimes puts its nodes. A node
    // whose instance was left out stays in the scene without a mesh and is not counted.
    int MeshCount() const
    {
        int meshes = 0;
        for (int i = 0; i < mScene->GetRootNode()->GetChildCount(); ++i)
            meshes += mScene->GetRootNode()->GetChild(i)->GetMesh() != nullptr;
        return meshes;
    }

    // Asks the reader for its warnings as one text, which the tests search for a part of the
    // expected wording.
    std::string Warnings() const
    {
        KString warnings;
        mReader->GetWarnings(warnings);
        return warnings.Buffer();
    }

    // Null means either no such node or a node without a mesh; a test that must tell them apart
    // looks the node up itself.
    KRudMesh* MeshOf(const char* node) const
    {
        KRudNode* found = mScene->FindNodeByName(node);
        return found ? found->GetMesh() : nullptr;
    }

    // The options the tests change, with their defaults.
    static constexpr std::pair<const char*, double> kOptions[] = {
        {"InstancedControlPointLimit", 16e6}, {"InflatedSizeLimit", 2147483648.0}, {"InflationRatioLimit", 1000.0}};
};

// The car instances the wheel twice, the cyclic pair once and an unknown node once, so one read
// covers copying, a cycle and a dangling reference, none of which may be an error.
TEST_F(KColladaFidelityTest, InstancedNodesAreCopiesOfTheirSubtrees)
{
    KColladaDocument document;
    document.Asset();
    xmlNode* library = document.Add("library_nodes");
    xmlNode* wheel = Add(library, "node", {{"id", "wheel"}});
    Add(wheel, "translate", {}, "1 0 0");
    Add(wheel, "node", {{"id", "hub"}});
    // A cycle: a instances b, which instances a.
    Add(Add(library, "node", {{"id", "a"}}), "instance_node", {{"url", "#b"}});
    // Following the urls blindly would never end: a leads to b and b back to a.
    Add(Add(library, "node", {{"id", "b"}}), "instance_node", {{"url", "#a"}});
    xmlNode* car = Add(document.VisualScene("scene"), "node", {{"id", "car"}});
    Add(car, "instance_node", {{"url", "#wheel"}});
    Add(car, "instance_node", {{"url", "#wheel"}});
    Add(car, "instance_node", {{"url", "#a"}});
    Add(car, "instance_node", {{"url", "#nowhere"}});
    document.Scene({"#scene"});
    ASSERT_TRUE(Read(document));
    const KRudNode* root = mScene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 1);
    const KRudNode& read = *root->GetChild(0);
    // Four instances give three children, since the one naming #nowhere adds no node.
    ASSERT_EQ(read.GetChildCount(), 3);
    for (int i = 0; i < 2; ++i) {
        const KRudNode& copy = *read.GetChild(i);
        // The name need only begin with "wheel", which leaves room for a copy to carry an ending
        // that tells it from the other.
        EXPECT_EQ(std::string(copy.GetNameOnly().Buffer()).rfind("wheel", 0), 0u) << copy.GetName();
        EXPECT_DOUBLE_EQ(copy.GetDefaultTranslation()[0], 1.0);
        ASSERT_EQ(copy.GetChildCount(), 1);
    }
    // Two instances must be two nodes, not one node listed twice.
    EXPECT_NE(read.GetChild(0), read.GetChild(1));
    // a, then b, whose instance of a is the cycle left out.
    ASSERT_EQ(read.GetChild(2)->GetChildCount(), 1);
    EXPECT_EQ(read.GetChild(2)->GetChild(0)->GetChildCount(), 0);
    EXPECT_TRUE(HasMessage("the cycle is not followed"));
    EXPECT_TRUE(HasMessage("#nowhere, which the document lacks"));
    EXPECT_FALSE(HasMessage("library_nodes"));
    EXPECT_FALSE(HasError());
}

TEST_F(KColladaFidelityTest, StripsAndFansAreReadAsTriangles)
{
    // A run of n corners gives n - 2 triangles: the first <p> has 5 corners and gives 3, the
    // second has 3 and gives 1. In the strip, triangle 1 would be 1 2 3 and is turned to 2 1 3; in
    // the fan, each triangle of a run starts at the run's first corner.
    const struct {
        const char* group;
        Polygons polygons;
    } cases[] = {
        // Odd triangles of a strip turn back to face as the first.
        {"tristrips", {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {5, 6, 7}}},
        {"trifans", {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {5, 6, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        Restart();
        KColladaDocument document;
        document.Asset();
        xmlNode* mesh = AddMesh(document.Library("library_geometries"), "g",
                                "0 0 0  1 0 0  0 1 0  1 1 0  0 2 0  5 0 0  6 0 0  5 1 0");
        AddSource(mesh, "uv", "0 0  1 0  0 1  1 1  0 2  0 0  1 0  0 1", 2);
        // The count is that of the <p> elements, not of the triangles they hold.
        xmlNode* group = Add(mesh, c.group, {{"count", "2"}});
        Add(group, "input", {{"semantic", "VERTEX"}, {"source", "#g-vertices"}, {"offset", "0"}});
        // With offsets 0 and 1 each corner takes two numbers from <p>, a point and then a UV; the
        // lists below give both the same index.
        Add(group, "input", {{"semantic", "TEXCOORD"}, {"source", "#uv"}, {"offset", "1"}, {"set", "0"}});
        Add(group, "p", {}, "0 0 1 1 2 2 3 3 4 4");
        Add(group, "p", {}, "5 5 6 6 7 7");
        InstanceGeometry(document);
        ASSERT_TRUE(Read(document));
        KRudMesh* read = MeshOf("n");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(PolygonsOf(*read), c.polygons);
        // Each corner keeps its own UV.
        KRudLayerElementUV* uvs = read->GetLayer(0)->GetUVs(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
        ASSERT_NE(uvs, nullptr);
        // Four triangles of three corners each make 12 entries.
        ASSERT_EQ(uvs->GetIndexArray().GetCount(), 12);
        const KRudVector2 uv = uvs->GetDirectArray().GetAt(uvs->GetIndexArray().GetAt(3));
        // Corner 3 opens the second triangle. In the strip it is point 2, whose UV is (0, 1), so V
        // is 1; in the fan it is point 0 with the UV (0, 0), so V is 0.
        EXPECT_DOUBLE_EQ(uv[1], c.polygons[1][0] == 2 ? 1.0 : 0.0);
        EXPECT_FALSE(HasError());
    }
}

TEST_F(KColladaFidelityTest, VerticesGiveEveryPointItsNormalUVAndColour)
{
    KColladaDocument document;
    document.Asset();
    xmlNode* mesh = AddMesh(document.Library("library_geometries"), "g", "0 0 0  1 0 0  0 1 0  1 1 0");
    AddSource(mesh, "n", "0 0 1  0 0.6 0.8  0 0.8 0.6  1 0 0", 3);
    AddSource(mesh, "t", "0 0  1 0  0 1  1 1", 2);
    // A single UV of (0.5, 0.5), unlike any of those in "t", so a corner shows by its value which
    // source it came from.
    AddSource(mesh, "t1", "0.5 0.5", 2);
    xmlNode* vertices = ColladaXml::FindChild(mesh, "vertices");
    Add(vertices, "input", {{"semantic", "NORMAL"}, {"source", "#n"}});
    Add(vertices, "input", {{"semantic", "TEXCOORD"}, {"source", "#t"}});
    // An input that the reader does not take from <vertices>; it must cost a warning and no more.
    Add(vertices, "input", {{"semantic", "TANGENT"}, {"source", "#n"}});
    // The first group gives no UVs: its corners take their points'.
    AddGroup(mesh, "triangles", {{"VERTEX", "#g-vertices", 0}}, {"0 1 2"});
    // Pairs of point and UV index: the corners are points 1, 3 and 2, each with UV 0 of "t1".
    AddGroup(mesh, "triangles", {{"VERTEX", "#g-vertices", 0}, {"TEXCOORD", "#t1", 1, "0"}}, {"1 0 3 0 2 0"});
    InstanceGeometry(document);
    ASSERT_TRUE(Read(document));
    KRudMesh* read = MeshOf("n");
    ASSERT_NE(read, nullptr);
    KRudLayerElementNormal* normals = read->GetLayer(0)->GetNormals();
    ASSERT_NE(normals, nullptr);
    // The normals come with the points and not with the corners, so they stay one for each of the
    // four points.
    EXPECT_EQ(normals->GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
    ASSERT_EQ(normals->GetDirectArray().GetCount(), 4);
    EXPECT_NEAR(normals->GetDirectArray().GetAt(1)[1], 0.6, 1e-6);
    KRudLayerElementUV* uvs = read->GetLayer(0)->GetUVs(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR);
    ASSERT_NE(uvs, nullptr);
    std::vector<double> us;
    for (int corner = 0; corner < 6; ++corner)
        us.push_back(uvs->GetDirectArray().GetAt(uvs->GetIndexArray().GetAt(corner))[0]);
    // Corners 0 to 2 take the U of their points 0, 1 and 2, which is 0, 1, 0. The second group
    // names its own source, which wins over that of the points and gives 0.5 three times.
    EXPECT_EQ(us, (std::vector<double>{0.0, 1.0, 0.0, 0.5, 0.5, 0.5}));
    EXPECT_TRUE(HasMessage("TANGENT not supported in vertices input"));
    EXPECT_FALSE(HasError());
}

TEST_F(KColladaFidelityTest, ADocumentWithoutAssetAndWithReferencesToNothingIsRead)
{
    // Asset() is left out on purpose here; the other documents of these tests call it first or
    // have a helper write the start.
    KColladaDocument document;
    xmlNode* mesh = AddMesh(document.Library("library_geometries"), "g", "0 0 0  1 0 0  0 1 0");
    AddGroup(mesh, "triangles", {{"VERTEX", "#g-vertices", 0}}, {"0 1 2"}, {{"material", "skin"}});
    xmlNode* scene = document.VisualScene("scene");
    xmlNode* node = Add(scene, "node", {{"id", "n"}});
    Add(Add(Add(Add(node, "instance_geometry", {{"url", "#g"}}), "bind_material"), "technique_common"),
        "instance_material", {{"symbol", "skin"}, {"target", "#no-material"}});
    Add(Add(scene, "node", {{"id", "eye"}}), "instance_camera", {{"url", "#no-camera"}});
    Add(Add(scene, "node", {{"id", "lamp"}}), "instance_light", {{"url", "#no-light"}});
    document.Scene({"#scene"});
    ASSERT_TRUE(Read(document));
    ASSERT_NE(MeshOf("n"), nullptr);
    ASSERT_EQ(mScene->FindNodeByName("n")->GetMaterialCount(), 1);
    // The binding leads nowhere, so the polygons get a placeholder named after their symbol
    // "skin".
    EXPECT_STREQ(mScene->FindNodeByName("n")->GetMaterial(0)->GetName(), "skin");
    // A missing camera or light costs the node its attribute, not its place in the scene.
    EXPECT_NE(mScene->FindNodeByName("eye"), nullptr);
    EXPECT_NE(mScene->FindNodeByName("lamp"), nullptr);
    for (const char* named : {"<asset> node not found", "#no-material, which the document lacks",
                              "#no-camera, which the document lacks", "#no-light, which the document lacks"})
        EXPECT_TRUE(HasMessage(named)) << named;
    EXPECT_FALSE(HasError());
    int sign = 0;
    // With no <asset> to name an up axis or a unit, the scene must still get definite settings;
    // the sign is an output the call needs and is not checked.
    EXPECT_EQ(mScene->GetGlobalSettings()->GetAxisSystem().GetUpVector(sign), 2);
    EXPECT_DOUBLE_EQ(mScene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 100.0);
}

TEST_F(KColladaFidelityTest, OpacityFollowsTheOpaqueMode)
{
    // transparent colour, mode, transparency -> the light let through.
    const struct {
        // Null leaves out the whole <transparent> element, while a null mode leaves out just its
        // opaque attribute; both fall back on A_ONE with alpha 1 or the alpha given.
        const char* color;
        const char* mode;
        const char* transparency;
        // The ONE modes give 1 - value * transparency, the ZERO modes value * transparency, where
        // value is the alpha or the colour. So alpha 0.25 at transparency 1 lets 0.75 through in
        // A_ONE and 0.25 in A_ZERO, and a colour of 0.5 at 0.5 lets 0.25 through in RGB_ZERO.
        double through;
    } cases[] = {
        {"0 0 0 1", nullptr, "1", 0.0},        // A_ONE: opaque
        {"0 0 0 1", nullptr, "0", 1.0},        // A_ONE: clear
        {"1 1 1 0.25", "A_ONE", "1", 0.75},    //
        {nullptr, nullptr, "0.5", 0.5},        // no colour: alpha 1
        {"1 1 1 0.25", "A_ZERO", "1", 0.25},   //
        {"0 0 0 1", "RGB_ZERO", "0", 0.0},     // what our writer writes
        {"0.5 0.5 0.5 1", "RGB_ZERO", "0.5", 0.25},
        {"0.5 0.5 0.5 1", "RGB_ONE", "1", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.color ? c.color : "none") + " " + (c.mode ? c.mode : "default"));
        Restart();
        KColladaDocument document;
        document.Asset();
        xmlNode* effect = Add(document.Library("library_effects"), "effect", {{"id", "fx"}});
        xmlNode* lambert = Add(Add(Add(effect, "profile_COMMON"), "technique"), "lambert");
        if (c.color) {
            xmlNode* transparent = Add(lambert, "transparent");
            if (c.mode)
                xmlNewProp(transparent, BAD_CAST "opaque", BAD_CAST c.mode);
            Add(transparent, "color", {}, c.color);
        }
        Add(Add(lambert, "transparency"), "float", {}, c.transparency);
        Add(Add(document.Library("library_materials"), "material", {{"id", "m"}}), "instance_effect",
            {{"url", "#fx"}});
        xmlNode* mesh = AddMesh(document.Library("library_geometries"), "g", "0 0 0  1 0 0  0 1 0");
        AddGroup(mesh, "triangles", {{"VERTEX", "#g-vertices", 0}}, {"0 1 2"}, {{"material", "s"}});
        xmlNode* node = Add(document.VisualScene("scene"), "node", {{"id", "n"}});
        // The symbol "s" of the triangles is bound to the material "m", which leads to the effect;
        // a break in this chain would test a default material instead.
        Add(Add(Add(Add(node, "instance_geometry", {{"url", "#g"}}), "bind_material"), "technique_common"),
            "instance_material", {{"symbol", "s"}, {"target", "#m"}});
        document.Scene({"#scene"});
        ASSERT_TRUE(Read(document));
        const KRudSurfaceMaterial* material = mScene->FindNodeByName("n")->GetMaterial(0);
        ASSERT_NE(material, nullptr);
        const rudDouble3 color = KRudGet<rudDouble3>(material->FindProperty("TransparentColor"));
        const double factor = KRudGet<double>(material->FindProperty("TransparencyFactor"));
        // Just the product of colour and factor is checked, so the reader may split the opacity
        // between the two as it likes.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(color[i] * factor, c.through, 1e-6) << i;
    }
}

TEST_F(KColladaFidelityTest, InstancingStopsAtItsLimitAndSaysSo)
{
    // Four points a copy; the first instance is free.
    SetOption("InstancedControlPointLimit", 10.0);
    KColladaDocument document;
    InstanceTenTimes(document);
    ASSERT_TRUE(Read(document));
    // The first instance costs nothing, the second brings the count to 4 and the third to 8; a
    // fourth would make 12, past the limit of 10, so 3 meshes remain and 7 are left out.
    EXPECT_EQ(MeshCount(), 3);
    // The nodes themselves all stay; what is left out is their geometry.
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 10);
    EXPECT_TRUE(HasMessage("instances left out: 7"));
    EXPECT_NE(Warnings().find("instances left out: 7"), std::string::npos);
}

// Each numeric option of the reader set to what no option should hold: the
// read stays defined and takes a sane value. NaN is refused for the
// option's default, with a warning naming the option; an infinity or a
// value past the option's range is its nearest end: no limit for the
// large ones, a limit of 0 for those below 0 (the first instance is free;
// a compressed document, which inflates past 0 bytes, is refused).
TEST_F(KColladaFidelityTest, NumericOptionsTakeHostileValuesSanely)
{
    for (const auto& option : kOptions) {
        for (const KHostileOptionValue& hostile : kHostileOptionValues) {
            SCOPED_TRACE(std::string(option.first) + " = " + hostile.mName);
            Restart();
            // The options outlive a restart, so the hostile value of the previous round has to be
            // cleared, or it would act beside the one under test.
            for (const auto& reset : kOptions)
                SetOption(reset.first, reset.second);
            SetOption(option.first, hostile.mValue);
            KColladaDocument document;
            InstanceTenTimes(document);
            // The compressed file is the one read, so that the two inflation limits have something
            // to act on as well as the instancing limit.
            const bool read = ReadFile(SavePlainAndCompressed(document).second, mScene);
            const std::string refusal = "The option \"Import|AdvOptGrp|Collada|" + std::string(option.first) +
                                        "\" holds a value it cannot take";
            // Compares two truths: the refusal must be there for NaN and must be absent for any
            // other value.
            EXPECT_EQ(Warnings().find(refusal) != std::string::npos, std::isnan(hostile.mValue)) << Warnings();
            // One side is made a std::string so that the texts are compared and not the pointers.
            const bool instancing = option.first == std::string("InstancedControlPointLimit");
            // NaN is not less than 0, so it passes on to the ordinary read below, where the
            // default applies.
            if (hostile.mValue < 0.0 && !instancing) {
                EXPECT_FALSE(read);
                EXPECT_TRUE(HasMessage("the compressed document inflates past 0 bytes")) << AllMessages();
                continue;
            }
            ASSERT_TRUE(read) << AllMessages();
            // A negative instancing limit counts as 0 and leaves the one free instance; in the
            // other cases that get here the ten meshes are read.
            EXPECT_EQ(MeshCount(), instancing && hostile.mValue < 0.0 ? 1 : 10);
        }
    }
}

TEST_F(KColladaFidelityTest, ACompressedDocumentInflatesWithinItsLimit)
{
    // The small scene plain and compressed, and a bomb: the same scene
    // padded with four megabytes of blanks, which inflate a thousand times
    // over. Written anew for each case: a restart removes them.
    const auto write = [this](const std::string& padding) {
        KColladaDocument document;
        WriteSmallScene(document);
        return SavePlainAndCompressed(document, padding);
    };
    // Shows first that a small compressed document is read under the default limits, so that the
    // refusals below are owed to the limits and not to the compression.
    ASSERT_TRUE(ReadFile(write("").second, mScene));
    EXPECT_EQ(Tree(*mScene->GetRootNode()), "a(b) c");

    // Past the ratio, then past the size in bytes.
    for (const auto& limits : {std::make_pair(2147483648.0, 100.0), std::make_pair(1e6, 1000.0)}) {
        Restart();
        SetOption("InflatedSizeLimit", limits.first);
        SetOption("InflationRatioLimit", limits.second);
        // 4 << 20 is 4194304 blanks. That is far below the 2147483648 bytes of the first pair, so
        // there the ratio of 100 has to stop the read; it is well past the 1000000 bytes of the
        // second.
        const auto files = write(std::string(4 << 20, ' '));
        EXPECT_FALSE(ReadFile(files.second, mScene));
        EXPECT_TRUE(HasMessage("the compressed document inflates past")) << limits.first << AllMessages();
        // The reason must be the reader's last error too, and not merely among the messages.
        EXPECT_NE(std::string(mReader->GetLastErrorString()).find("inflates past"), std::string::npos);
        // A plain document of any size is read.
        SetOption("InflatedSizeLimit", 10.0);
        // Even with a size limit of 10 bytes the plain file must be read, since the limit applies
        // to inflation alone.
        EXPECT_TRUE(ReadFile(files.first, mScene));
    }
}

TEST_F(KColladaFidelityTest, ARefusalSaysWhatAndWhereThroughTheImporter)
{
    KColladaDocument document;
    document.Asset();
    xmlNode* node = Add(document.VisualScene("scene"), "node", {{"id", "n"}});
    // No Collada element has this name, so the reader must refuse the document.
    Add(node, "wobble");
    document.Scene({"#scene"});
    const std::string path = Path("refused.dae");
    ASSERT_TRUE(document.Save(path));
    KRudImporter* importer = KRudImporter::Create(mManager, "");
    ASSERT_TRUE(importer->Initialize(path.c_str()));
    EXPECT_FALSE(importer->Import(mScene));
    // Copied into a string before the importer is destroyed, as the returned text may go with it.
    const std::string why = importer->GetLastErrorString();
    importer->Destroy();
    EXPECT_NE(why.find("structure wobble unknown"), std::string::npos) << why;
    // The refusal must name the element and its line as well as the reason; the number itself is
    // left open, since it depends on how the document is laid out when saved.
    EXPECT_NE(why.find("<wobble> at line "), std::string::npos) << why;

    // A file that is no XML says where the parser stopped.
    const std::string broken = Path("broken.dae");
    FILE* file = std::fopen(broken.c_str(), "w");
    std::fputs("<COLLADA version=\"1.4.1\">\n<asset>\n</COLLADA>\n", file);
    std::fclose(file);
    EXPECT_FALSE(ReadFile(broken, mScene));
    EXPECT_NE(std::string(mReader->GetLastErrorString()).find("not well-formed XML: line 4"), std::string::npos)
        << mReader->GetLastErrorString();
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
