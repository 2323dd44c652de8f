#ifndef RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDGLOBALCAMERASETTINGS_H
#define RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDGLOBALCAMERASETTINGS_H

// KRudGlobalCameraSettings: a scene's default camera, viewing mode,
// producer cameras and camera switcher.
//
// A plain settings object (no properties) that the scene owns; readers and
// writers move its values to and from a file's global settings. The
// default camera is named: one of the seven producer cameras ("Producer
// Perspective", "Producer Top", "Producer Bottom", "Producer Front",
// "Producer Back", "Producer Right", "Producer Left"), the "Camera
// Switcher" or a node of the scene.
//
// The producer cameras are the fixed viewpoints of a scene: one
// perspective camera and six orthographic ones looking along the axes.
// Settings made with a manager create each as the camera of a node of the
// same name (not a member of the scene) and give it its defaults; readers
// copy a file's producer cameras into them. The settings own the nodes of
// the producer cameras and of the switcher they hold, and destroy them
// when they let go of them.

#include <memory>

namespace rudsdk_20102 {

class KError;
class KRudCamera;
class KRudCameraSwitcher;
class KRudObject;
class KRudObjectRegistrar;
class KString;

class KRudGlobalCameraSettings {
public:
    // Error codes of GetError.
    enum EError { eNULL_PARAMETER = 0, eUNKNOWN_CAMERA_NAME, eERROR_COUNT };

    // No default camera, viewing mode 0. With a manager the producer
    // cameras are created with their defaults. The scene, when given, lends
    // its node names to SetDefaultCamera.
    explicit KRudGlobalCameraSettings(KRudObjectRegistrar* manager = nullptr,
                                      const KRudObject* scene = nullptr);
    // Removes the producer cameras and the switcher.
    ~KRudGlobalCameraSettings();
    KRudGlobalCameraSettings(const KRudGlobalCameraSettings&) = delete;
    // The default camera's name and the viewing mode, and the values of
    // each producer camera that both hold (KRudCamera::CopyFrom). Neither
    // the switcher nor the error is copied.
    KRudGlobalCameraSettings& operator=(const KRudGlobalCameraSettings& other);

    // Stores a producer camera's name, "Camera Switcher" (exact case) or
    // the name of a node of the scene. False, with eNULL_PARAMETER for null
    // and eUNKNOWN_CAMERA_NAME for any other name, leaving the stored name.
    bool SetDefaultCamera(const char* name);
    // "" until one is set.
    const char* GetDefaultCamera() const;
    void SetDefaultViewingMode(int mode);
    int GetDefaultViewingMode() const;

    // Null when the slot is empty.
    KRudCamera* GetCameraProducerPerspective() const { return GetCameraProducer(ePERSPECTIVE); }
    KRudCamera* GetCameraProducerTop() const { return GetCameraProducer(eTOP); }
    KRudCamera* GetCameraProducerBottom() const { return GetCameraProducer(eBOTTOM); }
    KRudCamera* GetCameraProducerFront() const { return GetCameraProducer(eFRONT); }
    KRudCamera* GetCameraProducerBack() const { return GetCameraProducer(eBACK); }
    KRudCamera* GetCameraProducerRight() const { return GetCameraProducer(eRIGHT); }
    KRudCamera* GetCameraProducerLeft() const { return GetCameraProducer(eLEFT); }
    // Copies camera's values (KRudCamera::CopyFrom) into the producer
    // camera of that name. False for an empty name, a null camera, a name
    // of no producer camera and an empty slot.
    bool CopyProducerCamera(const KString& name, const KRudCamera* camera);
    // Destroys the node of each producer camera and of the switcher held,
    // and empties the slots.
    void RemoveProducerCameras();

    KRudCameraSwitcher* GetCameraSwitcher() const;
    // Destroys the node of the switcher held, then holds switcher (null
    // holds none). The switcher held already changes nothing.
    void SetCameraSwitcher(KRudCameraSwitcher* switcher);

    // Default camera "Producer Perspective", viewing mode 0, and each
    // producer camera (created first when missing and a manager was given)
    // back to its defaults.
    void RestoreDefaultSettings();

    KError& GetError();

private:
    friend class KRudScene;
    // RemoveProducerCameras then RestoreDefaultSettings, the scene's clear,
    // except that the new producer cameras are made before the old ones
    // go: the camera class keeps its property page instead of building it
    // again.
    void RenewProducerCameras();

    // The producer camera slots.
    enum EProducer {
        ePERSPECTIVE = 0,
        eTOP,
        eBOTTOM,
        eFRONT,
        eBACK,
        eRIGHT,
        eLEFT,
        ePRODUCER_COUNT
    };
    KRudCamera* GetCameraProducer(EProducer producer) const;

    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDGLOBALCAMERASETTINGS_H
