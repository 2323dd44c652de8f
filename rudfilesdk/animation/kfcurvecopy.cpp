// Curve-to-curve operations: whole copies and the replacement of a time
// span by another curve's keys (plain, offset or mirrored, or scaled).

#include <cmath>
#include <cstring>

#include "rudfilesdk/animation/kfcurve.h"

namespace rudsdk_20102 {

namespace {

// The ends of the time line double as markers for "no bound": a start at or below kSmallest, or a
// stop at or above kLargest, leaves that side of a span open.
constexpr int64_t kSmallest = KTime::kMinusInfinite;
constexpr int64_t kLargest = KTime::kInfinite;

bool IsUnboundedStart(KTime pTime) {
    return pTime.Get() <= kSmallest;
}

bool IsUnboundedStop(KTime pTime) {
    return pTime.Get() >= kLargest;
}

// pTime + pTicks, held within the time line.
KTime Shifted(KTime pTime, int64_t pTicks) {
    int64_t result;
    // Only a positive pTicks can overflow upwards and only a negative one downwards, so its sign
    // alone picks the end to hold at.
    if (__builtin_add_overflow(pTime.Get(), pTicks, &result)) result = pTicks > 0 ? kLargest : kSmallest;
    // A sum can fit in 64 bits without overflow and still fall below kSmallest, hence this
    // separate lower clamp.
    return KTime(result < kSmallest ? kSmallest : result);
}

bool IsUserOrAuto(const KFCurveKey& pKey) {
    return pKey.IsCubicUser() || pKey.IsCubicAuto();
}

// How the copied keys' values change.
struct SpanValues {
    // The kind decides which of the fields below are read: eKEEP reads none, eOFFSET the offsets
    // and mirror flags, eSCALE the two scales.
    enum EKind { eKEEP, eOFFSET, eSCALE } mKind = eKEEP;
    double mOffsetInside = 0.0;
    double mOffsetAfter = 0.0;
    bool mMirrorInside = false;
    bool mMirrorAfter = false;
    double mScaleStart = 1.0;
    double mScaleStop = 1.0;
};

// An offset of magnitude 1e-7 or less counts as none. The callers test this before OffsetKey, so
// the mirror flag that goes with such an offset has no effect either.
bool Matters(double pOffset) {
    return std::fabs(pOffset) > 1e-7;
}

// value -> offset - value with negated user slopes, or value + offset.
void OffsetKey(KFCurveKey& pKey, double pOffset, bool pMirror) {
    if (!pMirror) {
        pKey.SetValue(static_cast<float>(pKey.GetValue() + pOffset));
        return;
    }
    // With offset 10 a value of 3 becomes 7. Slopes change sign along with the values, but only
    // user tangents store theirs in words 0 and 1, so other keys keep their data words.
    pKey.SetValue(static_cast<float>(pOffset - pKey.GetValue()));
    if (pKey.IsCubicUser()) {
        pKey.SetDataWord(0, -pKey.GetDataWord(0));
        pKey.SetDataWord(1, -pKey.GetDataWord(1));
    }
}

// Shared steps of the three span replacements.
bool ReplaceSpanWith(KFCurve& pTarget, const KFCurve& pSource, KTime pStart, KTime pStop,
                     bool pUseExactSpan, bool pKeyOnNoKey, KTime pOffset, const SpanValues& pValues) {
    // Both flags are taken before pStart and pStop are overwritten below; later they decide which
    // ends get a seam.
    const bool startBounded = !IsUnboundedStart(pStart);
    const bool stopBounded = !IsUnboundedStop(pStop);
    const int sourceCount = pSource.KeyGetCount();
    // This range is empty, so a source without keys counts as copying nothing.
    int firstSource = 0, lastSource = -1;
    int64_t offset = pOffset.Get();
    if (sourceCount > 0) {
        if (!startBounded) pStart = pSource.KeyGetTime(0);
        if (!stopBounded) pStop = pSource.KeyGetTime(sourceCount - 1);
        int hint = 0;
        // KeyFind gives a key index with a fraction, so rounding inwards keeps the keys inside the
        // span. With keys at 0, 10 and 20, a span of 5 to 15 gives first 1 and last 1; 12 to 18
        // gives first 2 and last 1, which is empty.
        firstSource = static_cast<int>(std::ceil(pSource.KeyFind(pStart, &hint)));
        lastSource = static_cast<int>(std::floor(pSource.KeyFind(pStop, &hint)));
        if (lastSource > sourceCount - 1) lastSource = sourceCount - 1;
        // Without the exact span, the edges shrink to the copied keys, so target keys between the
        // requested edge and the nearest copied key survive. For the scaled variant this also
        // moves the points where the start and stop scales apply.
        if (!pUseExactSpan && firstSource <= lastSource) {
            pStart = pSource.KeyGetTime(firstSource);
            pStop = pSource.KeyGetTime(lastSource);
        }
    } else {
        // Nothing is moved in time without source keys, so the span is cleared at the target's own
        // times.
        offset = 0;
    }
    const KTime targetStart = Shifted(pStart, offset);
    const KTime targetStop = Shifted(pStop, offset);
    const bool copiesKeys = firstSource <= lastSource;

    pTarget.KeyModifyBegin();
    // The slopes here and the values below must be read before KeyRemoveBetween, since removing
    // the keys changes the target's shape around the span.
    const float leftSlope = pTarget.EvaluateLeftDerivative(targetStart);
    const float rightSlope = pTarget.EvaluateRightDerivative(targetStop);
    // One tick outside each end. The same two times bound the removal and later carry the keys
    // that hold the target's old values.
    const KTime beforeSpan = Shifted(targetStart, -1);
    const KTime afterSpan = Shifted(targetStop, 1);
    const float valueBefore = pTarget.Evaluate(beforeSpan);
    const float valueAfter = pTarget.Evaluate(afterSpan);
    pTarget.KeyRemoveBetween(beforeSpan, afterSpan);

    if (copiesKeys) {
        const bool offsetInside = pValues.mKind == SpanValues::eOFFSET && Matters(pValues.mOffsetInside);
        int firstAdded = -1, lastAdded = -1;
        for (int i = firstSource; i <= lastSource; ++i) {
            KFCurveKey key = pSource.KeyGet(i);
            if (offsetInside) OffsetKey(key, pValues.mOffsetInside, pValues.mMirrorInside);
            if (pValues.mKind == SpanValues::eSCALE) {
                // The weight runs from 0 at pStart to 1 at pStop, in source time, as the time
                // offset is only applied by KeyAdd. Converting before subtracting avoids 64-bit
                // overflow on very long spans. With scales 1 and 3, a key halfway gets factor 2. A
                // zero-length span uses the start scale.
                const double length = static_cast<double>(pStop.Get()) - static_cast<double>(pStart.Get());
                const double w = length != 0.0
                                     ? (static_cast<double>(key.GetTime().Get()) - static_cast<double>(pStart.Get())) / length
                                     : 0.0;
                key.SetValue(static_cast<float>(key.GetValue() *
                                                ((1.0 - w) * pValues.mScaleStart + w * pValues.mScaleStop)));
            }
            const int added = pTarget.KeyAdd(Shifted(key.GetTime(), offset), key);
            if (firstAdded < 0) firstAdded = added;
            lastAdded = added;
        }
        // The target's own key before the span was not passed through OffsetKey, yet its word 1
        // still takes part in the mirroring and is negated here.
        if (offsetInside && pValues.mMirrorInside && firstAdded > 0 &&
            pTarget.KeyGet(firstAdded - 1).IsCubicUser()) {
            pTarget.KeySetData(firstAdded - 1, 1, -pTarget.KeyGetData(firstAdded - 1, 1));
        }
        const int count = pTarget.KeyGetCount();
        if (startBounded) {
            // Finds the first key at or after the start; the next line steps on if the index still
            // names an earlier key. The key must also lie within the span, so keys behind it are
            // not altered. Its left derivative gets the slope the target had there, so the curve
            // before the span arrives as it did.
            int seam = static_cast<int>(std::ceil(pTarget.KeyFind(targetStart)));
            if (seam < count && pTarget.KeyGetTime(seam) < targetStart) ++seam;
            if (seam < count && pTarget.KeyGetTime(seam) <= targetStop && IsUserOrAuto(pTarget.KeyGet(seam))) {
                pTarget.KeySetLeftDerivative(seam, leftSlope);
            }
        }
        // Likewise the last copied key leaves with the slope the target had at the span's stop.
        if (stopBounded && IsUserOrAuto(pTarget.KeyGet(lastAdded))) {
            pTarget.KeySetRightDerivative(lastAdded, rightSlope);
        }
    } else if (pKeyOnNoKey) {
        const uint32_t cubic = eKFCURVE_INTERPOLATION_CUBIC;
        const uint32_t user = eKFCURVE_TANGENT_USER;
        const auto keyAt = [&](KTime pTime, float pValue) {
            // The key is made from the candidate, so that has to be set first. The index is looked
            // up afterwards, when the key exists.
            pTarget.CandidateSet(pTime, pValue);
            pTarget.KeyFromCandidate(nullptr, cubic, user, eKFCURVE_CONTINUITY, true, pTime, 0.0);
            return static_cast<int>(pTarget.KeyFind(pTime));
        };
        // These keys pin the old values one tick outside the span, so the jump to the seam value
        // takes place within a single tick.
        if (startBounded) keyAt(beforeSpan, valueBefore);
        if (stopBounded) keyAt(afterSpan, valueAfter);
        // The source's value at each seam, flat on both sides; an unbounded
        // end has no seam.
        const auto seamKey = [&](KTime pTime) {
            const int key = keyAt(pTime, pSource.GetValue());
            pTarget.KeySetRightDerivative(key, 0.0f);
            pTarget.KeySetLeftDerivative(key, 0.0f);
        };
        if (startBounded) seamKey(targetStart);
        if (stopBounded) seamKey(targetStop);
    }

    if (pValues.mKind == SpanValues::eOFFSET && Matters(pValues.mOffsetAfter)) {
        int hint = 0;
        const double found = pTarget.KeyFind(targetStop, &hint);
        // Starts at the first key strictly after targetStop: found 2.0 and found 2.4 both give 3.
        // A key added above at afterSpan is included, so it moves together with the keys behind
        // it.
        for (int i = static_cast<int>(std::floor(found)) + 1; i < pTarget.KeyGetCount(); ++i) {
            KFCurveKey key = pTarget.KeyGet(i);
            OffsetKey(key, pValues.mOffsetAfter, pValues.mMirrorAfter);
            pTarget.KeySetRecord(i, key);
        }
    }
    pTarget.KeyModifyEnd();
    return true;
}

}  // namespace

void KFCurve::CopyFrom(const KFCurve& pSource, bool pWithKeys) {
    // A self-copy has to stop here, as KeyClear would otherwise empty the source as well.
    if (&pSource == this) return;
    KeyModifyBegin();
    if (!pWithKeys) KeyClear();
    mDefaultValue = pSource.mDefaultValue;
    if (pWithKeys) {
        // Room for the source's keys must exist before the memcpy. The removal events use the old
        // mKeyCount, so they have to be posted before it is replaced.
        AllocateKeys(pSource.mKeyCount);
        AddChangeEvent(eKFCURVEEVENT_KEY_REMOVED, 0);
        AddChangeEvent(eKFCURVEEVENT_KEY_REMOVED, mKeyCount - 1);
        mKeyCount = pSource.mKeyCount;
        // memcpy requires valid pointers even for zero bytes, so an empty source skips it.
        if (mKeyCount > 0) std::memcpy(static_cast<void*>(mKeys), pSource.mKeys, sizeof(KFCurveKey) * size_t(mKeyCount));
        AddChangeEvent(eKFCURVEEVENT_KEY_ADDED, 0);
        AddChangeEvent(eKFCURVEEVENT_KEY_ADDED, mKeyCount - 1);
    }
    KeyModifyEnd();
    // After the block, whose end clears the candidate.
    std::memcpy(mColor, pSource.mColor, sizeof mColor);
    mTag = pSource.mTag;
    mCandidateTime = pSource.mCandidateTime;
    mCandidateValue = pSource.mCandidateValue;
    mPreExtrapolation = pSource.mPreExtrapolation;
    mPreExtrapolationCount = pSource.mPreExtrapolationCount;
    mPostExtrapolation = pSource.mPostExtrapolation;
    mPostExtrapolationCount = pSource.mPostExtrapolationCount;
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, -1);
}

