/*
 * Keeps a switcher's camera index and its list of camera names. The index is a property, while the
 * names are heap strings held by pointer in a plain array, so this class must free them and copy
 * them itself. AddCameraName is the one place that fills the array, for callers and for Clone
 * alike.
 */
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"

#include <new>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"

namespace rudsdk_20102 {

KRudClassId KRudCameraSwitcher::ClassId;

KRudCameraSwitcher::~KRudCameraSwitcher()
{
    ClearCameraNames();
}

bool KRudCameraSwitcher::ConstructProperties(bool forceSet)
{
    KRudNodeAttribute::ConstructProperties(forceSet);
    mCameraIndex.StaticInit(this, "Camera Index", KRudGetDataType(eDT_INTEGER), 1, forceSet,
                            eFLAG_ANIMATABLE | eFLAG_ANIMATED);
    return true;
}

void KRudCameraSwitcher::Destruct(bool recursive, bool dependents)
{
    // The destructor clears again, which then finds an empty array.
    ClearCameraNames();
    KRudNodeAttribute::Destruct(recursive, dependents);
}

KString KRudCameraSwitcher::GetTypeName() const
{
    return KString("CameraSwitcher");
}

int KRudCameraSwitcher::GetDefaultCameraIndex() const
{
    return mCameraIndex.Get();
}

void KRudCameraSwitcher::SetDefaultCameraIndex(int index)
{
    mCameraIndex.Set(&index, eRUD_INTEGER);
}

void KRudCameraSwitcher::AddCameraName(const char* name)
{
    // When memory runs out the name is dropped without a report, and the count stays as it was.
    KString* copy = new (std::nothrow) KString(name);
    // A negative result means the array did not take the pointer, so the copy is freed here.
    if (copy && mCameraNames.Add(copy) < 0)
        delete copy;
}

int KRudCameraSwitcher::GetCameraNameCount() const
{
    return mCameraNames.GetCount();
}

const char* KRudCameraSwitcher::GetCameraName(int index) const
{
    if (index < 0 || index >= mCameraNames.GetCount())
        return nullptr;
    // The pointer is into the stored string and ends with ClearCameraNames.
    return mCameraNames[index]->Buffer();
}

void KRudCameraSwitcher::ClearCameraNames()
{
    mCameraNames.DeleteAndClearStrings();
}

KRudObject* KRudCameraSwitcher::Clone(KRudObject*, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, nullptr, cloneType);
    // Names are not properties, so both clone types need this copy; a failed clone skips it and
    // null is returned.
    if (KRudCameraSwitcher* switcher = KRudCast<KRudCameraSwitcher>(clone))
        for (const KString* name : mCameraNames)
            switcher->AddCameraName(name->Buffer());
    return clone;
}

KRudCameraSwitcher* KRudCameraSwitcher::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
