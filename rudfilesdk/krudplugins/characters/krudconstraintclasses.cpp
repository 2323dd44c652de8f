// The built-in class rows of the constraints and the character.

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintaim.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintaxes.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintcustom.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintparent.h"
#include "rudfilesdk/krudplugins/characters/krudconstraintsinglechainik.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

// These are the single definitions of the static ids. The rows below store their addresses, not
// their values, so a row can name its parent class before that id has been filled in.
KRudClassId KRudConstraint::ClassId;
KRudClassId KRudConstraintPosition::ClassId;
KRudClassId KRudConstraintRotation::ClassId;
KRudClassId KRudConstraintScale::ClassId;
KRudClassId KRudConstraintParent::ClassId;
KRudClassId KRudConstraintSingleChainIK::ClassId;
KRudClassId KRudConstraintAim::ClassId;
KRudClassId KRudConstraintCustom::ClassId;
KRudClassId KRudCharacter::ClassId;

namespace {

// Subclasses inherit the prefix "Constraint::".
#define KRUD_CONSTRAINT_ROW(Order, Class, SubType) \
    KRUD_BUILTIN_CLASS_ROW(Order, Class, &KRudConstraint::ClassId, "Constraint", SubType, nullptr, \
                           KRudAllocateObject<Class>)

// The base class has order 54 and its subclasses 62 to 69, so a parent's number is lower than
// those of its children. The base row hangs under KRudTakeNodeContainer and carries the prefix
// itself; the macro rows pass null for it. KRudCharacter is a constraint here too, with subtype
// "Character". A new subclass needs its ClassId definition above as well as a row.
const KRudBuiltInClassRow kConstraintClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(54, KRudConstraint, &KRudTakeNodeContainer::ClassId, "Constraint",
                           nullptr, "Constraint::", KRudAllocateObject<KRudConstraint>),
    KRUD_CONSTRAINT_ROW(62, KRudConstraintAim, "Aim"),
    KRUD_CONSTRAINT_ROW(63, KRudConstraintParent, "Parent-Child"),
    KRUD_CONSTRAINT_ROW(64, KRudConstraintPosition, "Position From Positions"),
    KRUD_CONSTRAINT_ROW(65, KRudConstraintRotation, "Rotation From Rotations"),
    KRUD_CONSTRAINT_ROW(66, KRudConstraintScale, "Scale From Scales"),
    KRUD_CONSTRAINT_ROW(67, KRudCharacter, "Character"),
    KRUD_CONSTRAINT_ROW(68, KRudConstraintSingleChainIK, "Single Chain IK"),
    // Registered under another spelling than the class's.
    {69, &KRudConstraintCustom::ClassId, "KrudConstraintCustom", &KRudConstraint::ClassId,
     "Constraint", "Custom", nullptr, KRudAllocateObject<KRudConstraintCustom>},
};

#undef KRUD_CONSTRAINT_ROW

// The count comes from the array, nine rows at present, so an added row is included without
// further change. This object must stay below the array it points to.
const KRudBuiltInClassRows kConstraintRows(
    kConstraintClasses, int(sizeof kConstraintClasses / sizeof *kConstraintClasses));

}  // namespace

}  // namespace rudsdk_20102
