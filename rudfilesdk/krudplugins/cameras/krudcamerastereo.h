#ifndef RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERASTEREO_H
#define RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERASTEREO_H

// KRudCameraStereo: a camera that stands for a pair of cameras.
//
// It adds the stereo setup (mode, interaxial separation, zero parallax,
// toe-in and per-eye film offsets, a precomputed file) to a camera; the
// two eyes are cameras connected as source objects of "RightCamera" and
// "LeftCamera". It reports eCAMERA_STEREO, not eCAMERA: code that wants
// every camera tests both.

#include "rudfilesdk/krudplugins/cameras/krudcamera.h"

namespace rudsdk_20102 {

class KRudCameraStereo : public KRudCamera {
    KRUD_OBJECT_DECLARE(KRudCameraStereo)

public:
    // "Stereo".
    enum EStereoMode { eNONE = 0, eCONVERGED, eOFF_AXIS, ePARALLEL };

    EAttributeType GetAttributeType() const override { return eCAMERA_STEREO; }
    // "CameraStereo", also the only type flag.
    KString GetTypeName() const override;

    // The first camera connected to "RightCamera" ("LeftCamera"); null
    // when none is, whatever else a file connected there.
    KRudCamera* GetRightCamera() const;
    KRudCamera* GetLeftCamera() const;

    // Clone (KRudCamera's) makes a stereo camera; a type 2 clone gets the
    // camera settings only, not the stereo setup.
    KRudCameraStereo* TypedClone(KRudObject* container, int cloneType) const;

    // --- Properties, in creation order (before the camera's) -----------------------
    KRudTypedProperty<rudInteger1> mStereo;  // enum EStereoMode
    KRudTypedProperty<rudDouble1> mInteraxialSeparation;
    KRudTypedProperty<rudDouble1> mZeroParallax;
    KRudTypedProperty<rudDouble1> mToeInAdjust;
    KRudTypedProperty<rudDouble1> mFilmOffsetRightCam;
    KRudTypedProperty<rudDouble1> mFilmOffsetLeftCam;
    KRudProperty mRightCamera;
    KRudProperty mLeftCamera;
    KRudTypedProperty<KString> mPrecompFileName;
    KRudTypedProperty<KString> mRelativePrecompFileName;

protected:
    KRudCameraStereo(KRudObjectRegistrar* manager, const char* name) : KRudCamera(manager, name) {}
    ~KRudCameraStereo() override = default;

    // The stereo properties, then the camera's. True.
    bool ConstructProperties(bool forceSet) override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERASTEREO_H
