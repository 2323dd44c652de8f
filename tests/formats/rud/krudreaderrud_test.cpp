// The RUD 5 reader: both encodings in every file form, the read options,
// the frame of a read and the scene-wide sections.

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/base/kcommadecimallocale.h"
#include "tests/formats/rud/krudrud5testscene.h"

namespace rudsdk_20102 {
namespace {

using rud5test::Block;
using rud5test::Named;
using rud5test::Object;
using rud6test::FileBytes;
using rud6test::Form;

// The two ways a scene is laid out in the test files: the legacy one, whose objects are found by
// bare names such as "Sun", and the object one, whose names carry their type, as in "Model::Sun".
enum class Encoding { eLEGACY, eOBJECT };

// Reads one coordinate of a vector property through the generic property lookup. The property must
// exist on the object and the index must be 0, 1 or 2; the tests use 1 for the y value.
double Component(const KRudObject& object, const char* property, int index)
{
    rudDouble3 value;
    object.FindProperty(property).Get(&value, eRUD_VECTOR);
    return value[index];
}

// Gives each test its own manager and scene, and helpers that write a file in a chosen form and
// read it back. The I/O settings are shared by the whole process, so state can pass from one test
// to the next unless it is reset here.
class KReaderRudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        mScene = KRudScene::Create(mManager, "");
        KRudIOSettings* settings = KRudIOSettings::GetInstance();
        ASSERT_NE(settings, nullptr);
        // The reader takes its password from these settings and reports counts through them.
        // Values left by an earlier test could make a read fail, or make a check pass without the
        // reader having done anything.
        settings->SetKStringProp(kRudImportPassword, KString());
        settings->SetBoolProp(kRudImportTemplate, false);
        settings->SetIntProp(kRudImportModelCount, 0);
    }
    void TearDown() override
    {
        // A test may already have removed its file, so the result of remove is ignored.
        for (const std::string& path : mPaths)
            remove(path.c_str());
        mManager->Destroy();
    }

    // Returns a new file name and remembers it for TearDown. The process id keeps parallel test
    // runs apart and the counter keeps the files of one run apart, even when they share a tag.
    std::string Path(const char* tag)
    {
        static int counter = 0;
        const std::string path = KPathGetTempDirectory().Buffer() + std::string("/rud5_") +
                                 std::to_string(getpid()) + "_" + std::to_string(++counter) +
                                 "_" + tag + ".rud";
        // Recorded before anything is written, so a file left half written by a failed test is
        // removed too.
        mPaths.push_back(path);
        return path;
    }

    // A file of the form and version; the summary form caches the options
    // of the test scenes.
    std::string Write(Form form, const rud6test::Writer& content, int version = 5800,
                      const char* password = nullptr, rud6test::Writer extension = {},
                      const rud6test::BytePatch& patch = {})
    {
        const std::string path = Path(rud6test::FormName(form));
        // An extension passed by the caller wins; the default summary, with two models, is added
        // only when there is none.
        if (form == Form::eBINARY_SUMMARY && !extension)
            extension = [this](KRud& rud) { WriteSceneSummary(rud, 2); };
        // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a string. The path is returned even when writing failed.
        EXPECT_TRUE(
            rud6test::WriteFile(path, form, content, extension, password, version, patch));
        return path;
    }

    // A summary of the test scenes' take, with modelCount models.
    void WriteSceneSummary(KRud& rud, int modelCount)
    {
        // The model count and the current take name travel through the shared settings, while the
        // take itself is handed over in the options.
        KRudIOSettings* settings = KRudIOSettings::GetInstance();
        settings->SetIntProp(kRudImportModelCount, modelCount);
        settings->SetKStringProp(kRudImportCurrentTakeName, KString("Orbit"));
        KRudStreamOptionsRudReader* options = KRudStreamOptionsRudReader::Create(mManager, "");
        KRudTakeInfo take;
        take.mName = "Orbit";
        take.mDescription = "once round";
        // The local span is one second and the reference span two, so a reader that mixed them up
        // would be noticed.
        take.mLocalTimeSpan = {KTime(0), KTime(rud5test::kSecond)};
        take.mReferenceTimeSpan = {KTime(0), KTime(2 * rud5test::kSecond)};
        options->AddTakeInfo(take);
        EXPECT_TRUE(KRudWriteSummarySection(rud, *options, false));
        options->Destroy();
        // Put back so that a later check of these settings sees what the reader set and not what
        // was written here.
        settings->SetIntProp(kRudImportModelCount, 0);
        settings->SetKStringProp(kRudImportCurrentTakeName, KString());
    }

