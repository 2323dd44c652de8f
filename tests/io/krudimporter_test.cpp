/*
 * Tests how the importer chooses, opens, questions and drops a reader, and what an import leaves
 * in the scene. The real reader is replaced by a scripted one, which takes its answers from a
 * KReaderScript and logs the calls it gets there. A test sets the script, calls Initialize and
 * then Import or GetImportOptions, and compares the log, the error and the scene with what it
 * expects. The script is reached through the global sScript, which must stay set until the last
 * reader is deleted, because the destructor logs too. The last test covers the exporter's
 * Initialize without any script.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io_test_support.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudreader.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"

using namespace rudsdk_20102;

namespace {

// A relative name as the importer keeps and opens it: fixed to the folder
// the program stood in when it gave the name.
std::string Here(const std::string& name) { return std::filesystem::current_path().string() + "/" + name; }

// What the scripted reader answers, and the log of what it was asked.
struct KReaderScript {
    // False makes the factory return null, so no reader exists at all; mOpens = false gives a
    // reader that then refuses the file.
    bool mCreate = true;
    bool mOpens = true;
    // Code and text that a refused open leaves in the reader's own error, from which the importer
    // is expected to take them.
    int mOpenError = KRudReader::eFILE_CORRUPTED;
    std::string mOpenErrorText = "cannot open";
    // A version in the range the importer accepts and reports unchanged, so tests that are not
    // about versions need not set one.
    int mMajor = 6, mMinor = 1, mRevision = 0;
    bool mHasResolution = false;
    // When false, a request for options is still logged but gets null.
    bool mGivesOptions = true;
    std::vector<std::string> mTakes;  // take infos of parsed options
    std::string mTitle;               // of their document information, when not empty
    bool mReads = true;
    int mReadError = KRudReader::eFILE_CORRUPTED;
    std::string mWarnings;
    // Receives every options object Read is given as a source, so a test
    // sees whether it is still alive.
    KRudObject* mOptionsWatcher = nullptr;

    // Counts constructed readers, so a test can tell a reused reader from a new one. A factory
    // call that returns null does not count.
    int mCreated = 0;
    // Grows through the whole test; tests clear it to look at one later step alone.
    std::vector<std::string> mCalls;
};

// The importer makes its readers itself through the registered factory, so a test has no chance to
// hand over its script; factory and reader find it here. It is used without a null check.
KReaderScript* sScript = nullptr;

// Stands in for a file format: it touches no file and answers from the script. The calls that
// matter for the order are logged before the answer is chosen, so refused ones show up as well.
class KScriptedReader : public KRudReader {
public:
    KScriptedReader(KRudSdkManager& manager, int formatIndex) : KRudReader(manager, formatIndex)
    {
        ++sScript->mCreated;
    }
    // Shows in the log when the importer lets go of its reader.
    ~KScriptedReader() override { sScript->mCalls.push_back("delete"); }

    bool DoFileOpenWithFlags(const char* fileName, int flags) override
    {
        sScript->mCalls.push_back("open " + std::string(fileName) + " " + std::to_string(flags));
        // A refusal must fill mError before it returns, since the importer passes on its code and
        // text.
        if (!sScript->mOpens) {
            mError.SetLastError(sScript->mOpenError, sScript->mOpenErrorText.c_str());
            return false;
        }
        // Set on a successful open, so the importer can pick the resolution up once this call has
        // returned.
        if (sScript->mHasResolution)
            SetCurrentCameraResolution("Producer Perspective", "Fixed Ratio", 640.0, 480.0);
        return true;
    }
    // Answers that it knows nothing and leaves the outputs alone. Initialize must still succeed
    // after this and after the same answer from DoGetStatistics.
    bool GetAxisInfo(KRudAxisSystem*, KRudSystemUnit*) override
    {
        sScript->mCalls.push_back("axis");
        return false;
    }
    bool DoGetStatistics(KRudStatistics*) override
    {
        sScript->mCalls.push_back("statistics");
        return false;
    }
    void GetVersion(int& major, int& minor, int& revision) override
    {
        sScript->mCalls.push_back("version");
        major = sScript->mMajor;
        minor = sScript->mMinor;
        revision = sScript->mRevision;
    }
    // Neither logged nor able to succeed: an importer that opened files this way would fail the
    // tests.
    bool DoFileOpen(const char*) override { return false; }
    bool DoFileClose() override { return true; }
    // Says true even after a refused open, so a failure shows in the result of the open and in
    // mError alone.
    bool IsFileOpen() override { return true; }
    // Makes a new options object per call, which the receiver has to destroy. Take infos and
    // document information are added for a parsed file alone, so options got without parsing are
    // empty.
    KRudStreamOptions* DoGetReadOptions(bool parseFile) override
    {
        sScript->mCalls.push_back(parseFile ? "options parsed" : "options");
        if (!sScript->mGivesOptions)
            return nullptr;
        KRudStreamOptionsRudReader* options = KRudStreamOptionsRudReader::Create(mManager, "");
        if (parseFile) {
            for (const std::string& name : sScript->mTakes) {
                KRudTakeInfo take;
                take.mName = name.c_str();
                options->AddTakeInfo(take);
            }
            // With no title the options get no document information from this reader.
            if (!sScript->mTitle.empty()) {
                KRudDocumentInfo* info = KRudDocumentInfo::Create(mManager, "");
                info->mTitle = sScript->mTitle.c_str();
                options->SetDocumentInfo(info);
            }
        }
        return options;
    }
    bool DoRead(KRudDocument* document, KRudStreamOptions* options) override;
};

// Logs "read" with the names of the take infos of RUD reader options.
bool KScriptedReader::DoRead(KRudDocument*, KRudStreamOptions* options)
{
    std::string call = "read";
    // The class check makes the cast below valid. Options of another class, or none, are logged as
    // a bare "read".
    if (options && options->Is(KRudStreamOptionsRudReader::ClassId)) {
        const auto* rud = static_cast<KRudStreamOptionsRudReader*>(options);
        for (int i = 0; i < rud->GetTakeInfoCount(); ++i)
            call += " " + std::string(rud->GetTakeInfo(i)->mName.Buffer());
    }
    sScript->mCalls.push_back(call);
    // A connection to the watcher ends with the options object, so the watcher's source count is
    // the number still alive. The check before connecting keeps options that are read twice from
    // being connected twice.
    if (options && sScript->mOptionsWatcher) {
        KRudProperty watched(sScript->mOptionsWatcher->GetRootProperty());
        if (!watched.IsConnectedSrcObject(options))
            watched.ConnectSrcObject(options);
    }
    // The reader may serve several imports, so the text of the previous read is cleared first;
    // otherwise it would be reported again.
    mWarnings.Clear();
    mWarnings += sScript->mWarnings.c_str();
    // Sets the code without a text, so the message a test sees afterwards is the one that belongs
    // to the code. The call has been logged and the options watched by now, so failed reads can be
    // checked too.
    if (!sScript->mReads)
        mError.SetLastErrorID(sScript->mReadError);
    return sScript->mReads;
}

// The factory given to the registry. The importer owns the result and deletes it, which the log
// shows as "delete".
KRudReader* CreateScriptedReader(KRudSdkManager& manager, KRudImporter&, int, int index)
{
    return sScript->mCreate ? new KScriptedReader(manager, index) : nullptr;
}

// The information callback of a plug-in of one format.
template <const char* Extension, bool IsRud>
const void* TestInfo(int request, int)
{
    // Static, because the registry gets pointers to these and the call is over when it reads them.
    // Each instantiation has its own set, and a null entry ends a list.
    static const unsigned char isRud = 1;
    static const char* const extensions[] = {Extension, nullptr};
    static const char* const descriptions[] = {"Test", nullptr};
    switch (request) {
    case eINFO_EXTENSIONS:
        return extensions;
    case eINFO_DESCRIPTIONS:
        return descriptions;
    // The answer is the pointer: one to a nonzero byte means yes, null means no.
    case eINFO_IS_RUD:
        return IsRud ? &isRud : nullptr;
    default:
        return nullptr;
    }
}

// Arrays with a name, because a string literal cannot be a template argument.
const char kRudExtension[] = "tst";
const char kOtherExtension[] = "oth";

// A manager with the scripted reader registered twice: as an RUD plug-in
// ("tst") and as a plain one ("oth").
class KRudImporterTest : public IOSettingsTest {
protected:
    // The script goes in before the registration and the importer, so it is in place for any
    // reader made later. The two formats share one factory and differ in extension and in the RUD
    // answer, which lets a test compare the importer's treatment of RUD and other files with the
    // same script.
    void SetUp() override
    {
        IOSettingsTest::SetUp();
        sScript = &mScript;
        KRudIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
        int count = 0;
        registry->RegisterReader(CreateScriptedReader, TestInfo<kRudExtension, true>, mRudFormat,
                                 count, nullptr);
        registry->RegisterReader(CreateScriptedReader, TestInfo<kOtherExtension, false>,
                                 mOtherFormat, count, nullptr);
        // Checked here because the tests on versions, camera resolution and kept options rest on
        // this difference.
        ASSERT_TRUE(registry->ReaderIsRud(mRudFormat));
        ASSERT_FALSE(registry->ReaderIsRud(mOtherFormat));
        mImporter = KRudImporter::Create(mManager.get(), "");
        ASSERT_NE(mImporter, nullptr);
    }
    // The importer goes first: destroying it deletes its reader, whose destructor still writes to
    // the script. A test that destroys the importer itself must set mImporter to null.
    void TearDown() override
    {
        if (mImporter)
            mImporter->Destroy();
        sScript = nullptr;
    }

    // A member, so each test begins with the default answers and an empty log.
    KReaderScript mScript;
    KRudImporter* mImporter = nullptr;
    int mRudFormat = -1;
    int mOtherFormat = -1;
};

TEST_F(KRudImporterTest, AnEmptyNameOpensNothing)
{
    EXPECT_FALSE(mImporter->Initialize(""));
    EXPECT_EQ(mImporter->GetLastErrorID(), KRudIO::eUNINITIALIZED_FILENAME);
    EXPECT_STREQ(mImporter->GetLastErrorString(),
                 "Uninitialized filename, use method Initialize(char* pFilename) first");
    // Naming a format does not help: the missing name is found before a reader is made, hence the
    // count of 0 below.
    EXPECT_FALSE(mImporter->Initialize(nullptr, mRudFormat));
    EXPECT_EQ(mImporter->GetLastErrorID(), KRudIO::eUNINITIALIZED_FILENAME);
    EXPECT_EQ(mImporter->GetImportOptions(), nullptr);
    EXPECT_EQ(mScript.mCreated, 0);
}

TEST_F(KRudImporterTest, AFileNoReaderTakesIsCorrupted)
{
    // An unknown extension means the RUD format, whose reader takes no file
    // that is not of the format.
    EXPECT_EQ(mImporter->DetectFileFormat("model.xyz"), 0);
    EXPECT_EQ(mImporter->DetectFileFormat("model"), 0);
    EXPECT_EQ(mImporter->DetectFileFormat("model.TST"), mRudFormat);
    KScratchFolder folder;
    const std::string text = folder.Path("model.xyz");
    KScratchFolder::SetContent(text, "no scene here\n");
    // The extension leads to format 0, so the scripted reader is not involved. The file exists,
    // which makes its content the reason for the refusal.
    EXPECT_FALSE(mImporter->Initialize(text.c_str()));
    EXPECT_EQ(mImporter->GetLastErrorID(), KRudIO::eFILE_CORRUPTED);
    EXPECT_STREQ(mImporter->GetLastErrorString(), "Corrupted or invalid file.");

    // A factory without a reader and a format number that nobody registered end in the same error
    // as a file that no reader accepts.
    mScript.mCreate = false;
    EXPECT_FALSE(mImporter->Initialize("model.tst"));
    EXPECT_STREQ(mImporter->GetLastErrorString(), "Corrupted or invalid file.");
    EXPECT_FALSE(mImporter->Initialize("model.tst", 99));
    EXPECT_EQ(mImporter->GetLastErrorID(), KRudIO::eFILE_CORRUPTED);
}

TEST_F(KRudImporterTest, AReaderThatCannotOpenGivesItsCodeOrSeven)
{
    // The first four reader codes have a partner among the importer's codes. The others become
    // eUNIDENTIFIED_ERROR, but the reader's text is kept in all cases.
    const struct {
        int mReaderCode;
        int mCode;
    } cases[] = {
        {KRudReader::eFILE_CORRUPTED, KRudIO::eFILE_CORRUPTED},
        {KRudReader::eFILE_VERSION_NOT_SUPPORTED_YET, KRudIO::eFILE_VERSION_NOT_SUPPORTED_YET},
        {KRudReader::eFILE_VERSION_NOT_SUPPORTED_ANYMORE,
         KRudIO::eFILE_VERSION_NOT_SUPPORTED_ANYMORE},
        {KRudReader::eFILE_NOT_OPENED, KRudIO::eFILE_NOT_OPENED},
        {KRudReader::eFILE_NOT_CREATED, KRudIO::eUNIDENTIFIED_ERROR},
        {KRudReader::eWRONG_PASSWORD, KRudIO::eUNIDENTIFIED_ERROR},
        {KRudReader::eFIELD_FILE_ERROR, KRudIO::eUNIDENTIFIED_ERROR},
    };
    mScript.mOpens = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mReaderCode);
        mScript.mOpenError = c.mReaderCode;
        mScript.mOpenErrorText = "reader says " + std::to_string(c.mReaderCode);
        mScript.mCalls.clear();
        EXPECT_FALSE(mImporter->Initialize("model.tst"));
        EXPECT_EQ(mImporter->GetLastErrorID(), c.mCode);
        EXPECT_EQ(mImporter->GetLastErrorString(), mScript.mOpenErrorText);
        // The reader is gone at once and asked nothing more.
        EXPECT_EQ(mScript.mCalls, (std::vector<std::string>{"open " + Here("model.tst") + " 0", "delete"}));
    }
}

TEST_F(KRudImporterTest, RudMajorVersionsAboveSevenAreRefused)
{
    // The open itself succeeds here; the importer refuses afterwards, on the number GetVersion
    // gave, and must still delete the reader.
    mScript.mMajor = 8;
    EXPECT_FALSE(mImporter->Initialize("model.tst"));
    EXPECT_EQ(mImporter->GetLastErrorID(), KRudIO::eFILE_VERSION_NOT_SUPPORTED_YET);
    EXPECT_STREQ(mImporter->GetLastErrorString(),
                 "RUD File version 8 is not supported in this product");
    EXPECT_EQ(mScript.mCalls.back(), "delete");

    // A format that is not RUD has versions of its own.
    EXPECT_TRUE(mImporter->Initialize("model.oth"));
    int major = 0, minor = 0, revision = 0;
    mImporter->GetFileVersion(major, minor, revision);
    EXPECT_EQ(major, 8);
}

TEST_F(KRudImporterTest, FileVersions)
{
    // For RUD files majors 1 and 3 are reported as 5.0.0, with minor and revision dropped: 3.2.1
    // gives 5.0.0. Major 0 is not raised, and 5.8.0 and 7.1.0 pass unchanged.
    const struct {
        int mMajor, mMinor, mRevision;
        int mReported[3];
    } cases[] = {
        {3, 2, 1, {5, 0, 0}}, {1, 9, 9, {5, 0, 0}}, {5, 8, 0, {5, 8, 0}},
        {7, 1, 0, {7, 1, 0}}, {0, 4, 2, {0, 4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mMajor);
        mScript.mMajor = c.mMajor;
        mScript.mMinor = c.mMinor;
        mScript.mRevision = c.mRevision;
        ASSERT_TRUE(mImporter->Initialize("model.tst"));
        // None of the expected numbers is negative, so an output that was not written would show.
        int version[3] = {-1, -1, -1};
        mImporter->GetFileVersion(version[0], version[1], version[2]);
        EXPECT_EQ(version[0], c.mReported[0]);
        EXPECT_EQ(version[1], c.mReported[1]);
        EXPECT_EQ(version[2], c.mReported[2]);
    }
}

TEST_F(KRudImporterTest, AnRudReadersCameraResolutionReachesTheHeaderInformation)
{
    mScript.mHasResolution = true;
    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    const KRudCurrentCameraResolution& resolution =
        mImporter->GetFileHeaderInfo()->mCurrentCameraResolution;
    EXPECT_TRUE(resolution.mIsPresent);
    EXPECT_EQ(resolution.mCameraName, "Producer Perspective");
    EXPECT_EQ(resolution.mCameraResolutionMode, "Fixed Ratio");
    EXPECT_EQ(resolution.mCameraResolutionW, 640.0);
    EXPECT_EQ(resolution.mCameraResolutionH, 480.0);

    // A file without one leaves none, and other formats are not asked.
    mScript.mHasResolution = false;
    // The header information still holds the values of the first open, so this open has to reset
    // them.
    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    EXPECT_FALSE(mImporter->GetFileHeaderInfo()->mCurrentCameraResolution.mIsPresent);
    mScript.mHasResolution = true;
    // The reader does set a resolution here, but the importer takes it over from RUD readers
    // alone.
    ASSERT_TRUE(mImporter->Initialize("model.oth"));
    EXPECT_FALSE(mImporter->GetFileHeaderInfo()->mCurrentCameraResolution.mIsPresent);
}

TEST_F(KRudImporterTest, InitializeOpensInOrderAndReplacesTheReader)
{
    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    EXPECT_EQ(mScript.mCalls,
              (std::vector<std::string>{"open " + Here("model.tst") + " 0", "axis", "statistics", "version"}));
    ASSERT_TRUE(mImporter->Initialize("other.tst"));
    EXPECT_EQ(mScript.mCreated, 2);
    // The first Initialize logged four calls, 0 to 3. Entry 4 being "delete" means the old reader
    // is gone before the second file is opened.
    EXPECT_EQ(mScript.mCalls[4], "delete");
    EXPECT_EQ(mImporter->GetFileName(), Here("other.tst").c_str());
}

TEST_F(KRudImporterTest, AStreamIsOpenedByItsFileName)
{
    KScratchFolder folder;
    const std::string path = folder.Path("model.tst");
    KScratchFolder::SetContent(path, "content");
    KFile stream;
    ASSERT_TRUE(stream.Open(path.c_str(), KFile::eREAD, false));
    // With -1 the format is found from the extension of the stream's name, and the reader receives
    // that name, not the stream.
    ASSERT_TRUE(mImporter->InitializeFromStream(&stream, -1));
    EXPECT_EQ(mScript.mCalls.front(), "open " + path + " 0");
    EXPECT_TRUE(stream.IsOpen());  // not taken over
    EXPECT_FALSE(mImporter->InitializeFromStream(nullptr, mRudFormat));
    EXPECT_EQ(mImporter->GetLastErrorID(), KRudIO::eUNINITIALIZED_FILENAME);
}

TEST_F(KRudImporterTest, ImportOptionsComeFromTheOpenReader)
{
    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    mScript.mCalls.clear();
    // By default the file is parsed; passing true asks for options without parsing, the opposite
    // sense of the reader's parseFile. Either way the caller gets a new object and destroys it.
    KRudStreamOptions* parsed = mImporter->GetImportOptions();
    ASSERT_NE(parsed, nullptr);
    EXPECT_TRUE(parsed->Is(KRudStreamOptionsRudReader::ClassId));
    KRudStreamOptions* plain = mImporter->GetImportOptions(true);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(mScript.mCalls, (std::vector<std::string>{"options parsed", "options"}));
    parsed->Destroy();
    plain->Destroy();

    mScript.mGivesOptions = false;
    // Cleared so that the -1 below proves that a missing options object is no error when no
    // parsing was asked for. With parsing it is one.
    mImporter->GetError().ClearLastError();
    EXPECT_EQ(mImporter->GetImportOptions(true), nullptr);
    EXPECT_EQ(mImporter->GetLastErrorID(), -1);
    EXPECT_EQ(mImporter->GetImportOptions(false), nullptr);
    EXPECT_EQ(mImporter->GetLastErrorID(), KRudIO::eUNIDENTIFIED_ERROR);
    // All these requests went to the one reader that Initialize opened.
    EXPECT_EQ(mScript.mCreated, 1);
}

TEST_F(KRudImporterTest, AFailedInitializeIsRetriedByTheNextRequest)
{
    mScript.mOpens = false;
    EXPECT_FALSE(mImporter->Initialize("model.tst"));
    mScript.mOpens = true;
    // The failed Initialize kept the file name, so this request opens the file again by itself,
    // with a second reader.
    KRudStreamOptions* options = mImporter->GetImportOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(mScript.mCreated, 2);
    options->Destroy();
}

TEST_F(KRudImporterTest, ImportersAndExportersAreRegisteredClasses)
{
    // Creation by class id works only for a class the manager has registered, so this covers the
    // registration as well as the parent chain up to KRudIO.
    KRudObject* ui =
        KRudObjectRegistrar::CreateClass(mManager.get(), KRudUIImporter::ClassId, "ui");
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->Is(KRudImporter::ClassId));
    EXPECT_TRUE(ui->Is(KRudIO::ClassId));
    EXPECT_TRUE(static_cast<KRudImporter*>(ui)->Initialize("model.tst"));
    ui->Destroy();
    EXPECT_EQ(mScript.mCalls.back(), "delete");
    EXPECT_EQ(KRudExporter::ClassId.GetParent(), KRudIO::ClassId);
}

// Import runs on a scene, with a watcher that holds every options object
// the reader was given.
class KRudImporterImportTest : public KRudImporterTest {
protected:
    // The two take names make the options visible in the log: a read with the file's own options
    // appears as "read walk run".
    void SetUp() override
    {
        KRudImporterTest::SetUp();
        mScene = KRudScene::Create(mManager.get(), "scene");
        mWatcher = KRudObject::Create(mManager.get(), "watcher");
        ASSERT_NE(mScene, nullptr);
        mScript.mOptionsWatcher = mWatcher;
        mScript.mTakes = {"walk", "run"};
    }

    // How many options objects given to Read are alive.
    int LiveOptions() const { return KRudProperty(mWatcher->GetRootProperty()).GetSrcObjectCount(); }
    // Looks the property up by name, which also checks that it is published under that name. The
    // scene must have document information.
    KString SceneInfoText(const char* property) const
    {
        return KRudGet<KString>(mScene->GetDocumentInfo()->FindProperty(property));
    }

    KRudScene* mScene = nullptr;
    KRudObject* mWatcher = nullptr;
};

TEST_F(KRudImporterImportTest, TheWholeRoadInOrder)
{
    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    ASSERT_TRUE(mImporter->Import(mScene));
    // Destroyed inside the test so that "delete" enters the log before the comparison.
    mImporter->Destroy();
    mImporter = nullptr;
    EXPECT_EQ(mScript.mCalls,
              (std::vector<std::string>{"open " + Here("model.tst") + " 0", "axis", "statistics", "version",
                                        "options parsed", "read walk run", "delete"}));
}

TEST_F(KRudImporterImportTest, WithoutOptionsTheImporterMakesAndEndsItsOwn)
{
    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    mScript.mCalls.clear();
    ASSERT_TRUE(mImporter->Import(mScene));
    EXPECT_EQ(mScript.mCalls, (std::vector<std::string>{"options parsed", "read walk run"}));
    // The options the importer fetched for itself must be destroyed by the time Import returns.
    EXPECT_EQ(LiveOptions(), 0);

    // The second import reads the same open file with new options built
    // from the take infos fetched the first time; the file is not parsed
    // again.
    mScript.mTakes = {"changed"};
    mScript.mCalls.clear();
    ASSERT_TRUE(mImporter->Import(mScene));
    EXPECT_EQ(mScript.mCalls, (std::vector<std::string>{"read walk run"}));
    EXPECT_EQ(LiveOptions(), 0);
    EXPECT_EQ(mScript.mCreated, 1);

    // A new open fetches them again.
    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    mScript.mCalls.clear();
    ASSERT_TRUE(mImporter->Import(mScene));
    EXPECT_EQ(mScript.mCalls, (std::vector<std::string>{"options parsed", "read changed"}));
}

TEST_F(KRudImporterImportTest, OtherFormatsFetchTheirOptionsEveryTime)
{
    ASSERT_TRUE(mImporter->Initialize("model.oth"));
    ASSERT_TRUE(mImporter->Import(mScene));
    // Clears away the first import, so what follows is the second one's work. Unlike an RUD file,
    // this format is asked for parsed options again.
    mScript.mCalls.clear();
    ASSERT_TRUE(mImporter->Import(mScene));
    EXPECT_EQ(mScript.mCalls, (std::vector<std::string>{"options parsed", "read walk run"}));
    EXPECT_EQ(LiveOptions(), 0);
}

TEST_F(KRudImporterImportTest, OptionsOfTheCallerStayTheCallers)
{
    KRudStreamOptionsRudReader* mine = KRudStreamOptionsRudReader::Create(mManager.get(), "");
    KRudTakeInfo take;
    take.mName = "mine";
    mine->AddTakeInfo(take);

    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    ASSERT_TRUE(mImporter->Import(mScene, mine));
    // With options given, and nothing fetched yet, the importer asks the reader for none and
    // leaves the caller's take list as it is.
    EXPECT_EQ(mScript.mCalls.back(), "read mine");
    EXPECT_EQ(LiveOptions(), 1);

    // Once the importer has fetched the file's take infos, it hands them to
    // the caller's options.
    ASSERT_TRUE(mImporter->Import(mScene));
    ASSERT_TRUE(mImporter->Import(mScene, mine));
    EXPECT_EQ(mScript.mCalls.back(), "read walk run");
    // The file's two take infos replaced "mine"; had they been added, the count would be 3.
    EXPECT_EQ(mine->GetTakeInfoCount(), 2);
    // Read twice but watched once, and still alive: the importer must not destroy options it was
    // given.
    EXPECT_EQ(LiveOptions(), 1);
    mine->Destroy();
}

TEST_F(KRudImporterImportTest, FailedReads)
{
    const struct {
        int mReaderCode;
        int mCode;
        const char* mText;
    } cases[] = {
        {KRudReader::eWRONG_PASSWORD, KRudIO::ePASSWORD_ERROR,
         "File is password protected and the provided password is wrong."},
        // Any other failure keeps the reader's text, which says why.
        {KRudReader::eFILE_CORRUPTED, KRudIO::eUNIDENTIFIED_ERROR, "File is corrupted"},
        {KRudReader::eINVALID_DOCUMENT_HANDLE, KRudIO::eUNIDENTIFIED_ERROR, "Invalid document handle"},
    };
    // One open serves all the cases, so a failed read must leave the importer fit for another
    // import.
    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    mScript.mReads = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mReaderCode);
        mScript.mReadError = c.mReaderCode;
        EXPECT_FALSE(mImporter->Import(mScene));
        EXPECT_EQ(mImporter->GetLastErrorID(), c.mCode);
        EXPECT_STREQ(mImporter->GetLastErrorString(), c.mText);
        // The importer's own options must be destroyed on the failure path too.
        EXPECT_EQ(LiveOptions(), 0);
    }
    EXPECT_FALSE(mImporter->Import(nullptr));
    EXPECT_EQ(mImporter->GetLastErrorID(), KRudIO::eUNIDENTIFIED_ERROR);
}

TEST_F(KRudImporterImportTest, NothingToReadWithoutAFileOrOptions)
{
    EXPECT_FALSE(mImporter->Import(mScene));
    EXPECT_EQ(mImporter->GetLastErrorID(), KRudIO::eUNINITIALIZED_FILENAME);

    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    mScript.mGivesOptions = false;
    EXPECT_FALSE(mImporter->Import(mScene));
    EXPECT_EQ(mImporter->GetLastErrorID(), KRudIO::eUNIDENTIFIED_ERROR);
    // The import ends at the missing options; no "read" follows.
    EXPECT_EQ(mScript.mCalls.back(), "options parsed");
}

TEST_F(KRudImporterImportTest, TheSceneNamesItsSourceFileEvenAfterAFailedRead)
{
    // The name is made absolute and tidied: "." is dropped and "sub/.." cancels out, which leaves
    // dir/model.tst below the current folder.
    ASSERT_TRUE(mImporter->Initialize("dir/./sub/../model.tst"));
    ASSERT_TRUE(mImporter->Import(mScene));
    EXPECT_EQ(SceneInfoText("SrcDocumentUrl"), Here("dir/model.tst").c_str());

    KRudScene* other = KRudScene::Create(mManager.get(), "other");
    mScript.mReads = false;
    // An absolute name gets no folder in front. The double slash becomes one and "x/.." cancels
    // out, giving /data/model.tst. The read fails, so the URL cannot depend on its success.
    ASSERT_TRUE(mImporter->Initialize("/data//x/../model.tst"));
    EXPECT_FALSE(mImporter->Import(other));
    EXPECT_EQ(KRudGet<KString>(other->GetDocumentInfo()->mSrcDocumentUrl), "/data/model.tst");
    other->Destroy();
}

TEST_F(KRudImporterImportTest, TheFilesDocumentInformationMergesIntoTheScene)
{
    mScript.mTitle = "From the file";
    // Filled in beforehand to show the merge rule: the file's information overwrites the author
    // even with an empty value, while an embedded URL that the scene already has survives.
    KRudDocumentInfo* own = mScene->GetDocumentInfo();
    ASSERT_NE(own, nullptr);
    own->mAuthor = "Someone";
    const KString embedded("media.rdm");
    own->mDocumentEmbeddedUrl.Set(&embedded, eRUD_KSTRING);

    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    ASSERT_TRUE(mImporter->Import(mScene));
    EXPECT_EQ(mScene->GetDocumentInfo()->mTitle, "From the file");
    EXPECT_TRUE(mScene->GetDocumentInfo()->mAuthor.IsEmpty());
    EXPECT_EQ(SceneInfoText("DocumentEmbeddedUrl"), "media.rdm");

    // A scene without document information gets one; an empty embedded URL
    // takes the file's.
    mScene->SetDocumentInfo(nullptr);
    // Runs without a new Initialize, so the title has to come from the document information kept
    // since the first fetch.
    ASSERT_TRUE(mImporter->Import(mScene));
    ASSERT_NE(mScene->GetDocumentInfo(), nullptr);
    EXPECT_EQ(mScene->GetDocumentInfo()->mTitle, "From the file");
    EXPECT_EQ(SceneInfoText("SrcDocumentUrl"), Here("model.tst").c_str());
}

TEST_F(KRudImporterImportTest, TheReadersWarningsReplaceTheImportersOwn)
{
    ASSERT_TRUE(mImporter->Initialize("model.tst"));
    mScript.mWarnings = "first";
    ASSERT_TRUE(mImporter->Import(mScene));
    mScript.mWarnings = "second";
    // Both reads go through the same reader and importer; the result must be "second" alone, not
    // the two texts joined.
    ASSERT_TRUE(mImporter->Import(mScene));
    KString warnings;
    mImporter->GetWarnings(warnings);
    EXPECT_EQ(warnings, "second");
}

TEST(KRudExporterTest, InitializeStoresTheNameAndTheFormat)
{
    KManagerPtr manager = MakeManager();
    KRudExporter* exporter = KRudExporter::Create(manager.get(), "");
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->GetFileFormat(), -1);
    // Set by hand so that the reset done by Initialize can be seen.
    exporter->GetFileHeaderInfo()->mCurrentCameraResolution.mIsPresent = true;
    EXPECT_TRUE(exporter->Initialize("scene.rud"));
    // Without a format argument the name decides, and .rud gives format 0. A format that is
    // passed, such as 5 below, is stored as it is. The name is kept as given, without the folder
    // the importer puts in front.
    EXPECT_EQ(exporter->GetFileFormat(), 0);
    EXPECT_EQ(exporter->GetFileName(), "scene.rud");
    EXPECT_FALSE(exporter->GetFileHeaderInfo()->mCurrentCameraResolution.mIsPresent);
    EXPECT_TRUE(exporter->Initialize("scene.obj", 5));
    EXPECT_EQ(exporter->GetFileFormat(), 5);
    EXPECT_EQ(exporter->GetFileName(), "scene.obj");
    exporter->Destroy();
}

}  // namespace
