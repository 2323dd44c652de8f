// Internal header of the animation library: the key versions of curve
// storage and the tangent conversion of files older than key version 4000.
#ifndef RUDFILESDK_ANIMATION_INTERNAL_KFCURVERUD_H
#define RUDFILESDK_ANIMATION_INTERNAL_KFCURVERUD_H

namespace rudsdk_20102 {

class KFCurve;

constexpr int kKFCurveKeyVersion = 4005;
constexpr int kKFCurveKeyVersionLegacy = 4004;
// Below this version tangents were stored in the old encoding.
constexpr int kKFCurveKeyVersionModernTangents = 4000;

// Turns the keys of a curve read from an old file into today's tangent
// modes, keeping its shape.
void KFCurveConvertOldTangents(KFCurve& pCurve);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_INTERNAL_KFCURVERUD_H
