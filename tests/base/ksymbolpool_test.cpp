/*
 * Pins how KSymbolPool hands out ids, counting up from 1 per new pair of texts, and that KSymbol
 * draws its id from the one global pool.
 */
#include "rudfilesdk/base/ksymbolpool.h"

#include <gtest/gtest.h>

namespace rudsdk_20102 {
namespace {

TEST(KSymbolPoolTest, IdsFollowFirstUse) {
    KSymbolPool pool;
    EXPECT_EQ(pool.GetId("a", "r"), 1);
    EXPECT_EQ(pool.GetId("b", "r"), 2);
    EXPECT_EQ(pool.GetId("a", "r"), 1);
    EXPECT_EQ(pool.GetId("a", "other realm"), 3);  // the realm is part of the key
    EXPECT_EQ(pool.GetId(nullptr, nullptr), 4);
    // Null counts as empty text, so both calls name one pair.
    EXPECT_EQ(pool.GetId("", ""), 4);
    EXPECT_EQ(pool.GetCount(), 4);
}

TEST(KSymbolPoolTest, SymbolsUseTheProcessWidePool) {
    const KSymbol first("UVChannel_1", "UVMapName");
    const KSymbol again("UVChannel_1", "UVMapName");
    const KSymbol other("UVChannel_2", "UVMapName");
    EXPECT_GT(first.GetId(), 0);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(KSymbolPool::GetGlobal().GetId("UVChannel_1", "UVMapName"), first.GetId());
}

}  // namespace
}  // namespace rudsdk_20102
