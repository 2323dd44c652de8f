// KRudCamera: the property table and the copy of a camera's settings.

#include <array>
#include <initializer_list>
#include <type_traits>

#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"

namespace rudsdk_20102 {

namespace {

// Passed for the view vectors, the lens and the film offsets, among others; the film back, the
// resolution and the clipping planes pass 0 instead.
const uint32_t kAnimatable = eFLAG_ANIMATABLE | eFLAG_ANIMATED;

// The class's first camera gets this lens: 25.115 degrees as a float,
// and the focal length of 25.115 degrees.
const double kForcedFieldOfView = double(25.115f);
// Separate from kForcedFieldOfView because 25.115 has no exact float: the stored angle is the
// rounded float widened to double, while the focal length is computed from the closer double.
const double kForcedFocalLengthAngle = 25.115;
const double kForcedFieldOfViewXY = 40.0;

// A word's position is its format index, so word n has to match row n - 1 of kFilmFormats in
// krudcamera.cpp. "35mm Anamorphic" is word 7, and the seventh row is the one with a squeeze ratio
// of 2.
const char* const kFilmFormatWords[] = {
    "Aperture Format",    "16mm Theatrical",    "Super 16mm",          "35mm Academy",
    "35mm TV Projection", "35mm Full Aperture", "35mm 185 Projection", "35mm Anamorphic",
    "70mm Projection",    "VistaVision",        "DynaVision",          "IMax"};
// Follows kCameraFormats in the same way. Word 9, "128 x 128", is part of the enum although
// SetCameraFormat stores 0 when asked for it.
const char* const kCameraFormatWords[] = {"Custom Format", "D1 NTSC",   "NTSC",       "PAL",
                                          "D1 PAL",        "HD",        "640 x 480",  "320 x 200",
                                          "320 x 240",     "128 x 128", "Full Screen"};
const char* const kPlaneModeWords[] = {"Disabled", "Always", "When Media"};
const char* const kDistanceModeWords[] = {"Relative To Interest", "Absolute From Camera"};
const char* const kFocusWords[] = {"Camera Interest", "Specific Distance"};

// The array reference lets N come from the words, also for a list written in braces at the call,
// so no count has to be kept in step. The default is an index into those words.
template <int N>
void InitEnum(KRudTypedProperty<rudInteger1>& property, KRudObject* owner, const char* name,
              int defaultValue, const char* const (&words)[N], bool forceSet)
{
    property.StaticInit(owner, name, KRudGetDataType(eDT_ENUM), defaultValue, forceSet);
    // Runs for each camera, though the class's cameras share their definitions; only the refusal
    // of words already present keeps the list from growing with every construction.
    for (const char* word : words)
        property.AddEnumValue(word);  // refused when present
}

// The properties that CopyFrom takes over: "Position", "UpVector",
// "InterestPosition", "Roll", "TurnTable", "CameraProjectionType" and the
// rest in this order, reached through the members rather than by name.
template <class Camera>
auto CopiedProperties(Camera& camera)
{
    using Property = std::conditional_t<std::is_const_v<Camera>, const KRudProperty, KRudProperty>;
    // Serves both sides of a copy: a const camera yields const KRudProperty pointers, a mutable
    // one writable pointers. CopyFrom pairs the entries by index, which works because both arrays
    // come from this one list. The 55 must follow the list: one entry too many does not compile,
    // while one too few leaves a null pointer at the end that CopyFrom would dereference.
    return std::array<Property*, 55>{
        {&camera.mPosition,
            &camera.mUpVector,
            &camera.mInterestPosition,
            &camera.mRoll,
            &camera.mTurnTable,
            &camera.mProjectionType,
            &camera.mCameraFormat,
            &camera.mAspectRatioMode,
            &camera.mAspectWidth,
            &camera.mAspectHeight,
            &camera.mPixelAspectRatio,
            &camera.mNearPlane,
            &camera.mFarPlane,
            &camera.mLockMode,
            &camera.mFilmFormat,
            &camera.mApertureMode,
            &camera.mFilmWidth,
            &camera.mFilmHeight,
            &camera.mFilmSqueezeRatio,
            &camera.mGateFit,
            &camera.mViewFrustumBackPlaneMode,
            &camera.mShowFrontplate,
            &camera.mBackgroundAlphaTreshold,
            &camera.mFitImage,
            &camera.mCenter,
            &camera.mKeepRatio,
            &camera.mCrop,
            &camera.mBackPlaneDistance,
            &camera.mBackPlaneDistanceMode,
            &camera.mViewFrustumNearFarPlane,
            &camera.mShowGrid,
            &camera.mShowAzimut,
            &camera.mShowName,
            &camera.mShowInfoOnMoving,
            &camera.mShowTimeCode,
            &camera.mDisplaySafeArea,
            &camera.mDisplaySafeAreaOnRender,
            &camera.mSafeAreaDisplayStyle,
            &camera.mShowAudio,
            &camera.mBackgroundColor,
            &camera.mAudioColor,
            &camera.mUseFrameColor,
            &camera.mFrameColor,
            &camera.mOrthoZoom,
            &camera.mUseRealTimeDOFAndAA,
            &camera.mUseAntialiasing,
            &camera.mAntialiasingIntensity,
            &camera.mAntialiasingMethod,
            &camera.mFrameSamplingCount,
            &camera.mFrameSamplingType,
            &camera.mUseAccumulationBuffer,
            &camera.mUseDepthOfField,
            &camera.mFocusSource,
            &camera.mFocusDistance,
            &camera.mFocusAngle}};
}

}  // namespace

// Binds the members to their named properties, with forceSet handed on wherever there is a default
// to force. The order carries meaning beyond the listing: the defaults of "FilmAspectRatio" and
// "FocalLength" are computed from members bound further up, so those must come first. The forced
// lens and the base class's properties follow once the camera's own are complete.
bool KRudCamera::ConstructProperties(bool forceSet)
{
    const KRudDataType& numberType = KRudGetDataType(eDT_NUMBER);
    const KRudDataType& boolType = KRudGetDataType(eDT_BOOL);
    const KRudDataType& colorType = KRudGetDataType(eDT_COLOR);
    const KRudDataType& vectorType = KRudGetDataType(eDT_VECTOR);
    const KRudDataType& vector2Type = KRudGetDataType(eDT_VECTOR2);
    // The three helpers supply the owner, the type and forceSet. This one takes flags because its
    // callers differ; flag passes none, and angle fixes kAnimatable but lets the data type vary.
    const auto number = [&](KRudTypedProperty<rudDouble1>& property, const char* name,
                            double defaultValue, uint32_t flags) {
        property.StaticInit(this, name, numberType, defaultValue, forceSet, flags);
    };
    const auto flag = [&](KRudTypedProperty<rudBool1>& property, const char* name,
                          bool defaultValue) {
        property.StaticInit(this, name, boolType, defaultValue, forceSet);
    };
    const auto angle = [&](KRudTypedProperty<rudDouble1>& property, const char* name, int dataType,
                           double defaultValue) {
        property.StaticInit(this, name, KRudGetDataType(dataType), defaultValue, forceSet,
                            kAnimatable);
    };

    KRudPropertyHandle root = GetRootProperty();
    // Opens a bracket that EndCreateOrFindProperty closes on the same handle after the last camera
    // property; an early return added in between would leave it open.
    root.BeginCreateOrFindProperty();
    mPosition.StaticInit(this, "Position", vectorType, rudDouble3{{0, 0, -50}}, forceSet,
                         kAnimatable);
    mUpVector.StaticInit(this, "UpVector", vectorType, rudDouble3{{0, 1, 0}}, forceSet,
                         kAnimatable);
    mInterestPosition.StaticInit(this, "InterestPosition", vectorType, rudDouble3{{0, 0, 0}},
                                 forceSet, kAnimatable);
    mRoll.StaticInit(this, "Roll", KRudGetDataType(eDT_ROLL), 0.0, forceSet, kAnimatable);
    mOpticalCenterX.StaticInit(this, "OpticalCenterX", KRudGetDataType(eDT_OPTICALCENTERX), 0.0,
                               forceSet, kAnimatable);
    mOpticalCenterY.StaticInit(this, "OpticalCenterY", KRudGetDataType(eDT_OPTICALCENTERY), 0.0,
                               forceSet, kAnimatable);
    mBackgroundColor.StaticInit(this, "BackgroundColor", colorType, rudDouble3{{0.63, 0.63, 0.63}},
                                forceSet, kAnimatable);
    number(mTurnTable, "TurnTable", 0.0, kAnimatable);
    flag(mDisplayTurnTableIcon, "DisplayTurnTableIcon", false);
    flag(mUseMotionBlur, "UseMotionBlur", false);
    flag(mUseRealTimeMotionBlur, "UseRealTimeMotionBlur", true);
    number(mMotionBlurIntensity, "Motion Blur Intensity", 1.0, kAnimatable);
    // The words stand in the order of EAspectRatioMode, so that eFIXED_RESOLUTION, 2, reads "Fixed
    // Resolution". A new mode needs its word at the same position.
    InitEnum(mAspectRatioMode, this, "AspectRatioMode", eWINDOW_SIZE,
             {"Window Size", "Fixed Ratio", "Fixed Resolution", "Fixed Width", "Fixed Height"},
             forceSet);
    number(mAspectWidth, "AspectWidth", 320.0, 0);
    number(mAspectHeight, "AspectHeight", 200.0, 0);
    number(mPixelAspectRatio, "PixelAspectRatio", 1.0, 0);
    number(mFilmOffsetX, "FilmOffsetX", 0.0, kAnimatable);
    number(mFilmOffsetY, "FilmOffsetY", 0.0, kAnimatable);
    number(mFilmWidth, "FilmWidth", 0.816, 0);
    number(mFilmHeight, "FilmHeight", 0.612, 0);
    // Reads the two members just bound instead of repeating their numbers, so it must stay below
    // them. The defaults give 0.816 / 0.612, about 1.333.
    number(mFilmAspectRatio, "FilmAspectRatio", mFilmWidth.Get() / mFilmHeight.Get(), 0);
    number(mFilmSqueezeRatio, "FilmSqueezeRatio", 1.0, 0);
    InitEnum(mFilmFormat, this, "FilmFormatIndex", 0, kFilmFormatWords, forceSet);
    number(mPreScale, "PreScale", 1.0, kAnimatable);
    number(mFilmTranslateX, "FilmTranslateX", 0.0, kAnimatable);
    number(mFilmTranslateY, "FilmTranslateY", 0.0, kAnimatable);
    number(mFilmRollPivotX, "FilmRollPivotX", 0.0, kAnimatable);
    number(mFilmRollPivotY, "FilmRollPivotY", 0.0, kAnimatable);
    number(mFilmRollValue, "FilmRollValue", 0.0, kAnimatable);
    InitEnum(mFilmRollOrder, this, "FilmRollOrder", 0, {"Rotate-Translate", "Translate-Rotate"},
             forceSet);
    // eVERTICAL makes GetAperture use the film height, which decides the focal lengths computed
    // further down.
    InitEnum(mApertureMode, this, "ApertureMode", eVERTICAL,
             {"Horizontal And Vertical", "Horizontal", "Vertical", "Focal Length"}, forceSet);
    InitEnum(
        mGateFit, this, "GateFit", 0,
        {"No Fit", "Vertical Fit", "Horizontal Fit", "Fill Fit", "Overscan Fit", "Stretch Fit"},
        forceSet);
    // The defaults here are not what a forced pass leaves behind: it later replaces 40 by 25.115
    // and the 1 of the X and Y angles by 40.
    angle(mFieldOfView, "FieldOfView", eDT_FIELDOFVIEW, 40.0);
    angle(mFieldOfViewX, "FieldOfViewX", eDT_FIELDOFVIEWX, 1.0);
    angle(mFieldOfViewY, "FieldOfViewY", eDT_FIELDOFVIEWY, 1.0);
    // ComputeFocalLength reads the aperture mode and the film back, so all of them must be bound
    // by now. With their defaults the result is 15.5448 / tan(20 degrees) * 0.5, about 21.35 mm.
    number(mFocalLength, "FocalLength", ComputeFocalLength(40.0), kAnimatable);
    InitEnum(mCameraFormat, this, "CameraFormat", 0, kCameraFormatWords, forceSet);
    flag(mUseFrameColor, "UseFrameColor", false);
    mFrameColor.StaticInit(this, "FrameColor", colorType, rudDouble3{{0.3, 0.3, 0.3}}, forceSet);
    flag(mShowName, "ShowName", true);
    flag(mShowInfoOnMoving, "ShowInfoOnMoving", true);
    flag(mShowGrid, "ShowGrid", true);
    flag(mShowOpticalCenter, "ShowOpticalCenter", false);
    flag(mShowAzimut, "ShowAzimut", true);
    flag(mShowTimeCode, "ShowTimeCode", false);
    flag(mShowAudio, "ShowAudio", false);
    mAudioColor.StaticInit(this, "AudioColor", KRudGetDataType(eDT_VECTOR3D), rudDouble3{{0, 1, 0}},
                           forceSet);
    // These defaults are written without the plane setters, so nothing in this method orders or
    // clamps them. New numbers have to keep near at or below far and lie within the limits of
    // SetLensLimits.
    number(mNearPlane, "NearPlane", 10.0, 0);
    number(mFarPlane, "FarPlane", 4000.0, 0);
    flag(mAutoComputeClipPanes, "AutoComputeClipPanes", false);
    flag(mViewCameraToLookAt, "ViewCameraToLookAt", true);
    flag(mViewFrustumNearFarPlane, "ViewFrustumNearFarPlane", false);
    // Index 2 is "When Media". The distance modes below default to 1, "Absolute From Camera", and
    // their distances of 4000 and 10 equal the defaults of the far and near planes.
    InitEnum(mViewFrustumBackPlaneMode, this, "ViewFrustumBackPlaneMode", 2, kPlaneModeWords,
             forceSet);
    number(mBackPlaneDistance, "BackPlaneDistance", 4000.0, 0);
    InitEnum(mBackPlaneDistanceMode, this, "BackPlaneDistanceMode", 1, kDistanceModeWords,
             forceSet);
    InitEnum(mViewFrustumFrontPlaneMode, this, "ViewFrustumFrontPlaneMode", 2, kPlaneModeWords,
             forceSet);
    number(mFrontPlaneDistance, "FrontPlaneDistance", 10.0, 0);
    InitEnum(mFrontPlaneDistanceMode, this, "FrontPlaneDistanceMode", 1, kDistanceModeWords,
             forceSet);
    flag(mLockMode, "LockMode", false);
    flag(mLockInterestNavigation, "LockInterestNavigation", false);
    flag(mFitImage, "FitImage", false);
    flag(mCrop, "Crop", false);
    flag(mCenter, "Center", true);
    flag(mKeepRatio, "KeepRatio", true);
    number(mBackgroundAlphaTreshold, "BackgroundAlphaTreshold", 0.5, 0);
    flag(mShowBackplate, "ShowBackplate", true);
    mBackPlaneOffset.StaticInit(this, "BackPlaneOffset", vector2Type, rudDouble2{{0, 0}}, forceSet);
    number(mBackPlaneRotation, "BackPlaneRotation", 0.0, 0);
    mBackPlaneScale.StaticInit(this, "BackPlaneScale", vector2Type, rudDouble2{{1, 1}}, forceSet);
    // An object property has no default value here, so unlike its neighbours it is bound without
    // forceSet; "Foreground Texture" is handled the same way.
    mBackgroundTexture.StaticInit(this, "Background Texture", KRudGetDataType(eDT_OBJECT));
    flag(mFrontPlateFitImage, "FrontPlateFitImage", true);
    flag(mFrontPlateCrop, "FrontPlateCrop", false);
    flag(mFrontPlateCenter, "FrontPlateCenter", true);
    flag(mFrontPlateKeepRatio, "FrontPlateKeepRatio", true);
    number(mForegroundOpacity, "Foreground Opacity", 1.0, 0);
    flag(mShowFrontplate, "ShowFrontplate", true);
    mFrontPlaneOffset.StaticInit(this, "FrontPlaneOffset", vector2Type, rudDouble2{{0, 0}},
                                 forceSet);
    number(mFrontPlaneRotation, "FrontPlaneRotation", 0.0, 0);
    mFrontPlaneScale.StaticInit(this, "FrontPlaneScale", vector2Type, rudDouble2{{1, 1}}, forceSet);
    mForegroundTexture.StaticInit(this, "Foreground Texture", KRudGetDataType(eDT_OBJECT));
    flag(mDisplaySafeArea, "DisplaySafeArea", false);
    flag(mDisplaySafeAreaOnRender, "DisplaySafeAreaOnRender", false);
    // The default index 1 selects "Square", the second word.
    InitEnum(mSafeAreaDisplayStyle, this, "SafeAreaDisplayStyle", 1, {"Round", "Square"}, forceSet);
    number(mSafeAreaAspectRatio, "SafeAreaAspectRatio", 1.33333333333333, 0);
    flag(mUse2DMagnifierZoom, "Use2DMagnifierZoom", false);
    number(m2DMagnifierZoom, "2D Magnifier Zoom", 100.0, kAnimatable);
    number(m2DMagnifierX, "2D Magnifier X", 50.0, kAnimatable);
    number(m2DMagnifierY, "2D Magnifier Y", 50.0, kAnimatable);
    InitEnum(mProjectionType, this, "CameraProjectionType", ePERSPECTIVE,
             {"Perspective", "Orthogonal"}, forceSet);
    number(mOrthoZoom, "OrthoZoom", 1.0, 0);
    flag(mUseRealTimeDOFAndAA, "UseRealTimeDOFAndAA", false);
    flag(mUseDepthOfField, "UseDepthOfField", false);
    InitEnum(mFocusSource, this, "FocusSource", 0, kFocusWords, forceSet);
    number(mFocusAngle, "FocusAngle", 3.5, 0);
    number(mFocusDistance, "FocusDistance", 200.0, 0);
    flag(mUseAntialiasing, "UseAntialiasing", false);
    number(mAntialiasingIntensity, "AntialiasingIntensity", 0.77777, 0);
    InitEnum(mAntialiasingMethod, this, "AntialiasingMethod", 0, kFocusWords, forceSet);
    flag(mUseAccumulationBuffer, "UseAccumulationBuffer", false);
    // The one integer property that is a count and not an enum, hence bound directly and not
    // through InitEnum.
    mFrameSamplingCount.StaticInit(this, "FrameSamplingCount", KRudGetDataType(eDT_INTEGER), 7,
                                   forceSet);
    InitEnum(mFrameSamplingType, this, "FrameSamplingType", 1, {"Uniform", "Stochastic"}, forceSet);
    root.EndCreateOrFindProperty();

    // Comes after the table because it overwrites defaults set there. Without forceSet the step is
    // skipped, so constructing a further camera does not put the lens back.
    if (forceSet) {
        mFieldOfView.Set(&kForcedFieldOfView, eRUD_NUMBER, false);
        mFieldOfViewX.Set(&kForcedFieldOfViewXY, eRUD_NUMBER, false);
        mFieldOfViewY.Set(&kForcedFieldOfViewXY, eRUD_NUMBER, false);
        // Computed from the film back as it now stands. With the defaults that is 15.5448 /
        // tan(12.5575 degrees) * 0.5, about 34.89 mm, in place of the 21.35 mm that belongs to 40
        // degrees.
        const double focalLength = ComputeFocalLength(kForcedFocalLengthAngle);
        mFocalLength.Set(&focalLength, eRUD_NUMBER, false);
    }
    // Called last and outside the bracket, so the attribute's own properties are created after the
    // camera's; its result is the result of the whole method.
    return KRudNodeAttribute::ConstructProperties(forceSet);
}

void KRudCamera::SetLensLimits()
{
    // Within 1 to 179 degrees the half angle runs from 0.5 to 89.5, where the tangent that
    // ComputeFocalLength divides by is finite and above zero.
    for (KRudTypedProperty<rudDouble1>* angle : {&mFieldOfView, &mFieldOfViewX, &mFieldOfViewY})
        angle->SetLimits(1.0, 179.0);
    // The camera presets' ratios, about 0.83 to 1.14, lie well inside this range, so the clamp in
    // SetPixelAspectRatio leaves them as they are.
    mPixelAspectRatio.SetLimits(0.05, 20.0);
    // Both planes need the same range: each setter clamps only its own plane and may then move the
    // other to that value, which stays within limits only because the two ranges agree.
    mNearPlane.SetLimits(0.001, 600000.0);
    mFarPlane.SetLimits(0.001, 600000.0);
}

// Copies property to property and bypasses the setters on purpose of the presets: SetFilmWidth or
// SetAspect would drop the format index to 0, while here the index and the values it belongs to
// arrive together.
KRudCamera& KRudCamera::CopyFrom(const KRudCamera& other)
{
    if (&other == this)
        return *this;
    const auto to = CopiedProperties(*this);
    const auto from = CopiedProperties(other);
    // Both arrays have the same fixed size, so the size of one bounds the index into the other.
    for (size_t i = 0; i < to.size(); ++i)
        to[i]->CopyValue(*from[i]);
    // The two names are plain strings, not properties, so the loop above does not reach them.
    mBackgroundMediaName = other.mBackgroundMediaName;
    mBackgroundFileName = other.mBackgroundFileName;
    return *this;
}

}  // namespace rudsdk_20102
