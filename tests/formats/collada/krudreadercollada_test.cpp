// KRudReaderCollada: the read driver, the version check and the walk over
// the document's root.

#include <libxml/xmlmemory.h>
#include <malloc.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "tests/base/kcommadecimallocale.h"
#include "tests/formats/collada/krudcolladareadfixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

using Strings = std::vector<std::string>;

// Failing reads below expect this text as the last of their messages. The line break is part of
// it, because the expected lists are compared as whole strings; the test of the warnings strips it
// before looking for the same words there.
const char* const kReadFailure = "ERROR: Unable to parse xml/dae file\n";

using KColladaReaderTest = KColladaReadFixture;

TEST_F(KColladaReaderTest, ARootOtherThanColladaFailsWithTheParseTextAlone)
{
    // The second argument names the root element. It differs from COLLADA only in case, so this
    // also pins that the match is case sensitive.
    KColladaDocument document("1.4.1", "collada");
    WriteSmallScene(document);
    EXPECT_FALSE(Read(document));
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eFILE_CORRUPTED);
    EXPECT_STREQ(mReader->GetLastErrorString(),
                 "Unable to parse xml/dae file: the document is not a Collada document");
    // The reason for the refusal stands in the last error string only; the messages hold just the
    // general failure. Entry(7) stays without details although Messages() has one, so the two look
    // at different places.
    EXPECT_EQ(Messages(), Strings{kReadFailure});
    EXPECT_EQ(Entry(7).GetDetailCount(), 0);
}

TEST_F(KColladaReaderTest, VersionsReadSilentlyWithAWarningOrFail)
{
    const std::string old = "Warning: Old Collada format (1.3.1). This format is weakly supported "
                            "and could cause read errors. There is strong support for Collada "
                            "format 1.4.*.";
    const std::string newer =
        "Warning: Collada format 1.5.0 newer than supported format 1.4.*. Might be weakly "
        "supported.";
    // A null version stands for a document that gives none, and the expected message then quotes
    // nothing between its brackets. Against the supported 1.4, 1.3.1 is older and 1.5.0 newer, and
    // both are still read; a lone "1" has no minor number and fails.
    struct Case {
        const char* version;
        bool read;
        Strings messages;
    };
    const Case cases[] = {
        {"1.4.1", true, {}},
        {"1.3.1", true, {old}},
        {"1.5.0", true, {newer}},
        {"1", false, {"ERROR: Bad syntax for version number (1)", kReadFailure}},
        {nullptr, false, {"ERROR: Bad syntax for version number ()", kReadFailure}},
    };
    for (const Case& c : cases) {
        // Each case has to start afresh, or the messages of the case before could mix with the
        // list compared below.
        Restart();
        KColladaDocument document(c.version);
        WriteSmallScene(document);
        EXPECT_EQ(Read(document), c.read) << (c.version ? c.version : "none");
        EXPECT_EQ(Messages(), c.messages) << (c.version ? c.version : "none");
    }
}

TEST_F(KColladaReaderTest, AnAssetComesFirst)
{
    // Else the document is read in meters, Y up.
    KColladaDocument document;
    // The order of these two calls is the test: the library lands where the walk looks for
    // <asset>, so the first warning names the library. The asset met later is then reported as an
    // unknown structure, and the read still succeeds.
    document.VisualScene("scene");
    document.Asset();
    EXPECT_TRUE(Read(document));
    EXPECT_EQ(Messages(), (Strings{"Warning: <asset> node not found, at node: <library_visual_scenes>: the "
                                   "document is read in meters, Y up",
                                   "Warning: unknown structure in the main structure: <asset>"}));
}

TEST_F(KColladaReaderTest, AnEmptyDocumentGivesAnEmptySceneWithBlackAmbient)
{
    EXPECT_TRUE(Read(KColladaDocument()));
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
    const KRudColor ambient = mScene->GetGlobalLightSettings().GetAmbientColor();
    EXPECT_EQ(ambient.GetRed(), 0.0);
    EXPECT_EQ(ambient.GetGreen(), 0.0);
    EXPECT_EQ(ambient.GetBlue(), 0.0);
    // Black here means zero red, green and blue with full alpha, not four zeros.
    EXPECT_EQ(ambient.GetAlpha(), 1.0);
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "Take 001");
}

