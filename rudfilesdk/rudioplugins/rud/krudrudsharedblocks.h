// Internal header of the RUD plug-in: readers of scene-settings blocks that
// every RUD reader shares. Each reads from the block the caller entered.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDSHAREDBLOCKS_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDSHAREDBLOCKS_H

namespace rudsdk_20102 {

class KRud;
class KRudGlobalLightSettings;
class KRudNode;

// "AmbientRenderSettings" { "AmbientLightColor" }: the ambient colour.
void KRudReadAmbientRenderSettings(KRud& rud, KRudGlobalLightSettings& light);
// Removes every shadow plane, then reads "ShadowPlanes": its "Plane"
// fields (at most "Count" of them), "UseShadow" and "ShadowIntensity".
void KRudReadShadowPlanes(KRud& rud, KRudGlobalLightSettings& light);

// The node is visible unless "Hidden" is "True" (any case); "Shading" gives
// the shading mode by its letter ('W' 1, 'F' 2, 'Y' 3, 'T' 4, 'U' 5; else 0).
void KRudReadVisibilityAndShading(KRud& rud, KRudNode& node);
// "Culling": "CullingOff", "CullingOnCCW" or "CullingOnCW"; else off.
void KRudReadCulling(KRud& rud, KRudNode& node);
// "PostTargetRotation" and "UpTargetRotation" (zero when absent).
void KRudReadTargetRotations(KRud& rud, KRudNode& node);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDSHAREDBLOCKS_H
