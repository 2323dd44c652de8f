// Internal header: the word lists of enum properties and of type flags.
#ifndef RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDWORDLISTS_H
#define RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDWORDLISTS_H

#include <initializer_list>

#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

// Appends the words in value order. A word already listed is not added
// again, so a property found rather than created keeps its list.
inline void KRudAddEnumWords(KRudProperty& property, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        property.AddEnumValue(word);
}

// The words in order, as a class's type flags.
inline KStringList KRudTypeFlags(std::initializer_list<const char*> words)
{
    KStringList flags;
    for (const char* word : words)
        flags.Add(word);
    return flags;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_COMMON_INTERNAL_KRUDWORDLISTS_H
