/*
 * Tests a reader of version 6 files by writing small files into the temporary folder, reading them
 * into a fresh scene and checking objects, properties, events and error IDs. Most tests follow one
 * path: Write makes the file, ReadScene opens it, parses the options and reads, and Member or the
 * reader's FindObject gets at the result. The order matters, as the options come from the opened
 * file and must be handed to the read. Password, template flag and model count live in the
 * process-wide settings, which each test starts by resetting. Some tests go through the importer
 * instead, to see the same outcome one layer up.
 */
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/io/krudimporter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/common/krudstatistics.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudemitter.h"
#include "rudfilesdk/objectmodel/krudioevents.h"
#include "rudfilesdk/objectmodel/krudplugin.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/formats/rud/krudrud6readfixture.h"
#include "tests/formats/rud/krudrud6testscene.h"
#include "tests/formats/support/klargestrequest.h"

namespace rudsdk_20102 {
namespace {

using rud6test::Form;

// Only makes a name and creates no file. The process ID keeps parallel test processes apart and
// the counter keeps calls within one apart: the second call in process 4321 with the tag "damaged"
// ends in rud6_4321_2_damaged.rud.
std::string TempPath(const char* tag)
{
    static int counter = 0;
    return KPathGetTempDirectory().Buffer() + std::string("/rud6_") + std::to_string(getpid()) +
           "_" + std::to_string(++counter) + "_" + tag + ".rud";
}

// An ASSERT leaves only this function, not the test that called it, though the test is still
// marked as failed.
void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // An empty vector may have a null data pointer, so nothing is written then; the file still
    // exists with a length of zero, which the test of damaged files needs as a case.
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// Counts plug-in events of one type.
template <class Event>
class KEventCounter : public krudevents::KRudEventHandler {
public:
    // The handler keeps a reference to the count and a pointer to the document, so both variables
    // must outlive the last event sent. Without a document pointer it only counts.
    explicit KEventCounter(int& count, KRudDocument** document = nullptr)
        : mCount(count), mDocument(document)
    {
    }
    int GetHandlerEventType() const override { return Event::GetStaticTypeId(); }
    void FunctionCall(const krudevents::KRudEventBase& event) override
    {
        // The cast below relies on GetHandlerEventType: the handler is registered for the type of
        // Event alone, so no other event should arrive. As the cast is compiled for each Event
        // used, that class needs a GetDocument even where only the count is wanted.
        ++mCount;
        if (mDocument)
            *mDocument = static_cast<const Event&>(event).GetDocument();
    }

private:
    int& mCount;
    KRudDocument** mDocument;
};

// Gives each test its own manager and scene, and removes the files it wrote. The settings object
// is not its own but shared by the process, so SetUp puts the values used here back to a known
// state.
class KReaderRud6Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        mScene = KRudScene::Create(mManager, "");
        KRudIOSettings* settings = KRudIOSettings::GetInstance();
        ASSERT_NE(settings, nullptr);
        // A password, template flag or model count left by an earlier test would change what the
        // next one sees, so all three are reset. The count of 0 also lets a test tell that a later
        // 2 or 3 was really put there by a reader.
        settings->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password", KString());
        settings->SetBoolProp(kRudImportTemplate, false);
        settings->SetIntProp(kRudImportModelCount, 0);
    }
    void TearDown() override
    {
        // The result of remove is ignored, since some tests have already deleted their file and
        // others record a path before anything is written to it.
        for (const std::string& path : mPaths)
            remove(path.c_str());
        mManager->Destroy();
    }

    std::string Write(Form form, const rud6test::Writer& content = rud6test::WriteSceneContent,
                      const char* password = nullptr)
    {
        const std::string path = TempPath(rud6test::FormName(form));
        // The path is recorded before the file is written, so that a write that fails halfway
        // still gets cleaned up.
        mPaths.push_back(path);
        rud6test::Writer summary;
        // The summary takes its model count from the settings. The count is set to 2 only while
        // the section is written and then put back to 0, so a test that finds 2 afterwards knows
        // that it came from the file.
        if (form == Form::eBINARY_SUMMARY) {
            summary = [this](KRud& rud) {
                KRudIOSettings::GetInstance()->SetIntProp(kRudImportModelCount, 2);
                KRudStreamOptionsRudReader* options = KRudStreamOptionsRudReader::Create(mManager, "");
                EXPECT_TRUE(KRudWriteSummarySection(rud, *options, false));
                options->Destroy();
                KRudIOSettings::GetInstance()->SetIntProp(kRudImportModelCount, 0);
            };
        }
        EXPECT_TRUE(rud6test::WriteFile(path, form, content, summary, password));
        return path;
    }

    // Opens, takes the parsed options and reads into the scene.
    bool ReadScene(KRudReaderRud6& reader, const std::string& path)
    {
        // Both flags are passed so that axis information and statistics are there after the open;
        // GetStatistics is expected to fail after a plain FileOpen.
        if (!reader.FileOpenWithFlags(path.c_str(),
                                      KRudReader::eREAD_AXIS_INFO | KRudReader::eREAD_STATISTICS))
            return false;
        // Parsing is allowed here, so files without a summary get options as well. A null result
        // ends the attempt with the reason left in the reader for the caller.
        KRudStreamOptions* options = reader.GetReadOptions(true);
        if (!options)
            return false;
        // The result is held back until the options are destroyed, so they go on success and
        // failure alike. The reader stays open, and its error ID can still be asked for.
        const bool read = reader.Read(mScene, options);
        options->Destroy();
        return read;
    }

