// The filter objects' rows in the built-in class list.

#include "rudfilesdk/animation/krudkfcurvefilters.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Each row gives an id, a class, the address of its parent's ClassId and an allocator. The parent
// goes by address because the ClassId objects are statics of another source file, which may not be
// constructed yet when this table is set up. The five concrete filters name KRudKFCurveFilters as
// parent although in C++ they derive from it through KRudKFCurveFilterWrapper: the wrapper
// declares no ClassId, so it has no row.
const KRudBuiltInClassRow kFilterClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(17, KRudKFCurveFilters, &KRudObject::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudKFCurveFilters>),
    KRUD_BUILTIN_CLASS_ROW(21, KRudKFCurveFilterConstantKeyReducer, &KRudKFCurveFilters::ClassId,
                           nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudKFCurveFilterConstantKeyReducer>),
    KRUD_BUILTIN_CLASS_ROW(22, KRudKFCurveFilterMatrixConverter, &KRudKFCurveFilters::ClassId,
                           nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudKFCurveFilterMatrixConverter>),
    KRUD_BUILTIN_CLASS_ROW(23, KRudKFCurveFilterResample, &KRudKFCurveFilters::ClassId, nullptr,
                           nullptr, nullptr, KRudAllocateObject<KRudKFCurveFilterResample>),
    KRUD_BUILTIN_CLASS_ROW(24, KRudKFCurveFilterUnroll, &KRudKFCurveFilters::ClassId, nullptr,
                           nullptr, nullptr, KRudAllocateObject<KRudKFCurveFilterUnroll>),
    KRUD_BUILTIN_CLASS_ROW(25, KRudKFCurveFilterTSS, &KRudKFCurveFilters::ClassId, nullptr, nullptr,
                           nullptr, KRudAllocateObject<KRudKFCurveFilterTSS>),
};

// The count comes from the array itself, so a row added above needs no second edit.
const KRudBuiltInClassRows kFilterRows(kFilterClasses,
                                       int(sizeof kFilterClasses / sizeof *kFilterClasses));

}  // namespace

}  // namespace rudsdk_20102
