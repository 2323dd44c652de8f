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

KRudEntryTypes::EntryType KRudEntryTypes::Find(const KRudSdkManager& manager, const char* word)
{
    const int dataTypeCount = manager.GetDataTypeCount();
    if (dataTypeCount != mDataTypeCount) {
        mWords.clear();
        mSlots.assign(kFirstSlotCount, -1);
        mDataTypeCount = dataTypeCount;
    }
    const uint32_t hash = KHashText(word);
    const size_t mask = mSlots.size() - 1;
    for (size_t slot = hash & mask; mSlots[slot] >= 0; slot = (slot + 1) & mask) {
        const Word& known = mWords[static_cast<size_t>(mSlots[slot])];
        if (known.mHash == hash && strcmp(known.mText.Buffer(), word) == 0)
            return known.mType;
    }
    KRudDataType dataType = manager.FindDataTypeByName(word);
    if (!dataType.IsValid())
        dataType = KRudGetDataTypeFromNameForIO(word);
    const bool holdsValue = !dataType.IsValid() || HoldsValue(dataType);
    mWords.push_back(Word{hash, KString(word), EntryType{dataType, dataType.GetType(), holdsValue}});
    if (mWords.size() * 2 > mSlots.size()) {
        mSlots.assign(mSlots.size() * 2, -1);
        for (size_t i = 0; i < mWords.size(); ++i)
            Index(static_cast<int>(i));
    } else {
        Index(static_cast<int>(mWords.size() - 1));
    }
    return mWords.back().mType;
}

void KRudEntryTypes::Index(int word)
{
    const size_t mask = mSlots.size() - 1;
    size_t slot = mWords[static_cast<size_t>(word)].mHash & mask;
    while (mSlots[slot] >= 0)
        slot = (slot + 1) & mask;
    mSlots[slot] = word;
}

}  // namespace rudsdk_20102
