// Scenes shipped with links, pipes and planted files beside them: the media
// a scene carries and the take files it names never make the import write,
// remove or read anything outside the scene's folder and the import's own
// private folder, and never make it wait on a pipe.

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmedia.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "tests/formats/rud/krudrud6readfixture.h"
#include "tests/formats/support/khostileoptionvalues.h"
#include "tests/krudplugins/images/tifffixture.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;
using rud6test::Block;
using rud6test::Form;

// A video of the scene: the name it records ("Path"), its relative name,
// the disk file whose content is embedded, and whether it keeps its
// original format (no TIFF conversion).
struct VideoRow {
    std::string mFullName;
    std::string mPath;
    std::string mRelative;
    std::string mSource;
    bool mOriginalFormat;
};

void WriteVideo(KRud& rud, const VideoRow& video)
{
    rud6test::Object(rud, "Video", video.mFullName.c_str(), "Clip", [&](KRud& v) {
        v.FieldWriteNamedInt("Version", 101);
        v.FieldWriteNamedInt("OriginalFormat", video.mOriginalFormat ? 1 : 0);
        Block(v, "Properties60", [&](KRud& p) {
            rud6test::BeginProperty(p, "Path", "KString", "");
            p.FieldWriteString(video.mPath.c_str());
            p.FieldWriteEnd();
        });
        v.FieldWriteNamedString("RelativeFilename", video.mRelative.c_str());
        v.FieldWriteBegin("Content");
        v.FieldWriteEmbeddedFile(video.mSource.c_str());
        v.FieldWriteEnd();
    });
}

rud6test::Writer Videos(const std::vector<VideoRow>& videos)
{
    return [videos](KRud& rud) {
        Block(rud, "Definitions", [&](KRud& r) {
            rud6test::ObjectType(r, "Video", int(videos.size()));
        });
        Block(rud, "Objects", [&](KRud& r) {
            for (const VideoRow& video : videos)
                WriteVideo(r, video);
        });
    };
}

// A ball and one take "Walk" whose block names a take file and carries the
// inline description "inline".
rud6test::Writer TakeNamingFile(const std::string& takeFile)
{
    return [takeFile](KRud& rud) {
        rud6test::WriteObjects(rud, {{"Model", "Model::Ball", "Null"}});
        Block(rud, "Takes", [&](KRud& r) {
            r.FieldWriteNamedString("Current", "Walk");
            r.FieldWriteBegin("Take");
            r.FieldWriteString("Walk");
            r.FieldWriteBlockBegin();
            r.FieldWriteNamedString("FileName", takeFile.c_str());
            r.FieldWriteNamedString("Comments", "inline");
            // The ball takes part in the take, which makes it a take of the
            // scene.
            r.FieldWriteNamedString("Model", "Model::Ball");
            r.FieldWriteBlockEnd();
            r.FieldWriteEnd();
        });
    };
}

