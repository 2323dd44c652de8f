// Referenced-file copying: the files videos name land in the output folder,
// never outside it, never over their own source or another source's copy,
// and a failed copy keeps what was there; the textures of a video name its
// copy.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/io/krudprocessorshaderdependency.h"
#include "rudfilesdk/io/krudprocessorxrefcopyuserlibrary.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudlibrary.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudlogmsg.h"
#include "rudfilesdk/objectmodel/krudmessageemitter.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "tests/base/kfilesizelimit.h"
#include "tests/io/io_test_support.h"

using namespace rudsdk_20102;

namespace {

namespace fs = std::filesystem;

// A failed ASSERT returns from this helper only; the calling test carries on with the property
// unchanged.
void SetText(KRudProperty& property, const std::string& value)
{
    const KString text(value.c_str());
    ASSERT_TRUE(property.Set(&text, eRUD_KSTRING));
}

void SetFlag(KRudProperty& property, bool value) { ASSERT_TRUE(property.Set(&value, eRUD_BOOL)); }

std::string Text(const KRudProperty& property) { return KRudGet<KString>(property).Buffer(); }

// Every message the manager emits, as its four copy values.
class KMessageLog : public KRudMessageListener {
public:
    // Each entry is five lines: the raw message text, then object, property, source and dest. The
    // value is a new string for each name, so nothing carries over from the name before.
    void OnMessage(KRudMessage* message) override
    {
        std::string entry;
        for (const char* name : {"KRudLogMsgRawMessage", "object", "property", "source", "dest"}) {
            KString value;
            message->GetProperty(name, value);
            entry += std::string(value.Buffer()) + "\n";
        }
        mEntries.push_back(entry);
    }
    std::vector<std::string> mEntries;
};

// A document whose file lies in "docs/scenes/" of a scratch folder, a
// copying processor with "o1/o2/out" as its output folder, and the
// manager's messages.
class XRefCopyTest : public ::testing::Test {
protected:
    // The document's URL gives the base for relative URLs: "maps/wood.tga" is read from
    // "docs/scenes/maps/wood.tga".
    void SetUp() override
    {
        mManager = MakeManager();
        ASSERT_TRUE(mManager);
        mManager->GetMessageEmitter()->AddListener(&mMessages);
        mDocument = KRudDocument::Create(mManager.get(), "Doc");
        ASSERT_NE(mDocument, nullptr);
        SetText(mDocument->GetDocumentInfo()->mDocumentUrl, Path("docs/scenes/scene.rud"));
        mProcessor = MakeProcessor<KRudProcessorXRefCopy>();
    }
    // The log is declared after the manager and is therefore destroyed before it. Without this
    // call the manager would still hold a pointer to a dead listener during its own teardown.
    void TearDown() override { mManager->GetMessageEmitter()->RemoveListener(&mMessages); }

    // A template, so that the plain processor and the user library one get the same output folder.
    // That folder lies three levels deep on purpose: a URL that climbs two levels out of it still
    // ends inside the scratch folder, where Files() would show the stray copy.
    template <class Processor>
    Processor* MakeProcessor()
    {
        auto* processor = Processor::Create(mManager.get(), "Copy");
        EXPECT_NE(processor, nullptr);
        if (processor)
            SetText(processor->mOutputDirectory, Path("o1/o2/out"));
        return processor;
    }

    std::string Path(const std::string& name) const { return mFolder.Path(name); }
    // A file of the scratch folder with its folders.
    std::string Write(const std::string& name, const std::string& content)
    {
        fs::create_directories(fs::path(Path(name)).parent_path());
        KScratchFolder::SetContent(Path(name), content);
        return Path(name);
    }
    std::string Read(const std::string& name) const { return KScratchFolder::Content(Path(name)); }
    // Every file below the scratch folder with its content.
    std::map<std::string, std::string> Files() const
    {
        // Keys are paths relative to the scratch folder, and the walk goes through all its
        // subfolders. Comparing the whole map therefore also catches a file written to the wrong
        // place.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Path(""))) {
            if (!entry.is_directory())
                files[fs::relative(entry.path(), Path("")).string()] =
                    KScratchFolder::Content(entry.path().string());
        }
        return files;
    }

