#include "rudfilesdk/objectmodel/krudsparselist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace rudsdk_20102;

namespace {

// Keys are chars of one array; their hash is random, or their place in the
// array, which counts up as the keys do.
template <bool kCounting>
struct CharKey {
    static inline const char* sBase = nullptr;
    const void* operator()(const char* item) const { return item; }
    static void MakeHole(const char*& item) { item = nullptr; }
    static uint32_t Hash(const void* key) {
        return kCounting ? uint32_t(static_cast<const char*>(key) - sBase)
                         : KRudSlotTable::HashPointer(key);
    }
};

template <bool kCounting>
using CharList = KRudSparseList<const char*, CharKey<kCounting>>;

template <class List>
void ExpectSame(const List& list, const std::vector<const char*>& model, int step) {
    ASSERT_EQ(list.GetCount(), static_cast<int>(model.size())) << step;
    for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list.At(int(i)), model[i]) << step;
    const std::vector<const char*> walked(list.begin(), list.end());
    ASSERT_EQ(walked, model) << step;
}

// Appends land after holes that removals left anywhere, across every growth
// of the list, so that new tree nodes cover live items and holes; packings
// come and go as the holes outnumber the items. Positions, the last position
// of a key and the walk agree with a plain vector at every step. With
// counting hashes and keys appended in their order the list finds keys by
// hash, until the first key out of order (late, or never) makes it file
// them all. Drained, the list grows to 2,000 items, loses all but a few
// and grows again. Uneven, the counting hashes jump far now and then, so
// that a key's block, guessed as if they counted up evenly, is mostly
// another one. Now and then a key, listed or not, is asked for ahead (as a
// teardown does) before the list changes or looks it up, or a hash alone,
// any hash, as a teardown asks before it has read the key.
template <bool kCounting>
void AgreeWithAPlainList(unsigned removalsInTen, int disorderAt, bool drained = false,
                         bool uneven = false) {
    std::vector<char> storage(kCounting ? (uneven ? 200000 : 20000) : 64);
    CharKey<kCounting>::sBase = storage.data();
    CharList<kCounting> list;
    std::vector<const char*> model;
    std::minstd_rand random(11 + removalsInTen);
    std::minstd_rand ahead(7);
    size_t next = 0;
    for (int step = 0; step < 4000; ++step) {
        if (!model.empty() && ahead() % 3 == 0) list.PrefetchSlotOf(model[ahead() % model.size()]);
        if (ahead() % 4 == 0) list.PrefetchSlotOfHash(uint32_t(ahead() % (next + 64)));
        const bool append = drained ? step < 2000 || step >= 3800 || model.size() < 8
                                    : model.empty() || random() % 10 >= removalsInTen;
        if (append) {
            const bool inOrder = kCounting && step != disorderAt;
            next += 1 + random() % 3 + (uneven && random() % 40 == 0 ? 1500 : 0);
            const char* item = inOrder ? &storage[next] : &storage[random() % 64];
            ASSERT_TRUE(list.Append(item));
            model.push_back(item);
        } else if (const char* key = model[random() % model.size()]; random() % 2) {
            // The first or the last item of a key, as the list allows.
            if (ahead() % 2) list.PrefetchSlotOf(key);
            ASSERT_TRUE(list.RemoveFirstOf(key));
            model.erase(std::find(model.begin(), model.end(), key));
        } else {
            if (ahead() % 2) list.PrefetchSlotOf(key);
            const int last = list.LastPositionOf(key);
            ASSERT_EQ(model[size_t(last)], key) << step;
            list.RemoveAt(last);
            model.erase(model.begin() + last);
        }
        if (step % 37 == 0 || step < 70) ExpectSame(list, model, step);
        const char* probe = &storage[random() % (kCounting ? next + 2 : storage.size())];
        if (ahead() % 2) list.PrefetchSlotOf(probe);
        const auto found = std::find(model.rbegin(), model.rend(), probe);
        const int expected = found == model.rend() ? -1 : int(model.rend() - found) - 1;
        ASSERT_EQ(list.LastPositionOf(probe), expected) << step;
    }
    ExpectSame(list, model, -1);
}

}  // namespace

TEST(KRudSparseList, AppendsAfterHolesAgreeWithAPlainList) {
    for (const unsigned removalsInTen : {0u, 3u, 5u}) {
        SCOPED_TRACE(removalsInTen);
        AgreeWithAPlainList<false>(removalsInTen, -1);
        for (const int disorderAt : {-1, 0, 2500}) {
            SCOPED_TRACE(disorderAt);
            AgreeWithAPlainList<true>(removalsInTen, disorderAt);
        }
    }
    SCOPED_TRACE("uneven");
    for (const unsigned removalsInTen : {0u, 3u})
        AgreeWithAPlainList<true>(removalsInTen, -1, false, true);
    SCOPED_TRACE("drained");
    AgreeWithAPlainList<false>(0, -1, true);
    AgreeWithAPlainList<true>(0, -1, true);
    AgreeWithAPlainList<true>(0, 3000, true);
}
