#ifndef RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDEXPOSURECONTROL_H
#define RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDEXPOSURECONTROL_H

// KRudExposureControl: a camera's exposure control as files name it
// ("ExposureControl"). It holds nothing of its own: a file's properties
// for it are all it carries.

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudExposureControl : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudExposureControl)

public:
    // Type 1: an instance sharing this object's properties; type 2: a new
    // exposure control with this one's names. Joins container when given.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudExposureControl(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name)
    {
    }
    ~KRudExposureControl() override = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDEXPOSURECONTROL_H
