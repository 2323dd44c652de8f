#include "rudfilesdk/base/kchunkedarray.h"

#include <gtest/gtest.h>

#include <vector>

namespace rudsdk_20102 {
namespace {

TEST(ChunkedArrayTest, ItemsAcrossChunksStayWhereTheyAre)
{
    constexpr int kCount = 3 * KChunkedArray<int>::kChunkSize + 5;
    KChunkedArray<int> items;
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(items.Add(i * 3), i);
    const int* first = &items[0];
    EXPECT_EQ(items.GetCount(), kCount);
    EXPECT_EQ(items[KChunkedArray<int>::kChunkSize], 3 * KChunkedArray<int>::kChunkSize);
    EXPECT_EQ(&items[0], first);

    // A run over two chunk ends, copied out whole.
    std::vector<int> run(KChunkedArray<int>::kChunkSize + 10);
    items.CopyTo(run.data(), KChunkedArray<int>::kChunkSize - 5, int(run.size()));
    for (size_t i = 0; i < run.size(); ++i)
        EXPECT_EQ(run[i], int(KChunkedArray<int>::kChunkSize - 5 + i) * 3) << i;

    // Cut back into the first chunk: adding again reuses the kept chunks.
    items.Truncate(2);
    EXPECT_EQ(items.Add(-1), 2);
    for (int i = 3; i < kCount; ++i)
        items.Add(i);
    EXPECT_EQ(&items[0], first);
    EXPECT_EQ(items[2], -1);
    items.Clear();
    EXPECT_EQ(items.GetCount(), 0);
    EXPECT_EQ(items.Add(7), 0);
}

}  // namespace
}  // namespace rudsdk_20102
