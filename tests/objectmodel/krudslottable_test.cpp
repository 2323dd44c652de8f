#include "rudfilesdk/objectmodel/krudslottable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

using namespace rudsdk_20102;

// Random inserts and erases against a plain map: every key present is
// found with its entry, every key erased is gone, through growth and
// through the shifts that close the gaps erasing leaves in probe chains.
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
        std::unordered_map<const void*, int> model;
        std::minstd_rand random(5);
        for (int step = 0; step < 20000; ++step) {
            const void* key = &storage[random() % storage.size()];
            if (model.count(key) && random() % 2) {
                table.Erase(key, hash(key));
                model.erase(key);
            } else {
                ASSERT_TRUE(table.Reserve());
                table.Get(key, hash(key)).mFirst = step;
                model[key] = step;
            }
            if (step % 97 == 0) {
                for (size_t i = 0; i < storage.size(); i += 7) {
                    const auto found = model.find(&storage[i]);
                    const KRudSlotTable::Listed* listed = table.Find(&storage[i], hash(&storage[i]));
                    ASSERT_EQ(listed != nullptr, found != model.end()) << step;
                    if (listed) { ASSERT_EQ(listed->mFirst, found->second) << step; }
                }
            }
        }
        table.Clear();
        EXPECT_EQ(table.Find(&storage[0], hash(&storage[0])), nullptr);
    }
}