    // Opens, takes the options (parsed when asked) and reads into the scene.
    bool ReadScene(KRudReaderRud& reader, const std::string& path, bool parse = true)
    {
        // Returns false if opening, fetching the options or reading fails; the reader's last error
        // then tells more. Without a summary in the file, parse has to be true or there are no
        // options to read with.
        if (!reader.FileOpen(path.c_str()))
            return false;
        KRudStreamOptions* options = reader.GetReadOptions(parse);
        if (!options)
            return false;
        const bool read = reader.Read(mScene, options);
        // The options belong to the caller of GetReadOptions and are destroyed whether or not the
        // read succeeded.
        options->Destroy();
        return read;
    }

    // Sorted by name, so comparisons do not depend on the order in which the nodes were created.
    std::vector<std::string> NodeNames() const { return rud5test::SortedNodeNames(mScene); }

    KRudSdkManager* mManager = nullptr;
    KRudScene* mScene = nullptr;
    std::vector<std::string> mPaths;
};

// ---------------------------------------------------------------- encodings

struct KFormCase {
    Encoding mEncoding;
    Form mForm;
    // Null for a file without a password.
    const char* mPassword;
};

// Builds the test's name from encoding, form and password. The suffix is needed because the plain
// binary form occurs twice for each encoding and the names within a suite must be unique.
std::string CaseName(const KFormCase& c)
{
    return std::string(c.mEncoding == Encoding::eLEGACY ? "Legacy" : "Object") +
           rud6test::FormName(c.mForm) + (c.mPassword ? "Password" : "");
}

// GoogleTest finds this overload by its argument's type and shows the case's name in failures
// instead of its raw bytes.
void PrintTo(const KFormCase& c, std::ostream* out)
{
    *out << CaseName(c);
}

class KReaderRudFormTest : public KReaderRudTest,
                           public ::testing::WithParamInterface<KFormCase> {};

TEST_P(KReaderRudFormTest, EachEncodingInEachFormReadsBackTheSameScene)
{
    const KFormCase& c = GetParam();
    const bool legacy = c.mEncoding == Encoding::eLEGACY;
    const std::string path = Write(
        c.mForm, legacy ? rud5test::WriteLegacyScene : rud5test::WriteObjectScene, 5800, c.mPassword);
    // The reader looks for the password in the shared settings, so it is put there before the file
    // is opened and read.
    if (c.mPassword)
        KRudIOSettings::GetInstance()->SetKStringProp(kRudImportPassword, KString(c.mPassword));
    KRudReaderRud reader(*mManager, nullptr, 0);
    ASSERT_TRUE(reader.FileOpen(path.c_str())) << reader.GetLastErrorString();
    int major = 0, minor = 0, revision = 0;
    reader.GetVersion(major, minor, revision);
    // The number 5800 given to the writer comes back as 5.8.0, the thousands and hundreds being
    // major and minor.
    EXPECT_EQ(std::vector<int>({major, minor, revision}), std::vector<int>({5, 8, 0}));

    // The options: from the summary where there is one, else counted.
    KRudStreamOptionsRudReader* options = reader.GetReadOptions(nullptr, c.mForm != Form::eBINARY_SUMMARY);
    ASSERT_NE(options, nullptr);
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // The default of -1 tells a setting that was never written from one written as zero.
    EXPECT_EQ(settings->GetIntProp(kRudImportModelCount, -1), 2);
    EXPECT_STREQ(settings->GetKStringProp(kRudImportCurrentTakeName, KString()).Buffer(), "Orbit");
    ASSERT_EQ(options->GetTakeInfoCount(), 1);
    const KRudTakeInfo& take = *options->GetTakeInfo(0);
    EXPECT_STREQ(take.mName.Buffer(), "Orbit");
    EXPECT_STREQ(take.mDescription.Buffer(), "once round");
    EXPECT_EQ(take.mReferenceTimeSpan.mStop.Get(), 2 * rud5test::kSecond);

    // The same options object that was just checked drives the read, as it does for a caller of
    // the importer.
    ASSERT_TRUE(reader.Read(mScene, options)) << reader.GetLastErrorString();
    options->Destroy();

    EXPECT_EQ(NodeNames(), std::vector<std::string>({"Earth", "Sun"}));
    // Legacy objects are registered by their bare names, and the models
    // hang below the root; the object encoding's models wait for their
    // connections.
    KRudNode* sun = KRudCast<KRudNode>(reader.FindObject(legacy ? "Sun" : "Model::Sun"));
    ASSERT_NE(sun, nullptr);
    EXPECT_STREQ(sun->GetName(), "Sun");
    EXPECT_EQ(sun->GetParent(), legacy ? mScene->GetRootNode() : nullptr);
    // "Model::Scene" leads to the root node in both encodings, although legacy models themselves
    // are registered without the prefix.
    EXPECT_EQ(reader.FindObject("Model::Scene"), mScene->GetRootNode());

    const KRudGlobalLightSettings& light = mScene->GetGlobalLightSettings();
    EXPECT_EQ(light.GetAmbientColor().GetBlue(), 0.3);
    EXPECT_TRUE(light.GetFogEnable());
    EXPECT_EQ(light.GetFogDensity(), 0.25);
    EXPECT_EQ(light.GetShadowPlaneCount(), 1);
    EXPECT_EQ(light.GetShadowIntensity(), 0.5);
    const KRudGlobalTimeSettings& time = mScene->GetGlobalTimeSettings();
    EXPECT_EQ(time.GetTimeMode(), KTime::eMODE_PAL);
    EXPECT_EQ(time.GetTimeProtocol(), KTime::eFORMAT_SMPTE);
    EXPECT_EQ(time.GetTimeMarkerCount(), 1);
    EXPECT_EQ(time.GetCurrentTimeMarker(), 0);
    const KRudGlobalCameraSettings& cameras = mScene->GetGlobalCameraSettings();
    EXPECT_STREQ(cameras.GetDefaultCamera(), "Producer Front");
    EXPECT_EQ(cameras.GetDefaultViewingMode(), 2);

    // Each encoding has content of its own to check: the legacy one its producer camera settings,
    // the object one its document information and generic nodes.
    if (legacy) {
        EXPECT_EQ(Component(*cameras.GetCameraProducerTop(), "Position", 1), 4000.0);
    } else {
        ASSERT_NE(mScene->GetDocumentInfo(), nullptr);
        EXPECT_STREQ(mScene->GetDocumentInfo()->mTitle.Buffer(), "Solar");
        EXPECT_NE(KRudCast<KRudGenericNode>(reader.FindObject("GenericNode::Gear")), nullptr);
    }
}

