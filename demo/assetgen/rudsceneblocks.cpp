/*
 * Writes two scene-wide blocks straight into an open KRud, field by field and in a fixed order.
 * Each field or block opened is closed again before its writer returns, so the calls nest like
 * brackets and the file position is the only state passed along. Scene information can fail: it
 * hands its property block to the shared object tail and passes that result back. The settings for
 * older readers cannot fail; they are read from the scene's light, time and camera settings and
 * nested in one outer block.
 */
#include "demo/assetgen/rudsceneblocks.h"

#include "demo/assetgen/rudpropertyblock.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"

using namespace rudsdk_20102;

namespace assetgen {

void beginBlock(KRud& rud, const char* name) {
  rud.FieldWriteBegin(name);
  rud.FieldWriteBlockBegin();
}

// Closes in the reverse order of opening, block first and then field. It takes no name, so it ends
// whichever block was opened last.
void endBlock(KRud& rud) {
  rud.FieldWriteBlockEnd();
  rud.FieldWriteEnd();
}

bool writeSceneInfo(KRud& rud, const KRudDocumentInfo& info, std::string& error) {
  // Tested before the first write, so a refusal leaves no half-open field in the file.
  if (info.GetSceneThumbnail()) {
    error = "the generator writes no scene thumbnail";
    return false;
  }
  rud.FieldWriteBegin("SceneInfo");
  // Two strings stand between the field name and its block, so beginBlock cannot open this one;
  // endBlock still closes it.
  rud.FieldWriteString("SceneInfo::GlobalInfo");
  rud.FieldWriteString("UserData");
  rud.FieldWriteBlockBegin();
  rud.FieldWriteNamedString("Type", "UserData");
  rud.FieldWriteNamedInt("Version", 100);
  beginBlock(rud, "MetaData");
  rud.FieldWriteNamedInt("Version", 100);
  rud.FieldWriteNamedKString("Title", info.mTitle);
  rud.FieldWriteNamedKString("Subject", info.mSubject);
  rud.FieldWriteNamedKString("Author", info.mAuthor);
  rud.FieldWriteNamedKString("Keywords", info.mKeywords);
  rud.FieldWriteNamedKString("Revision", info.mRevision);
  rud.FieldWriteNamedKString("Comment", info.mComment);
  endBlock(rud);
  // The result is kept instead of returned at once, so that the block is closed even when a
  // property is refused.
  const bool ok = writeObjectTail(rud, info, nullptr, error);
  endBlock(rud);
  return ok;
}

namespace {

// Alpha is passed apart from the colour because the callers differ: ambient light gives its own,
// fog a fixed 1.0.
void writeColor(KRud& rud, const char* name, const KRudColor& color, double alpha) {
  const double values[4] = {color.GetRed(), color.GetGreen(), color.GetBlue(), alpha};
  rud.FieldWriteNamedDoubles(name, values, 4);
}

void writeLightSettings(KRud& rud, KRudGlobalLightSettings& light) {
  beginBlock(rud, "AmbientRenderSettings");
  rud.FieldWriteNamedInt("Version", 101);
  const KRudColor ambient = light.GetAmbientColor();
  writeColor(rud, "AmbientLightColor", ambient, ambient.GetAlpha());
  endBlock(rud);

  beginBlock(rud, "FogOptions");
  rud.FieldWriteNamedInt("FlogEnable", light.GetFogEnable() ? 1 : 0);
  rud.FieldWriteNamedInt("FogMode", light.GetFogMode());
  rud.FieldWriteNamedDouble("FogDensity", light.GetFogDensity());
  rud.FieldWriteNamedDouble("FogStart", light.GetFogStart());
  rud.FieldWriteNamedDouble("FogEnd", light.GetFogEnd());
  writeColor(rud, "FogColor", light.GetFogColor(), 1.0);
  endBlock(rud);

  // With no planes the whole block is left out, and with it the shadow switch and intensity
  // written at its end.
  const int planes = light.GetShadowPlaneCount();
  if (planes == 0)
    return;
  beginBlock(rud, "ShadowPlanes");
  rud.FieldWriteNamedInt("Version", 108);
  rud.FieldWriteNamedInt("Count", planes);
  for (int i = 0; i < planes; ++i) {
    const KRudShadowPlane& plane = *light.GetShadowPlane(i);
    rud.FieldWriteBegin("Plane");
    rud.FieldWriteDoubles(plane.mOrigin.Data(), 3);
    rud.FieldWriteDoubles(plane.mNormal.Data(), 3);
    rud.FieldWriteInt(plane.mEnable ? 1 : 0);
    rud.FieldWriteEnd();
  }
  rud.FieldWriteNamedInt("UseShadow", light.GetShadowEnable() ? 1 : 0);
  rud.FieldWriteNamedDouble("ShadowIntensity", light.GetShadowIntensity());
  endBlock(rud);
}

void writeTimeSettings(KRud& rud, KRudGlobalTimeSettings& time) {
  beginBlock(rud, "Settings");
  rud.FieldWriteNamedString("FrameRate", time.GetTimeModeName().Buffer());
  rud.FieldWriteNamedInt("TimeFormat", time.GetTimeProtocol());
  rud.FieldWriteNamedInt("SnapOnFrames", time.GetSnapOnFrameMode());
  rud.FieldWriteNamedInt("ReferenceTimeIndex", time.GetCurrentTimeMarker());
  for (int i = 0; i < time.GetTimeMarkerCount(); ++i) {
    const KRudTimeMarker& marker = *time.GetTimeMarker(i);
    // As with the scene information, a value precedes the block: the marker's name, so the field
    // is opened by hand.
    rud.FieldWriteBegin("TimeMarker");
    rud.FieldWriteKString(marker.mName);
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedTime("Time", marker.mTime);
    rud.FieldWriteNamedInt("Loop", marker.mLoop ? 1 : 0);
    endBlock(rud);
  }
  KTime start, stop;
  time.GetTimelineDefaultTimeSpan(start, stop);
  // The span is written as the raw 64-bit counts of the two times, while a marker's time goes
  // through the time writer.
  rud.FieldWriteNamedLongLong("TimeLineStartTime", start.Get());
  rud.FieldWriteNamedLongLong("TimeLineStopTime", stop.Get());
  endBlock(rud);
}

} // namespace

void writeVersion5(KRud& rud, const KRudScene& scene) {
  beginBlock(rud, "Version5");
  writeLightSettings(rud, scene.GetGlobalLightSettings());
  writeTimeSettings(rud, scene.GetGlobalTimeSettings());
  const KRudGlobalCameraSettings& cameras = scene.GetGlobalCameraSettings();
  // Nested inside the outer block, hence the two closing calls in a row below.
  beginBlock(rud, "RendererSetting");
  rud.FieldWriteNamedString("DefaultCamera", cameras.GetDefaultCamera());
  rud.FieldWriteNamedInt("DefaultViewingMode", cameras.GetDefaultViewingMode());
  endBlock(rud);
  endBlock(rud);
}

} // namespace assetgen
