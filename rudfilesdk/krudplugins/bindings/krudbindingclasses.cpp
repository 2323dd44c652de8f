// The built-in class rows of implementations, binding tables and binding
// operators, and the operators' function registry, which is filled right
// after the operator's row.

#include "rudfilesdk/krudplugins/bindings/krudbindingoperator.h"
#include "rudfilesdk/krudplugins/bindings/krudbindingtable.h"
#include "rudfilesdk/krudplugins/bindings/krudimplementation.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

#define KRUD_OWN(Class) KRudAllocateObject<Class>

// The registry step below names the row it belongs to by this number, so the row and the step have
// to change together.
constexpr int kBindingOperatorOrder = 104;

// Each parent is named by the address of its ClassId, and a parent listed here comes before the
// rows derived from it: 102 precedes 103 and 104. Row 102 has neither names nor an allocator, so
// it serves only as the parent of the other two.
const KRudBuiltInClassRow kBindingClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(101, KRudImplementation, &KRudObject::ClassId, "Implementation",
                           nullptr, "Implementation::", KRUD_OWN(KRudImplementation)),
    KRUD_BUILTIN_CLASS_ROW(102, KRudBindingTableBase, &KRudObject::ClassId, nullptr, nullptr,
                           nullptr, nullptr),
    KRUD_BUILTIN_CLASS_ROW(103, KRudBindingTable, &KRudBindingTableBase::ClassId, "BindingTable",
                           nullptr, "BindingTable::", KRUD_OWN(KRudBindingTable)),
    KRUD_BUILTIN_CLASS_ROW(kBindingOperatorOrder, KRudBindingOperator,
                           &KRudBindingTableBase::ClassId, "BindingOperator", nullptr,
                           "BindingOperator::", KRUD_OWN(KRudBindingOperator)),
};

#undef KRUD_OWN

const KRudBuiltInClassRows kBindingRows(kBindingClasses,
                                        int(sizeof kBindingClasses / sizeof *kBindingClasses));

// Both calls walk the same list of creators, so what the first enters the second takes out again.
const KRudBuiltInClassStep kFunctionRegistryStep(kBindingOperatorOrder,
                                                 KRudBindingOperator::RegisterFunctions,
                                                 KRudBindingOperator::UnregisterFunctions);

}  // namespace

}  // namespace rudsdk_20102
