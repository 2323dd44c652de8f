// The built-in class rows of poses, control-set plugs and character poses.

#include "rudfilesdk/krudplugins/characters/krudcharacterpose.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/objectmodel/krudbuiltinclasses.h"

namespace rudsdk_20102 {

KRudClassId KRudControlSetPlug::ClassId;
KRudClassId KRudCharacterPose::ClassId;

namespace {

// All come before the take-node container in the list: a plug, a take-node
// container in C++, is registered under the plain object.
const KRudBuiltInClassRow kCharacterPoseClasses[] = {
    KRUD_BUILTIN_CLASS_ROW(5, KRudPose, &KRudObject::ClassId, "Pose", nullptr, "Pose::",
                           KRudAllocateObject<KRudPose>),
    KRUD_BUILTIN_CLASS_ROW(6, KRudControlSetPlug, &KRudObject::ClassId, "ControlSetPlug", nullptr,
                           "ControlSetPlug::", KRudAllocateObject<KRudControlSetPlug>),
    KRUD_BUILTIN_CLASS_ROW(7, KRudCharacterPose, &KRudObject::ClassId, "Pose", nullptr, "Pose::",
                           KRudAllocateObject<KRudCharacterPose>),
};

const KRudBuiltInClassRows kCharacterPoseRows(
    kCharacterPoseClasses, int(sizeof kCharacterPoseClasses / sizeof *kCharacterPoseClasses));

}  // namespace

}  // namespace rudsdk_20102
