#ifndef RUDFILESDK_ANIMATION_KFCURVEIMPORTSETTINGS_H
#define RUDFILESDK_ANIMATION_KFCURVEIMPORTSETTINGS_H

// The fixed settings that steer the processing of animation after import.
// Nothing in the system changes them.

#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

// The sampling period of layer merging and time-warp baking after import:
// one frame at 30 frames per second.
inline KTime KFCurveGetPlotPeriod() { return KTime(KTime::kTicksPerSecond / 30); }
// Whether constant runs of keys are reduced after import.
inline bool KFCurveGetReduceConstantKeys() { return true; }

// The rotation filter run on merged and baked channels after import.
enum EKFCurveRotationFilter {
    eKFCURVE_ROTATION_FILTER_NONE = 0,
    eKFCURVE_ROTATION_FILTER_GIMBLE_KILLER = 1,
    eKFCURVE_ROTATION_FILTER_UNROLL = 2,
};
constexpr int kKFCurveRotationFilterAfterImport = eKFCURVE_ROTATION_FILTER_UNROLL;

// The unroll filter's default quality threshold and quality check.
inline double KFCurveGetUnrollThreshold() { return 0.25; }
inline bool KFCurveGetUnrollQualityCheck() { return false; }

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEIMPORTSETTINGS_H
