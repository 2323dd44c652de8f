/*
 * Keeps a camera's dependent settings in step: a setter limits the value, writes it to its
 * property and then adjusts what hangs on it. Changing the film back or the resolution by hand
 * ends in SetFilmFormat(0) or SetCameraFormat(0), which drop the preset, while a valid preset
 * index writes its whole group of values. The lens conversions compute from the film back and
 * aperture mode and store nothing. Construction and reset finish with SetLensLimits, because Clamp
 * reads its bounds from the properties themselves.
 */
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"

#include <cmath>

#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"

namespace rudsdk_20102 {

KRudClassId KRudCamera::ClassId;

namespace {

const double kMillimetresPerInch = 25.4;
const double kDegreesPerRadian = 57.29577951308232;
const double kRadiansPerDegree = 0.017453292519943295;
const double kMinimumFilmValue = 0.0001;

struct KFilmFormat {
    double mWidth;
    double mHeight;
    double mSqueezeRatio;
};

// Film formats 1 to 11, in inches; format 0 keeps the film back.
const KFilmFormat kFilmFormats[] = {{0.404, 0.295, 1}, {0.493, 0.292, 1}, {0.864, 0.63, 1},
                                    {0.816, 0.612, 1}, {0.98, 0.735, 1},  {0.825, 0.446, 1},
                                    {0.864, 0.732, 2}, {2.066, 0.906, 1}, {1.485, 0.991, 1},
                                    {2.08, 1.48, 1},   {2.772, 2.072, 1}};
// One more than the number of rows, because format 0 has none: 11 rows give 12, and formats 1 to
// 11 read rows 0 to 10.
const int kFilmFormatCount = int(sizeof kFilmFormats / sizeof *kFilmFormats) + 1;

struct KCameraFormat {
    double mWidth;
    double mHeight;
    double mPixelAspectRatio;  // as stored, not the simple fraction
};

// Camera formats 1 to 10; format 0 keeps the resolution and 9 ("128 x
// 128") has no preset.
const KCameraFormat kCameraFormats[] = {
    {720, 486, 0.8999999999775},    {640, 480, 0.999999999975},     {570, 486, 1.1368421052347366},
    {720, 576, 1.06666666664},      {1920, 1080, 0.99999999995625}, {640, 480, 0.999999999975},
    {320, 200, 0.8333333333124999}, {320, 240, 0.999999999975},     {0, 0, 0},
    {1280, 1024, 1.06666666664}};
const int kCameraFormatCount = int(sizeof kCameraFormats / sizeof *kCameraFormats) + 1;
// The zero row only keeps format 10 at index 9. SetCameraFormat refuses 9 before it reads a row,
// so no zero width reaches its height / width.
const int kFormatWithoutPreset = 9;

// bound whenever value is not greater, so NaN gives bound.
double AtLeast(double value, double bound) { return value > bound ? value : bound; }

// Needs the property's limits to be in place. With 0.05 to 20, a value of 25 gives 20 and 0 gives
// 0.05; NaN fails both tests and comes back unchanged.
double Clamp(double value, const KRudProperty& limits)
{
    if (value < limits.GetMinLimit())
        return limits.GetMinLimit();
    if (value > limits.GetMaxLimit())
        return limits.GetMaxLimit();
    return value;
}

// The type tag describes what the pointer leads to, so eRUD_NUMBER must go with a double, just as
// eRUD_INTEGER in SetInt goes with an int.
void SetNumber(KRudTypedProperty<rudDouble1>& property, double value)
{
    property.Set(&value, eRUD_NUMBER);
}

void SetInt(KRudTypedProperty<rudInteger1>& property, int value)
{
    property.Set(&value, eRUD_INTEGER);
}

const char* NullWhenEmpty(const KString& text) { return text.IsEmpty() ? nullptr : text.Buffer(); }

}  // namespace

KString KRudCamera::GetTypeName() const { return KString("Camera"); }

KStringList KRudCamera::GetTypeFlags() const
{
    KStringList flags;
    // GetTypeName is virtual, so a derived class that overrides it gets its own name as the flag
    // without overriding this method.
    flags.Add(GetTypeName().Buffer());
    return flags;
}

bool KRudCamera::Construct(KRudObject* source)
{
    // Held back so that the limits are written whatever the base construction returns; the caller
    // still gets that result.
    const bool constructed = KRudNodeAttribute::Construct(source);
    SetLensLimits();
    return constructed;
}

// Forces the defaults and then the special lens, so the field of view ends at 25.115 degrees and
// not at 40. The background media and file names are strings outside the property table and stay.
void KRudCamera::ResetProperties()
{
    ConstructProperties(true);
    SetLensLimits();
}

// --- Lens ------------------------------------------------------------------------

double KRudCamera::GetAperture() const
{
    // Only eVERTICAL measures the height; the other modes, eFOCAL_LENGTH included, use the width.
    // The default film back gives 0.612 * 25.4 = 15.5448 mm here and 0.816 * 25.4 * 1 = 20.7264 mm
    // below.
    if (GetApertureMode() == eVERTICAL)
        return GetFilmHeight() * kMillimetresPerInch;
    return GetFilmWidth() * kMillimetresPerInch * GetFilmSqueezeRatio();
}

double KRudCamera::ComputeFieldOfView(double focalLength) const
{
    if (focalLength == 0.0)
        return 0.0;
    // Half the aperture over the focal length is the tangent of half the angle. An aperture of
    // 15.5448 mm and a focal length of 7.7724 mm give atan(1), 45 degrees, and so 90 degrees in
    // all.
    return 2.0 * std::atan(GetAperture() / focalLength * 0.5) * kDegreesPerRadian;
}

double KRudCamera::ComputeFocalLength(double angle) const
{
    if (angle == 0.0)
        return 0.0;
    // The inverse of ComputeFieldOfView: 90 degrees over 15.5448 mm gives 15.5448 / 1 * 0.5 =
    // 7.7724 mm. An angle of 0 has to leave earlier, since its tangent is the divisor.
    return GetAperture() / std::tan(angle * kRadiansPerDegree * 0.5) * 0.5;
}

void KRudCamera::SetApertureMode(int mode) { SetInt(mApertureMode, mode); }

int KRudCamera::GetApertureMode() const { return mApertureMode.Get(); }

// --- Film back ---------------------------------------------------------------------

namespace {

// The film setters' rule; true when value was stored.
bool SetFilmValue(KRudTypedProperty<rudDouble1>& property, double value)
{
    // Compares the value as passed, before the minimum applies: 0 on a property at 0.0001 counts
    // as a change, stores 0.0001 again and drops the format.
    if (value == property.Get())
        return false;
    SetNumber(property, AtLeast(value, kMinimumFilmValue));
    return true;
}

}  // namespace

void KRudCamera::SetFilmWidth(double width)
{
    if (SetFilmValue(mFilmWidth, width))
        SetFilmFormat(0);
}

void KRudCamera::SetFilmHeight(double height)
{
    if (SetFilmValue(mFilmHeight, height))
        SetFilmFormat(0);
}

void KRudCamera::SetFilmSqueezeRatio(double ratio)
{
    if (SetFilmValue(mFilmSqueezeRatio, ratio))
        SetFilmFormat(0);
}

double KRudCamera::GetFilmWidth() const { return mFilmWidth.Get(); }
double KRudCamera::GetFilmHeight() const { return mFilmHeight.Get(); }
double KRudCamera::GetFilmSqueezeRatio() const { return mFilmSqueezeRatio.Get(); }

void KRudCamera::SetFilmFormat(int format)
{
    if (format >= 1 && format < kFilmFormatCount) {
        const KFilmFormat& preset = kFilmFormats[format - 1];
        SetInt(mFilmFormat, format);
        SetNumber(mFilmWidth, preset.mWidth);
        SetNumber(mFilmHeight, preset.mHeight);
        SetNumber(mFilmSqueezeRatio, preset.mSqueezeRatio);
    } else {
        SetInt(mFilmFormat, 0);
    }
    // Runs for format 0 as well, which is how a width or height set by hand refreshes the ratio.
    // The setters' minimum of 0.0001 keeps a height stored by them from being a zero divisor.
    SetNumber(mFilmAspectRatio, GetFilmWidth() / GetFilmHeight());
}

int KRudCamera::GetFilmFormat() const { return mFilmFormat.Get(); }

// --- Resolution ----------------------------------------------------------------------

void KRudCamera::SetAspect(int mode, double width, double height)
{
    switch (mode) {
    case eWINDOW_SIZE:
        SetNumber(mAspectWidth, width);
        SetNumber(mAspectHeight, height);
        break;
    case eFIXED_RATIO:
        SetNumber(mAspectWidth, AtLeast(width, 0.001));
        // The ratio is carried by the width alone, so the height passed in is ignored: 1.5 is
        // stored as 1.5 x 1.
        SetNumber(mAspectHeight, 1.0);
        break;
    case eFIXED_RESOLUTION:
        SetNumber(mAspectWidth, AtLeast(width, 1.0));
        SetNumber(mAspectHeight, AtLeast(height, 1.0));
        break;
    case eFIXED_WIDTH:
        SetNumber(mAspectWidth, AtLeast(width, 1.0));
        SetNumber(mAspectHeight, AtLeast(height, 0.001));
        break;
    case eFIXED_HEIGHT:
        SetNumber(mAspectWidth, AtLeast(width, 0.001));
        SetNumber(mAspectHeight, AtLeast(height, 1.0));
        break;
    default:
        break;
    }
    // With 0 this writes the format and returns early, so the sizes stored above survive.
    SetCameraFormat(0);
    SetInt(mAspectRatioMode, mode);
}

void KRudCamera::SetPixelAspectRatio(double ratio)
{
    if (ratio == GetPixelAspectRatio())
        return;
    SetNumber(mPixelAspectRatio, Clamp(ratio, mPixelAspectRatio));
    SetCameraFormat(0);
}

double KRudCamera::GetPixelAspectRatio() const { return mPixelAspectRatio.Get(); }

void KRudCamera::SetCameraFormat(int format)
{
    // Must be read before eFIXED_RESOLUTION replaces it below; the closing switch needs it to
    // convert the size and restore the mode.
    const int previousMode = mAspectRatioMode.Get();
    if (format < 1 || format >= kCameraFormatCount || format == kFormatWithoutPreset) {
        SetInt(mCameraFormat, 0);
        return;
    }
    const KCameraFormat& preset = kCameraFormats[format - 1];
    const double width = preset.mWidth;
    const double height = AtLeast(preset.mHeight, 1.0);
    SetNumber(mAspectWidth, width);
    SetNumber(mAspectHeight, height);
    SetInt(mCameraFormat, 0);
    SetInt(mAspectRatioMode, eFIXED_RESOLUTION);
    SetPixelAspectRatio(preset.mPixelAspectRatio);
    // Has to follow SetPixelAspectRatio, which calls back into this method with 0 when the ratio
    // changes and so clears the index.
    SetInt(mCameraFormat, format);

    // The preset's resolution as the previous mode reads a size.
    switch (previousMode) {
    case eFIXED_RATIO:
        // Format 1 in this mode gives 720 / 486 * 0.9, about 1.333 x 1. Fixed width keeps 720 and
        // stores 486 / 720 = 0.675 as height; fixed height keeps 486 and stores about 1.481 as
        // width.
        SetNumber(mAspectWidth, width / height * GetPixelAspectRatio());
        SetNumber(mAspectHeight, 1.0);
        break;
    case eFIXED_WIDTH:
        SetNumber(mAspectHeight, height / width);
        break;
    case eFIXED_HEIGHT:
        SetNumber(mAspectWidth, width / height);
        break;
    default:
        return;  // fixed resolution it is
    }
    SetInt(mAspectRatioMode, previousMode);
}

int KRudCamera::GetCameraFormat() const { return mCameraFormat.Get(); }

// --- Clipping planes -------------------------------------------------------------------

void KRudCamera::SetNearPlane(double distance)
{
    const double nearPlane = Clamp(distance, mNearPlane);
    SetNumber(mNearPlane, nearPlane);
    // Pushes the far plane out when needed: a near plane of 5000 against a far plane of 4000 moves
    // both to 5000. SetFarPlane pulls the near plane in the same way.
    SetNumber(mFarPlane, AtLeast(GetFarPlane(), nearPlane));
}

void KRudCamera::SetFarPlane(double distance)
{
    const double farPlane = Clamp(distance, mFarPlane);
    SetNumber(mFarPlane, farPlane);
    const double nearPlane = GetNearPlane();
    SetNumber(mNearPlane, nearPlane < farPlane ? nearPlane : farPlane);
}

double KRudCamera::GetNearPlane() const { return mNearPlane.Get(); }
double KRudCamera::GetFarPlane() const { return mFarPlane.Get(); }

// --- Background media --------------------------------------------------------------------

void KRudCamera::SetBackgroundMediaName(const char* name) { mBackgroundMediaName = name; }
void KRudCamera::SetBackgroundFileName(const char* name) { mBackgroundFileName = name; }
const char* KRudCamera::GetBackgroundMediaName() const
{
    return NullWhenEmpty(mBackgroundMediaName);
}
const char* KRudCamera::GetBackgroundFileName() const { return NullWhenEmpty(mBackgroundFileName); }

// --- Copies --------------------------------------------------------------------------------

KRudObject* KRudCamera::Clone(KRudObject* container, int cloneType) const
{
    // GetClassId rather than KRudCamera::ClassId, so that a camera of a derived class is cloned as
    // its own class.
    KRudObject* clone = KRudNewClone(*this, GetClassId(), container, cloneType);
    if (cloneType == 2)
        if (KRudCamera* camera = KRudCast<KRudCamera>(clone))
            camera->CopyFrom(*this);
    return clone;
}

KRudCamera* KRudCamera::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
