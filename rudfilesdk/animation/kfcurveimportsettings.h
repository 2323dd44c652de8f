#ifndef RUDFILESDK_ANIMATION_KFCURVEIMPORTSETTINGS_H
#define RUDFILESDK_ANIMATION_KFCURVEIMPORTSETTINGS_H

// The fixed settings that steer the processing of animation after import.
// Nothing in the system changes them.

namespace rudsdk_20102 {

// The unroll filter's default quality threshold and quality check.
inline double KFCurveGetUnrollThreshold() { return 0.25; }
inline bool KFCurveGetUnrollQualityCheck() { return false; }

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEIMPORTSETTINGS_H