    // The scene member of that name.
    KRudObject* Member(const char* name) const
    {
        // Looks only at the objects connected straight to the scene's root property, and takes the
        // bare name: "Sun" here, but "Model::Sun" for the reader's FindObject. The first object of
        // a name wins, and null means there is none.
        const KRudProperty root(mScene->GetRootProperty());
        for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
            if (!strcmp(root.GetSrcObject(i)->GetName(), name))
                return root.GetSrcObject(i);
        }
        return nullptr;
    }

    // Created in SetUp and destroyed in TearDown. The scene is made with this manager and not
    // destroyed by itself, so neither may be used once the manager is gone.
    KRudSdkManager* mManager = nullptr;
    KRudScene* mScene = nullptr;
    std::vector<std::string> mPaths;
};

// Runs the same test body once for each Form in the list given at the instantiation below.
class KReaderRud6FormTest : public KReaderRud6Test,
                            public ::testing::WithParamInterface<Form> {};

TEST_P(KReaderRud6FormTest, EveryFormReadsBackTheSameScene)
{
    const std::string path = Write(GetParam());
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    ASSERT_TRUE(ReadScene(reader, path)) << reader.GetLastErrorString();

    int major = 0, minor = 0, revision = 0;
    reader.GetVersion(major, minor, revision);
    EXPECT_EQ(std::vector<int>({major, minor, revision}), std::vector<int>({6, 1, 0}));
    // The default of -1 keeps a setting that is missing apart from one that holds 0.
    EXPECT_EQ(KRudIOSettings::GetInstance()->GetIntProp(kRudImportModelCount, -1), 2);
    EXPECT_STREQ(mScene->GetName(), "Solar");

    KRudNode* sun = KRudCast<KRudNode>(Member("Sun"));
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(reader.FindObject("Model::Sun"), sun);
    // The root node is found under the name "Model::Scene", although the scene itself is called
    // "Solar".
    EXPECT_EQ(reader.FindObject("Model::Scene"), mScene->GetRootNode());
    double translation[3] = {};
    const KRudProperty lcl = sun->FindProperty("Lcl Translation");
    // Each Get is asserted before its value is compared. The variables are used again further
    // down, so a Get that wrote nothing would otherwise leave an earlier value to be checked.
    ASSERT_TRUE(lcl.Get(translation, eRUD_VECTOR));
    EXPECT_EQ(std::vector<double>(translation, translation + 3), std::vector<double>({1, 2, 3}));
    EXPECT_TRUE(lcl.GetFlag(eFLAG_ANIMATABLE));
    EXPECT_FALSE(lcl.GetFlag(eFLAG_USER_DEFINED));

    // A user-defined int with its limits; a user-defined enum with its names.
    const KRudProperty moons = sun->FindProperty("Moons");
    int value = 0;
    ASSERT_TRUE(moons.Get(&value, eRUD_INTEGER));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(moons.GetFlag(eFLAG_USER_DEFINED));
    EXPECT_EQ(moons.GetMinLimit(), 0.0);
    EXPECT_EQ(moons.GetMaxLimit(), 10.0);
    const KRudProperty kind = sun->FindProperty("Kind");
    // Three names make 2 the index of the last, "Ice"; the value stored is the index 1, not a
    // name.
    ASSERT_EQ(kind.GetEnumCount(), 3);
    EXPECT_STREQ(kind.GetEnumValue(2), "Ice");
    ASSERT_TRUE(kind.Get(&value, eRUD_INTEGER));
    EXPECT_EQ(value, 1);
    KString label;
    ASSERT_TRUE(sun->FindProperty("Label").Get(&label, eRUD_KSTRING));
    EXPECT_STREQ(label.Buffer(), "hot");
    // The mask keeps the lower 20 bits, so flags above them, which this check does not cover,
    // cannot disturb the comparison with 5.
    EXPECT_EQ(sun->GetObjectFlags() & 0xFFFFFu, 5u);

    // The template gives the Sun its "Orbit"; the Earth sets its own.
    double orbit = 0.0;
    ASSERT_TRUE(sun->FindProperty("Orbit").Get(&orbit, eRUD_NUMBER));
    EXPECT_EQ(orbit, 365.25);
    ASSERT_NE(Member("Earth"), nullptr);
    ASSERT_TRUE(Member("Earth")->FindProperty("Orbit").Get(&orbit, eRUD_NUMBER));
    EXPECT_EQ(orbit, 1.0);

    // A type no class has: a generic object of a class made for it.
    KRudObject* gear = Member("Gear");
    ASSERT_NE(gear, nullptr);
    // The class made for an unknown type is named after type and sub-type joined by an underscore,
    // here "Widget" and "Cog".
    EXPECT_STREQ(gear->GetRuntimeClassId().GetName(), "Widget_Cog");
    ASSERT_TRUE(gear->FindProperty("Teeth").Get(&value, eRUD_INTEGER));
    EXPECT_EQ(value, 12);

    const KRudColor ambient = mScene->GetGlobalLightSettings().GetAmbientColor();
    // 0.3 has no exact binary form, so the equality also demands that the ASCII forms keep enough
    // digits to give back the very same double.
    EXPECT_EQ(ambient.GetBlue(), 0.3);
    ASSERT_EQ(mScene->GetGlobalLightSettings().GetShadowPlaneCount(), 1);
    EXPECT_EQ(mScene->GetGlobalLightSettings().GetShadowIntensity(), 0.5);

    KRudStatistics statistics;
    // Works because ReadScene asked for the statistics at the open. Names and counts are parallel
    // arrays: entry 0 has a count of 2, and entry 1 is called "Widget".
    ASSERT_TRUE(reader.GetStatistics(&statistics));
    ASSERT_EQ(statistics.mItemName.GetCount(), 2);
    EXPECT_STREQ(statistics.mItemName[1]->Buffer(), "Widget");
    EXPECT_EQ(statistics.mItemCount[0], 2);
}

