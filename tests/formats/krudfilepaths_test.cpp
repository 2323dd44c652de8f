// Paths that name no file: every writer refuses an empty path, a folder,
// and a path that the system would not open as a file (its last part "."
// or "..", or through a part that is no folder or a folder that is not
// there) at FileCreate, with the error that says so and names the path,
// and writes nothing anywhere; so does the exporter at Initialize. A path
// into a missing folder is written there or refused, as the writer
// documents, never elsewhere. A device or a pipe at the path is written
// into and stays what it was, with nothing beside it; a link to a file is
// written where it leads. A relative path names the file from where the
// program stood at FileCreate, and a file a Write filled is finished by
// another FileCreate or the writer's end.
// The importer refuses a missing file and a folder in every format as a
// file it could not open.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/base/kcharacterdevice.h"
#include "tests/base/kcurrentfolder.h"
#include "tests/base/kfifodrain.h"
#include "tests/base/kimagesamples.h"
#include "tests/base/ktemporaryfolderscope.h"
#include "tests/formats/support/krudeverywriter.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;

// Every file and folder below folder, by path relative to it, with a
// regular file's content ("<folder>" for a folder, "<link>" for a link,
// "<other>" for a device or a pipe, which are not read).
std::map<std::string, std::string> Contents(const std::string& folder)
{
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = fs::relative(entry.path(), folder).string();
        found[path] = entry.is_symlink()        ? "<link>"
                      : entry.is_directory()    ? "<folder>"
                      : entry.is_regular_file() ? KScratchFolder::Content(entry.path().string())
                                                : "<other>";
    }
    return found;
}

// A fresh folder "row" in folder for one path of a table, the current
// folder its "work", which holds the file "old.<extension>", beside the
// folder "sub".
class KPathRow {
public:
    KPathRow(const KScratchFolder& folder, const std::string& extension)
    {
        fs::remove_all(folder.Path("row"));
        fs::create_directories(folder.Path("row/work"));
        fs::create_directory(folder.Path("row/sub"));
        KScratchFolder::SetContent(folder.Path("row/work/old." + extension), "old");
        mCurrent.emplace(folder.Path("row/work"));
    }

    // Paths that name no file, as a program that joins folders and names
    // builds them; relative ones from "work".
    static std::vector<std::string> PathsThatNameNoFile(const KScratchFolder& folder, const std::string& extension)
    {
        const std::string sub = folder.Path("row/sub");
        return {"",          sub,          sub + "/",   ".", "../sub", "newfolder/", "newdir/.", "new." + extension + "/.",
                "old." + extension + "/.", "newdir/..", "missing/../out." + extension, "old." + extension + "/x"};
    }

private:
    std::optional<KCurrentFolder> mCurrent;
};

class KWriterPathTest : public KEveryWriterTest {
protected:
    // What FileCreate on path said, whether the write after it (when it
    // succeeded) and the close did, the writer's error after the last of
    // these calls and its warnings.
    struct KCreateOutcome {
        bool mCreated = false;
        int mError = -1;
        std::string mErrorText;
        bool mWritten = false;
        std::string mWarnings;
    };

    KCreateOutcome CreateAndWrite(const std::string& path)
    {
        KCreateOutcome outcome;
        KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
        std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
        KRudStreamOptions* options = writer->GetWriteOptions();
        outcome.mCreated = writer->FileCreate(path.c_str());
        if (outcome.mCreated) {
            const bool written = writer->Write(mScene, options);
            outcome.mWritten = writer->FileClose() && written;
        }
        outcome.mError = writer->GetError().GetLastErrorID();
        outcome.mErrorText = writer->GetError().GetLastErrorString();
        KString warnings;
        writer->GetWarnings(warnings);
        outcome.mWarnings = warnings.Buffer();
        options->Destroy();
        writer.reset();
        exporter->Destroy();
        return outcome;
    }

