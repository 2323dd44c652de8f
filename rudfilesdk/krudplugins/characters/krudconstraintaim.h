#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTAIM_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTAIM_H

// KRudConstraintAim: the constrained object turns its aim vector towards
// "Aim At Object", keeping its up vector towards the world up (a vector or
// "World Up Object", as "WorldUpType" says). SetOffset writes
// "RotationOffset".
//
// "WorldUpType" is made without a default and without words; files give
// its value.

#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudConstraintAim : public KRudConstraint {
    KRUD_OBJECT_DECLARE(KRudConstraintAim)

public:
    int GetConstraintType() const override { return eAIM; }
    void SetOffset(const KRudVector4& offset) override;

    // Creates or finds the properties below in order; new ones, or all with
    // forceSet, take their flags and defaults. True.
    bool ConstructProperties(bool forceSet) override;
    // Clone type 2 only (see KRudConstraint).
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

    KRudTypedProperty<rudReference> mConstrainedObject;   // "Constrained Object"
    KRudTypedProperty<rudReference> mAimAtObject;         // "Aim At Object"
    KRudTypedProperty<rudReference> mWorldUpObject;       // "World Up Object"
    KRudTypedProperty<rudReference> mWorldUpType;         // "WorldUpType", enum
    KRudTypedProperty<rudBool1> mActive;                  // "Active", true
    KRudTypedProperty<rudBool1> mLock;                    // "Lock", false
    KRudTypedProperty<rudDouble1> mWeight;                // "Weight", animated, 100.0
    KRudTypedProperty<rudDouble3> mRotationOffset;        // "RotationOffset", animated, (0, 0, 0)
    KRudTypedProperty<rudDouble3> mWorldUpVector;         // "WorldUpVector", animated, (0, 1, 0)
    KRudTypedProperty<rudDouble3> mUpVector;              // "UpVector", animated, (0, 1, 0)
    KRudTypedProperty<rudDouble3> mAimVector;             // "AimVector", animated, (1, 0, 0)
    KRudTypedProperty<rudBool1> mAffectX;                 // "AffectX", true
    KRudTypedProperty<rudBool1> mAffectY;                 // "AffectY", true
    KRudTypedProperty<rudBool1> mAffectZ;                 // "AffectZ", true

protected:
    KRudConstraintAim(KRudObjectRegistrar* manager, const char* name)
        : KRudConstraint(manager, name)
    {
    }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTAIM_H
