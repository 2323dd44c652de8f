// The RUD 6 writer: what its files hold field by field, the variants of the
// version names, the failures it reports and what it gives back after them,
// and its place in the registry.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudstreamoptionsmotion.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/objectmodel/krudplugin.h"
#include "tests/base/kcommadecimallocale.h"
#include "tests/formats/rud/krudrud6writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

// Builds small scenes in mSource, writes them with the RUD 6 writer and checks the outcome from up
// to three sides: the text of an ASCII file, the fields of a file opened through KWrittenFile, and
// the scene that ReadPath brings into mScene. WriteDocument does a whole write for most tests; a
// KRudWriterRud6 is driven by hand where the order of calls or the options are the subject.
// Several tests look at mSource again afterwards, because a write may change the scene while it
// runs but has to hand it back unchanged. Failure tests also compare the old file's bytes and the
// folder's entries.
class KWriterRud6Test : public KWriterRud6Fixture {
protected:
    // The text of an ASCII file written from the source scene.
    std::string AsciiText(const char* version = "")
    {
        const std::string path = Path("ascii.rud");
        // A non-fatal check, since gtest's ASSERT macros need a function returning void. After a
        // failed write the test goes on with whatever the path holds, so the first failure
        // reported is the one to look at.
        EXPECT_TRUE(WriteDocument(mSource, path, KRudWriterRud6::eASCII, version)) << mWriteError;
        const std::vector<char> bytes = FileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // The names of the files in the fixture's folder.
    std::vector<std::string> FolderNames() const
    {
        // The iterator gives folders as well as files, does not descend into them, and has no
        // fixed order. Compare the count, or sort first, rather than relying on positions.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// The positions of texts in text, which must all be there.
std::vector<size_t> Positions(const std::string& text, std::initializer_list<const char*> needles)
{
    std::vector<size_t> positions;
    for (const char* needle : needles) {
        // Each search starts at the beginning of the text, so the first occurrence counts and the
        // positions come in the order of the needles, not of the text. A missing needle leaves
        // npos in its place, which keeps the result as long as the list.
        positions.push_back(text.find(needle));
        EXPECT_NE(positions.back(), std::string::npos) << needle;
    }
    return positions;
}

// --- What the file holds ---------------------------------------------------

TEST_F(KWriterRud6Test, SectionsComeInOrderWithTheirCommentsOnlyInAscii)
{
    BuildRoundTripScene(mManager, *mSource);
    const std::string text = AsciiText();
    // Each section is listed as its comment followed by its field, so the order check covers both.
    // The colon matters: "References:" cannot match inside the comment "; Document References".
    const std::vector<size_t> order =
        Positions(text, {"; Document Description", "Document:", "; Document References",
                         "References:", "; Object definitions", "Definitions:",
                         "; Object properties", "Objects:", "; Object connections", "Connections:",
                         ";Takes and animation section", "Takes:", ";Version 5 settings",
                         "Version5:"});
    // Neighbours are compared strictly, so 14 needles give 13 comparisons, and a failure prints
    // the index of the later one of the pair.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]) << i;
    EXPECT_EQ(text.find("Summary"), std::string::npos);

    // The binary file: the same main section, and the summary after it.
    const std::string path = Path("binary.rud");
    ASSERT_TRUE(WriteDocument(mSource, path));
    KWrittenFile file(path);
    ASSERT_TRUE(file.IsOpened());
    for (const char* name : {"Document", "References", "Definitions", "Objects", "Connections",
                             "Takes", "Version5"})
        EXPECT_EQ(file.Rud().FieldGetInstanceCount(name), 1) << name;
    ASSERT_EQ(file.Rud().ProjectGetExtensionSectionCount(), 1);
    // The summary lies in an extension section of its own. The main section is closed first, and
    // from the next call on Enter looks for its fields in the extension section.
    file.Rud().ProjectCloseSection();
    ASSERT_TRUE(file.Rud().ProjectOpenExtensionSection(0));
    ASSERT_TRUE(file.Enter("Summary"));
    // The default passed is true, so a file without the field fails here just as one that says
    // true does.
    EXPECT_FALSE(file.Rud().FieldReadNamedBool("Template", true));
    ASSERT_TRUE(file.Enter("ContentCount"));
    EXPECT_STREQ(file.Rud().FieldReadNamedString("Version").Buffer(), "100");
    // Four, where Definitions counts 11 models for the same scene: the summary leaves out the
    // seven producer cameras.
    EXPECT_EQ(file.Rud().FieldReadNamedInt("Model"), 4);
}

// The Definitions section is checked three ways: the total, the number of types, and each type's
// own count. An object written inside another one, such as a mesh within its model, must not be
// counted as a Geometry.
TEST_F(KWriterRud6Test, DefinitionsCountTheObjectsWritten)
{
    BuildRoundTripScene(mManager, *mSource);
    const std::string path = Path("scene.rud");
    ASSERT_TRUE(WriteDocument(mSource, path));
    KWrittenFile file(path);
    ASSERT_TRUE(file.Enter("Definitions"));
    KRud& rud = file.Rud();
    EXPECT_EQ(rud.FieldReadNamedInt("Version"), 100);
    // Four models but the root, seven producer cameras, the NURBS curve's
    // own geometry, two materials, three textures, the global settings and
    // the scene information; the mesh, the NURBS and the null are in their
    // models, the mesh's shape in the mesh.
    struct KTypeCount {
        const char* mType;
        int mCount;
    };
    const KTypeCount expected[] = {{"Model", 11}, {"Material", 2}, {"Texture", 3},
                                   {"SceneInfo", 1}, {"GlobalSettings", 1}, {"Geometry", 1}};
    // The total is derived from the table, 11 + 2 + 3 + 1 + 1 + 1 = 19, so a changed row changes
    // both checks together.
    int total = 0;
    for (const KTypeCount& type : expected)
        total += type.mCount;
    EXPECT_EQ(rud.FieldReadNamedInt("Count"), total);
    ASSERT_EQ(rud.FieldGetInstanceCount("ObjectType"), 6);
    // The loop ends when no instance with index i is left. The count of 6 asserted before it is
    // what guarantees that the body runs for six types.
    for (int i = 0; rud.FieldReadBeginInstance("ObjectType", i); ++i) {
        const KString type(rud.FieldReadString());
        ASSERT_TRUE(rud.FieldReadBlockBegin());
        const int count = rud.FieldReadNamedInt("Count");
        rud.FieldReadBlockEnd();
        // Models, materials and textures lead.
        if (i < 3) {
            EXPECT_STREQ(type.Buffer(), expected[i].mType);
        }
        // Only the first three types have a fixed place. The others may come in any order, so
        // their counts are found by name instead of by index.
        for (const KTypeCount& entry : expected) {
            if (type == entry.mType) {
                EXPECT_EQ(count, entry.mCount) << entry.mType;
            }
        }
    }
}

// Two ways of storing an attribute side by side: a mesh is written inside its model, while a curve
// becomes a Geometry object of its own, joined to its model by a connection. Both attributes are
// unnamed in the scene, so their file names derive from their nodes.
TEST_F(KWriterRud6Test, ModelsHoldTheirAttributesAndConnectToTheScene)
{
    KRudMesh* mesh = AddMeshNode(mManager, mSource->GetRootNode(), "Plate", 5, {{0, 1, 2}, {2, 1, 3, 4}});
    AddNode(mManager, mSource->GetRootNode(), "Orbit", BuildCurve(mManager));
    const std::string path = Path("scene.rud");
    ASSERT_TRUE(WriteDocument(mSource, path));
    // The unnamed mesh took its node's name, and its clash with the node's
    // was encoded, for the file only.
    EXPECT_STREQ(mesh->GetName(), "");

    KWrittenFile file(path);
    KRud& rud = file.Rud();
    ASSERT_TRUE(file.Enter("Objects"));
    // One only, the curve's; a second would mean that the mesh had been written on its own as
    // well.
    EXPECT_EQ(rud.FieldGetInstanceCount("Geometry"), 1);
    bool plate = false, orbit = false;
    for (int i = 0; rud.FieldReadBeginInstance("Model", i); ++i) {
        const KString name(rud.FieldReadString());
        const KString type(rud.FieldReadString());
        ASSERT_TRUE(rud.FieldReadBlockBegin());
        if (name == "Model::Plate") {
            plate = true;
            EXPECT_STREQ(type.Buffer(), "Mesh");
            EXPECT_EQ(rud.FieldReadNamedInt("Version"), 232);
            ASSERT_TRUE(rud.FieldReadBegin("PolygonVertexIndex"));
            std::vector<int> corners;
            // Takes the values until the field has none left, so surplus corners show up in the
            // comparison below instead of being passed over.
            while (rud.FieldReadGetRemain() > 0)
                corners.push_back(rud.FieldReadInt());
            rud.FieldReadEnd();
            // The last corner of a polygon is stored as -(corner + 1), which marks where the
            // polygon ends: 2 becomes -3 and 4 becomes -5. The added one lets corner 0 close a
            // polygon too, as -1, since a plain minus could not mark it.
            EXPECT_EQ(corners, (std::vector<int>{0, 1, -3, 2, 1, 3, -5}));
            EXPECT_STREQ(rud.FieldReadNamedString("NodeAttributeName").Buffer(),
                         "Geometry::Plate_ncl1_1");
        } else if (name == "Model::Orbit") {
            // The curve is written on its own.
            orbit = true;
            EXPECT_EQ(rud.FieldGetInstanceCount("NodeAttributeName"), 0);
            EXPECT_EQ(rud.FieldGetInstanceCount("Points"), 0);
        }
        rud.FieldReadBlockEnd();
    }
    // The checks inside the loop run only for models that were found. These flags make a missing
    // model a failure rather than a silent pass.
    EXPECT_TRUE(plate && orbit);
    ASSERT_TRUE(rud.FieldReadBeginInstance("Geometry", 0));
    EXPECT_STREQ(rud.FieldReadString(), "Geometry::Orbit_ncl1_1");
    EXPECT_STREQ(rud.FieldReadString(), "NurbsCurve");
    // Steps out of Objects, so that the next Enter finds Connections, which is a section beside it
    // and not within it.
    file.Leave();

    ASSERT_TRUE(file.Enter("Connections"));
    std::vector<std::string> connections;
    for (int i = 0; rud.FieldReadBeginInstance("Connect", i); ++i) {
        std::string connection;
        // The number of strings is not assumed; whatever the field holds is joined with a blank
        // after each. That is why the expected texts end in a blank: "OO", "Model::Plate",
        // "Model::Scene" give "OO Model::Plate Model::Scene ".
        while (rud.FieldReadGetRemain() > 0)
            connection += std::string(rud.FieldReadString()) + " ";
        connections.push_back(connection);
    }
    // The root node appears as "Model::Scene" in the file, a name it has only there; the last
    // check of the test sees that it is called "RootNode" again. Further connections are allowed,
    // and their order is not checked.
    const std::vector<std::string> expected = {"OO Model::Plate Model::Scene ",
                                               "OO Model::Orbit Model::Scene ",
                                               "OO Geometry::Orbit_ncl1_1 Model::Orbit "};
    for (const std::string& connection : expected)
        EXPECT_NE(std::find(connections.begin(), connections.end(), connection), connections.end())
            << connection;
    // The mesh's data is in its model: no connection joins them.
    EXPECT_EQ(std::find(connections.begin(), connections.end(),
                        "OO Geometry::Plate_ncl1_1 Model::Plate "),
              connections.end());
    // The root node has its own name again.
    EXPECT_STREQ(mSource->GetRootNode()->GetName(), "RootNode");
}

// --- Version names ---------------------------------------------------------

// Records, when the export begins, whether the "Blob" property of the first
// node below the root is hidden, and stores one parameter.
class KProbePlugin : public KRudPlugin {
public:
    KProbePlugin() : KRudPlugin("Probe", "1.0") {}
    void ReadParameters(KRudObject& parameters) override
    {
        // Cleared before the read so that the outcomes can be told apart: -1 means the hook did
        // not run, 0 that it ran but got no value, and 42 that the stored parameter came back.
        mReadValue = 0;
        parameters.FindProperty("Answer").Get(&mReadValue, eRUD_INTEGER);
    }
    void ExportBegin(KRudScene& scene) override
    {
        const KRudNode* root = scene.GetRootNode();
        // Only the first child of the root is looked at, so a test has to add the node with the
        // "Blob" property before others. A scene without children counts as not hidden.
        const KRudNode* first = root->GetChildCount() > 0 ? root->GetChild(0) : nullptr;
        mHiddenDuringWrite = first && first->FindProperty("Blob").GetFlag(eFLAG_NOT_SAVED);
        ++mCalls;
    }
    void WriteParameters(KRudObject& parameters) override
    {
        AddUserProperty(parameters, "Answer", eDT_INTEGER, int32_t(42));
        ++mCalls;
    }
    void ExportEnd(KRudScene&) override { ++mCalls; }

    // Holds the state at the latest ExportBegin only; each further write overwrites it, so it has
    // to be checked before the next one.
    bool mHiddenDuringWrite = false;
    // Counts ExportBegin, WriteParameters and ExportEnd, three calls for a complete write.
    // ReadParameters is left out, so reading a file back does not disturb the count.
    int mCalls = 0;
    int mReadValue = -1;
};

// A probe plug-in that manager holds from now on.
KProbePlugin& AddProbe(KRudSdkManager& manager)
{
    // Call this before the first write that the hooks should see. The caller deletes neither
    // object, and the reference is good only as long as the manager keeps the container.
    auto* container = new KRudPluginContainer;
    auto* plugin = new KProbePlugin;
    container->AddPlugin(plugin);
    manager.AddPluginContainer(container);
    return *plugin;
}

// Goes through version names that differ in what they can store, and looks at the "Blob" flag at
// two moments: during the write, through the probe, and after it, on the scene itself. The file
// read back then shows what really arrived.
TEST_F(KWriterRud6Test, NumberedVersionsHidePropertiesOnlyWhileWritingThem)
{
    KProbePlugin& plugin = AddProbe(*mManager);
    KRudNode* sun = AddNode(mManager, mSource->GetRootNode(), "Sun");
    AddEveryValueType(*sun);

    // A value a version cannot hold is written in its nearest form; a blob,
    // which has none there, is hidden for the write.
    struct KCase {
        const char* mVersion;
        const char* mByte;  // the data type a type 1 to 8 comes back as
        bool mBlob;
    };
    // The two losses are independent: RUD200900 lacks the byte type but has blobs, RUD200611 lacks
    // both, and RUD201000 and the empty name keep both. A version name in this table therefore
    // needs both columns worked out separately.
    for (const KCase& row : {KCase{"RUD200900", "Integer", true}, KCase{"RUD200611", "Integer", false},
                             KCase{"RUD201000", "Byte", true}, KCase{"", "Byte", true}}) {
        SCOPED_TRACE(row.mVersion);
        const std::string path = Path((std::string("v") + row.mVersion + ".rud").c_str());
        ASSERT_TRUE(WriteDocument(mSource, path, KRudWriterRud6::eBINARY, row.mVersion));
        EXPECT_EQ(plugin.mHiddenDuringWrite, !row.mBlob);
        EXPECT_FALSE(sun->FindProperty("Blob").GetFlag(eFLAG_NOT_SAVED));
        ASSERT_TRUE(ReadPath(path));
        const KRudNode* read = mScene->FindNodeByName("Sun");
        ASSERT_TRUE(read);
        const KRudProperty byte = read->FindProperty("Byte");
        ASSERT_TRUE(byte.IsValid());
        EXPECT_STREQ(byte.GetPropertyDataType().GetName(), row.mByte);
        // The value must survive even where the type did not: a byte that comes back as "Integer"
        // still has to compare equal to the source's.
        EXPECT_TRUE(byte.CompareValue(sun->FindProperty("Byte")));
        EXPECT_EQ(read->FindProperty("Blob").IsValid(), row.mBlob);
        EXPECT_TRUE(read->FindProperty("Double").IsValid());
    }
    // The hooks ran once each per write, and the stored parameter reached
    // the plug-in when the last file was read.
    EXPECT_EQ(plugin.mCalls, 12);
    EXPECT_EQ(plugin.mReadValue, 42);
}

// A scene prepared for a version keeps what the version cannot hold hidden
// while the writer writes another scene, which is prepared for its own
// write, hidden as it is written and shown again as the write ends; the
// prepared one's are shown at its PostprocessScene.
TEST_F(KWriterRud6Test, AnotherSceneWrittenWhileOneIsPreparedIsPreparedForItself)
{
    KProbePlugin& plugin = AddProbe(*mManager);
    KRudNode* sun = AddNode(mManager, mSource->GetRootNode(), "Sun");
    AddEveryValueType(*sun);
    KRudScene* other = KRudScene::Create(mManager, "Other");
    KRudNode* moon = AddNode(mManager, other->GetRootNode(), "Moon");
    AddEveryValueType(*moon);
    const auto hidden = [](const KRudNode& node) { return node.FindProperty("Blob").GetFlag(eFLAG_NOT_SAVED); };

    // Driven by hand, because the test needs a Write of one scene between the PreprocessScene and
    // PostprocessScene of another, on the same writer.
    KRudWriterRud6 writer(*mManager, nullptr, 0);
    writer.SetFileVersionName("RUD200611");
    KRudStreamOptions* options = writer.GetWriteOptions();
    // From here until PostprocessScene the source's blob stays hidden, whatever else the writer
    // does in between.
    ASSERT_TRUE(writer.PreprocessScene(mSource));
    EXPECT_TRUE(hidden(*sun));
    const std::string path = Path("other.rud");
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    // No PreprocessScene was called for this scene, so Write has to prepare it and give it back
    // within the one call.
    EXPECT_TRUE(writer.Write(other, options));
    EXPECT_TRUE(writer.FileClose());
    EXPECT_TRUE(plugin.mHiddenDuringWrite);
    EXPECT_FALSE(hidden(*moon));
    // The decisive check: if the end of the write showed again everything the writer had hidden,
    // and not just what belongs to the scene written, the first scene's blob would be visible too
    // early.
    EXPECT_TRUE(hidden(*sun));
    EXPECT_TRUE(writer.PostprocessScene(mSource));
    EXPECT_FALSE(hidden(*sun));
    options->Destroy();

    other->Destroy();
}

// A texture connected to a material's channel is written there under the empty version name, but
// as a layer element of the mesh under a numbered one. The move is for the file alone, so the
// scene is checked after both writes.
TEST_F(KWriterRud6Test, OnlyNumberedVersionsMoveMaterialTexturesIntoLayers)
{
    KRudMesh* mesh = AddMeshNode(mManager, mSource->GetRootNode(), "Ship", 3, {{0, 1, 2}});
    KRudNode* ship = mesh->GetNode();
    KRudSurfaceMaterial* material = KRudSurfaceLambert::Create(mManager, "Paint");
    ship->AddMaterial(material);
    mesh->CreateLayer();
    // With eALL_SAME a single index serves the whole mesh: index 0 gives its polygon the node's
    // first material, the one that carries the texture.
    auto* materials = NewElement<KRudLayerElementMaterial>(*mesh, KRudLayerElement::eALL_SAME,
                                                           KRudLayerElement::eINDEX_TO_DIRECT);
    FillIndices(*materials, {0});
    mesh->GetLayer(0)->SetMaterials(materials);
    KRudTexture* texture = KRudTexture::Create(mManager, "Rust");
    KRudTextureLayerConverter::ConnectTextureToChannel(material, 0, texture);
    const auto channelTextures = [&] {
        return KRudProperty(material->FindProperty("DiffuseColor")).GetSrcObjectCount();
    };
    // The file holds the texture where the version has it; the scene keeps
    // it where it was.
    const auto layerTextures = [](const std::string& path) {
        KWrittenFile file(path);
        // Returns -1 when there is no model to look into, so a broken file cannot pass for one
        // with zero texture elements, which is the result expected of the first write.
        if (!file.Enter("Objects") || !file.Enter("Model"))
            return -1;
        return file.Rud().FieldGetInstanceCount("LayerElementTexture");
    };
    ASSERT_TRUE(WriteDocument(mSource, Path("empty.rud")));
    EXPECT_EQ(layerTextures(Path("empty.rud")), 0);
    ASSERT_TRUE(WriteDocument(mSource, Path("numbered.rud"), KRudWriterRud6::eBINARY, "RUD201000"));
    EXPECT_EQ(layerTextures(Path("numbered.rud")), 1);
    // Checked after the numbered write, the one that moves textures: the channel must have its
    // texture again, and the mesh's layer must not keep the element made for the file.
    EXPECT_EQ(channelTextures(), 1);
    EXPECT_FALSE(mesh->GetLayer(0)->GetTextures(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR));
}

// A NURBS and a patch hold no material element: their materials keep their
// textures in the file and in the scene, whatever the version name.
TEST_F(KWriterRud6Test, NurbsAndPatchMaterialsKeepTheirTexturesInEveryVersion)
{
    KRudNurb* nurb = BuildNurb(mManager);
    KRudPatch* patch = KRudPatch::Create(mManager, "Lid");
    patch->InitControlPoints(4, KRudPatch::eBEZIER, 4, KRudPatch::eBEZIER);
    // The list's type is spelled out because the two pointers have different classes, and a bare
    // braced list would not deduce their common base.
    for (KRudGeometry* geometry : std::initializer_list<KRudGeometry*>{nurb, patch}) {
        const char* name = geometry == nurb ? "Dome" : "Lid";
        KRudNode* node = AddNode(mManager, mSource->GetRootNode(), name, geometry);
        KRudSurfaceMaterial* material = KRudSurfacePhong::Create(mManager, (std::string(name) + "Mat").c_str());
        node->AddMaterial(material);
        KRudTextureLayerConverter::ConnectTextureToChannel(
            material, 0, KRudTexture::Create(mManager, (std::string(name) + "Map").c_str()));
    }
    // Gives an empty text when the node, its material or the texture is missing, so a loss appears
    // as a failed comparison with the expected name and not as a crash.
    const auto diffuseTexture = [](KRudNode* node) -> std::string {
        KRudSurfaceMaterial* material = node && node->GetMaterialCount() > 0 ? node->GetMaterial(0) : nullptr;
        const KRudObject* texture =
            material ? material->FindProperty("DiffuseColor").GetSrcObjectOfClass(KRudTexture::ClassId, 0) : nullptr;
        return texture ? texture->GetName() : "";
    };
    for (const char* version : {"", "RUD201000", "RUD200900"}) {
        SCOPED_TRACE(version);
        const std::string path = Path((std::string("v") + version + ".rud").c_str());
        ASSERT_TRUE(WriteDocument(mSource, path, KRudWriterRud6::eBINARY, version));
        // The source is looked at before the file is read, which tells a scene changed by the
        // writer from a file that lost its textures.
        EXPECT_EQ(diffuseTexture(mSource->FindNodeByName("Dome")), "DomeMap");
        EXPECT_EQ(diffuseTexture(mSource->FindNodeByName("Lid")), "LidMap");
        ASSERT_TRUE(ReadPath(path));
        EXPECT_EQ(diffuseTexture(mScene->FindNodeByName("Dome")), "DomeMap");
        EXPECT_EQ(diffuseTexture(mScene->FindNodeByName("Lid")), "LidMap");
    }
}

// Every form and version name leaves the scene as it found it, written
// alone or bracketed by PreprocessScene and PostprocessScene: names,
// limits, the textures of materials and layer elements, the materials and
// textures of nodes, smoothing, and the names of videos and binding
// tables; the file reads back.
TEST_F(KWriterRud6Test, EveryFormAndVersionLeavesTheSceneAsItFoundIt)
{
    using E = KRudLayerElement;
    KRudNode* ship = AddNode(mManager, mSource->GetRootNode(), "Ship");
    KRudMesh* hull = BuildLayeredMesh(mManager, *ship);
    // An unnamed mesh is given its node's name for the file, so the empty name here shows whether
    // that loan is taken back.
    hull->SetName("");
    KRudLayerElementTexture* decals = hull->GetLayer(0)->GetTextures(E::eCHANNEL_DIFFUSE_COLOR);
    // Puts a reference mode into the scene that the snapshot records, so a conversion made for the
    // file and left behind would show up, in the mode or in the index list.
    decals->SetReferenceMode(E::eDIRECT);
    KRudMesh* plate = AddMeshNode(mManager, mSource->GetRootNode(), "Plate", 3, {{0, 1, 2}});
    plate->CreateLayer();
    auto* materials = NewElement<KRudLayerElementMaterial>(*plate, E::eALL_SAME, E::eINDEX_TO_DIRECT);
    FillIndices(*materials, {0});
    plate->GetLayer(0)->SetMaterials(materials);
    KRudSurfaceMaterial* paint = KRudSurfaceLambert::Create(mManager, "Plating");
    plate->GetNode()->AddMaterial(paint);
    KRudTexture* rust = KRudTexture::Create(mManager, "Flakes");
    KRudTextureLayerConverter::ConnectTextureToChannel(paint, 0, rust);
    rust->SetRelativeFileName("flakes.png");
    AddUserProperty(*ship, "Heat", eDT_NUMBER, 2.5, true);
    KRudBindingTable* table = KRudBindingTable::Create(mManager, "Shader");
    mSource->AddMember(table);
    const KString absolute("/shaders/steel.xml");
    // Only the absolute URL is set. The snapshot records the relative one, so a path filled in for
    // the file and left there would be noticed.
    table->GetDescAbsoluteURL().Set(&absolute, eRUD_KSTRING);

    // Turns the parts of the scene that a write might touch into lines of text, in a fixed order.
    // Two snapshots can then be compared line by line, and a mismatch prints the fact itself.
    // Something newly borrowed by the writer should get a line here, or its return goes unchecked.
    const auto state = [&] {
        std::vector<std::string> facts{hull->GetName(), plate->GetName()};
        for (KRudNode* node : {ship, plate->GetNode()}) {
            facts.push_back(std::to_string(node->GetMaterialCount()) + " materials " +
                            std::to_string(KRudObject::GetSrcObjectCount<KRudTexture>(node)) + " textures");
        }
        for (KRudMesh* mesh : {hull, plate}) {
            facts.push_back(std::to_string(mesh->GetLayerCount()) + " layers " +
                            std::to_string(mesh->GetEdgeCount()) + " edges");
            for (int l = 0; l < mesh->GetLayerCount(); ++l) {
                const KRudLayer* layer = mesh->GetLayer(l);
                for (int channel = E::eCHANNEL_DIFFUSE_COLOR; channel <= E::eCHANNEL_DISPLACEMENT_COLOR; ++channel) {
                    if (KRudLayerElementTexture* textures = layer->GetTextures(channel)) {
                        std::string fact = "textures " + std::to_string(channel) + " " +
                                           std::to_string(textures->GetReferenceMode());
                        // The names of the direct textures come first and the indices after them,
                        // so both a reordered list and changed indices alter the line.
                        for (int i = 0; i < textures->GetDirectArray().GetCount(); ++i)
                            fact += std::string(" ") + textures->GetDirectArray().GetAt(i)->GetName();
                        for (int i = 0; i < textures->GetIndexArray().GetCount(); ++i)
                            fact += " " + std::to_string(textures->GetIndexArray().GetAt(i));
                        facts.push_back(fact);
                    }
                    facts.push_back("uvs " + std::to_string(channel) + " " +
                                    std::to_string(layer->GetUVs(channel) != nullptr));
                }
                if (const KRudLayerElementMaterial* element = layer->GetMaterials())
                    facts.push_back("materials " + std::to_string(element->GetReferenceMode()) + " " +
                                    std::to_string(element->GetMappingMode()));
                if (KRudLayerElementSmoothing* smoothing = layer->GetSmoothing())
                    facts.push_back("smoothing " + std::to_string(smoothing->GetMappingMode()) + " " +
                                    std::to_string(smoothing->GetDirectArray().GetCount()));
            }
        }
        facts.push_back(std::to_string(KRudProperty(paint->FindProperty("DiffuseColor")).GetSrcObjectCount()) +
                        " paint textures");
        facts.push_back(std::string("limits ") + std::to_string(ship->FindProperty("Heat").HasMinLimit()) +
                        std::to_string(ship->FindProperty("Heat").HasMaxLimit()));
        facts.push_back(std::string("table ") + table->GetDescRelativeURL().Get().Buffer());
        facts.push_back(std::string("texture ") + rust->GetFileName() + " " + rust->GetRelativeFileName());
        // Counts what is connected to the scene, which reveals helper objects that a write added
        // and did not remove.
        facts.push_back(std::to_string(KRudProperty(mSource->GetRootProperty()).GetSrcObjectCount()) + " members");
        return facts;
    };
    // Taken once, before the first write, and not renewed. The 3 modes, 6 version names and 2 ways
    // of calling make 36 writes on the same scene, so even a small change that one of them leaves
    // is seen, and goes on failing in those after it.
    const std::vector<std::string> before = state();
    for (const int mode : {KRudWriterRud6::eBINARY, KRudWriterRud6::eASCII, KRudWriterRud6::eENCRYPTED}) {
        for (const char* version : {"", "RUD201000", "RUD200900", "RUD200611", "RUD60_DR60", "RUD200900v7"}) {
            // Write alone, and in the order the writer's header gives, every
            // call of which succeeds.
            for (const bool bracketed : {false, true}) {
                SCOPED_TRACE(std::to_string(mode) + " " + version + (bracketed ? " bracketed" : ""));
                ASSERT_TRUE(WriteDocument(mSource, Path("scene.rud"), mode, version, bracketed)) << mWriteError;
                const std::vector<std::string> after = state();
                // Fatal, because the loop below indexes both lists with the length of the first.
                ASSERT_EQ(after.size(), before.size());
                for (size_t i = 0; i < before.size(); ++i)
                    EXPECT_EQ(after[i], before[i]);
                ASSERT_TRUE(ReadPath(Path("scene.rud")));
                EXPECT_TRUE(mScene->FindNodeByName("Ship"));
            }
        }
    }
}

// A subdivision's level mesh that no document written holds cannot come
// back: the surface is named in one warning line.
TEST_F(KWriterRud6Test, ALevelMeshOutsideTheSceneIsNamedInTheWarnings)
{
    auto* subdiv = KRudSubdiv::Create(mManager, "Blob");
    subdiv->InitSubdivLevel(2, 0, 0);
    AddNode(mManager, mSource->GetRootNode(), "BlobNode", subdiv);
    // Created with the manager and put neither under a node nor among the scene's members, so it
    // is reachable only through the subdivision.
    KRudMesh* loose = KRudMesh::Create(mManager, "Loose");
    loose->InitControlPoints(3);
    subdiv->SetBaseMesh(loose);
    const std::string path = Path("subdiv.rud");
    ASSERT_TRUE(WriteDocument(mSource, path));
    // Counting line ends counts warnings, since each is a line of its own. Exactly one is wanted,
    // even though the surface has further levels.
    EXPECT_EQ(std::count(mWriteWarnings.begin(), mWriteWarnings.end(), '\n'), 1);
    EXPECT_NE(mWriteWarnings.find("Blob"), std::string::npos);
    ASSERT_TRUE(ReadPath(path));
    auto* read = KRudCast<KRudSubdiv>(mScene->FindNodeByName("BlobNode")->GetNodeAttribute());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetBaseMesh(), nullptr);
}

// RUD200611 stores smoothing per edge as booleans, RUD201000 per polygon as integer masks. The
// conversion to edges must happen for the file only, so the mesh's mapping, the number of masks
// and the number of edges are compared with those from before the write.
TEST_F(KWriterRud6Test, OlderVersionsWriteSmoothingAsBooleansByEdge)
{
    struct KCase {
        const char* mVersion;
        int mElementVersion;
        const char* mMapping;
    };
    for (const KCase& row : {KCase{"RUD200611", 101, "\"ByEdge\""},
                             KCase{"RUD201000", 102, "\"ByPolygon\""}}) {
        SCOPED_TRACE(row.mVersion);
        // A new scene for each row, so nothing that one version's write might leave behind can
        // influence the next.
        KRudScene* scene = KRudScene::Create(mManager, "");
        KRudNode* node = AddNode(mManager, scene->GetRootNode(), "Ship");
        KRudMesh* mesh = BuildLayeredMesh(mManager, *node);
        KRudLayerElementSmoothing* smoothing = mesh->GetLayer(0)->GetSmoothing();
        const int masks = smoothing->GetDirectArray().GetCount();
        const int edges = mesh->GetEdgeCount();
        const std::string path = Path((std::string(row.mVersion) + ".rud").c_str());
        ASSERT_TRUE(WriteDocument(scene, path, KRudWriterRud6::eASCII, row.mVersion));
        // The mesh keeps its smoothing by polygon, and no edges are left.
        EXPECT_EQ(smoothing->GetMappingMode(), KRudLayerElement::eBY_POLYGON);
        EXPECT_EQ(smoothing->GetDirectArray().GetCount(), masks);
        EXPECT_EQ(mesh->GetEdgeCount(), edges);
        const std::vector<char> bytes = FileBytes(path);
        const std::string text(bytes.begin(), bytes.end());
        const size_t block = text.find("LayerElementSmoothing: 0");
        ASSERT_NE(block, std::string::npos);
        EXPECT_NE(text.find("Version: " + std::to_string(row.mElementVersion), block), std::string::npos);
        // "MappingInformationType: " is 24 characters long, so the expected word, with its opening
        // quote, has to stand directly after the first such field in the block and not just
        // somewhere later in the file.
        EXPECT_EQ(text.find(row.mMapping, block), text.find("MappingInformationType: ", block) + 24);
        // The second layer's masks 2 and 4 stay ints; booleans are 0 or 1.
        const size_t values =
            text.find(" Smoothing: ", text.find("LayerElementSmoothing: 1")) + 1;
        // The blank before "Smoothing: " keeps the search from matching inside
        // "LayerElementSmoothing: 1", and the + 1 steps over it. The field's name takes 11
        // characters, so the search for a 2, 3 or 4 starts at the values. A hit before the line
        // end means masks, wanted for 102; for 101 the first hit lies past the line, or is npos.
        EXPECT_EQ(text.find_first_of("234", values + 11) < text.find('\n', values),
                  row.mElementVersion == 102);
    }
}

// In this variant a template holds the default properties of a class, and an object lists only the
// values that differ from it. The test sets one value, then looks for it in the model's block and
// for an untouched one's absence.
TEST_F(KWriterRud6Test, TheV7VariantWritesTemplatesAndOnlyOwnValues)
{
    KRudNode* sun = AddNode(mManager, mSource->GetRootNode(), "Sun", KRudNull::Create(mManager, ""));
    const double translation[3] = {1.0, 2.0, 3.0};
    sun->FindProperty("Lcl Translation").Set(translation, eRUD_VECTOR);
    const std::string text = AsciiText("RUD200900v7");
    EXPECT_EQ(text.find("Properties60"), std::string::npos);
    const size_t templates = text.find("PropertyTemplate: \"KRudNode\"");
    ASSERT_NE(templates, std::string::npos);
    // The null's properties come with the nodes', marked as an attribute's.
    const size_t nullTemplate = text.find("PropertyTemplate: \"KRudNull\"");
    EXPECT_NE(nullTemplate, std::string::npos);
    EXPECT_NE(text.find("\"Size\", \"double\", \"Number\", \"N\"", nullTemplate), std::string::npos);
    const size_t model = text.find("Model: \"Model::Sun\"");
    ASSERT_NE(model, std::string::npos);
    // Cuts out the text from this model to the next "Model: ". "Model::Sun" does not end it,
    // having no blank after the colon. Without a next model find gives npos, the length becomes
    // huge, and substr stops at the end of the text.
    const std::string block = text.substr(model, text.find("Model: ", model + 1) - model);
    // A value of its own, with the data type's name where it is not the
    // type word's.
    EXPECT_NE(block.find("\"Lcl Translation\", \"Lcl Translation\", \"\", \"A"), std::string::npos);
    EXPECT_NE(block.find("\"ScalingMin\", \"Vector3D\", \"Vector\""), std::string::npos);
    // The rotation was left at its default, so the template alone carries it. Finding it here
    // would mean that defaults are written again for each object.
    EXPECT_EQ(block.find("\"Lcl Rotation\""), std::string::npos);

    ASSERT_TRUE(WriteDocument(mSource, Path("v7.rud"), KRudWriterRud6::eBINARY, "RUD200900v7"));
    ASSERT_TRUE(ReadPath(Path("v7.rud")));
    double read[3] = {};
    mScene->FindNodeByName("Sun")->FindProperty("Lcl Translation").Get(read, eRUD_VECTOR);
    EXPECT_EQ(read[2], 3.0);
}

// --- Failures --------------------------------------------------------------

TEST_F(KWriterRud6Test, MisuseGivesItsErrorAndLeavesTheOldFile)
{
    const std::string path = Path("scene.rud");
    AddNode(mManager, mSource->GetRootNode(), "Sun");
    ASSERT_TRUE(WriteDocument(mSource, path));
    // The bytes of a good file, which each failed write below has to leave untouched at the same
    // path.
    const std::vector<char> old = FileBytes(path);

    KRudWriterRud6 writer(*mManager, nullptr, 0);
    KRudStreamOptions* options = writer.GetWriteOptions();
    EXPECT_FALSE(writer.FileClose());
    EXPECT_EQ(writer.GetError().GetLastErrorID(), KRudWriter::eFILE_NOT_OPENED);
    // No file is open at this point either, so this also fixes which error comes first: the
    // missing document is reported before the missing file.
    EXPECT_FALSE(writer.Write(nullptr, options));
    EXPECT_EQ(writer.GetError().GetLastErrorID(), KRudWriter::eINVALID_DOCUMENT_HANDLE);
    EXPECT_FALSE(writer.Write(mSource, options));
    EXPECT_EQ(writer.GetError().GetLastErrorID(), KRudWriter::eFILE_NOT_CREATED);
    EXPECT_FALSE(writer.FileCreate((mFolder + "missing/scene.rud").c_str()));
    EXPECT_EQ(writer.GetError().GetLastErrorID(), KRudWriter::eFILE_NOT_CREATED);
    options->Destroy();

    // No options, or options of another class: nothing is written, and the
    // close discards the file.
    KRudStreamOptions* reading = KRudStreamOptionsRudReader::Create(mManager, "");
    // The cast gives the null pointer the same type as the other entry; without it the braced list
    // would have no single type.
    for (KRudStreamOptions* wrong : {static_cast<KRudStreamOptions*>(nullptr), reading}) {
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        EXPECT_FALSE(writer.Write(mSource, wrong));
        EXPECT_EQ(writer.GetError().GetLastErrorID(), KRudWriter::eSTREAM_OPTIONS_NOT_SET);
        // Closing after a failed Write fails as well, and it is the close that discards the new
        // file. The old bytes are therefore compared after it, and they must have survived
        // FileCreate on the same path.
        EXPECT_FALSE(writer.FileClose());
        EXPECT_EQ(FileBytes(path), old);
    }
    reading->Destroy();

    // "Av" scrambles to a text with a zero byte, which no file can store:
    // refused rather than written unprotected.
    SetPassword("Av");
    EXPECT_FALSE(WriteDocument(mSource, path, KRudWriterRud6::eASCII));
    EXPECT_EQ(mWriteError, KRudWriter::eUNIDENTIFIED_ERROR);
    EXPECT_EQ(FileBytes(path), old);
    // A partial file left by one of the discarded writes would be a further entry.
    EXPECT_EQ(FolderNames().size(), 2u);  // the file and "sub"
}

// The same file is read twice and only the import password changes in between, so the refusal and
// the success both depend on the password alone.
TEST_F(KWriterRud6Test, APasswordFileOpensOnlyWithIt)
{
    AddNode(mManager, mSource->GetRootNode(), "Sun");
    SetPassword("secret");
    const std::string path = Path("locked.rud");
    ASSERT_TRUE(WriteDocument(mSource, path));
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    settings->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password", KString("guess"));
    EXPECT_FALSE(ReadPath(path));
    EXPECT_EQ(mReader->GetError().GetLastErrorID(), KRudReader::eWRONG_PASSWORD);
    // The reader is closed by hand after the refused read, before ReadPath uses it again.
    mReader->FileClose();
    settings->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password", KString("secret"));
    EXPECT_TRUE(ReadPath(path));
    EXPECT_TRUE(mScene->FindNodeByName("Sun"));
}

// Makes the system refuse the write midway through a limit on the file size, then checks three
// things: the error reported, the old file with no remains beside it, and the return of what the
// writer had changed for the time of the write.
TEST_F(KWriterRud6Test, AWriteTheDiskRefusesKeepsTheOldFileAndGivesBackTheScene)
{
    const std::string path = Path("scene.rud");
    AddNode(mManager, mSource->GetRootNode(), "Sun");
    ASSERT_TRUE(WriteDocument(mSource, path));
    const std::vector<char> old = FileBytes(path);

    // Large enough to pass the limit of 100000 bytes set below: 20000 points of three doubles come
    // to 480000 bytes. No polygons are needed for that.
    AddMeshNode(mManager, mSource->GetRootNode(), "Ship", 20000, {});
    KRudNode* sun = mSource->FindNodeByName("Sun");
    AddUserProperty(*sun, "Byte", eDT_BYTE, int8_t(3));
    KRudDocument* sub = KRudDocument::Create(mManager, "Sub");
    mSource->AddMember(sub);
    KRudObject* member = KRudObject::Create(mManager, "Inside");
    sub->AddMember(member);

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft limit again without special rights.
    small.rlim_cur = 100000;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write call fail with an error that the writer can report.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    const CommaDecimalLocale comma;
    // Read after the comma locale is in force, and copied into a string, because a later setlocale
    // may overwrite the text behind the returned pointer.
    const std::string locale = setlocale(LC_NUMERIC, nullptr);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later. A fatal check here would leave the function with the
    // small limit still set, and other writes in this process would run into it.
    const bool written = WriteDocument(mSource, path, KRudWriterRud6::eBINARY, "RUD200900");
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(written);
    EXPECT_EQ(mWriteError, KRudWriter::eOUT_OF_DISK_SPACE);
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FolderNames().size(), 2u);
    // What the write borrowed came back.
    EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), locale);
    EXPECT_FALSE(sun->FindProperty("Byte").GetFlag(eFLAG_NOT_SAVED));
    // The member must be back in its own document under its own name, and not be left as a member
    // of the scene, although the write broke off before its end.
    EXPECT_TRUE(sub->IsMember(member));
    EXPECT_STREQ(member->GetName(), "Inside");
    EXPECT_FALSE(mSource->IsMember(member));
}

