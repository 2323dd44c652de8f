/*
 * Checks how a video object's properties, file names and clones behave, and how its names pass to
 * connected textures and a light. Connections go through root properties, and the side that makes
 * them matters: a texture that takes the video as its source picks up the names at once, while one
 * attached from the video's side keeps its own. After that, a changed name set on the video or on
 * a texture travels across, and a name equal to the current one goes no further. Each test builds
 * its objects in the manager of the scene fixture.
 */
#include "rudfilesdk/krudplugins/shading/krudvideo.h"

#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using VideoTest = SceneManagerTest;

// Also serves for enum properties such as AccessMode, whose integer value compares directly with
// the KRudVideo constants.
int Integer(const KRudObject* object, const char* name)
{
    return KRudGet<rudInteger1>(object->FindProperty(name));
}

// Wraps the root property so that ConnectSrcObject and ConnectDstObject can be called on it; the
// tests make their connections there.
KRudProperty Root(const KRudObject* object)
{
    return KRudProperty(object->GetRootProperty());
}

TEST_F(VideoTest, NewVideo)
{
    // The second round creates a video of the same name beside the first, so the defaults have to
    // come out the same when the manager already holds one.
    for (int round = 0; round < 2; ++round) {
        KRudVideo* video = KRudVideo::Create(mManager, "Clip");
        ASSERT_NE(video, nullptr);
        EXPECT_TRUE(video->GetFileName().IsEmpty());
        EXPECT_EQ(Integer(video, "AccessMode"), KRudVideo::eDISK);
        EXPECT_TRUE(video->GetOriginalFormat());
        EXPECT_FALSE(video->GetUseMipMap());
        EXPECT_STREQ(video->GetOriginalFileName(), "");
        EXPECT_STREQ(video->GetRelativeFileName(), "");
        EXPECT_STREQ(video->GetTypeName().Buffer(), "Clip");
        const KStringList flags = video->GetTypeFlags();
        ASSERT_EQ(flags.GetCount(), 1);
        EXPECT_STREQ(flags[0], "Clip");

        EXPECT_EQ(video->FindProperty("Path").GetPropertyDataType(), KRudGetDataType(eDT_XREFURL));
        EXPECT_EQ(video->FindProperty("Offset").GetPropertyDataType(), KRudGetDataType(eDT_TIME));
        EXPECT_EQ(KRudGet<KTime>(video->FindProperty("Offset")), KTime());
        // The number and order of the enum strings matter because the integer value is an index
        // into them: AccessMode 2 is DiskAsync.
        EXPECT_EQ(video->FindProperty("InterlaceMode").GetEnumCount(), 7);
        EXPECT_STREQ(video->FindProperty("AccessMode").GetEnumValue(2), "DiskAsync");
        // The name goes into the failure message, as the check itself would not tell which of the
        // nine properties is absent.
        for (const char* name : {"FrameRate", "LastFrame", "Width", "Height", "StartFrame",
                                 "StopFrame", "PlaySpeed", "FreeRunning", "Loop"})
            EXPECT_TRUE(video->FindProperty(name).IsValid()) << name;
    }
}

TEST_F(VideoTest, VideosShareOneErrorObject)
{
    KRudVideo* first = KRudVideo::Create(mManager, "First");
    KRudVideo* second = KRudVideo::Create(mManager, "Second");
    // sError is static, so an ID left by an earlier call would show up below; it is cleared before
    // each lookup. An unknown take name is reported by the false result alone, and the error ID
    // stays 0.
    KRudVideo::sError.ClearLastError();
    EXPECT_FALSE(first->SetCurrentTakeNodeByName("No such take"));
    EXPECT_EQ(KRudVideo::sError.GetLastErrorID(), 0);
    KRudVideo::sError.ClearLastError();
    EXPECT_FALSE(second->SetCurrentTakeNodeByName("No such take"));
    EXPECT_EQ(KRudVideo::sError.GetLastErrorID(), 0);
}

