// Internal header of the RUD plug-in: the scene-wide blocks that every RUD
// reader reads alike (time, renderer, fog and camera switcher settings,
// the "Version5" block of the light and time settings), their writers and
// the name rules they share. Each reads from the block the caller entered;
// a missing block or field leaves the defaults given. Each writer writes
// into the block under way.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSCENESETTINGS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSCENESETTINGS_H

#include <functional>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;
class KRudCamera;
class KRudCameraSwitcher;
class KRudGlobalCameraSettings;
class KRudGlobalLightSettings;
class KRudGlobalTimeSettings;
class KRudScene;
class KRudScenePreparation;
class KRudWarnings;

// The timeline span: RUD 6 files store it with the time settings and give
// one second when they do not; RUD 5 files have none and leave it alone.
enum class KRudTimeline { eREAD, eLEAVE };

// read() inside the block of the next field called name, when it has one.
void KRudReadInBlock(KRud& rud, const char* name, const std::function<void()>& read);
// write() inside the block of a new field called name, whose value is label
// when one is given.
void KRudWriteInBlock(KRud& rud, const char* name, const char* label,
                      const std::function<void()>& write);

// The text after the first "::" ("Marker::Start" gives "Start"), or all
// of it.
KString KRudRemoveNamePrefix(const KString& name);
// The seven producer camera names, "Producer Perspective" first.
constexpr int kRudProducerCameraCount = 7;
extern const char* const kRudProducerCameraNames[kRudProducerCameraCount];
// One of the seven producer camera names ("Producer Perspective" ...
// "Producer Bottom"), compared exactly.
bool KRudIsProducerCameraName(const char* name);
// The producer camera of the settings of that name, or null (also when
// its slot is empty).
KRudCamera* KRudFindProducerCamera(const KRudGlobalCameraSettings& cameras, const KString& name);
// "Model::" before a producer camera or "Camera Switcher" is dropped; any
// other name is kept.
KString KRudConvertProducerCameraName(const KString& name);

// The settings restored to their defaults, then the "Settings" block's
// time fields.
void KRudReadTimeSettings(KRud& rud, KRudGlobalTimeSettings& settings, KRudTimeline timeline);
// Inside an entered "Settings" block: the time mode ("FrameRate", else
// "TimeMode"), "TimeFormat", "SnapOnFrames", the timeline when asked, and
// the "TimeMarker" fields with "ReferenceTimeIndex".
void KRudReadTimeFields(KRud& rud, KRudGlobalTimeSettings& settings, KRudTimeline timeline);
// "RendererSetting": the default camera (name prefix dropped, producer
// names converted) and the default viewing mode.
void KRudReadRendererSetting(KRud& rud, KRudGlobalCameraSettings& cameras);
// "FogOptions" into the light settings; the fog colour is white without
// "FogColor", and its alpha always 1.
void KRudReadFogOptions(KRud& rud, KRudGlobalLightSettings& light);
// "Switcher": read into the scene's camera switcher, when it has one.
void KRudReadCameraSwitcherSettings(KRud& rud, KRudScene& scene);
// "CameraId" and the "CameraIndexName" values (prefixes dropped) of the
// current block. True.
bool KRudReadCameraSwitcher(KRud& rud, KRudCameraSwitcher& switcher);
// The light settings restored to their defaults, then "AmbientRenderSettings",
// "FogOptions" and "ShadowPlanes".
void KRudReadLightSettings(KRud& rud, KRudGlobalLightSettings& light);
// "Version5": the light settings, the time settings and the renderer
// setting.
void KRudReadVersion5Settings(KRud& rud, KRudScene& scene, KRudTimeline timeline);
// Once the scene is read: the switcher's "Camera Index" curves count
// cameras in the order of its camera names; they are turned to the order
// of the scene's camera nodes.
void KRudRemapCameraSwitcherIndices(KRudScene& scene);
// Before a write, its counterpart: the switcher's "Camera Index" curves
// (recorded in preparation first) are turned from the order of the scene's
// camera nodes to the order of its camera names, so that a reader that
// turns them back picks the cameras the scene picks. A camera picked that
// no name picks back has its name written after the others (the names
// recorded first), and is named in warnings.
void KRudNumberCameraSwitcherPicksByName(KRudScene& scene, KRudScenePreparation& preparation,
                                         KRudWarnings& warnings);

// "Settings": the time mode's name, "TimeFormat", "SnapOnFrames",
// "ReferenceTimeIndex", the "TimeMarker" fields and the timeline span.
void KRudWriteTimeSettings(KRud& rud, KRudGlobalTimeSettings& settings);
// The fields of "Settings" above into the block under way; RUD 5 files
// (KRudTimeline::eLEAVE) have the time mode's "TimeMode" code first and no
// timeline span.
void KRudWriteTimeFields(KRud& rud, KRudGlobalTimeSettings& settings, KRudTimeline timeline);
// "RendererSetting": "DefaultCamera" and "DefaultViewingMode".
void KRudWriteRendererSetting(KRud& rud, const KRudGlobalCameraSettings& cameras);
// "FogOptions": its switch (spelled "FlogEnable"), mode, density, range and
// colour, whose alpha is written as 1.
void KRudWriteFogOptions(KRud& rud, const KRudGlobalLightSettings& light);
// The switcher's fields: "Version", "Name", "CameraId", "CameraName" (100)
// and "CameraIndexName" with its camera names.
void KRudWriteCameraSwitcher(KRud& rud, const KRudCameraSwitcher& switcher);
// "Version5": "AmbientRenderSettings", "FogOptions", "ShadowPlanes" (when
// the scene has any), "Settings" and "RendererSetting".
void KRudWriteVersion5Settings(KRud& rud, KRudScene& scene);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSCENESETTINGS_H
