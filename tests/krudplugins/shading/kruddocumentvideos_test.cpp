/*
 * Tests how a scene's ConnectVideos gives video objects to whatever names a media file, and how
 * the scene lists its textures. For a texture the video is connected to the texture itself; for a
 * light with a gobo file it goes on the node that holds the light. The tests set file names first,
 * run the pass, then read the connected videos back, and two of them run it twice to show that a
 * repeat adds nothing. The last test covers FillTextureArray and lookup by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

class DocumentVideosTest : public SceneManagerTest {
protected:
    void SetUp() override
    {
        SceneManagerTest::SetUp();
        mScene = KRudScene::Create(mManager, "Scene");
        ASSERT_NE(mScene, nullptr);
    }

    // Textures join the scene explicitly because the pass works on the scene's members; creating
    // one with the manager alone does not add it, as the last test shows.
    KRudTexture* SceneTexture(const char* name)
    {
        KRudTexture* texture = KRudTexture::Create(mManager, name);
        EXPECT_TRUE(mScene->AddMember(texture));
        return texture;
    }

    // A node of the scene whose default attribute is a light with that gobo.
    KRudNode* GoboNode(const char* name, const char* fileName)
    {
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        KRudLight* light = KRudLight::Create(mManager, name);
        const KString file(fileName);
        // Set receives an address plus a type tag, so the tag has to match the KString the pointer
        // refers to.
        light->FileName.Set(&file, eRUD_KSTRING);
        EXPECT_TRUE(node->AddNodeAttribute(light));
        return node;
    }

    // Counts only the videos connected directly to the object, which lets the tests tell a video
    // on a node from one on its light.
    static int VideoCount(const KRudObject* object)
    {
        return KRudObject::GetSrcObjectCount<KRudVideo>(object);
    }
    static KRudVideo* Video(const KRudObject* object)
    {
        return KRudObject::GetSrcObject<KRudVideo>(object, 0);
    }

    KRudScene* mScene = nullptr;
};

TEST_F(DocumentVideosTest, EveryTextureThatNamesMediaGetsOneVideo)
{
    KRudTexture* full = SceneTexture("Wood");
    full->SetFileName("/maps/wood.png");
    full->SetRelativeFileName("maps/wood.png");
    full->SetMediaName("Video::WoodClip");
    KRudTexture* plain = SceneTexture("Stone");
    plain->SetFileName("/maps/stone.png");
    KRudTexture* relativeOnly = SceneTexture("Moss");
    relativeOnly->SetRelativeFileName("maps/moss.png");
    // This texture has neither a file name nor a relative one, so it must not get a video.
    KRudTexture* unnamed = SceneTexture("Nothing");
    KRudLayeredTexture* layered = KRudLayeredTexture::Create(mManager, "Layers");
    ASSERT_TRUE(mScene->AddMember(layered));
    layered->SetFileName("/maps/layers.png");

    // The second run meets textures that already have a video and must leave the count at 1, not
    // raise it to 2.
    for (int run = 0; run < 2; ++run) {
        mScene->ConnectVideos();
        // The cast gives the braced list a single element type; with mixed pointer types the loop
        // would not compile.
        for (KRudTexture* texture : {full, plain, relativeOnly, static_cast<KRudTexture*>(layered)})
            EXPECT_EQ(VideoCount(texture), 1) << texture->GetName() << " run " << run;
        EXPECT_EQ(VideoCount(unnamed), 0);
    }

    // Named after the media name, else the texture; the names match.
    EXPECT_STREQ(Video(full)->GetName(), "Video::WoodClip");
    EXPECT_STREQ(Video(full)->GetFileName().Buffer(), "/maps/wood.png");
    EXPECT_STREQ(Video(full)->GetRelativeFileName(), "maps/wood.png");
    // No media name was set, so the video takes the texture's name, and the pass writes that name
    // back as the texture's media name to keep the two equal.
    EXPECT_STREQ(Video(plain)->GetName(), "Stone");
    EXPECT_STREQ(Video(plain)->GetRelativeFileName(), "");
    EXPECT_STREQ(plain->GetMediaName().Buffer(), "Stone");
    // A relative file name alone is enough to earn a video; its full file name then stays empty.
    EXPECT_STREQ(Video(relativeOnly)->GetRelativeFileName(), "maps/moss.png");
    EXPECT_TRUE(Video(relativeOnly)->GetFileName().IsEmpty());
    // The texture's own names are untouched.
    EXPECT_STREQ(full->GetFileName(), "/maps/wood.png");
    EXPECT_STREQ(full->GetMediaName().Buffer(), "Video::WoodClip");
}

TEST_F(DocumentVideosTest, TexturesWithAVideoOrMadeFromAnotherAreLeftAlone)
{
    KRudTexture* texture = SceneTexture("Wood");
    KRudVideo* own = KRudVideo::Create(mManager, "Own");
    own->SetFileName("/maps/own.png");
    ASSERT_TRUE(KRudProperty(texture->GetRootProperty()).ConnectSrcObject(own));
    texture->SetFileName("/maps/wood.png");  // hands the name to its video

    // Clone type 1 makes an instance that refers back to the original. It has a file name and
    // joins the scene, so being made from another texture is the one thing that keeps it from
    // getting a video.
    KRudTexture* instance = texture->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    instance->SetFileName("/maps/instance.png");
    ASSERT_TRUE(mScene->AddMember(instance));

    mScene->ConnectVideos();
    EXPECT_EQ(VideoCount(texture), 1);
    // The count alone would not notice a replaced video, so the pointer is compared as well.
    EXPECT_EQ(Video(texture), own);
    EXPECT_STREQ(own->GetFileName().Buffer(), "/maps/wood.png");
    EXPECT_EQ(VideoCount(instance), 0);
}

TEST_F(DocumentVideosTest, LightsWithAGoboGetOneVideoOnTheirNode)
{
    // The path is built under the current directory because the pass derives the relative name
    // from it: with that folder removed, gobos/window.png remains.
    const std::string folder = KPathGetCurrentDirectory().Buffer();
    const std::string absolute = folder + "/gobos/window.png";
    KRudNode* absoluteGobo = GoboNode("Window", absolute.c_str());
    KRudNode* relativeGobo = GoboNode("Leaves", "gobos/leaves.png");
    KRudNode* noGobo = GoboNode("Plain", "");
    KRudNode* notALight = KRudNode::CreateInScene(mScene, "Empty");

    for (int run = 0; run < 2; ++run) {
        mScene->ConnectVideos();
        EXPECT_EQ(VideoCount(absoluteGobo), 1) << run;
        EXPECT_EQ(VideoCount(relativeGobo), 1) << run;
        EXPECT_EQ(VideoCount(noGobo), 0);
        EXPECT_EQ(VideoCount(notALight), 0);
        // The video belongs to the node, so the light itself must have none.
        EXPECT_EQ(VideoCount(absoluteGobo->GetLight()), 0);
    }

    KRudVideo* window = Video(absoluteGobo);
    EXPECT_STREQ(window->GetName(), "window.png");
    EXPECT_EQ(window->GetFileName().Buffer(), absolute);
    EXPECT_STREQ(window->GetRelativeFileName(), "gobos/window.png");
    KRudVideo* leaves = Video(relativeGobo);
    EXPECT_STREQ(leaves->GetName(), "leaves.png");
    // A gobo path that is already relative is stored as given in the file name, and the relative
    // name stays empty. The video's name is the last path component in both cases.
    EXPECT_STREQ(leaves->GetFileName().Buffer(), "gobos/leaves.png");
    EXPECT_STREQ(leaves->GetRelativeFileName(), "");
    EXPECT_STREQ(relativeGobo->GetLight()->FileName.Get().Buffer(), "gobos/leaves.png");
}

TEST_F(DocumentVideosTest, SceneTextureList)
{
    KRudTexture* first = SceneTexture("First");
    KRudLayeredTexture* layered = KRudLayeredTexture::Create(mManager, "Layered");
    ASSERT_TRUE(mScene->AddMember(layered));
    // Made by the same manager but never added to the scene, so the list must leave it out.
    KRudTexture::Create(mManager, "Outside");

    KArrayTemplate<KRudTexture*> textures;
    textures.Add(nullptr);  // whatever was there goes
    mScene->FillTextureArray(textures);
    ASSERT_EQ(textures.GetCount(), 2);
    EXPECT_EQ(textures[0], first);
    // A layered texture counts as a texture here, both in the list and in the lookup by name
    // below.
    EXPECT_EQ(textures[1], layered);
    EXPECT_EQ(KRudObject::FindSrcObject<KRudTexture>(mScene, "Layered"), layered);
}

}  // namespace