    // A video of the document naming url ("": none).
    KRudVideo* AddVideo(const std::string& url)
    {
        // The video joins the document so that ProcessCollection can reach it. For an empty url
        // the "Path" property is not set at all.
        KRudVideo* video = KRudVideo::Create(mManager.get(), "Video");
        EXPECT_NE(video, nullptr);
        mDocument->AddMember(video);
        KRudProperty path = video->FindProperty("Path");
        if (!url.empty())
            SetText(path, url);
        return video;
    }

    KScratchFolder mFolder;
    KManagerPtr mManager;
    KMessageLog mMessages;
    KRudDocument* mDocument = nullptr;
    KRudProcessorXRefCopy* mProcessor = nullptr;
};

TEST_F(XRefCopyTest, FilesLandInTheOutputFolderAndUrlsNameTheCopies)
{
    struct Case {
        std::string mUrl;     // the video's "Path"
        std::string mValue;   // "Path" afterwards
        std::string mCopy;    // the copy, below the output folder
        std::string mSource;  // the file copied, below the scratch folder
    };
    // An absolute URL keeps just its file name, while a relative one that stays below its folder
    // keeps its subfolder too. In a list joined with "|" each part is handled by itself: "a.tga"
    // is copied, "b.tga" has no file, and the value still names both. From "docs/scenes",
    // "../../x.tga" leads to "x.tga" in the scratch folder, and "maps/../../y.tga" leads to
    // "docs/y.tga".
    const Case cases[] = {
        {Path("maps/wood.tga"), "wood.tga", "wood.tga", "maps/wood.tga"},
        {"maps/wood.tga", "maps/wood.tga", "maps/wood.tga", "docs/scenes/maps/wood.tga"},
        {"a.tga|b.tga", "a.tga|b.tga", "a.tga", "docs/scenes/a.tga"},
        // URLs that climb out of their folder keep their file names alone.
        {"../../x.tga", "x.tga", "x.tga", "x.tga"},
        {"maps/../../y.tga", "y.tga", "y.tga", "docs/y.tga"},
    };
    // Sources are listed beside their copies, so a source that was moved or altered fails the
    // comparison as well.
    std::map<std::string, std::string> expected;
    for (const Case& c : cases) {
        Write(c.mSource, "content of " + c.mSource);
        expected[c.mSource] = "content of " + c.mSource;
        expected["o1/o2/out/" + c.mCopy] = "content of " + c.mSource;
    }
    // Where the climbing URLs would lead from the output folder.
    for (const char* outside : {"o1/x.tga", "o1/o2/y.tga"}) {
        // Joined to "o1/o2/out" unchecked, "../../x.tga" would give "o1/x.tga" and
        // "maps/../../y.tga" would give "o1/o2/y.tga". The files placed there must keep the text
        // "outside".
        Write(outside, "outside");
        expected[outside] = "outside";
    }
    struct KMissing : KRudMissingFileHandler {
        void OnMissingFile(const KString& url, const KRudProperty& property) override
        {
            mUrls.push_back(std::string(url.Buffer()) + "@" + property.GetName().Buffer());
        }
        std::vector<std::string> mUrls;
    } missing;
    mProcessor->SetMissingFileHandler(&missing);
    std::vector<KRudVideo*> videos;
    for (const Case& c : cases)
        videos.push_back(AddVideo(c.mUrl));

    // The begin step is called by itself to show that it creates the output folder, parents
    // included, before any file is copied.
    EXPECT_TRUE(mProcessor->ProcessCollectionBegin(mDocument));
    EXPECT_TRUE(fs::is_directory(Path("o1/o2/out")));
    EXPECT_TRUE(mProcessor->ProcessCollection(mDocument));

    EXPECT_EQ(Files(), expected);
    for (size_t i = 0; i < videos.size(); ++i) {
        SCOPED_TRACE(cases[i].mUrl);
        EXPECT_EQ(Text(videos[i]->FindProperty("Path")), cases[i].mValue);
        // Copies take their source's modification time.
        EXPECT_EQ(KFileGetModifiedTime(Path("o1/o2/out/" + cases[i].mCopy).c_str()),
                  KFileGetModifiedTime(Path(cases[i].mSource).c_str()));
    }
    // Only the missing half of the "|" list is reported. It goes to the handler together with the
    // property that named it, and not to the message emitter, whose log stays empty.
    EXPECT_EQ(missing.mUrls, std::vector<std::string>{"b.tga@Path"});
    EXPECT_TRUE(mMessages.mEntries.empty());
}

