#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTSINGLECHAINIK_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTSINGLECHAINIK_H

// KRudConstraintSingleChainIK: a joint chain from "First Joint" to "End
// Joint" reaches for "Effector", its plane turned by a pole vector (given
// or taken from "Pole Vector Object") and a twist.
//
// The three enum settings are made without a default and without words;
// files give their values. SetOffset does nothing: the chain has no offset.

#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudConstraintSingleChainIK : public KRudConstraint {
    KRUD_OBJECT_DECLARE(KRudConstraintSingleChainIK)

public:
    int GetConstraintType() const override { return eSINGLECHAIN_IK; }

    // Creates or finds the properties below in order; new ones, or all with
    // forceSet, take their flags and defaults. True.
    bool ConstructProperties(bool forceSet) override;
    // Clone type 2 only (see KRudConstraint).
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

    KRudTypedProperty<rudBool1> mActive;                  // "Active", true
    KRudTypedProperty<rudBool1> mLock;                    // "Lock", false
    KRudTypedProperty<rudReference> mFirstJoint;          // "First Joint"
    KRudTypedProperty<rudReference> mEndJoint;            // "End Joint"
    KRudTypedProperty<rudReference> mEffector;            // "Effector"
    KRudTypedProperty<rudReference> mPoleVectorObject;    // "Pole Vector Object"
    KRudTypedProperty<rudReference> mSolverType;          // "SolverType", enum
    KRudTypedProperty<rudReference> mPoleVectorType;      // "PoleVectorType", enum
    KRudTypedProperty<rudReference> mEvaluateTSAnim;      // "EvaluateTSAnim", enum
    KRudTypedProperty<rudDouble3> mPoleVector;            // "PoleVector", animated, (0, 1, 0)
    KRudTypedProperty<rudDouble1> mTwist;                 // "Twist", animated, 0.0
    KRudTypedProperty<rudDouble1> mWeight;                // "Weight", animated, 100.0

protected:
    KRudConstraintSingleChainIK(KRudObjectRegistrar* manager, const char* name)
        : KRudConstraint(manager, name)
    {
    }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTSINGLECHAINIK_H