std::vector<KFormCase> FormCases()
{
    // Two encodings, each with six forms and one more binary file with a password, give 14 cases.
    std::vector<KFormCase> cases;
    for (Encoding encoding : {Encoding::eLEGACY, Encoding::eOBJECT}) {
        for (Form form : {Form::eBINARY, Form::eBINARY_BIG_ENDIAN, Form::eASCII, Form::eASCII_CRLF,
                          Form::eENCRYPTED, Form::eBINARY_SUMMARY})
            cases.push_back({encoding, form, nullptr});
        cases.push_back({encoding, Form::eBINARY, "secret"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Encodings, KReaderRudFormTest, ::testing::ValuesIn(FormCases()),
                         [](const ::testing::TestParamInfo<KFormCase>& info) {
                             return CaseName(info.param);
                         });

// The version tells the encoding: files before 5.8 are legacy whatever they
// hold, 5.8.1 files are object-encoded even without "Definitions". The
// importer reports versions below 5 as 5.0.0 and imports through the file
// its reader creator opened.
TEST_F(KReaderRudTest, TheVersionChoosesTheEncoding)
{
    // The scene is written as legacy ASCII and then its first line is replaced by the header of a
    // 4.5 file. The newline itself is kept, since end points at it, so the rest of the file stays
    // as it was.
    const std::string old = Write(Form::eASCII, rud5test::WriteLegacyScene, 4050, nullptr, {},
                                  [](std::string& bytes) {
                                      const size_t end = bytes.find('\n');
                                      bytes.replace(0, end, "; Rudbox 4.5 project file");
                                  });
    KRudImporter* importer = KRudImporter::Create(mManager, "");
    ASSERT_TRUE(importer->Initialize(old.c_str())) << importer->GetLastErrorString();
    int major = 0, minor = 0, revision = 0;
    importer->GetFileVersion(major, minor, revision);
    EXPECT_EQ(std::vector<int>({major, minor, revision}), std::vector<int>({5, 0, 0}));
    // On a POSIX system an open file can still be read after its name is gone, so the import below
    // only works if it goes on with the file that Initialize opened.
    ASSERT_EQ(remove(old.c_str()), 0);
    ASSERT_TRUE(importer->Import(mScene)) << importer->GetLastErrorString();
    EXPECT_EQ(NodeNames(), std::vector<std::string>({"Earth", "Sun"}));
    // Legacy models are attached to the root during the read, without connections.
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 2);
    importer->Destroy();

    // Legacy content under version 5.8.1. The reader treats it as object-encoded and finds no
    // objects it knows, so the read succeeds and the scene stays empty.
    const std::string revised = Write(Form::eBINARY, rud5test::WriteLegacyScene, 5801);
    KRudReaderRud reader(*mManager, nullptr, 0);
    ASSERT_TRUE(ReadScene(reader, revised)) << reader.GetLastErrorString();
    EXPECT_TRUE(NodeNames().empty());
}

// ---------------------------------------------------------------- read options

TEST_F(KReaderRudTest, ReadOptionsAreCountedOnlyWhenAskedAndTheFileStaysAsItWas)
{
    const std::string path = Write(Form::eBINARY, rud5test::WriteCountedScene);
    // Size, bytes and times are taken before the importer touches the file, to be compared at the
    // end.
    struct stat before = {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const std::vector<char> bytes = FileBytes(path);
    // With write permission gone, an importer that insisted on opening the file for writing would
    // fail.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    KRudImporter* importer = KRudImporter::Create(mManager, "");
    ASSERT_TRUE(importer->Initialize(path.c_str()));
    // Without a summary, nothing answers unless the file may be parsed.
    EXPECT_EQ(importer->GetImportOptions(true), nullptr);
    // The importer's flag runs opposite to the reader's: false here allows parsing, while
    // GetReadOptions needs true for it.
    KRudStreamOptions* options = importer->GetImportOptions(false);
    ASSERT_NE(options, nullptr);
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // The numbers differ between several kinds, which makes counts stored under the wrong setting
    // easier to notice.
    const std::pair<const char*, int> counts[] = {
        {kRudImportModelCount, 3},     {kRudImportDeviceCount, 1},
        {kRudImportCharacterCount, 2}, {kRudImportActorCount, 1},
        {kRudImportConstraintCount, 3}, {kRudImportMediaCount, 2}};
    for (const auto& count : counts)
        EXPECT_EQ(settings->GetIntProp(count.first, -1), count.second) << count.first;
    EXPECT_TRUE(settings->GetBoolProp(kRudImportTemplate, false));
    const auto* rudOptions = static_cast<KRudStreamOptionsRudReader*>(options);
    ASSERT_NE(rudOptions->GetDocumentInfo(), nullptr);
    EXPECT_STREQ(rudOptions->GetDocumentInfo()->mTitle.Buffer(), "Kept");
    EXPECT_EQ(rudOptions->GetTakeInfoCount(), 1);
    ASSERT_TRUE(importer->Import(mScene, options)) << importer->GetLastErrorString();
    options->Destroy();
    importer->Destroy();
    // The three nodes agree with the model count reported before the import.
    EXPECT_EQ(NodeNames().size(), 3u);

    // The read-only file imported; neither its bytes nor its time moved.
    struct stat after = {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(FileBytes(path), bytes);
    // Seconds and nanoseconds are both compared, since a quick rewrite could fall within the same
    // second.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(KReaderRudTest, TheLastExtensionSectionHoldingASummaryAnswers)
{
    const std::string path = Write(Form::eBINARY, rud5test::WriteLegacyScene, 5800, nullptr,
                                   [this](KRud& rud) {
                                       // Three extension sections follow the scene: summaries with
                                       // 7 and 9 models, then one holding only another field. The
                                       // answer must be 9, so the search goes back past the last
                                       // section to the last one with a summary.
                                       WriteSceneSummary(rud, 7);
                                       WriteSceneSummary(rud, 9);
                                       ASSERT_TRUE(rud.ProjectCreateExtensionSection(false));
                                       rud.FieldWriteNamedInt("Other", 1);
                                       rud.ProjectCloseSection();
                                   });
    KRudReaderRud reader(*mManager, nullptr, 0);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    // Parsing is not allowed here, so the count can only come from a summary.
    KRudStreamOptions* options = reader.GetReadOptions(false);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(KRudIOSettings::GetInstance()->GetIntProp(kRudImportModelCount, -1), 9);
    // The encoding was told by the main section all the same.
    ASSERT_TRUE(reader.Read(mScene, options));
    options->Destroy();
    // Found under its bare name, which shows the main section was read as legacy.
    EXPECT_NE(reader.FindObject("Sun"), nullptr);
}

TEST_F(KReaderRudTest, ASummaryUpdateRewritesTheCachedSummaryOfABinaryFileOnly)
{
    // The caller's document information and take comment; a second take
    // record has no counterpart in the file's summary and stays out.
    KRudStreamOptionsRudReader* caller = KRudStreamOptionsRudReader::Create(mManager, "");
    KRudDocumentInfo* info = KRudDocumentInfo::Create(mManager, "");
    info->mTitle = "Updated";
    caller->SetDocumentInfo(info);
    KRudTakeInfo take;
    take.mName = "Orbit";
    take.mDescription = "twice round";
    // The record is added twice on purpose: the file's summary has one take, so only one may be
    // there after the update.
    caller->AddTakeInfo(take);
    caller->AddTakeInfo(take);

    const std::string binary = Write(Form::eBINARY_SUMMARY, rud5test::WriteLegacyScene);
    {
        // The reader lives in its own scope so that it has let go of the file before the file is
        // opened directly below.
        KRudReaderRud reader(*mManager, nullptr, 0);
        ASSERT_TRUE(reader.FileOpen(binary.c_str()));
        EXPECT_TRUE(reader.UpdateSummarySection(caller));
        // The reader goes on with the rewritten file.
        KRudStreamOptions* options = reader.GetReadOptions(false);
        ASSERT_NE(options, nullptr);
        const auto* summary = static_cast<KRudStreamOptionsRudReader*>(options);
        // One take with the new description: the update changed the existing record and did not
        // add the caller's second one.
        ASSERT_EQ(summary->GetTakeInfoCount(), 1);
        EXPECT_STREQ(summary->GetTakeInfo(0)->mDescription.Buffer(), "twice round");
        ASSERT_NE(summary->GetDocumentInfo(), nullptr);
        EXPECT_STREQ(summary->GetDocumentInfo()->mTitle.Buffer(), "Updated");
        ASSERT_TRUE(reader.Read(mScene, options));
        options->Destroy();
    }
    // The summary of the last section was replaced, not followed by another.
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(binary.c_str(), false, false, nullptr, true));
    // Had the update appended a summary, there would be two extension sections now.
    EXPECT_EQ(rud.ProjectGetExtensionSectionCount(), 1);

    // ASCII and encrypted files hold no summary section: nothing is written.
    for (const Form form : {Form::eASCII, Form::eENCRYPTED}) {
        SCOPED_TRACE(rud6test::FormName(form));
        const std::string path = Write(form, rud5test::WriteLegacyScene);
        const std::vector<char> bytes = FileBytes(path);
        KRudReaderRud reader(*mManager, nullptr, 0);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        // A refused update must also leave the file alone, so the bytes are compared with those
        // read before the reader opened it.
        EXPECT_FALSE(reader.UpdateSummarySection(caller));
        EXPECT_EQ(FileBytes(path), bytes);
    }
    // Destroyed only here because each of the three updates uses the same options.
    caller->Destroy();
}

// ---------------------------------------------------------------- frame

TEST_F(KReaderRudTest, AWrongPasswordFailsBeforeAnyObjectWithTheSceneCleared)
{
    const std::string path = Write(Form::eBINARY, rud5test::WriteObjectScene, 5800, "secret");
    for (const char* password : {"guess", ""}) {
        SCOPED_TRACE(password);
        KRudIOSettings::GetInstance()->SetKStringProp(kRudImportPassword, KString(password));
        // A node from before the read. It is added anew in each round, so an empty scene
        // afterwards shows that the failed read really cleared it.
        mScene->GetRootNode()->AddChild(KRudNode::Create(mManager, "Stale"));
        KRudReaderRud reader(*mManager, nullptr, 0);
        EXPECT_FALSE(ReadScene(reader, path));
        EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eWRONG_PASSWORD);
        EXPECT_TRUE(NodeNames().empty());
        EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
        // The scene's information is object content as well, so none may have been read.
        EXPECT_EQ(mScene->GetDocumentInfo(), nullptr);

        // The same file through the importer, which turns the reader's eWRONG_PASSWORD into an
        // error code of its own, KRudIO::ePASSWORD_ERROR.
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        ASSERT_TRUE(importer->Initialize(path.c_str()));
        EXPECT_FALSE(importer->Import(mScene));
        EXPECT_EQ(importer->GetLastErrorID(), KRudIO::ePASSWORD_ERROR);
        importer->Destroy();
    }
}

TEST_F(KReaderRudTest, OptionsOfAnotherClassFailAndTheLocaleComesBackEachTime)
{
    // ASCII matters here: its numbers are text, and under a locale with a decimal comma "0.25"
    // would be cut short at the point.
    const std::string path = Write(Form::eASCII, rud5test::WriteObjectScene);
    KRudReaderRud reader(*mManager, nullptr, 0);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    // A caller's locale with a decimal comma, where the system has one.
    const CommaDecimalLocale comma;
    // Copied into a string because setlocale may reuse its buffer on the next call.
    const std::string localeBefore = setlocale(LC_NUMERIC, nullptr);

    KRudStreamOptions* other = KRudStreamOptionsDxfReader::Create(mManager, "");
    // As with a wrong password, the scene is cleared even though the read fails.
    mScene->GetRootNode()->AddChild(KRudNode::Create(mManager, "Stale"));
    EXPECT_FALSE(reader.Read(mScene, other));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eSTREAM_OPTIONS_NOT_SET);
    EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), localeBefore);
    EXPECT_TRUE(NodeNames().empty());
    other->Destroy();

    // The options are null too, yet the error concerns the document, so the document is checked
    // first. The null document in the next call gets an error of its own.
    EXPECT_FALSE(reader.Read(KRudDocument::Create(mManager, ""), nullptr));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eDOCUMENT_NOT_SUPPORTED);
    EXPECT_FALSE(reader.Read(nullptr, nullptr));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eINVALID_DOCUMENT_HANDLE);

    // The same reader is used after three failed reads, so a refusal must leave it able to read.
    KRudStreamOptions* options = reader.GetReadOptions(true);
    ASSERT_TRUE(reader.Read(mScene, options));
    options->Destroy();
    EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), localeBefore);
    // The value comes from text, so it is right only if the point was read as a decimal separator
    // despite the caller's locale.
    EXPECT_EQ(mScene->GetGlobalLightSettings().GetFogDensity(), 0.25);
}

