// Scenes that name files they should not publish, and links planted at the
// names a writer derives: converting a scene copies nothing but images (by
// their headers, not only their signatures) next to its output, never waits
// on a pipe or reads a device, and never writes through a link it did not
// get from the caller.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"
#include "tests/formats/support/krudwritertestscene.h"

namespace rudsdk_20102 {
namespace {

namespace fs = std::filesystem;

const char kSecret[] = "root:x:0:0:root:/root:/bin/bash\n";

class KHostileWriteTest : public KWriterSceneTest {
protected:
    void SetUp() override
    {
        KWriterSceneTest::SetUp();
        for (const char* folder : {"outside", "out"})
            fs::create_directories(mFolder.Path(folder));
        KScratchFolder::SetContent(mFolder.Path("outside/passwords.txt"), kSecret);
    }

    // A triangle whose material shows the texture file.
    void TexturedTriangle(const std::string& file)
    {
        KRudSurfaceMaterial* paint = Material("Paint", {1, 1, 1});
        DiffuseTexture(paint, file);
        Materials(MeshNode("Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), {paint}, {0});
    }

    // The scene written by each writer into "out", emptied first, with
    // check run after each write.
    void WriteWithEachWriter(const std::function<void(const char* writer)>& check)
    {
        const std::vector<std::pair<const char*, std::function<bool()>>> writers = {
            {"OBJ", [this] { return WriteScene<KRudWriterObj>(mFolder.Path("out/scene.obj")); }},
            {"3DS", [this] { return WriteScene<KRudWriter3DS>(mFolder.Path("out/scene.3ds")); }},
        };
        for (const auto& [name, write] : writers) {
            SCOPED_TRACE(name);
            fs::remove_all(mFolder.Path("out"));
            fs::create_directories(mFolder.Path("out"));
            ASSERT_TRUE(write()) << mWarnings;
            check(name);
        }
    }

    // The files of "out" that are not the written scene's own.
    std::vector<std::string> Published() const
    {
        std::vector<std::string> names;
        for (const std::string& name : FolderNames("out")) {
            if (name.rfind("scene.", 0) != 0)
                names.push_back(name);
        }
        return names;
    }
};

// Texture names a crafted scene gives: only an image by its content is
// copied; everything else is left out with a warning naming it.
TEST_F(KHostileWriteTest, TextureNamesPublishOnlyImages)
{
    const std::string image = mFolder.Path("outside/wood.png");
    KScratchFolder::SetContent(image, ImageBytes("grain"));
    const std::string secret = mFolder.Path("outside/passwords.txt");
    ASSERT_EQ(symlink(secret.c_str(), mFolder.Path("outside/portrait.png").c_str()), 0);
    ASSERT_EQ(mkfifo(mFolder.Path("outside/pipe.png").c_str(), 0600), 0);
    fs::create_directories(mFolder.Path("outside/folder.png"));
    // Signatures that a header of their format does not follow.
    const std::string signedPng = mFolder.Path("outside/signed.png");
    KScratchFolder::SetContent(signedPng, std::string("\x89PNG\r\n\x1a\n", 8) + kSecret);
    const std::string signedJpeg = mFolder.Path("outside/signed.jpg");
    KScratchFolder::SetContent(signedJpeg, std::string("\xff\xd8\xff\xe0", 4) + kSecret);
    const std::string notAnImage = "\" is not an image; it is not copied.\n";
    const struct {
        const char* mAttack;
        std::string mName;
        std::string mWarning;  // empty: copied
    } attacks[] = {
        {"an image outside the output's folder", image, ""},
        {"a text file outside", secret, "Texture file \"" + secret + notAnImage},
        {"a name climbing out of the output's folder", mFolder.Path("out/../outside/passwords.txt"),
         "Texture file \"" + mFolder.Path("out/../outside/passwords.txt") + notAnImage},
        {"a link with an image's name to a text file", mFolder.Path("outside/portrait.png"),
         "Texture file \"" + mFolder.Path("outside/portrait.png") + notAnImage},
        {"a pipe", mFolder.Path("outside/pipe.png"), "Texture file \"" + mFolder.Path("outside/pipe.png") + notAnImage},
        {"a folder", mFolder.Path("outside/folder.png"),
         "Texture file \"" + mFolder.Path("outside/folder.png") + notAnImage},
        {"a device", "/dev/zero", "Texture file \"/dev/zero" + notAnImage},
        {"a PNG signature followed by text", signedPng, "Texture file \"" + signedPng + notAnImage},
        {"a JPEG start marker followed by text", signedJpeg, "Texture file \"" + signedJpeg + notAnImage},
        {"a file URL", "file://" + secret, "Unable to locate texture file \"file://" + secret + "\".\n"},
    };
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.mAttack);
        mScene->Clear();
        TexturedTriangle(attack.mName);
        WriteWithEachWriter([&](const char*) {
            if (attack.mWarning.empty()) {
                EXPECT_EQ(mWarnings.find("texture"), std::string::npos) << mWarnings;
                EXPECT_EQ(Published(), std::vector<std::string>{"wood.png"});
                EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood.png")), ImageBytes("grain"));
            } else {
                EXPECT_NE(mWarnings.find(attack.mWarning), std::string::npos) << mWarnings;
                EXPECT_EQ(Published(), std::vector<std::string>{});
            }
        });
    }
    EXPECT_EQ(KScratchFolder::Content(secret), kSecret);
}

// An image of every kind the check knows is copied as it is.
TEST_F(KHostileWriteTest, ImagesOfEveryKindArePublished)
{
    const struct {
        const char* mName;
        std::string mBytes;
    } images[] = {
        {"image.png", imagesample::Png()}, {"image.jpg", imagesample::Jpeg()}, {"image.gif", imagesample::Gif()},
        {"image.tif", imagesample::Tiff()}, {"image.bmp", imagesample::Bmp()}, {"image.dds", imagesample::Dds()},
        {"image.tga", imagesample::Tga()},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.mName);
        mScene->Clear();
        const std::string source = mFolder.Path(std::string("outside/") + image.mName);
        KScratchFolder::SetContent(source, image.mBytes);
        TexturedTriangle(source);
        WriteWithEachWriter([&](const char*) {
            EXPECT_EQ(mWarnings.find("texture"), std::string::npos) << mWarnings;
            EXPECT_EQ(Published(), std::vector<std::string>{image.mName});
            EXPECT_EQ(KScratchFolder::Content(mFolder.Path(std::string("out/") + image.mName)), image.mBytes);
        });
    }
}

// Links planted at the names a writer derives (the OBJ material library,
// texture copies) are replaced or passed over, never written through; the
// caller's own output path is written where its link leads, as asked.
TEST_F(KHostileWriteTest, LinksAtDerivedNamesAreNeverWrittenThrough)
{
    const std::string victim = mFolder.Path("outside/passwords.txt");
    const std::string image = mFolder.Path("outside/wood.png");
    KScratchFolder::SetContent(image, ImageBytes("grain"));
    TexturedTriangle(image);
    const auto plant = [&](const std::string& name) {
        ASSERT_EQ(symlink(victim.c_str(), mFolder.Path("out/" + name).c_str()), 0);
    };

    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("out/scene.obj")));
    fs::remove(mFolder.Path("out/scene.mtl"));
    fs::remove(mFolder.Path("out/wood.png"));
    plant("scene.mtl");
    plant("wood.png");
    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("out/scene.obj"))) << mWarnings;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mFolder.Path("out/scene.mtl"))));
    const std::string library = KScratchFolder::Content(mFolder.Path("out/scene.mtl"));
    EXPECT_NE(library.find("map_Kd wood_1.png\n"), std::string::npos) << library;
    EXPECT_TRUE(fs::is_symlink(mFolder.Path("out/wood.png")));
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood_1.png")), ImageBytes("grain"));

    fs::remove(mFolder.Path("out/wood_1.png"));
    ASSERT_TRUE(WriteScene<KRudWriter3DS>(mFolder.Path("out/scene.3ds"))) << mWarnings;
    EXPECT_EQ(KScratchFolder::Content(mFolder.Path("out/wood_1.png")), ImageBytes("grain"));
    EXPECT_EQ(KScratchFolder::Content(victim), kSecret);

    // The caller named the link: the file it leads to takes the scene.
    KScratchFolder::SetContent(mFolder.Path("outside/mine.obj"), "old");
    ASSERT_EQ(symlink(mFolder.Path("outside/mine.obj").c_str(), mFolder.Path("out/mine.obj").c_str()), 0);
    ASSERT_TRUE(WriteScene<KRudWriterObj>(mFolder.Path("out/mine.obj")));
    EXPECT_TRUE(fs::is_symlink(mFolder.Path("out/mine.obj")));
    EXPECT_NE(KScratchFolder::Content(mFolder.Path("outside/mine.obj")).find("mtllib mine.mtl"), std::string::npos);
}

}  // namespace
}  // namespace rudsdk_20102
