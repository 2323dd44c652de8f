/*
 * Drives the reader and writer base classes through small subclasses that record or refuse what
 * reaches them. A stream given to FileOpenStream arrives in KTestReader::DoFileOpen as a file
 * name: the stream's own file, or a temporary copy whose life the tests follow by listing the
 * folder TMPDIR points at. Plugin parameters travel from ReadPluginParameters through the reader's
 * ReadObjectExtra into the plugin's ReadParameters. The later tests build small node trees and
 * check name and selection searches over them. TMPDIR is changed for the whole process until
 * TearDown puts it back.
 */
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "io_test_support.h"
#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudreader.h"
#include "rudfilesdk/io/krudwriter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudplugin.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "rudfilesdk/objectmodel/krudusernotification.h"
#include "tests/base/kfilesizelimit.h"

using namespace rudsdk_20102;

namespace {

// Records what it is asked to open, and what the file held then.
class KTestReader : public KRudReader {
public:
    using KRudReader::KRudReader;

    // Reads the content during the call, because a temporary copy may be gone by the time the test
    // looks. Counting the calls lets a test tell a refused open, where the count rises, from a
    // copy that failed earlier, where it stays 0.
    bool DoFileOpen(const char* fileName) override
    {
        ++mOpenCount;
        mOpenedName = fileName;
        mOpenedContent = KScratchFolder::Content(fileName);
        return mAcceptOpen;
    }
    bool DoFileClose() override { return true; }
    bool IsFileOpen() override { return mOpenCount > 0; }
    KRudStreamOptions* DoGetReadOptions(bool) override { return nullptr; }
    bool DoRead(KRudDocument*, KRudStreamOptions*) override { return false; }
    // Puts an integer property of 64 on the object the base class passes. The plugin test finds
    // that 64 again in ReadParameters, which shows that what is filled in here reaches the plugin.
    void ReadObjectExtra(KRudObject* object) override
    {
        const KRudProperty width =
            KRudProperty::CreateOnObject(object, "Width", KRudGetDataType(eDT_INTEGER));
        const int32_t value = 64;
        // Set is called on a copy because width is const; the copy refers to the same property, so
        // the value lands on the object.
        KRudProperty(width).Set(&value, eRUD_INTEGER);
    }

    int mOpenCount = 0;
    bool mAcceptOpen = true;
    std::string mOpenedName;
    std::string mOpenedContent;
};

// Points the system's temporary folder at a scratch folder for the test.
class KRudReaderTest : public IOSettingsTest {
protected:
    // Remembers both the old value and whether there was one, since an unset TMPDIR and an empty
    // one must be restored differently. The value is copied into a string before setenv, which may
    // invalidate the pointer getenv returned.
    void SetUp() override
    {
        IOSettingsTest::SetUp();
        const char* previous = std::getenv("TMPDIR");
        mPreviousTmp = previous ? previous : "";
        mHadTmp = previous != nullptr;
        setenv("TMPDIR", mTemp.Path("").c_str(), 1);
    }
    // Restores what SetUp saved, whatever the current value is, so a test may point TMPDIR
    // elsewhere meanwhile, as NoTemporaryFolderMeansNoOpen does.
    void TearDown() override
    {
        if (mHadTmp)
            setenv("TMPDIR", mPreviousTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::vector<std::string> TempFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mTemp.Path("")))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // A memory stream over content (kept alive by the test).
    KFile* MemoryStream(std::string& content)
    {
        // Content is taken by non-const reference, so a temporary string cannot be passed and
        // leave the stream with a dead buffer. The tests hand the stream to FileOpenStream and
        // neither delete nor use it afterwards.
        KMemoryFile* stream = new KMemoryFile;
        stream->SetBuffer(content.data(), content.size(), false);
        return stream;
    }