// The file puts the sub-document's name in front of its member's, "Sub::Inside", and ties it to
// "Document::Sub" with an "OD" connection. In the scene the member keeps its plain name and its
// place.
TEST_F(KWriterRud6Test, SubDocumentMembersAreWrittenUnderQualifiedNames)
{
    KRudDocument* sub = KRudDocument::Create(mManager, "Sub");
    mSource->AddMember(sub);
    KRudObject* member = KRudObject::Create(mManager, "Inside");
    sub->AddMember(member);
    const std::string text = AsciiText();
    EXPECT_NE(text.find("\"OD\", \"Sub::Inside\", \"Document::Sub\""), std::string::npos);
    EXPECT_TRUE(sub->IsMember(member));
    EXPECT_STREQ(member->GetName(), "Inside");
}

// --- Faults mended -----------------------------------------------------------

TEST_F(KWriterRud6Test, AMotionExportLeavesTheOptionsOfTheNextExport)
{
    KRudNode* ship = AddNode(mManager, mSource->GetRootNode(), "Ship");
    BuildLayeredMesh(mManager, *ship);
    KRudWriterRud6 writer(*mManager, nullptr, 0);
    // Only the class of these options tells the writer to make a motion file; the export settings
    // themselves are not touched by the test.
    KRudStreamOptions* motion = KRudStreamOptionsMotionWriter::Create(mManager, "");
    ASSERT_TRUE(writer.FileCreate(Path("motion.rud").c_str()));
    ASSERT_TRUE(writer.Write(mSource, motion));
    ASSERT_TRUE(writer.FileClose());
    motion->Destroy();
    {
        KWrittenFile file(Path("motion.rud"));
        ASSERT_TRUE(file.Enter("Objects"));
        ASSERT_TRUE(file.Rud().FieldReadBegin("Model") && file.Rud().FieldReadBlockBegin());
        // A motion file keeps the node but not its mesh, so the model is marked as a null and has
        // no vertices.
        EXPECT_STREQ(file.Rud().FieldReadNamedString("TypeFlags").Buffer(), "Null");
        EXPECT_EQ(file.Rud().FieldGetInstanceCount("Vertices"), 0);
    }
    // The settings are shared by the whole process, so a switch turned off for the motion file
    // would also strip the meshes from later exports. With false as the default, a setting that
    // has vanished fails too.
    EXPECT_TRUE(KRudIOSettings::GetInstance()->GetBoolProp("Export|AdvOptGrp|Rud|Model", false));

    ASSERT_TRUE(WriteDocument(mSource, Path("after.rud")));
    ASSERT_TRUE(ReadPath(Path("after.rud")));
    ASSERT_TRUE(mScene->FindNodeByName("Ship")->GetMesh());
    EXPECT_EQ(mScene->FindNodeByName("Ship")->GetMesh()->GetControlPointsCount(), 4);
}