TEST_F(KColladaReaderTest, RefusedDocumentsAndMissingOptionsOrFile)
{
    KColladaDocument document;
    WriteSmallScene(document);
    const std::string path = Path("scene.dae");
    ASSERT_TRUE(document.Save(path));

    // Before FileOpen() both calls must fail in the same way, so this block has to stay ahead of
    // the open below. The error ID is checked after each call, since the next call may set it
    // again.
    EXPECT_FALSE(mReader->FileClose());
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);
    EXPECT_EQ(mReader->GetReadOptions(false), nullptr);
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);

    ASSERT_TRUE(mReader->FileOpen(path.c_str()));
    // The caller owns these options and destroys them once the calls that use them are done. They
    // are valid on purpose: the two refusals that follow can then only come from the document
    // argument.
    KRudStreamOptions* options = mReader->GetReadOptions(false);
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(mReader->Read(nullptr, options));
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eINVALID_DOCUMENT_HANDLE);
    // A plain document is not a scene, so it is refused by its type, with another error than the
    // null one gets.
    KRudDocument* other = KRudDocument::Create(mManager, "");
    EXPECT_FALSE(mReader->Read(other, options));
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eDOCUMENT_NOT_SUPPORTED);
    options->Destroy();

    // With a null argument setlocale() only asks for the current name. The name is copied into a
    // string because a later setlocale() call may overwrite the buffer it returns.
    const std::string before = setlocale(LC_NUMERIC, nullptr);
    // Now the scene is valid and the options are missing. The refusal must leave no trace: the
    // numeric locale is as before and the scene has no nodes.
    EXPECT_FALSE(mReader->Read(mScene, nullptr));
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eSTREAM_OPTIONS_NOT_SET);
    EXPECT_EQ(before, setlocale(LC_NUMERIC, nullptr));
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
    // The refused reads did not close the file, so this close succeeds where the one before
    // FileOpen() failed.
    EXPECT_TRUE(mReader->FileClose());
}

TEST_F(KColladaReaderTest, NumbersReadUnderACommaDecimalLocaleWhichStays)
{
    // The locale has to be in force during the read, so this object must outlive the Read() call
    // below.
    const CommaDecimalLocale locale;
    if (!locale.IsSet())
        GTEST_SKIP() << "no locale with a decimal comma";
    const std::string before = setlocale(LC_NUMERIC, nullptr);
    KColladaDocument document;
    // A parser that followed the locale would stop at the point and take "0.01" as 0. Read
    // rightly, 0.01 meters is one centimeter, which the scene's system unit expresses as a scale
    // factor of 1.0.
    Add(document.Asset(), "unit", {{"meter", "0.01"}});
    EXPECT_TRUE(Read(document));
    EXPECT_EQ(mScene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 1.0);
    // Whatever the reader does to parse with a decimal point, the program must find its own locale
    // again afterwards.
    EXPECT_EQ(before, setlocale(LC_NUMERIC, nullptr));
    EXPECT_EQ(Messages(), Strings{});
}

TEST_F(KColladaReaderTest, ImportsThroughTheImporterWithItsAsset)
{
    KColladaDocument document;
    xmlNode* asset = document.Asset();
    // Add() returns the element it made, so the inner call makes <contributor> and the outer one
    // puts <author> inside it.
    Add(Add(asset, "contributor"), "author", {}, "Ann");
    Add(asset, "title", {}, "Planets");
    Add(asset, "up_axis", {}, "Z_UP");
    xmlNode* visualScene = document.VisualScene("scene");
    // Read from the inside out: sun is made first, earth under it and moon under earth, which
    // gives the "sun(earth(moon))" expected below.
    AddNode(AddNode(AddNode(visualScene, "sun"), "earth"), "moon");
    document.Scene({"#scene"});
    const std::string path = Path("planets.dae");
    ASSERT_TRUE(document.Save(path));

    KRudImporter* importer = KRudImporter::Create(mManager, "");
    // Only the path is handed over, no format and no reader, so the importer has to find the
    // Collada reader for this file itself.
    ASSERT_TRUE(importer->Initialize(path.c_str()));
    EXPECT_TRUE(importer->Import(mScene));
    importer->Destroy();
    EXPECT_EQ(Tree(*mScene->GetRootNode()), "sun(earth(moon))");
    ASSERT_NE(mScene->GetDocumentInfo(), nullptr);
    EXPECT_STREQ(mScene->GetDocumentInfo()->mAuthor.Buffer(), "Ann");
    EXPECT_STREQ(mScene->GetDocumentInfo()->mTitle.Buffer(), "Planets");
    // GetUpVector() needs a variable for the sign, but only the axis is checked: 3 is what Z_UP
    // must give.
    int sign = 0;
    EXPECT_EQ(mScene->GetGlobalSettings()->GetAxisSystem().GetUpVector(sign), 3);
}

