#ifndef RUDFILESDK_KRUDPLUGINS_SHADING_KRUDENVIRONMENT_H
#define RUDFILESDK_KRUDPLUGINS_SHADING_KRUDENVIRONMENT_H

// KRudEnvironment: the marker object of a shading environment. It has no
// state of its own; files store it like any object, and it is cloned by
// name.

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudEnvironment : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudEnvironment)

public:
    // Type 1: an instance of this environment; type 2: a new environment
    // with this one's names and property values. Other types: null. A clone
    // joins container when one is given.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudEnvironment(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
    ~KRudEnvironment() override = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_SHADING_KRUDENVIRONMENT_H
