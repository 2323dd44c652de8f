// Key-range operations that keep the curve's shape: keys from the
// candidate, shape-keeping insertion, range removal and value scaling.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvebias.h"

namespace rudsdk_20102 {

namespace {

// Edits keys while the stretches of curve around them hold their tangents. KeyInsert evaluates the
// curve at a time and has KeyFromCandidate turn the stored candidate time and value into a key;
// kNoTime in mCandidateTime means that no candidate is waiting. KeyFromCandidate and
// KeyRemoveRange read the tangents of the neighbours before they touch the key array and write
// them back afterwards, since a change of neighbour would alter them. KeyRemoveBetween only
// converts two times into an index range for KeyRemoveRange.
constexpr KTime kNoTime{KTime::kInfinite};

bool IsBreakMode(uint32_t pContinuity) {
    return pContinuity == eKFCURVE_CONTINUITY_FLAT || pContinuity == eKFCURVE_CONTINUITY_BREAK;
}

// Tension and continuity of a TCB key made in an insertion mode (bias 0).
void TCBForMode(uint32_t pContinuity, float& pTension, float& pTCBContinuity) {
    // TCB slopes are scaled by 1 - tension, so tension 1 makes the key flat. Continuity -1 gives
    // each side the slope of its own chord, which makes a corner.
    pTension = pContinuity == eKFCURVE_CONTINUITY_FLAT ? 1.0f : 0.0f;
    pTCBContinuity = pContinuity == eKFCURVE_CONTINUITY_BREAK ? -1.0f : 0.0f;
}

// Both sides of a key as they were before an edit.
struct KeySides {
    KFCurveTangentDescription mLeft;
    KFCurveTangentDescription mRight;
};

KeySides SidesOf(const KFCurve& pCurve, int pIndex) {
    return {pCurve.KeyGetLeftTangentInfo(pIndex), pCurve.KeyGetRightTangentInfo(pIndex)};
}

// Splits the weighted segment from key prev to key prev + 2 at the new key
// prev + 1 so that both halves reproduce it: the time curve 0, wR, 1 - wL, 1
// is cut at its parameter by de Casteljau and each half renormalised.
void SplitWeightedSegment(KFCurve& pCurve, int pPrevious, double pRightWeight,
                          double pLeftWeight) {
    const KTime t0 = pCurve.KeyGetTime(pPrevious);
    const KTime t1 = pCurve.KeyGetTime(pPrevious + 1);
    const KTime t2 = pCurve.KeyGetTime(pPrevious + 2);
    // The new key must lie strictly between its neighbours: u is then inside (0, 1), and so is m
    // below, which keeps the divisions by m and 1 - m finite.
    const double u = KFCurveSeconds(t0, t1) / KFCurveSeconds(t0, t2);
    const double tau = KFCurveSolveWeightedParameter(pRightWeight, pLeftWeight, u);
    const double p1 = pRightWeight, p2 = 1.0 - pLeftWeight;
    // With both weights 0.5 and u = 0.5, tau is 0.5, a, b, c are 0.25, 0.5, 0.75, ab and bc are
    // 0.375 and 0.625, and m is 0.5. The four weights become 0.5, 0.25, 0.25 and 0.5.
    const double a = p1 * tau, b = p1 + (p2 - p1) * tau, c = p2 + (1.0 - p2) * tau;
    const double ab = a + (b - a) * tau, bc = b + (c - b) * tau;
    const double m = ab + (bc - ab) * tau;
    for (int key : {pPrevious, pPrevious + 1}) {
        pCurve.KeySetWeightedMode(key, eKFCURVE_WEIGHTED_ALL);
    }
    // Each weight is a handle's length in time as a fraction of its own half, hence the division
    // by m on the left of the cut and by 1 - m on the right. Slopes are not touched here.
    pCurve.KeySetRightTangentWeight(pPrevious, static_cast<float>(a / m));
    pCurve.KeySetLeftTangentWeight(pPrevious + 1, static_cast<float>((m - ab) / m));
    pCurve.KeySetRightTangentWeight(pPrevious + 1, static_cast<float>((bc - m) / (1.0 - m)));
    pCurve.KeySetLeftTangentWeight(pPrevious + 2, static_cast<float>((1.0 - c) / (1.0 - m)));
}

// Gives an auto or TCB key the tangents it had (or must have) through its
// biases or its tension, continuity and bias.
void RefitTangents(KFCurve& pCurve, int pIndex, const KFCurveTangentDescription& pLeft,
                   const KFCurveTangentDescription& pRight) {
    const KFCurveKey& key = pCurve.KeyGet(pIndex);
    if (key.IsCubicTCB()) {
        // The stored tension goes in as the starting value, while continuity and bias start from
        // 0; the call replaces them with values that fit the two derivatives. A key that is
        // neither TCB nor auto leaves this function unchanged.
        double tension = key.GetDataWord(0), continuity = 0.0, bias = 0.0;
        KFCurveDerivativesToTCB(tension, continuity, bias, pLeft.mDerivative, pRight.mDerivative,
                                pCurve, pIndex);
        pCurve.KeySetData(pIndex, 0, static_cast<float>(tension));
        pCurve.KeySetData(pIndex, 1, static_cast<float>(continuity));
        pCurve.KeySetData(pIndex, 2, static_cast<float>(bias));
    } else if (key.IsCubicAuto()) {
        double leftBias, rightBias;
        KFCurveDerivativesToBiases(pLeft.mDerivative, pRight.mDerivative, pCurve, pIndex, leftBias,
                                   rightBias);
        KFCurveTangentDescription left = pLeft, right = pRight;
        left.mAuto = static_cast<float>(leftBias);
        right.mAuto = static_cast<float>(rightBias);
        pCurve.KeySetLeftTangentInfo(pIndex, left);
        pCurve.KeySetRightTangentInfo(pIndex, right);
    }
}

// The neighbour of a new end key keeps the side that faces it (its right
// side when it precedes the new key), forced to its derivative when it is a
// user key or an auto key with a bias on its other side. An auto-break
// neighbour then faces the new key with bias 100; a forced one without
// break takes the same tangent on its other side.
void KeepFacingTangent(KFCurve& pCurve, int pIndex, const KeySides& pSaved, bool pFacingRight) {
    const KFCurveKey& key = static_cast<const KFCurve&>(pCurve).KeyGet(pIndex);
    const KFCurveTangentDescription& facing = pFacingRight ? pSaved.mRight : pSaved.mLeft;
    const float otherAuto = pFacingRight ? pSaved.mLeft.mAuto : pSaved.mRight.mAuto;
    // The key is a reference into the curve, so these decisions are taken before setSide edits it.
    const bool force = key.IsCubicUser() || (key.IsCubicAuto() && otherAuto != 0.0f);
    const bool hasBreak = (key.GetFlags() & eKFCURVE_GENERIC_BREAK) != 0;
    const bool autoBreak = key.IsCubicAuto() && hasBreak;
    const auto setSide = [&](bool pRight, bool pForce) {
        if (pRight) {
            pCurve.KeySetRightTangentInfo(pIndex, facing, pForce);
        } else {
            pCurve.KeySetLeftTangentInfo(pIndex, facing, pForce);
        }
    };
    setSide(pFacingRight, force);
    if (autoBreak) {
        if (pFacingRight) {
            pCurve.KeySetRightAuto(pIndex, 100.0f);
        } else {
            pCurve.KeySetLeftAuto(pIndex, 100.0f);
        }
    } else if (force && !hasBreak) {
        setSide(!pFacingRight, true);
    }
}

}  // namespace

bool KFCurve::KeyFromCandidate(int* pLast, uint32_t pInterpolation, uint32_t pTangentMode,
                               uint32_t pContinuity, bool pTangentOverride, KTime pTime,
                               double pTolerance) {
    // An explicit time replaces only the candidate's time; the value is still the stored one.
    if (pTime != kNoTime) mCandidateTime = pTime;
    if (mCandidateTime == kNoTime) return false;
    const KTime time = mCandidateTime;
    const float value = mCandidateValue;
    KeyModifyBegin();

    // The key within the tolerance, or the neighbours of a new key.
    int existing = -1;
    int previous = -1;
    int next = 0;
    if (mKeyCount > 0) {
        const double found = KeyFind(time, pLast);
        // The tolerance is a fraction of a key index, not a time. A position of 2.3 with tolerance
        // 0 gives below 2 and above 3, a new key between them; with tolerance 0.4 both give 2, so
        // key 2 is edited.
        const int below = static_cast<int>(std::floor(found + pTolerance));
        const int above = static_cast<int>(std::ceil(found - pTolerance));
        if (below >= above) {
            // A tolerance wider than half a key interval can reach two
            // keys; the nearest one is meant.
            existing = below == above ? below
                                      : std::clamp(static_cast<int>(std::lround(found)), 0, mKeyCount - 1);
            // Insert mode never alters a key that is already there. The candidate stays pending,
            // and the modify bracket has to be closed before leaving.
            if (pContinuity == eKFCURVE_CONTINUITY_INSERT) {
                KeyModifyEnd();
                return false;
            }
            previous = existing - 1;
            next = existing + 1;
        } else {
            previous = below;
            next = above;
        }
    }
    const bool hasPrevious = previous >= 0;
    const bool hasNext = next < mKeyCount && next >= 0;
    // Taken before any change, because adding or moving a key gives its neighbours other
    // surroundings to derive their tangents from.
    KeySides previousSides, nextSides, ownSides;
    if (hasPrevious) previousSides = SidesOf(*this, previous);
    if (hasNext) nextSides = SidesOf(*this, next);

    const bool cubic = (pInterpolation & eKFCURVE_INTERPOLATION_MASK) == eKFCURVE_INTERPOLATION_CUBIC;
    const bool tcb = cubic && (pTangentMode & eKFCURVE_TANGENT_TCB);
    float tension, tcbContinuity;
    TCBForMode(pContinuity, tension, tcbContinuity);

    int index;
    float slope = 0.0f;
    if (existing < 0) {
        // The slope has to be read while the curve still lacks the key; both sides of the new key
        // then start from it, so the curve passes through without a corner.
        slope = EvaluateLeftDerivative(time);
        KFCurveKey key;
        if (tcb) {
            key.SetTCB(time, value, tension, tcbContinuity, 0.0f);
        } else if (cubic && (pTangentMode & eKFCURVE_TANGENT_AUTO)) {
            const bool breakKey = IsBreakMode(pContinuity);
            key.Set(time, value, pInterpolation,
                    breakKey ? pTangentMode | eKFCURVE_GENERIC_BREAK : pTangentMode,
                    breakKey ? 100.0f : 0.0f);
        } else {
            key.Set(time, value, pInterpolation, pTangentMode);
        }
        index = KeyAdd(time, key, pLast);
        ownSides.mLeft.mDerivative = ownSides.mRight.mDerivative = slope;
        // The new key pushed its follower up by one: between keys 2 and 3 it becomes key 3 and
        // next must be 4.
        if (hasNext) ++next;
    } else {
        index = existing;
        ownSides = SidesOf(*this, index);
        // Without the override the existing key keeps its interpolation and tangent mode and only
        // moves.
        if (!pTangentOverride) {
            KeySetValue(index, value);
            KeySetTime(index, time);
        } else if (tcb) {
            KeySetTCB(index, time, value, tension, tcbContinuity, 0.0f);
        } else {
            KeySet(index, time, value, pInterpolation, pTangentMode);
        }
    }

    // Both break modes discard the slope measured or saved above and ask for flat sides with full
    // bias. For a cubic key the mode is set again here because an existing key may have been kept
    // without the override.
    if (IsBreakMode(pContinuity)) {
        for (KFCurveTangentDescription* side : {&ownSides.mLeft, &ownSides.mRight}) {
            side->mDerivative = 0.0f;
            side->mAuto = 100.0f;
        }
        if (cubic) {
            if (pTangentMode & eKFCURVE_TANGENT_AUTO) {
                KeySetTangentMode(index, pTangentMode | eKFCURVE_GENERIC_BREAK);
            } else if (pTangentMode & eKFCURVE_TANGENT_USER) {
                KeySetTangentMode(index, eKFCURVE_TANGENT_USER);
            } else if (tcb) {
                KeySetTangentMode(index, eKFCURVE_TANGENT_TCB);
                KeySetData(index, 0, tension);
                KeySetData(index, 1, tcbContinuity);
                KeySetData(index, 2, 0.0f);
            }
        }
    }
    KeySetLeftTangentInfo(index, ownSides.mLeft);
    KeySetRightTangentInfo(index, ownSides.mRight);
    // The segment arriving at the next key now starts at the new key, so its left tangent has to
    // be stored again.
    if (existing < 0 && hasNext) KeySetLeftTangentInfo(next, nextSides.mLeft);

    // A new end key: its one neighbour keeps the tangent facing it.
    if (existing < 0 && mKeyCount >= 2) {
        // With at least two keys the new one cannot be both first and last, so at most one of
        // these applies. Inside the curve neither does.
        if (index == mKeyCount - 1 && hasPrevious) KeepFacingTangent(*this, previous, previousSides, true);
        if (index == 0 && hasNext) KeepFacingTangent(*this, next, nextSides, false);
    }

    if (existing < 0 && pContinuity == eKFCURVE_CONTINUITY_INSERT) {
        const KFCurveKey& key = *KeyAt(index);
        // The weighted split needs a cubic segment without TCB keys at its start or at the new
        // key. One weighted end is enough, as the other side's weight is read from its saved
        // tangent as well.
        if (hasPrevious && hasNext && key.IsCubic() && !key.IsCubicTCB() &&
            KeyAt(previous)->IsCubic() && !KeyAt(previous)->IsCubicTCB() &&
            (previousSides.mRight.mWeighted || nextSides.mLeft.mWeighted)) {
            SplitWeightedSegment(*this, previous, previousSides.mRight.mWeight,
                                 nextSides.mLeft.mWeight);
        }
        // The new key changed the chords that biases and TCB values are relative to, so the new
        // key and both neighbours are fitted again to their saved derivatives.
        RefitTangents(*this, index, ownSides.mLeft, ownSides.mRight);
        if (hasPrevious) RefitTangents(*this, previous, previousSides.mLeft, previousSides.mRight);
        if (hasNext) RefitTangents(*this, next, nextSides.mLeft, nextSides.mRight);
    }

    KeyModifyEnd();
    // The candidate is used up; another call without a time returns false until a new one is set.
    mCandidateTime = kNoTime;
    return true;
}

// Returns the index of the key at pTime. A key already at that time is returned unchanged;
// otherwise the new key copies the interpolation and tangent mode of a model key, so that the
// segment it splits keeps its kind.
int KFCurve::KeyInsert(KTime pTime, int* pLast) {
    if (mKeyCount == 0) {
        KeyAddAtTime(pTime, pLast);
        return 0;
    }
    // Between keys 2 and 3 the position rounds up to 3 and key 2 is the model. The limit keeps the
    // index inside the array for times after the last key.
    const int index = std::min(static_cast<int>(std::ceil(KeyFind(pTime, pLast))), mKeyCount - 1);
    if (KeyAt(index)->GetTime() == pTime) return index;
    const KFCurveKey& model = *KeyAt(index < 1 ? 0 : index - 1);
    const uint32_t interpolation = model.GetInterpolation();
    const uint32_t tangentMode = model.GetTangentMode();
    // The evaluation comes first because KeyFromCandidate receives kNoTime and relies on the
    // candidate that is already stored.
    EvaluateWithCache(pTime, pLast);
    KeyFromCandidate(pLast, interpolation, tangentMode, eKFCURVE_CONTINUITY, true, kNoTime, 0.0);
    // The index the key took (after the last key it is the new last one).
    return static_cast<int>(KeyFind(pTime, pLast));
}

// Both ends are inclusive and must be valid indices. A reversed range is an empty one and succeeds
// without a change, which KeyRemoveBetween relies on.
bool KFCurve::KeyRemoveRange(int pFirst, int pLast) {
    if (pFirst > pLast) return true;
    // Read before the removal, as a curve that loses its last key takes this value as its default
    // and so stays at that level.
    const float firstValue = KeyAt(pFirst)->mValue;
    if (pFirst == pLast) {
        KeyRemove(pFirst);
    } else if (pFirst == 0 && pLast == mKeyCount - 1) {
        KeyClear();
    } else {
        KeyModifyBegin();
        const bool hasFollower = pLast + 1 < mKeyCount;
        KFCurveTangentDescription followerLeft;
        // The follower's left side belongs to the segment before it, which is about to start at a
        // different key.
        if (hasFollower) followerLeft = KeyGetLeftTangentInfo(pLast + 1);
        // Closes the gap in one move: removing 1 to 3 of 6 keys shifts keys 4 and 5 to 1 and 2 and
        // leaves 3 keys.
        std::memmove(static_cast<void*>(KeyAt(pFirst)), KeyAt(pLast + 1),
                     sizeof(KFCurveKey) * size_t(mKeyCount - 1 - pLast));
        mKeyCount -= pLast - pFirst + 1;
        if (hasFollower) KeySetLeftTangentInfo(pFirst, followerLeft);
        AddChangeEvent(eKFCURVEEVENT_KEY_REMOVED, pFirst);
        AddChangeEvent(eKFCURVEEVENT_KEY_REMOVED, pLast);
        KeyModifyEnd();
    }
    if (mKeyCount == 0) mDefaultValue = firstValue;
    return true;
}

// Removes the keys strictly inside the interval; keys exactly at pStart or pStop stay. It returns
// false only for a curve without keys, not when nothing lies between.
bool KFCurve::KeyRemoveBetween(KTime pStart, KTime pStop) {
    if (mKeyCount == 0) return false;
    const double startIndex = KeyFind(pStart);
    int first = static_cast<int>(std::ceil(startIndex));
    // A start exactly on key 1 gives first 2, and a stop exactly on key 4 gives last 3. When both
    // fall on key 1, first is 2 and last 0, and nothing is removed.
    if (startIndex == first) ++first;
    int hint = mKeyCount - 1;
    const double stopIndex = KeyFind(pStop, &hint);
    int last = static_cast<int>(std::floor(stopIndex));
    if (stopIndex == last) --last;
    return KeyRemoveRange(first, last);
}

bool KFCurve::KeyScaleValues(bool pSelectedOnly, float pFactor) {
    // A pending candidate holds a value from before the scaling, so it is dropped.
    mCandidateTime = kNoTime;
    KeyModifyBegin();
    if (!pSelectedOnly) mDefaultValue *= pFactor;
    for (int i = 0; i < mKeyCount; ++i) {
        if (pSelectedOnly && !(KeyAt(i)->mFlags & eKFCURVE_SELECT_POINT)) continue;
        // Value and tangent take the same factor, since scaling values alone would leave slopes of
        // the old height. The default value follows only when the whole curve is scaled.
        KeySetValue(i, KeyAt(i)->mValue * pFactor);
        KeyMultTangent(i, pFactor);
    }
    KeyModifyEnd();
    return true;
}

}  // namespace rudsdk_20102