// The names returned by the last argument become part of the test names, so GoogleTest needs them
// unique and free of characters other than letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, KReaderRud6FormTest,
                         ::testing::Values(Form::eBINARY, Form::eBINARY_BIG_ENDIAN, Form::eASCII,
                                           Form::eASCII_CRLF, Form::eBINARY_SUMMARY,
                                           Form::eENCRYPTED),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             return std::string(rud6test::FormName(info.param));
                         });

TEST_F(KReaderRud6Test, ReadOptionsComeFromTheSummaryOrAParseAndNeverWriteTheFile)
{
    // Without a summary and without parsing there is nothing to answer.
    const std::string plain = Write(Form::eBINARY);
    {
        KRudReaderRud6 reader(*mManager, nullptr, 0);
        ASSERT_TRUE(reader.FileOpen(plain.c_str()));
        EXPECT_EQ(reader.GetReadOptions(false), nullptr);
    }
    // A cached summary answers without a parse.
    {
        KRudReaderRud6 reader(*mManager, nullptr, 0);
        ASSERT_TRUE(reader.FileOpen(Write(Form::eBINARY_SUMMARY).c_str()));
        KRudStreamOptions* options = reader.GetReadOptions(false);
        ASSERT_NE(options, nullptr);
        // Write put the count back to 0, so the 2 can only have been restored from the summary in
        // the file.
        EXPECT_EQ(KRudIOSettings::GetInstance()->GetIntProp(kRudImportModelCount, -1), 2);
        options->Destroy();
    }
    // A parse counts the models and spots a template file.
    const std::string marked = Write(Form::eBINARY, [](KRud& rud) {
        // Three models are written, and the one called ~rudexport~ marks the file as a template.
        // The marker counts as a model too, which is why 3 is expected below and not 2.
        rud6test::Block(rud, "Definitions", [](KRud& r) { rud6test::ObjectType(r, "Model", 3); });
        rud6test::Block(rud, "Objects", [](KRud& r) {
            for (const char* name : {"Model::A", "Model::B", "Model::~rudexport~"})
                rud6test::Object(r, "Model", name, "Null", [](KRud&) {});
        });
    });
    struct stat before = {};
    ASSERT_EQ(stat(marked.c_str(), &before), 0);
    const std::vector<char> bytes = rud6test::FileBytes(marked);
    // Write permission is taken away so that an open for writing would normally fail. This changes
    // the mode but not the modification time, so the time taken before can still be compared.
    ASSERT_EQ(chmod(marked.c_str(), 0444), 0);
    {
        KRudReaderRud6 reader(*mManager, nullptr, 0);
        ASSERT_TRUE(reader.FileOpen(marked.c_str()));
        KRudStreamOptions* options = reader.GetReadOptions(true);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(KRudIOSettings::GetInstance()->GetIntProp(kRudImportModelCount, -1), 3);
        EXPECT_TRUE(KRudIOSettings::GetInstance()->GetBoolProp(kRudImportTemplate, false));
        EXPECT_TRUE(reader.Read(mScene, options));
        options->Destroy();
        // Closing comes before the second look at the file, so anything written as late as the
        // close would show as well.
        EXPECT_TRUE(reader.FileClose());
    }
    // The read-only file imported, and neither its bytes nor its time moved.
    struct stat after = {};
    ASSERT_EQ(stat(marked.c_str(), &after), 0);
    EXPECT_EQ(rud6test::FileBytes(marked), bytes);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    // A write within the same second would leave the seconds equal, so the nanoseconds are
    // compared too.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_NE(Member("~rudexport~"), nullptr);
}

TEST_F(KReaderRud6Test, OptionsOfAnotherClassFailAfterThePreImportEvent)
{
    int preImports = 0, postImports = 0;
    KRudDocument* announced = nullptr;
    // The events of the import go to the handlers of a plug-in container, so the counters are
    // added to its emitter and the container to the manager before any read starts.
    auto* container = new KRudPluginContainer;
    container->GetEmitter().AddHandler(
        new KEventCounter<KRudEventPreImport>(preImports, &announced));
    container->GetEmitter().AddHandler(new KEventCounter<KRudEventPostImport>(postImports));
    ASSERT_TRUE(mManager->AddPluginContainer(container));

    // Something already in the scene shows how far the failing read gets: the child is expected to
    // be gone afterwards, so the scene is cleared even though nothing is read into it.
    KRudNode* stale = KRudNode::Create(mManager, "Stale");
    mScene->GetRootNode()->AddChild(stale);
    const std::string path = Write(Form::eBINARY);
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    // Options of the DXF reader are valid options of the wrong class, which tests the check of the
    // class and not one for null.
    KRudStreamOptions* other = KRudStreamOptionsDxfReader::Create(mManager, "");
    // A caller's locale with a decimal comma, where the system has one.
    setlocale(LC_NUMERIC, "de_DE.utf8");
    // Where the system lacks that locale the call above changes nothing, and the test goes on with
    // the current one. The name is copied into a string because a later setlocale may overwrite
    // the text it returned.
    const std::string localeBefore = setlocale(LC_NUMERIC, nullptr);
    EXPECT_FALSE(reader.Read(mScene, other));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eSTREAM_OPTIONS_NOT_SET);
    // The reader may change the numeric locale while it works, but has to put the caller's back on
    // the failing path as on the successful one below.
    EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), localeBefore);
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
    EXPECT_EQ(preImports, 1);
    EXPECT_EQ(announced, mScene);
    EXPECT_EQ(postImports, 0);
    other->Destroy();

    // A successful read sends both.
    KRudStreamOptions* options = reader.GetReadOptions(true);
    ASSERT_TRUE(reader.Read(mScene, options));
    options->Destroy();
    EXPECT_EQ(postImports, 1);
    EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), localeBefore);
    // The locale belongs to the whole process, so it is set to "C" for the tests that follow.
    setlocale(LC_NUMERIC, "C");
}

