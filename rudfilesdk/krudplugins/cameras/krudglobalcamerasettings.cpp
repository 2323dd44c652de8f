#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"

#include <array>
#include <cstring>

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

const char* const kErrorTexts[KRudGlobalCameraSettings::eERROR_COUNT] = {"Null parameter.",
                                                                         "Unknown camera name."};

const char* const kSwitcherName = "Camera Switcher";

// A producer camera's name and defaults, in slot order.
struct KProducerDefaults {
    const char* mName;
    int mProjectionType;
    double mNearPlane;
    double mFarPlane;
    rudDouble3 mPosition;
    rudDouble3 mUpVector;
};

const KProducerDefaults kProducers[] = {
    {"Producer Perspective", KRudCamera::ePERSPECTIVE, 10, 4000, {{0, 71.3, 287.5}}, {{0, 1, 0}}},
    {"Producer Top", KRudCamera::eORTHOGONAL, 1, 30000, {{0, 4000, 0}}, {{0, 0, -1}}},
    {"Producer Bottom", KRudCamera::eORTHOGONAL, 1, 30000, {{0, -4000, 0}}, {{0, 0, -1}}},
    {"Producer Front", KRudCamera::eORTHOGONAL, 1, 30000, {{0, 0, 4000}}, {{0, 1, 0}}},
    {"Producer Back", KRudCamera::eORTHOGONAL, 1, 30000, {{0, 0, -4000}}, {{0, 1, 0}}},
    {"Producer Right", KRudCamera::eORTHOGONAL, 1, 30000, {{4000, 0, 0}}, {{0, 1, 0}}},
    {"Producer Left", KRudCamera::eORTHOGONAL, 1, 30000, {{-4000, 0, 0}}, {{0, 1, 0}}},
};

// The slot of a producer camera's name; -1 for any other name.
int FindProducer(const char* name)
{
    for (int slot = 0; slot < int(sizeof kProducers / sizeof *kProducers); ++slot)
        if (std::strcmp(name, kProducers[slot].mName) == 0)
            return slot;
    return -1;
}

// Destroys the node of attribute, which takes the attribute along when no
// other node uses it.
void DestroyNodeOf(KRudNodeAttribute* attribute)
{
    if (attribute && attribute->GetNode())
        attribute->GetNode()->Destroy(false, false);
}

// The camera's properties back to their defaults (a camera just made holds
// them already), then the producer's lens, projection, clipping planes and
// placement. The orthographic cameras' nodes stand where they look from.
void ResetProducer(KRudCamera& camera, const KProducerDefaults& defaults, bool fresh)
{
    if (!fresh)
        camera.ResetProperties();
    const double fieldOfView = 40.0;
    const double focalLength = camera.ComputeFocalLength(fieldOfView);
    camera.mFieldOfView.Set(&fieldOfView, eRUD_NUMBER);
    camera.mFocalLength.Set(&focalLength, eRUD_NUMBER);
    camera.mProjectionType.Set(&defaults.mProjectionType, eRUD_INTEGER);
    camera.SetNearPlane(defaults.mNearPlane);
    camera.SetFarPlane(defaults.mFarPlane);
    camera.mPosition.Set(&defaults.mPosition, eRUD_VECTOR);
    camera.mUpVector.Set(&defaults.mUpVector, eRUD_VECTOR);
    if (defaults.mProjectionType == KRudCamera::eORTHOGONAL && camera.GetNode())
        camera.GetNode()->mLclTranslation.Set(&defaults.mPosition, eRUD_VECTOR);
}

}  // namespace

struct KRudGlobalCameraSettings::State {
    using Producers = std::array<KRudCamera*, ePRODUCER_COUNT>;

    State(KRudObjectRegistrar* manager, const KRudObject* scene) : mManager(manager), mScene(scene)
    {
    }

    KRudObjectRegistrar* mManager;
    const KRudObject* mScene;
    KString mDefaultCamera;
    int mDefaultViewingMode = 0;
    Producers mProducers = {};
    KRudCameraSwitcher* mSwitcher = nullptr;
    KError mError{kErrorTexts, eERROR_COUNT};

    // A camera in a node of the producer's name for each empty slot; a
    // slot stays empty when either cannot be made. The slots filled, one
    // bit each.
    unsigned CreateMissingProducers();
    // The producers' defaults on every camera held; those of the slots in
    // fresh were just made.
    void ResetProducers(unsigned fresh);
    // Default camera, viewing mode and the producers' defaults on every
    // camera held; those of the slots in fresh were just made.
    void RestoreDefaults(unsigned fresh);
    // The producer cameras held; the slots are left empty.
    Producers TakeProducers();
    // Destroys the node of each camera of producers, then that of the
    // switcher held, which is let go.
    void DestroyNodes(const Producers& producers);
};

