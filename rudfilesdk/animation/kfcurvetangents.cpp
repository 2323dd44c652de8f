// Key tangents: derivatives by tangent mode, automatic biases and clamping,
// weights and velocities, and the saved descriptions of one side of a key.

#include <algorithm>
#include <cmath>

#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvebias.h"

namespace rudsdk_20102 {

namespace {

// Reads and writes the slope, bias, weight and velocity on each side of a curve key. A segment's
// data lives in the key that starts it: word 0 and items 2 and 4 serve that key's right side, word
// 1 and items 3 and 5 the left side of the next key, so left-side methods mostly work on key
// pIndex - 1. TCB keys instead hold tension, continuity and bias in words 0 to 2. The derivative
// and auto methods convert between slopes and biases, the tangent descriptions bundle all values
// of a side, and setters that change a key report it through AddChangeEvent.
constexpr float kOneThird = 1.0f / 3.0f;

bool HasBreak(const KFCurveKey& pKey) {
    return (pKey.GetFlags() & eKFCURVE_GENERIC_BREAK) != 0;
}

// Clears or sets bits of a key's flag word.
void SetFlag(KFCurveKey& pKey, uint32_t pBit, bool pOn) {
    pKey.SetFlags(pOn ? pKey.GetFlags() | pBit : pKey.GetFlags() & ~pBit);
}

}  // namespace

// --- Derivatives ----------------------------------------------------------------

float KFCurve::KeyGetRightDerivative(int pIndex) const {
    const int count = mKeyCount;
    // The last key starts no segment, so it takes the slope arriving from the left; a lone key has
    // slope 0. KeyGetLeftDerivative turns back here only for keys that are not last, so the two
    // methods cannot call each other endlessly.
    if (pIndex >= count - 1) return count > 1 ? KeyGetLeftDerivative(pIndex) : 0.0f;
    const KFCurveKey& key = *KeyAt(pIndex);
    const KFCurveKey& next = *KeyAt(pIndex + 1);
    // Slopes are value change per second. The divisions below need neighbouring keys to have
    // different times.
    const double toNext = KFCurveSeconds(key.GetTime(), next.GetTime());
    switch (key.GetInterpolation()) {
    case eKFCURVE_INTERPOLATION_CONSTANT:
        return 0.0f;
    case eKFCURVE_INTERPOLATION_LINEAR:
        return static_cast<float>((next.mValue - key.mValue) / toNext);
    case eKFCURVE_INTERPOLATION_CUBIC:
        break;
    default:
        return 0.0f;
    }
    switch (key.GetTangentType()) {
    case eKFCURVE_TANGENT_USER:
    case eKFCURVE_TANGENT_BREAK:
        // A user key stores its right slope directly, while an auto key stores a bias in the same
        // word that must be converted before use.
        return key.GetDataWord(0);
    case eKFCURVE_TANGENT_AUTO:
    case eKFCURVE_TANGENT_AUTO_BREAK: {
        bool left, right;
        KeyGetClampState(pIndex, left, right);
        // A clamped side is flat whatever bias is stored; the bias itself stays in the key.
        if (right) return 0.0f;
        return static_cast<float>(KFCurveBiasToRightDerivative(key.GetDataWord(0), *this, pIndex));
    }
    case eKFCURVE_TANGENT_TCB: {
        const double t = key.GetDataWord(0), c = key.GetDataWord(1), b = key.GetDataWord(2);
        const double outgoing = (next.mValue - key.mValue) / toNext;
        // The first key has no incoming segment, so the outgoing chord stands alone, without the
        // factor 0.5. With tension, continuity and bias all 0 the result is simply that chord's
        // slope.
        if (pIndex == 0) return static_cast<float>((1 - t) * (1 - c) * (1 - b) * outgoing);
        const KFCurveKey& previous = *KeyAt(pIndex - 1);
        const double incoming = (key.mValue - previous.mValue) / KFCurveSeconds(previous.GetTime(), key.GetTime());
        // A weighted mean of the two chord slopes. With all parameters 0 and chords of 2 and 4 it
        // gives 0.5 * (2 + 4) = 3; a tension of 1 makes the tangent flat.
        return static_cast<float>(0.5 * (1 - t) *
                                  ((1 + b) * (1 + c) * incoming + (1 - b) * (1 - c) * outgoing));
    }
    default:
        return 0.0f;
    }
}

// The incoming TCB tangent at key i > 0 for the tension, continuity and bias.
static double TCBLeftDerivative(const KFCurve& pCurve, int pIndex, double pT, double pC, double pB) {
    // Callers must pass an index of at least 1, since the previous key is read here;
    // KeyGetLeftDerivative returns early for key 0.
    const double incoming = (pCurve.KeyGetValue(pIndex) - pCurve.KeyGetValue(pIndex - 1)) /
                            KFCurveSeconds(pCurve.KeyGetTime(pIndex - 1), pCurve.KeyGetTime(pIndex));
    if (pIndex == pCurve.KeyGetCount() - 1) return (1 - pT) * (1 - pC) * (1 + pB) * incoming;
    const double outgoing = (pCurve.KeyGetValue(pIndex + 1) - pCurve.KeyGetValue(pIndex)) /
                            KFCurveSeconds(pCurve.KeyGetTime(pIndex), pCurve.KeyGetTime(pIndex + 1));
    // Continuity has the opposite sign from the right-hand formula, so a nonzero value makes a
    // corner. For chords 2 and 4 and continuity 0.5, the left slope is 0.5 * (0.5 * 2 + 1.5 * 4) =
    // 3.5 and the right one 0.5 * (1.5 * 2 + 0.5 * 4) = 2.5.
    return 0.5 * (1 - pT) * ((1 + pB) * (1 - pC) * incoming + (1 - pB) * (1 + pC) * outgoing);
}

// The slope with which the curve arrives at a key depends on both ends of the segment: the
// previous key's interpolation decides first, then this key's own interpolation and tangent type
// decide how the previous key's word 1 is to be read.
float KFCurve::KeyGetLeftDerivative(int pIndex) const {
    const int count = mKeyCount;
    // The first key has no incoming segment and takes its right slope instead.
    if (pIndex == 0) return count > 1 ? KeyGetRightDerivative(0) : 0.0f;
    const KFCurveKey& previous = *KeyAt(pIndex - 1);
    const KFCurveKey& key = *KeyAt(pIndex);
    switch (previous.GetInterpolation()) {
    case eKFCURVE_INTERPOLATION_LINEAR:
        return static_cast<float>((key.mValue - previous.mValue) /
                                  KFCurveSeconds(previous.GetTime(), key.GetTime()));
    case eKFCURVE_INTERPOLATION_CUBIC:
        break;
    default:
        return 0.0f;
    }
    // This word is a slope or a bias depending on the two keys. If this key is cubic, its own
    // tangent type decides: user means slope, auto means bias. If it is not cubic, the previous
    // key's type decides. KeySetLeftDerivative and KeySetLeftAuto write by the same rule, so the
    // three must change together.
    const float nextLeftWord = previous.GetDataWord(1);
    const uint32_t previousType = previous.GetTangentType();
    const bool previousTCB = previousType == eKFCURVE_TANGENT_TCB;
    const bool previousAuto =
        previousType == eKFCURVE_TANGENT_AUTO || previousType == eKFCURVE_TANGENT_AUTO_BREAK;
    const bool previousUser =
        previousType == eKFCURVE_TANGENT_USER || previousType == eKFCURVE_TANGENT_BREAK;
    const bool notLast = pIndex < count - 1;

    switch (key.GetInterpolation()) {
    case eKFCURVE_INTERPOLATION_CUBIC:
        switch (key.GetTangentType()) {
        case eKFCURVE_TANGENT_AUTO:
        case eKFCURVE_TANGENT_AUTO_BREAK: {
            bool left, right;
            KeyGetClampState(pIndex, left, right);
            if (count < 2 || left) return 0.0f;
            float bias = nextLeftWord;
            // Word 1 of a TCB key is its continuity, not a bias, so a replacement is needed: 100
            // for a broken key, the same number KeyGetLeftAuto returns, otherwise this key's own
            // right bias with the sign reversed, or 0 on the last key.
            if (previousTCB) bias = HasBreak(key) ? 100.0f : (notLast ? -key.GetDataWord(0) : 0.0f);
            return static_cast<float>(KFCurveBiasToLeftDerivative(bias, *this, pIndex));
        }
        case eKFCURVE_TANGENT_USER:
            if (!previousTCB) return nextLeftWord;
            // After a TCB key no left slope is stored anywhere. An unbroken user key has one slope
            // for both sides, so its own right slope serves.
            return notLast ? key.GetDataWord(0) : 0.0f;
        case eKFCURVE_TANGENT_BREAK:
            if (!previousTCB) return nextLeftWord;
            // A broken key cannot borrow its right slope, so the left one is worked out from the
            // previous key's TCB parameters, applied to the chords around this key.
            return static_cast<float>(TCBLeftDerivative(*this, pIndex, previous.GetDataWord(0),
                                                        previous.GetDataWord(1),
                                                        previous.GetDataWord(2)));
        case eKFCURVE_TANGENT_TCB:
            return static_cast<float>(TCBLeftDerivative(*this, pIndex, key.GetDataWord(0),
                                                        key.GetDataWord(1), key.GetDataWord(2)));
        default:
            return 0.0f;
        }
    case eKFCURVE_INTERPOLATION_LINEAR:
        if (previousUser) return nextLeftWord;
        if (previousAuto) return static_cast<float>(KFCurveBiasToLeftDerivative(nextLeftWord, *this, pIndex));
        // This key is linear, so its right slope is the chord to the next key, and the TCB segment
        // runs smoothly into that line.
        if (previousTCB) return notLast ? KeyGetRightDerivative(pIndex) : 0.0f;
        return 0.0f;
    case eKFCURVE_INTERPOLATION_CONSTANT:
        if (previousUser) return nextLeftWord;
        if (previousAuto) return static_cast<float>(KFCurveBiasToLeftDerivative(nextLeftWord, *this, pIndex));
        return 0.0f;
    default:
        return 0.0f;
    }
}

// Stores the slope in the form the key's tangent type needs, as a bias for auto keys and as it is
// for user keys. TCB and non-cubic keys are left unchanged and report no event, but mCandidateTime
// is reset in every case, as it is in the other slope and bias setters.
void KFCurve::KeySetRightDerivative(int pIndex, float pSlope) {
    mCandidateTime = KTime(KTime::kInfinite);
    if (pIndex >= mKeyCount - 1) return;
    KFCurveKey& key = *KeyAt(pIndex);
    if (key.IsCubicAuto()) {
        key.SetDataWord(0, static_cast<float>(KFCurveRightDerivativeToBias(pSlope, *this, pIndex)));
    } else if (key.IsCubicUser()) {
        key.SetDataWord(0, pSlope);
    } else {
        return;
    }
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

// Writes into the previous key's word 1. An index equal to the key count is accepted and fills the
// last key's word for a next key that does not exist yet.
void KFCurve::KeySetLeftDerivative(int pIndex, float pSlope) {
    mCandidateTime = KTime(KTime::kInfinite);
    if (pIndex < 1 || pIndex > mKeyCount) return;
    KFCurveKey& previous = *KeyAt(pIndex - 1);
    const KFCurveKey* key = pIndex < mKeyCount ? KeyAt(pIndex) : nullptr;
    // These tests look at the plain user bit, so a key that also carries other tangent bits still
    // counts as user.
    const bool keyCubicUser = key && key->IsCubic() && (key->mFlags & eKFCURVE_TANGENT_USER);
    const bool keyCubicNotUser = key && key->IsCubic() && !(key->mFlags & eKFCURVE_TANGENT_USER);
    // A lambda, so that the conversion runs only where it is needed. It works on the curve at
    // pIndex and must not run when that index equals the key count; the conditions below then
    // choose the plain slope.
    const auto bias = [&] {
        return static_cast<float>(KFCurveLeftDerivativeToBias(pSlope, *this, pIndex));
    };
    if (previous.IsCubicAuto()) {
        // A cubic user key on the right reads this word as a slope, other keys read it as a bias.
        // Storing the wrong form would change the curve without any error.
        previous.SetDataWord(1, !key || keyCubicUser ? pSlope : bias());
    } else if (previous.IsCubicUser()) {
        previous.SetDataWord(1, keyCubicNotUser ? bias() : pSlope);
    } else if (!previous.IsCubic()) {
        // KeyGetLeftDerivative does not read this word while the previous key is constant or
        // linear.
        previous.SetDataWord(1, pSlope);
    } else {
        // For a TCB key, word 1 is the continuity, which a slope must not overwrite.
        return;
    }
    // The event names the previous key, because that is the one whose data changed.
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex - 1);
    // Equality rather than a bit test: only a plain user key, without break or other mode bits,
    // must keep both sides equal. The call does not come back here, and it writes nothing for the
    // last key.
    if (key && key->IsCubic() && key->GetTangentMode() == eKFCURVE_TANGENT_USER) {
        KeySetRightDerivative(pIndex, pSlope);
    }
}

// --- Automatic biases and clamping -----------------------------------------------

void KFCurve::KeyGetClampState(int pIndex, bool& pLeft, bool& pRight) const {
    // Both the auto and the clamp bit must be set, otherwise neither side is clamped.
    pLeft = pRight = false;
    const KFCurveKey& key = *KeyAt(pIndex);
    const uint32_t autoClamp = eKFCURVE_TANGENT_AUTO | eKFCURVE_GENERIC_CLAMP;
    if ((key.mFlags & autoClamp) != autoClamp) return;
    const bool previousCubic = pIndex >= 1 && KeyAt(pIndex - 1)->IsCubic();
    // Values within 0.0001 of each other count as level. For values 5, 5, 8 on cubic keys, the
    // middle key is clamped on the left. Unbroken, it is clamped on the right too; broken, the
    // right side gets its own test against 8 and stays free.
    if (previousCubic && std::fabs(key.mValue - KeyAt(pIndex - 1)->mValue) <= 0.0001f) {
        pLeft = true;
        if (!HasBreak(key)) {
            pRight = true;
            return;
        }
    }
    if (pIndex < mKeyCount - 1 && std::fabs(key.mValue - KeyAt(pIndex + 1)->mValue) <= 0.0001f) {
        pRight = true;
        // The left side follows the right only if a cubic segment arrives there, since constant
        // and linear segments have no tangent to flatten.
        if (!HasBreak(key) && previousCubic) pLeft = true;
    }
}

// Returns the stored bias of an auto key, or works one out from the current slope for other keys.
// With pApplyClamp, a clamped auto key also takes the second way and gives the bias that matches
// slope 0; without it, the stored bias comes back untouched.
float KFCurve::KeyGetRightAuto(int pIndex, bool pApplyClamp) const {
    const KFCurveKey& key = *KeyAt(pIndex);
    if (key.IsCubicAuto()) {
        bool left = false, right = false;
        if (pApplyClamp) KeyGetClampState(pIndex, left, right);
        if (!right) return key.GetDataWord(0);
    } else if (pIndex >= mKeyCount - 1) {
        return 0.0f;
    }
    return static_cast<float>(KFCurveRightDerivativeToBias(KeyGetRightDerivative(pIndex), *this, pIndex));
}

// The left counterpart reads the previous key's word 1. Key 0 has no previous key and answers with
// its own right bias if it is auto.
float KFCurve::KeyGetLeftAuto(int pIndex, bool pApplyClamp) const {
    const KFCurveKey& key = *KeyAt(pIndex);
    if (pIndex == 0) return key.IsCubicAuto() ? key.GetDataWord(0) : 0.0f;
    const KFCurveKey& previous = *KeyAt(pIndex - 1);
    switch (previous.GetInterpolation()) {
    case eKFCURVE_INTERPOLATION_CONSTANT:
        return 0.0f;
    case eKFCURVE_INTERPOLATION_LINEAR:
        return 100.0f;
    default:
        break;
    }
    if (key.IsCubicAuto()) {
        bool left = false, right = false;
        if (pApplyClamp) KeyGetClampState(pIndex, left, right);
        if (!left) {
            // The previous key's word 1 is a continuity here, so the bias comes from this key, by
            // the choice KeyGetLeftDerivative makes for keys before the last.
            if (previous.IsCubicTCB()) return HasBreak(key) ? 100.0f : -key.GetDataWord(0);
            return previous.GetDataWord(1);
        }
    }
    // Reached by keys that are not auto and by clamped auto keys, whose left slope is 0.
    return static_cast<float>(KFCurveLeftDerivativeToBias(KeyGetLeftDerivative(pIndex), *this, pIndex));
}

// The reverse of KeySetRightDerivative: auto keys take the bias as it is, user keys the slope that
// belongs to it. The key is fetched before any range check, so pIndex must name an existing key.
void KFCurve::KeySetRightAuto(int pIndex, float pBias) {
    mCandidateTime = KTime(KTime::kInfinite);
    KFCurveKey& key = *KeyAt(pIndex);
    if (pIndex < mKeyCount - 1 && key.IsCubic()) {
        if (key.IsCubicAuto()) {
            key.SetDataWord(0, pBias);
        } else if (key.IsCubicUser()) {
            key.SetDataWord(0, static_cast<float>(KFCurveBiasToRightDerivative(pBias, *this, pIndex)));
        } else {
            return;
        }
    } else if (pIndex == mKeyCount - 1 && key.IsCubicAuto()) {
        // Unlike a slope, a bias is kept on the last auto key, where KeyGetRightAuto and, after a
        // TCB key, KeyGetLeftAuto read it.
        key.SetDataWord(0, pBias);
    } else {
        return;
    }
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeySetLeftAuto(int pIndex, float pBias) {
    mCandidateTime = KTime(KTime::kInfinite);
    if (pIndex < 1 || pIndex > mKeyCount) return;
    KFCurveKey& previous = *KeyAt(pIndex - 1);
    const KFCurveKey* key = pIndex < mKeyCount ? KeyAt(pIndex) : nullptr;
    const bool keyCubicAuto = key && key->IsCubic() && (key->mFlags & eKFCURVE_TANGENT_AUTO);
    const auto slope = [&] {
        // Runs only when there is a key at pIndex; for an index equal to the key count the
        // conditions below store the bias itself.
        return static_cast<float>(KFCurveBiasToLeftDerivative(pBias, *this, pIndex));
    };
    if (previous.IsCubicAuto()) {
        // Only a cubic key without the auto bit reads this word as a slope, so only then is the
        // bias converted. Before a constant or linear key the auto type of the previous key
        // decides, and the bias stays.
        previous.SetDataWord(1, !key || !key->IsCubic() || keyCubicAuto ? pBias : slope());
    } else if (previous.IsCubicUser()) {
        previous.SetDataWord(1, !key || keyCubicAuto ? pBias : slope());
    } else if (!previous.IsCubic()) {
        previous.SetDataWord(1, pBias);
    } else {
        return;
    }
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex - 1);
    if (key && key->IsCubic() && key->GetTangentMode() == eKFCURVE_TANGENT_USER) {
        // A plain user key has one slope for both sides, so the right side gets the same bias.
        KeySetRightAuto(pIndex, pBias);
    }
}

// Both biases must be exactly 0, with clamping ignored. An auto key after a linear key is
// therefore not plain, as its left bias is reported as 100.
bool KFCurve::KeyIsPlainAuto(int pIndex) const {
    const KFCurveKey& key = *KeyAt(pIndex);
    return key.IsCubic() && (key.mFlags & eKFCURVE_TANGENT_AUTO) && KeyGetLeftAuto(pIndex, false) == 0.0f &&
           KeyGetRightAuto(pIndex, false) == 0.0f;
}

// --- Bezier control values ---------------------------------------------------------

float KFCurve::KeyGetRightBezierValue(int pIndex) const {
    // With fewer than two keys there is no segment, so the result is 0 or the only key's value.
    if (mKeyCount == 0) return 0.0f;
    if (mKeyCount == 1) return KeyAt(0)->mValue;
    const KFCurveKey& key = *KeyAt(pIndex);
    if (pIndex == mKeyCount - 1) return key.mValue;
    switch (key.GetInterpolation()) {
    case eKFCURVE_INTERPOLATION_CONSTANT:
        return key.mValue;
    case eKFCURVE_INTERPOLATION_LINEAR:
    case eKFCURVE_INTERPOLATION_CUBIC:
        // The control point lies a third of the way along the segment, whatever weight is stored.
        // Value 2, slope 3 and 1.5 seconds to the next key give 2 + 3 * 1.5 / 3 = 3.5.
        return static_cast<float>(key.mValue + KeyGetRightDerivative(pIndex) *
                                                   KFCurveSeconds(key.GetTime(), KeyAt(pIndex + 1)->GetTime()) / 3.0);
    default:
        return 0.0f;
    }
}

float KFCurve::KeyGetLeftBezierValue(int pIndex) const {
    if (mKeyCount == 0) return 0.0f;
    if (mKeyCount == 1 || pIndex == 0) return KeyAt(0)->mValue;
    const KFCurveKey& previous = *KeyAt(pIndex - 1);
    const KFCurveKey& key = *KeyAt(pIndex);
    switch (previous.GetInterpolation()) {
    case eKFCURVE_INTERPOLATION_CONSTANT:
        return key.mValue;
    case eKFCURVE_INTERPOLATION_LINEAR:
    case eKFCURVE_INTERPOLATION_CUBIC:
        // The same third, measured back from this key: value 2, slope 3 and a segment of 1.5
        // seconds give 2 - 1.5 = 0.5.
        return static_cast<float>(key.mValue - KeyGetLeftDerivative(pIndex) *
                                                   KFCurveSeconds(previous.GetTime(), key.GetTime()) / 3.0);
    default:
        return 0.0f;
    }
}

// --- Weights and velocities ---------------------------------------------------------

bool KFCurve::KeyIsRightTangentWeighted(int pIndex) const {
    const KFCurveKey& key = *KeyAt(pIndex);
    // The flag alone is not enough: the key must start a cubic segment and have an auto, user or
    // break bit, otherwise the getter falls back to one third.
    return pIndex < mKeyCount - 1 && key.IsCubic() &&
           (key.mFlags & (eKFCURVE_TANGENT_AUTO | eKFCURVE_TANGENT_USER | eKFCURVE_GENERIC_BREAK)) &&
           (key.mFlags & eKFCURVE_WEIGHTED_RIGHT);
}

bool KFCurve::KeyIsLeftTangentWeighted(int pIndex) const {
    // The flag of the previous key decides alone here; its interpolation and tangent type are not
    // checked.
    return pIndex > 0 && (KeyAt(pIndex - 1)->mFlags & eKFCURVE_WEIGHTED_NEXT_LEFT);
}

float KFCurve::KeyGetRightTangentWeight(int pIndex) const {
    // One third is the weight of an unweighted tangent and matches the control points of the
    // Bezier methods.
    return KeyIsRightTangentWeighted(pIndex) ? KeyAt(pIndex)->GetDataFloat(2) : kOneThird;
}

float KFCurve::KeyGetLeftTangentWeight(int pIndex) const {
    return KeyIsLeftTangentWeighted(pIndex) ? KeyAt(pIndex - 1)->GetDataFloat(3) : kOneThird;
}

bool KFCurve::KeyIsRightTangentVelocity(int pIndex) const {
    const KFCurveKey& key = *KeyAt(pIndex);
    return pIndex < mKeyCount - 1 && key.IsCubic() &&
           (key.mFlags & (eKFCURVE_TANGENT_AUTO | eKFCURVE_TANGENT_USER | eKFCURVE_GENERIC_BREAK)) &&
           (key.mFlags & eKFCURVE_VELOCITY_RIGHT);
}

bool KFCurve::KeyIsLeftTangentVelocity(int pIndex) const {
    return pIndex > 0 && (KeyAt(pIndex - 1)->mFlags & eKFCURVE_VELOCITY_NEXT_LEFT);
}

float KFCurve::KeyGetRightTangentVelocity(int pIndex) const {
    return KeyIsRightTangentVelocity(pIndex) ? KeyAt(pIndex)->GetDataFloat(4) : 0.0f;
}

float KFCurve::KeyGetLeftTangentVelocity(int pIndex) const {
    return KeyIsLeftTangentVelocity(pIndex) ? KeyAt(pIndex - 1)->GetDataFloat(5) : 0.0f;
}

// Switches only the flag and leaves the stored weight alone, so a weight must be written with
// KeySetRightTangentWeight, which also turns the flag on.
void KFCurve::KeySetRightTangentWeightedMode(int pIndex, bool pWeighted) {
    if (pIndex >= mKeyCount - 1 || !KeyAt(pIndex)->IsCubic()) return;
    SetFlag(*KeyAt(pIndex), eKFCURVE_WEIGHTED_RIGHT, pWeighted);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeySetLeftTangentWeightedMode(int pIndex, bool pWeighted) {
    if (pIndex < 1 || !KeyAt(pIndex - 1)->IsCubic()) return;
    SetFlag(*KeyAt(pIndex - 1), eKFCURVE_WEIGHTED_NEXT_LEFT, pWeighted);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex - 1);
}

void KFCurve::KeySetRightTangentVelocityMode(int pIndex, bool pHasVelocity) {
    if (pIndex >= mKeyCount - 1 || !KeyAt(pIndex)->IsCubic()) return;
    SetFlag(*KeyAt(pIndex), eKFCURVE_VELOCITY_RIGHT, pHasVelocity);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeySetLeftTangentVelocityMode(int pIndex, bool pHasVelocity) {
    if (pIndex < 1 || !KeyAt(pIndex - 1)->IsCubic()) return;
    SetFlag(*KeyAt(pIndex - 1), eKFCURVE_VELOCITY_NEXT_LEFT, pHasVelocity);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex - 1);
}

// Stores a weight into item 2 (right) or 3 (next-left) of the key. With
// adjust, the weight is kept to the unit and a small one moves its slope
// (word 0 or 1) so that slope x weight survives the rounding.
static void StoreWeight(KFCurveKey& pKey, int pItem, float pWeight, bool pAdjust) {
    if (!pAdjust) {
        pKey.SetDataFloat(pItem, pWeight);
        return;
    }
    // A NaN weight fails this comparison and passes through; it then becomes one unit and, failing
    // the test for small weights too, leaves the slope alone.
    const double weight = pWeight > kKFCurveMaxWeight ? kKFCurveMaxWeight : pWeight;
    // At least one unit (NaN and negative weights included).
    const int stored = static_cast<int>(std::max(1.0, std::trunc(weight * kKFCurveWeightDivisor)));
    // Truncation matters most for small weights. If weight times divisor is 2.5, 2 units are
    // stored and the slope grows by 2.5 / 2 = 1.25, which keeps the product. A weight of 0 is
    // stored as 1 unit with slope 0.
    if (weight < 0.010001) {
        const int word = pItem - 2;
        pKey.SetDataWord(word, static_cast<float>(pKey.GetDataWord(word) * weight *
                                                   kKFCurveWeightDivisor / stored));
    }
    pKey.SetWeightStored(pItem - 2, static_cast<int16_t>(stored));
}

void KFCurve::KeySetRightTangentWeight(int pIndex, float pWeight, bool pAdjust) {
    KFCurveKey& key = *KeyAt(pIndex);
    if (pIndex >= mKeyCount - 1 || !key.IsCubic()) return;
    key.mFlags |= eKFCURVE_WEIGHTED_RIGHT;
    StoreWeight(key, 2, pWeight, pAdjust);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeySetLeftTangentWeight(int pIndex, float pWeight, bool pAdjust) {
    if (pIndex < 1) return;
    KFCurveKey& previous = *KeyAt(pIndex - 1);
    // A TCB key keeps its continuity in word 1, which the adjustment in StoreWeight could rescale.
    if (!previous.IsCubic() || previous.IsCubicTCB()) return;
    previous.mFlags |= eKFCURVE_WEIGHTED_NEXT_LEFT;
    StoreWeight(previous, 3, pWeight, pAdjust);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex - 1);
}

void KFCurve::KeySetRightTangentVelocity(int pIndex, float pVelocity) {
    KFCurveKey& key = *KeyAt(pIndex);
    if (pIndex >= mKeyCount - 1 || !key.IsCubic()) return;
    key.mFlags |= eKFCURVE_VELOCITY_RIGHT;
    key.SetDataFloat(4, pVelocity);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeySetLeftTangentVelocity(int pIndex, float pVelocity) {
    if (pIndex < 1) return;
    KFCurveKey& previous = *KeyAt(pIndex - 1);
    if (!previous.IsCubic() || previous.IsCubicTCB()) return;
    previous.mFlags |= eKFCURVE_VELOCITY_NEXT_LEFT;
    previous.SetDataFloat(5, pVelocity);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex - 1);
}

// --- Tangent descriptions ---------------------------------------------------------------

KFCurveTangentDescription KFCurve::KeyGetRightTangentInfo(int pIndex) const {
    KFCurveTangentDescription info;
    info.mDerivative = KeyGetRightDerivative(pIndex);
    info.mWeight = KeyGetRightTangentWeight(pIndex);
    info.mWeighted = KeyIsRightTangentWeighted(pIndex);
    info.mVelocity = KeyGetRightTangentVelocity(pIndex);
    info.mHasVelocity = KeyIsRightTangentVelocity(pIndex);
    // The bias is read without clamping, so that writing the description back restores the stored
    // value, although mDerivative shows the clamped slope.
    info.mAuto = KeyGetRightAuto(pIndex, false);
    return info;
}

KFCurveTangentDescription KFCurve::KeyGetLeftTangentInfo(int pIndex) const {
    KFCurveTangentDescription info;
    info.mDerivative = KeyGetLeftDerivative(pIndex);
    info.mWeight = KeyGetLeftTangentWeight(pIndex);
    info.mWeighted = KeyIsLeftTangentWeighted(pIndex);
    info.mVelocity = KeyGetLeftTangentVelocity(pIndex);
    info.mHasVelocity = KeyIsLeftTangentVelocity(pIndex);
    info.mAuto = KeyGetLeftAuto(pIndex, false);
    return info;
}

void KFCurve::KeySetRightTangentInfo(int pIndex, const KFCurveTangentDescription& pInfo,
                                     bool pForceDerivative) {
    KFCurveKey& key = *KeyAt(pIndex);
    // The slopes of a TCB key follow from its parameters and cannot be set. Returning before
    // KeyModifyBegin keeps the begin and end calls paired.
    if (key.IsCubicTCB()) return;
    KeyModifyBegin();
    if (pIndex < mKeyCount - 1) {
        KeySetRightTangentWeight(pIndex, pInfo.mWeight);
        // Must follow the weight, because KeySetRightTangentWeight always turns the flag on; in
        // the other order an unweighted tangent would become weighted. The velocity pair below has
        // the same order for the same reason.
        KeySetRightTangentWeightedMode(pIndex, pInfo.mWeighted);
        KeySetRightTangentVelocity(pIndex, pInfo.mVelocity);
        KeySetRightTangentVelocityMode(pIndex, pInfo.mHasVelocity);
        if (pForceDerivative || !key.IsCubicAuto()) {
            KeySetRightDerivative(pIndex, pInfo.mDerivative);
        } else {
            KeySetRightAuto(pIndex, pInfo.mAuto);
        }
    } else if (key.IsCubicAuto()) {
        // The last key has no outgoing segment, so its bias is the only part of the description
        // that applies.
        key.SetDataWord(0, pInfo.mAuto);
        AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
    }
    KeyModifyEnd();
}

void KFCurve::KeySetLeftTangentInfo(int pIndex, const KFCurveTangentDescription& pInfo,
                                    bool pForceDerivative) {
    if (pIndex <= 0 || pIndex >= mKeyCount) return;
    const KFCurveKey& key = *KeyAt(pIndex);
    if (key.IsCubicTCB()) return;
    KeyModifyBegin();
    KeySetLeftTangentWeight(pIndex, pInfo.mWeight);
    KeySetLeftTangentWeightedMode(pIndex, pInfo.mWeighted);
    KeySetLeftTangentVelocity(pIndex, pInfo.mVelocity);
    KeySetLeftTangentVelocityMode(pIndex, pInfo.mHasVelocity);
    // A cubic key decides by its own type; before a constant or linear key the previous key's type
    // counts, as when the word is read.
    const bool autoSide =
        key.IsCubicAuto() || (!key.IsCubic() && KeyAt(pIndex - 1)->IsCubicAuto());
    if (!pForceDerivative && autoSide) {
        KeySetLeftAuto(pIndex, pInfo.mAuto);
    } else {
        // On a plain user key this also replaces the right slope, so when both sides are restored,
        // the one written last wins.
        KeySetLeftDerivative(pIndex, pInfo.mDerivative);
    }
    KeyModifyEnd();
}

}  // namespace rudsdk_20102
