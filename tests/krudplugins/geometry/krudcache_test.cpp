/*
 * Checks the cache object, which stores two file names and a format, and the vertex cache
 * deformer, which reaches its cache through a source connection on the root property. The first
 * tests cover defaults and stored values. The later ones show what cloning takes along: a cache
 * clone gets only the name, a type 2 deformer clone shares the cache and copies the settings, and
 * a type 1 clone has no cache and inherits its channel from the template.
 */
#include "rudfilesdk/krudplugins/geometry/krudcache.h"

#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/geometry/krudvertexcachedeformer.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using CacheTest = SceneManagerTest;

TEST_F(CacheTest, ANewCacheHasFormatZeroAndNoFileNames)
{
    EXPECT_EQ(mManager->FindRudFileClass("Cache", ""), KRudCache::ClassId);
    KRudCache* cache = KRudCache::Create(mManager, "Points");
    ASSERT_NE(cache, nullptr);
    EXPECT_STREQ(cache->GetNameWithTypePrefix().Buffer(), "Cache::Points");
    EXPECT_EQ(cache->GetCacheFileFormat(), 0);
    // Both strings start with text, so the empty values below show that the call overwrites them.
    KString relative("x");
    KString absolute("y");
    cache->GetCacheFileName(relative, absolute);
    EXPECT_STREQ(relative.Buffer(), "");
    EXPECT_STREQ(absolute.Buffer(), "");
    // An error id of -1 means that no error is recorded. Afterwards only an id is set, and the
    // matching text has to come back without having been passed in.
    EXPECT_EQ(cache->GetError().GetLastErrorID(), -1);
    cache->GetError().SetLastErrorID(KRudCache::eTIME_OUT_OF_RANGE);
    EXPECT_STREQ(cache->GetError().GetLastErrorString(), "Specified time is out of range");
}

TEST_F(CacheTest, FileNamesAndFormatAreReadBackUnchanged)
{
    KRudCache* cache = KRudCache::Create(mManager, "Points");
    cache->SetCacheFileName("cache/run.mc", "/scenes/cache/run.mc");
    EXPECT_TRUE(cache->SetCacheFileFormat(2));
    // Made after the other cache got format 2, this one still has to read 0: the value belongs to
    // one object and not to a default they share.
    KRudCache* other = KRudCache::Create(mManager, "Other");

    KString relative;
    KString absolute;
    cache->GetCacheFileName(relative, absolute);
    EXPECT_STREQ(relative.Buffer(), "cache/run.mc");
    EXPECT_STREQ(absolute.Buffer(), "/scenes/cache/run.mc");
    EXPECT_EQ(cache->GetCacheFileFormat(), 2);
    EXPECT_EQ(other->GetCacheFileFormat(), 0);

    // A clone is a new cache of the name only.
    KRudCache* clone = cache->CloneTyped(nullptr, 2);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "Points");
    // Both strings still hold the first cache's names, so an empty result was really written by
    // the clone.
    clone->GetCacheFileName(relative, absolute);
    EXPECT_STREQ(relative.Buffer(), "");
    // An unknown clone type gives null instead of falling back to a copy.
    EXPECT_EQ(cache->CloneTyped(nullptr, 5), nullptr);
}

TEST_F(CacheTest, ANewDeformerIsAnActiveVertexCacheWithoutChannel)
{
    KRudVertexCacheDeformer* deformer = KRudVertexCacheDeformer::Create(mManager, "Play");
    ASSERT_NE(deformer, nullptr);
    EXPECT_TRUE(deformer->Is(KRudDeformer::ClassId));
    EXPECT_EQ(deformer->GetDeformerType(), KRudDeformer::eVERTEX_CACHE);
    EXPECT_TRUE(KRudGet<rudBool1>(deformer->Active));
    EXPECT_STREQ(deformer->GetCacheChannel().Buffer(), "");
    EXPECT_EQ(deformer->GetCache(), nullptr);
    EXPECT_STREQ(deformer->GetTypeName().Buffer(), "VertexCacheDeformer");
    ASSERT_EQ(deformer->GetTypeFlags().GetCount(), 1);
    EXPECT_STREQ(deformer->GetTypeFlags()[0], "Deformer");
    EXPECT_STREQ(deformer->GetNameWithTypePrefix().Buffer(), "Deformer::Play");
}

TEST_F(CacheTest, ATypeTwoCloneSharesTheCacheAndCopiesChannelAndFlag)
{
    KRudVertexCacheDeformer* deformer = KRudVertexCacheDeformer::Create(mManager, "Play");
    KRudCache* cache = KRudCache::Create(mManager, "Points");
    // This connection is all that GetCache needs; the cache is not handed over in any other way.
    ASSERT_TRUE(KRudProperty(deformer->GetRootProperty()).ConnectSrcObject(cache));
    deformer->SetCacheChannel("run");
    // A new deformer is active, so false tells a copied value from a default one. The multi-layer
    // flag and the error text serve the same purpose.
    const rudBool1 off = false;
    ASSERT_TRUE(deformer->Active.Set(&off, eRUD_BOOL));
    deformer->SetMultiLayer(true);
    deformer->GetError().SetLastError(0, "Take failed");

    KRudVertexCacheDeformer* copy = deformer->CloneTyped(nullptr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCache(), cache);
    EXPECT_STREQ(copy->GetCacheChannel().Buffer(), "run");
    EXPECT_FALSE(KRudGet<rudBool1>(copy->Active));
    EXPECT_TRUE(copy->GetMultiLayer());
    EXPECT_STREQ(copy->GetError().GetLastErrorString(), "Take failed");
    EXPECT_EQ(copy->GetTakeNodeCount(), deformer->GetTakeNodeCount());

    // The copy's own cache gives way to the source's.
    KRudVertexCacheDeformer* target = KRudVertexCacheDeformer::Create(mManager, "Target");
    // The target has a cache before the assignment. Merely adding the source's cache would leave
    // two connected, so the count of 1 below asks for the old connection to go.
    KRudCache* old = KRudCache::Create(mManager, "Old");
    KRudProperty(target->GetRootProperty()).ConnectSrcObject(old);
    *target = *deformer;
    EXPECT_EQ(target->GetCache(), cache);
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudCache>(target), 1);
}

TEST_F(CacheTest, ATypeOneCloneHasNoCacheAndNoChannelOfItsOwn)
{
    KRudVertexCacheDeformer* deformer = KRudVertexCacheDeformer::Create(mManager, "Play");
    KRudCache* cache = KRudCache::Create(mManager, "Points");
    KRudProperty(deformer->GetRootProperty()).ConnectSrcObject(cache);
    deformer->SetCacheChannel("run");

    // A type 1 clone gets no connection to the cache, although its template has one.
    KRudVertexCacheDeformer* instance = deformer->CloneTyped(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetCache(), nullptr);
    // Nothing was copied: the instance follows its template's channel.
    EXPECT_TRUE(instance->ChannelName.IsValueInherited());
    // Changing the template after cloning tells inheritance from a copy, because a copied channel
    // would still read "run".
    deformer->SetCacheChannel("walk");
    EXPECT_STREQ(instance->GetCacheChannel().Buffer(), "walk");
}

}  // namespace
