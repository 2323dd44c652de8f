/*
 * Clones option-dialog definitions and their widgets through one shared helper, and holds their
 * class ids.
 */
#include "rudfilesdk/io/kruduidefinition.h"

#include "rudfilesdk/io/internal/krudioclone.h"

namespace rudsdk_20102 {

KRudClassId KRudUIObject::ClassId;
KRudClassId KRudUIDefinition::ClassId;
KRudClassId KRudUIWidgetDefinition::ClassId;

KRudObject* KRudUIDefinition::Clone(KRudObject* container, int cloneType) const
{
    return KRudCloneOptionObject(*this, GetRuntimeClassId(), container, cloneType);
}

KRudObject* KRudUIWidgetDefinition::Clone(KRudObject* container, int cloneType) const
{
    // The runtime class is passed along because a widget's kind is its runtime class, not its C++
    // type.
    return KRudCloneOptionObject(*this, GetRuntimeClassId(), container, cloneType);
}

}  // namespace rudsdk_20102
