#include "rudfilesdk/base/ktexthashtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/khashslots.h"
#include "rudfilesdk/base/ktexthash.h"
#include "tests/base/kcollidingtexts.h"

namespace rudsdk_20102 {
namespace {

// The key 00 01 ... 0f.
constexpr KTextHashKey kCountingKey{{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull}};

// SipHash-1-3 of the texts under the counting key, low 32 bits, as an
// independent implementation gives them (the same one gives the published
// SipHash-2-4 vector with two and four rounds): texts of no, one, a word
// and a bit, and two whole words.
TEST(KTextHash, KnownAnswersAndTheKeyInUse)
{
    const struct {
        const char* mText;
        uint32_t mHash;
    } known[] = {{"", 0x050fc4dcu},
                 {"Model::Cube", 0x83b7982fu},
                 {"geometry_library_node_17", 0x4ecf8d71u},
                 {"ABCDEFGHIJKLMNOP", 0xb6c9cc55u}};
    const KTextHashKey replaced = KSetTextHashKey(kCountingKey);
    for (const auto& row : known) {
        SCOPED_TRACE(row.mText);
        EXPECT_EQ(KHashText(row.mText, kCountingKey), row.mHash);
        EXPECT_EQ(KHashText(row.mText), row.mHash);
        EXPECT_EQ(KHashBytes(row.mText, std::char_traits<char>::length(row.mText)), row.mHash);
        EXPECT_EQ(KTextHasher()(row.mText), row.mHash);
    }
    // A zero inside a text is one of its bytes.
    EXPECT_NE(KHashBytes("ab\0c", 4), KHashBytes("ab\0d", 4));
    EXPECT_NE(KHashText("Model::Cube", KTextHashKey{{1, 0}}), 0x83b7982fu);
    KSetTextHashKey(replaced);
}

// Every byte value, in a whole word and in the bytes after it: only the
// ASCII capitals fold, to their small letters.
TEST(KTextHash, IgnoringCaseFoldsTheAsciiCapitalsOnly)
{
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::string text(11, static_cast<char>(byte));
        const bool capital = byte >= 'A' && byte <= 'Z';
        const std::string folded(11, static_cast<char>(capital ? byte - 'A' + 'a' : byte));
        ASSERT_EQ(KHashTextIgnoringCase(text.c_str()), KHashText(folded.c_str()));
    }
    EXPECT_EQ(KHashTextIgnoringCase("Model::Cube|Lcl Translation"),
              KHashTextIgnoringCase("mODEL::cUBE|lCL tRANSLATION"));
    EXPECT_NE(KHashText("Model::Cube"), KHashText("model::cube"));
}

// Entries whose hashes all lead to one slot: each look-up reads at most
// the probe limit of slots and then the overflow, entries stay found as
// the slots grow, and a missing key is not found.
TEST(KHashSlots, CrowdedHashesAreFoundWithinTheProbeLimit)
{
    const int kEntries = 5000;
    std::vector<uint32_t> hashes;
    KHashSlots slots;
    slots.Reserve(16);
    for (int i = 0; i < kEntries; ++i) {
        const uint32_t hash = static_cast<uint32_t>(i) << 16;  // slot 0 at every size reached
        size_t slot = 0;
        ASSERT_EQ(slots.Look(hash, [&](int entry) { return hashes[size_t(entry)] == hash; }, slot), -1);
        hashes.push_back(hash);
        slots.Fill(slot, i, hashes.size(), [&](size_t entry) { return hashes[entry]; });
    }
    EXPECT_EQ(slots.GetOverflowCount(), size_t{kEntries} - KHashSlots::kProbeLimit);
    for (int i = 0; i <= kEntries; ++i) {
        const uint32_t hash = static_cast<uint32_t>(i) << 16;
        size_t compared = 0;
        size_t slot = 0;
        const int found = slots.Look(
            hash, [&](int entry) { return ++compared, hashes[size_t(entry)] == hash; }, slot);
        ASSERT_EQ(found, i < kEntries ? i : -1);
        ASSERT_LE(compared, KHashSlots::kProbeLimit + 1);
    }
}

// Texts whose hashes share their low bits under a known key, more than the
// probe limit: inserted, refused again, found, and entered in order, with
// the overflow in use; the table empties and fills again alike.
TEST(KTextHashTable, CollidingTextsBehaveAsAnyOthers)
{
    const KTextHashKey replaced = KSetTextHashKey(kCountingKey);
    // 200 texts take 512 slots: all have one home.
    const std::vector<std::string> ids = CollidingTexts("node", 200, 9);
    KTextHashTable<int> table;
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < ids.size(); ++i)
            ASSERT_TRUE(table.Insert(ids[i].c_str(), int(i)));
        for (size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(ids[i]);
            EXPECT_FALSE(table.Insert(ids[i].c_str(), -1));
            ASSERT_NE(table.Find(ids[i].c_str()), nullptr);
            EXPECT_EQ(*table.Find(ids[i].c_str()), int(i));
            EXPECT_EQ(table.GetId(int(i)), ids[i]);
            EXPECT_EQ(table.Find((ids[i] + "x").c_str()), nullptr);
        }
        ++table.FindOrInsert(ids[7].c_str());
        EXPECT_EQ(*table.Find(ids[7].c_str()), 8);
        EXPECT_EQ(table.GetCount(), int(ids.size()));
        table.Clear();
        EXPECT_EQ(table.Find(ids[0].c_str()), nullptr);
    }
    KSetTextHashKey(replaced);
}

}  // namespace
}  // namespace rudsdk_20102
