/*
 * Gives constraint classes their shared base behaviour: a type number that selects the file
 * sub-type name, an offset store and cloning. GetTypeName goes through the virtual
 * GetConstraintType, so a derived class changes the name by overriding the number alone.
 * StoreOffset and CloneConstraint are helpers for derived classes to call from their own SetOffset
 * and Clone.
 */
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

namespace {

const char* const kErrorTexts[] = {"Error"};

// By EConstraintType.
const char* const kTypeNames[] = {"Constraint",      "Position From Positions",
                                  "Rotation From Rotations", "Scale From Scales",
                                  "Parent-Child",    "Single Chain IK",
                                  "Aim",             "Character",
                                  "Custom"};

}  // namespace

KRudConstraint::KRudConstraint(KRudObjectRegistrar* manager, const char* name)
    : KRudTakeNodeContainer(manager, name), mError(kErrorTexts, 1)
{
}

int KRudConstraint::GetConstraintType() const
{
    return eUNIDENTIFIED;
}

void KRudConstraint::SetOffset(const KRudVector4&)
{
}

KString KRudConstraint::GetTypeName() const
{
    // The number is used as an index without a range check, so an override must return 0 to 8; 6,
    // for example, yields "Aim".
    return KString(kTypeNames[GetConstraintType()]);
}

KStringList KRudConstraint::GetTypeFlags() const
{
    KStringList flags;
    flags.Add("");
    return flags;
}

void KRudConstraint::StoreOffset(KRudProperty& property, const KRudVector4& offset)
{
    // Only the first three components are kept: (10, 20, 30, 1) is stored as (10, 20, 30).
    rudDouble3 value;
    for (int i = 0; i < 3; ++i)
        value[i] = offset[i];
    property.Set(&value, eRUD_VECTOR, true);
}

KRudObject* KRudConstraint::CloneConstraint(KRudObject* container, int cloneType) const
{
    if (cloneType != 2)
        return nullptr;
    KRudConstraint* clone =
        KRudCast<KRudConstraint>(KRudNewClone(*this, GetClassId(), container, cloneType));
    // Null from the creation or the cast skips both copies and is returned to the caller.
    if (clone) {
        clone->Copy(*this);
        KRudCopyErrorState(mError, clone->mError);
    }
    return clone;
}

}  // namespace rudsdk_20102
