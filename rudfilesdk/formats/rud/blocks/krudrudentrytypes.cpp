/*
 * Resolves the type word of a file entry to a data type and remembers the answer for the next
 * entry with the same word. The words lie in a vector, and a hash table holds positions in that
 * vector. The cache belongs to one state of the manager: a change in its number of data types
 * empties it.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudentrytypes.h"

#include <cstring>

#include "rudfilesdk/base/ktexthash.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// A file names a few dozen types.
constexpr size_t kFirstSlotCount = 64;

bool HoldsValue(const KRudDataType& dataType)
{
    const char* name = dataType.GetName();
    return strcmp(name, "event") != 0 && strcmp(name, "Action") != 0 && strcmp(name, "Compound") != 0;
}

}  // namespace

KRudDataType KRudDataTypeOfWord(const KRudSdkManager& manager, const char* word)
{
    // Types registered with the manager come before the built-in file names for types.
    const KRudDataType named = manager.FindDataTypeByName(word);
    return named.IsValid() ? named : KRudGetDataTypeFromNameForIO(word);
}

KRudEntryTypes::EntryType KRudEntryTypes::Find(const KRudSdkManager& manager, const char* word)
{
    const int dataTypeCount = manager.GetDataTypeCount();
    if (dataTypeCount != mDataTypeCount) {
        // The slots hold positions in mWords, so both must be emptied together.
        mWords.clear();
        mSlots.Clear();
        mDataTypeCount = dataTypeCount;
    }
    mSlots.Reserve(kFirstSlotCount);
    const uint32_t hash = KHashText(word);
    size_t slot = 0;
    const int known = mSlots.Look(
        hash,
        [&](int entry) {
            const Word& candidate = mWords[static_cast<size_t>(entry)];
            return candidate.mHash == hash && strcmp(candidate.mText.Buffer(), word) == 0;
        },
        slot);
    if (known >= 0)
        return mWords[static_cast<size_t>(known)].mType;
    const KRudDataType dataType = KRudDataTypeOfWord(manager, word);
    const bool holdsValue = !dataType.IsValid() || HoldsValue(dataType);
    // The word is appended before Fill, whose callback reads hashes out of mWords; slot still
    // holds what Look left there.
    mWords.push_back(Word{hash, KString(word), EntryType{dataType, dataType.GetType(), holdsValue}});
    mSlots.Fill(slot, static_cast<int>(mWords.size() - 1), mWords.size(),
                [this](size_t entry) { return mWords[entry].mHash; });
    return mWords.back().mType;
}

}  // namespace rudsdk_20102
