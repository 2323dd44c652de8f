/*
 * Packs a key's tangent data into an array of 16-bit values. The first four elements hold two full
 * floats, and the next four hold two weights and two velocities as scaled integers. GetDataFloat
 * and SetDataFloat hide that split behind item numbers 0 to 5, while Set and SetTCB fill a whole
 * key through them. A TCB key lays a third float over the two weights, so the tangent mode decides
 * how those elements must be read.
 */
#include "rudfilesdk/animation/kfcurve.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace rudsdk_20102 {

namespace {

// value x 9999 truncated toward zero, as the 16-bit form stores it.
// Velocities are not clamped: values beyond the 16-bit range saturate.
int16_t ToStored(float pValue) {
    // With the factor 9999 a weight of 1/3 is stored as 3333, while a velocity of 4 would be 39996
    // and is held at 32767, which reads back as about 3.277.
    const double stored = static_cast<double>(pValue) * kKFCurveWeightDivisor;
    if (!(stored > INT16_MIN)) return stored < 0 ? INT16_MIN : 0;  // NaN gives 0
    return stored < INT16_MAX ? static_cast<int16_t>(stored) : INT16_MAX;
}

float ClampWeight(float pWeight) {
    return static_cast<float>(
        std::min(std::max(static_cast<double>(pWeight), kKFCurveMinWeight), kKFCurveMaxWeight));
}

}  // namespace

float KFCurveKey::GetDataWord(int pIndex) const {
    // The bytes are copied because a 16-bit array may not be read through a float pointer.
    float value;
    std::memcpy(&value, &mData[2 * pIndex], sizeof value);
    return value;
}

void KFCurveKey::SetDataWord(int pIndex, float pValue) {
    std::memcpy(&mData[2 * pIndex], &pValue, sizeof pValue);
}

float KFCurveKey::GetDataFloat(int pItem) const {
    if (pItem < 2) return GetDataWord(pItem);
    return static_cast<float>(mData[4 + (pItem - 2)] / kKFCurveWeightDivisor);
}

void KFCurveKey::SetDataFloat(int pItem, float pValue) {
    if (pItem < 2) {
        SetDataWord(pItem, pValue);
        return;
    }
    // Items 2 and 3 are the weights and are limited to their range; the velocities in 4 and 5 pass
    // on as given.
    if (pItem < 4) pValue = ClampWeight(pValue);
    mData[4 + (pItem - 2)] = ToStored(pValue);
}

void KFCurveKey::ResetWeightsAndVelocities() {
    mFlags &= ~static_cast<uint32_t>(eKFCURVE_WEIGHTED_ALL | eKFCURVE_VELOCITY_ALL);
    mData[4] = mData[5] = kKFCurveDefaultWeight;
    mData[6] = mData[7] = 0;
}

void KFCurveKey::Set(KTime pTime, float pValue, uint32_t pInterpolation, uint32_t pTangentMode,
                     float pData0, float pData1, uint32_t pWeightedMode, float pWeight0,
                     float pWeight1, float pVelocity0, float pVelocity1) {
    SetTime(pTime);
    mValue = pValue;
    SetInterpolation(pInterpolation);
    SetTangentMode(pTangentMode);
    SetDataWord(0, pData0);
    SetDataWord(1, pData1);
    mFlags = (mFlags & ~static_cast<uint32_t>(eKFCURVE_WEIGHTED_ALL)) |
             (pWeightedMode & eKFCURVE_WEIGHTED_ALL);
    SetDataFloat(2, pWeight0);
    SetDataFloat(3, pWeight1);
    SetDataFloat(4, pVelocity0);
    SetDataFloat(5, pVelocity1);
    mFlags &= ~static_cast<uint32_t>(eKFCURVE_SETTER_CLEARED);
}

void KFCurveKey::SetTCB(KTime pTime, float pValue, float pTension, float pContinuity, float pBias) {
    SetTime(pTime);
    mValue = pValue;
    // Must be asked before the flags below make the key cubic, or the reset would not happen for a
    // key coming from another interpolation.
    if (!IsCubic()) ResetWeightsAndVelocities();
    // Cubic TCB: clamp, auto, user, break and the low interpolation bits go.
    mFlags = (mFlags & ~0x1D06u) | eKFCURVE_TANGENT_TCB | eKFCURVE_INTERPOLATION_CUBIC;
    SetDataWord(0, pTension);
    SetDataWord(1, pContinuity);
    // Word 2 covers mData[4] and mData[5], the place of the weights, so the bias overwrites them;
    // the velocities after it stay.
    SetDataWord(2, pBias);
    mFlags &= ~static_cast<uint32_t>(eKFCURVE_SETTER_CLEARED);
}

}  // namespace rudsdk_20102
