/*
 * Builds a clip's properties, copies it and keeps its file names in step with the texture that
 * shows it. The absolute name lives in a property, while the relative name is a plain member, so
 * copying and cloning treat the two differently. Both name setters store first and notify the
 * texture afterwards, and that order is what ends the exchange when the texture calls back.
 * Connecting the clip to a texture or light hands over the names it already has.
 */
#include "rudfilesdk/krudplugins/shading/krudvideo.h"

#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/common/internal/krudenumproperty.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudVideo::ClassId;

namespace {

const char* const kErrorTexts[] = {"Error"};

// A word's position is its EInterlaceMode value: eFULL_EVEN is 4 and "FullEven" stands at index 4.
// Keep both in the same order.
const char* const kInterlaceWords[] = {"None",     "Fields",  "HalfEven",   "HalfOdd",
                                       "FullEven", "FullOdd", "FullEvenOdd"};
const char* const kAccessWords[] = {"Disk", "Memory", "DiskAsync"};

// The first destination texture of video; null when none.
KRudTexture* FirstTexture(const KRudVideo& video)
{
    // Index 0 takes one texture only, so when several share the video, a changed name is handed
    // directly to the first alone.
    return KRudCast<KRudTexture>(
        KRudProperty(video.GetRootProperty()).GetDstObjectOfClass(KRudTexture::ClassId, 0));
}

}  // namespace

KError KRudVideo::sError(kErrorTexts, 1);

KRudVideo::KRudVideo(KRudObjectRegistrar* manager, const char* name)
    : KRudTakeNodeContainer(manager, name)
{
}

bool KRudVideo::Construct(KRudObject* source)
{
    // The members below are set even when this fails; the caller still gets its result.
    const bool result = KRudTakeNodeContainer::Construct(source);
    mUseMipMap = false;
    mOriginalFormat = true;
    mOriginalFileName.Clear();
    return result;
}

bool KRudVideo::ConstructProperties(bool forceSet)
{
    KRudTakeNodeContainer::ConstructProperties(forceSet);
    const KRudDataType& number = KRudGetDataType(eDT_NUMBER);
    const KRudDataType& integer = KRudGetDataType(eDT_INTEGER);
    const KRudDataType& boolean = KRudGetDataType(eDT_BOOL);
    mFrameRate.StaticInit(this, "FrameRate", number, 0.0, forceSet);
    mLastFrame.StaticInit(this, "LastFrame", integer, 0, forceSet);
    mWidth.StaticInit(this, "Width", integer, 0, forceSet);
    mHeight.StaticInit(this, "Height", integer, 0, forceSet);
    mPath.StaticInit(this, "Path", KRudGetDataType(eDT_XREFURL), KString(), forceSet);
    mStartFrame.StaticInit(this, "StartFrame", integer, 0, forceSet);
    mStopFrame.StaticInit(this, "StopFrame", integer, 0, forceSet);
    mPlaySpeed.StaticInit(this, "PlaySpeed", number, 0.0, forceSet);
    mOffset.StaticInit(this, "Offset", KRudGetDataType(eDT_TIME), KTime(), forceSet);
    KRudInitEnumProperty(mInterlaceMode, this, "InterlaceMode", kInterlaceWords, eNONE, forceSet);
    mFreeRunning.StaticInit(this, "FreeRunning", boolean, false, forceSet);
    mLoop.StaticInit(this, "Loop", boolean, false, forceSet);
    KRudInitEnumProperty(mAccessMode, this, "AccessMode", kAccessWords, eDISK, forceSet);
    return true;
}

// ---------------------------------------------------------------- copies

void KRudVideo::CopyPlainMembers(const KRudVideo& other)
{
    // Assigned directly rather than through SetRelativeFileName, so copying hands no relative name
    // to a connected texture.
    mUseMipMap = other.mUseMipMap;
    mOriginalFormat = other.mOriginalFormat;
    mOriginalFileName = other.mOriginalFileName;
    mRelativeFileName = other.mRelativeFileName;
}

KRudVideo& KRudVideo::Copy(const KRudVideo& other)
{
    if (&other == this)
        return *this;
    KRudTakeNodeContainer::Copy(other);
    // A property added to the class must be listed here too, or Copy leaves it out.
    KRudProperty* const properties[] = {&mFrameRate,  &mLastFrame, &mWidth,         &mHeight,
                                        &mPath,       &mStartFrame, &mStopFrame,    &mPlaySpeed,
                                        &mOffset,     &mInterlaceMode, &mFreeRunning, &mLoop,
                                        &mAccessMode};
    for (KRudProperty* property : properties) {
        // Looked up by name, so each value comes from the property of the same name in other.
        const KRudProperty source = other.FindProperty(property->GetName().Buffer());
        property->CopyValue(source);
    }
    CopyPlainMembers(other);
    return *this;
}

KRudObject* KRudVideo::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    if (KRudVideo* video = KRudCast<KRudVideo>(clone)) {
        // An instance already shares the property values, so only the members outside the property
        // system are copied. A full copy needs both, and Copy brings them.
        if (cloneType == 1)
            video->CopyPlainMembers(*this);
        else
            video->Copy(*this);
    }
    return clone;
}

KRudVideo* KRudVideo::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

// ---------------------------------------------------------------- file names

bool KRudVideo::SetFileName(const char* name)
{
    if (!name || !*name)
        return false;
    // Suppose "a.png" becomes "b.png": Path is stored, the texture is told, and if it calls back
    // with "b.png" the names match here and nothing more is sent. Notifying before storing would
    // let the two call each other without end.
    if (GetFileName() != name) {
        const KString path(name);
        mPath.Set(&path, eRUD_KSTRING);
        if (KRudTexture* texture = FirstTexture(*this))
            texture->SetFileName(name);
    }
    return true;
}

bool KRudVideo::SetRelativeFileName(const char* name)
{
    if (!name || !*name)
        return false;
    if (mRelativeFileName == name)
        return true;
    // Stored before the texture is told, so that a call back with the same name returns at the
    // comparison above.
    mRelativeFileName = name;
    if (KRudTexture* texture = FirstTexture(*this))
        texture->SetRelativeFileName(mRelativeFileName.Buffer());
    return true;
}

// ---------------------------------------------------------------- KRudObject

KString KRudVideo::GetTypeName() const
{
    return KString("Clip");
}

KStringList KRudVideo::GetTypeFlags() const
{
    KStringList flags;
    flags.Add("Clip");
    return flags;
}

bool KRudVideo::ConnectNotify(const KRudConnectEvent& event)
{
    // Only a completed connection made from the video's root property counts; one from another of
    // its properties, such as "Path", hands over no names.
    if (event.mType == KRudConnectEvent::eCONNECTED &&
        event.mDirection == KRudConnectEvent::eASKED_OF_DESTINATION &&
        event.mSrc.GetHandle() == GetRootProperty()) {
        if (KRudTexture* texture = event.GetDst<KRudTexture>()) {
            const KString fileName = GetFileName();
            // The texture refuses an empty name, so a video without a path leaves the texture's
            // own file name as it was. The same holds for the relative name.
            texture->SetFileName(fileName.Buffer());
            texture->SetRelativeFileName(mRelativeFileName.Buffer());
            // The media name is handed over here alone; the file name setters do not touch it.
            texture->SetMediaName(GetName());
        } else if (KRudLight* light = event.GetDst<KRudLight>()) {
            const KString fileName = GetFileName();
            // Set directly with no check for empty, so unlike a texture, a light loses its
            // previous name to a video without a path.
            light->FileName.Set(&fileName, eRUD_KSTRING);
        }
    }
    return KRudTakeNodeContainer::ConnectNotify(event);
}

}  // namespace rudsdk_20102
