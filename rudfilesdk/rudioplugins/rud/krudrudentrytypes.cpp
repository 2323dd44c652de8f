/*
 * Resolves a type word to its data type and remembers the answer, so a repeated word skips the
 * lookup by name. A change in the manager's data type count empties the memory, since a newly
 * registered type could alter an answer.
 */
#include "rudfilesdk/rudioplugins/rud/krudrudentrytypes.h"

#include <cstring>

#include "rudfilesdk/base/ktexthash.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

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
        mDataTypeCount = dataTypeCount;
    }
    const uint32_t hash = KHashText(word);
    // The hash just filters; the text comparison decides, so two words with equal hashes stay
    // apart.
    for (const Word& known : mWords)
        if (known.mHash == hash && strcmp(known.mText.Buffer(), word) == 0)
            return known.mType;
    KRudDataType dataType = manager.FindDataTypeByName(word);
    if (!dataType.IsValid())
        dataType = KRudGetDataTypeFromNameForIO(word);
    // A word that neither lookup knows counts as holding a value, and that answer is remembered
    // too.
    const bool holdsValue = !dataType.IsValid() || HoldsValue(dataType);
    mWords.push_back(Word{hash, KString(word), EntryType{dataType, holdsValue}});
    return mWords.back().mType;
}

}  // namespace rudsdk_20102