// The bytes libxml2 holds at most while one of these lives.
class KXmlHeldBytes {
public:
    // The current functions are saved before they are replaced, since the destructor has to put
    // them back. The counters are static and keep the values of an earlier object, so they are
    // zeroed before the new functions start to count.
    KXmlHeldBytes()
    {
        xmlMemGet(&mFree, &mMalloc, &mRealloc, &mStrdup);
        Held() = Peak() = 0;
        xmlMemSetup(Free, Malloc, Realloc, Strdup);
    }
    // A block taken while counting may be freed after this, by the restored function. That works
    // as long as the saved functions rest on malloc and free, as the counting ones do.
    ~KXmlHeldBytes() { xmlMemSetup(mFree, mMalloc, mRealloc, mStrdup); }
    // A copy would put the saved functions back when it died, while the first object still meant
    // to count.
    KXmlHeldBytes(const KXmlHeldBytes&) = delete;
    KXmlHeldBytes& operator=(const KXmlHeldBytes&) = delete;

    static long long& Peak()
    {
        static long long peak = 0;
        return peak;
    }

private:
    // libxml2 takes plain function pointers with no data of the caller's, so the counters cannot
    // be members of an object. All objects share them, and therefore only one may live at a time.
    // The total is signed: freeing a block that was taken before counting began can bring it below
    // zero.
    static long long& Held()
    {
        static long long held = 0;
        return held;
    }
    // Counts the size the allocator really gave, not the one asked for, because Free() can ask for
    // the same figure again without a table of sizes. A null block, from a failed allocation,
    // passes through uncounted.
    static void* Note(void* block)
    {
        if (block) {
            Held() += static_cast<long long>(malloc_usable_size(block));
            Peak() = Held() > Peak() ? Held() : Peak();
        }
        return block;
    }
    // The size must be taken before free(), after which the block may not be looked at.
    static void Free(void* block)
    {
        if (block)
            Held() -= static_cast<long long>(malloc_usable_size(block));
        free(block);
    }
    static void* Malloc(size_t size) { return Note(malloc(size)); }
    static void* Realloc(void* block, size_t size)
    {
        // Measured first, because the old block is gone once realloc() has moved it. Growing a
        // block from 100 usable bytes to 200 takes 100 off the total and lets Note() add 200. If
        // realloc() fails, the old block still lives, so nothing is taken off and Note() adds
        // nothing.
        const long long before = block ? static_cast<long long>(malloc_usable_size(block)) : 0;
        void* moved = realloc(block, size);
        if (moved)
            Held() -= before;
        return Note(moved);
    }
    static char* Strdup(const char* text) { return static_cast<char*>(Note(strdup(text))); }

    xmlFreeFunc mFree = nullptr;
    xmlMallocFunc mMalloc = nullptr;
    xmlReallocFunc mRealloc = nullptr;
    xmlStrdupFunc mStrdup = nullptr;
};

// Writes text as the file at path; whether it was written whole.
bool SaveText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closing writes out what is still buffered, so a full disk may show only now; the state is
    // asked for after it. A file that could not be opened has failed by then too.
    file.close();
    return !file.fail();
}