// Objects are made type by type in "Definitions" order, each type once;
// types "Definitions" does not name, and types whose objects this reader
// does not make, are passed over with their blocks.
TEST_F(KReaderRudTest, TheDispatchReadsEachTypeOnceAndPassesOverTheRest)
{
    const std::string path = Write(Form::eBINARY, rud5test::WriteMixedTypesScene);
    KRudReaderRud reader(*mManager, nullptr, 0);
    ASSERT_TRUE(ReadScene(reader, path)) << reader.GetLastErrorString();
    EXPECT_EQ(NodeNames(), std::vector<std::string>({"A", "B"}));
    // One texture only: a type dispatched twice would have made it twice.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(mScene), 1);
    EXPECT_NE(reader.FindObject("Texture::Rock"), nullptr);
    EXPECT_EQ(reader.FindObject("GenericNode::Unlisted"), nullptr);
}

// A scene embedded in another file is read where the caller's field file
// stands, in the encoding the caller set, and the file stays open.
TEST_F(KReaderRudTest, TheImporterReadsAFieldFileItIsHanded)
{
    const std::string path = Write(Form::eBINARY, rud5test::WriteObjectScene);
    KRud rud;
    ASSERT_TRUE(rud.ProjectOpen(path.c_str(), false, true, nullptr, true));
    // With a field file the importer does not work out the encoding itself, so the caller sets it
    // before asking for options.
    rud.SetLegacyEncoding(false);
    KRudImporter* importer = KRudImporter::Create(mManager, "");

    EXPECT_EQ(importer->GetImportOptionsFromRud(nullptr), nullptr);
    EXPECT_EQ(importer->GetLastErrorID(), KRudIO::eFILE_NOT_CREATED);
    KRudStreamOptions* options = importer->GetImportOptionsFromRud(&rud);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(static_cast<KRudStreamOptionsRudReader*>(options)->GetTakeInfoCount(), 1);

    // Each row gets one argument wrong and keeps the others valid: no options, no field file, and
    // a document that is not a scene. The error codes are the importer's.
    const struct {
        KRudDocument* mDocument;
        KRudStreamOptions* mOptions;
        KRud* mRud;
        int mError;
    } failures[] = {{mScene, nullptr, &rud, KRudIO::eSTREAM_OPTIONS_NOT_SET},
                    {mScene, options, nullptr, KRudIO::eFILE_NOT_CREATED},
                    {KRudDocument::Create(mManager, ""), options, &rud, KRudIO::eUNIDENTIFIED_ERROR}};
    for (const auto& failure : failures) {
        EXPECT_FALSE(importer->ImportFromRud(failure.mDocument, failure.mOptions, failure.mRud));
        EXPECT_EQ(importer->GetLastErrorID(), failure.mError);
    }
    // The same options and field file still work after the three refusals, so a failed call
    // neither uses up the options nor moves the file out of reach.
    ASSERT_TRUE(importer->ImportFromRud(mScene, options, &rud)) << importer->GetLastErrorString();
    EXPECT_EQ(NodeNames(), std::vector<std::string>({"Earth", "Sun"}));
    EXPECT_EQ(rud.GetCurrentSection(), 0);
    options->Destroy();
    importer->Destroy();
    // Closing succeeds because the importer left the file open; that remains the caller's task,
    // even after the importer is destroyed.
    EXPECT_TRUE(rud.ProjectClose());
}

