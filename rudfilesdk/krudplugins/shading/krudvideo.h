#ifndef RUDFILESDK_KRUDPLUGINS_SHADING_KRUDVIDEO_H
#define RUDFILESDK_KRUDPLUGINS_SHADING_KRUDVIDEO_H

// KRudVideo: a media clip, the image or movie file that a texture shows or
// a light projects, with its frame range, rate, size and playback settings.
//
// A video is connected as a source of the textures and lights that use it;
// files store it as a "Video" of type "Clip". Its absolute file name is the
// property "Path"; the relative one a plain member.
//
// Names travel between a video and its textures:
//   - connecting the video as a source of a texture (the texture's Src
//     form) hands the texture the video's file names and the video's own
//     name as media name; connecting it to a light sets the light's
//     "FileName";
//   - a new file name or relative file name of the video goes to its first
//     destination texture, which hands it back only when the video's value
//     differs, so the exchange stops after one pass each way.
//
// All videos share one error object, sError.

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudVideo : public KRudTakeNodeContainer {
    KRUD_OBJECT_DECLARE(KRudVideo)

public:
    // "InterlaceMode".
    enum EInterlaceMode : int {
        eNONE = 0,
        eFIELDS,
        eHALF_EVEN,
        eHALF_ODD,
        eFULL_EVEN,
        eFULL_ODD,
        eFULL_EVEN_ODD
    };
    // "AccessMode".
    enum EAccessMode : int { eDISK = 0, eMEMORY, eDISK_ASYNC };

    // The error object of every video: one text, "Error".
    static KError sError;

    // --- Copies ------------------------------------------------------------------
    // The names and takes of other, the values of the thirteen properties
    // and the plain members.
    KRudVideo& Copy(const KRudVideo& other);
    // Type 1: an instance sharing this video's properties, with its plain
    // members; type 2: a new video of the same name that receives Copy.
    // Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudVideo* TypedClone(KRudObject* container, int cloneType) const;

    // --- File names ----------------------------------------------------------------
    // The "Path" value.
    KString GetFileName() const { return mPath.Get(); }
    // A name that differs from "Path" is stored there and handed to the
    // first destination texture. False for a null or empty name, else true
    // (also when nothing changed).
    bool SetFileName(const char* name);
    const char* GetRelativeFileName() const { return mRelativeFileName.Buffer(); }
    // The same for the relative file name.
    bool SetRelativeFileName(const char* name);

    // --- Plain settings -------------------------------------------------------------
    void SetUseMipMap(bool useMipMap) { mUseMipMap = useMipMap; }
    bool GetUseMipMap() const { return mUseMipMap; }
    void SetOriginalFormat(bool originalFormat) { mOriginalFormat = originalFormat; }
    bool GetOriginalFormat() const { return mOriginalFormat; }
    void SetOriginalFileName(const char* name) { mOriginalFileName = name; }
    const char* GetOriginalFileName() const { return mOriginalFileName.Buffer(); }

    // --- KRudObject ----------------------------------------------------------------
    // "Clip".
    KString GetTypeName() const override;
    // {"Clip"}.
    KStringList GetTypeFlags() const override;
    // Hands the names on when the video becomes a source of a texture or a
    // light (see the top of this file), then the object's own handling.
    bool ConnectNotify(const KRudConnectEvent& event) override;
    // The take-node container's construction, then no mipmaps, the
    // original format and no original file name.
    bool Construct(KRudObject* source) override;
    using KRudObject::Construct;

protected:
    KRudVideo(KRudObjectRegistrar* manager, const char* name);
    ~KRudVideo() override = default;

    // The thirteen properties, all 0, false or empty: "FrameRate",
    // "LastFrame", "Width", "Height", "Path", "StartFrame", "StopFrame",
    // "PlaySpeed", "Offset" (a time), "InterlaceMode" ("None"),
    // "FreeRunning", "Loop", "AccessMode" ("Disk"). True.
    bool ConstructProperties(bool forceSet) override;

private:
    KError* TakeErrors() override { return &sError; }
    void CopyPlainMembers(const KRudVideo& other);

    KRudTypedProperty<rudDouble1> mFrameRate;
    KRudTypedProperty<rudInteger1> mLastFrame;
    KRudTypedProperty<rudInteger1> mWidth;
    KRudTypedProperty<rudInteger1> mHeight;
    KRudTypedProperty<KString> mPath;
    KRudTypedProperty<rudInteger1> mStartFrame;
    KRudTypedProperty<rudInteger1> mStopFrame;
    KRudTypedProperty<rudDouble1> mPlaySpeed;
    KRudTypedProperty<KTime> mOffset;
    KRudTypedProperty<rudInteger1> mInterlaceMode;
    KRudTypedProperty<rudBool1> mFreeRunning;
    KRudTypedProperty<rudBool1> mLoop;
    KRudTypedProperty<rudInteger1> mAccessMode;

    bool mUseMipMap = false;
    bool mOriginalFormat = true;
    KString mOriginalFileName;
    KString mRelativeFileName;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_SHADING_KRUDVIDEO_H
