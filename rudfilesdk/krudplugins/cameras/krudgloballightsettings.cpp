/*
 * Holds a scene's ambient light, fog and shadow values in a private state struct that the setters
 * write and the getters read through mState. The values with plain defaults sit together in
 * LightValues, so assignment copies them and the reset rebuilds them in one step. Shadow planes
 * and the error object sit beside it because they follow other rules: planes are copied and
 * cleared as an array, and the error survives both operations. The fog range and shadow intensity
 * setters adjust their argument before storing it; the other setters store it as given.
 */
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"

#include <algorithm>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kerror.h"

namespace rudsdk_20102 {

namespace {

// Sized by eERROR_COUNT and ordered like EError; a new code without a text here would leave a null
// entry.
const char* const kErrorTexts[KRudGlobalLightSettings::eERROR_COUNT] = {"Index out of range."};

constexpr double kMaxShadowIntensity = 300.0;

// Every value but the planes and the error.
struct LightValues {
    // These initialisers serve both a new object and RestoreDefaultSettings, so a change here
    // alters both.
    KRudColor mAmbientColor{0.4, 0.4, 0.4, 0.0};
    bool mFogEnable = false;
    KRudColor mFogColor{1.0, 1.0, 1.0, 0.0};
    int mFogMode = 0;
    double mFogStart = 0.3;
    double mFogEnd = 1000.0;
    double mFogDensity = 0.002;
    bool mShadowEnable = false;
    double mShadowIntensity = 0.0;
};

}  // namespace

struct KRudGlobalLightSettings::State {
    LightValues mValues;
    KArrayTemplate<KRudShadowPlane> mShadowPlanes;
    KError mError{kErrorTexts, eERROR_COUNT};
};

KRudGlobalLightSettings::KRudGlobalLightSettings() : mState(new State) {}

// Defaulted here because unique_ptr needs the complete State to delete it.
KRudGlobalLightSettings::~KRudGlobalLightSettings() = default;

KRudGlobalLightSettings& KRudGlobalLightSettings::operator=(const KRudGlobalLightSettings& other)
{
    mState->mValues = other.mState->mValues;
    mState->mShadowPlanes = other.mState->mShadowPlanes;
    return *this;
}

void KRudGlobalLightSettings::SetAmbientColor(const KRudColor& color) { mState->mValues.mAmbientColor = color; }
KRudColor KRudGlobalLightSettings::GetAmbientColor() const { return mState->mValues.mAmbientColor; }

void KRudGlobalLightSettings::SetFogEnable(bool enable) { mState->mValues.mFogEnable = enable; }
bool KRudGlobalLightSettings::GetFogEnable() const { return mState->mValues.mFogEnable; }
void KRudGlobalLightSettings::SetFogColor(const KRudColor& color) { mState->mValues.mFogColor = color; }
KRudColor KRudGlobalLightSettings::GetFogColor() const { return mState->mValues.mFogColor; }
void KRudGlobalLightSettings::SetFogMode(int mode) { mState->mValues.mFogMode = mode; }
int KRudGlobalLightSettings::GetFogMode() const { return mState->mValues.mFogMode; }
void KRudGlobalLightSettings::SetFogDensity(double density) { mState->mValues.mFogDensity = density; }
double KRudGlobalLightSettings::GetFogDensity() const { return mState->mValues.mFogDensity; }

void KRudGlobalLightSettings::SetFogStart(double start)
{
    LightValues& values = mState->mValues;
    // With the end at 1000, a start of 1500 is stored as 1000, -5 as 0 and 20 as 20.
    if (start > values.mFogEnd)
        values.mFogStart = values.mFogEnd;
    else
        values.mFogStart = start < 0.0 ? 0.0 : start;
}

double KRudGlobalLightSettings::GetFogStart() const { return mState->mValues.mFogStart; }

void KRudGlobalLightSettings::SetFogEnd(double end)
{
    LightValues& values = mState->mValues;
    // The start is not moved: with a start of 0.3, an end of 0.1 is stored as 0.3. To shift the
    // range from 0.3..1000 to 2000..3000, set the end first, or the start is cut to 1000.
    values.mFogEnd = std::max(end, values.mFogStart);
}

double KRudGlobalLightSettings::GetFogEnd() const { return mState->mValues.mFogEnd; }

void KRudGlobalLightSettings::SetShadowEnable(bool enable) { mState->mValues.mShadowEnable = enable; }
bool KRudGlobalLightSettings::GetShadowEnable() const { return mState->mValues.mShadowEnable; }

void KRudGlobalLightSettings::SetShadowIntensity(double intensity)
{
    mState->mValues.mShadowIntensity = std::clamp(intensity, 0.0, kMaxShadowIntensity);
}

double KRudGlobalLightSettings::GetShadowIntensity() const { return mState->mValues.mShadowIntensity; }

void KRudGlobalLightSettings::AddShadowPlane(const KRudShadowPlane& plane)
{
    mState->mShadowPlanes.Add(plane);
}

int KRudGlobalLightSettings::GetShadowPlaneCount() const { return mState->mShadowPlanes.GetCount(); }

KRudShadowPlane* KRudGlobalLightSettings::GetShadowPlane(int index)
{
    // A successful call leaves an earlier error in place.
    if (index < 0 || index >= mState->mShadowPlanes.GetCount()) {
        mState->mError.SetLastErrorID(eINDEX_OUT_OF_RANGE);
        return nullptr;
    }
    return &mState->mShadowPlanes[index];
}

void KRudGlobalLightSettings::RemoveAllShadowPlanes() { mState->mShadowPlanes.Clear(); }

void KRudGlobalLightSettings::RestoreDefaultSettings()
{
    mState->mValues = LightValues();
    RemoveAllShadowPlanes();
}

KError& KRudGlobalLightSettings::GetError() { return mState->mError; }

}  // namespace rudsdk_20102
