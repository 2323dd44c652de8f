// KRudWriterCollada: the document frame, the schema check, the write's
// errors and output, the numbers' text and the scene given back.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudaxissystem.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/objectmodel/krudsystemunit.h"
#include "tests/base/kcommadecimallocale.h"
#include "tests/formats/collada/krudcolladawritefixture.h"

namespace rudsdk_20102 {
namespace colladatest {
namespace {

// Writes small scenes through the Collada writer and judges the result by the tree libxml2 parses
// from the file, the schema check, the error the writer keeps and the bytes on disk. The fixture
// base supplies manager, scene and writing helpers; this class adds a mixed scene for the schema
// checks and helpers for comparing files. Tests that drive a writer themselves take its options,
// then call FileCreate, Write and FileClose in that order, and destroy the options. Failures are
// provoked by wrong arguments, a file size limit in a child process and an allocator that refuses
// large blocks.
class KColladaWriterTest : public KColladaWriteFixture {
protected:
    xmlNode* Root(XmlDocument& document) { return xmlDocGetRootElement(document.get()); }

    // Fills in six fields, so that the optional elements of the asset and its contributor appear
    // and their order can be checked.
    void SetDocumentInfo()
    {
        KRudDocumentInfo* info = KRudDocumentInfo::Create(mManager, "");
        info->mAuthor = "Ann";
        info->mComment = "Note";
        info->mKeywords = "k";
        info->mRevision = "3";
        info->mSubject = "s";
        info->mTitle = "t";
        mScene->SetDocumentInfo(info);
    }

    // A scene of everything the schema check must accept: a node named as
    // the geometry of another, pivots, a "-Pivot" node, a joint, a mesh of
    // two materials.
    void BuildMixedScene()
    {
        SetDocumentInfo();
        AddNode("Box-lib");
        KRudNode* box = AddNode("Box");
        box->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.0, 0.0));
        box->SetScalingPivot(KRudNode::eSOURCE_SET, KRudVector4(0.0, 1.0, 0.0, 0.0));
        box->SetPostRotation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 0.0, 15.0, 0.0));
        box->SetDefaultRotation(KRudVector4(10.0, 20.0, 30.0, 0.0));
        box->SetGeometricTranslation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 5.0, 0.0, 0.0));
        KRudMesh* mesh = AddMesh(*box);
        // Three polygons share two materials: the first takes "Red", the other two take "Box". The
        // second material also has the name of the node, so the two compete for one id.
        SetMaterials(*box, *mesh, {"Red", "Box"}, {0, 1, 1});
        AddNode("Joint", box)->SetNodeAttribute(KRudSkeleton::Create(mManager, ""));
    }

    // The file's text without its dates.
    static std::string WithoutDates(std::string text)
    {
        // The tags lack their opening bracket, so the match starts at the tag's name and the
        // erased stretch runs up to the next bracket. "<created>TIME</created>" becomes
        // "<</created>", which is no longer XML but compares equal for two writes at different
        // times. The opening tag comes before the closing one, so the first match is the right
        // one.
        for (const char* tag : {"created>", "modified>"}) {
            const size_t start = text.find(tag);
            const size_t end = start == std::string::npos ? start : text.find('<', start);
            // A tag that is not in the text leaves both positions at npos, and nothing is erased
            // for it.
            if (end != std::string::npos)
                text.erase(start, end - start);
        }
        return text;
    }

    // The names of the files in the folder of path whose names start like
    // its own.
    static std::vector<std::string> FilesLike(const std::string& path)
    {
        const std::string folder = path.substr(0, path.rfind('/'));
        // At most the first 20 characters of the file's name; a shorter name is taken whole.
        // Comparing by this prefix also finds a neighbour that continues the name with another
        // ending, as a temporary file may.
        const std::string stem = path.substr(path.rfind('/') + 1, 20);
        std::vector<std::string> files;
        DIR* directory = opendir(folder.c_str());
        // A folder that cannot be opened yields a null entry at once, so the result is empty. The
        // order of readdir is not defined, which does not matter to callers that expect no file or
        // one.
        while (dirent* entry = directory ? readdir(directory) : nullptr) {
            if (std::string(entry->d_name).compare(0, stem.size(), stem) == 0)
                files.push_back(entry->d_name);
        }
        if (directory)
            closedir(directory);
        return files;
    }
};