std::string Bytes(const std::string& path)
{
    const std::vector<char> bytes = rud6test::FileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

class KReaderRud6MediaSafetyTest : public rud6test::KReaderRud6ReadFixture {
protected:
    void SetUp() override
    {
        rud6test::KReaderRud6ReadFixture::SetUp();
        mRoot = mFolder + "attacks/";
        mScene6 = mRoot + "scene/";
        mOutside = mRoot + "outside/";
        mTemp = mRoot + "tmp/";
        mStaging = mRoot + "staging/";
        for (const std::string& folder : {mScene6, mOutside, mTemp, mStaging})
            fs::create_directories(folder);
        const char* temp = getenv("TMPDIR");
        mSavedTemp = temp ? temp : "";
        mHadTemp = temp != nullptr;
        setenv("TMPDIR", mTemp.c_str(), 1);

        // A small TIFF image, and a file of plain bytes.
        KRudImageBuffer image;
        ASSERT_TRUE(image.Allocate(2, 2, true, 0, 3));
        for (int i = 0; i < 12; ++i)
            image.GetPixels()[i] = uint8_t(i * 20);
        ASSERT_TRUE(WriteImageBufferAsTiff(KString((mStaging + "image.tif").c_str()), false, &image));
        mTiff = Bytes(mStaging + "image.tif");
        WriteBytes(mStaging + "clip.bin", "embedded bytes");
    }
    void TearDown() override
    {
        if (mHadTemp)
            setenv("TMPDIR", mSavedTemp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        fs::remove_all(mRoot);
        rud6test::KReaderRud6ReadFixture::TearDown();
    }

    // Every entry of the private root outside the scene's folder and the
    // import's private folders: its kind and its content's size and hash or
    // its link's target.
    std::map<std::string, std::string> Listing() const
    {
        std::map<std::string, std::string> entries;
        for (auto it = fs::recursive_directory_iterator(mRoot); it != fs::recursive_directory_iterator();
             ++it) {
            const std::string path = it->path().string();
            if (StartsWith(path, mScene6) || StartsWith(path, mTemp + "krudmedia")) {
                it.disable_recursion_pending();
                continue;
            }
            const fs::file_status status = it->symlink_status();
            std::string& entry = entries[path];
            if (fs::is_symlink(status))
                entry = "link " + fs::read_symlink(it->path()).string();
            else if (fs::is_regular_file(status))
                entry = "file of " + std::to_string(fs::file_size(it->path())) + " bytes, hash " +
                        std::to_string(std::hash<std::string>()(Bytes(path)));
            else if (fs::is_fifo(status))
                entry = "pipe";
            else
                entry = "folder";
        }
        return entries;
    }

    // Writes the scene into its folder and imports it with a new reader
    // into a new scene.
    bool Import(const rud6test::Writer& content)
    {
        mReader = std::make_unique<KRudReaderRud6>(*mManager, nullptr, 0);
        mScene = KRudScene::Create(mManager, "");
        return ReadAt(mScene6 + "scene.rud", content);
    }

    std::string VideoFile(const char* fullName) const
    {
        auto* video = KRudCast<KRudVideo>(mReader->FindObject(fullName));
        return video ? video->GetFileName().Buffer() : std::string("<no video>");
    }

    std::string TakeDescription() const
    {
        const KRudTakeInfo* take = mScene->GetTakeInfo(KString("Walk"));
        return take ? take->mDescription.Buffer() : std::string("<no take>");
    }

    std::string mRoot;
    std::string mScene6;
    std::string mOutside;
    std::string mTemp;
    std::string mStaging;
    std::string mTiff;
    std::string mSavedTemp;
    bool mHadTemp = false;
};

TEST_F(KReaderRud6MediaSafetyTest, AttacksChangeNothingOutsideTheScenesFolder)
{
    const std::string media = mScene6 + "scene.rdm/";
    const std::string victim = mOutside + "victim.bin";
    const std::string clip = mStaging + "clip.bin";
    const std::string image = mStaging + "image.tif";
    struct Attack {
        const char* mName;
        std::function<void()> mPlant;
        rud6test::Writer mScene;
        std::function<void()> mCheck;
    };
    const Attack attacks[] = {
        {"media folder is a link to a folder outside",
         [&] { fs::create_directory_symlink(mOutside, mScene6 + "scene.rdm"); },
         Videos({{"Video::Clip", clip, "", clip, true}}),
         [&] {
             const std::string file = VideoFile("Video::Clip");
             EXPECT_TRUE(StartsWith(file, mTemp + "krudmedia")) << file;
             EXPECT_EQ(Bytes(file), "embedded bytes");
         }},
        {"media folder unusable: a file holds its name",
         [&] { WriteBytes(mScene6 + "scene.rdm", "not a folder"); },
         Videos({{"Video::Clip", clip, "", clip, true}}),
         [&] {
             // Never the shared temporary folder itself: a folder of the
             // import's own there, for no one else.
             const std::string file = VideoFile("Video::Clip");
             EXPECT_TRUE(StartsWith(file, mTemp + "krudmedia")) << file;
             EXPECT_EQ(Bytes(file), "embedded bytes");
             struct stat status {};
             ASSERT_EQ(stat(fs::path(file).parent_path().c_str(), &status), 0);
             EXPECT_EQ(status.st_mode & 0777, 0700u);
         }},
        {"link at the extracted name",
         [&] {
             fs::create_directory(media);
             fs::create_symlink(victim, media + "clip.bin");
         },
         Videos({{"Video::Clip", clip, "", clip, true}}),
         [&] { EXPECT_EQ(VideoFile("Video::Clip"), media + "1/clip.bin"); }},
        {"dangling link at the extracted name",
         [&] {
             fs::create_directory(media);
             fs::create_symlink(mOutside + "planted.bin", media + "clip.bin");
         },
         Videos({{"Video::Clip", clip, "", clip, true}}),
         [&] { EXPECT_EQ(VideoFile("Video::Clip"), media + "1/clip.bin"); }},
        {"pipe at the extracted name",
         [&] {
             fs::create_directory(media);
             ASSERT_EQ(mkfifo((media + "clip.bin").c_str(), 0600), 0);
         },
         Videos({{"Video::Clip", clip, "", clip, true}}),
         [&] { EXPECT_EQ(VideoFile("Video::Clip"), media + "1/clip.bin"); }},
        {"link at the converted image's .tif name",
         [&] {
             fs::create_directory(media);
             fs::create_symlink(victim, media + "clip.tif");
         },
         Videos({{"Video::Clip", mStaging + "clip.png", "", image, false}}),
         [&] {
             EXPECT_EQ(VideoFile("Video::Clip"), media + "1/clip.tif");
             EXPECT_FALSE(fs::exists(media + "clip.png"));
         }},
        // The extracted file "1" blocks the first numbered subfolder of the
        // clashing "clip.bin"; a file of that name waits in the temporary
        // folder.
        {"numbered subfolder blocked by an extracted file",
         [&] {
             WriteBytes(mStaging + "1", "one");
             WriteBytes(mStaging + "b/clip.bin", "second");
             WriteBytes(mTemp + "clip.bin", "in the temporary folder");
         },
         Videos({{"Video::One", mStaging + "1", "", mStaging + "1", true},
                 {"Video::First", clip, "", clip, true},
                 {"Video::Second", mStaging + "b/clip.bin", "", mStaging + "b/clip.bin", true}}),
         [&] {
             EXPECT_EQ(VideoFile("Video::One"), media + "1");
             EXPECT_EQ(VideoFile("Video::First"), media + "clip.bin");
             EXPECT_EQ(VideoFile("Video::Second"), media + "2/clip.bin");
             EXPECT_EQ(Bytes(media + "2/clip.bin"), "second");
         }},
        // With no folder to extract to (a plain file holds the media
        // folder's name and the temporary folder's path), the names the
        // scene gives are taken as they stand: never converted, never
        // removed.
        {"absolute Path naming a TIFF file outside",
         [&] {
             WriteBytes(mOutside + "victim.png", mTiff);
             WriteBytes(mScene6 + "scene.rdm", "not a folder");
             setenv("TMPDIR", (mScene6 + "scene.rdm/tmp/").c_str(), 1);
         },
         Videos({{"Video::Clip", mOutside + "victim.png", "", image, false}}),
         [&] { EXPECT_EQ(VideoFile("Video::Clip"), mOutside + "victim.png"); }},
        {"absolute RelativeFilename naming a TIFF file outside",
         [&] {
             WriteBytes(mOutside + "victim.png", mTiff);
             WriteBytes(mScene6 + "scene.rdm", "not a folder");
             setenv("TMPDIR", (mScene6 + "scene.rdm/tmp/").c_str(), 1);
         },
         Videos({{"Video::Clip", mRoot + "nowhere/clip.png", mOutside + "victim.png", image,
                  false}}),
         [&] { EXPECT_EQ(VideoFile("Video::Clip"), mOutside + "victim.png"); }},
        {"take file that is a link to one outside",
         [&] { fs::create_symlink(mOutside + "walk.tak", mScene6 + "link.tak"); },
         TakeNamingFile("link.tak"), [&] { EXPECT_EQ(TakeDescription(), "inline"); }},
        {"take file in a linked folder outside",
         [&] { fs::create_directory_symlink(mOutside, mScene6 + "takes"); },
         TakeNamingFile("takes/walk.tak"), [&] { EXPECT_EQ(TakeDescription(), "inline"); }},
        {"take file that is a pipe",
         [&] { ASSERT_EQ(mkfifo((mScene6 + "fifo.tak").c_str(), 0600), 0); },
         TakeNamingFile("fifo.tak"), [&] { EXPECT_EQ(TakeDescription(), "inline"); }},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.mName);
        fs::remove_all(mScene6);
        fs::create_directories(mScene6);
        fs::remove_all(mOutside);
        WriteBytes(victim, "victim");
        ASSERT_TRUE(rud6test::WriteFile(mOutside + "walk.rud", Form::eBINARY, [](KRud& r) {
            r.FieldWriteNamedString("Comments", "outside");
        }));
        fs::rename(mOutside + "walk.rud", mOutside + "walk.tak");
        attack.mPlant();
        const std::map<std::string, std::string> before = Listing();

        EXPECT_TRUE(Import(attack.mScene)) << mReader->GetLastErrorString();
        attack.mCheck();
        EXPECT_EQ(Listing(), before);
        setenv("TMPDIR", mTemp.c_str(), 1);
    }
}

// Embedded names that could lead out of the media folder are refused, and
// the read says so, naming the first.
TEST_F(KReaderRud6MediaSafetyTest, RefusedEmbeddedNamesAreWarnedOf)
{
    // A file embeds the content of one source once: each video its own.
    std::vector<VideoRow> videos;
    for (const char* name : {"..", "a/..", "clip.bin"}) {
        const std::string source = mStaging + "source " + std::to_string(videos.size());
        WriteBytes(source, name);
        videos.push_back({std::string("Video::") + std::to_string(videos.size()), name, "", source, true});
    }
    EXPECT_TRUE(Import(Videos(videos)));
    KString warnings;
    mReader->GetWarnings(warnings);
    const std::string text = warnings.Buffer();
    EXPECT_NE(text.find("\"..\""), std::string::npos) << text;
    EXPECT_NE(text.find(" 1 more"), std::string::npos) << text;
    EXPECT_EQ(VideoFile("Video::2"), mScene6 + "scene.rdm/clip.bin");
    EXPECT_EQ(std::distance(fs::directory_iterator(mScene6 + "scene.rdm/"), fs::directory_iterator()), 1);
}

// Folders of another user take no media: they could change the files
// after the import wrote them. Making such folders takes the right to give
// files away.
TEST_F(KReaderRud6MediaSafetyTest, FoldersOfAnotherUserTakeNoMedia)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    constexpr uid_t kSomeoneElse = 4242;
    const std::string media = mScene6 + "scene.rdm/";
    const std::string clip = mStaging + "clip.bin";
    const auto import = [&] {
        EXPECT_TRUE(Import(Videos({{"Video::Clip", clip, "", clip, true}})));
        return VideoFile("Video::Clip");
    };

    fs::create_directories(media);
    ASSERT_EQ(chown(media.c_str(), kSomeoneElse, kSomeoneElse), 0);
    const std::string privately = import();
    EXPECT_TRUE(StartsWith(privately, mTemp + "krudmedia")) << privately;
    EXPECT_TRUE(fs::is_empty(media));

    // The media folder is the import's; the name is taken and the first
    // numbered subfolder is someone else's: the next one takes the file.
    ASSERT_EQ(chown(media.c_str(), 0, 0), 0);
    WriteBytes(media + "clip.bin", "planted");
    fs::create_directories(media + "1");
    ASSERT_EQ(chown((media + "1").c_str(), kSomeoneElse, kSomeoneElse), 0);
    EXPECT_EQ(import(), media + "2/clip.bin");
    EXPECT_TRUE(fs::is_empty(media + "1"));
    EXPECT_EQ(Bytes(media + "clip.bin"), "planted");
}

