/*
 * Builds the property set that the position, rotation and scale constraints share and routes their
 * offset writes into it. ConstructProperties binds each typed member to a named property of this
 * object. The name given to the constructor decides which property mOffset stands for, so
 * SetOffset needs no case per subclass.
 */
#include "rudfilesdk/krudplugins/characters/krudconstraintaxes.h"

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudAxesConstraint::KRudAxesConstraint(KRudObjectRegistrar* manager, const char* name,
                                       const char* offsetName)
    : KRudConstraint(manager, name), mOffsetName(offsetName)
{
}

void KRudAxesConstraint::SetOffset(const KRudVector4& offset)
{
    StoreOffset(mOffset, offset);
}

bool KRudAxesConstraint::ConstructProperties(bool forceSet)
{
    const KRudDataType& boolType = KRudGetDataType(eDT_BOOL);
    const KRudDataType& objectType = KRudGetDataType(eDT_OBJECT);
    mActive.StaticInit(this, "Active", boolType, true, forceSet);
    mLock.StaticInit(this, "Lock", boolType, false, forceSet);
    mConstrainedObject.StaticInit(this, "Constrained Object", objectType);
    mSource.StaticInit(this, "Source", objectType);
    mAffectX.StaticInit(this, "AffectX", boolType, true, forceSet);
    mAffectY.StaticInit(this, "AffectY", boolType, true, forceSet);
    mAffectZ.StaticInit(this, "AffectZ", boolType, true, forceSet);
    // The pointer in mOffsetName is kept as passed, so the text must outlive the object. For a
    // KRudConstraintScale this line makes "Scaling", starting at (0, 0, 0).
    mOffset.StaticInit(this, mOffsetName, KRudGetDataType(eDT_VECTOR), rudDouble3(), forceSet,
                       eANIMATED_SETTING);
    mWeight.StaticInit(this, "Weight", KRudGetDataType(eDT_WEIGHT), 100.0, forceSet,
                       eANIMATED_SETTING);
    return true;
}

KRudObject* KRudAxesConstraint::Clone(KRudObject* container, int cloneType) const
{
    return CloneConstraint(container, cloneType);
}

}  // namespace rudsdk_20102
