#ifndef RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERA_H
#define RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERA_H

// KRudCamera: the camera node attribute, a viewpoint and its lens.
//
// A camera looks from "Position" towards "InterestPosition" with
// "UpVector" up. Its lens is a film back (film gate) in inches and either a
// field of view in degrees or a focal length in millimetres; the two are
// tied by the aperture, the film height for the vertical aperture mode,
// else the film width times the squeeze ratio. The render resolution is
// "AspectWidth" x "AspectHeight", read according to "AspectRatioMode".
// Two preset tables fill the film back ("FilmFormatIndex") and the
// resolution with its pixel ratio ("CameraFormat"); changing a value that
// a preset sets by hand drops back to the custom preset 0.
//
// Everything else is plain properties: clipping planes, back and front
// plates (textures connect to "Background Texture" and "Foreground
// Texture" as source objects), safe area, 2D magnifier, projection, depth
// of field and antialiasing.
//
// The class's first camera builds the class defaults and gives them a
// field of view of 25.115 degrees (40 horizontally and vertically) with
// its focal length, so every camera starts with that lens.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

class KRudCamera : public KRudNodeAttribute {
    KRUD_OBJECT_DECLARE(KRudCamera)
    KRUD_PROPERTIES_BOUND_BY_TABLE(KRudCamera)

public:
    // "AspectRatioMode".
    enum EAspectRatioMode {
        eWINDOW_SIZE = 0,
        eFIXED_RATIO,
        eFIXED_RESOLUTION,
        eFIXED_WIDTH,
        eFIXED_HEIGHT
    };
    // "ApertureMode".
    enum EApertureMode {
        eHORIZONTAL_AND_VERTICAL = 0,
        eHORIZONTAL,
        eVERTICAL,
        eFOCAL_LENGTH
    };
    // "CameraProjectionType".
    enum EProjectionType { ePERSPECTIVE = 0, eORTHOGONAL };

    EAttributeType GetAttributeType() const override { return eCAMERA; }
    // "Camera".
    KString GetTypeName() const override;
    // The type name alone: {"Camera"}, {"CameraStereo"}.
    KStringList GetTypeFlags() const override;

    // Every property back to its default (the forced values included).
    void ResetProperties();

    // --- Lens --------------------------------------------------------------------
    // The field of view in degrees for a focal length in millimetres over
    // the current aperture; 0 for 0. Nothing is stored.
    double ComputeFieldOfView(double focalLength) const;
    // The focal length in millimetres for a field of view in degrees; 0 for
    // 0. Nothing is stored.
    double ComputeFocalLength(double angle) const;
    // Stores "ApertureMode" only; the lens values stay.
    void SetApertureMode(int mode);
    int GetApertureMode() const;

    // --- Film back (inches) --------------------------------------------------------
    // A different value, raised to at least 0.0001, is stored and the film
    // format drops to 0; the current value changes nothing.
    void SetFilmWidth(double width);
    void SetFilmHeight(double height);
    void SetFilmSqueezeRatio(double ratio);
    double GetFilmWidth() const;
    double GetFilmHeight() const;
    double GetFilmSqueezeRatio() const;
    // Presets 1 to 11 set the film width, height and squeeze ratio; any
    // other index keeps them and stores format 0. "FilmAspectRatio" then
    // becomes width / height.
    void SetFilmFormat(int format);
    int GetFilmFormat() const;

    // --- Resolution ------------------------------------------------------------------
    // Stores the size as mode reads it (sizes of an unknown mode stay),
    // drops the camera format to 0, then stores the mode, whatever it is.
    void SetAspect(int mode, double width, double height);
    // A different value, clamped to 0.05..20, is stored and the camera
    // format drops to 0; the current value changes nothing.
    void SetPixelAspectRatio(double ratio);
    double GetPixelAspectRatio() const;
    // Presets 1 to 8 and 10 set the resolution and the pixel ratio, then
    // express the resolution in the aspect ratio mode of the moment (a
    // window-size mode becomes fixed resolution); any other index stores
    // format 0 and keeps the resolution.
    void SetCameraFormat(int format);
    int GetCameraFormat() const;

    // --- Clipping planes ---------------------------------------------------------------
    // Clamped to 0.001..600000; the other plane moves along so that the
    // near plane never lies beyond the far one.
    void SetNearPlane(double distance);
    void SetFarPlane(double distance);
    double GetNearPlane() const;
    double GetFarPlane() const;

    // --- Background media ----------------------------------------------------------------
    void SetBackgroundMediaName(const char* name);
    void SetBackgroundFileName(const char* name);
    // Null when empty.
    const char* GetBackgroundMediaName() const;
    const char* GetBackgroundFileName() const;