TEST_F(KReaderRud6Test, AWrongPasswordFailsInTheReaderAndTheImporter)
{
    // The last argument is the file's password. The settings then hold a different one, and that
    // is where the reader looks for it.
    const std::string path = Write(Form::eBINARY, rud6test::WriteSceneContent, "secret");
    KRudIOSettings::GetInstance()->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password",
                                                  KString("guess"));
    {
        KRudReaderRud6 reader(*mManager, nullptr, 0);
        EXPECT_FALSE(ReadScene(reader, path));
        EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eWRONG_PASSWORD);
    }
    KRudImporter* importer = KRudImporter::Create(mManager, "");
    ASSERT_TRUE(importer->Initialize(path.c_str()));
    EXPECT_FALSE(importer->Import(mScene));
    // The importer reports the failure under its own ID, not with the eWRONG_PASSWORD of the
    // reader beneath it.
    EXPECT_EQ(importer->GetLastErrorID(), KRudIO::ePASSWORD_ERROR);

    // The same importer succeeds without another Initialize, so the password is taken from the
    // settings at the import and not remembered from the first attempt.
    KRudIOSettings::GetInstance()->SetKStringProp("Import|AdvOptGrp|FileFormat|Rud|Password",
                                                  KString("secret"));
    EXPECT_TRUE(importer->Import(mScene)) << importer->GetError().GetLastErrorString();
    EXPECT_NE(Member("Sun"), nullptr);
    importer->Destroy();
}

TEST_F(KReaderRud6Test, TheImporterReadsAFileOfNodesWithProperties)
{
    const std::string path = Write(Form::eBINARY);
    KRudImporter* importer = KRudImporter::Create(mManager, "");
    ASSERT_TRUE(importer->Initialize(path.c_str()));
    int major = 0, minor = 0, revision = 0;
    // The version can be asked for after Initialize alone, before anything is imported.
    importer->GetFileVersion(major, minor, revision);
    EXPECT_EQ(major, 6);
    ASSERT_TRUE(importer->Import(mScene)) << importer->GetError().GetLastErrorString();
    // The scene was made by the manager and keeps what was read, so the importer can go before the
    // objects are checked.
    importer->Destroy();
    KRudObject* earth = Member("Earth");
    ASSERT_NE(KRudCast<KRudNode>(earth), nullptr);
    double orbit = 0.0;
    ASSERT_TRUE(earth->FindProperty("Orbit").Get(&orbit, eRUD_NUMBER));
    EXPECT_EQ(orbit, 1.0);
}

// Damaged files fail with the field file's reason or read what they can.
TEST_F(KReaderRud6Test, TruncatedAndMalformedFilesFailCleanly)
{
    const std::vector<char> whole = rud6test::FileBytes(Write(Form::eBINARY));
    const std::vector<char> ascii = rud6test::FileBytes(Write(Form::eASCII));
    std::vector<std::vector<char>> damaged;
    // Truncations give the cases 0 to 5: an empty file, two very short ones, a third, a half, and
    // a file lacking just its last byte.
    for (size_t length : {size_t{0}, size_t{10}, size_t{27}, whole.size() / 3, whole.size() / 2,
                          whole.size() - 1})
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<long>(length));
    for (size_t at : {size_t{30}, whole.size() / 4, whole.size() / 2, whole.size() - 40}) {
        std::vector<char> flipped = whole;
        // XOR with a value other than zero changes the byte whatever it was: 0x00 becomes 0x5A and
        // 0x5A becomes 0x00. These four files, cases 6 to 9, keep their full length and are
        // damaged at one place each.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        damaged.push_back(flipped);
    }
    // Case 10 is the only text file, cut in the middle.
    damaged.emplace_back(ascii.begin(), ascii.begin() + static_cast<long>(ascii.size() / 2));

    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string path = TempPath("damaged");
        mPaths.push_back(path);
        WriteBytes(path, damaged[i]);
        KRudReaderRud6 reader(*mManager, nullptr, 0);
        // Success is allowed, since some damage leaves enough to read. Only a failure is held to a
        // rule: it must leave an ID other than -1, the value of no error, and a message.
        if (!ReadScene(reader, path)) {
            EXPECT_NE(reader.GetLastErrorID(), -1);
            EXPECT_STRNE(reader.GetLastErrorString(), "");
        }
        KRudImporter* importer = KRudImporter::Create(mManager, "");
        // Import runs only if Initialize succeeded, and a failure of either must leave an error
        // ID.
        if (!importer->Initialize(path.c_str()) || !importer->Import(mScene)) {
            EXPECT_NE(importer->GetLastErrorID(), -1);
        }
        importer->Destroy();
    }
}

// The blob of the scene below, with one entry whose data is given by chunk.
void WriteBlobScene(KRud& rud, int count, const rud6test::Writer& chunks)
{
    rud6test::Block(rud, "Definitions", [](KRud& r) { rud6test::ObjectType(r, "Model", 1); });
    rud6test::Block(rud, "Objects", [&](KRud& r) {
        rud6test::Object(r, "Model", "Model::Data", "Null", [&](KRud& m) {
            rud6test::Block(m, "Properties60", [&](KRud& p) {
                rud6test::BeginProperty(p, "Payload", "Blob", "");
                // The count is written as given, whatever the chunks hold, so a test can make the
                // two disagree.
                p.FieldWriteInt(count);
                p.FieldWriteBlockBegin();
                chunks(p);
                p.FieldWriteBlockEnd();
                p.FieldWriteEnd();
            });
        });
    });
}