TEST_F(KColladaWriterTest, TheFrameFollowsTheSchemasOrder)
{
    SetDocumentInfo();
    mScene->GetGlobalSettings()->SetSystemUnit(KRudSystemUnit::cm);
    AddMesh(*AddNode("Box"));
    XmlDocument document = WriteAndParse();
    ASSERT_TRUE(document);
    xmlNode* root = Root(document);
    EXPECT_EQ(Name(root), "COLLADA");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(root->ns->href)),
              "http://www.collada.org/2005/11/COLLADASchema");
    EXPECT_EQ(Attribute(root, "version"), "1.4.1");
    // A new scene's ambient colour is a light.
    EXPECT_EQ(ChildNames(root), "asset library_geometries library_lights library_visual_scenes scene");
    xmlNode* asset = Children(root, "asset")[0];
    // The schema defines the asset as a sequence, so these elements are valid in this order and no
    // other.
    EXPECT_EQ(ChildNames(asset), "contributor created keywords modified revision subject title unit up_axis");
    xmlNode* contributor = Children(asset, "contributor")[0];
    EXPECT_EQ(ChildNames(contributor), "author authoring_tool comments");
    EXPECT_EQ(Text(Children(contributor, "author")[0]), "Ann");
    EXPECT_EQ(Text(Children(contributor, "authoring_tool")[0]), "RUD COLLADA exporter");
    EXPECT_EQ(Text(Children(contributor, "comments")[0]), "Note");
    // The unit is given in metres, and a centimetre is a hundredth of one.
    EXPECT_EQ(Attribute(Children(asset, "unit")[0], "meter"), "0.01");
    EXPECT_EQ(Text(Children(asset, "up_axis")[0]), "Y_UP");
    const std::string created = Text(Children(asset, "created")[0]);
    // A time to the second with a one-letter zone, in the form YYYY-MM-DDThh:mm:ssZ, has 10 + 1 +
    // 8 + 1 = 20 characters. The value itself depends on when the test runs, so its length is what
    // can be checked.
    EXPECT_EQ(created.size(), 20u) << created;
    EXPECT_EQ(created, Text(Children(asset, "modified")[0]));
    xmlNode* visualScene = Find(root, "visual_scene");
    // The reference is compared with the id found in the same document, so the test does not
    // depend on how the visual scene is named.
    EXPECT_EQ(Attribute(Find(root, "instance_visual_scene"), "url"), "#" + Attribute(visualScene, "id"));
}

TEST_F(KColladaWriterTest, AnEmptySceneIsAVisualSceneAlone)
{
    // With its default ambient colour even a new scene gets a light library, as the frame test
    // shows. Black removes it, leaving nothing but the visual scene to write.
    mScene->GetGlobalLightSettings().SetAmbientColor(KRudColor(0.0, 0.0, 0.0, 1.0));
    const std::string path = Path("empty.dae");
    ASSERT_TRUE(Write(mScene, path));
    XmlDocument document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_TRUE(document);
    EXPECT_EQ(ChildNames(Root(document)), "asset library_visual_scenes scene");
    EXPECT_EQ(ChildNames(Find(Root(document), "visual_scene")), "");
}

TEST_F(KColladaWriterTest, TheSchemaAcceptsWhatIsWritten)
{
    const KColladaSchema schema;
    ASSERT_TRUE(schema.IsLoaded()) << "needs " << kColladaSchema << " (scripts/setup.sh)";
    BuildMixedScene();
    // The same scene is written in both forms of transform, as one matrix and as separate
    // elements. The second pass starts from whatever the first write left in the scene, so it also
    // depends on the scene being given back.
    for (bool singleMatrix : {true, false}) {
        SetSwitches(true, singleMatrix);
        XmlDocument document = WriteAndParse();
        ASSERT_TRUE(document);
        EXPECT_EQ(schema.Check(document.get()), "") << "single matrix " << singleMatrix;
        // The polygons are grouped by material: indices 0, 1, 1 give two groups, not three.
        EXPECT_EQ(Children(Find(Root(document), "mesh"), "polygons").size(), 2u);
    }
}