    // --- Copies --------------------------------------------------------------------------
    // Takes the view, resolution, film back, clipping, display, plate
    // fitting, depth of field and antialiasing settings of other and its
    // background names; not the lens ("FieldOfView", "FocalLength"), the
    // film offsets and rolls, the plate placements, "Color", names or
    // takes.
    KRudCamera& CopyFrom(const KRudCamera& other);
    // Type 1: an instance sharing this camera's properties; type 2: a new
    // camera of this object's class filled by CopyFrom. Joins container
    // when given.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudCamera* TypedClone(KRudObject* container, int cloneType) const;

    // --- Properties, in creation order -----------------------------------------------------
    KRudTypedProperty<rudDouble3> mPosition;
    KRudTypedProperty<rudDouble3> mUpVector;
    KRudTypedProperty<rudDouble3> mInterestPosition;
    KRudTypedProperty<rudDouble1> mRoll;
    KRudTypedProperty<rudDouble1> mOpticalCenterX;
    KRudTypedProperty<rudDouble1> mOpticalCenterY;
    KRudTypedProperty<rudDouble3> mBackgroundColor;
    KRudTypedProperty<rudDouble1> mTurnTable;
    KRudTypedProperty<rudBool1> mDisplayTurnTableIcon;
    KRudTypedProperty<rudBool1> mUseMotionBlur;
    KRudTypedProperty<rudBool1> mUseRealTimeMotionBlur;
    KRudTypedProperty<rudDouble1> mMotionBlurIntensity;
    KRudTypedProperty<rudInteger1> mAspectRatioMode;  // enum EAspectRatioMode
    KRudTypedProperty<rudDouble1> mAspectWidth;
    KRudTypedProperty<rudDouble1> mAspectHeight;
    KRudTypedProperty<rudDouble1> mPixelAspectRatio;
    KRudTypedProperty<rudDouble1> mFilmOffsetX;
    KRudTypedProperty<rudDouble1> mFilmOffsetY;
    KRudTypedProperty<rudDouble1> mFilmWidth;
    KRudTypedProperty<rudDouble1> mFilmHeight;
    KRudTypedProperty<rudDouble1> mFilmAspectRatio;
    KRudTypedProperty<rudDouble1> mFilmSqueezeRatio;
    KRudTypedProperty<rudInteger1> mFilmFormat;  // enum "FilmFormatIndex"
    KRudTypedProperty<rudDouble1> mPreScale;
    KRudTypedProperty<rudDouble1> mFilmTranslateX;
    KRudTypedProperty<rudDouble1> mFilmTranslateY;
    KRudTypedProperty<rudDouble1> mFilmRollPivotX;
    KRudTypedProperty<rudDouble1> mFilmRollPivotY;
    KRudTypedProperty<rudDouble1> mFilmRollValue;
    KRudTypedProperty<rudInteger1> mFilmRollOrder;  // enum
    KRudTypedProperty<rudInteger1> mApertureMode;   // enum EApertureMode
    KRudTypedProperty<rudInteger1> mGateFit;        // enum
    KRudTypedProperty<rudDouble1> mFieldOfView;
    KRudTypedProperty<rudDouble1> mFieldOfViewX;
    KRudTypedProperty<rudDouble1> mFieldOfViewY;
    KRudTypedProperty<rudDouble1> mFocalLength;
    KRudTypedProperty<rudInteger1> mCameraFormat;  // enum
    KRudTypedProperty<rudBool1> mUseFrameColor;
    KRudTypedProperty<rudDouble3> mFrameColor;
    KRudTypedProperty<rudBool1> mShowName;
    KRudTypedProperty<rudBool1> mShowInfoOnMoving;
    KRudTypedProperty<rudBool1> mShowGrid;
    KRudTypedProperty<rudBool1> mShowOpticalCenter;
    KRudTypedProperty<rudBool1> mShowAzimut;
    KRudTypedProperty<rudBool1> mShowTimeCode;
    KRudTypedProperty<rudBool1> mShowAudio;
    KRudTypedProperty<rudDouble3> mAudioColor;
    KRudTypedProperty<rudDouble1> mNearPlane;
    KRudTypedProperty<rudDouble1> mFarPlane;
    KRudTypedProperty<rudBool1> mAutoComputeClipPanes;
    KRudTypedProperty<rudBool1> mViewCameraToLookAt;
    KRudTypedProperty<rudBool1> mViewFrustumNearFarPlane;
    KRudTypedProperty<rudInteger1> mViewFrustumBackPlaneMode;  // enum
    KRudTypedProperty<rudDouble1> mBackPlaneDistance;
    KRudTypedProperty<rudInteger1> mBackPlaneDistanceMode;  // enum
    KRudTypedProperty<rudInteger1> mViewFrustumFrontPlaneMode;  // enum
    KRudTypedProperty<rudDouble1> mFrontPlaneDistance;
    KRudTypedProperty<rudInteger1> mFrontPlaneDistanceMode;  // enum
    KRudTypedProperty<rudBool1> mLockMode;
    KRudTypedProperty<rudBool1> mLockInterestNavigation;
    KRudTypedProperty<rudBool1> mFitImage;
    KRudTypedProperty<rudBool1> mCrop;
    KRudTypedProperty<rudBool1> mCenter;
    KRudTypedProperty<rudBool1> mKeepRatio;
    KRudTypedProperty<rudDouble1> mBackgroundAlphaTreshold;
    KRudTypedProperty<rudBool1> mShowBackplate;
    KRudTypedProperty<rudDouble2> mBackPlaneOffset;
    KRudTypedProperty<rudDouble1> mBackPlaneRotation;
    KRudTypedProperty<rudDouble2> mBackPlaneScale;
    KRudTypedProperty<rudReference> mBackgroundTexture;  // textures connect as source objects
    KRudTypedProperty<rudBool1> mFrontPlateFitImage;
    KRudTypedProperty<rudBool1> mFrontPlateCrop;
    KRudTypedProperty<rudBool1> mFrontPlateCenter;
    KRudTypedProperty<rudBool1> mFrontPlateKeepRatio;
    KRudTypedProperty<rudDouble1> mForegroundOpacity;
    KRudTypedProperty<rudBool1> mShowFrontplate;
    KRudTypedProperty<rudDouble2> mFrontPlaneOffset;
    KRudTypedProperty<rudDouble1> mFrontPlaneRotation;
    KRudTypedProperty<rudDouble2> mFrontPlaneScale;
    KRudTypedProperty<rudReference> mForegroundTexture;  // textures connect as source objects
    KRudTypedProperty<rudBool1> mDisplaySafeArea;
    KRudTypedProperty<rudBool1> mDisplaySafeAreaOnRender;
    KRudTypedProperty<rudInteger1> mSafeAreaDisplayStyle;  // enum
    KRudTypedProperty<rudDouble1> mSafeAreaAspectRatio;
    KRudTypedProperty<rudBool1> mUse2DMagnifierZoom;
    KRudTypedProperty<rudDouble1> m2DMagnifierZoom;
    KRudTypedProperty<rudDouble1> m2DMagnifierX;
    KRudTypedProperty<rudDouble1> m2DMagnifierY;
    KRudTypedProperty<rudInteger1> mProjectionType;  // enum EProjectionType
    KRudTypedProperty<rudDouble1> mOrthoZoom;
    KRudTypedProperty<rudBool1> mUseRealTimeDOFAndAA;
    KRudTypedProperty<rudBool1> mUseDepthOfField;
    KRudTypedProperty<rudInteger1> mFocusSource;  // enum
    KRudTypedProperty<rudDouble1> mFocusAngle;
    KRudTypedProperty<rudDouble1> mFocusDistance;
    KRudTypedProperty<rudBool1> mUseAntialiasing;
    KRudTypedProperty<rudDouble1> mAntialiasingIntensity;
    KRudTypedProperty<rudInteger1> mAntialiasingMethod;  // enum
    KRudTypedProperty<rudBool1> mUseAccumulationBuffer;
    KRudTypedProperty<rudInteger1> mFrameSamplingCount;
    KRudTypedProperty<rudInteger1> mFrameSamplingType;  // enum

protected:
    KRudCamera(KRudObjectRegistrar* manager, const char* name) : KRudNodeAttribute(manager, name) {}
    ~KRudCamera() override = default;

    // The attribute's construction, then the lens limits.
    bool Construct(KRudObject* source) override;
    // Every property above in order, the forced lens when forceSet, then
    // the attribute's "Color". True.
    bool ConstructProperties(bool forceSet) override;

private:
    // The limits of the fields of view, "PixelAspectRatio", "NearPlane" and
    // "FarPlane", written on every construction and reset (definitions are
    // shared by the class's cameras).
    void SetLensLimits();
    // The aperture in millimetres (see the top of this file).
    double GetAperture() const;

    KString mBackgroundMediaName;
    KString mBackgroundFileName;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERA_H
