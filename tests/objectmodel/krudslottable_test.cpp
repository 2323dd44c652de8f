#include "rudfilesdk/objectmodel/krudslottable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

using namespace rudsdk_20102;

// Random appends (of new keys and of keys listed already), updates of a
// key's first and last slot and erasures against a plain map: every key
// present is found with its slots, every key erased is gone, through growth
// and through the shifts that close the gaps erasing leaves in probe chains.
// The keys hash as pointers, and as numbers that count up with the keys
// (as objects' unique ids do), which the table places side by side.
TEST(KRudSlotTable, AgreesWithAMapThroughGrowthAndErasure) {
    std::vector<char> storage(4000);
    using Hash = uint32_t (*)(const char* first, const void* key);
    const Hash kHashes[] = {
        [](const char*, const void* key) { return KRudSlotTable::HashPointer(key); },
        [](const char* first, const void* key) {
            return static_cast<uint32_t>(static_cast<const char*>(key) - first);
        }};
    for (const Hash hashOf : kHashes) {
        const auto hash = [&](const void* key) { return hashOf(storage.data(), key); };
        KRudSlotTable table;
        std::map<const void*, KRudSlotTable::Listed> model;
        std::minstd_rand random(5);
        for (int step = 0; step < 20000; ++step) {
            const void* key = &storage[random() % storage.size()];
            const auto listed = model.find(key);
            switch (listed == model.end() ? 0 : random() % 4) {
            case 0:
            case 1:
                // Slots rise as a list's appends do.
                ASSERT_TRUE(table.Reserve());
                table.Append(key, hash(key), step);
                if (listed == model.end())
                    model[key] = KRudSlotTable::Listed{step, step};
                else
                    listed->second.mLast = step;
                break;
            case 2: {
                // Either end moves, or both come together.
                KRudSlotTable::Listed moved = listed->second;
                if (random() % 2)
                    moved.mFirst = moved.mLast;
                else if (moved.mFirst != moved.mLast)
                    moved.mLast = moved.mFirst + 1;
                table.Update(key, hash(key), moved);
                listed->second = moved;
                break;
            }
            default:
                table.Erase(key, hash(key));
                model.erase(listed);
                break;
            }
            if (step % 97 == 0) {
                for (size_t i = 0; i < storage.size(); i += 7) {
                    const auto found = model.find(&storage[i]);
                    KRudSlotTable::Listed seen{-2, -2};
                    ASSERT_EQ(table.Find(&storage[i], hash(&storage[i]), seen), found != model.end())
                        << step;
                    if (found != model.end()) {
                        ASSERT_EQ(seen.mFirst, found->second.mFirst) << step;
                        ASSERT_EQ(seen.mLast, found->second.mLast) << step;
                    }
                }
            }
        }
        table.Clear();
        KRudSlotTable::Listed seen;
        EXPECT_FALSE(table.Find(&storage[0], hash(&storage[0]), seen));
    }
}
