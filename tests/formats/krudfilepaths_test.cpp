// Paths that name no file: every writer refuses an empty path and a folder
// at FileCreate, with the error that says so, and writes nothing anywhere;
// a path into a missing folder is written there or refused, as the writer
// documents, never elsewhere. The importer refuses a missing file and a
// folder in every format as a file it could not open.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/support/krudeverywriter.h"
#include "tests/io/io_test_support.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;

// Every file and folder below folder, by path relative to it.
std::set<std::string> Contents(const std::string& folder)
{
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found.insert(fs::relative(entry.path(), folder).string());
    return found;
}

// The current folder, moved into folder for the guard's life.
class KCurrentFolder {
public:
    explicit KCurrentFolder(const std::string& folder) : mPrevious(fs::current_path()) { fs::current_path(folder); }
    ~KCurrentFolder() { fs::current_path(mPrevious); }
    KCurrentFolder(const KCurrentFolder&) = delete;
    KCurrentFolder& operator=(const KCurrentFolder&) = delete;

private:
    fs::path mPrevious;
};

class KWriterPathTest : public KEveryWriterTest {
protected:
    // What FileCreate on path said, and whether the write after it (when
    // it succeeded) and the close did.
    struct KCreateOutcome {
        bool mCreated = false;
        int mError = -1;
        std::string mErrorText;
        bool mWritten = false;
    };

    KCreateOutcome CreateAndWrite(const std::string& path)
    {
        KCreateOutcome outcome;
        KRudExporter* exporter = KRudExporter::Create(mManager.get(), "");
        std::unique_ptr<KRudWriter> writer = MakeWriter(GetParam(), *mManager, *exporter);
        KRudStreamOptions* options = writer->GetWriteOptions();
        outcome.mCreated = writer->FileCreate(path.c_str());
        outcome.mError = writer->GetError().GetLastErrorID();
        outcome.mErrorText = writer->GetError().GetLastErrorString();
        if (outcome.mCreated) {
            const bool written = writer->Write(mScene, options);
            outcome.mWritten = writer->FileClose() && written;
        }
        options->Destroy();
        writer.reset();
        exporter->Destroy();
        return outcome;
    }

    // The error a writer of the row documents for a file it cannot create.
    int CreateError() const
    {
        return GetParam().mIsRud ? KRudWriter::eFILE_NOT_CREATED : KRudWriter::eFILE_NOT_OPENED;
    }
};

TEST_P(KWriterPathTest, APathThatNamesNoFileIsRefusedAndNothingIsWritten)
{
    // The current folder is "work", beside the folder "sub".
    ASSERT_TRUE(fs::create_directory(mFolder.Path("work")));
    ASSERT_TRUE(fs::create_directory(mFolder.Path("sub")));
    const std::set<std::string> before = Contents(mFolder.Path(""));
    const KCurrentFolder current(mFolder.Path("work"));
    for (const std::string& path : {std::string(), mFolder.Path("sub"), mFolder.Path("sub") + "/", std::string("."),
                                    std::string("../sub"), std::string("newfolder/")}) {
        const KCreateOutcome outcome = CreateAndWrite(path);
        EXPECT_FALSE(outcome.mCreated) << "\"" << path << "\"";
        EXPECT_EQ(outcome.mError, CreateError()) << "\"" << path << "\"";
        EXPECT_FALSE(outcome.mErrorText.empty()) << "\"" << path << "\"";
        EXPECT_EQ(Contents(mFolder.Path("")), before) << "\"" << path << "\"";
    }
}

TEST_P(KWriterPathTest, APathIntoAMissingFolderIsWrittenThereOrRefused)
{
    const std::string name = "missing/scene." + GetParam().mExtension;
    const KCreateOutcome outcome = CreateAndWrite(mFolder.Path(name));
    if (outcome.mCreated) {
        // The file and its companions, if any, in the folder made.
        EXPECT_TRUE(outcome.mWritten);
        const std::set<std::string> written = Contents(mFolder.Path(""));
        EXPECT_EQ(written.count(name), 1u);
        for (const std::string& path : written)
            EXPECT_EQ(path.rfind("missing", 0), 0u) << path;
    } else {
        EXPECT_EQ(outcome.mError, CreateError());
        EXPECT_TRUE(Contents(mFolder.Path("")).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, KWriterPathTest, ::testing::ValuesIn(EveryWriterRow()), EveryWriterRowName);

TEST(KExporterPathTest, InitializeRefusesAPathThatNamesNoFile)
{
    KScratchFolder folder;
    KManagerPtr manager = MakeManager();
    KRudExporter* exporter = KRudExporter::Create(manager.get(), "");
    for (const std::string& path : {std::string(), folder.Path(""), folder.Path("") + "."}) {
        EXPECT_FALSE(exporter->Initialize(path.c_str())) << "\"" << path << "\"";
        EXPECT_EQ(exporter->GetLastErrorID(), KRudIO::eFILE_NOT_CREATED) << "\"" << path << "\"";
    }
    EXPECT_TRUE(exporter->Initialize(folder.Path("scene.rud").c_str()));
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
