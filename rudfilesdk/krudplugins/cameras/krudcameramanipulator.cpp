/*
 * Ties a manipulator's private view state to its life: the constructor creates it, Destruct
 * releases it before the base class's own destruction, and a type 2 clone keeps the fresh one from
 * its constructor.
 */
#include "rudfilesdk/krudplugins/cameras/krudcameramanipulator.h"

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"

namespace rudsdk_20102 {

KRudClassId KRudCameraManipulator::ClassId;

struct KRudCameraManipulator::ViewState {
    KRudVector2 mPosition;
    KRudVector4 mValues[5] = {KRudVector4(0, 0, 0, 1), KRudVector4(0, 0, 0, 1),
                              KRudVector4(0, 0, 0, 1), KRudVector4(0, 0, 0, 1),
                              KRudVector4(0, 0, 0, 1)};
    int mCounters[2] = {0, 0};
};

KRudCameraManipulator::KRudCameraManipulator(KRudObjectRegistrar* manager, const char* name)
    : KRudObject(manager, name), mViewState(new ViewState)
{
}

// Defined here, where ViewState is complete, because unique_ptr needs the full type to delete it.
KRudCameraManipulator::~KRudCameraManipulator() = default;

void KRudCameraManipulator::Destruct(bool recursive, bool dependents)
{
    mViewState.reset();
    KRudObject::Destruct(recursive, dependents);
}

KRudObject* KRudCameraManipulator::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    if (cloneType == 2)
        if (KRudCameraManipulator* manipulator = KRudCast<KRudCameraManipulator>(clone)) {
            // The cast selects KRudObject's assignment; the class's own implicit one is deleted,
            // since a unique_ptr member cannot be copied.
            static_cast<KRudObject&>(*manipulator) = *this;  // the names
            manipulator->CopyPropertiesFrom(*this);
        }
    return clone;
}

}  // namespace rudsdk_20102