unsigned KRudGlobalCameraSettings::State::CreateMissingProducers()
{
    unsigned filled = 0;
    if (!mManager)
        return filled;
    for (int slot = 0; slot < ePRODUCER_COUNT; ++slot) {
        if (mProducers[slot])
            continue;
        const char* name = kProducers[slot].mName;
        KRudNode* node = KRudNode::Create(mManager, name);
        KRudCamera* camera = KRudCamera::Create(mManager, name);
        if (node && camera && node->AddNodeAttribute(camera)) {
            mProducers[slot] = camera;
            filled |= 1u << slot;
            continue;
        }
        if (node)
            node->Destroy(false, false);
        if (camera && !camera->GetNode())
            camera->Destroy(false, false);
    }
    return filled;
}

void KRudGlobalCameraSettings::State::ResetProducers(unsigned fresh)
{
    for (int slot = 0; slot < ePRODUCER_COUNT; ++slot)
        if (mProducers[slot])
            ResetProducer(*mProducers[slot], kProducers[slot], (fresh >> slot) & 1u);
}

void KRudGlobalCameraSettings::State::RestoreDefaults(unsigned fresh)
{
    mDefaultCamera = kProducers[ePERSPECTIVE].mName;
    mDefaultViewingMode = 0;
    ResetProducers(fresh);
}

KRudGlobalCameraSettings::State::Producers KRudGlobalCameraSettings::State::TakeProducers()
{
    const Producers producers = mProducers;
    mProducers.fill(nullptr);
    return producers;
}

void KRudGlobalCameraSettings::State::DestroyNodes(const Producers& producers)
{
    for (KRudCamera* camera : producers)
        DestroyNodeOf(camera);
    DestroyNodeOf(mSwitcher);
    mSwitcher = nullptr;
}

KRudGlobalCameraSettings::KRudGlobalCameraSettings(KRudObjectRegistrar* manager,
                                                   const KRudObject* scene)
    : mState(new State(manager, scene))
{
    mState->ResetProducers(mState->CreateMissingProducers());
}

KRudGlobalCameraSettings::~KRudGlobalCameraSettings() { RemoveProducerCameras(); }

KRudGlobalCameraSettings& KRudGlobalCameraSettings::operator=(const KRudGlobalCameraSettings& other)
{
    if (&other == this)
        return *this;
    mState->mDefaultCamera = other.mState->mDefaultCamera;
    mState->mDefaultViewingMode = other.mState->mDefaultViewingMode;
    for (int slot = 0; slot < ePRODUCER_COUNT; ++slot) {
        KRudCamera* camera = mState->mProducers[slot];
        const KRudCamera* source = other.mState->mProducers[slot];
        if (camera && source)
            camera->CopyFrom(*source);
    }
    return *this;
}

bool KRudGlobalCameraSettings::SetDefaultCamera(const char* name)
{
    if (!name) {
        mState->mError.SetLastErrorID(eNULL_PARAMETER);
        return false;
    }
    if (FindProducer(name) < 0 && std::strcmp(name, kSwitcherName) != 0 &&
        !KRudObject::FindSrcObject<KRudNode>(mState->mScene, name)) {
        mState->mError.SetLastErrorID(eUNKNOWN_CAMERA_NAME);
        return false;
    }
    mState->mDefaultCamera = name;
    return true;
}

const char* KRudGlobalCameraSettings::GetDefaultCamera() const
{
    return mState->mDefaultCamera.Buffer();
}

void KRudGlobalCameraSettings::SetDefaultViewingMode(int mode)
{
    mState->mDefaultViewingMode = mode;
}
int KRudGlobalCameraSettings::GetDefaultViewingMode() const { return mState->mDefaultViewingMode; }

KRudCamera* KRudGlobalCameraSettings::GetCameraProducer(EProducer producer) const
{
    return mState->mProducers[producer];
}

bool KRudGlobalCameraSettings::CopyProducerCamera(const KString& name, const KRudCamera* camera)
{
    if (name.IsEmpty() || !camera)
        return false;
    const int slot = FindProducer(name.Buffer());
    if (slot < 0 || !mState->mProducers[slot])
        return false;
    mState->mProducers[slot]->CopyFrom(*camera);
    return true;
}

void KRudGlobalCameraSettings::RemoveProducerCameras()
{
    mState->DestroyNodes(mState->TakeProducers());
}

KRudCameraSwitcher* KRudGlobalCameraSettings::GetCameraSwitcher() const
{
    return mState->mSwitcher;
}

void KRudGlobalCameraSettings::SetCameraSwitcher(KRudCameraSwitcher* switcher)
{
    // Destroying the node takes its switcher along: the one held again
    // must stay.
    if (switcher == mState->mSwitcher)
        return;
    DestroyNodeOf(mState->mSwitcher);
    mState->mSwitcher = switcher;
}

void KRudGlobalCameraSettings::RestoreDefaultSettings()
{
    mState->RestoreDefaults(mState->CreateMissingProducers());
}

void KRudGlobalCameraSettings::RenewProducerCameras()
{
    const State::Producers old = mState->TakeProducers();
    const unsigned fresh = mState->CreateMissingProducers();
    mState->DestroyNodes(old);
    mState->RestoreDefaults(fresh);
}

KError& KRudGlobalCameraSettings::GetError() { return mState->mError; }

}  // namespace rudsdk_20102