TEST_F(KColladaWriterTest, IdsAreUniqueInTheDocumentNodesFirst)
{
    // Names as the scene holds them, without the writer's renaming.
    const KColladaSchema schema;
    BuildMixedScene();
    KRudWarnings warnings;
    KRudColladaDocumentWriter builder(*mManager, warnings, false, true);
    // Build hands the tree over to the caller, so it is wrapped at once and freed by xmlFreeDoc on
    // any way out of the test.
    XmlDocument built(builder.Build(*mScene), xmlFreeDoc);
    ASSERT_TRUE(built);
    // As a file holds it: its namespace declared.
    xmlChar* text = nullptr;
    int length = 0;
    xmlDocDumpMemory(built.get(), &text, &length);
    XmlDocument document(xmlReadMemory(reinterpret_cast<const char*>(text), length, nullptr, nullptr, XML_PARSE_NONET),
                         xmlFreeDoc);
    // The dump was allocated by libxml2 and is released with its own function. This may happen
    // before the checks, because the parsed tree does not refer to the buffer.
    xmlFree(text);
    ASSERT_TRUE(document);
    EXPECT_EQ(schema.Check(document.get()), "");
    // The node keeps its name as id; the geometry of "Box" takes a suffix,
    // and its instance says so.
    EXPECT_TRUE(Find(Root(document), "node", "Box-lib"));
    EXPECT_TRUE(Find(Root(document), "geometry", "Box-lib-2"));
    EXPECT_EQ(Attribute(Find(Root(document), "instance_geometry"), "url"), "#Box-lib-2");
}

TEST_F(KColladaWriterTest, TheRegistrysWriterWritesASceneTheSchemaAccepts)
{
    const KColladaSchema schema;
    ASSERT_TRUE(schema.IsLoaded());
    BuildMixedScene();
    KRudIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
    int format = -1;
    // The file name is enough for the detection, since no file called scene.dae has been made. The
    // number found comes back through the second argument.
    ASSERT_TRUE(registry->DetectWriterFileFormat("scene.dae", format));
    KRudExporter* exporter = KRudExporter::Create(mManager, "");
    std::unique_ptr<KRudWriter> writer(registry->CreateWriter(*mManager, *exporter, format));
    // The registry returns the base type, so the cast is what proves that the Collada writer was
    // chosen.
    ASSERT_TRUE(dynamic_cast<KRudWriterCollada*>(writer.get()));
    const std::string path = Path("registry.dae");
    KRudStreamOptions* options = writer->GetWriteOptions();
    EXPECT_TRUE(writer->FileCreate(path.c_str()));
    EXPECT_TRUE(writer->Write(mScene, options));
    EXPECT_TRUE(writer->FileClose());
    options->Destroy();
    exporter->Destroy();
    XmlDocument document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_TRUE(document);
    EXPECT_EQ(schema.Check(document.get()), "");
}

