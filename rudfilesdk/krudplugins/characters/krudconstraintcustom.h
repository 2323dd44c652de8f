#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTCUSTOM_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTCUSTOM_H

// KRudConstraintCustom: a constraint of a kind the SDK does not know, kept
// with whatever properties a file gives it; it has none of its own.
//
// Its class is registered under the name "KrudConstraintCustom" (lower-case
// "rud"), which files and look-ups by name use.

#include "rudfilesdk/krudplugins/characters/krudconstraint.h"

namespace rudsdk_20102 {

class KRudConstraintCustom : public KRudConstraint {
    KRUD_OBJECT_DECLARE(KRudConstraintCustom)

public:
    int GetConstraintType() const override { return eCUSTOM; }
    // Clone type 2 only (see KRudConstraint).
    KRudObject* Clone(KRudObject* container, int cloneType) const override
    {
        return CloneConstraint(container, cloneType);
    }

protected:
    KRudConstraintCustom(KRudObjectRegistrar* manager, const char* name)
        : KRudConstraint(manager, name)
    {
    }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINTCUSTOM_H