TEST_F(KColladaReaderTest, ADocumentDeclaringEntitiesIsRefusedBeforeAnyExpands)
{
    // Ten levels of ten references: a few hundred bytes that would stand
    // for ten gigabytes, in a text and in an attribute.
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE COLLADA [\n<!ENTITY e0 \"lol\">\n";
    // Each entity refers ten times to the one before: e1 stands for 30 characters, e2 for 300, and
    // so on up to e9, which the document uses.
    for (int level = 1; level < 10; ++level) {
        text += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            text += "&e" + std::to_string(level - 1) + ";";
        text += "\">\n";
    }
    text += "]>\n<COLLADA version=\"1.4.1\"><asset><title>&e9;</title><unit meter=\"&e9;\"/>"
            "</asset></COLLADA>\n";
    const std::string path = Path("entities.dae");
    ASSERT_TRUE(SaveText(path, text));
    {
        // The counting must cover the whole read and nothing else, hence the block around it.
        KXmlHeldBytes held;
        EXPECT_FALSE(ReadFile(path, mScene));
        // Without this check the limit below would also hold if the counting functions had never
        // been called.
        EXPECT_GT(KXmlHeldBytes::Peak(), 0);
        // One mebibyte is ample for a file this small, and far below what expanding even a part of
        // the entities would take.
        EXPECT_LT(KXmlHeldBytes::Peak(), 1 << 20);
    }
    EXPECT_EQ(Messages(),
              (Strings{"ERROR: the document declares entities, which are not read", kReadFailure}));
}

TEST_F(KColladaReaderTest, NodesNestedAsDeepAsTheDocumentMakesThemAreRead)
{
    // Deeper than a walk of them could recurse on the stack (one that did
    // ran out of it at 12,000 levels): a chain of nodes nested in the
    // visual scene, whose deepest node instances the first of a chain of
    // library nodes, each instancing the next.
    constexpr int kNested = 7500;
    // Both halves together make 15,000 levels: n0 to n7499 nested in the visual scene, n7500 to
    // n14999 in the library.
    constexpr int kDepth = 2 * kNested;
    const auto id = [](int i) { return "n" + std::to_string(i); };
    std::string text = "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><asset/><library_nodes>";
    for (int i = kNested; i < kDepth; ++i) {
        text += "<node id=\"" + id(i) + "\">";
        // The last node instances nothing, which ends the chain; a reference to n15000 would point
        // to no node.
        if (i + 1 < kDepth)
            text += "<instance_node url=\"#" + id(i + 1) + "\"/>";
        text += "</node>";
    }
    text += "</library_nodes><library_visual_scenes><visual_scene id=\"s\">";
    for (int i = 0; i < kNested; ++i)
        text += "<node id=\"" + id(i) + "\">";
    // Written while all 7,500 nested nodes are still open, so it belongs to the deepest, n7499,
    // and joins the two chains at n7500.
    text += "<instance_node url=\"#" + id(kNested) + "\"/>";
    for (int i = 0; i < kNested; ++i)
        text += "</node>";
    text += "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n";
    const std::string path = Path("deep.dae");
    ASSERT_TRUE(SaveText(path, text));
    ASSERT_TRUE(ReadFile(path, mScene));
    int levels = 0;
    // Steps down in a loop, since recursion here would meet the same depth. The root is not
    // counted: its child must be n0, the next n1. A missing or doubled node ends the loop early,
    // and the count then falls short of kDepth.
    for (const KRudNode* node = mScene->GetRootNode(); node->GetChildCount() == 1; node = node->GetChild(0)) {
        ASSERT_STREQ(node->GetChild(0)->GetName(), id(levels).c_str());
        ++levels;
    }
    EXPECT_EQ(levels, kDepth);
}

TEST_F(KColladaReaderTest, TextsOfAnyLengthAreRead)
{
    // A <p> of eleven megabytes, past the XML parser's usual limit.
    KColladaDocument document;
    document.Asset();
    xmlNode* mesh = AddMesh(document.Library("library_geometries"), "g", "0 0 0  1 0 0  0 1 0");
    // The bulk is white space, so only the length is unusual: the three indices at the very end
    // still describe one triangle, and finding it shows that the text was read to its end.
    const std::string corners = std::string(11000000, ' ') + "0 1 2";
    AddGroup(mesh, "triangles", {Vertex()}, {corners.c_str()});
    Add(Add(document.VisualScene("scene"), "node", {{"id", "n"}}), "instance_geometry",
        {{"url", "#g"}});
    document.Scene({"#scene"});
    ASSERT_TRUE(Read(document));
    const KRudMesh* read = mScene->FindNodeByName("n")->GetMesh();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPolygonCount(), 1);
}