TEST_F(KColladaWriterTest, RefusedWritesLeaveNoFile)
{
    // One refused argument and the error id it must leave in the writer.
    struct Case {
        const char* name;
        int error;
    };
    KRudDocument* document = KRudDocument::Create(mManager, "");
    // These are real, non-null options, but of another format's writer, so the test covers the
    // kind of the options and not merely their presence.
    KRudStreamOptions* objOptions = KRudStreamOptionsObjWriter::Create(mManager, "");
    for (const Case& refused : {Case{"options", KRudWriter::eSTREAM_OPTIONS_NOT_SET},
                                Case{"null", KRudWriter::eINVALID_DOCUMENT_HANDLE},
                                Case{"document", KRudWriter::eUNSUPPORTED_DOCUMENT_TYPE}}) {
        const std::string path = Path("refused.dae");
        // A new writer for each case, so that an error left by the case before cannot satisfy the
        // check.
        KRudWriterCollada writer(*mManager, 0);
        KRudStreamOptions* options = writer.GetWriteOptions();
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        const std::string which = refused.name;
        // One argument is wrong at a time. The "options" case passes the valid scene, and the
        // other two pass the writer's own options, so the error can be traced to a single cause.
        KRudDocument* target = which == "null" ? nullptr : which == "document" ? document : mScene;
        EXPECT_FALSE(writer.Write(target, which == "options" ? objOptions : options)) << which;
        EXPECT_EQ(writer.GetError().GetLastErrorID(), refused.error) << which;
        // Closing succeeds even after a refused write. The folder is searched after the close,
        // when whatever FileCreate set up has had its chance to be removed.
        EXPECT_TRUE(writer.FileClose());
        EXPECT_TRUE(FilesLike(path).empty()) << which;
        options->Destroy();
    }
    objOptions->Destroy();
}

TEST_F(KColladaWriterTest, AFullDiskKeepsTheOldFileAndLeavesNoTemporary)
{
    const std::string path = Path("full.dae");
    const std::string old = "the old file\n";
    std::ofstream(path) << old;
    KRudMesh* mesh = AddMesh(*AddNode("Box"));
    // The text of 2000 points runs to tens of kilobytes, well beyond the limit of 4096 bytes set
    // below.
    mesh->InitControlPoints(2000);
    // The size limit applies to a whole process, and a lowered hard limit cannot normally be
    // raised again. A child takes it on, so that the tests that follow can still write files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default the signal for exceeding the limit ends the process. Ignored, it lets the
        // system's write call fail with an error, which the writer can then report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        KRudWriterCollada writer(*mManager, 0);
        KRudStreamOptions* options = writer.GetWriteOptions();
        const bool created = writer.FileCreate(path.c_str());
        const bool written = writer.Write(mScene, options);
        const bool closed = writer.FileClose();
        // The child reports through its exit status: the writer's error id if the steps went as
        // expected, 100 if one did not. Ids must fit in the eight bits a status carries. Using
        // _exit skips the exit handlers and stream buffers inherited from the test process.
        _exit(created && !written && closed ? writer.GetError().GetLastErrorID() : 100);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), KRudWriter::eOUT_OF_DISK_SPACE);
    EXPECT_EQ(ReadWhole(path), old);
    // The old file is the one match left in the folder, so nothing the child started remains
    // beside it.
    EXPECT_EQ(FilesLike(path), std::vector<std::string>{path.substr(path.rfind('/') + 1)});
}

// While one lives, libxml2 cannot allocate blocks of 64 KB or more.
class KXmlLargeBlocksFail {
public:
    // Saves the current functions before replacing them, so that the destructor can put them back.
    // They are global to libxml2, so the refusal reaches whatever it allocates meanwhile. Blocks
    // obtained before may be released during this time, and the reverse, which works as libxml2's
    // defaults are the C library's functions too.
    KXmlLargeBlocksFail()
    {
        xmlMemGet(&mFree, &mMalloc, &mRealloc, &mStrdup);
        xmlMemSetup(free, Malloc, Realloc, strdup);
    }
    ~KXmlLargeBlocksFail() { xmlMemSetup(mFree, mMalloc, mRealloc, mStrdup); }
    // A copy would restore the functions a second time, possibly while the other object still
    // relies on its own.
    KXmlLargeBlocksFail(const KXmlLargeBlocksFail&) = delete;
    KXmlLargeBlocksFail& operator=(const KXmlLargeBlocksFail&) = delete;

private:
    // The limit itself is refused: 65535 bytes are served, 65536 are not.
    static constexpr size_t kMostBytes = 64 * 1024;
    static void* Malloc(size_t size) { return size < kMostBytes ? malloc(size) : nullptr; }
    // As with the C function, a refused realloc leaves the old block valid, and libxml2 still has
    // to free it.
    static void* Realloc(void* block, size_t size) { return size < kMostBytes ? realloc(block, size) : nullptr; }

