/*
 * Finds objects by full name through a hash table in three parts: entries, their names packed in
 * one string, and slots that hold entry numbers. FileName finds or adds the entry of a name for
 * both Insert, which keeps an object already entered, and Replace, which overrides it. Remove
 * merely unmarks entries, since the slots refer to them by position; Clear empties all three parts
 * together.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudobjecttable.h"

#include <cstring>

#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

namespace {

// Room for the objects of a small file before the first growth.
constexpr size_t kFirstSlotCount = 64;

}  // namespace

// Returns the number of the entry with this name, or a negative number. In the latter case slot is
// where FileName may put a new entry.
int KRudObjectTable::Look(const char* name, size_t length, uint32_t hash, size_t& slot) const
{
    return mSlots.Look(
        hash,
        [&](int number) {
            const Entry& entry = mEntries[static_cast<size_t>(number)];
            // Hash and length are compared first, which rules out most entries cheaply and keeps
            // memcmp within the entry's own characters.
            return entry.mHash == hash && entry.mLength == length &&
                   std::memcmp(mNames.data() + entry.mName, name, length) == 0;
        },
        slot);
}

KRudObject* KRudObjectTable::Find(const char* fullName) const
{
    if (!fullName || mSlots.IsEmpty())
        return nullptr;
    size_t slot = 0;
    const int found = Look(fullName, std::strlen(fullName), KHashText(fullName), slot);
    return found >= 0 && mEntries[static_cast<size_t>(found)].mEntered
               ? mEntries[static_cast<size_t>(found)].mObject
               : nullptr;
}

// The reference points into mEntries and holds only until the next entry is added.
KRudObjectTable::Entry& KRudObjectTable::FileName(const char* name)
{
    // Room is made before Look, because the slot found must still be right when it is filled.
    mSlots.Reserve(kFirstSlotCount);
    const size_t length = std::strlen(name);
    const uint32_t hash = KHashText(name);
    size_t slot = 0;
    const int found = Look(name, length, hash, slot);
    if (found >= 0)
        return mEntries[static_cast<size_t>(found)];
    // The offset is the length of mNames before the name is appended, so this line must come
    // first.
    mEntries.push_back(Entry{mNames.size(), length, hash, false, nullptr});
    mNames.append(name, length);
    mSlots.Fill(slot, static_cast<int>(mEntries.size() - 1), mEntries.size(),
                [this](size_t entry) { return mEntries[entry].mHash; });
    return mEntries.back();
}

void KRudObjectTable::Expect(const char* fullName) const
{
    if (fullName)
        mSlots.Prefetch(KHashText(fullName));
}

void KRudObjectTable::Insert(const char* fullName, KRudObject* object)
{
    if (!fullName)
        return;
    Entry& entry = FileName(fullName);
    // An entered null also counts as present and blocks a later Insert. After Remove the same name
    // can be entered again.
    if (!entry.mEntered) {
        entry.mEntered = true;
        entry.mObject = object;
    }
}

void KRudObjectTable::Replace(const char* fullName, KRudObject* object)
{
    if (!fullName)
        return;
    Entry& entry = FileName(fullName);
    entry.mEntered = true;
    entry.mObject = object;
}

void KRudObjectTable::Remove(const KRudObject& object)
{
    for (Entry& entry : mEntries) {
        if (entry.mEntered && entry.mObject == &object) {
            entry.mEntered = false;
            entry.mObject = nullptr;
        }
    }
}

// Each entry is redirected once and chains are not followed: with A to B and B to C in twins, an
// entry of A ends at B.
void KRudObjectTable::Redirect(const std::unordered_map<const KRudObject*, KRudObject*>& twins)
{
    if (twins.empty())
        return;
    for (Entry& entry : mEntries) {
        const auto twin = entry.mEntered ? twins.find(entry.mObject) : twins.end();
        if (twin != twins.end())
            entry.mObject = twin->second;
    }
}

void KRudObjectTable::Clear()
{
    mEntries.clear();
    mNames.clear();
    mSlots.Clear();
}

}  // namespace rudsdk_20102
