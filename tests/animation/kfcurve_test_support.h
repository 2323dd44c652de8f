#ifndef TESTS_ANIMATION_KFCURVE_TEST_SUPPORT_H
#define TESTS_ANIMATION_KFCURVE_TEST_SUPPORT_H

// Helpers of the curve tests: times in seconds and curves built from a
// short list of keys.

#include <cstdint>
#include <initializer_list>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/ktime.h"

namespace kfcurvetest {

using rudsdk_20102::KFCurve;
using rudsdk_20102::KFCurveKey;
using rudsdk_20102::KTime;

// Short names of the key kinds the tests use most.
constexpr uint32_t kConstant = rudsdk_20102::eKFCURVE_INTERPOLATION_CONSTANT;
constexpr uint32_t kLinear = rudsdk_20102::eKFCURVE_INTERPOLATION_LINEAR;
constexpr uint32_t kCubic = rudsdk_20102::eKFCURVE_INTERPOLATION_CUBIC;
constexpr uint32_t kUser = rudsdk_20102::eKFCURVE_TANGENT_USER;

inline KTime Seconds(double pSeconds) {
    return KTime(static_cast<int64_t>(pSeconds * KTime::kTicksPerSecond));
}

// One key of a test curve: time in seconds, value, interpolation, tangent
// mode and the two data words.
struct KeySpec {
    double mSeconds;
    float mValue;
    uint32_t mInterpolation = rudsdk_20102::eKFCURVE_INTERPOLATION_CUBIC;
    uint32_t mTangentMode = rudsdk_20102::eKFCURVE_TANGENT_AUTO;
    float mData0 = 0.0f;
    float mData1 = 0.0f;
};

inline KFCurveKey MakeKey(const KeySpec& pSpec) {
    KFCurveKey key;
    key.Set(Seconds(pSpec.mSeconds), pSpec.mValue, pSpec.mInterpolation, pSpec.mTangentMode,
            pSpec.mData0, pSpec.mData1);
    return key;
}

// Adds the keys (in any order) to the curve.
inline void AddKeys(KFCurve& pCurve, std::initializer_list<KeySpec> pKeys) {
    for (const KeySpec& key : pKeys) pCurve.KeyAdd(Seconds(key.mSeconds), MakeKey(key));
}

// A curve of linear keys at 0, 1, 2 ... seconds with the given values.
inline void AddLinearKeys(KFCurve& pCurve, std::initializer_list<float> pValues) {
    double seconds = 0.0;
    for (float value : pValues) {
        pCurve.KeyAdd(Seconds(seconds), MakeKey({seconds, value, kLinear, 0}));
        seconds += 1.0;
    }
}

}  // namespace kfcurvetest

#endif  // TESTS_ANIMATION_KFCURVE_TEST_SUPPORT_H
