#ifndef RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERAMANIPULATOR_H
#define RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERAMANIPULATOR_H

// KRudCameraManipulator: an interactive camera manipulator as a class of
// the registry. Each manipulator owns a private view state (a 2D position,
// five four-component values and two counters) that starts cleared; what
// works with that state lies outside this SDK.

#include <memory>

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudCameraManipulator : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudCameraManipulator)

public:
    // Type 1: an instance sharing this object's properties; type 2: a new
    // manipulator with this one's names and property values and a view
    // state of its own, cleared. Joins container when given.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudCameraManipulator(KRudObjectRegistrar* manager, const char* name);
    ~KRudCameraManipulator() override;

    // Deletes the view state, then the object's own destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    struct ViewState;
    std::unique_ptr<ViewState> mViewState;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERAMANIPULATOR_H
