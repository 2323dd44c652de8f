#include "rudfilesdk/io/krudrenamingclashtable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

namespace {

constexpr size_t kFirstSlotCount = 16;
// Names longer than a block get a block of their own.
constexpr size_t kTextBlockBytes = 16384;

// The first record of the sorted map, in its order, whose name equals name
// byte for byte.
KRenamingClash* FindExactInSorted(const KSortedStringMap& table, const KString& name)
{
    int index = -1;
    if (!table.Find(name.Buffer(), &index))
        return nullptr;
    // Keys equal but for case sit side by side: look on both sides. The
    // first of them is found by halving the part before index, since a run
    // of equal names (the many unnamed objects of a scene) can be long.
    const char* key = nullptr;
    int first = 0;
    for (int last = index; first < last;) {
        const int middle = first + (last - first) / 2;
        table.GetFromIndex(middle, &key);
        if (name.CompareNoCase(key) == 0)
            last = middle;
        else
            first = middle + 1;
    }
    for (int i = first; i < table.GetCount(); ++i) {
        void* value = table.GetFromIndex(i, &key);
        if (name.CompareNoCase(key) != 0)
            break;
        if (name == key)
            return static_cast<KRenamingClash*>(value);
    }
    return nullptr;
}

// The entry of hash whose key sameKey(entry) accepts, -1 when none, with
// slot at the free slot where it would be filed (when there are slots).
template <class Entry, class SameKey>
int Look(const std::vector<Entry>& entries, const KHashSlots& slots, uint32_t hash, size_t& slot,
         SameKey sameKey)
{
    if (slots.IsEmpty())
        return -1;
    return slots.Look(
        hash,
        [&](int entry) {
            const Entry& candidate = entries[static_cast<size_t>(entry)];
            return candidate.mHash == hash && sameKey(candidate);
        },
        slot);
}

// Files entry at the free slot Look gave.
template <class Entry>
void File(std::vector<Entry>& entries, KHashSlots& slots, size_t slot, const Entry& entry)
{
    entries.push_back(entry);
    slots.Fill(slot, static_cast<int>(entries.size() - 1), entries.size(),
               [&entries](size_t index) { return entries[index].mHash; });
}

}  // namespace

void KRenamingClashTable::Register(const KString& name)
{
    const char* text = KeepText(name);
    mRecords.push_back(KRenamingClash{text, name.GetLen(), 0});
    KRenamingClash* record = &mRecords.back();
    const uint32_t hash = KHashText(text);
    mExactSlots.Reserve(kFirstSlotCount);
    size_t slot = 0;
    const int found = LookExact(text, hash, slot);
    if (found < 0) {
        File(mExact, mExactSlots, slot, KExact{hash, record, 1});
        return;
    }
    KExact& exact = mExact[static_cast<size_t>(found)];
    exact.mNewest = record;
    ++exact.mCount;
}

KRenamingClash* KRenamingClashTable::FindExact(const KString& name)
{
    size_t slot = 0;
    const int found = LookExact(name.Buffer(), KHashText(name.Buffer()), slot);
    if (found < 0)
        return nullptr;
    const KExact& exact = mExact[static_cast<size_t>(found)];
    return exact.mCount == 1 ? exact.mNewest : FindExactInSorted(Sorted(), name);
}

bool KRenamingClashTable::HasExact(const KString& name) const
{
    size_t slot = 0;
    return LookExact(name.Buffer(), KHashText(name.Buffer()), slot) >= 0;
}

const char* KRenamingClashTable::FindIgnoringCase(const KString& name)
{
    FileSpellings();
    const char* text = name.Buffer();
    size_t slot = 0;
    const int found = LookSpellings(text, KHashTextIgnoringCase(text), slot);
    if (found < 0)
        return nullptr;
    const KSpellings& spellings = mSpellings[static_cast<size_t>(found)];
    if (spellings.mOne)
        return spellings.mFirst->mName;
    return static_cast<KRenamingClash*>(Sorted().Find(text))->mName;
}

void KRenamingClashTable::Clear()
{
    mSorted.Clear();
    mSortedCount = 0;
    mExact.clear();
    mExactSlots.Clear();
    mSpellings.clear();
    mSpellingSlots.Clear();
    mSpelledCount = 0;
    mRecords.clear();
    mTextBlocks.clear();
    mTextBlockBytes = 0;
    mTextUsed = 0;
}

int KRenamingClashTable::LookExact(const char* name, uint32_t hash, size_t& slot) const
{
    return Look(mExact, mExactSlots, hash, slot,
                [name](const KExact& exact) { return std::strcmp(exact.mNewest->mName, name) == 0; });
}

int KRenamingClashTable::LookSpellings(const char* name, uint32_t hash, size_t& slot) const
{
    return Look(mSpellings, mSpellingSlots, hash, slot, [name](const KSpellings& spellings) {
        return KCompareNoCase(spellings.mFirst->mName, name) == 0;
    });
}

void KRenamingClashTable::FileSpellings()
{
    mSpellingSlots.Reserve(kFirstSlotCount);
    for (; mSpelledCount < mRecords.size(); ++mSpelledCount) {
        KRenamingClash* record = &mRecords[mSpelledCount];
        const char* text = record->mName;
        const uint32_t hash = KHashTextIgnoringCase(text);
        size_t slot = 0;
        const int found = LookSpellings(text, hash, slot);
        if (found < 0)
            File(mSpellings, mSpellingSlots, slot, KSpellings{hash, record, true});
        else if (std::strcmp(mSpellings[static_cast<size_t>(found)].mFirst->mName, text) != 0)
            mSpellings[static_cast<size_t>(found)].mOne = false;
    }
}

KSortedStringMap& KRenamingClashTable::Sorted()
{
    for (; mSortedCount < mRecords.size(); ++mSortedCount)
        mSorted.Add(mRecords[mSortedCount].mName, &mRecords[mSortedCount]);
    return mSorted;
}

const char* KRenamingClashTable::KeepText(const KString& name)
{
    const size_t bytes = static_cast<size_t>(name.GetLen()) + 1;
    if (mTextBlocks.empty() || mTextUsed + bytes > mTextBlockBytes) {
        mTextBlockBytes = std::max(kTextBlockBytes, bytes);
        // Owned before the list grows, which may throw.
        std::unique_ptr<char[]> block(new char[mTextBlockBytes]);
        mTextBlocks.push_back(std::move(block));
        mTextUsed = 0;
    }
    char* text = mTextBlocks.back().get() + mTextUsed;
    std::memcpy(text, name.Buffer(), bytes);
    mTextUsed += bytes;
    return text;
}

}  // namespace rudsdk_20102