// An image at the per-image limit, embedded again and again in a small
// file: its conversions stop at the import's media limit. What was written
// stays, the media past the limit are neither extracted nor converted, and
// the read warns, naming the first one left out.
TEST_F(KReaderRud6MediaSafetyTest, MediaPastTheImportLimitAreLeftOutWithAWarning)
{
    // A million pixels of three bytes: a few kilobytes once deflated.
    KRudImageBuffer image;
    ASSERT_TRUE(image.Allocate(1000, 1000, true, 0, 3));
    std::fill(image.GetPixels(), image.GetPixels() + 3000000, uint8_t(7));
    ASSERT_TRUE(WriteImageBufferAsTiff(KString((mStaging + "a.png").c_str()), true, &image));
    std::vector<VideoRow> videos;
    for (const char* name : {"a", "b", "c", "d"}) {
        const std::string source = mStaging + name + ".png";
        if (source != mStaging + "a.png")
            fs::copy_file(mStaging + "a.png", source);
        videos.push_back({std::string("Video::") + name, source, "", source, false});
    }
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    ASSERT_NE(settings, nullptr);
    settings->SetIntProp(kRudImportMaxImageMegapixels, 1);
    settings->SetIntProp(kRudImportMaxMediaMegabytes, 5);
    const bool imported = Import(Videos(videos));
    settings->SetIntProp(kRudImportMaxImageMegapixels, kRudDefaultMaxImageMegapixels);
    settings->SetIntProp(kRudImportMaxMediaMegabytes, 0);
    ASSERT_TRUE(imported) << mReader->GetLastErrorString();

    const std::string media = mScene6 + "scene.rdm/";
    EXPECT_EQ(VideoFile("Video::a"), media + "a.tif");
    EXPECT_EQ(VideoFile("Video::b"), media + "b.png");
    EXPECT_EQ(VideoFile("Video::c"), mStaging + "c.png");
    EXPECT_EQ(VideoFile("Video::d"), mStaging + "d.png");
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(media))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"a.tif", "b.png"}));
    KString warnings;
    mReader->GetWarnings(warnings);
    EXPECT_NE(std::string(warnings.Buffer())
                  .find("Embedded media past the import's limit of 5000000 bytes are left out, from \"" + media +
                        "b.png\" on.\n"),
              std::string::npos)
        << warnings.Buffer();

    // Without the option, a file may bring a thousand times its size, up
    // to 4 GiB.
    EXPECT_EQ(KRudImportMediaByteLimit(12345), 12345000);
    EXPECT_EQ(KRudImportMediaByteLimit(int64_t(5) << 30), int64_t(4) << 30);
    EXPECT_EQ(KRudImportMediaByteLimit(0), 0);
}

// The media options set to what no option should hold. Both are Integer
// options, so a value past their range arrives at its nearest end, NaN as
// 0; a media limit of 0 or below is the default one, a pixel limit of 0 or
// below converts no image, which then stays as extracted.
TEST_F(KReaderRud6MediaSafetyTest, MediaOptionsTakeHostileValuesSanely)
{
    KRudImageBuffer image;
    ASSERT_TRUE(image.Allocate(10, 10, true, 0, 3));
    ASSERT_TRUE(WriteImageBufferAsTiff(KString((mStaging + "a.png").c_str()), true, &image));
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    ASSERT_NE(settings, nullptr);
    for (const KHostileOptionValue& hostile : kHostileOptionValues) {
        SCOPED_TRACE(hostile.mName);
        ASSERT_TRUE(settings->GetProperty(kRudImportMaxMediaMegabytes).Set(&hostile.mValue, eRUD_NUMBER));
        ASSERT_TRUE(settings->GetProperty(kRudImportMaxImageMegapixels).Set(&hostile.mValue, eRUD_NUMBER));
        const bool large = hostile.mValue > 0.0;
        EXPECT_EQ(KRudImportMediaByteLimit(12345), large ? int64_t(INT_MAX) * 1000000 : 12345000);
        fs::remove_all(mScene6);
        fs::create_directories(mScene6);
        ASSERT_TRUE(Import(Videos({{"Video::a", mStaging + "a.png", "", mStaging + "a.png", false}})))
            << mReader->GetLastErrorString();
        EXPECT_EQ(VideoFile("Video::a"), mScene6 + (large ? "scene.rdm/a.tif" : "scene.rdm/a.png"));
    }
    settings->SetIntProp(kRudImportMaxImageMegapixels, kRudDefaultMaxImageMegapixels);
    settings->SetIntProp(kRudImportMaxMediaMegabytes, 0);
}

