/*
 * Keeps a scene's default camera name and viewing mode in a private State, along with the error
 * that a refused name leaves behind. A name passes through SetDefaultCamera, which stores it only
 * when it is in the fixed list or belongs to a node found from the scene. Assignment and
 * RestoreDefaultSettings write the values directly, without that check.
 */
#include "rudfilesdk/krudplugins/krudglobalcamerasettings.h"

#include <cstring>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/krudnode.h"

namespace rudsdk_20102 {

namespace {

// Indexed by EError, so the texts must stay in the order of the enum.
const char* const kErrorTexts[KRudGlobalCameraSettings::eERROR_COUNT] = {
    "Null parameter.", "Unknown camera name."};

// The producer cameras in slot order, then the switcher.
const char* const kCameraNames[] = {
    "Producer Perspective", "Producer Top",  "Producer Bottom", "Producer Front",
    "Producer Back",        "Producer Right", "Producer Left",  "Camera Switcher"};

bool IsCameraName(const char* name)
{
    for (const char* cameraName : kCameraNames)
        if (std::strcmp(name, cameraName) == 0)
            return true;
    return false;
}

}  // namespace

struct KRudGlobalCameraSettings::State {
    const KRudObject* mScene;
    KString mDefaultCamera;
    int mDefaultViewingMode = 0;
    KError mError{kErrorTexts, eERROR_COUNT};
};

KRudGlobalCameraSettings::KRudGlobalCameraSettings(const KRudObject* scene) : mState(new State{scene}) {}

// Defined here because the unique_ptr can delete State only where its type is complete.
KRudGlobalCameraSettings::~KRudGlobalCameraSettings() = default;

// The scene pointer stays too, so later names are still looked up in this object's own scene.
KRudGlobalCameraSettings& KRudGlobalCameraSettings::operator=(const KRudGlobalCameraSettings& other)
{
    mState->mDefaultCamera = other.mState->mDefaultCamera;
    mState->mDefaultViewingMode = other.mState->mDefaultViewingMode;
    return *this;
}

bool KRudGlobalCameraSettings::SetDefaultCamera(const char* name)
{
    if (!name) {
        mState->mError.SetLastErrorID(eNULL_PARAMETER);
        return false;
    }
    // The null test above has to come first, since strcmp needs a real string. The fixed names are
    // accepted without a look at the scene.
    if (!IsCameraName(name) && !KRudObject::FindSrcObject<KRudNode>(mState->mScene, name)) {
        mState->mError.SetLastErrorID(eUNKNOWN_CAMERA_NAME);
        return false;
    }
    mState->mDefaultCamera = name;
    return true;
}

const char* KRudGlobalCameraSettings::GetDefaultCamera() const { return mState->mDefaultCamera.Buffer(); }

void KRudGlobalCameraSettings::SetDefaultViewingMode(int mode) { mState->mDefaultViewingMode = mode; }
int KRudGlobalCameraSettings::GetDefaultViewingMode() const { return mState->mDefaultViewingMode; }

void KRudGlobalCameraSettings::RestoreDefaultSettings()
{
    // Relies on the perspective camera being first in kCameraNames.
    mState->mDefaultCamera = kCameraNames[0];
    mState->mDefaultViewingMode = 0;
}

KError& KRudGlobalCameraSettings::GetError() { return mState->mError; }

}  // namespace rudsdk_20102
