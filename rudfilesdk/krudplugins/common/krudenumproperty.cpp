/*
 * Sets up an enum property through the typed property's own step, then gives it its words.
 */
#include "rudfilesdk/krudplugins/common/internal/krudenumproperty.h"

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

void KRudInitEnumProperty(KRudTypedProperty<rudInteger1>& property, KRudObject* owner,
                          const char* name, const char* const* words, int wordCount,
                          int defaultValue, bool forceSet, uint32_t flags)
{
    property.StaticInit(owner, name, KRudGetDataType(eDT_ENUM), defaultValue, forceSet, flags);
    // The count decides, not the words: a property that already has even one keeps its list
    // unchanged.
    if (property.GetEnumCount() == 0) {
        for (int index = 0; index < wordCount; ++index)
            property.AddEnumValue(words[index]);
    }
}

}  // namespace rudsdk_20102