    xmlFreeFunc mFree = nullptr;
    xmlMallocFunc mMalloc = nullptr;
    xmlReallocFunc mRealloc = nullptr;
    xmlStrdupFunc mStrdup = nullptr;
};

TEST_F(KColladaWriterTest, AnArrayThatCannotBeAllocatedFailsTheWriteAndKeepsTheOldFile)
{
    const std::string path = Path("nomemory.dae");
    const std::string old = "the old file\n";
    std::ofstream(path) << old;
    // Its positions' text alone needs some 70 KB.
    AddMesh(*AddNode("Box"))->InitControlPoints(2000);
    // Starts as true, so that the check for false holds through the result of Write alone.
    bool written = true;
    {
        // The inner scope ends the refusal before the checks and the second write, which need
        // libxml2's normal allocation.
        KXmlLargeBlocksFail failing;
        written = Write(mScene, path);
    }
    EXPECT_FALSE(written);
    // Running out of memory shares its error id with a full disk, so the text is checked as well
    // to tell them apart.
    EXPECT_EQ(mWriteError, KRudWriter::eOUT_OF_DISK_SPACE);
    EXPECT_EQ(mWriteErrorText, "Could not build the document: out of memory, or a text longer than 2 GB.");
    EXPECT_EQ(ReadWhole(path), old);

    // The same scene, with the memory it needs, is written whole.
    ASSERT_TRUE(Write(mScene, path));
    XmlDocument document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_TRUE(document);
    // 2000 points of three coordinates each give 6000 numbers.
    EXPECT_EQ(Numbers(SourceText(document, "Box-lib-Position")).size(), 6000u);
}

TEST_F(KColladaWriterTest, NumbersReadBackExactlyUnderACommaLocale)
{
    const CommaDecimalLocale locale;
    if (!locale.IsSet())
        GTEST_SKIP() << "no locale with a decimal comma";
    // Without single matrices the translation gets an element of its own, whose three numbers can
    // be read directly.
    SetSwitches(true, false);
    // Values that expose shortened text: 0.1 + 0.2 is 0.30000000000000004 and needs 17 significant
    // digits, 1e-7 is small enough to invite an exponent, and the last has a sign and digits on
    // both sides of the point.
    const double values[3] = {0.1 + 0.2, 1e-7, -123456.789};
    AddNode("Moved")->SetDefaultTranslation(KRudVector4(values[0], values[1], values[2], 0.0));
    // A null argument asks for the locale without changing it. The answer is copied because a
    // later call may overwrite the returned buffer.
    const std::string before = setlocale(LC_ALL, nullptr);
    XmlDocument document = WriteAndParse();
    EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
    const std::string text = Text(Find(Root(document), "translate"));
    const char* cursor = text.c_str();
    for (double value : values) {
        const char* next = cursor;
        // The comparison is exact, not near. The reader moves next past the number it took, and
        // the following turn continues from there.
        EXPECT_EQ(krudnumbertext::ReadDouble(cursor, cursor + std::strlen(cursor), next), value) << text;
        cursor = next;
    }
}

TEST_F(KColladaWriterTest, WritingTwiceGivesOneFileAndTheSceneBack)
{
    KRudNode* camera = AddNode("Eye");
    camera->SetNodeAttribute(KRudCamera::Create(mManager, ""));
    KRudNode* spot = AddNode("Spot");
    KRudLight* light = KRudLight::Create(mManager, "");
    const int spotType = KRudLight::eSPOT;
    // The property takes the address of a value together with its type, hence the named int
    // instead of the enumerator.
    light->LightType.Set(&spotType, eRUD_INTEGER);
    spot->SetNodeAttribute(light);
    spot->SetPostRotation(KRudNode::eSOURCE_SET, KRudVector4(5.0, 0.0, 0.0, 0.0));
    KRudNode* box = AddNode("ns:Box");
    box->SetDefaultTranslation(KRudVector4(1.0, 2.0, 3.0, 0.0));
    box->SetRotationPivot(KRudNode::eSOURCE_SET, KRudVector4(1.0, 0.0, 0.0, 0.0));
    box->SetDefaultRotation(KRudVector4(0.0, 30.0, 0.0, 0.0));
    box->SetGeometricTranslation(KRudNode::eSOURCE_SET, KRudVector4(0.0, 5.0, 0.0, 0.0));
    KRudMesh* mesh = AddMesh(*box);
    // A copy of the first six points, not their address, since the final check compares it with
    // what the mesh holds after both writes.
    const std::vector<KRudVector4> points(mesh->GetControlPoints(), mesh->GetControlPoints() + 6);
    // Names the renaming changes, numbers or gives a name space.
    const KRudNode* renamed[] = {AddNode(""), AddNode(""), AddNode("Left.Arm"), box};
    // Each node's name, name space and name without it.
    const auto names = [&renamed] {
        // Builds its own strings, so that texts taken before the writes stay as they were even if
        // the nodes are renamed meanwhile.
        std::vector<std::string> texts;
        for (const KRudNode* node : renamed)
            texts.push_back(std::string(node->GetName()) + "|" + node->GetNameSpaceOnly().Buffer() + "|" +
                            node->GetNameOnly().Buffer());
        return texts;
    };
    const std::vector<std::string> named = names();

    const std::string first = Path("first.dae");
    const std::string second = Path("second.dae");
    ASSERT_TRUE(Write(mScene, first));
    // Prepared by the caller around the write: once, and given back once.
    KRudWriterCollada writer(*mManager, 0);
    KRudStreamOptions* options = writer.GetWriteOptions();
    ASSERT_TRUE(writer.FileCreate(second.c_str()));
    ASSERT_TRUE(writer.PreprocessScene(mScene));
    ASSERT_TRUE(writer.Write(mScene, options));
    ASSERT_TRUE(writer.PostprocessScene(mScene));
    ASSERT_TRUE(writer.FileClose());
    options->Destroy();
    // Equal text shows that Write did not prepare an already prepared scene again. The dates are
    // removed because the two writes may fall in different seconds.
    EXPECT_EQ(WithoutDates(ReadWhole(first)), WithoutDates(ReadWhole(second)));

    EXPECT_EQ(names(), named);
    // The test never set this rotation, so zero is the state to return to. The spot light below
    // had one of 5 degrees, which must return as well.
    EXPECT_EQ(camera->GetPostRotation(KRudNode::eSOURCE_SET), KRudVector4(0.0, 0.0, 0.0, 0.0));
    EXPECT_EQ(spot->GetPostRotation(KRudNode::eSOURCE_SET), KRudVector4(5.0, 0.0, 0.0, 0.0));
    EXPECT_EQ(box->GetDefaultTranslation(), KRudVector4(1.0, 2.0, 3.0, 0.0));
    EXPECT_EQ(box->GetDefaultRotation(), KRudVector4(0.0, 30.0, 0.0, 0.0));
    EXPECT_EQ(box->GetRotationPivot(KRudNode::eSOURCE_SET), KRudVector4(1.0, 0.0, 0.0, 0.0));
    EXPECT_EQ(box->GetGeometricTranslation(KRudNode::eSOURCE_SET), KRudVector4(0.0, 5.0, 0.0, 0.0));
    // The node must hold the very same mesh object, not an equal one put in its place.
    EXPECT_EQ(box->GetMesh(), mesh);
    EXPECT_EQ(mesh->GetPolygonCount(), 3);
    EXPECT_EQ(std::vector<KRudVector4>(mesh->GetControlPoints(), mesh->GetControlPoints() + 6), points);
}

}  // namespace
}  // namespace colladatest
}  // namespace rudsdk_20102
