// Tangents of curves stored before key version 4000: the old auto and TCB
// keys are turned into today's modes so that the curve keeps its shape.

#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/animation/internal/kfcurverud.h"
#include "rudfilesdk/animation/kfcurve.h"

namespace rudsdk_20102 {

namespace {

// Exactly the given tangent mode on a cubic key.
bool IsCubicMode(const KFCurve& pCurve, int pIndex, uint32_t pMode) {
    const KFCurveKey& key = pCurve.KeyGet(pIndex);
    return key.IsCubic() && key.GetTangentMode() == pMode;
}

bool IsAuto(const KFCurve& pCurve, int pIndex) {
    return IsCubicMode(pCurve, pIndex, eKFCURVE_TANGENT_AUTO);
}

bool IsTCB(const KFCurve& pCurve, int pIndex) {
    return IsCubicMode(pCurve, pIndex, eKFCURVE_TANGENT_TCB);
}

bool IsUserOrBreak(const KFCurve& pCurve, int pIndex) {
    return IsCubicMode(pCurve, pIndex, eKFCURVE_TANGENT_USER) ||
           IsCubicMode(pCurve, pIndex, eKFCURVE_TANGENT_BREAK);
}

// Cubic with the tangent mode and the two slope words.
void MakeCubic(KFCurveKey& pKey, uint32_t pMode, float pRight, float pNextLeft) {
    // Word 0 is the slope leaving this key and word 1 the slope arriving at the next one, so a
    // key's incoming slope is found in the key before it.
    pKey.SetInterpolation(eKFCURVE_INTERPOLATION_CUBIC);
    pKey.SetTangentMode(pMode);
    pKey.SetDataWord(0, pRight);
    pKey.SetDataWord(1, pNextLeft);
}

double Slope(const KFCurve& pCurve, int pFrom, int pTo) {
    // In value units per second: from 1 to 4 in 0.5 s is 6. The two keys must have different
    // times.
    return (pCurve.KeyGetValue(pTo) - pCurve.KeyGetValue(pFrom)) /
           KFCurveSeconds(pCurve.KeyGetTime(pFrom), pCurve.KeyGetTime(pTo));
}

}  // namespace

// Works in three passes whose directions matter, as each tests modes that the pass itself changes.
// The curve must have at least one key, because the last one is fetched without a check.
void KFCurveConvertOldTangents(KFCurve& pCurve) {
    const int count = pCurve.KeyGetCount();
    const int last = count - 1;
    KFCurveKey& lastKey = pCurve.KeyGet(last);
    lastKey.SetInterpolation(eKFCURVE_INTERPOLATION_CUBIC);
    lastKey.SetTangentMode(eKFCURVE_TANGENT_AUTO);

    // Going backwards, the key before i still has its old mode while those after it are already
    // converted.
    for (int i = last; i >= 1; --i) {
        KFCurveKey& key = pCurve.KeyGet(i);
        const KFCurveKey& previous = pCurve.KeyGet(i - 1);
        const int previousIndex = i - 1;
        const bool hasNext = i < last;
        if (key.GetInterpolation() == eKFCURVE_INTERPOLATION_LINEAR && IsTCB(pCurve, previousIndex)) {
            // Read while the key is still linear, so that the cubic replacement gets the slope of
            // the line.
            const float slope = pCurve.KeyGetRightDerivative(i);
            MakeCubic(key, eKFCURVE_TANGENT_BREAK, slope, slope);
        } else if (IsAuto(pCurve, i)) {
            float nextSlope = 0.0f;
            // The last key has no chord after it, so the curve arrives there with the slope of the
            // final chord.
            if (i == last - 1) {
                nextSlope = static_cast<float>(Slope(pCurve, i, i + 1));
            } else if (hasNext) {
                nextSlope = pCurve.KeyGetRightDerivative(i + 1);
            }
            if (IsUserOrBreak(pCurve, previousIndex)) {
                MakeCubic(key, eKFCURVE_TANGENT_USER, previous.GetDataWord(1), nextSlope);
            } else if (IsTCB(pCurve, previousIndex)) {
                // The key borrows the previous key's TCB values first, so that the left derivative
                // read below is computed from them. The last key simply stays TCB.
                key.SetTangentMode(eKFCURVE_TANGENT_TCB);
                for (int word = 0; word < 3; ++word) key.SetDataWord(word, previous.GetDataWord(word));
                if (hasNext) MakeCubic(key, eKFCURVE_TANGENT_USER, pCurve.KeyGetLeftDerivative(i), nextSlope);
            } else if (previous.GetInterpolation() == eKFCURVE_INTERPOLATION_CONSTANT) {
                MakeCubic(key, eKFCURVE_TANGENT_USER, 0.0f, nextSlope);
            }
        } else if (IsCubicMode(pCurve, i, eKFCURVE_TANGENT_USER) && IsTCB(pCurve, previousIndex)) {
            key.SetTangentMode(eKFCURVE_TANGENT_BREAK);
        }
    }

    // Only the final key of a run of auto keys becomes a user key: in auto, auto, TCB the first
    // was tested while the second was still auto. A backward pass would convert the whole run.
    for (int i = 1; i < count; ++i) {
        if (!IsAuto(pCurve, i - 1) || IsAuto(pCurve, i)) continue;
        const float right = pCurve.KeyGetRightDerivative(i - 1);
        const float nextLeft = pCurve.KeyGetRightDerivative(i);
        MakeCubic(pCurve.KeyGet(i - 1), eKFCURVE_TANGENT_USER, right, nextLeft);
    }

    // Going backwards, a TCB key is tested before the one ahead of it turns into a break key, so
    // only the first TCB key after a user or break key is converted.
    for (int i = last; i >= 1; --i) {
        if (!IsTCB(pCurve, i) || !IsUserOrBreak(pCurve, i - 1)) continue;
        KFCurveKey& key = pCurve.KeyGet(i);
        // Saved now because MakeCubic overwrites words 0 and 1.
        const double t = key.GetDataWord(0), c = key.GetDataWord(1), b = key.GetDataWord(2);
        const float right = pCurve.KeyGetRightDerivative(i);
        float nextLeft = i < last ? pCurve.KeyGetLeftDerivative(i + 1) : 0.0f;
        if (i < last && !IsTCB(pCurve, i + 1)) {
            const double toNext = Slope(pCurve, i, i + 1);
            if (i + 1 < last) {
                // Applies this key's TCB values at the next key. With all three 0 and chords of 2
                // and 4 the slope is 3; at the last key only the chord of 2 remains and is taken
                // in full.
                nextLeft = static_cast<float>(0.5 * (1 - t) *
                                              ((1 + b) * (1 - c) * toNext + (1 - b) * (1 + c) * Slope(pCurve, i + 1, i + 2)));
            } else {
                nextLeft = static_cast<float>((1 - t) * (1 + b) * (1 - c) * toNext);
            }
        }
        MakeCubic(key, eKFCURVE_TANGENT_BREAK, right, nextLeft);
    }
}

}  // namespace rudsdk_20102
