// Internal header of the RUD plug-in: the null, light, camera, marker and
// skeleton attribute blocks, stored alike by every RUD reader's files. Each
// reads from the block the caller entered; absent fields keep the defaults
// given.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDATTRIBUTEBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDATTRIBUTEBLOCKS_H

namespace rudsdk_20102 {

class KRud;
class KRudCamera;
class KRudLight;
class KRudMarker;
class KRudNull;
class KRudSkeleton;

// In a "Properties" block, "Size" -> the null's "Size".
void KRudReadNull(KRud& rud, KRudNull& null);
// "Type" and "TypeFlags" "Null", then "Properties" { "Version": 100;
// "Size" } with the null's size (100 without a null).
void KRudWriteNull(KRud& rud, const KRudNull* null);

// "LightTypeVersion" (0); above 201 "Color" (when present), "Intensity",
// "ConeAngle" and "Fog" (0 each); then "LightType" (0) and "CastLight"
// (1, nonzero true) -> "CastLightOnObject".
void KRudReadLight(KRud& rud, KRudLight& light);
// "Type" and "TypeFlags" "Light", the versions (123, 202), "LightType",
// "CastLight", "Color", "Intensity", "ConeAngle" and "Fog".
void KRudWriteLight(KRud& rud, const KRudLight& light);

// The camera fields every encoding keeps in the camera's block: "Position",
// "Up" -> "UpVector" and "LookAt" -> "InterestPosition" (when present),
// "ShowInfoOnMoving" (1), "ShowAudio" (0), "AudioColor" (0, 1, 0) and
// "CameraOrthoZoom" (1) -> "OrthoZoom". Returns "Version" (0), which the
// fields older files keep there depend on.
int KRudReadCamera(KRud& rud, KRudCamera& camera);
// In a "Properties" block "Look", "Size", "Color", "IKPivot" and
// "ShowLabel"; without one (older files) the colour from the default values
// of the "Color" channel's "X", "Y" and "Z". An IK effector's default reach
// from "IKReachTranslation" and "IKReachRotation" (0 each).
void KRudReadMarker(KRud& rud, KRudMarker& marker);
// A limb's "LimbLength"; in a "Properties" block "Size" and, but for a
// root, the limb colour "Color"; without one, a limb node's bare "Size" in
// hundredths. An effector reads nothing.
void KRudReadSkeleton(KRud& rud, KRudSkeleton& skeleton);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDATTRIBUTEBLOCKS_H
