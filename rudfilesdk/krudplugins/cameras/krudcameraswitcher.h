#ifndef RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERASWITCHER_H
#define RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERASWITCHER_H

// KRudCameraSwitcher: the attribute of the node that switches between
// cameras during playback.
//
// "Camera Index" picks the camera; the switcher also keeps the names of
// the cameras it switches between, which files store with it. A scene's
// camera settings hold one.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"

namespace rudsdk_20102 {

class KRudCameraSwitcher : public KRudNodeAttribute {
    KRUD_OBJECT_DECLARE(KRudCameraSwitcher)
    KRUD_PROPERTIES_BOUND_BY_TABLE(KRudCameraSwitcher)

public:
    EAttributeType GetAttributeType() const override { return eCAMERA_SWITCHER; }
    // "CameraSwitcher".
    KString GetTypeName() const override;

    // "Camera Index".
    int GetDefaultCameraIndex() const;
    void SetDefaultCameraIndex(int index);

    // Appends a copy of name (null reads as "").
    void AddCameraName(const char* name);
    int GetCameraNameCount() const;
    // Null outside 0..count - 1.
    const char* GetCameraName(int index) const;
    void ClearCameraNames();

    // Type 1 (an instance sharing this switcher's properties) or 2 (a new
    // switcher with the default camera index), with copies of the camera
    // names in order. Not joined to container.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudCameraSwitcher* TypedClone(KRudObject* container, int cloneType) const;

    KRudTypedProperty<rudInteger1> mCameraIndex;

protected:
    KRudCameraSwitcher(KRudObjectRegistrar* manager, const char* name)
        : KRudNodeAttribute(manager, name)
    {
    }
    ~KRudCameraSwitcher() override;

    // The attribute's "Color", then "Camera Index" (1). True.
    bool ConstructProperties(bool forceSet) override;
    // The names go first.
    void Destruct(bool recursive, bool dependents) override;

private:
    KArrayTemplate<KString*> mCameraNames;  // owned
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_CAMERAS_KRUDCAMERASWITCHER_H