TEST_F(KReaderRud6Test, BlobsTakeTheBytesPresentUpToTheirCount)
{
    // mChunks holds the pieces written to the file and mBlob the bytes expected in the property.
    // mRead chooses only the expected error ID, none or a corrupt file; ReadScene must return true
    // in each case.
    struct Case {
        const char* mName;
        int mCount;
        std::vector<std::string> mChunks;
        bool mRead;
        std::string mBlob;
    };
    // The smaller of count and bytes present decides. A count of 4 with "abc" and "def" takes
    // three bytes and then one, giving "abcd". A count of two billion with "abc" gives three
    // bytes. A count of -5 takes none and reports a corrupt file.
    const Case cases[] = {
        {"huge count, three bytes", 2000000000, {"abc"}, true, "abc"},
        {"more bytes than the count", 4, {"abc", "def"}, true, "abcd"},
        {"negative count", -5, {"abc"}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        const std::string path = Write(Form::eBINARY, [&](KRud& rud) {
            WriteBlobScene(rud, c.mCount, [&](KRud& r) {
                r.FieldWriteBegin("BinaryData");
                // The pieces become separate raw values of one field, so the reader has to join
                // them and may have to stop within one.
                for (const std::string& chunk : c.mChunks)
                    r.FieldWriteRaw(chunk.data(), static_cast<int>(chunk.size()));
                r.FieldWriteEnd();
            });
        });
        KRudReaderRud6 reader(*mManager, nullptr, 0);
        size_t largest = 0;
        {
            // The measuring object lives only around the read, and its result is taken before it
            // goes, so the test's own allocations stay out.
            KLargestRequest hooks;
            EXPECT_TRUE(ReadScene(reader, path));
            largest = KLargestRequest::Largest();
        }
        // The limit is 1,048,576 bytes. Reserving the two billion bytes the first case claims
        // would break it, so the memory asked for must follow the data present and not the count.
        EXPECT_LT(largest, size_t{1} << 20);
        const KRudProperty payload = Member("Data")->FindProperty("Payload");
        rudBlob blob;
        ASSERT_TRUE(payload.Get(&blob, eRUD_BLOB));
        // An empty blob may have no data pointer, and a std::string must not be built from null,
        // so an empty text takes its place.
        EXPECT_EQ(std::string(static_cast<const char*>(blob.Access()) ? static_cast<const char*>(blob.Access()) : "",
                              static_cast<size_t>(blob.Size())),
                  c.mBlob);
        EXPECT_EQ(reader.GetLastErrorID(), c.mRead ? -1 : KRudReader::eFILE_CORRUPTED);
    }
}

TEST_F(KReaderRud6Test, AnUndecodableBinaryDataChunkReportsACorruptFile)
{
    const std::string path = Write(Form::eBINARY, [](KRud& rud) {
        // The field holds the integer 7 where raw bytes are expected, so there is nothing to
        // decode although the count says 3.
        WriteBlobScene(rud, 3, [](KRud& r) { r.FieldWriteNamedInt("BinaryData", 7); });
    });
    KRudImporter* importer = KRudImporter::Create(mManager, "");
    ASSERT_TRUE(importer->Initialize(path.c_str()));
    // The result is left unchecked: the importer only has to get through the file. The error ID is
    // checked on the reader below, and the property must still exist with an empty blob.
    importer->Import(mScene);
    importer->Destroy();
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    ReadScene(reader, path);
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_CORRUPTED);
    rudBlob blob;
    Member("Data")->FindProperty("Payload").Get(&blob, eRUD_BLOB);
    EXPECT_EQ(blob.Size(), 0);
}

TEST_F(KReaderRud6Test, DispatchKeepsTheFirstOfANameAndRegistersAnUnknownPairOnce)
{
    const std::string path = Write(Form::eBINARY, [](KRud& rud) {
        rud6test::Block(rud, "Definitions", [](KRud& r) {
            rud6test::ObjectType(r, "Model", 2);
            rud6test::ObjectType(r, "Gizmo", 2);
        });
        rud6test::Block(rud, "Objects", [](KRud& r) {
            // Two models share the full name "Model::Twin" and differ in sub-type. Both must
            // become objects of the scene, while the lookup by name keeps the first.
            for (const char* sub : {"Null", "Mesh"})
                rud6test::Object(r, "Model", "Model::Twin", sub, [](KRud&) {});
            for (const char* name : {"Gizmo::One", "Gizmo::Two"})
                rud6test::Object(r, "Gizmo", name, "Spinner", [](KRud&) {});
            // This type has no entry in the definitions written above, so its object is skipped
            // and FindObject gives null for it.
            rud6test::Object(r, "Unlisted", "Unlisted::Never", "X", [](KRud&) {});
        });
    });
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    ASSERT_TRUE(ReadScene(reader, path));
    const KRudProperty root(mScene->GetRootProperty());
    // Collected in scene order, so twins[0] is the model read first.
    std::vector<KRudObject*> twins;
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        if (!strcmp(root.GetSrcObject(i)->GetName(), "Twin"))
            twins.push_back(root.GetSrcObject(i));
    }
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(reader.FindObject("Model::Twin"), twins[0]);

    // The registry knows the made class by type and sub-type, "Gizmo_Spinner". Both gizmos must
    // carry this one ID; a class made for each object would differ in the second.
    const KRudClassId spinner = KRudClassRegistry::FindClass("Gizmo_Spinner");
    ASSERT_TRUE(spinner.IsValid());
    EXPECT_EQ(reader.FindObject("Gizmo::One")->GetRuntimeClassId(), spinner);
    EXPECT_EQ(reader.FindObject("Gizmo::Two")->GetRuntimeClassId(), spinner);
    EXPECT_EQ(reader.FindObject("Unlisted::Never"), nullptr);

    // A second read of the file finds the class made by the first.
    KRudReaderRud6 again(*mManager, nullptr, 0);
    ASSERT_TRUE(ReadScene(again, path));
    EXPECT_EQ(again.FindObject("Gizmo::One")->GetRuntimeClassId(), spinner);
}

// Models read one after the other whose sub-types change, return or are
// missing each get the attribute of their own sub-type.
TEST_F(KReaderRud6Test, EachModelTakesTheAttributeOfItsOwnSubType)
{
    // The order is the point of the table. A and B repeat a sub-type, C changes it, D has none and
    // becomes a mesh, and E goes back to "Null". An attribute kept from the model before would
    // show at C, D, E or F.
    const struct {
        const char* mFullName;
        const char* mSubType;
        int mAttributeType;
    } models[] = {{"Model::A", "Null", KRudNodeAttribute::eNULL},
                  {"Model::B", "Null", KRudNodeAttribute::eNULL},
                  {"Model::C", "Light", KRudNodeAttribute::eLIGHT},
                  {"Model::D", "", KRudNodeAttribute::eMESH},
                  {"Model::E", "Null", KRudNodeAttribute::eNULL},
                  {"Model::F", "LimbNode", KRudNodeAttribute::eSKELETON}};
    const std::string path = Write(Form::eBINARY, [&](KRud& rud) {
        rud6test::Block(rud, "Definitions",
                        [](KRud& r) { rud6test::ObjectType(r, "Model", 6); });
        rud6test::Block(rud, "Objects", [&](KRud& r) {
            for (const auto& model : models)
                rud6test::Object(r, "Model", model.mFullName, model.mSubType, [](KRud&) {});
        });
    });
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    ASSERT_TRUE(ReadScene(reader, path));
    for (const auto& model : models) {
        SCOPED_TRACE(model.mFullName);
        KRudNode* node = KRudCast<KRudNode>(reader.FindObject(model.mFullName));
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetNodeAttribute(), nullptr);
        EXPECT_EQ(node->GetNodeAttribute()->GetAttributeType(), model.mAttributeType);
    }
}

TEST_F(KReaderRud6Test, AnUnloadedExternalReferenceLeavesError9AfterASuccessfulRead)
{
    std::vector<KRudExternalDocumentInfo> announced;
    // Listens for referenced documents on the scene and keeps what each event tells.
    class KAnnounced : public krudevents::KRudEventHandler {
    public:
        explicit KAnnounced(std::vector<KRudExternalDocumentInfo>& infos) : mInfos(infos) {}
        int GetHandlerEventType() const override
        {
            return KRudEventReferencedDocument::GetStaticTypeId();
        }
        void FunctionCall(const krudevents::KRudEventBase& event) override
        {
            // The vector stores a copy of the event's document information, so the entries can be
            // checked after the event is gone.
            mInfos.push_back(static_cast<const KRudEventReferencedDocument&>(event));
        }

    private:
        std::vector<KRudExternalDocumentInfo>& mInfos;
    };
    mScene->AddHandler(new KAnnounced(announced));
    const std::string path = Write(Form::eBINARY, [](KRud& rud) {
        rud6test::Block(rud, "References", [](KRud& r) {
            // The first entry describes the outside file: its path, the type "Library" and a
            // nested document called "Inner". These three values are what the event must carry.
            r.FieldWriteBegin("FilePathUrl");
            r.FieldWriteString("planets.rud");
            r.FieldWriteBlockBegin();
            r.FieldWriteNamedString("ObjectType", "Library");
            rud6test::Block(r, "Document", [](KRud& d) {
                d.FieldWriteBegin("Document");
                d.FieldWriteString("Inner");
                d.FieldWriteEnd();
            });
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
            // The second entry refers to one object in an outside document. It raises no event of
            // its own, as exactly one is expected.
            r.FieldWriteBegin("Reference");
            r.FieldWriteString("Reference_1");
            r.FieldWriteString("External");
            r.FieldWriteBlockBegin();
            r.FieldWriteNamedString("Object", "Model::Moon");
            r.FieldWriteBegin("Document");
            r.FieldWriteString("Planets");
            r.FieldWriteEnd();
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
        });
        rud6test::WriteSceneContent(rud);
    });
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    // A return of true does not mean that the error ID is clear: the scene is read, and the ID
    // still tells that a reference was not loaded. A caller who cares has to look at both.
    EXPECT_TRUE(ReadScene(reader, path));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eUNIDENTIFIED_ERROR);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_STREQ(announced[0].mFilePathUrl.Buffer(), "planets.rud");
    EXPECT_STREQ(announced[0].mClassName.Buffer(), "Library");
    EXPECT_STREQ(announced[0].mDocumentName.Buffer(), "Inner");
}

TEST_F(KReaderRud6Test, OpeningAndClosingReportTheFieldFilesReasons)
{
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    EXPECT_FALSE(reader.FileClose());
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);
    // TempPath creates nothing, so this name leads to no file.
    EXPECT_FALSE(reader.FileOpen(TempPath("missing").c_str()));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);
    EXPECT_EQ(reader.GetReadOptions(true), nullptr);
    // With no document, no options and no open file, the missing document is the reason that is
    // reported.
    EXPECT_FALSE(reader.Read(nullptr, nullptr));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eINVALID_DOCUMENT_HANDLE);

    // Without bit 0 the axis information is the default.
    KRudAxisSystem axes = KRudAxisSystem::ZUpRightHanded;
    KRudSystemUnit unit = KRudSystemUnit::m;
    ASSERT_TRUE(reader.FileOpen(Write(Form::eASCII).c_str())) << reader.GetLastErrorString();
    ASSERT_TRUE(reader.GetAxisInfo(&axes, &unit));
    int sign = 0, defaultSign = 0;
    // The signs are filled in because GetUpVector needs somewhere to put them; only the axis is
    // compared.
    EXPECT_EQ(axes.GetUpVector(sign), KRudAxisSystem::SceneDefault.GetUpVector(defaultSign));
    EXPECT_EQ(axes.GetCoorSystem(), KRudAxisSystem::SceneDefault.GetCoorSystem());
    EXPECT_TRUE(unit == KRudSystemUnit::cm);
    KRudStatistics statistics;
    // The file was opened without asking for statistics, so there are none to give.
    EXPECT_FALSE(reader.GetStatistics(&statistics));
    EXPECT_TRUE(reader.FileClose());
}