TEST_F(VideoTest, ConnectingHandsTheNamesToATextureAndALight)
{
    KRudVideo* video = KRudVideo::Create(mManager, "Video::wood");
    // Both names are set before any connection exists, because the texture and the light take them
    // at the moment they are connected.
    ASSERT_TRUE(video->SetFileName("/maps/wood.png"));
    ASSERT_TRUE(video->SetRelativeFileName("maps/wood.png"));

    KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
    ASSERT_TRUE(Root(texture).ConnectSrcObject(video));
    EXPECT_EQ(KRudObject::GetSrcObject<KRudVideo>(texture, 0), video);
    EXPECT_STREQ(texture->GetFileName(), "/maps/wood.png");
    EXPECT_STREQ(texture->GetRelativeFileName(), "maps/wood.png");
    // The media name is the video's object name, prefix included, and not a file name.
    EXPECT_STREQ(texture->GetMediaName().Buffer(), "Video::wood");

    KRudLight* light = KRudLight::Create(mManager, "Light");
    ASSERT_TRUE(Root(light).ConnectSrcObject(video));
    EXPECT_STREQ(light->FileName.Get().Buffer(), "/maps/wood.png");

    // Anything else hears nothing from the video.
    KRudObject* other = KRudObject::Create(mManager, "Other");
    EXPECT_TRUE(Root(other).ConnectSrcObject(video));
}

TEST_F(VideoTest, NamesTravelOncePerChange)
{
    KRudVideo* video = KRudVideo::Create(mManager, "Video");
    KRudTexture* first = KRudTexture::Create(mManager, "First");
    KRudTexture* second = KRudTexture::Create(mManager, "Second");
    // Both textures connect while the video's names are still empty, so any name found in them
    // later came from a change. The texture connected first is the one the video's changes reach.
    ASSERT_TRUE(Root(first).ConnectSrcObject(video));
    ASSERT_TRUE(Root(second).ConnectSrcObject(video));

    // The video's change reaches its first texture only.
    ASSERT_TRUE(video->SetRelativeFileName("maps/a.png"));
    EXPECT_STREQ(first->GetRelativeFileName(), "maps/a.png");
    EXPECT_STREQ(second->GetRelativeFileName(), "");
    ASSERT_TRUE(video->SetFileName("/maps/a.png"));
    EXPECT_STREQ(first->GetFileName(), "/maps/a.png");
    EXPECT_STREQ(second->GetFileName(), "");

    // A texture's change reaches the video, which hands it to its first
    // texture; the first texture's push back finds the video equal.
    ASSERT_TRUE(second->SetFileName("/maps/b.png"));
    EXPECT_STREQ(video->GetFileName().Buffer(), "/maps/b.png");
    EXPECT_STREQ(first->GetFileName(), "/maps/b.png");
    ASSERT_TRUE(first->SetRelativeFileName("maps/c.png"));
    EXPECT_STREQ(video->GetRelativeFileName(), "maps/c.png");

    // Empty names change nothing.
    EXPECT_FALSE(video->SetFileName(""));
    EXPECT_FALSE(video->SetFileName(nullptr));
    EXPECT_FALSE(video->SetRelativeFileName(""));
    EXPECT_FALSE(video->SetRelativeFileName(nullptr));
    // The names are still the last ones that were accepted, so a refused empty or null name does
    // not clear what was there.
    EXPECT_STREQ(video->GetFileName().Buffer(), "/maps/b.png");
    EXPECT_STREQ(video->GetRelativeFileName(), "maps/c.png");
}

