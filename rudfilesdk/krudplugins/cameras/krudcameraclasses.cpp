// The built-in class rows of the cameras, their companions and the lights.

#include "rudfilesdk/krudplugins/cameras/krudcameramanipulator.h"
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudexposurecontrol.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

namespace {

// Each row ties a class to its base and to the function that allocates it. The base is given as
// the address of its ClassId, not its value, so building the table does not depend on which source
// file's static objects are initialised first. Only KRudExposureControl brings names of its own;
// the other rows pass null for them.
const KRudBuiltInClassRow kCameraClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(8, KRudExposureControl, &KRudObject::ClassId, "ExposureControl",
                           nullptr, "ExposureControl::", KRudAllocateObject<KRudExposureControl>),
    // The attributes share the RUD type "NodeAttribute" of their base.
    KRUD_BUILTIN_CLASS_ROW(73, KRudCamera, &KRudNodeAttribute::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudCamera>),
    KRUD_BUILTIN_CLASS_ROW(74, KRudCameraStereo, &KRudCamera::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudCameraStereo>),
    KRUD_BUILTIN_CLASS_ROW(75, KRudCameraSwitcher, &KRudNodeAttribute::ClassId, nullptr, nullptr,
                           nullptr, KRudAllocateObject<KRudCameraSwitcher>),
    KRUD_BUILTIN_CLASS_ROW(76, KRudLight, &KRudNodeAttribute::ClassId, nullptr, nullptr, nullptr,
                           KRudAllocateObject<KRudLight>),
    KRUD_BUILTIN_CLASS_ROW(108, KRudCameraManipulator, &KRudObject::ClassId, nullptr, nullptr,
                           nullptr, KRudAllocateObject<KRudCameraManipulator>),
};

// The constructor gets the table during static initialisation, and nothing here uses the object by
// name afterwards. The table must stay above it, and sizeof counts a new row by itself.
const KRudBuiltInClassRows kCameraRows(kCameraClasses,
                                       int(sizeof kCameraClasses / sizeof *kCameraClasses));

}  // namespace

}  // namespace rudsdk_20102
