/*
 * Gives a shape its attribute type, cloning and assignment, the last of which passes entirely to
 * KRudGeometryBase.
 */
#include "rudfilesdk/krudplugins/geometry/krudshape.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"

namespace rudsdk_20102 {

KRudClassId KRudShape::ClassId;

KRudShape::KRudShape(KRudObjectRegistrar* manager, const char* name) : KRudGeometryBase(manager, name) {}

KRudShape::~KRudShape() = default;

KRudNodeAttribute::EAttributeType KRudShape::GetAttributeType() const
{
    return eSHAPE;
}

KRudObject* KRudShape::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    // Only a type 2 clone is filled here; an instance is returned as KRudNewClone made it.
    if (cloneType == 2) {
        if (KRudShape* shape = KRudCast<KRudShape>(clone)) *shape = *this;
    }
    return clone;
}

KRudShape* KRudShape::CloneTyped(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

// Accepts any KRudGeometryBase as the source; the KRudShape overload also ends up here.
KRudShape& KRudShape::operator=(const KRudGeometryBase& other)
{
    KRudGeometryBase::operator=(other);
    return *this;
}

}  // namespace rudsdk_20102