// An element that cannot be written must leave a gap in its own layer. If the later ones moved up
// instead, layer 1's UVs and colours would come back on layer 0, beside normals they do not belong
// to.
TEST_F(KWriterRud6Test, SkippedElementsTakeNoOtherLayersPlace)
{
    using E = KRudLayerElement;
    KRudMesh* mesh = AddMeshNode(mManager, mSource->GetRootNode(), "Plate", 3, {{0, 1, 2}});
    // Layer 0: normals, and a UV set and colours by "Index", which files
    // cannot hold; layer 1: a UV set and colours that they can.
    for (int l = 0; l < 2; ++l) {
        mesh->CreateLayer();
        KRudLayer* layer = mesh->GetLayer(l);
        const E::EReferenceMode reference = l == 0 ? E::eINDEX : E::eINDEX_TO_DIRECT;
        auto* uvs = NewElement<KRudLayerElementUV>(*mesh, E::eBY_POLYGON_VERTEX, reference);
        // The layer's number is the first coordinate, and below it is the green of the colour. A
        // value of 1.0 read back thus proves that the element came from layer 1.
        FillDirect(*uvs, 1, [&](int) { return KRudVector2(l, 0.5); });
        FillIndices(*uvs, {0, 0, 0});
        layer->SetUVs(uvs);
        auto* colors = NewElement<KRudLayerElementVertexColor>(*mesh, E::eBY_POLYGON_VERTEX, reference);
        FillDirect(*colors, 1, [&](int) { return KRudColor(0.5, l, 0.5, 1.0); });
        FillIndices(*colors, {0, 0, 0});
        layer->SetVertexColors(colors);
    }
    auto* normals = NewElement<KRudLayerElementNormal>(*mesh, E::eBY_CONTROL_POINT, E::eDIRECT);
    FillDirect(*normals, 3, [](int) { return KRudVector4(0, 0, 1, 0); });
    // The normals are the one element of layer 0 that the file can hold. They keep that layer in
    // existence, which is why two layers are expected after reading.
    mesh->GetLayer(0)->SetNormals(normals);

    const std::string path = Path("scene.rud");
    ASSERT_TRUE(WriteDocument(mSource, path));
    ASSERT_TRUE(ReadPath(path));
    const KRudMesh* read = mScene->FindNodeByName("Plate")->GetMesh();
    ASSERT_EQ(read->GetLayerCount(), 2);
    EXPECT_TRUE(read->GetLayer(0)->GetNormals());
    EXPECT_FALSE(read->GetLayer(0)->GetUVs());
    EXPECT_FALSE(read->GetLayer(0)->GetVertexColors());
    ASSERT_TRUE(read->GetLayer(1)->GetUVs());
    EXPECT_EQ(read->GetLayer(1)->GetUVs()->GetDirectArray().GetAt(0)[0], 1.0);
    ASSERT_TRUE(read->GetLayer(1)->GetVertexColors());
    EXPECT_EQ(read->GetLayer(1)->GetVertexColors()->GetDirectArray().GetAt(0).GetGreen(), 1.0);
}

TEST_F(KWriterRud6Test, ATextureIdPastTheTexturesIsWrittenAsNone)
{
    using E = KRudLayerElement;
    KRudMesh* mesh =
        AddMeshNode(mManager, mSource->GetRootNode(), "Plate", 3, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}});
    mesh->CreateLayer();
    auto* textures = NewElement<KRudLayerElementTexture>(*mesh, E::eBY_POLYGON, E::eINDEX_TO_DIRECT);
    FillDirect(*textures, 3, [&](int i) {
        return KRudTexture::Create(mManager, (std::string("T") + std::to_string(i)).c_str());
    });
    // One id for each of the three polygons. With three textures the valid ids are 0 to 2, so 7
    // lies past the end, 2 is the last good one, and -1 already means none.
    FillIndices(*textures, {7, 2, -1});
    mesh->GetLayer(0)->SetTextures(E::eCHANNEL_DIFFUSE_COLOR, textures);
    const std::string text = AsciiText();
    const size_t block = text.find("LayerElementTexture: 0");
    ASSERT_NE(block, std::string::npos);
    const size_t ids = text.find("TextureId: ", block);
    // The whole line is compared: 7 has become -1, 2 is unchanged and -1 stays. The number of ids
    // must not shrink, as each id's place stands for its polygon.
    EXPECT_EQ(text.substr(ids, text.find('\n', ids) - ids), "TextureId: -1,2,-1");
}

