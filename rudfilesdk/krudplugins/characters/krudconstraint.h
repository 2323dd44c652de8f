#ifndef RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINT_H
#define RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINT_H

// KRudConstraint: the base of the constraints, scene objects that tie a
// constrained object (as a rule a node) to source objects, and of the
// character.
//
// A constraint holds data only; nothing in the SDK evaluates it. Its
// settings are typed properties; its constrained object and sources are
// the objects connected as sources to its "object" properties, in
// connection order, and are added and removed by connecting and
// disconnecting them; its animation lives in its takes. There is one
// weight per constraint, its "Weight" property.
//
// Clones are of clone type 2 only: a new object of the same class, named
// as this one, whose properties start from their defaults and whose takes
// are copies of this one's.

#include <cstdint>

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"

namespace rudsdk_20102 {

class KRudConstraint : public KRudTakeNodeContainer {
    KRUD_OBJECT_DECLARE(KRudConstraint)

public:
    enum EConstraintType {
        eUNIDENTIFIED = 0,
        ePOSITION = 1,
        eROTATION = 2,
        eSCALE = 3,
        ePARENT = 4,
        eSINGLECHAIN_IK = 5,
        eAIM = 6,
        eCHARACTER = 7,
        eCUSTOM = 8
    };

    // EConstraintType; eUNIDENTIFIED here.
    virtual int GetConstraintType() const;
    // Stores x, y, z of offset into the constraint's offset property
    // ("Translation", "Rotation", "Scaling", "RotationOffset"); a value
    // equal to the inherited one is not stored. Nothing here and in the
    // classes without an offset.
    virtual void SetOffset(const KRudVector4& offset);

    // The file sub-type name of the constraint type ("Position From
    // Positions" ...); "Constraint" here.
    KString GetTypeName() const override;
    // One empty entry.
    KStringList GetTypeFlags() const override;

    // Receives the take errors; the constraint operations set none.
    KError& GetError() { return mError; }

protected:
    // Flags of the animated settings: animatable, animated.
    static constexpr uint32_t eANIMATED_SETTING = eFLAG_ANIMATABLE | eFLAG_ANIMATED;

    KRudConstraint(KRudObjectRegistrar* manager, const char* name);
    ~KRudConstraint() override = default;

    // Clone type 2: a new object of this object's class and name that takes
    // copies of this one's takes and its error state, joined to container
    // when one is given. Null for other types or when it cannot be made.
    KRudObject* CloneConstraint(KRudObject* container, int cloneType) const;
    // SetOffset's store into property.
    static void StoreOffset(KRudProperty& property, const KRudVector4& offset);

private:
    KError* TakeErrors() override { return &mError; }

    KError mError;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CHARACTERS_KRUDCONSTRAINT_H