TEST_F(XRefCopyTest, SourcesOfOneNameGetCopiesOfTheirOwnAndTheirTexturesNameThem)
{
    const std::string red = Write("a/wood.png", "red"), green = Write("b/wood.png", "green");
    // The third names the first image again, by a path of its own.
    const std::string urls[] = {red, green, "../../a/./wood.png"};
    std::vector<KRudVideo*> videos;
    std::vector<KRudTexture*> textures;
    for (const std::string& url : urls) {
        videos.push_back(AddVideo(url));
        textures.push_back(KRudTexture::Create(mManager.get(), "Texture"));
        mDocument->AddMember(textures.back());
        // This connection is how the processor gets from a video to the textures whose file names
        // it has to change as well.
        ASSERT_TRUE(KRudProperty(textures.back()->GetRootProperty()).ConnectSrcObject(videos.back()));
    }

    // The videos are processed one at a time so that the copy can be altered between two steps. No
    // begin step runs here, so copying has to create the output folder itself.
    mProcessor->ProcessObject(videos[0]);
    // A copy of the same bytes and time as its source is that source's
    // copy still: a source met again is not copied again.
    KScratchFolder::SetContent(Path("o1/o2/out/wood.png"), "RED");
    // "RED" has the size of "red" and now its time too, so it passes for an up-to-date copy. Its
    // different letters would reveal a second copying, which would bring back "red".
    ASSERT_TRUE(KFileSetTime(Path("o1/o2/out/wood.png").c_str(), KFileGetModifiedTime(red.c_str())));
    mProcessor->ProcessObject(videos[1]);
    // From "docs/scenes" the third URL leads to "a/./wood.png", the file of the first video.
    // Sources must be compared by the file they reach and not by their spelling, or this one would
    // be given a "wood_2.png".
    mProcessor->ProcessObject(videos[2]);

    EXPECT_EQ(Read("o1/o2/out/wood.png"), "RED");
    // The name "wood.png" belongs to the red image, so the green one gets a numbered name. Here
    // the number follows an underscore.
    EXPECT_EQ(Read("o1/o2/out/wood_1.png"), "green");
    EXPECT_EQ(Read("a/wood.png"), "red");
    EXPECT_EQ(Read("b/wood.png"), "green");
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("o1/o2/out")), fs::directory_iterator()), 2);
    const std::string names[] = {"wood.png", "wood_1.png", "wood.png"};
    for (size_t i = 0; i < videos.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        EXPECT_EQ(Text(videos[i]->FindProperty("Path")), names[i]);
        EXPECT_STREQ(videos[i]->GetRelativeFileName(), names[i].c_str());
        // A texture's file name becomes the full path of the copy, while its relative name matches
        // the new "Path" of the video.
        EXPECT_EQ(std::string(textures[i]->GetFileName()), Path("o1/o2/out/" + names[i]));
        EXPECT_STREQ(textures[i]->GetRelativeFileName(), names[i].c_str());
    }
    EXPECT_TRUE(mMessages.mEntries.empty());
}

TEST_F(XRefCopyTest, WithoutForceCopyAnEqualDestinationIsLeftAlone)
{
    SetFlag(mProcessor->mForceCopy, false);
    const std::string source = Write("maps/wood.tga", "new!");
    const std::string copy = Write("o1/o2/out/wood.tga", "old!");  // the same size
    // Size and time are now equal, and they are all that is compared. The differing contents tell
    // the test whether a copy took place.
    ASSERT_TRUE(KFileSetTime(copy.c_str(), KFileGetModifiedTime(source.c_str())));
    KRudVideo* video = AddVideo(source);

    mProcessor->ProcessObject(video);
    EXPECT_EQ(Read("o1/o2/out/wood.tga"), "old!");
    // The URL is rewritten even though no bytes were copied.
    EXPECT_EQ(Text(video->FindProperty("Path")), "wood.tga");

    // Another time, or another size, is copied over.
    ASSERT_TRUE(KFileSetTime(copy.c_str(), KFileGetModifiedTime(source.c_str()) - 10));
    // A second video brings in the source path again, because the first one's "Path" already reads
    // "wood.tga".
    AddVideo(source);
    mProcessor->ProcessCollection(mDocument);
    EXPECT_EQ(Read("o1/o2/out/wood.tga"), "new!");
}