    // Receives the temporary copies; input files go to mFiles instead, so that TempFiles counts
    // only what the reader left.
    KScratchFolder mTemp;
    KScratchFolder mFiles;
    std::string mPreviousTmp;
    bool mHadTmp = false;
};

TEST_F(KRudReaderTest, AStreamNamingAFileOpensItByName)
{
    const std::string path = mFiles.Path("model.rud");
    KScratchFolder::SetContent(path, "on disk");
    KFile* stream = new KFile;
    ASSERT_TRUE(stream->Open(path.c_str(), KFile::eREAD, false));
    KTestReader reader(*mManager, 0);
    EXPECT_TRUE(reader.FileOpenStream(stream));
    EXPECT_EQ(reader.mOpenedName, path);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(reader.FileOpenStream(nullptr));
}

TEST_F(KRudReaderTest, AStreamWithoutAFileIsCopiedAndTheCopyRemovedAfterwards)
{
    std::string content(100000, '\0');
    // 7 and 256 share no factor, so the content runs through all 256 byte values, beginning with a
    // zero byte. A copy made as text, stopping at the first zero, would come out empty.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    {
        // The block ends the reader's life, so the check after it shows that the last copy goes
        // with the reader.
        KTestReader reader(*mManager, 0);
        ASSERT_TRUE(reader.FileOpenStream(MemoryStream(content)));
        EXPECT_EQ(reader.mOpenedContent, content);
        EXPECT_EQ(std::filesystem::path(reader.mOpenedName).parent_path(),
                  std::filesystem::path(mTemp.Path("")).parent_path());
        const std::vector<std::string> files = TempFiles();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].rfind("krudreader", 0), 0u);

        // Opening another stream ends the use of the first copy.
        std::string other = "second";
        ASSERT_TRUE(reader.FileOpenStream(MemoryStream(other)));
        EXPECT_EQ(reader.mOpenedContent, other);
        EXPECT_EQ(TempFiles().size(), 1u);
    }
    EXPECT_TRUE(TempFiles().empty());

    // A copy the reader refuses to open goes at once.
    KTestReader refusing(*mManager, 0);
    refusing.mAcceptOpen = false;
    EXPECT_FALSE(refusing.FileOpenStream(MemoryStream(content)));
    // The refusing reader is still alive here, so the removal was not left to its destructor.
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(KRudReaderTest, AShortCopyFailsAndLeavesNothingBehind)
{
    std::string content(100000, 'x');
    KTestReader reader(*mManager, 0);
    bool opened;
    {
        // The 100000 bytes do not fit under a limit of 40000, so the copy stops short. The limit
        // is an object in its own block, and opened lives outside it, so that the checks below run
        // once the limit object is gone.
        const KFileSizeLimit fullDisk(40000);
        ASSERT_TRUE(fullDisk.IsSet());
        opened = reader.FileOpenStream(MemoryStream(content));
    }

    EXPECT_FALSE(opened);
    EXPECT_EQ(reader.mOpenCount, 0);
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);
    EXPECT_STREQ(reader.GetLastErrorString(), "File not opened");
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(KRudReaderTest, NoTemporaryFolderMeansNoOpen)
{
    setenv("TMPDIR", mTemp.Path("missing").c_str(), 1);
    std::string content = "data";
    KTestReader reader(*mManager, 0);
    EXPECT_FALSE(reader.FileOpenStream(MemoryStream(content)));
    EXPECT_EQ(reader.GetLastErrorID(), KRudReader::eFILE_NOT_OPENED);
}

TEST_F(KRudReaderTest, TheFirstCameraResolutionWins)
{
    KTestReader reader(*mManager, 0);
    KString name("unchanged"), mode;
    double width = -1.0, height = -1.0;
    EXPECT_FALSE(reader.GetCurrentCameraResolution(name, mode, width, height));
    EXPECT_STREQ(name.Buffer(), "unchanged");
    EXPECT_EQ(width, -1.0);

    reader.SetCurrentCameraResolution("Producer", "Fixed", 640.0, 480.0);
    // Ignored: once a resolution is held, later ones do not replace it, so the results below are
    // 640 by 480 and not 1 by 2.
    reader.SetCurrentCameraResolution("Other", "Custom", 1.0, 2.0);
    ASSERT_TRUE(reader.GetCurrentCameraResolution(name, mode, width, height));
    EXPECT_STREQ(name.Buffer(), "Producer");
    EXPECT_STREQ(mode.Buffer(), "Fixed");
    EXPECT_EQ(width, 640.0);
    EXPECT_EQ(height, 480.0);
}

TEST_F(KRudReaderTest, BaseBehaviourAndErrorTexts)
{
    KTestReader reader(*mManager, 3);
    int major = 9, minor = 9, revision = 9;
    reader.GetVersion(major, minor, revision);
    EXPECT_EQ(major + minor + revision, 0);
    EXPECT_TRUE(reader.FileOpenWithFlags("name.rud", KRudReader::eREAD_AXIS_INFO));
    // A relative name is fixed to the current folder as it is opened.
    EXPECT_EQ(reader.mOpenedName, std::filesystem::current_path().string() + "/name.rud");
    EXPECT_FALSE(reader.GetAxisInfo(nullptr, nullptr));
    EXPECT_FALSE(reader.GetStatistics(nullptr));
    EXPECT_EQ(reader.GetLastErrorID(), -1);
    KString warnings("x");
    reader.GetWarnings(warnings);
    EXPECT_TRUE(warnings.IsEmpty());

    const struct {
        int mCode;
        const char* mText;
    } texts[] = {{KRudReader::eFILE_CORRUPTED, "File is corrupted"},
                 {KRudReader::eWRONG_PASSWORD, "Wrong password"},
                 {KRudReader::eDOCUMENT_NOT_SUPPORTED, "Document other than scene are not supported"},
                 {KRudReader::eFIELD_FILE_ERROR, ""}};
    for (const auto& t : texts) {
        // The text is looked up from the current code, so setting a code is enough to change the
        // string. A code without a text, as eFIELD_FILE_ERROR, gives an empty string and not null.
        reader.GetError().SetLastErrorID(t.mCode);
        EXPECT_STREQ(reader.GetLastErrorString(), t.mText);
    }
}

// Keeps what it was handed.
class KTestPlugin : public KRudPlugin {
public:
    KTestPlugin(const char* name, const char* version, int* width) : KRudPlugin(name, version), mWidth(width) {}
    void ReadParameters(KRudObject& parameters) override
    {
        mName = parameters.GetName();
        int32_t width = 0;
        parameters.FindProperty("Width").Get(&width, eRUD_INTEGER);
        *mWidth = width;
    }
    std::string mName;
    int* mWidth;
};

// Two plugins share width, so only the name recorded by the second shows where the parameters
// went. FindPlugin matches name and version together: "Exporter" 2.0 finds nothing although 2.1 is
// registered. The reader names the parameters object after the plugin, and the 64 comes from
// KTestReader::ReadObjectExtra.
TEST_F(KRudReaderTest, PluginParametersGoToTheirPlugin)
{
    int width = 0;
    auto* container = new KRudPluginContainer;
    container->AddPlugin(new KTestPlugin("Other", "1.0", &width));
    auto* plugin = new KTestPlugin("Exporter", "2.1", &width);
    container->AddPlugin(plugin);
    ASSERT_TRUE(mManager->AddPluginContainer(container));
    EXPECT_EQ(mManager->GetPluginCount(), 2);
    EXPECT_EQ(mManager->FindPlugin("Exporter", "2.1"), plugin);
    EXPECT_EQ(mManager->FindPlugin("Exporter", "2.0"), nullptr);

    KTestReader reader(*mManager, 0);
    reader.ReadPluginParameters("Exporter", "2.1");
    EXPECT_EQ(plugin->mName, "Exporter Parameters");
    EXPECT_EQ(width, 64);
}

// Three reports are made, two of them after the notification object is set. The notification
// therefore has one entry with two details, Ghost and Shade, while the reader's warnings hold
// three lines: Ghost, Ghost, Shade. A second missing plugin adds a detail to the existing entry
// and does not open a new one.
TEST_F(KRudReaderTest, AMissingPluginIsNotifiedOnceWithEachDetail)
{
    EXPECT_EQ(mManager->GetPluginCount(), 0);
    KTestReader reader(*mManager, 0);
    // Without a notification object, the warnings alone tell it.
    reader.ReadPluginParameters("Ghost", "1.0");
    KString warnings;
    reader.GetWarnings(warnings);
    EXPECT_NE(std::string(warnings.Buffer()).find("Ghost"), std::string::npos) << warnings.Buffer();

    mManager->SetUserNotification(new KRudUserNotification);
    reader.ReadPluginParameters("Ghost", "1.0");
    reader.ReadPluginParameters("Shade", "3");
    const KRudUserNotification& notification = *mManager->GetUserNotification();
    ASSERT_EQ(notification.GetEntryCount(), 1);
    const KRudUserNotificationEntry& entry = notification.GetEntry(0);
    EXPECT_STREQ(entry.GetName().Buffer(), "Missing Plug-in");
    EXPECT_STREQ(entry.GetDescription().Buffer(),
                 "A plug-in is missing while reading the file, unexpected results might occur.");
    EXPECT_EQ(entry.GetClass(), 2);
    ASSERT_EQ(entry.GetDetailCount(), 2);
    EXPECT_STREQ(entry.GetDetail(0).Buffer(),
                 "Plug-in Ghost version 1.0 is missing, unexpected results might occur.");
    EXPECT_STREQ(entry.GetDetail(1).Buffer(),
                 "Plug-in Shade version 3 is missing, unexpected results might occur.");
    // A line an occurrence in the warnings, in the same words.
    reader.GetWarnings(warnings);
    EXPECT_EQ(std::string(warnings.Buffer()), std::string(entry.GetDetail(0).Buffer()) + "\n" +
                                                  entry.GetDetail(0).Buffer() + "\n" + entry.GetDetail(1).Buffer() +
                                                  "\n");
}

class KTestWriter : public KRudWriter {
public:
    using KRudWriter::KRudWriter;
    bool FileCreate(const char*) override { return false; }
    bool FileClose() override { return false; }
    bool IsFileOpen() override { return false; }
    KRudStreamOptions* GetWriteOptions() override { return nullptr; }
    bool Write(KRudDocument*, KRudStreamOptions*) override { return false; }
    bool PreprocessScene(KRudScene*) override { return false; }
    bool PostprocessScene(KRudScene*) override { return false; }
};

TEST_F(KRudReaderTest, WritersKnowWhetherTheirFormatIsBuiltIn)
{
    // Indexes 0 to 6 are the formats the manager starts with; the one registered below therefore
    // gets 7, the first that is not built in.
    for (int index = 0; index < 7; ++index)
        EXPECT_TRUE(KTestWriter(*mManager, index).IsInternalPlugin()) << index;
    int first = -1, count = 0;
    mManager->GetIOPluginRegistry()->RegisterWriter(
        nullptr, [](int request, int) -> const void* {
            // Static, because the list is read after the lambda has returned; the null entry ends
            // it. Requests other than the extensions are answered with null.
            static const char* const extensions[] = {"xyz", nullptr};
            return request == eINFO_EXTENSIONS ? extensions : nullptr;
        },
        first, count, nullptr);
    ASSERT_EQ(first, 7);
    EXPECT_FALSE(KTestWriter(*mManager, 7).IsInternalPlugin());
    EXPECT_FALSE(KTestWriter(*mManager, -1).IsInternalPlugin());

    KTestWriter writer(*mManager, 0);
    writer.GetWarningsRef() += "first;";
    writer.GetWarningsRef() += "second";
    KString warnings;
    writer.GetWarnings(warnings);
    EXPECT_STREQ(warnings.Buffer(), "first;second");
    writer.GetError().SetLastErrorID(KRudWriter::eOUT_OF_MEMORY_FOR_EMBEDDING);
    EXPECT_STREQ(writer.GetError().GetLastErrorString(), "Out of memory resources for embedding textures");
}

// A scene of the test's manager, for the node name checks.
class NodeNameChecksTest : public KRudReaderTest {
protected:
    void SetUp() override
    {
        KRudReaderTest::SetUp();
        mScene = KRudScene::Create(mManager.get(), "Scene");
        ASSERT_NE(mScene, nullptr);
    }

