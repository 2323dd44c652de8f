#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTPARENT_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTPARENT_H

// KRudConstraintParent: the parent-child constraint. The constrained object
// (the child) follows its sources (the parents) as if parented to them,
// each parent with its own translation and rotation offset.
//
// A parent's offsets are two dynamic properties of the constraint named
// after the parent: its initial name without its object type prefix
// ("Model::"), followed by ".Offset T" or ".Offset R", each three doubles.
// Whoever adds a parent creates them (the readers make them from a file's
// properties); the constraint reads and writes them but never creates
// them. Both directions derive the name the same way, so a renamed parent
// keeps its offsets.

#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudConstraintParent : public KRudConstraint {
    KRUD_OBJECT_DECLARE(KRudConstraintParent)

public:
    int GetConstraintType() const override { return ePARENT; }
    // Sets the parent's rotation offset from x, y, z of offset, when the
    // property exists (a value equal to the inherited one is not stored);
    // nothing for null or a parent without one.
    virtual void SetRotationOffset(const KRudObject* source, const KRudVector4& offset);

    // The index-th object connected to "Source (Parent)"; null outside the
    // sources.
    KRudObject* GetConstraintSource(int index) const;
    // The parent's offsets as (x, y, z, 1); (0, 0, 0, 1) for null or a
    // parent without the property.
    KRudVector4 GetTranslationOffset(const KRudObject* source) const;
    KRudVector4 GetRotationOffset(const KRudObject* source) const;

    // Creates or finds the properties below in order; new ones, or all with
    // forceSet, take their flags and defaults. True.
    bool ConstructProperties(bool forceSet) override;
    // Clone type 2 only (see KRudConstraint).
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

    KRudTypedProperty<rudBool1> mActive;                  // "Active", true
    KRudTypedProperty<rudBool1> mLock;                    // "Lock", false
    KRudTypedProperty<rudReference> mConstrainedObject;   // "Constrained object (Child)"
    KRudTypedProperty<rudReference> mSource;              // "Source (Parent)"
    KRudTypedProperty<rudBool1> mAffectTranslation[3];    // "AffectTranslationX" ..., true
    KRudTypedProperty<rudBool1> mAffectRotation[3];       // "AffectRotationX" ..., true
    KRudTypedProperty<rudBool1> mAffectScaling[3];        // "AffectScalingX" ..., false
    KRudTypedProperty<rudDouble1> mWeight;                // "Weight", animated, 100.0

protected:
    KRudConstraintParent(KRudObjectRegistrar* manager, const char* name)
        : KRudConstraint(manager, name)
    {
    }

private:
    // The parent's offset property ending in suffix; invalid when missing.
    KRudProperty FindOffset(const KRudObject* source, const char* suffix) const;
    KRudVector4 GetOffset(const KRudObject* source, const char* suffix) const;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTPARENT_H
