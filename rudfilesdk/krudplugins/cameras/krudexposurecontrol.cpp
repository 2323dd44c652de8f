/*
 * Clones an exposure control through KRudNewClone, adding the names to a type 2 clone.
 */
#include "rudfilesdk/krudplugins/cameras/krudexposurecontrol.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"

namespace rudsdk_20102 {

KRudClassId KRudExposureControl::ClassId;

KRudObject* KRudExposureControl::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    // The cast to KRudObject selects the base assignment; a null clone skips it and is returned as
    // is.
    if (cloneType == 2)
        if (KRudExposureControl* control = KRudCast<KRudExposureControl>(clone))
            static_cast<KRudObject&>(*control) = *this;  // the names
    return clone;
}

}  // namespace rudsdk_20102
