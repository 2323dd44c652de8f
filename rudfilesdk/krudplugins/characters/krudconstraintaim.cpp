/*
 * Sets up the properties of an aim constraint and routes its offset and cloning to the
 * KRudConstraint helpers. ConstructProperties binds each member to a named property of this
 * object, and SetOffset then writes to the one bound as "RotationOffset", so the binding has to
 * come first.
 */
#include "rudfilesdk/krudplugins/characters/krudconstraintaim.h"

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

namespace {

// Builds a default direction by setting one component to 1.0 and leaving the others as rudDouble3
// constructs them; axis must be 0, 1 or 2.
rudDouble3 Axis(int axis)
{
    rudDouble3 value;
    value[axis] = 1.0;
    return value;
}

}  // namespace

void KRudConstraintAim::SetOffset(const KRudVector4& offset)
{
    StoreOffset(mRotationOffset, offset);
}

bool KRudConstraintAim::ConstructProperties(bool forceSet)
{
    const KRudDataType& boolType = KRudGetDataType(eDT_BOOL);
    const KRudDataType& objectType = KRudGetDataType(eDT_OBJECT);
    const KRudDataType& vectorType = KRudGetDataType(eDT_VECTOR);
    // The object properties and WorldUpType are given no default and no forceSet here; forceSet is
    // passed on only from Active onwards.
    mConstrainedObject.StaticInit(this, "Constrained Object", objectType);
    mAimAtObject.StaticInit(this, "Aim At Object", objectType);
    mWorldUpObject.StaticInit(this, "World Up Object", objectType);
    mWorldUpType.StaticInit(this, "WorldUpType", KRudGetDataType(eDT_ENUM));
    mActive.StaticInit(this, "Active", boolType, true, forceSet);
    mLock.StaticInit(this, "Lock", boolType, false, forceSet);
    mWeight.StaticInit(this, "Weight", KRudGetDataType(eDT_WEIGHT), 100.0, forceSet,
                       eANIMATED_SETTING);
    mRotationOffset.StaticInit(this, "RotationOffset", vectorType, rudDouble3(), forceSet,
                               eANIMATED_SETTING);
    mWorldUpVector.StaticInit(this, "WorldUpVector", vectorType, Axis(1), forceSet,
                              eANIMATED_SETTING);
    // Both up vectors default to axis 1 (y) and the aim vector to axis 0 (x), so aim and up start
    // out on different axes.
    mUpVector.StaticInit(this, "UpVector", vectorType, Axis(1), forceSet, eANIMATED_SETTING);
    mAimVector.StaticInit(this, "AimVector", vectorType, Axis(0), forceSet, eANIMATED_SETTING);
    mAffectX.StaticInit(this, "AffectX", boolType, true, forceSet);
    mAffectY.StaticInit(this, "AffectY", boolType, true, forceSet);
    mAffectZ.StaticInit(this, "AffectZ", boolType, true, forceSet);
    return true;
}

KRudObject* KRudConstraintAim::Clone(KRudObject* container, int cloneType) const
{
    // Returns null for a cloneType other than 2.
    return CloneConstraint(container, cloneType);
}

}  // namespace rudsdk_20102
