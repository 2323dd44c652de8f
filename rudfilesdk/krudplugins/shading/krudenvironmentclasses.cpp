// The built-in class rows of environments and swatch scenes.

#include "rudfilesdk/krudplugins/shading/krudenvironment.h"
#include "rudfilesdk/krudplugins/shading/krudswatchscene.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Each row ties a class number and name to its parent's ClassId and to the function that allocates
// it; both classes here sit directly under KRudObject.
const KRudBuiltInClassRow kEnvironmentClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(18, KRudEnvironment, &KRudObject::ClassId, "KRudEnvironment", nullptr,
                           "KRudEnvironment::", KRudAllocateObject<KRudEnvironment>),
    KRUD_BUILTIN_CLASS_ROW(19, KRudSwatchScene, &KRudObject::ClassId, "KRudSwatchScene", nullptr,
                           nullptr, KRudAllocateObject<KRudSwatchScene>),
};

// The count comes from the array's own size, so an added row is included without another edit.
const KRudBuiltInClassRows kEnvironmentRows(
    kEnvironmentClasses, int(sizeof kEnvironmentClasses / sizeof *kEnvironmentClasses));

}  // namespace

}  // namespace rudsdk_20102
