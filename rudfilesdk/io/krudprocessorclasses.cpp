// The built-in class rows of the processors.

#include "rudfilesdk/io/krudprocessorshaderdependency.h"
#include "rudfilesdk/io/krudprocessorxrefcopyuserlibrary.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Shorthand for the allocator that ends each row, undefined after the table to keep the name out
// of later code.
#define KRUD_OWN(Class) KRudAllocateObject<Class>

// Parents are given by the address of their ClassId, so the table does not need those ids to hold
// their values yet. A parent that has a row here stands before the classes derived from it.
const KRudBuiltInClassRow kProcessorClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(109, KRudProcessor, &KRudObject::ClassId, nullptr, nullptr, nullptr,
                           KRUD_OWN(KRudProcessor)),
    KRUD_BUILTIN_CLASS_ROW(110, KRudProcessorXRefCopy, &KRudProcessor::ClassId, nullptr, nullptr,
                           nullptr, KRUD_OWN(KRudProcessorXRefCopy)),
    KRUD_BUILTIN_CLASS_ROW(111, KRudProcessorXRefCopyUserLibrary,
                           &KRudProcessorXRefCopy::ClassId, nullptr, nullptr, nullptr,
                           KRUD_OWN(KRudProcessorXRefCopyUserLibrary)),
    KRUD_BUILTIN_CLASS_ROW(112, KRudProcessorShaderDependency, &KRudProcessor::ClassId, nullptr,
                           nullptr, nullptr, KRUD_OWN(KRudProcessorShaderDependency)),
};

#undef KRUD_OWN

// The row count comes from the table's size, so it follows when a row is added.
const KRudBuiltInClassRows kProcessorClassRows(
    kProcessorClasses, int(sizeof kProcessorClasses / sizeof *kProcessorClasses));

}  // namespace

}  // namespace rudsdk_20102
