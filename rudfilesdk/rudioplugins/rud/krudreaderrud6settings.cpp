// The scene-wide blocks of an RUD 6 file: time, renderer, fog and camera
// switcher settings, thumbnails and the scene information.

#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/krudplugins/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/krudplugins/krudthumbnail.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"

namespace rudsdk_20102 {

namespace {

// One second: the timeline's stop when a file gives none.
constexpr int64_t kDefaultTimelineStop = 46186158000;

}  // namespace

// Cuts the name after the separator: in "Model::Cube" it is found at 5, so the text from 7 on,
// "Cube", is returned. A name without a separator comes back whole.
KString KRudReaderRud6::RemoveNamePrefix(const KString& name)
{
    const int separator = name.Find("::");
    return separator >= 0 ? name.MidToEnd(separator + 2) : name;
}

// The defaults are restored first because most fallbacks below are the settings' own current
// values. A file without the block therefore ends up with the defaults, not with what the scene
// held before.
void KRudReaderRud6::ReadTimeSettings(KRudScene& scene)
{
    KRudGlobalTimeSettings& settings = scene.GetGlobalTimeSettings();
    settings.RestoreDefaultSettings();
    if (!mRud->FieldReadBegin("Settings"))
        return;
    if (mRud->FieldReadBlockBegin()) {
        const KString frameRate = mRud->FieldReadNamedString("FrameRate", "0.0");
        // "0.0" doubles as the fallback for a missing field, so it means that no rate was named.
        // The numeric "TimeMode" then decides, with the current mode turned into its file code as
        // fallback and the outcome turned back into a mode.
        if (frameRate == "0.0") {
            const int code = mRud->FieldReadNamedInt(
                "TimeMode", KTime::GetTimeModeFileCode(settings.GetTimeMode()));
            settings.SetTimeMode(KTime::GetTimeModeFromFileCode(code));
        } else {
            settings.SetTimeMode(KTime::GetTimeModeFromName(frameRate.Buffer()));
        }
        settings.SetTimeProtocol(mRud->FieldReadNamedInt("TimeFormat", settings.GetTimeProtocol()));
        settings.SetSnapOnFrameMode(
            mRud->FieldReadNamedInt("SnapOnFrames", settings.GetSnapOnFrameMode()));
        const KTime start(mRud->FieldReadNamedLongLong("TimeLineStartTime", 0));
        // Without either field the span runs from 0 to 46186158000, which is one second.
        const KTime stop(mRud->FieldReadNamedLongLong("TimeLineStopTime", kDefaultTimelineStop));
        settings.SetTimelineDefaultTimeSpan(start, stop);
        // Each pass opens the next "TimeMarker" field, and the loop ends when there is none left.
        while (mRud->FieldReadBegin("TimeMarker")) {
            KRudTimeMarker marker;
            marker.mName = RemoveNamePrefix(KString(mRud->FieldReadString()));
            if (mRud->FieldReadBlockBegin()) {
                marker.mTime = mRud->FieldReadNamedTime("Time");
                marker.mLoop = mRud->FieldReadNamedInt("Loop", 0) != 0;
                mRud->FieldReadBlockEnd();
                // A marker is added only when it has a block; one with a name alone is dropped.
                settings.AddTimeMarker(marker);
            }
            mRud->FieldReadEnd();
            // The index is looked up only once a marker exists, so without markers the current
            // marker keeps its default.
            if (settings.GetTimeMarkerCount() > 0) {
                settings.SetCurrentTimeMarker(
                    mRud->FieldReadNamedInt("ReferenceTimeIndex", settings.GetCurrentTimeMarker()));
            }
        }
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
}

void KRudReaderRud6::ReadRendererSetting(KRudScene& scene)
{
    if (!mRud->FieldReadBegin("RendererSetting"))
        return;
    if (mRud->FieldReadBlockBegin()) {
        KRudGlobalCameraSettings& cameras = scene.GetGlobalCameraSettings();
        // The scene's present values serve as fallbacks, so a field missing from the block changes
        // nothing.
        const KString camera =
            mRud->FieldReadNamedString("DefaultCamera", cameras.GetDefaultCamera());
        cameras.SetDefaultCamera(ConvertProducerCameraName(RemoveNamePrefix(camera)).Buffer());
        cameras.SetDefaultViewingMode(
            mRud->FieldReadNamedInt("DefaultViewingMode", cameras.GetDefaultViewingMode()));
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
}

// Strips "Model::" only from the built-in cameras listed here: "Model::Producer Top" gives
// "Producer Top", while "Model::Cube" stays as it is. The comparison is exact, including case.
KString KRudReaderRud6::ConvertProducerCameraName(const KString& name)
{
    static const char* const kCameras[] = {
        "Producer Perspective", "Producer Top",  "Producer Bottom", "Producer Front",
        "Producer Back",        "Producer Right", "Producer Left",  "Camera Switcher"};
    const KString prefix("Model::");
    if (name.Left(prefix.GetLen()) != prefix)
        return name;
    const KString rest = name.MidToEnd(prefix.GetLen());
    for (const char* camera : kCameras) {
        if (rest == camera)
            return rest;
    }
    return name;
}

void KRudReaderRud6::ReadFogOptions(KRudScene& scene)
{
    if (!mRud->FieldReadBegin("FogOptions"))
        return;
    if (mRud->FieldReadBlockBegin()) {
        // Unlike the renderer settings, a field missing from this block does not keep the scene's
        // value: fog goes off, the numbers go to zero and the color to white.
        KRudGlobalLightSettings& light = scene.GetGlobalLightSettings();
        light.SetFogEnable(mRud->FieldReadNamedBool("FlogEnable", false));
        light.SetFogMode(mRud->FieldReadNamedInt("FogMode", 0));
        light.SetFogDensity(mRud->FieldReadNamedDouble("FogDensity", 0.0));
        light.SetFogStart(mRud->FieldReadNamedDouble("FogStart", 0.0));
        light.SetFogEnd(mRud->FieldReadNamedDouble("FogEnd", 0.0));
        static const double kWhite[4] = {1.0, 1.0, 1.0, 1.0};
        double color[4];
        mRud->FieldReadNamedDoubles("FogColor", color, kWhite, 4);
        // Four values are read but the fourth is not used; the alpha is fixed at 1.0.
        light.SetFogColor(KRudColor(color[0], color[1], color[2], 1.0));
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
}

void KRudReaderRud6::ReadCameraSwitcherSettings(KRudScene& scene)
{
    if (!mRud->FieldReadBegin("Switcher"))
        return;
    KRudCameraSwitcher* switcher = scene.GetGlobalCameraSettings().GetCameraSwitcher();
    // Without a switcher the block is not entered, but the field is still closed below so that
    // begin and end stay paired.
    if (switcher && mRud->FieldReadBlockBegin()) {
        ReadCameraSwitcher(*switcher);
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
}

bool KRudReaderRud6::ReadCameraSwitcher(KRudCameraSwitcher& switcher)
{
    switcher.SetDefaultCameraIndex(mRud->FieldReadNamedInt("CameraId", 0));
    // Names are appended one by one, so the old list has to go first. Without "CameraIndexName"
    // the list stays empty.
    switcher.ClearCameraNames();
    if (mRud->FieldReadBegin("CameraIndexName")) {
        // The file gives no separate count; names are taken until the field has no values left.
        while (mRud->FieldReadGetRemain() > 0)
            switcher.AddCameraName(RemoveNamePrefix(KString(mRud->FieldReadString())).Buffer());
        mRud->FieldReadEnd();
    }
    return true;
}

// Returns a thumbnail the caller takes over, or null. Only an image with encoding 0 and a nonzero
// size is kept; in the other cases the object created here is destroyed again before returning.
KRudThumbnail* KRudReaderRud6::ReadThumbnail(KRud& rud)
{
    if (!rud.FieldReadBegin("Thumbnail"))
        return nullptr;
    KRudThumbnail* thumbnail = KRudThumbnail::Create(mManager, "");
    bool kept = false;
    if (thumbnail && rud.FieldReadBlockBegin()) {
        rud.FieldReadNamedInt("Version", 100);
        // Format and size must be set before GetSizeInBytes is asked for the buffer length further
        // down.
        thumbnail->SetDataFormat(rud.FieldReadNamedInt("Format", 0));
        thumbnail->SetSize(rud.FieldReadNamedInt("Size", 0));
        kept = rud.FieldReadNamedInt("ImageEncoding", 0) == 0 && thumbnail->GetSize() != 0;
        if (kept) {
            const int byteCount = thumbnail->GetSizeInBytes();
            // A negative byte count is turned into 0 before the cast, since size_t would make a
            // huge length of it. The buffer starts zeroed, so without "ImageData" the image is all
            // zeros.
            std::vector<uint8_t> image(size_t(byteCount > 0 ? byteCount : 0));
            if (!image.empty()) {
                if (rud.FieldReadBegin("ImageData")) {
                    // The file holds one integer per byte, and the cast keeps its low eight bits:
                    // 255 stays 255, 256 becomes 0.
                    for (uint8_t& byte : image)
                        byte = static_cast<uint8_t>(rud.FieldReadInt());
                    rud.FieldReadEnd();
                }
                thumbnail->SetThumbnailImage(image.data());
            }
            ReadPropertiesAndFlags(thumbnail, rud, true);
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
    if (thumbnail && !kept) {
        thumbnail->Destroy();
        thumbnail = nullptr;
    }
    return thumbnail;
}

KRudDocumentInfo* KRudReaderRud6::ReadDocumentInfo(const KString& type)
{
    // The type is compared in upper case, so "UserData" matches too; any other type gives null and
    // nothing further is read.
    if (KString(type).Upper() != "USERDATA")
        return nullptr;
    KRudDocumentInfo* info = KRudDocumentInfo::Create(mManager, "");
    if (!info)
        return nullptr;
    mRud->FieldReadNamedInt("Version", 0);
    // The result may be null, which is passed on as it is.
    info->SetSceneThumbnail(ReadThumbnail(*mRud));
    if (mRud->FieldReadBegin("MetaData")) {
        if (mRud->FieldReadBlockBegin()) {
            mRud->FieldReadNamedInt("Version", 0);
            info->mTitle = mRud->FieldReadNamedString("Title", "");
            info->mSubject = mRud->FieldReadNamedString("Subject", "");
            info->mAuthor = mRud->FieldReadNamedString("Author", "");
            info->mKeywords = mRud->FieldReadNamedString("Keywords", "");
            info->mRevision = mRud->FieldReadNamedString("Revision", "");
            info->mComment = mRud->FieldReadNamedString("Comment", "");
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    // Read once "MetaData" is closed, so the properties come from the block around it.
    ReadPropertiesAndFlags(info, *mRud, true);
    return info;
}

// The type and all that ReadDocumentInfo reads lie inside this block, so it must stay open during
// that call. Null comes back when the field or block is absent or the type is not handled.
KRudDocumentInfo* KRudReaderRud6::ReadSceneInfo()
{
    if (!mRud->FieldReadBegin("SceneInfo"))
        return nullptr;
    KRudDocumentInfo* info = nullptr;
    if (mRud->FieldReadBlockBegin()) {
        info = ReadDocumentInfo(mRud->FieldReadNamedString("Type", ""));
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
    return info;
}

}  // namespace rudsdk_20102