// The largest block the SDK asks for while installed.
class KLargestAllocation {
public:
    KLargestAllocation()
    {
        sLargest = 0;
        mPrevious = KSetMemoryHooks({&Malloc, &Calloc, &Realloc, nullptr, nullptr});
    }
    ~KLargestAllocation() { KSetMemoryHooks(mPrevious); }
    KLargestAllocation(const KLargestAllocation&) = delete;
    KLargestAllocation& operator=(const KLargestAllocation&) = delete;

    static size_t Largest() { return sLargest; }

private:
    static void Note(size_t size) { sLargest = size > sLargest ? size : sLargest; }
    static void* Malloc(size_t size)
    {
        Note(size);
        return std::malloc(size);
    }
    static void* Calloc(size_t count, size_t size)
    {
        Note(count * size);
        return std::calloc(count, size);
    }
    static void* Realloc(void* block, size_t size)
    {
        Note(size);
        return std::realloc(block, size);
    }

    inline static size_t sLargest = 0;
    KMemoryHooks mPrevious;
};

// Small files declaring huge images: the import ends without making their
// pixel blocks, warns, and keeps the extracted bytes as they came.
TEST_F(KReaderRud6MediaSafetyTest, HugeDeclaredImagesStayAsExtracted)
{
    const struct {
        const char* mName;
        std::string mBytes;
    } images[] = {
        {"over the pixel limit",
         TiffFixture::Strip(20000, 20000, 3, PHOTOMETRIC_RGB, std::string(64, 'x')).Build()},
        {"strips sharing their bytes", TiffFixture::SharedStrips(8000).Build()},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.mName);
        fs::remove_all(mScene6);
        fs::create_directories(mScene6);
        WriteBytes(mStaging + "huge.png", image.mBytes);
        KLargestAllocation largest;
        EXPECT_TRUE(Import(Videos({{"Video::Huge", mStaging + "huge.png", "", mStaging + "huge.png",
                                    false}})));
        EXPECT_LT(KLargestAllocation::Largest(), size_t(16) << 20);
        const std::string file = VideoFile("Video::Huge");
        EXPECT_EQ(file, mScene6 + "scene.rdm/huge.png");
        EXPECT_EQ(Bytes(file), image.mBytes);
        KString warnings;
        mReader->GetWarnings(warnings);
        EXPECT_NE(std::string(warnings.Buffer()).find("too large"), std::string::npos)
            << warnings.Buffer();
    }
}

}  // namespace
}  // namespace rudsdk_20102
