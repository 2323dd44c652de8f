// The scene-wide blocks of an RUD file: time, renderer, fog and camera
// switcher settings, and the "Version5" block that holds the light and time
// settings of object-encoded files.

#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"

#include <cstring>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsharedblocks.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/io/krudscenepreparation.h"
#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

// One second: the timeline's stop when a file gives none.
constexpr int64_t kDefaultTimelineStop = 46186158000;

const char kProducerPrefix[] = "Producer ";

}  // namespace

const char* const kRudProducerCameraNames[kRudProducerCameraCount] = {
    "Producer Perspective", "Producer Top",  "Producer Front", "Producer Back",
    "Producer Right",       "Producer Left", "Producer Bottom"};

// Runs read inside the named block and not at all if the field or its block is missing. Each
// successful begin gets its end, so the position is right for whatever follows; read must balance
// its own fields likewise.
void KRudReadInBlock(KRud& rud, const char* name, const std::function<void()>& read)
{
    if (!rud.FieldReadBegin(name))
        return;
    if (rud.FieldReadBlockBegin()) {
        read();
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

// The label, when given, is written as a value of the field itself, ahead of the block.
void KRudWriteInBlock(KRud& rud, const char* name, const char* label,
                      const std::function<void()>& write)
{
    rud.FieldWriteBegin(name);
    if (label)
        rud.FieldWriteString(label);
    rud.FieldWriteBlockBegin();
    write();
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// "Model::Cam" becomes "Cam", and a name without a separator is returned unchanged. A separator at
// position 0 counts too, so "::Cam" also gives "Cam".
KString KRudRemoveNamePrefix(const KString& name)
{
    const int separator = name.Find("::");
    return separator >= 0 ? name.MidToEnd(separator + 2) : name;
}

bool KRudIsProducerCameraName(const char* name)
{
    // Asked for every node: the common start rules nearly all out at once.
    if (std::strncmp(name, kProducerPrefix, sizeof(kProducerPrefix) - 1) != 0)
        return false;
    for (const char* producerName : kRudProducerCameraNames)
        if (std::strcmp(name, producerName) == 0)
            return true;
    return false;
}

// Pairs each name with the getter of its camera and calls the one that matches. Names are compared
// whole and without a prefix, so "Model::Producer Top" gives null.
KRudCamera* KRudFindProducerCamera(const KRudGlobalCameraSettings& cameras, const KString& name)
{
    static const struct {
        const char* mName;
        KRudCamera* (KRudGlobalCameraSettings::*mGet)() const;
    } kProducers[] = {
        {"Producer Perspective", &KRudGlobalCameraSettings::GetCameraProducerPerspective},
        {"Producer Top", &KRudGlobalCameraSettings::GetCameraProducerTop},
        {"Producer Bottom", &KRudGlobalCameraSettings::GetCameraProducerBottom},
        {"Producer Front", &KRudGlobalCameraSettings::GetCameraProducerFront},
        {"Producer Back", &KRudGlobalCameraSettings::GetCameraProducerBack},
        {"Producer Right", &KRudGlobalCameraSettings::GetCameraProducerRight},
        {"Producer Left", &KRudGlobalCameraSettings::GetCameraProducerLeft},
    };
    for (const auto& producer : kProducers) {
        if (name == producer.mName)
            return (cameras.*producer.mGet)();
    }
    return nullptr;
}

// Takes "Model::" off the producer cameras and the camera switcher alone: "Model::Producer Top"
// becomes "Producer Top", while "Model::Cam" stays whole.
KString KRudConvertProducerCameraName(const KString& name)
{
    const KString prefix("Model::");
    if (name.Left(prefix.GetLen()) != prefix)
        return name;
    const KString rest = name.MidToEnd(prefix.GetLen());
    return KRudIsProducerCameraName(rest.Buffer()) || rest == "Camera Switcher" ? rest : name;
}

void KRudReadTimeSettings(KRud& rud, KRudGlobalTimeSettings& settings, KRudTimeline timeline)
{
    // Defaults come first, even for a file without "Settings", because KRudReadTimeFields falls
    // back on the current values for several missing fields.
    settings.RestoreDefaultSettings();
    if (!rud.FieldReadBegin("Settings"))
        return;
    if (rud.FieldReadBlockBegin()) {
        KRudReadTimeFields(rud, settings, timeline);
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

// "FrameRate" has the first say on the time mode. "TimeMode" is consulted when that field is
// missing or reads "0.0", and if it is missing too, the mode is turned into its file code and
// back.
void KRudReadTimeFields(KRud& rud, KRudGlobalTimeSettings& settings, KRudTimeline timeline)
{
    const KString frameRate = rud.FieldReadNamedString("FrameRate", "0.0");
    if (frameRate == "0.0") {
        const int code =
            rud.FieldReadNamedInt("TimeMode", KTime::GetTimeModeFileCode(settings.GetTimeMode()));
        settings.SetTimeMode(KTime::GetTimeModeFromFileCode(code));
    } else {
        const int mode = KTime::GetTimeModeFromName(frameRate.Buffer());
        settings.SetTimeMode(mode);
        // The process's custom mode now runs at this file's rate until
        // another file names one; the scene keeps the rate as its own.
        if (mode == KTime::eMODE_CUSTOM) {
            const char* text = frameRate.Buffer();
            settings.SetCustomFrameRate(krudnumbertext::ReadDouble(text, text + frameRate.GetLen()));
        }
    }
    settings.SetTimeProtocol(rud.FieldReadNamedInt("TimeFormat", settings.GetTimeProtocol()));
    settings.SetSnapOnFrameMode(rud.FieldReadNamedInt("SnapOnFrames", settings.GetSnapOnFrameMode()));
    // With any other value the time span in settings is left as it was, and the two fields are not
    // looked up.
    if (timeline == KRudTimeline::eREAD) {
        const KTime start(rud.FieldReadNamedLongLong("TimeLineStartTime", 0));
        const KTime stop(rud.FieldReadNamedLongLong("TimeLineStopTime", kDefaultTimelineStop));
        settings.SetTimelineDefaultTimeSpan(start, stop);
    }
    // The index is read once: the markers' fields come between it and the
    // markers it names.
    const bool indexed = rud.FieldGetInstanceCount("ReferenceTimeIndex") > 0;
    const int current = rud.FieldReadNamedInt("ReferenceTimeIndex", settings.GetCurrentTimeMarker());
    while (rud.FieldReadBegin("TimeMarker")) {
        KRudTimeMarker marker;
        marker.mName = KRudRemoveNamePrefix(KString(rud.FieldReadString()));
        // A marker without a block has no time to read and is not added.
        if (rud.FieldReadBlockBegin()) {
            marker.mTime = rud.FieldReadNamedTime("Time");
            marker.mLoop = rud.FieldReadNamedInt("Loop", 0) != 0;
            rud.FieldReadBlockEnd();
            settings.AddTimeMarker(marker);
        }
        rud.FieldReadEnd();
        // Set again after each marker, so that the last call finds the full list in place. Without
        // a "ReferenceTimeIndex" field the current marker is not touched.
        if (indexed && settings.GetTimeMarkerCount() > 0)
            settings.SetCurrentTimeMarker(current);
    }
}

void KRudReadRendererSetting(KRud& rud, KRudGlobalCameraSettings& cameras)
{
    if (!rud.FieldReadBegin("RendererSetting"))
        return;
    if (rud.FieldReadBlockBegin()) {
        // Missing fields keep the camera and viewing mode that cameras already has, which is why
        // no defaults are restored here.
        const KString camera = rud.FieldReadNamedString("DefaultCamera", cameras.GetDefaultCamera());
        cameras.SetDefaultCamera(KRudConvertProducerCameraName(KRudRemoveNamePrefix(camera)).Buffer());
        cameras.SetDefaultViewingMode(
            rud.FieldReadNamedInt("DefaultViewingMode", cameras.GetDefaultViewingMode()));
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

// Unlike the renderer setting, a missing field here is set to a fixed value: fog off, zeros, and
// white for the colour. If the whole block is missing, light is left alone.
void KRudReadFogOptions(KRud& rud, KRudGlobalLightSettings& light)
{
    if (!rud.FieldReadBegin("FogOptions"))
        return;
    if (rud.FieldReadBlockBegin()) {
        light.SetFogEnable(rud.FieldReadNamedBool("FlogEnable", false));
        light.SetFogMode(rud.FieldReadNamedInt("FogMode", 0));
        light.SetFogDensity(rud.FieldReadNamedDouble("FogDensity", 0.0));
        light.SetFogStart(rud.FieldReadNamedDouble("FogStart", 0.0));
        light.SetFogEnd(rud.FieldReadNamedDouble("FogEnd", 0.0));
        static const double kWhite[4] = {1.0, 1.0, 1.0, 1.0};
        double color[4];
        rud.FieldReadNamedDoubles("FogColor", color, kWhite, 4);
        // Four numbers are read but the fourth is dropped: the colour's alpha is set to 1.
        light.SetFogColor(KRudColor(color[0], color[1], color[2], 1.0));
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReadCameraSwitcherSettings(KRud& rud, KRudScene& scene)
{
    if (!rud.FieldReadBegin("Switcher"))
        return;
    KRudCameraSwitcher* switcher = scene.GetGlobalCameraSettings().GetCameraSwitcher();
    // Without a switcher the block is not begun, so it needs no end; the field itself is ended in
    // either case.
    if (switcher && rud.FieldReadBlockBegin()) {
        KRudReadCameraSwitcher(rud, *switcher);
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

// Reads the fields of a block that the caller has already begun. The old names are cleared before
// the list is looked for, so a file without "CameraIndexName" leaves the switcher with none. The
// order of the names matters, as the switcher's picks count them from 1.
bool KRudReadCameraSwitcher(KRud& rud, KRudCameraSwitcher& switcher)
{
    switcher.SetDefaultCameraIndex(rud.FieldReadNamedInt("CameraId", 0));
    switcher.ClearCameraNames();
    if (rud.FieldReadBegin("CameraIndexName")) {
        // Each string read uses up one value of the field, which brings the loop to its end.
        while (rud.FieldReadGetRemain() > 0)
            switcher.AddCameraName(KRudRemoveNamePrefix(KString(rud.FieldReadString())).Buffer());
        rud.FieldReadEnd();
    }
    return true;
}

void KRudReadLightSettings(KRud& rud, KRudGlobalLightSettings& light)
{
    // Missing blocks keep these defaults, so nothing carries over from an earlier file.
    light.RestoreDefaultSettings();
    KRudReadAmbientRenderSettings(rud, light);
    KRudReadFogOptions(rud, light);
    KRudReadShadowPlanes(rud, light);
}

// The defaults of the light and time settings are restored by the calls inside the block, so a
// file without "Version5" leaves the scene's settings as they are.
void KRudReadVersion5Settings(KRud& rud, KRudScene& scene, KRudTimeline timeline)
{
    if (!rud.FieldReadBegin("Version5"))
        return;
    if (rud.FieldReadBlockBegin()) {
        KRudReadLightSettings(rud, scene.GetGlobalLightSettings());
        KRudReadTimeSettings(rud, scene.GetGlobalTimeSettings(), timeline);
        KRudReadRendererSetting(rud, scene.GetGlobalCameraSettings());
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudWriteTimeSettings(KRud& rud, KRudGlobalTimeSettings& settings)
{
    rud.FieldWriteBegin("Settings");
    rud.FieldWriteBlockBegin();
    // eREAD makes the fields include the timeline's start and stop and leaves out "TimeMode".
    KRudWriteTimeFields(rud, settings, KRudTimeline::eREAD);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// The counterpart of KRudReadTimeFields. With eLEAVE the time mode is written as a code besides
// its name, and the timeline is left out; otherwise it is the other way round.
void KRudWriteTimeFields(KRud& rud, KRudGlobalTimeSettings& settings, KRudTimeline timeline)
{
    if (timeline == KRudTimeline::eLEAVE)
        rud.FieldWriteNamedInt("TimeMode", KTime::GetTimeModeFileCode(settings.GetTimeMode()));
    rud.FieldWriteNamedString("FrameRate", settings.GetTimeModeName().Buffer());
    rud.FieldWriteNamedInt("TimeFormat", settings.GetTimeProtocol());
    rud.FieldWriteNamedInt("SnapOnFrames", settings.GetSnapOnFrameMode());
    // Written ahead of the markers, although it names one of them; the reader also takes it first.
    rud.FieldWriteNamedInt("ReferenceTimeIndex", settings.GetCurrentTimeMarker());
    for (int i = 0; i < settings.GetTimeMarkerCount(); ++i) {
        const KRudTimeMarker* marker = settings.GetTimeMarker(i);
        rud.FieldWriteBegin("TimeMarker");
        rud.FieldWriteKString(marker->mName);
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedTime("Time", marker->mTime);
        rud.FieldWriteNamedInt("Loop", marker->mLoop ? 1 : 0);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    if (timeline == KRudTimeline::eLEAVE)
        return;
    KTime start, stop;
    settings.GetTimelineDefaultTimeSpan(start, stop);
    rud.FieldWriteNamedLongLong("TimeLineStartTime", start.Get());
    rud.FieldWriteNamedLongLong("TimeLineStopTime", stop.Get());
}

void KRudWriteRendererSetting(KRud& rud, const KRudGlobalCameraSettings& cameras)
{
    rud.FieldWriteBegin("RendererSetting");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedString("DefaultCamera", cameras.GetDefaultCamera());
    rud.FieldWriteNamedInt("DefaultViewingMode", cameras.GetDefaultViewingMode());
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

// Field names must match those in KRudReadFogOptions letter for letter, "FlogEnable" included, or
// the value is not found when read back. The alpha is written as 1, just as the reader sets it.
void KRudWriteFogOptions(KRud& rud, const KRudGlobalLightSettings& light)
{
    rud.FieldWriteBegin("FogOptions");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedInt("FlogEnable", light.GetFogEnable() ? 1 : 0);
    rud.FieldWriteNamedInt("FogMode", light.GetFogMode());
    rud.FieldWriteNamedDouble("FogDensity", light.GetFogDensity());
    rud.FieldWriteNamedDouble("FogStart", light.GetFogStart());
    rud.FieldWriteNamedDouble("FogEnd", light.GetFogEnd());
    const KRudColor fog = light.GetFogColor();
    const double color[4] = {fog.GetRed(), fog.GetGreen(), fog.GetBlue(), 1.0};
    rud.FieldWriteNamedDoubles("FogColor", color, 4);
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriteCameraSwitcher(KRud& rud, const KRudCameraSwitcher& switcher)
{
    rud.FieldWriteNamedInt("Version", 101);
    rud.FieldWriteNamedString("Name", "Model::Camera Switcher");
    rud.FieldWriteNamedInt("CameraId", switcher.GetDefaultCameraIndex());
    rud.FieldWriteNamedInt("CameraName", 100);
    // All names are values of this one field, in the switcher's order. A pick of 2 means the
    // second value, so the order must not change.
    rud.FieldWriteBegin("CameraIndexName");
    for (int i = 0; i < switcher.GetCameraNameCount(); ++i)
        rud.FieldWriteString(switcher.GetCameraName(i));
    rud.FieldWriteEnd();
}

// Writes the same parts that KRudReadVersion5Settings reads, light settings first, then time, then
// renderer.
void KRudWriteVersion5Settings(KRud& rud, KRudScene& scene)
{
    rud.FieldWriteBegin("Version5");
    rud.FieldWriteBlockBegin();
    KRudGlobalLightSettings& light = scene.GetGlobalLightSettings();
    KRudWriteAmbientRenderSettings(rud, light);
    KRudWriteFogOptions(rud, light);
    KRudWriteShadowPlanes(rud, light);
    KRudWriteTimeSettings(rud, scene.GetGlobalTimeSettings());
    KRudWriteRendererSetting(rud, scene.GetGlobalCameraSettings());
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

namespace {

// The scene's switcher, when its node holds a switcher: the readers
// renumber the picks of no other, and so neither do the writers.
KRudCameraSwitcher* SwitcherOnItsNode(KRudScene& scene)
{
    KRudCameraSwitcher* switcher = scene.GetGlobalCameraSettings().GetCameraSwitcher();
    KRudNode* node = switcher ? switcher->GetNode() : nullptr;
    // The node is asked for its switcher as well, since a switcher can know a node whose default
    // attribute is another one.
    return node && node->GetCameraSwitcher() ? switcher : nullptr;
}

// Name index (1-based) of the switcher -> 1 + the position among cameras
// of the first whose default attribute bears that name, or -1. Index 0 is
// not a name's.
std::vector<int> CameraNumbersOfNames(const KRudCameraSwitcher& switcher,
                                      const KArrayTemplate<KRudNode*>& cameras)
{
    const int count = switcher.GetCameraNameCount();
    // One slot more than there are names, so that a name's index can be used directly; slot 0
    // stays -1. For the names B, A and the cameras A, B the result is -1, 2, 1.
    std::vector<int> numbers(size_t(count) + 1, -1);
    for (int name = 1; name <= count; ++name) {
        for (int c = 0; c < cameras.GetCount(); ++c) {
            // A node without a default attribute is passed over but still counts in the numbering,
            // because c is its position among all cameras.
            const KRudNodeAttribute* camera = cameras[c]->GetNodeAttribute();
            if (camera && !strcmp(camera->GetName(), switcher.GetCameraName(name - 1))) {
                numbers[size_t(name)] = c + 1;
                break;
            }
        }
    }
    return numbers;
}

// The whole number a pick stands for when it lies in 1..count, else 0.
int PickOf(float value, int count)
{
    // The range is checked before the conversion to int, so large values and NaN give 0 and are
    // not converted. With count 3, 2.7 gives 2, while 0.5 and 3.5 give 0.
    const double whole = double(value);
    return whole >= 1.0 && whole <= double(count) ? int(whole) : 0;
}

// The switcher's "Camera Index" curve in each take of container.
void ForEachPickCurve(KRudCameraSwitcher& switcher, KRudTakeNodeContainer& container,
                      const std::function<void(KFCurve&)>& visit)
{
    // The curves belong to the switcher's property; container serves just to name the takes. A
    // take without a curve is skipped.
    KRudProperty picks = switcher.FindProperty("Camera Index");
    for (int t = 0; t < container.GetTakeNodeCount(); ++t) {
        if (KFCurve* curve = picks.GetKFCurve(nullptr, container.GetTakeNodeName(t)))
            visit(*curve);
    }
}

// The curve's default value and keys that pick n in 1..numbers.size() - 1
// pick numbers[n] instead, unless that is -1; each key changed is told.
void RenumberPicks(KFCurve& curve, const std::vector<int>& numbers)
{
    const int count = int(numbers.size()) - 1;
    // -1 covers both a value that is no pick and a pick without a counterpart; either way the
    // value stays as it is. With numbers -1, 2, 1, a key of 1 becomes 2, a key of 2 becomes 1, and
    // a key of 5 stays 5. Each value is looked up once, so swapped numbers do not undo each other.
    const auto renumbered = [&](float value) {
        const int pick = PickOf(value, count);
        return pick ? numbers[size_t(pick)] : -1;
    };
    if (const int number = renumbered(curve.GetValue()); number != -1)
        curve.SetValue(float(number));
    for (int k = 0; k < curve.KeyGetCount(); ++k) {
        if (const int number = renumbered(curve.KeyGetValue(k)); number != -1) {
            curve.KeySetValue(k, float(number));
            curve.AddChangeEvent(0x2010, k);
        }
    }
}

// The name index (1-based) that picks back camera, which the switcher
// picks by its number but does not name: the first name the switcher has
// already that the camera's default attribute bears (an earlier camera
// bears it too, and the file picks that one instead), else that name
// written after the listed first names of the switcher (the list is
// recorded in preparation before it grows). Either is worded in warnings.
int NamePickedCamera(KRudCameraSwitcher& switcher, const KRudNode& camera, int listed,
                     KRudScenePreparation& preparation, KRudWarnings& warnings)
{
    const KRudNodeAttribute* attribute = camera.GetNodeAttribute();
    const char* name = attribute ? attribute->GetName() : "";
    int index = 1;
    // When no name matches, index ends one past the last name, which is the place AddCameraName
    // then fills. With two names, a new one gets index 3.
    while (index <= switcher.GetCameraNameCount() && strcmp(switcher.GetCameraName(index - 1), name))
        ++index;
    const bool borne = index <= switcher.GetCameraNameCount();
    if (!borne) {
        // True before the first addition alone: after it the switcher has more than listed names,
        // and recording again would take added names for original ones.
        if (switcher.GetCameraNameCount() == listed) {
            std::vector<KString> kept;
            for (int i = 0; i < listed; ++i)
                kept.emplace_back(switcher.GetCameraName(i));
            // kept is captured by value because it outlives this call, but the switcher is
            // captured by reference and must still exist when the recorded step is run.
            preparation.Record([&switcher, kept] {
                switcher.ClearCameraNames();
                for (const KString& each : kept)
                    switcher.AddCameraName(each.Buffer());
            });
        }
        switcher.AddCameraName(name);
    }
    // This decides on the wording alone; the name has been added and the index is returned whether
    // or not a warning is given.
    if (warnings.Names("cameras a switcher picks without naming them")) {
        warnings += "The camera switcher \"";
        warnings += KRudQuotedText(switcher.GetName());
        warnings += "\" picks the camera \"";
        warnings += KRudQuotedText(camera.GetName());
        warnings += borne ? "\" by the name \"" : "\", which its camera names do not list: the name \"";
        warnings += KRudQuotedText(name);
        warnings += borne ? "\", which an earlier camera bears: read back it picks that one.\n"
                          : "\" is written after them.\n";
    }
    return index;
}

}  // namespace

// Turns picks from name indices, as a file counts them, into camera numbers in this scene. A name
// that no camera bears leaves its picks unchanged, and a switcher without names keeps all of them.
void KRudRemapCameraSwitcherIndices(KRudScene& scene)
{
    KRudCameraSwitcher* switcher = SwitcherOnItsNode(scene);
    if (!switcher || switcher->GetCameraNameCount() == 0)
        return;
    KArrayTemplate<KRudNode*> cameras;
    scene.FillNodeArrayByAttributeClass(cameras, KRudCamera::ClassId, false);
    const std::vector<int> numbers = CameraNumbersOfNames(*switcher, cameras);
    ForEachPickCurve(*switcher, *switcher->GetNode(),
                     [&](KFCurve& curve) { RenumberPicks(curve, numbers); });
}

// The way back from KRudRemapCameraSwitcherIndices, for writing: picks turn from camera numbers
// into name indices. Cameras that are picked but not named get a name index first. Changes to
// curves and names are recorded in preparation before they are made.
void KRudNumberCameraSwitcherPicksByName(KRudScene& scene, KRudScenePreparation& preparation,
                                         KRudWarnings& warnings)
{
    KRudCameraSwitcher* switcher = SwitcherOnItsNode(scene);
    if (!switcher || switcher->GetCameraNameCount() == 0)
        return;
    KArrayTemplate<KRudNode*> cameras;
    scene.FillNodeArrayByAttributeClass(cameras, KRudCamera::ClassId, false);
    // The curves are gathered once, as they are gone through twice below: to find the cameras
    // picked, and then to renumber.
    std::vector<KFCurve*> curves;
    ForEachPickCurve(*switcher, *switcher, [&](KFCurve& curve) { curves.push_back(&curve); });

    // Camera number -> the first name that picks it back, or -1.
    const std::vector<int> cameraOfName = CameraNumbersOfNames(*switcher, cameras);
    // The number of names before any is added; NamePickedCamera needs it to tell the first
    // addition from later ones.
    const int listed = int(cameraOfName.size()) - 1;
    std::vector<int> nameOfCamera(size_t(cameras.GetCount()) + 1, -1);
    // Goes backwards so that the lowest index is stored last and wins. If names 1 and 3 both lead
    // to camera 2, its entry is first 3 and then 1.
    for (int name = listed; name >= 1; --name) {
        if (cameraOfName[size_t(name)] != -1)
            nameOfCamera[size_t(cameraOfName[size_t(name)])] = name;
    }
    // Fills the gap in nameOfCamera at the first pick of an unnamed camera, so later picks of it
    // cause neither another name nor another warning. Values that are no camera's number are
    // ignored.
    const auto named = [&](float value) {
        const int camera = PickOf(value, cameras.GetCount());
        if (camera && nameOfCamera[size_t(camera)] == -1)
            nameOfCamera[size_t(camera)] =
                NamePickedCamera(*switcher, *cameras[camera - 1], listed, preparation, warnings);
    };
    // The table must be complete before any pick changes, because it is built from picks that are
    // still camera numbers.
    for (KFCurve* curve : curves) {
        named(curve->GetValue());
        for (int k = 0; k < curve->KeyGetCount(); ++k)
            named(curve->KeyGetValue(k));
    }
    for (KFCurve* curve : curves) {
        // Recorded before the renumbering, so that what is kept is the curve with its camera
        // numbers.
        preparation.RecordCurve(*curve);
        RenumberPicks(*curve, nameOfCamera);
    }
}

}  // namespace rudsdk_20102