// The file opened to choose the reader is taken as it is open by the next
// open of the same name, whatever that open reads at once, when an importer
// keeps the header information; any other open, one after a close, or one
// of a reader without an importer goes to the folder again. A file removed
// from its folder shows which.
TEST_F(KReaderRud6Test, AProbedFileIsTakenOpenOnlyByTheNextOpenOfItsName)
{
    KRudImporter* importer = KRudImporter::Create(mManager, "");
    ASSERT_NE(importer, nullptr);
    const std::string path = Write(Form::eBINARY_SUMMARY);
    KRudReaderRud6 reader(*mManager, importer, 0);
    ASSERT_TRUE(reader.FileOpenToProbe(path.c_str())) << reader.GetLastErrorString();
    // On POSIX systems a removed file keeps its content as long as someone has it open. The name
    // is gone, so the next open can succeed only with the file the probe still holds.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_TRUE(ReadScene(reader, path)) << reader.GetLastErrorString();
    EXPECT_NE(Member("Sun"), nullptr);
    KRudStatistics statistics;
    // The statistics were not asked for by the probe, so the open that took over the file must
    // have read them itself.
    EXPECT_TRUE(reader.GetStatistics(&statistics));
    EXPECT_TRUE(reader.FileClose());
    // The close ended the only hold on the removed file, so the same name now fails.
    EXPECT_FALSE(reader.FileOpen(path.c_str()));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);

    const std::string closed = Write(Form::eBINARY);
    ASSERT_TRUE(reader.FileOpenToProbe(closed.c_str()));
    // Closing right after a probe drops the held file too, and the open that follows has to find
    // it by name.
    EXPECT_TRUE(reader.FileClose());
    ASSERT_EQ(std::remove(closed.c_str()), 0);
    EXPECT_FALSE(reader.FileOpen(closed.c_str()));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);

    EXPECT_FALSE(reader.FileOpenToProbe(path.c_str()));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);

    const std::string alone = Write(Form::eASCII);
    KRudReaderRud6 withoutImporter(*mManager, nullptr, 0);
    // The probe itself works without an importer, but the file is not kept for the next open,
    // which then looks for the removed name and fails.
    ASSERT_TRUE(withoutImporter.FileOpenToProbe(alone.c_str()));
    ASSERT_EQ(std::remove(alone.c_str()), 0);
    EXPECT_FALSE(withoutImporter.FileOpen(alone.c_str()));
    importer->Destroy();
}

}  // namespace
}  // namespace rudsdk_20102

namespace rudsdk_20102 {
namespace {

TEST_F(KReaderRud6Test, PathEntriesNodeAttributeEntriesAndTheFirstTemplate)
{
    const std::string path = Write(Form::eASCII, [](KRud& rud) {
        rud6test::Block(rud, "Definitions", [](KRud& r) {
            rud6test::ObjectType(r, "Model", 1, [](KRud& t) {
                // Two templates for the same class differ only in the value of "Orbit". The model
                // does not set it, so the 10.0 found at the end shows that the first template
                // counts and the second does not replace it.
                for (double orbit : {10.0, 20.0}) {
                    t.FieldWriteBegin("PropertyTemplate");
                    t.FieldWriteString("KRudNode");
                    t.FieldWriteBlockBegin();
                    rud6test::Block(t, "Properties60", [orbit](KRud& p) {
                        rud6test::DoubleProperty(p, "Orbit", "double", "U", {orbit, 0.0, 100.0});
                    });
                    t.FieldWriteBlockEnd();
                    t.FieldWriteEnd();
                }
            });
        });
        rud6test::Block(rud, "Objects", [](KRud& r) {
            rud6test::Object(r, "Model", "Model::Probe", "Null", [](KRud& m) {
                rud6test::Block(m, "Properties60", [](KRud& p) {
                    // The compound is written before its member, and "Group|Inner" is then placed
                    // beneath it as "Inner".
                    rud6test::BeginProperty(p, "Group", "Compound", "U");
                    p.FieldWriteEnd();
                    rud6test::IntProperty(p, "Group|Inner", "int", "U", {4, 0, 9});
                    // No property "Missing" exists to hold the leaf, so the bar is not taken as a
                    // separator and the property gets the whole text as its name.
                    rud6test::BeginProperty(p, "Missing|Leaf", "KString", "");
                    p.FieldWriteString("kept whole");
                    p.FieldWriteEnd();
                    rud6test::DoubleProperty(p, "Aperture", "double", "N", {2.8});
                    // A data type that is not known gives no property, and the entries around it
                    // are still read.
                    rud6test::IntProperty(p, "Unknown", "NoSuchType", "", {1});
                });
            });
        });
    });
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    ASSERT_TRUE(ReadScene(reader, path));
    KRudObject* probe = Member("Probe");
    ASSERT_NE(probe, nullptr);
    const KRudProperty inner = probe->FindProperty("Group").Find("Inner");
    int value = 0;
    ASSERT_TRUE(inner.Get(&value, eRUD_INTEGER));
    EXPECT_EQ(value, 4);
    KString whole;
    ASSERT_TRUE(probe->FindProperty("Missing|Leaf").Get(&whole, eRUD_KSTRING));
    EXPECT_STREQ(whole.Buffer(), "kept whole");
    // The model has no attribute read with it: its 'N' entries are left out.
    EXPECT_FALSE(probe->FindProperty("Aperture").IsValid());
    EXPECT_FALSE(probe->FindProperty("Unknown").IsValid());
    double orbit = 0.0;
    ASSERT_TRUE(probe->FindProperty("Orbit").Get(&orbit, eRUD_NUMBER));
    EXPECT_EQ(orbit, 10.0);
}

}  // namespace
}  // namespace rudsdk_20102

