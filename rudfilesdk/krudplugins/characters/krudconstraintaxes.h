#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTAXES_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTAXES_H

// The position, rotation and scale constraints: one transform channel of
// the constrained object follows its sources, axis by axis.
//
// The three share their settings and differ only in the name of the offset
// property, which SetOffset writes: "Translation", "Rotation" or "Scaling".

#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

// The settings the three share; not a class of its own in the registry.
class KRudAxesConstraint : public KRudConstraint {
public:
    void SetOffset(const KRudVector4& offset) override;
    // Creates or finds the properties below in order; new ones, or all with
    // forceSet, take their flags and defaults. True.
    bool ConstructProperties(bool forceSet) override;
    // Clone type 2 only (see KRudConstraint).
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

    KRudTypedProperty<rudBool1> mActive;                  // "Active", true
    KRudTypedProperty<rudBool1> mLock;                    // "Lock", false
    KRudTypedProperty<rudReference> mConstrainedObject;   // "Constrained Object"
    KRudTypedProperty<rudReference> mSource;              // "Source"
    KRudTypedProperty<rudBool1> mAffectX;                 // "AffectX", true
    KRudTypedProperty<rudBool1> mAffectY;                 // "AffectY", true
    KRudTypedProperty<rudBool1> mAffectZ;                 // "AffectZ", true
    KRudTypedProperty<rudDouble3> mOffset;                // animated, (0, 0, 0)
    KRudTypedProperty<rudDouble1> mWeight;                // "Weight", animated, 100.0

protected:
    // offsetName: the offset property's name, a literal.
    KRudAxesConstraint(KRudObjectRegistrar* manager, const char* name, const char* offsetName);

private:
    const char* mOffsetName;
};

// Offset property "Translation".
class KRudConstraintPosition : public KRudAxesConstraint {
    KRUD_OBJECT_DECLARE(KRudConstraintPosition)

public:
    int GetConstraintType() const override { return ePOSITION; }

protected:
    KRudConstraintPosition(KRudObjectRegistrar* manager, const char* name)
        : KRudAxesConstraint(manager, name, "Translation")
    {
    }
};

// Offset property "Rotation".
class KRudConstraintRotation : public KRudAxesConstraint {
    KRUD_OBJECT_DECLARE(KRudConstraintRotation)

public:
    int GetConstraintType() const override { return eROTATION; }

protected:
    KRudConstraintRotation(KRudObjectRegistrar* manager, const char* name)
        : KRudAxesConstraint(manager, name, "Rotation")
    {
    }
};

// Offset property "Scaling".
class KRudConstraintScale : public KRudAxesConstraint {
    KRUD_OBJECT_DECLARE(KRudConstraintScale)

public:
    int GetConstraintType() const override { return eSCALE; }

protected:
    KRudConstraintScale(KRudObjectRegistrar* manager, const char* name)
        : KRudAxesConstraint(manager, name, "Scaling")
    {
    }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTAXES_H