TEST_F(XRefCopyTest, WithoutUpdatePropertiesFilesAreCopiedAndUrlsStay)
{
    SetFlag(mProcessor->mUpdateProperties, false);
    // Tracking is on to show that a property left as it was makes no record.
    SetFlag(mProcessor->mTrackUpdatedProperties, true);
    const std::string source = Write("maps/wood.tga", "wood");
    KRudVideo* video = AddVideo(source);

    mProcessor->ProcessObject(video);
    EXPECT_EQ(Read("o1/o2/out/wood.tga"), "wood");
    EXPECT_EQ(Text(video->FindProperty("Path")), source);
    EXPECT_TRUE(mProcessor->GetUpdatedProperties().empty());
}

TEST_F(XRefCopyTest, TrackingKeepsEachPropertysFirstValue)
{
    SetFlag(mProcessor->mTrackUpdatedProperties, true);
    const std::string first = Write("maps/wood.tga", "wood");
    const std::string second = Write("maps/stone.tga", "stone");
    KRudVideo* video = AddVideo(first);
    KRudVideo* untouched = AddVideo("");

    mProcessor->ProcessCollection(mDocument);
    KRudProperty path = video->FindProperty("Path");
    // This stands for a caller who changes the URL between two collections. The second pass
    // rewrites the new value to "stone.tga", yet the record must go on holding the value from
    // before the first pass.
    SetText(path, second);
    mProcessor->ProcessCollection(mDocument);

    EXPECT_EQ(Text(path), "stone.tga");
    const KRudUpdatedProperties& updated = mProcessor->GetUpdatedProperties();
    // One object has a record although two were visited, since the video without a URL had nothing
    // to update.
    ASSERT_EQ(updated.size(), 1u);
    ASSERT_EQ(updated.count(video), 1u);
    ASSERT_EQ(updated.at(video).size(), 1u);
    // Records are looked up by object and then by property name; each holds the property and its
    // earlier value.
    const KRudUpdatedProperty& record = updated.at(video).at("Path");
    EXPECT_EQ(record.mProperty, path);
    EXPECT_EQ(std::string(record.mValue.Buffer()), first);
    EXPECT_EQ(updated.count(untouched), 0u);
}

TEST_F(XRefCopyTest, ASourceBehindALinkedOutputFolderKeepsItsBytes)
{
    const std::string source = Write("maps/wood.tga", "precious");
    fs::create_directories(Path("o1/o2"));
    // With the output folder linked to "maps", the destination "out/wood.tga" is the source file
    // itself. Opening it for writing would empty it before a byte had been read.
    fs::create_directory_symlink(Path("maps"), Path("o1/o2/out"));
    KRudVideo* video = AddVideo(source);

    mProcessor->ProcessObject(video);
    EXPECT_EQ(Read("maps/wood.tga"), "precious");
    // The file already is where its copy belongs, so the URL is rewritten as after a normal copy
    // and no error is reported.
    EXPECT_EQ(Text(video->FindProperty("Path")), "wood.tga");
    EXPECT_TRUE(mMessages.mEntries.empty());
}

TEST_F(XRefCopyTest, ACopyCutShortKeepsTheEarlierCopyAndIsReported)
{
    // The source has 100000 bytes and the limit below is 40000, so writing starts well and then
    // fails partway.
    const std::string source = Write("maps/wood.tga", std::string(100000, 'w'));
    Write("o1/o2/out/wood.tga", "earlier");
    KRudVideo* video = AddVideo(source);
    video->SetName("Wall");

    {
        // The limit object lives in a block of its own, so it is gone before the checks read any
        // files.
        const KFileSizeLimit fullDisk(40000);
        ASSERT_TRUE(fullDisk.IsSet());
        mProcessor->ProcessObject(video);
    }

    EXPECT_EQ(Read("o1/o2/out/wood.tga"), "earlier");
    // One file in the folder means that the part already written was removed too.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("o1/o2/out")), fs::directory_iterator()),
              1);
    // The entry still names the copy.
    EXPECT_EQ(Text(video->FindProperty("Path")), "wood.tga");
    // The raw text keeps its placeholders, because the values travel beside it as separate
    // properties. The four lines after it are the object's name, the property, the source and the
    // destination.
    const std::string expected = std::string(
        "{object}.{property}: Unable to copy copy \"{source}\" to \"{dest}\".\n") +
        "Wall\nPath\n" + source + "\n" + Path("o1/o2/out/wood.tga") + "\n";
    EXPECT_EQ(mMessages.mEntries, std::vector<std::string>{expected});
}

// Collected again, by the same processor or another, a scene's rewritten
// URLs name the copies: none is missing, and a source changed since is
// copied anew over its own copy.
TEST_F(XRefCopyTest, ASceneCollectedAgainFindsItsCopiesAndCopiesChangedSources)
{
    // The second round collects with an object that has processed nothing yet, so it cannot rely
    // on anything remembered from the first collection.
    for (const bool sameProcessor : {true, false}) {
        SCOPED_TRACE(sameProcessor ? "the same processor" : "another processor");
        // Each round works in folders of its own, so copies left by the first cannot help or
        // disturb the second.
        const std::string folder = sameProcessor ? "same/" : "other/";
        SetText(mProcessor->mOutputDirectory, Path(folder + "out"));
        const std::string wood = Write(folder + "a/wood.png", "red");
        const std::string stone = Write(folder + "b/stone.png", "grey");
        // Videos from the first round stay in the document, but ProcessObject deals with just the
        // one it is given.
        KRudVideo* videos[] = {AddVideo(wood), AddVideo(stone)};
        struct KMissing : KRudMissingFileHandler {
            void OnMissingFile(const KString& url, const KRudProperty&) override { mUrls.push_back(url.Buffer()); }
            std::vector<std::string> mUrls;
        } missing;
        mProcessor->SetMissingFileHandler(&missing);
        mProcessor->ProcessObject(videos[0]);
        mProcessor->ProcessObject(videos[1]);

        // By now "Path" reads "wood.png", and no such file lies in "docs/scenes". The processor
        // has to recognise its copy and get from there to the changed source, or the video would
        // be reported missing.
        KScratchFolder::SetContent(wood, "red, painted over");
        KRudProcessorXRefCopy* again = sameProcessor ? mProcessor : MakeProcessor<KRudProcessorXRefCopy>();
        ASSERT_NE(again, nullptr);
        SetText(again->mOutputDirectory, Path(folder + "out"));
        again->SetMissingFileHandler(&missing);
        again->ProcessObject(videos[0]);
        again->ProcessObject(videos[1]);

        EXPECT_EQ(missing.mUrls, std::vector<std::string>());
        EXPECT_EQ(Read(folder + "out/wood.png"), "red, painted over");
        EXPECT_EQ(Read(folder + "out/stone.png"), "grey");
        EXPECT_EQ(Text(videos[0]->FindProperty("Path")), "wood.png");
        EXPECT_EQ(Text(videos[1]->FindProperty("Path")), "stone.png");
        // Two files mean that the changed image replaced its own copy and was not stored beside it
        // as "wood_1.png".
        EXPECT_EQ(std::distance(fs::directory_iterator(Path(folder + "out")), fs::directory_iterator()), 2);
        // The handler lives in the loop body and the processors outlive it, so they must let go of
        // it here.
        mProcessor->SetMissingFileHandler(nullptr);
        again->SetMissingFileHandler(nullptr);
    }
    EXPECT_TRUE(mMessages.mEntries.empty());
}

// Two scenes collected by processors of their own into one folder: an
// image of the first scene's is never copied over by the second's of the
// same name, and a scene collected again keeps its own.
TEST_F(XRefCopyTest, TwoScenesCollectedIntoOneFolderKeepTheirImagesApart)
{
    KRudDocument* second = KRudDocument::Create(mManager.get(), "Second");
    ASSERT_NE(second, nullptr);
    // The second document gets a folder of its own, so a relative URL of one scene cannot reach
    // the other's files.
    SetText(second->GetDocumentInfo()->mDocumentUrl, Path("docs/other/scene.rud"));
    KRudVideo* firstVideo = AddVideo(Write("a/wood.png", "red"));
    KRudVideo* secondVideo = KRudVideo::Create(mManager.get(), "Video");
    // AddVideo would put the video into the first document, so this one is created and added by
    // hand.
    second->AddMember(secondVideo);
    KRudProperty secondPath = secondVideo->FindProperty("Path");
    SetText(secondPath, Write("b/wood.png", "green"));

    // Three separate processors share the output folder. The second meets a "wood.png" it did not
    // write and must leave it alone, so its image becomes "wood_1.png". The third collects the
    // first scene again, whose "Path" now reads "wood.png", and has to take that file for the
    // scene's own copy.
    mProcessor->ProcessCollection(mDocument);
    MakeProcessor<KRudProcessorXRefCopy>()->ProcessCollection(second);
    MakeProcessor<KRudProcessorXRefCopy>()->ProcessCollection(mDocument);

    EXPECT_EQ(Read("o1/o2/out/wood.png"), "red");
    EXPECT_EQ(Read("o1/o2/out/wood_1.png"), "green");
    // A third file would mean that the repeated collection had taken its own copy for a
    // stranger's.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("o1/o2/out")), fs::directory_iterator()), 2);
    EXPECT_EQ(Text(firstVideo->FindProperty("Path")), "wood.png");
    EXPECT_EQ(Text(secondPath), "wood_1.png");
    EXPECT_TRUE(mMessages.mEntries.empty());
}

TEST_F(XRefCopyTest, TheUserLibraryProcessorLeavesSystemAssetsAndAbsoluteUrls)
{
    auto* processor = MakeProcessor<KRudProcessorXRefCopyUserLibrary>();
    ASSERT_NE(processor, nullptr);
    // A system library beside "lib/" whose video names "maps/lib.tga".
    auto* library = static_cast<KRudLibrary*>(
        KRudObjectRegistrar::CreateClass(mManager.get(), KRudLibrary::ClassId, "System"));
    ASSERT_NE(library, nullptr);
    // This flag, and not the class of the document, is what marks a system library: without it the
    // library's assets would count as the user's.
    KRudProperty system = library->GetDocumentInfo()->FindProperty("SystemLibrary");
    SetFlag(system, true);
    SetText(library->GetDocumentInfo()->mDocumentUrl, Path("lib/library.rud"));
    // The contents differ from file to file, so the checks below can tell which "lib.tga" was
    // copied.
    Write("lib/maps/lib.tga", "library asset");
    KRudVideo* libraryVideo = KRudVideo::Create(mManager.get(), "LibraryVideo");
    library->AddMember(libraryVideo);
    KRudProperty libraryPath = libraryVideo->FindProperty("Path");
    SetText(libraryPath, "maps/lib.tga");

    // The user's own asset, one with an absolute URL, and an instance of
    // the library's video (whose file also lies beside the document).
    Write("docs/scenes/maps/own.tga", "own asset");
    Write("docs/scenes/maps/lib.tga", "user copy");
    KRudVideo* own = AddVideo("maps/own.tga");
    KRudVideo* absolute = AddVideo(Write("maps/abs.tga", "absolute"));
    // Created from the library's video, the instance takes its "Path" from there. As a member of
    // the user's document, though, it resolves that path in "docs/scenes".
    auto* instance = static_cast<KRudVideo*>(
        mManager->CreateClassFrom(KRudVideo::ClassId, "Instance", libraryVideo));
    ASSERT_NE(instance, nullptr);
    mDocument->AddMember(instance);
    ASSERT_EQ(instance->GetReferenceTo(), libraryVideo);

    processor->ProcessCollection(mDocument);
    EXPECT_EQ(Read("o1/o2/out/maps/own.tga"), "own asset");
    // The file beside the document exists and could be copied. It is left because the instance
    // refers to a video of a system library.
    EXPECT_FALSE(fs::exists(Path("o1/o2/out/maps/lib.tga")));
    EXPECT_FALSE(fs::exists(Path("o1/o2/out/abs.tga")));
    EXPECT_EQ(Text(own->FindProperty("Path")), "maps/own.tga");
    // The plain processor would shorten this URL to "abs.tga"; this one neither copies the file
    // nor changes the value.
    EXPECT_EQ(Text(absolute->FindProperty("Path")), Path("maps/abs.tga"));

    // Nothing of a system library's own document is copied either; with
    // "CopyAllAssets" everything is.
    processor->ProcessObject(libraryVideo);
    // The first pass did not visit the library, so its video is handed over directly. The result
    // is the same without any instance in between.
    EXPECT_FALSE(fs::exists(Path("o1/o2/out/maps/lib.tga")));
    SetFlag(processor->mCopyAllAssets, true);
    processor->ProcessObject(instance);
    // "user copy" and not "library asset": the relative URL is resolved against the document that
    // holds the instance, not the one that holds the original.
    EXPECT_EQ(Read("o1/o2/out/maps/lib.tga"), "user copy");
    processor->ProcessObject(absolute);
    // The same flag also lifts the exception for absolute URLs, and the copy gets the bare file
    // name.
    EXPECT_EQ(Read("o1/o2/out/abs.tga"), "absolute");
}