    KRudNode* Node(const char* name, KRudNode* parent)
    {
        KRudNode* node = KRudNode::Create(mManager.get(), name);
        parent->AddChild(node);
        return node;
    }

    KRudScene* mScene = nullptr;
};

TEST_F(NodeNameChecksTest, SharedNamesAreListedOnceEachInFinderOrder)
{
    KRudNode* root = mScene->GetRootNode();
    // Pre-order: Wheel, Door, Wheel, Door, Wheel.
    KRudNode* body = Node("Wheel", root);
    Node("Door", body);
    Node("Wheel", body);
    Node("Door", root);
    Node("Wheel", root);
    Node("Roof", root);

    KTestReader reader(*mManager, 0);
    KString duplicates("Found:");
    // Wheel occurs three times and Door twice, yet each is written once; Roof is unique and left
    // out. The list is appended to the text already in duplicates, each name on a new line after
    // four spaces.
    EXPECT_FALSE(reader.CheckDuplicateNodeNames(mScene, duplicates));
    EXPECT_STREQ(duplicates.Buffer(), "Found:\n    Wheel\n    Door");
}

TEST_F(NodeNameChecksTest, DistinctNamesPass)
{
    KRudNode* root = mScene->GetRootNode();
    Node("B", Node("A", root));
    KTestReader reader(*mManager, 0);
    KString duplicates;
    EXPECT_TRUE(reader.CheckDuplicateNodeNames(mScene, duplicates));
    EXPECT_TRUE(reader.CheckDuplicateNodeNames(nullptr, duplicates));
    EXPECT_STREQ(duplicates.Buffer(), "");
}

TEST_F(NodeNameChecksTest, EveryNameWithWhiteSpaceIsCollectedRootFirst)
{
    KRudNode* top = Node("Top Level", mScene->GetRootNode());
    KRudNode* child = Node("Child", top);
    Node("Grand\tChild", child);
    Node("Line\nBreak", top);
    KRudNode* clean = Node("Clean", top);
    Node("Also_clean", clean);

    KTestWriter writer(*mManager, 0);
    KString names;
    // The walk starts at the given node and includes it. Space, tab and line break all count as
    // white space, and the names are listed unchanged. Child has none, but the nodes below it are
    // still searched.
    EXPECT_FALSE(writer.CheckSpaceInNodeNames(top, names));
    EXPECT_STREQ(names.Buffer(), "\n    Top Level\n    Grand\tChild\n    Line\nBreak");

    KString none;
    EXPECT_TRUE(writer.CheckSpaceInNodeNames(clean, none));
    EXPECT_TRUE(writer.CheckSpaceInNodeNames(nullptr, none));
    EXPECT_STREQ(none.Buffer(), "");
}

TEST_F(NodeNameChecksTest, TheSelectedNodeIsFoundOnlyInASingleChain)
{
    KTestWriter writer(*mManager, 0);
    KRudNode* root = mScene->GetRootNode();
    EXPECT_EQ(writer.FindSelectedNodeInChain(mScene), nullptr);
    EXPECT_EQ(writer.FindSelectedNodeInChain(nullptr), nullptr);

    KRudNode* top = Node("Top", root);
    KRudNode* middle = Node("Middle", top);
    KRudNode* leaf = Node("Leaf", middle);
    leaf->SetSelected(true);
    // The walk goes from the root down through only children, here Top, Middle, Leaf, and returns
    // the first selected node it meets.
    EXPECT_EQ(writer.FindSelectedNodeInChain(mScene), leaf);
    middle->SetSelected(true);
    EXPECT_EQ(writer.FindSelectedNodeInChain(mScene), middle);

    // A fork before the selected node ends the chain.
    middle->SetSelected(false);
    Node("Fork", middle);
    // Leaf remains selected, yet Middle now has two children, Leaf and Fork, so the walk stops
    // before reaching it.
    EXPECT_EQ(writer.FindSelectedNodeInChain(mScene), nullptr);

    // A root with two children has no chain, whatever is selected.
    top->SetSelected(true);
    Node("Second", root);
    EXPECT_EQ(writer.FindSelectedNodeInChain(mScene), nullptr);
}

}  // namespace
