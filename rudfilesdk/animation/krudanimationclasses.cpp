// The animation library's rows in the built-in class list.

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

const KRudBuiltInClassRow kAnimationClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(13, KRudTakeNodeContainer, &KRudObject::ClassId, nullptr, nullptr,
                           nullptr, KRudAllocateObject<KRudTakeNodeContainer>),
};

const KRudBuiltInClassRows kAnimationRows(kAnimationClasses,
                                          int(sizeof kAnimationClasses / sizeof *kAnimationClasses));

}  // namespace

}  // namespace rudsdk_20102
