// Layered textures, point caches, vertex cache deformers and generic nodes
// read by the RUD 6 reader from files written with the field-file writer.

#include <cstdio>
#include <string>

#include "rudfilesdk/krudplugins/geometry/krudcache.h"
#include "rudfilesdk/krudplugins/geometry/krudvertexcachedeformer.h"
#include "rudfilesdk/krudplugins/nodes/krudgenericnode.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/formats/rud/krudrud6linkscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using KReaderRud6CachesTest = rud6test::KReaderRud6ReadFixture;
using rud6test::LayersAndCache;

void Touch(const std::string& path)
{
    if (FILE* file = fopen(path.c_str(), "wb"))
        fclose(file);
}

// The modes of the file reach the layers that the connections make after
// the layered texture is read; a mode outside 0..4 reads as 0, one past
// the layers is dropped.
TEST_F(KReaderRud6CachesTest, BlendModesReachTheLayersConnectedLater)
{
    struct Case {
        std::initializer_list<int> mModes;
        int mFirst, mSecond;
    } const cases[] = {{{1, 4}, 1, 4}, {{7, -1}, 0, 0}, {{3}, 3, 0}, {{2, 3, 4}, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mFirst * 10 + c.mSecond);
        ASSERT_TRUE(Read(LayersAndCache(c.mModes, "", "")));
        auto* ground =
            KRudCast<KRudLayeredTexture>(mReader->FindObject("LayeredTexture::Ground"));
        ASSERT_NE(ground, nullptr);
        ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudTexture>(ground), 2);
        EXPECT_EQ(KRudObject::GetSrcObject<KRudTexture>(ground, 0),
                  mReader->FindObject("Texture::Rock"));
        int first = -1, second = -1, third = -1;
        EXPECT_TRUE(ground->GetTextureBlendMode(0, first));
        EXPECT_TRUE(ground->GetTextureBlendMode(1, second));
        EXPECT_FALSE(ground->GetTextureBlendMode(2, third));
        EXPECT_EQ(first, c.mFirst);
        EXPECT_EQ(second, c.mSecond);
    }
}

TEST_F(KReaderRud6CachesTest, VertexCacheDeformerPlaysItsCacheAndGenericNodesJoinTheScene)
{
    ASSERT_TRUE(Read(LayersAndCache({}, "", "")));
    auto* deformer = KRudCast<KRudVertexCacheDeformer>(mReader->FindObject("Deformer::Wave"));
    ASSERT_NE(deformer, nullptr);
    EXPECT_EQ(deformer->GetCacheChannel(), KString("points"));
    EXPECT_EQ(deformer->GetCache(), mReader->FindObject("Cache::Wave"));
    auto* tide = KRudCast<KRudGenericNode>(mReader->FindObject("GenericNode::Tide"));
    ASSERT_NE(tide, nullptr);
    EXPECT_TRUE(mScene->IsMember(tide));
}

// A cache whose absolute name is stale finds its file beside the scene,
// but never outside the scene's folder.
TEST_F(KReaderRud6CachesTest, AStaleCacheNameIsRepairedOnlyInsideTheFilesFolder)
{
    const std::string beside = Path("sub/wave.pc2");
    const std::string above = Path("above.pc2");
    Touch(beside);
    Touch(above);
    struct Case {
        const char* mRelative;
        std::string mAbsolute;
        std::string mExpectedAbsolute;
        bool mRefused;
    } const cases[] = {
        {"wave.pc2", "/gone/wave.pc2", beside, false},
        {"./x/../wave.pc2", "/gone/wave.pc2", beside, false},
        {"wave.pc2", above, above, false},  // the absolute name still holds
        {"missing.pc2", "/gone/missing.pc2", "/gone/missing.pc2", false},
        {"../above.pc2", "/gone/above.pc2", "/gone/above.pc2", true},
        {"x/../../above.pc2", "/gone/above.pc2", "/gone/above.pc2", true},
        {above.c_str(), "/gone/above.pc2", "/gone/above.pc2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mRelative);
        ASSERT_TRUE(Read(LayersAndCache({}, c.mRelative, c.mAbsolute.c_str())));
        auto* cache = KRudCast<KRudCache>(mReader->FindObject("Cache::Wave"));
        ASSERT_NE(cache, nullptr);
        KString relative, absolute;
        cache->GetCacheFileName(relative, absolute);
        EXPECT_EQ(relative, KString(c.mRelative));
        EXPECT_EQ(absolute, KString(c.mExpectedAbsolute.c_str()));
        EXPECT_EQ(cache->GetError().GetLastErrorID(),
                  c.mRefused ? KRudCache::eFILE_NOT_FOUND : -1);
    }
}

}  // namespace
}  // namespace rudsdk_20102
