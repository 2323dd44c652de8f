/*
 * Sets up the properties of a stereo camera and looks up its two eye cameras. ConstructProperties
 * runs with the root property opened for create-or-find, adds the stereo properties, then hands
 * over to KRudCamera for the rest. The eyes are not stored as pointers: the getters search the
 * connections of the two object properties on each call, so a changed connection shows at once.
 */
#include "rudfilesdk/krudplugins/cameras/krudcamerastereo.h"

#include <initializer_list>

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"

namespace rudsdk_20102 {

KRudClassId KRudCameraStereo::ClassId;

namespace {

// Index 0 counts only sources of the camera class, so an object of another class connected earlier
// does not hide the camera.
KRudCamera* FirstCamera(const KRudProperty& property)
{
    return KRudCast<KRudCamera>(property.GetSrcObjectOfClass(KRudCamera::ClassId, 0));
}

}  // namespace

bool KRudCameraStereo::ConstructProperties(bool forceSet)
{
    const uint32_t animatable = eFLAG_ANIMATABLE | eFLAG_ANIMATED;
    const KRudDataType& numberType = KRudGetDataType(eDT_NUMBER);
    const KRudDataType& stringType = KRudGetDataType(eDT_KSTRING);
    const KRudDataType& objectType = KRudGetDataType(eDT_OBJECT);

    KRudPropertyHandle root = GetRootProperty();
    root.BeginCreateOrFindProperty();
    mStereo.StaticInit(this, "Stereo", KRudGetDataType(eDT_ENUM), eNONE, forceSet);
    // The order must match EStereoMode, since the property stores the index: "Off-axis" is added
    // third and so reads as 2, eOFF_AXIS.
    for (const char* word : {"None", "Converged", "Off-axis", "Parallel"})
        mStereo.AddEnumValue(word);  // refused when present
    mInteraxialSeparation.StaticInit(this, "InteraxialSeparation", numberType, 0.0, forceSet,
                                     animatable);
    mZeroParallax.StaticInit(this, "ZeroParallax", numberType, 0.0, forceSet, animatable);
    mToeInAdjust.StaticInit(this, "ToeInAdjust", numberType, 0.0, forceSet, animatable);
    mFilmOffsetRightCam.StaticInit(this, "FilmOffsetRightCam", numberType, 0.0, forceSet,
                                   animatable);
    mFilmOffsetLeftCam.StaticInit(this, "FilmOffsetLeftCam", numberType, 0.0, forceSet, animatable);
    // The eye properties take no default and no forceSet; their content is the connected camera.
    mRightCamera = KRudProperty::CreateOnObject(this, "RightCamera", objectType);
    mLeftCamera = KRudProperty::CreateOnObject(this, "LeftCamera", objectType);
    mPrecompFileName.StaticInit(this, "PrecompFileName", stringType, KString(), forceSet);
    mRelativePrecompFileName.StaticInit(this, "RelativePrecompFileName", stringType, KString(),
                                        forceSet);
    root.EndCreateOrFindProperty();
    // The base runs last, which puts the stereo properties ahead of the camera's; its result is
    // returned.
    return KRudCamera::ConstructProperties(forceSet);
}

KString KRudCameraStereo::GetTypeName() const { return KString("CameraStereo"); }

KRudCamera* KRudCameraStereo::GetRightCamera() const { return FirstCamera(mRightCamera); }

KRudCamera* KRudCameraStereo::GetLeftCamera() const { return FirstCamera(mLeftCamera); }

KRudCameraStereo* KRudCameraStereo::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