    // The names of the nodes of the file at path, read back, sorted.
    std::vector<std::string> NodeNames(const std::string& path)
    {
        std::vector<std::string> names;
        KRudScene* scene = KRudScene::Create(mManager.get(), "Read");
        KRudImporter* importer = KRudImporter::Create(mManager.get(), "");
        EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene)) << path;
        importer->Destroy();
        KRudVisitNodes(*scene->GetRootNode(), [&](KRudNode& node) { names.emplace_back(node.GetName()); });
        scene->Destroy();
        std::sort(names.begin(), names.end());
        return names;
    }

    // Gives every texture of the scene an image of its own in folder: the
    // images a writer copies beside its file. Their paths.
    std::vector<std::string> TexturesWithImages(const std::string& folder)
    {
        fs::create_directory(folder);
        std::vector<std::string> images;
        for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(mScene); ++i) {
            images.push_back(folder + "/texture" + std::to_string(i) + ".png");
            KScratchFolder::SetContent(images.back(), imagesample::Png() + std::to_string(i));
            KRudObject::GetSrcObject<KRudTexture>(mScene, i)->SetFileName(images.back().c_str());
        }
        return images;
    }

    // What the row's writer makes beside a regular file, which it leaves
    // out beside a device or a pipe at target and names in a warning: the
    // OBJ material library (with the texture copies it names), the copies
    // of the 3DS maps' images, by the images copied.
    std::vector<std::string> LeftOutBeside(const std::string& target, const std::vector<std::string>& copied) const
    {
        const std::string& extension = GetParam().mExtension;
        if (extension == "obj")
            return {fs::path(target).replace_extension(".mtl").string()};
        return extension == "3ds" ? copied : std::vector<std::string>();
    }
};

TEST_P(KWriterPathTest, APathThatNamesNoFileIsRefusedAndNothingIsWritten)
{
    const std::string& extension = GetParam().mExtension;
    for (const std::string& path : KPathRow::PathsThatNameNoFile(mFolder, extension)) {
        SCOPED_TRACE("\"" + path + "\"");
        const KPathRow row(mFolder, extension);
        const std::map<std::string, std::string> before = Contents(mFolder.Path(""));
        const KCreateOutcome outcome = CreateAndWrite(path);
        EXPECT_FALSE(outcome.mCreated);
        EXPECT_EQ(outcome.mError, KRudWriter::eFILE_NOT_CREATED);
        EXPECT_NE(outcome.mErrorText.find(path.empty() ? "name" : path), std::string::npos) << outcome.mErrorText;
        EXPECT_EQ(Contents(mFolder.Path("")), before);
    }
}