KFCurve* KFCurve::Copy(KTime pStart, KTime pStop) const {
    KFCurve* copy = Create();
    // Only a span open at both ends goes through CopyFrom, which brings over keys, colour and
    // extrapolation.
    if (IsUnboundedStart(pStart) && IsUnboundedStop(pStop)) {
        copy->CopyFrom(*this, true);
        return copy;
    }
    copy->mDefaultValue = mDefaultValue;
    copy->mTag = mTag;
    copy->mCandidateTime = mCandidateTime;
    copy->mCandidateValue = mCandidateValue;
    copy->mUpdateCounter = mUpdateCounter;
    return copy;
}

bool KFCurve::ReplaceSpan(const KFCurve& pSource, KTime pStart, KTime pStop, bool pUseExactSpan,
                          bool pKeyOnNoKey, KTime pTimeOffset) {
    return ReplaceSpanWith(*this, pSource, pStart, pStop, pUseExactSpan, pKeyOnNoKey, pTimeOffset,
                           SpanValues());
}

// pOffsetInside acts on the copied keys, pOffsetAfter on the target's own keys behind the span;
// each has its own mirror flag.
bool KFCurve::ReplaceSpanOffset(const KFCurve& pSource, KTime pStart, KTime pStop,
                                double pOffsetInside, double pOffsetAfter, bool pMirrorInside,
                                bool pMirrorAfter, bool pUseExactSpan, bool pKeyOnNoKey,
                                KTime pTimeOffset) {
    SpanValues values;
    values.mKind = SpanValues::eOFFSET;
    values.mOffsetInside = pOffsetInside;
    values.mOffsetAfter = pOffsetAfter;
    values.mMirrorInside = pMirrorInside;
    values.mMirrorAfter = pMirrorAfter;
    return ReplaceSpanWith(*this, pSource, pStart, pStop, pUseExactSpan, pKeyOnNoKey, pTimeOffset,
                           values);
}

// The factor is blended linearly in time between the two scales, and only copied keys are scaled.
bool KFCurve::ReplaceSpanScaled(const KFCurve& pSource, KTime pStart, KTime pStop,
                                double pScaleStart, double pScaleStop, bool pUseExactSpan,
                                bool pKeyOnNoKey, KTime pTimeOffset) {
    SpanValues values;
    values.mKind = SpanValues::eSCALE;
    values.mScaleStart = pScaleStart;
    values.mScaleStop = pScaleStop;
    return ReplaceSpanWith(*this, pSource, pStart, pStop, pUseExactSpan, pKeyOnNoKey, pTimeOffset,
                           values);
}

}  // namespace rudsdk_20102
