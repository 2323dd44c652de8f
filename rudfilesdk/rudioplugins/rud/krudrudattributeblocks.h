// Internal header of the RUD plug-in: the null, light and camera attribute
// blocks, stored alike by every RUD reader's files. Each reads from the block the
// caller entered; absent fields keep the defaults given.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDATTRIBUTEBLOCKS_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDATTRIBUTEBLOCKS_H

namespace rudsdk_20102 {

class KRud;
class KRudCamera;
class KRudLight;
class KRudNull;

// In a "Properties" block, "Size" -> the null's "Size".
void KRudReadNull(KRud& rud, KRudNull& null);
// "LightTypeVersion" (0); above 201 "Color" (when present), "Intensity",
// "ConeAngle" and "Fog" (0 each); then "LightType" (0) and "CastLight"
// (1, nonzero true) -> "CastLightOnObject".
void KRudReadLight(KRud& rud, KRudLight& light);
// The camera fields every encoding keeps in the camera's block: "Position",
// "Up" -> "UpVector" and "LookAt" -> "InterestPosition" (when present),
// "ShowInfoOnMoving" (1), "ShowAudio" (0), "AudioColor" (0, 1, 0) and
// "CameraOrthoZoom" (1) -> "OrthoZoom". "Version" is read and not used.
void KRudReadCamera(KRud& rud, KRudCamera& camera);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDATTRIBUTEBLOCKS_H
