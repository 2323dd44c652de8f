#include "rudfilesdk/base/kmemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kmemory_test_hooks.h"
#include "rudfilesdk/base/internal/kmemorypoison.h"
#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/kstringlist.h"

namespace rudsdk_20102 {
namespace {

using Hooks = KCountingHooks;

// Built by dynamic initialisation, in no set order with the library's own
// statics: the hooks and allocators must already be usable.
const KString sStartupText("built before main");
KArrayTemplate<int> MakeStartupArray() {
    KArrayTemplate<int> numbers;
    numbers.Add(7);
    return numbers;
}
const KArrayTemplate<int> sStartupArray = MakeStartupArray();

TEST(KMemoryTest, StaticsBuiltBeforeMainWork) {
    EXPECT_STREQ(sStartupText.Buffer(), "built before main");
    ASSERT_EQ(sStartupArray.GetCount(), 1);
    EXPECT_EQ(sStartupArray[0], 7);
}

TEST(KMemoryTest, DirectCallsReachTheHooks) {
    Hooks hooks;
    void* block = KMalloc(10);
    block = KRealloc(block, 20);
    KFree(block);
    KFree(KCalloc(2, 8));
    KFree(nullptr);
    EXPECT_EQ(Hooks::sMallocs, 1);
    EXPECT_EQ(Hooks::sReallocs, 1);
    EXPECT_EQ(Hooks::sCallocs, 1);
    EXPECT_EQ(Hooks::sFrees, 2);  // the null block never reaches the hook
}

TEST(KMemoryTest, ContainersAllocateThroughTheHooks) {
    Hooks hooks;
    {
        KString text("abc");
        EXPECT_EQ(Hooks::sMallocs, 1);
        EXPECT_EQ(Hooks::sLastSize, 4u);

        // An array's first block comes zeroed; growth reallocates it.
        KArrayTemplate<int> numbers;
        numbers.Add(1);
        EXPECT_EQ(Hooks::sCallocs, 1);
        numbers.AddMultiple(100);
        EXPECT_EQ(Hooks::sReallocs, 1);

        KStringList list;
        list.Add("item");  // the item's text and the list's block
        EXPECT_EQ(Hooks::sMallocs, 2);
        EXPECT_EQ(Hooks::sCallocs, 2);
    }
    EXPECT_EQ(Hooks::sFrees, 4);
}

// Large blocks take the paths of the default hooks that make their pages
// present at once (from 64 KB), ask for huge pages (from 4 MB) and keep
// freed blocks for the next requests: they are as usable as small ones,
// zeroed by calloc (a freed block written before included) and kept by
// realloc.
TEST(KMemoryTest, LargeBlocksBehaveAsSmallOnes) {
    for (const size_t size : {size_t(96) << 10, size_t(6) << 20}) {
        SCOPED_TRACE(size);
        const size_t small = size / 6;
        // A small block growing to a large one moves to a fresh block.
        auto* grown = static_cast<unsigned char*>(KMalloc(small));
        ASSERT_NE(grown, nullptr);
        for (size_t i = 0; i < small; ++i) grown[i] = static_cast<unsigned char>(i * 3);
        grown = static_cast<unsigned char*>(KRealloc(grown, size));
        ASSERT_NE(grown, nullptr);
        for (size_t i = 0; i < small; ++i) ASSERT_EQ(grown[i], static_cast<unsigned char>(i * 3)) << i;
        std::memset(grown + small, 4, size - small);
        KFree(grown);
        auto* block = static_cast<unsigned char*>(KCalloc(size, 1));
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << i;
        for (size_t i = 0; i < size; ++i) block[i] = static_cast<unsigned char>(i * 7);
        block = static_cast<unsigned char*>(KRealloc(block, 4 * size));
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7)) << i;
        std::memset(block + size, 1, 3 * size);
        block = static_cast<unsigned char*>(KRealloc(block, 100));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block[99], static_cast<unsigned char>(99 * 7));
        KFree(block);
        void* fresh = KMalloc(size);
        ASSERT_NE(fresh, nullptr);
        std::memset(fresh, 2, size);
        KFree(fresh);
    }
}

// A large block freed is kept for the next requests; under the address
// sanitizer it reads as freed memory all the same until it is handed out
// again.
TEST(KMemoryTest, FreedLargeBlocksReadAsFreed) {
#if defined(RUD_ADDRESS_SANITIZER)
    const size_t size = size_t(200) << 10;
    auto* block = static_cast<unsigned char*>(KMalloc(size));
    ASSERT_NE(block, nullptr);
    KFree(block);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(block + size - 1));
    auto* again = static_cast<unsigned char*>(KMalloc(size));
    ASSERT_NE(again, nullptr);
    std::memset(again, 5, size);
    EXPECT_EQ(again[size - 1], 5);
    KFree(again);
#else
    GTEST_SKIP() << "only the address sanitizer tells freed memory";
#endif
}

TEST(KMemoryTest, FreedLargeBlocksCountAsKeptUntilTakenAgain) {
    const size_t size = size_t(200) << 10;
    void* block = KMalloc(size);
    ASSERT_NE(block, nullptr);
    const size_t kept = KMemoryKeptBytes();
    KFree(block);
    const size_t withBlock = KMemoryKeptBytes();
    EXPECT_GE(withBlock, kept + size);
    void* again = KMalloc(size);
    ASSERT_NE(again, nullptr);
    EXPECT_LT(KMemoryKeptBytes(), withBlock);
    KFree(again);
}

// A large block freed is taken by the next request of its size, whichever
// of the three calls makes it and whichever asks again: a growing array
// asks for its first block as a realloc of no block.
TEST(KMemoryTest, AFreedLargeBlockIsTakenByTheNextRequestOfItsSize) {
    // A size no other test asks for, so that no other kept block fits it
    // better.
    const size_t size = (size_t(3) << 20) + 4321;
    const struct {
        const char* mName;
        void* (*mRequest)(size_t);
        bool mZeroed;
    } calls[] = {
        {"malloc", [](size_t bytes) { return KMalloc(bytes); }, false},
        {"realloc of no block", [](size_t bytes) { return KRealloc(nullptr, bytes); }, false},
        {"calloc", [](size_t bytes) { return KCalloc(bytes, 1); }, true},
    };
    for (const auto& making : calls) {
        for (const auto& taking : calls) {
            SCOPED_TRACE(std::string(making.mName) + " then " + taking.mName);
            auto* block = static_cast<unsigned char*>(making.mRequest(size));
            ASSERT_NE(block, nullptr);
            std::memset(block, 3, size);
            KFree(block);
            auto* again = static_cast<unsigned char*>(taking.mRequest(size));
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again, block);
            if (taking.mZeroed) {
                EXPECT_EQ(again[0], 0);
                EXPECT_EQ(again[size - 1], 0);
            }
            KFree(again);
        }
    }
}

// While an application's hooks serve every request, none could take a
// block the default free kept: it goes back to the runtime.
TEST(KMemoryTest, NoBlockIsKeptThatNoRequestCanTake) {
    const KMemoryHooks previous =
        KSetMemoryHooks({[](size_t size) { return std::malloc(size); },
                         [](size_t count, size_t size) { return std::calloc(count, size); },
                         [](void* block, size_t size) { return std::realloc(block, size); }, nullptr, nullptr});
    const size_t size = size_t(200) << 10;
    const size_t kept = KMemoryKeptBytes();
    KFree(KMalloc(size));
    KFree(KCalloc(size, 1));
    KFree(KRealloc(nullptr, size));
    EXPECT_EQ(KMemoryKeptBytes(), kept);
    KSetMemoryHooks(previous);
}

TEST(KMemoryTest, StrDup) {
    Hooks hooks;
    EXPECT_EQ(KStrDup(nullptr), nullptr);
    EXPECT_EQ(Hooks::sMallocs, 0);

    char* empty = KStrDup("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Hooks::sLastSize, 1u);
    EXPECT_EQ(empty[0], '\0');
    KFree(empty);

    char* copy = KStrDup("hello");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "hello");
    KFree(copy);

    Hooks::sFail = true;
    EXPECT_EQ(KStrDup("hello"), nullptr);
}

TEST(KMemoryTest, StringAllocatorIsRecreatedAfterRelease) {
    Hooks hooks;
    KString before("kept");
    ReleaseStringAllocator();
    ReleaseStringAllocator();  // nothing to release: no effect
    KString after("new");
    EXPECT_NE(GetStringAllocator(), nullptr);
    EXPECT_EQ(GetStringAllocator(), GetStringAllocator());
    const int frees = Hooks::sFrees;
    before.Clear();  // a buffer of the old allocator goes back through the new one
    EXPECT_EQ(Hooks::sFrees, frees + 1);
    EXPECT_STREQ(after.Buffer(), "new");
}

TEST(KMemoryTest, NullHooksKeepTheCurrentOnes) {
    const KMemoryHooks current = KGetMemoryHooks();
    const KMemoryHooks previous = KSetMemoryHooks({nullptr, nullptr, nullptr, nullptr, nullptr});
    const KMemoryHooks after = KGetMemoryHooks();
    EXPECT_EQ(previous.mMalloc, current.mMalloc);
    EXPECT_EQ(after.mMalloc, current.mMalloc);
    EXPECT_EQ(after.mFree, current.mFree);
    EXPECT_EQ(after.mMsize, current.mMsize);
}

}  // namespace
}  // namespace rudsdk_20102
