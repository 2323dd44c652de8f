#ifndef RUDFILESDK_KRUDPLUGINS_KRUDGLOBALCAMERASETTINGS_H
#define RUDFILESDK_KRUDPLUGINS_KRUDGLOBALCAMERASETTINGS_H

// KRudGlobalCameraSettings: a scene's default camera and viewing mode.
//
// A plain settings object (no properties) that the scene owns; readers and
// writers move its values to and from a file's global settings. The
// default camera is named: one of the seven producer cameras ("Producer
// Perspective", "Producer Top", "Producer Bottom", "Producer Front",
// "Producer Back", "Producer Right", "Producer Left") or the "Camera
// Switcher".

#include <memory>

namespace rudsdk_20102 {

class KError;
class KRudObject;

class KRudGlobalCameraSettings {
public:
    // Error codes of GetError.
    enum EError { eNULL_PARAMETER = 0, eUNKNOWN_CAMERA_NAME, eERROR_COUNT };

    // No default camera, viewing mode 0. The scene, when given, lends its
    // node names to SetDefaultCamera.
    explicit KRudGlobalCameraSettings(const KRudObject* scene = nullptr);
    ~KRudGlobalCameraSettings();
    KRudGlobalCameraSettings(const KRudGlobalCameraSettings&) = delete;
    // The default camera's name and the viewing mode; the error stays.
    KRudGlobalCameraSettings& operator=(const KRudGlobalCameraSettings& other);

    // Stores a producer camera's name, "Camera Switcher" (exact case) or
    // the name of a node of the scene. False, with eNULL_PARAMETER for null
    // and eUNKNOWN_CAMERA_NAME for any other name, leaving the stored name.
    bool SetDefaultCamera(const char* name);
    // "" until one is set.
    const char* GetDefaultCamera() const;
    void SetDefaultViewingMode(int mode);
    int GetDefaultViewingMode() const;

    // Default camera "Producer Perspective", viewing mode 0.
    void RestoreDefaultSettings();

    KError& GetError();

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_KRUDGLOBALCAMERASETTINGS_H