namespace rudsdk_20102 {
namespace {

// Older files keep attribute values on the model: the node's property of
// an attribute property's name and data type gives it its value; one of
// the name and another data type gives nothing.
TEST_F(KReaderRud6Test, ValuesKeptOnTheModelReachItsAttributeByNameAndDataType)
{
    const std::string path = Write(Form::eBINARY, [](KRud& rud) {
        rud6test::Block(rud, "Definitions", [](KRud& r) {
            rud6test::ObjectType(r, "Model", 1, [](KRud& t) {
                t.FieldWriteBegin("PropertyTemplate");
                t.FieldWriteString("KRudNode");
                t.FieldWriteBlockBegin();
                rud6test::Block(t, "Properties60", [](KRud& p) {
                    // The template gives the node a "Size" of 25.0, and the object below sets
                    // 40.0. The attribute must receive the object's value, so the copy to it has
                    // to come after both are applied.
                    rud6test::DoubleProperty(p, "Size", "double", "U", {25.0, 0.0, 1000.0});
                    // The attribute has a "Look" too, but as an enum. This one is a string, so it
                    // stays on the node as "ring" and the attribute keeps eCROSS.
                    rud6test::BeginProperty(p, "Look", "KString", "U");
                    p.FieldWriteString("ring");
                    p.FieldWriteEnd();
                });
                t.FieldWriteBlockEnd();
                t.FieldWriteEnd();
            });
        });
        rud6test::Block(rud, "Objects", [](KRud& r) {
            rud6test::Object(r, "Model", "Model::Holder", "Null", [](KRud& m) {
                rud6test::Block(m, "Properties60", [](KRud& p) {
                    rud6test::DoubleProperty(p, "Size", "double", "", {40.0});
                });
            });
        });
    });
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    ASSERT_TRUE(ReadScene(reader, path));
    auto* holder = KRudCast<KRudNode>(Member("Holder"));
    ASSERT_NE(holder, nullptr);
    KRudNull* null = holder->GetNull();
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->mSize.Get(), 40.0);
    EXPECT_EQ(null->mLook.Get(), KRudNull::eCROSS);
    KString look;
    ASSERT_TRUE(holder->FindProperty("Look").Get(&look, eRUD_KSTRING));
    EXPECT_STREQ(look.Buffer(), "ring");
}

TEST_F(KReaderRud6Test, AnInternalReferenceMakesAnInstanceOfAnObjectReadBefore)
{
    const std::string path = Write(Form::eBINARY, [](KRud& rud) {
        // The reference is declared before the object it names has been read. It can only be
        // resolved later, when "Model::Copy" uses it, and by then "Model::Base" must exist.
        rud6test::Block(rud, "References", [](KRud& r) {
            r.FieldWriteBegin("Reference");
            r.FieldWriteString("Reference_1");
            r.FieldWriteString("Internal");
            r.FieldWriteBlockBegin();
            r.FieldWriteNamedString("Object", "Model::Base");
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
        });
        rud6test::Block(rud, "Definitions", [](KRud& r) { rud6test::ObjectType(r, "Model", 2); });
        rud6test::Block(rud, "Objects", [](KRud& r) {
            rud6test::Object(r, "Model", "Model::Base", "Null", [](KRud& m) {
                rud6test::Block(m, "Properties60", [](KRud& p) {
                    rud6test::DoubleProperty(p, "Orbit", "double", "U", {5.0, 0.0, 9.0});
                });
            });
            // Written field by field because the header has two more values after the sub-type:
            // the word "ReferenceTo" and the name of the reference declared above.
            r.FieldWriteBegin("Model");
            r.FieldWriteString("Model::Copy");
            r.FieldWriteString("Null");
            r.FieldWriteString("ReferenceTo");
            r.FieldWriteString("Reference_1");
            r.FieldWriteBlockBegin();
            r.FieldWriteNamedInt("Version", 232);
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
        });
    });
    KRudReaderRud6 reader(*mManager, nullptr, 0);
    ASSERT_TRUE(ReadScene(reader, path));
    // Unlike an external reference that is not loaded, an internal one that is resolved leaves no
    // error.
    EXPECT_EQ(reader.GetLastErrorID(), -1);
    KRudObject* base = reader.FindObject("Model::Base");
    KRudObject* copy = reader.FindObject("Model::Copy");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(copy, nullptr);
    // The instance is an object of its own with its own name, tied to the base by its reference.
    ASSERT_NE(copy, base);
    EXPECT_STREQ(copy->GetName(), "Copy");
    EXPECT_EQ(copy->GetReferenceTo(), base);
    double orbit = 0.0;
    // The copy has no "Orbit" in the file, so the 5.0 comes from the base it refers to.
    ASSERT_TRUE(copy->FindProperty("Orbit").Get(&orbit, eRUD_NUMBER));
    EXPECT_EQ(orbit, 5.0);
}

}  // namespace
}  // namespace rudsdk_20102