// ---------------------------------------------------------------- sections

TEST_F(KReaderRudTest, ASceneThumbnailNeedsARawImageWithASize)
{
    // Only encoding 0 together with a real size keeps the thumbnail; the two other rows each break
    // one of these conditions.
    const struct {
        int mEncoding;
        int mSize;
        bool mKept;
    } cases[] = {{0, KRudThumbnail::e64x64, true}, {1, KRudThumbnail::e64x64, false},
                 {0, KRudThumbnail::eNOT_SET, false}};
    for (const auto& c : cases) {
        // Encoding and size are packed into one number for the trace, so the case with encoding 1
        // stands out by a thousand.
        SCOPED_TRACE(c.mEncoding * 1000 + c.mSize);
        const std::string path = Write(Form::eBINARY, [&c](KRud& rud) {
            // The type has to be named here, or the reader would pass over the "SceneInfo" object.
            Block(rud, "Definitions", [](KRud& r) { rud6test::Texts(r, "ObjectType", {"SceneInfo"}); });
            Block(rud, "Objects", [&c](KRud& r) {
                Object(r, "SceneInfo", "SceneInfo::GlobalInfo", "UserData", [&c](KRud& s) {
                    Block(s, "Thumbnail", [&c](KRud& t) {
                        t.FieldWriteNamedInt("Format", KRudThumbnail::eRGB_24);
                        t.FieldWriteNamedInt("Size", c.mSize);
                        t.FieldWriteNamedInt("ImageEncoding", c.mEncoding);
                        t.FieldWriteBegin("ImageData");
                        // Just three values for a whole image; the checks below show what becomes
                        // of the rest.
                        for (int value : {7, 8, 9})
                            t.FieldWriteInt(value);
                        t.FieldWriteEnd();
                    });
                    // Written after the thumbnail, so the title is found only if reading goes on
                    // properly behind that block.
                    rud5test::WriteSceneInfoContent(s, "Thumb");
                });
            });
        });
        KRudReaderRud reader(*mManager, nullptr, 0);
        ASSERT_TRUE(ReadScene(reader, path));
        const KRudDocumentInfo* info = mScene->GetDocumentInfo();
        ASSERT_NE(info, nullptr);
        // The title must be there in all three cases: a thumbnail that is turned down does not
        // cost the other information.
        EXPECT_STREQ(info->mTitle.Buffer(), "Thumb");
        const KRudThumbnail* thumbnail = info->GetSceneThumbnail();
        ASSERT_EQ(thumbnail != nullptr, c.mKept);
        if (thumbnail) {
            // 64 by 64 pixels of three bytes make 12288, the full size whatever the file supplied.
            // The third byte is the last one written, 9, and the byte after it is 0.
            ASSERT_EQ(thumbnail->GetSizeInBytes(), 64 * 64 * 3);
            EXPECT_EQ(thumbnail->GetThumbnailImage()[2], 9);
            EXPECT_EQ(thumbnail->GetThumbnailImage()[3], 0);
        }
    }
}

// The legacy "Settings": each producer camera's block by its name, the
// switcher's passed over; a frame rate of "0.0" without a time mode keeps
// the mode the settings were restored to.
TEST_F(KReaderRudTest, LegacySettingsFillTheProducerCamerasByName)
{
    const std::string path = Write(Form::eASCII, [](KRud& rud) {
        Named(rud, "Model", "Model::Sun", [](KRud&) {});
        Block(rud, "Settings", [](KRud& s) {
            // One camera is named with the "Model::" prefix and one without, and the switcher
            // appears both ways, so both spellings must be recognised. The y values tell which
            // block reached which camera.
            const struct {
                const char* mName;
                double mY;
            } cameras[] = {{"Model::Producer Top", 4000.0},
                           {"Producer Bottom", -4000.0},
                           {"Camera Switcher", 77.0},
                           {"Model::Camera Switcher", 77.0}};
            for (const auto& camera : cameras) {
                Named(s, "Camera", camera.mName, [&camera](KRud& c) {
                    const double position[3] = {0.0, camera.mY, 0.0};
                    c.FieldWriteNamed3Doubles("Position", position);
                    c.FieldWriteNamedDouble("FarPlane", 9000.0);
                });
            }
            s.FieldWriteNamedString("FrameRate", "0.0");
        });
    });
    // Set to PAL beforehand so that the result, eMODE_30, can only come from the settings being
    // restored during the read, with "0.0" changing nothing after that.
    mScene->GetGlobalTimeSettings().SetTimeMode(KTime::eMODE_PAL);
    KRudReaderRud reader(*mManager, nullptr, 0);
    ASSERT_TRUE(ReadScene(reader, path));
    const KRudGlobalCameraSettings& cameras = mScene->GetGlobalCameraSettings();
    EXPECT_EQ(Component(*cameras.GetCameraProducerTop(), "Position", 1), 4000.0);
    EXPECT_EQ(Component(*cameras.GetCameraProducerBottom(), "Position", 1), -4000.0);
    // The fields only legacy camera blocks hold are read too.
    EXPECT_EQ(cameras.GetCameraProducerTop()->GetFarPlane(), 9000.0);
    // The value 77 appears only in the switcher's blocks. The top and bottom cameras were compared
    // exactly above, so the remaining five are checked for it here.
    for (const KRudCamera* camera :
         {cameras.GetCameraProducerPerspective(), cameras.GetCameraProducerFront(),
          cameras.GetCameraProducerBack(), cameras.GetCameraProducerRight(),
          cameras.GetCameraProducerLeft()})
        EXPECT_NE(Component(*camera, "Position", 1), 77.0);
    EXPECT_EQ(mScene->GetGlobalTimeSettings().GetTimeMode(), KTime::eMODE_30);
    // The camera blocks fill existing cameras and add no nodes to the scene.
    EXPECT_EQ(NodeNames(), std::vector<std::string>({"Sun"}));
}

}  // namespace
}  // namespace rudsdk_20102
