/*
 * Clones an environment in two nested steps: the new object is made first, then handed to the
 * helper that copies names and properties.
 */
#include "rudfilesdk/krudplugins/shading/krudenvironment.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"

namespace rudsdk_20102 {

KRudClassId KRudEnvironment::ClassId;

KRudObject* KRudEnvironment::Clone(KRudObject* container, int cloneType) const
{
    return KRudCopyNamesAndProperties(KRudNewClone(*this, ClassId, container, cloneType), *this,
                                      cloneType);
}

}  // namespace rudsdk_20102
