/*
 * Builds the properties of the single chain IK constraint: switches, object slots, enum settings
 * and animated values. Cloning is left to the base class's CloneConstraint.
 */
#include "rudfilesdk/krudplugins/characters/krudconstraintsinglechainik.h"

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

bool KRudConstraintSingleChainIK::ConstructProperties(bool forceSet)
{
    const KRudDataType& boolType = KRudGetDataType(eDT_BOOL);
    const KRudDataType& objectType = KRudGetDataType(eDT_OBJECT);
    const KRudDataType& enumType = KRudGetDataType(eDT_ENUM);
    mActive.StaticInit(this, "Active", boolType, true, forceSet);
    mLock.StaticInit(this, "Lock", boolType, false, forceSet);
    // The object slots and the enum settings below are bound without a default value and without
    // passing forceSet, unlike the switches above and the animated values further down.
    mFirstJoint.StaticInit(this, "First Joint", objectType);
    mEndJoint.StaticInit(this, "End Joint", objectType);
    mEffector.StaticInit(this, "Effector", objectType);
    mPoleVectorObject.StaticInit(this, "Pole Vector Object", objectType);
    mSolverType.StaticInit(this, "SolverType", enumType);
    mPoleVectorType.StaticInit(this, "PoleVectorType", enumType);
    mEvaluateTSAnim.StaticInit(this, "EvaluateTSAnim", enumType);
    // A new rudDouble3 is all zero, so setting element 1 alone gives the default pole vector (0,
    // 1, 0), the Y axis.
    rudDouble3 up;
    up[1] = 1.0;
    mPoleVector.StaticInit(this, "PoleVector", KRudGetDataType(eDT_VECTOR), up, forceSet,
                           eANIMATED_SETTING);
    mTwist.StaticInit(this, "Twist", KRudGetDataType(eDT_NUMBER), 0.0, forceSet,
                      eANIMATED_SETTING);
    mWeight.StaticInit(this, "Weight", KRudGetDataType(eDT_WEIGHT), 100.0, forceSet,
                       eANIMATED_SETTING);
    return true;
}

KRudObject* KRudConstraintSingleChainIK::Clone(KRudObject* container, int cloneType) const
{
    return CloneConstraint(container, cloneType);
}

}  // namespace rudsdk_20102