TEST(ProcessorClassesTest, ClassesAndClones)
{
    KManagerPtr manager = MakeManager();
    ASSERT_TRUE(manager);
    // Each class is paired with its direct parent, so an extra or missing level in between fails
    // the test.
    const struct {
        const char* mName;
        const char* mParent;
    } classes[] = {{"KRudProcessor", "KRudObject"},
                   {"KRudProcessorXRefCopy", "KRudProcessor"},
                   {"KRudProcessorXRefCopyUserLibrary", "KRudProcessorXRefCopy"},
                   {"KRudProcessorShaderDependency", "KRudProcessor"}};
    for (const auto& c : classes) {
        const KRudClassId id = KRudClassRegistry::FindClass(c.mName);
        ASSERT_TRUE(id.IsValid()) << c.mName;
        EXPECT_STREQ(id.GetParent().GetName(), c.mParent);
    }

    KRudProcessor* base = KRudProcessor::Create(manager.get(), "Base");
    ASSERT_NE(base, nullptr);
    // The base class processes no object itself and says so with false, while its collection steps
    // succeed even for null. A derived class that overrides ProcessObject alone can therefore
    // still be run over a collection.
    EXPECT_FALSE(base->ProcessObject(base));
    EXPECT_TRUE(base->ProcessCollectionBegin(nullptr));
    EXPECT_TRUE(base->ProcessCollectionEnd(nullptr));
    EXPECT_TRUE(base->ProcessCollection(nullptr));

    auto* processor = KRudProcessorXRefCopy::Create(manager.get(), "Copy");
    ASSERT_NE(processor, nullptr);
    SetText(processor->mOutputDirectory, "out");
    SetFlag(processor->mForceCopy, false);
    KRudDocument* container = KRudDocument::Create(manager.get(), "Container");

    // Type 1: an instance sharing the processor's values.
    KRudObject* instance = processor->Clone(container, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetClassId(), KRudProcessorXRefCopy::ClassId);
    EXPECT_EQ(instance->GetReferenceTo(), processor);
    EXPECT_TRUE(container->IsMember(instance));
    // The output folder was set on the original only, so the instance reads it through its
    // reference.
    EXPECT_EQ(Text(instance->FindProperty("OutputDirectory")), "out");

    // Type 2: a processor of its own with the same name and values.
    auto* copy = KRudCast<KRudProcessorXRefCopy>(processor->Clone(nullptr, 2));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Copy");
    EXPECT_EQ(copy->GetReferenceTo(), nullptr);
    EXPECT_EQ(Text(copy->mOutputDirectory), "out");
    // The flag was switched off before cloning, so the copy must carry the changed value and not
    // the default.
    EXPECT_FALSE(copy->mForceCopy.Get());
    SetText(copy->mOutputDirectory, "elsewhere");
    // A change to the copy must not reach back, which sets it apart from the instance of type 1.
    EXPECT_EQ(Text(processor->mOutputDirectory), "out");
    // Types other than 1 and 2 give null and create nothing to use, so callers have to check the
    // result.
    EXPECT_EQ(processor->Clone(nullptr, 3), nullptr);

    auto* shaders = KRudProcessorShaderDependency::Create(manager.get(), "Shaders");
    ASSERT_NE(shaders, nullptr);
    KRudObject* shaderCopy = shaders->Clone(nullptr, 2);
    ASSERT_NE(shaderCopy, nullptr);
    // The class id shows that a clone has the class of its original and is not a plain
    // KRudProcessor.
    EXPECT_EQ(shaderCopy->GetClassId(), KRudProcessorShaderDependency::ClassId);
}

}  // namespace