// --- Registry and exporter -----------------------------------------------------

TEST_F(KWriterRud6Test, TheRegistryMakesTheThreeFormsAndTheImporterReadsThem)
{
    AddNode(mManager, mSource->GetRootNode(), "Sun");
    const KRudIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
    KRudExporter* exporter = KRudExporter::Create(mManager, "");
    const int modes[] = {KRudWriterRud6::eBINARY, KRudWriterRud6::eASCII, KRudWriterRud6::eENCRYPTED};
    // The three forms have consecutive format numbers in the order of the modes above: binary at
    // first, ASCII at first + 1, encrypted at first + 2.
    const int first = registry->GetNativeWriterFormat();
    for (int sub = 0; sub < 3; ++sub) {
        // The caller owns the writer that the registry makes, so it is deleted at the end of each
        // pass. The options are a separate object and are destroyed by hand before that.
        std::unique_ptr<KRudWriter> writer(registry->CreateWriter(*mManager, *exporter, first + sub));
        auto* rud6 = dynamic_cast<KRudWriterRud6*>(writer.get());
        ASSERT_TRUE(rud6) << sub;
        EXPECT_EQ(rud6->GetFileMode(), modes[sub]);
        const std::string path = Path((std::string("registry") + std::to_string(sub) + ".rud").c_str());
        KRudStreamOptions* options = writer->GetWriteOptions();
        ASSERT_TRUE(writer->FileCreate(path.c_str()));
        ASSERT_TRUE(writer->Write(mSource, options));
        ASSERT_TRUE(writer->FileClose());
        options->Destroy();

        KRudScene* scene = KRudScene::Create(mManager, "");
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        // The importer gets only the path, not the form, so it has to recognise each of the three
        // from the file itself.
        ASSERT_TRUE(importer->Initialize(path.c_str()));
        EXPECT_TRUE(importer->Import(scene)) << importer->GetLastErrorString();
        EXPECT_TRUE(scene->FindNodeByName("Sun"));
        importer->Destroy();
    }
    // Every extension reaches its own writer.
    struct KName {
        const char* mFileName;
        const char* mExtension;
    };
    // The capitals in "x.OBJ" check that case does not matter, and "x.unknown" that an extension
    // without a writer falls back to "rud".
    for (const KName& name : {KName{"x.rud", "rud"}, KName{"x.OBJ", "obj"}, KName{"x.dae", "dae"},
                              KName{"x.unknown", "rud"}}) {
        ASSERT_TRUE(exporter->Initialize(name.mFileName));
        const KRudWriterPluginEntry* entry = registry->GetWriterEntry(exporter->GetFileFormat());
        ASSERT_TRUE(entry) << name.mFileName;
        EXPECT_STREQ(entry->mExtension, name.mExtension);
    }
    // Set up anew after the unknown extension: a plain ".rud" name has to choose the binary form,
    // the first of the three that share the extension.
    ASSERT_TRUE(exporter->Initialize("x.rud"));
    EXPECT_EQ(exporter->GetFileFormat(), first);
    exporter->Destroy();
}

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