// A device or a pipe at the path is written into, as any program writing
// to it would, and stays what it was: a pipe's reader gets the whole file,
// a device that refuses every write fails the write (so the write went
// into it); a link to a file is written where it leads and stays a link.
// A scene whose textures are images, which a writer copies beside a file,
// puts nothing beside a device or a pipe: each thing left out is named in
// a warning, and nothing there is removed either. A pipe whose reader
// leaves early, and a device that refuses the content, fail the close
// with the system's reason. Nothing is left in the temporary folder or
// beside the targets.
TEST_P(KWriterPathTest, ADevicePipeOrLinkAtThePathIsWrittenThrough)
{
    // Every file is "scene" in a folder of its own: readers may name a
    // node after the file.
    const std::string name = "/scene." + GetParam().mExtension;
    for (const char* folder : {"tmp", "plain", "pipe", "drained", "device", "link", "real"})
        fs::create_directory(mFolder.Path(folder));
    const KTemporaryFolderScope temporary(mFolder.Path("tmp"));
    const std::vector<std::string> images = TexturesWithImages(mFolder.Path("images"));
    const std::map<std::string, std::string> imagesBefore = Contents(mFolder.Path("images"));
    ASSERT_TRUE(CreateAndWrite(mFolder.Path("plain") + name).mWritten);
    const std::vector<std::string> nodes = NodeNames(mFolder.Path("plain") + name);
    ASSERT_FALSE(nodes.empty());
    std::vector<std::string> copied;
    std::copy_if(images.begin(), images.end(), std::back_inserter(copied), [&](const std::string& image) {
        return fs::exists(mFolder.Path("plain") + "/" + fs::path(image).filename().string());
    });
    // The table of what is left out holds what the writer makes beside a
    // file.
    EXPECT_EQ(Contents(mFolder.Path("plain")).size() > 1, !LeftOutBeside(name, copied).empty());

    // The folder of a stream's target holds what it held before; the
    // warnings name what the output went without.
    const auto expectNothingBeside = [&](const std::string& target, const KCreateOutcome& outcome,
                                         const std::map<std::string, std::string>* before) {
        if (before) {
            EXPECT_EQ(Contents(fs::path(target).parent_path().string()), *before);
        }
        for (const std::string& leftOut : LeftOutBeside(target, copied))
            EXPECT_NE(outcome.mWarnings.find(leftOut), std::string::npos) << leftOut << "\n" << outcome.mWarnings;
    };

    const std::string pipe = mFolder.Path("pipe") + name;
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A folder named as a RUD file's project folder, which a RUD write of
    // a regular file removes: beside a pipe it is someone else's.
    fs::create_directory(mFolder.Path("pipe/scene.rdd"));
    KScratchFolder::SetContent(mFolder.Path("pipe/scene.rdd/Project.txt"), "someone else's");
    const std::map<std::string, std::string> pipeFolder = Contents(mFolder.Path("pipe"));
    {
        KFifoDrain drain(pipe);
        const KCreateOutcome outcome = CreateAndWrite(pipe);
        EXPECT_TRUE(outcome.mWritten) << outcome.mErrorText;
        expectNothingBeside(pipe, outcome, &pipeFolder);
        KScratchFolder::SetContent(mFolder.Path("drained") + name, drain.Received());
    }
    EXPECT_EQ(NodeNames(mFolder.Path("drained") + name), nodes);
    {
        KFifoDrain quitter(pipe, true);
        const KCreateOutcome outcome = CreateAndWrite(pipe);
        EXPECT_FALSE(outcome.mWritten);
        EXPECT_EQ(outcome.mError, KRudWriter::eUNIDENTIFIED_ERROR);
        for (const std::string& named : {pipe, std::string(strerror(EPIPE))})
            EXPECT_NE(outcome.mErrorText.find(named), std::string::npos) << outcome.mErrorText;
        expectNothingBeside(pipe, outcome, &pipeFolder);
    }
    struct stat status {};
    ASSERT_EQ(lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    for (const std::string device : {"null", "full"}) {
        const std::string path = KCharacterDeviceLike("/dev/" + device, mFolder.Path("device"), device);
        if (path.empty()) {
            std::cout << "No device like /dev/" << device << " to write into: skipped\n";
            continue;
        }
        SCOPED_TRACE(path);
        // The system's own devices are no folder of the test's to look into.
        const bool made = path.rfind(mFolder.Path("device"), 0) == 0;
        const std::map<std::string, std::string> deviceFolder = Contents(mFolder.Path("device"));
        const KCreateOutcome outcome = CreateAndWrite(path);
        EXPECT_EQ(outcome.mWritten, device == "null");
        if (device == "full") {
            EXPECT_EQ(outcome.mError, KRudWriter::eUNIDENTIFIED_ERROR);
            EXPECT_NE(outcome.mErrorText.find(strerror(ENOSPC)), std::string::npos) << outcome.mErrorText;
        }
        expectNothingBeside(path, outcome, made ? &deviceFolder : nullptr);
        EXPECT_TRUE(KIsCharacterDevice(path));
    }

    const std::string link = mFolder.Path("link") + name;
    KScratchFolder::SetContent(mFolder.Path("real") + name, "old");
    ASSERT_EQ(symlink((mFolder.Path("real") + name).c_str(), link.c_str()), 0);
    EXPECT_TRUE(CreateAndWrite(link).mWritten);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(NodeNames(mFolder.Path("real") + name), nodes);

    EXPECT_EQ(Contents(mFolder.Path("images")), imagesBefore);
    EXPECT_TRUE(fs::is_empty(mFolder.Path("tmp")));
    for (const auto& [path, content] : Contents(mFolder.Path("")))
        EXPECT_NE(fs::path(path).filename().string()[0], '.') << path;
}

TEST_P(KWriterPathTest, APathIntoAMissingFolderIsWrittenThereOrRefused)
{
    const std::string name = "missing/scene." + GetParam().mExtension;
    const KCreateOutcome outcome = CreateAndWrite(mFolder.Path(name));
    if (outcome.mCreated) {
        // The file and its companions, if any, in the folder made.
        EXPECT_TRUE(outcome.mWritten);
        const std::map<std::string, std::string> written = Contents(mFolder.Path(""));
        EXPECT_EQ(written.count(name), 1u);
        for (const auto& [path, content] : written)
            EXPECT_EQ(path.rfind("missing", 0), 0u) << path;
    } else {
        EXPECT_EQ(outcome.mError, KRudWriter::eFILE_NOT_CREATED);
        EXPECT_TRUE(Contents(mFolder.Path("")).empty());
    }
}

// A relative path names the file from where the program stood at
// FileCreate: the program moving elsewhere before Write and FileClose
// changes nothing. The file, and whatever the writer puts beside it,
// land where they land for the absolute path, nothing lands in the new
// working folder, and no private copy is left anywhere.
TEST_P(KWriterPathTest, ARelativePathNamesTheFileFromWhereTheProgramStoodAtFileCreate)
{
    const std::string name = "scene." + GetParam().mExtension;
    for (const char* folder : {"plain", "given", "moved"})
        fs::create_directory(mFolder.Path(folder));
    TexturesWithImages(mFolder.Path("images"));
    ASSERT_TRUE(CreateAndWrite(mFolder.Path("plain/" + name)).mWritten);

    KWriteOutcome outcome;
    {
        const KCurrentFolder given(mFolder.Path("given"));
        outcome = Write(name, [&](const auto& writeAndClose) {
            const KCurrentFolder moved(mFolder.Path("moved"));
            writeAndClose();
        });
    }
    EXPECT_TRUE(outcome.mWritten && outcome.mClosed) << outcome.mErrorText;
    const auto names = [&](const char* folder) {
        std::vector<std::string> found;
        for (const auto& [path, content] : Contents(mFolder.Path(folder)))
            found.push_back(path);
        return found;
    };
    EXPECT_EQ(names("given"), names("plain"));
    EXPECT_TRUE(names("moved").empty());
    EXPECT_EQ(NodeNames(mFolder.Path("given/" + name)), NodeNames(mFolder.Path("plain/" + name)));
    for (const auto& [path, content] : Contents(mFolder.Path("")))
        EXPECT_NE(fs::path(path).filename().string()[0], '.') << path;
}

// A file a Write filled is never dropped: another FileCreate finishes it
// first, as FileClose does, and so does the writer's end; each file then
// holds the whole scene, and no private copy is left.
TEST_P(KWriterPathTest, AWrittenFileIsFinishedByAnotherFileCreateAndByTheWritersEnd)
{
    // Every file is "scene" in a folder of its own: readers may name a
    // node after the file.
    const std::string name = "/scene." + GetParam().mExtension;
    for (const char* folder : {"plain", "first", "second"})
        fs::create_directory(mFolder.Path(folder));
    ASSERT_TRUE(CreateAndWrite(mFolder.Path("plain") + name).mWritten);
    const std::vector<std::string> nodes = NodeNames(mFolder.Path("plain") + name);
    ASSERT_FALSE(nodes.empty());

    KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
    std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
    KRudStreamOptions* options = writer->GetWriteOptions();
    ASSERT_TRUE(writer->FileCreate((mFolder.Path("first") + name).c_str()));
    EXPECT_TRUE(writer->Write(mScene, options));
    EXPECT_TRUE(writer->FileCreate((mFolder.Path("second") + name).c_str()))
        << writer->GetError().GetLastErrorString();
    EXPECT_EQ(NodeNames(mFolder.Path("first") + name), nodes);
    EXPECT_TRUE(writer->Write(mScene, options)) << writer->GetError().GetLastErrorString();
    writer.reset();
    EXPECT_EQ(NodeNames(mFolder.Path("second") + name), nodes);
    options->Destroy();
    exporter->Destroy();
    for (const auto& [path, content] : Contents(mFolder.Path("")))
        EXPECT_NE(fs::path(path).filename().string()[0], '.') << path;
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, KWriterPathTest, ::testing::ValuesIn(EveryWriterRow()), EveryWriterRowName);

// The exporter refuses what every writer refuses, whatever the format,
// and makes nothing; a path into a missing folder is the writer's to make
// or refuse.
TEST(KExporterPathTest, InitializeRefusesAPathThatNamesNoFile)
{
    KScratchFolder folder;
    KManagerPtr manager = MakeManager();
    KRudExporter* exporter = KRudExporter::Create(manager.get(), "");
    for (const std::string extension : {"rud", "obj"}) {
        for (const std::string& path : KPathRow::PathsThatNameNoFile(folder, extension)) {
            SCOPED_TRACE("\"" + path + "\"");
            const KPathRow row(folder, extension);
            const std::map<std::string, std::string> before = Contents(folder.Path(""));
            EXPECT_FALSE(exporter->Initialize(path.c_str()));
            EXPECT_EQ(exporter->GetLastErrorID(), KRudIO::eFILE_NOT_CREATED);
            EXPECT_NE(std::string(exporter->GetLastErrorString()).find(path.empty() ? "name" : path),
                      std::string::npos);
            EXPECT_EQ(exporter->GetFileFormat(), -1);
            EXPECT_EQ(Contents(folder.Path("")), before);
        }
    }
    fs::remove_all(folder.Path("row"));
    EXPECT_TRUE(exporter->Initialize(folder.Path("scene.rud").c_str()));
    EXPECT_TRUE(exporter->Initialize(folder.Path("missing/scene.obj").c_str()));
    EXPECT_TRUE(Contents(folder.Path("")).empty());
    exporter->Destroy();
}

// The importer on a missing file, on a folder and on a file followed by a
// separator (which names a folder of that name), named with every reader
// format's extension; an RUD file that is there but empty or of another
// format stays a corrupted one.
TEST(KImporterPathTest, AMissingFileOrAFolderIsAFileNotOpenedInEveryFormat)
{
    KScratchFolder folder;
    KManagerPtr manager = MakeManager();
    const KRudIOPluginRegistry& registry = *manager->GetIOPluginRegistry();
    KRudImporter* importer = KRudImporter::Create(manager.get(), "");
    const auto expectRefused = [&](const std::string& path, int error) {
        EXPECT_FALSE(importer->Initialize(path.c_str())) << path;
        EXPECT_EQ(importer->GetLastErrorID(), error) << path << ": " << importer->GetLastErrorString();
    };
    for (int format = 0; format < registry.GetReaderFormatCount(); ++format) {
        const std::string extension = registry.GetReaderEntry(format)->mExtension;
        const std::string directory = folder.Path("folder." + extension);
        ASSERT_TRUE(fs::create_directory(directory));
        expectRefused(folder.Path("absent." + extension), KRudIO::eFILE_NOT_OPENED);
        expectRefused(directory, KRudIO::eFILE_NOT_OPENED);
        const std::string file = folder.Path("there." + extension);
        KScratchFolder::SetContent(file, "plain text, no scene\n");
        expectRefused(file + "/", KRudIO::eFILE_NOT_OPENED);
        expectRefused(file + "/.", KRudIO::eFILE_NOT_OPENED);
    }
    KScratchFolder::SetContent(folder.Path("empty.rud"), "");
    KScratchFolder::SetContent(folder.Path("text.rud"), "plain text, no scene\n");
    expectRefused(folder.Path("empty.rud"), KRudIO::eFILE_CORRUPTED);
    expectRefused(folder.Path("text.rud"), KRudIO::eFILE_CORRUPTED);
    importer->Destroy();
}

}  // namespace
}  // namespace rudsdk_20102
