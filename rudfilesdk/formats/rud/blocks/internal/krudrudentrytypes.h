#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDENTRYTYPES_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDENTRYTYPES_H

// Internal to the RUD readers and writers: the data types the type words of
// property entries name, remembered while the manager's data types stay as
// they are.
//
// Every entry of a property block names its data type by a word; a file
// uses a few dozen words for thousands of entries. A word is resolved once
// (the manager's data type of that name, else the built-in type the file
// format calls so) and then found through a table by its hash.

#include <cstdint>
#include <vector>

#include "rudfilesdk/base/khashslots.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

class KRudSdkManager;

// The data type readers make of a type word: the manager's data type of
// that name, else the built-in type the file format calls so; invalid for
// a word nothing knows. Writers ask it which words read back as a type.
KRudDataType KRudDataTypeOfWord(const KRudSdkManager& manager, const char* word);

class KRudEntryTypes {
public:
    // What a type word names; mDataType is invalid for a word nothing
    // knows.
    struct EntryType {
        KRudDataType mDataType;
        int mType;         // mDataType's ERudType
        bool mHoldsValue;  // false for the value-less event, action and compound types
    };

    // What the type word names with manager's data types. Words remembered
    // are forgotten once the manager's data types are added to.
    EntryType Find(const KRudSdkManager& manager, const char* word);

private:
    struct Word {
        uint32_t mHash;
        KString mText;
        EntryType mType;
    };
    std::vector<Word> mWords;
    // mWords by hash.
    KHashSlots mSlots;
    int mDataTypeCount = -1;  // the manager's count the words were resolved with
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDENTRYTYPES_H
