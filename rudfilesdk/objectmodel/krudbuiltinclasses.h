#ifndef RUDFILESDK_OBJECTMODEL_KRUDBUILTINCLASSES_H
#define RUDFILESDK_OBJECTMODEL_KRUDBUILTINCLASSES_H

// Registration of the SDK's built-in classes, run by the first SDK manager.
//
// The built-in class list spans every library of the SDK, but the object
// model links nothing above it. So the list is assembled from row tables:
// the object model holds its own rows, and each higher library hands in its
// rows through a KRudBuiltInClassRows object at namespace scope (the SDK's
// libraries are linked whole, so these objects always run). Every row
// carries its place in the list, and registration walks all rows in that
// order, so a row's parent, wherever it is declared, is registered first.
//
// Some libraries also keep process-wide state that belongs between two
// rows (a registry the later classes rely on). They hand in a
// KRudBuiltInClassStep: it runs right after the row of its place, and its
// undo runs when the classes go.

#include "rudfilesdk/objectmodel/krudclassid.h"

namespace rudsdk_20102 {

class KRudClassRegistry;

struct KRudBuiltInClassRow {
    int mOrder;                  // place in the built-in class list, from 0 (KRudObject)
    KRudClassId* mClassId;       // the class's static handle; null: found by name only
    const char* mName;
    const KRudClassId* mParent;  // null for a root class
    const char* mRudType;        // null: files never name the class
    const char* mRudSubType;     // null: none
    const char* mPrefix;         // null: none set ("" is set explicitly)
    KRudCreateFunction mCreate;  // null: an ancestor's allocator serves
};

// Hands a library's rows to the built-in list. Construct one per table at
// namespace scope; rows must outlive the process's managers.
class KRudBuiltInClassRows {
public:
    KRudBuiltInClassRows(const KRudBuiltInClassRow* rows, int count);
};

// A registration step and its undo. Construct one at namespace scope.
class KRudBuiltInClassStep {
public:
    // registerStep runs right after the row of place order (after any row
    // of that place, and after steps of the same place handed in earlier);
    // unregisterStep runs before the classes are unregistered, the steps
    // in reverse order.
    KRudBuiltInClassStep(int order, void (*registerStep)(), void (*unregisterStep)());
};

// One row: the class's static handle and name, its parent's handle (or
// nullptr), RUD type, sub-type, prefix and allocator.
#define KRUD_BUILTIN_CLASS_ROW(Order, Class, Parent, RudType, RudSubType, Prefix, Create) \
    {Order, &Class::ClassId, #Class, Parent, RudType, RudSubType, Prefix, Create}

// Registers every built-in class with registry in list order: each class
// after its parent, its class id stored in the class's static handle, then
// its object type prefix set. Classes that files name also enter the
// registry's RUD-type index. False when some class could not be
// registered for lack of memory (its handle stays null).
// The steps run at their places among the rows.
bool KRudRegisterBuiltInClasses(KRudClassRegistry& registry);

// Undoes the steps, the last one first, then destroys every class record
// (KRudClassRegistry::UnregisterClasses).
void KRudUnregisterBuiltInClasses();

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDBUILTINCLASSES_H
