// Internal header: the word lists of enum properties.
#ifndef RUDFILESDK_KRUDPLUGINS_KRUDENUMWORDS_H
#define RUDFILESDK_KRUDPLUGINS_KRUDENUMWORDS_H

#include <initializer_list>

#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

// Appends the words in value order. A word already listed is not added
// again, so a property found rather than created keeps its list.
inline void KRudAddEnumWords(KRudProperty& property, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        property.AddEnumValue(word);
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_KRUDENUMWORDS_H
