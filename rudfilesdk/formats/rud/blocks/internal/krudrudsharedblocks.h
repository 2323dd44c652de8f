// Internal header of the RUD plug-in: scene-settings and node blocks that
// every RUD reader shares, and their writers. Each reads from the block the
// caller entered; each writer writes into the block under way.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSHAREDBLOCKS_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSHAREDBLOCKS_H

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
// What a "Model" block of RUD 6 and 7 files holds before its node
// attribute and property block: "Version" (below 232 the node is marked a
// legacy model, whose skeleton inherit type the scene corrects), then the
// visibility, shading, culling and target rotations above.
void KRudReadModelHead(KRud& rud, KRudNode& node);
// What follows the property block: the pivots and limits taken from the
// properties, "MultiLayer" (true) and "MultiTake" (0).
void KRudReadModelTail(KRud& rud, KRudNode& node);

// "AmbientRenderSettings" { "Version": 101; "AmbientLightColor" }.
void KRudWriteAmbientRenderSettings(KRud& rud, const KRudGlobalLightSettings& light);
// "ShadowPlanes" with its "Plane" fields, "UseShadow" and
// "ShadowIntensity"; nothing without a shadow plane.
void KRudWriteShadowPlanes(KRud& rud, KRudGlobalLightSettings& light);
// "Hidden": "True" for a node that is not visible; "Shading" with the
// letter of a shading mode 1 to 5 (none for another mode).
void KRudWriteVisibilityAndShading(KRud& rud, const KRudNode& node);
// "Culling" with the word of the node's culling type ("CullingOff" for an
// unknown one).
void KRudWriteCulling(KRud& rud, const KRudNode& node);
// "PostTargetRotation" and "UpTargetRotation", each only when it is not
// zero: a reader without them leaves them at zero, as a file without them
// means.
void KRudWriteTargetRotations(KRud& rud, const KRudNode& node);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDSHAREDBLOCKS_H
