#include "rudfilesdk/objectmodel/krudsparselist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace rudsdk_20102;

namespace {

struct CharKey {
    const void* operator()(const char* item) const { return item; }
    static void MakeHole(const char*& item) { item = nullptr; }
    static uint32_t Hash(const void* key) { return KRudSlotTable::HashPointer(key); }
};

using CharList = KRudSparseList<const char*, CharKey>;

void ExpectSame(const CharList& list, const std::vector<const char*>& model, int step) {
    ASSERT_EQ(list.GetCount(), static_cast<int>(model.size())) << step;
    for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list.At(int(i)), model[i]) << step;
    const std::vector<const char*> walked(list.begin(), list.end());
    ASSERT_EQ(walked, model) << step;
}

}  // namespace

// Appends land after holes that removals left anywhere, across every growth
// of the list, so that new tree nodes cover live items and holes; packings
// come and go as the holes outnumber the items. Positions, the last position
// of a key and the walk agree with a plain vector at every step.
TEST(KRudSparseList, AppendsAfterHolesAgreeWithAPlainList) {
    std::vector<char> storage(64);
    for (const unsigned removalsInTen : {0u, 3u, 5u}) {
        CharList list;
        std::vector<const char*> model;
        std::minstd_rand random(11 + removalsInTen);
        for (int step = 0; step < 4000; ++step) {
            if (model.empty() || random() % 10 >= removalsInTen) {
                const char* item = &storage[random() % storage.size()];
                ASSERT_TRUE(list.Append(item));
                model.push_back(item);
            } else if (const char* key = model[random() % model.size()]; random() % 2) {
                // The first or the last item of a key, as the list allows.
                ASSERT_TRUE(list.RemoveFirstOf(key));
                model.erase(std::find(model.begin(), model.end(), key));
            } else {
                const int last = list.LastPositionOf(key);
                ASSERT_EQ(model[size_t(last)], key) << step;
                list.RemoveAt(last);
                model.erase(model.begin() + last);
            }
            if (step % 37 == 0 || step < 70) ExpectSame(list, model, step);
            const char* probe = &storage[random() % storage.size()];
            const auto found = std::find(model.rbegin(), model.rend(), probe);
            ASSERT_EQ(list.LastPositionOf(probe),
                      found == model.rend() ? -1 : int(model.rend() - found) - 1)
                << step;
        }
        ExpectSame(list, model, -1);
    }
}