// --- The walk ---------------------------------------------------------------

TEST_F(KColladaReaderTest, MaterialsReadImagesAndEffectsWhereverTheyStand)
{
    KColladaDocument document;
    // The materials stand before the effects and images they depend on, so a walk that read the
    // libraries strictly in document order would not do.
    document.Asset();
    document.Add("library_materials");
    document.Add("library_effects");
    document.Add("library_images");
    EXPECT_TRUE(Read(document));
    EXPECT_EQ(Messages(), Strings{});

    // Materials without effects are read all the same; the images no
    // effect uses are not.
    Restart();
    KColladaDocument withoutEffects;
    withoutEffects.Asset();
    withoutEffects.Add("library_images");
    withoutEffects.Add("library_materials");
    EXPECT_TRUE(Read(withoutEffects));
    EXPECT_EQ(Messages(),
              (Strings{"Warning: library_images exists but there is no library_effects using it. "
                       "This library will not be read."}));
}

TEST_F(KColladaReaderTest, WalkWarningsAndFailures)
{
    // The children are added as empty elements below the root, in this order and after the asset,
    // so no warning about a missing asset joins the expected ones. A repeated warning is listed
    // once, as with the two library_force_fields. After <scene> only <extra> is let through; a
    // library there fails the read.
    struct Case {
        const char* what;
        std::vector<const char*> children;
        bool read;
        Strings messages;
    };
    const Case cases[] = {
        {"effects unused",
         {"library_effects"},
         true,
         {"Warning: library_effects exists but there is no library_materials using it. This "
          "library will not be read."}},
        {"unsupported twice",
         {"library_force_fields", "library_physics_scenes", "library_force_fields", "library_nodes"},
         true,
         {"Warning: library type not supported: library_force_fields",
          "Warning: library type not supported: library_physics_scenes"}},
        {"unknown", {"shelf"}, true, {"Warning: unknown structure in the main structure: <shelf>"}},
        {"extras after the scene",
         {"scene", "extra", "extra"},
         true,
         {"Warning: Extra node is not supported in COLLADA"}},
        {"a library after the scene",
         {"scene", "extra", "library_nodes"},
         false,
         {"ERROR: extra structure at the end of the main structure: <library_nodes>", kReadFailure}},
    };
    for (const Case& c : cases) {
        Restart();
        KColladaDocument document;
        document.Asset();
        for (const char* child : c.children)
            document.Add(child);
        EXPECT_EQ(Read(document), c.read) << c.what;
        EXPECT_EQ(Messages(), c.messages) << c.what;
    }
}