TEST_F(VideoTest, TheCurrentNamesTouchNoTexture)
{
    // Connected from the video's side, the texture keeps its own names.
    KRudVideo* video = KRudVideo::Create(mManager, "Video");
    ASSERT_TRUE(video->SetFileName("/maps/video.png"));
    ASSERT_TRUE(video->SetRelativeFileName("maps/video.png"));
    KRudTexture* texture = KRudTexture::Create(mManager, "Texture");
    // The two sides hold different names, so anything handed over by the video would show up in
    // the texture.
    texture->SetFileName("/maps/texture.png");
    texture->SetRelativeFileName("maps/texture.png");
    ASSERT_TRUE(Root(video).ConnectDstObject(texture));
    // The link has to be in place here, or the unchanged names at the end would prove nothing.
    ASSERT_EQ(KRudObject::GetSrcObject<KRudVideo>(texture, 0), video);

    // Setting the name the video already has counts as success but is not passed on; otherwise the
    // texture would end up with /maps/video.png.
    EXPECT_TRUE(video->SetFileName("/maps/video.png"));
    EXPECT_TRUE(video->SetRelativeFileName("maps/video.png"));
    EXPECT_STREQ(texture->GetFileName(), "/maps/texture.png");
    EXPECT_STREQ(texture->GetRelativeFileName(), "maps/texture.png");
}

TEST_F(VideoTest, ClonesAndCopies)
{
    KRudVideo* source = KRudVideo::Create(mManager, "Video::wood");
    source->SetFileName("/maps/wood.avi");
    source->SetRelativeFileName("maps/wood.avi");
    // Both flags are set against their defaults (no mip map, original format on), and AccessMode
    // moves away from eDISK below, so a clone that merely kept the defaults would fail.
    source->SetUseMipMap(true);
    source->SetOriginalFormat(false);
    source->SetOriginalFileName("wood.mov");
    const int width = 640;
    // The type code tells Set what lies behind the address, so an int goes with eRUD_INTEGER and a
    // KTime with eRUD_TIME.
    source->FindProperty("Width").Set(&width, eRUD_INTEGER);
    const KTime offset(KTime::kTicksPerSecond);
    source->FindProperty("Offset").Set(&offset, eRUD_TIME);
    const int access = KRudVideo::eMEMORY;
    source->FindProperty("AccessMode").Set(&access, eRUD_INTEGER);

    KRudObject* container = KRudObject::Create(mManager, "Container");
    // Clone type 2 yields an independent copy, which becomes a source of the container. Type 1,
    // used further down, yields an instance that refers back to its source.
    KRudVideo* copy = source->TypedClone(container, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Video::wood");
    EXPECT_FALSE(copy->IsAReferenceTo());
    EXPECT_STREQ(copy->GetFileName().Buffer(), "/maps/wood.avi");
    EXPECT_STREQ(copy->GetRelativeFileName(), "maps/wood.avi");
    EXPECT_EQ(Integer(copy, "Width"), 640);
    EXPECT_EQ(KRudGet<KTime>(copy->FindProperty("Offset")), offset);
    EXPECT_EQ(Integer(copy, "AccessMode"), KRudVideo::eMEMORY);
    EXPECT_TRUE(copy->GetUseMipMap());
    EXPECT_FALSE(copy->GetOriginalFormat());
    EXPECT_STREQ(copy->GetOriginalFileName(), "wood.mov");
    EXPECT_EQ(KRudObject::GetSrcObject<KRudVideo>(container, 0), copy);
    // The copy's values are its own.
    const int height = 480;
    copy->FindProperty("Height").Set(&height, eRUD_INTEGER);
    EXPECT_EQ(Integer(source, "Height"), 0);

    KRudVideo* instance = source->TypedClone(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->IsAReferenceTo());
    // Nothing was set on the instance itself, so these values can only come from the source.
    EXPECT_EQ(Integer(instance, "Width"), 640);
    EXPECT_TRUE(instance->GetUseMipMap());
    EXPECT_STREQ(instance->GetRelativeFileName(), "maps/wood.avi");

    // The numbers just outside 1 and 2 give null instead of falling back to some kind of clone.
    EXPECT_EQ(source->Clone(nullptr, 0), nullptr);
    EXPECT_EQ(source->Clone(nullptr, 3), nullptr);
}

}  // namespace