// Each message of a read, the missing materials' too, is also one line of
// the reader's warnings in the same words, a line an occurrence; a program
// that set no notification reads the same lines.
TEST_F(KColladaReaderTest, EachMessageIsALineOfTheWarningsWithOrWithoutANotification)
{
    // A read that goes on past a warning given twice, an error and a
    // material missing; and one that fails, whose message ends in a line
    // break.
    const auto goesOn = [](KColladaDocument& document) {
        document.Asset();
        xmlNode* mesh = AddMesh(document.Library("library_geometries"), "g", "0 0 0  1 0 0  0 1 0");
        // The triangles ask for "skin" while the instance below binds only "cloth", which leaves a
        // material missing.
        AddGroup(mesh, "triangles", {{"VERTEX", "#g-vertices", 0}}, {"0 1 2"}, {{"material", "skin"}});
        // The spline goes beside the mesh, inside <geometry>; it gives the error that the read
        // survives.
        Add(mesh->parent, "spline");
        xmlNode* instance = Add(Add(document.VisualScene("scene"), "node", {{"id", "n"}}), "instance_geometry",
                                {{"url", "#g"}});
        Add(Add(Add(instance, "bind_material"), "technique_common"), "instance_material", {{"symbol", "cloth"}});
        xmlNode* scene = document.Scene({"#scene"});
        // The same warning twice: one message, but two lines. With the spline and the missing
        // material that makes the four lines expected.
        Add(scene, "instance_physics_scene");
        Add(scene, "instance_physics_scene");
    };
    // The scene itself is good here; this case fails through the root name "collada" in the table.
    const auto fails = [](KColladaDocument& document) { WriteSmallScene(document); };
    const struct {
        const char* mWhat;
        const char* mRoot;
        std::function<void(KColladaDocument&)> mBuild;
        bool mRead;
        size_t mLines;
    } cases[] = {{"goes on", "COLLADA", goesOn, true, 4}, {"fails", "collada", fails, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Restart();
        KColladaDocument document("1.4.1", c.mRoot);
        c.mBuild(document);
        ASSERT_EQ(Read(document), c.mRead);
        const std::vector<std::string> lines = WarningLines();
        EXPECT_EQ(lines.size(), c.mLines) << AllMessages();
        // Every occurrence: those of the Collada entry and of the missing
        // materials'.
        EXPECT_EQ(lines.size(), size_t(mManager->GetUserNotification()->GetDetailReferenceCount()));
        // Only the details' words are compared. A detail may end in a line break which the lines
        // do not have, so it is cut off first; back() needs a string that is not empty.
        for (const int entry : {6, 7}) {
            for (int i = 0; i < Entry(entry).GetDetailCount(); ++i) {
                std::string detail = Entry(entry).GetDetail(i).Buffer();
                if (!detail.empty() && detail.back() == '\n')
                    detail.pop_back();
                EXPECT_NE(std::find(lines.begin(), lines.end(), detail), lines.end()) << detail;
            }
        }

        // The second read has no notification to write to, yet must give equal lines, not twice as
        // many, so the lines belong to the latest read alone. The next case relies on Restart()
        // for a new notification, as the count above uses it without a check.
        mManager->DestroyUserNotification();
        ASSERT_EQ(Read(document), c.mRead);
        EXPECT_EQ(WarningLines(), lines);
    }
}

TEST_F(KColladaReaderTest, ColladaThreeLibrariesByType)
{
    const std::string deprecated = "Warning: structure library is deprecated in Collada 1.4.";
    // The geometry reader takes the geometry, and finds no mesh in it.
    KColladaDocument geometry("1.4.1");
    geometry.Asset();
    // Three <library> elements give the deprecation warning once, and the two of type PHYSICS
    // share one warning as well.
    geometry.Add("library", {{"type", "PHYSICS"}});
    geometry.Add("library", {{"type", "PHYSICS"}});
    Add(geometry.Add("library", {{"type", "GEOMETRY"}}), "geometry", {{"id", "g"}});
    EXPECT_FALSE(Read(geometry));
    EXPECT_EQ(Messages(), (Strings{deprecated, "Warning: library type not supported: PHYSICS",
                                   "ERROR: no mesh found for library g", kReadFailure}));

    Restart();
    KColladaDocument texture("1.4.1");
    texture.Asset();
    // Unlike PHYSICS, which is only warned about, this type fails the read, and the error names
    // the element, not its type.
    texture.Add("library", {{"type", "TEXTURE"}});
    EXPECT_FALSE(Read(texture));
    EXPECT_EQ(Messages(),
              (Strings{deprecated, "ERROR: Unrecognized library element: library", kReadFailure}));
}

TEST_F(KColladaReaderTest, SceneElementChildren)
{
    KColladaDocument unknownUrl;
    WriteSmallScene(unknownUrl);
    // Relies on WriteSmallScene() adding <scene> as the last child of the root; anything added
    // after it would receive this instance instead.
    Add(xmlGetLastChild(unknownUrl.Root()), "instance_visual_scene", {{"url", "#nothing"}});
    EXPECT_TRUE(Read(unknownUrl));
    EXPECT_EQ(Messages(), (Strings{"Warning: Scene not found: #nothing; nothing is read from it"}));

    Restart();
    KColladaDocument physics;
    WriteSmallScene(physics);
    xmlNode* scene = xmlGetLastChild(physics.Root());
    Add(scene, "instance_physics_scene");
    EXPECT_TRUE(Read(physics));
    // The same document is read again without Restart(). The physics warning comes up in both
    // reads but is listed once, and the unknown element after it turns the second read into a
    // failure.
    Add(scene, "instance_kinematics_scene");
    EXPECT_FALSE(Read(physics));
    EXPECT_EQ(Messages(), (Strings{"Warning: structure instance_physics_scene is not supported.",
                                   "ERROR: structure instance_kinematics_scene unknown",
                                   kReadFailure}));
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
