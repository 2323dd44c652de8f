/*
 * Keeps a curve's keys in one contiguous array in ascending time order and reports each kind of
 * edit through a change event. Insertion and removal find their place by a time search or an index
 * and then shift the keys as raw bytes, so key pointers and indices taken earlier may no longer
 * hold. Edits pass through AddChangeEvent, which either calls the callbacks at once or, between
 * KeyModifyBegin and KeyModifyEnd, merges them into one pending event that the outermost end
 * delivers. A fast append path bypasses the events and only advances the counters.
 */
#include "rudfilesdk/animation/kfcurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

// The curve moves keys as bytes.
static_assert(std::is_trivially_copyable<KFCurveKey>::value, "keys are plain records");
static_assert(sizeof(KFCurveKey) == 32, "keys pack without padding");

namespace {

// The least room a growing curve takes.
constexpr int kMinimumKeyCapacity = 4;

}  // namespace

KFCurve* KFCurve::Create() {
    return new KFCurve;
}

KFCurve::KFCurve() = default;

KFCurve::~KFCurve() {
    // The keys go first, so callbacks see an empty curve. Both switches are then set directly, not
    // through CallbackEnable, so that the destroy event goes out even if notification or recording
    // was off; anything still pending is merged into it.
    KeyClear();
    mCallbackEnabled = true;
    mRecordingEnabled = true;
    AddChangeEvent(eKFCURVEEVENT_DESTROY, -1);
}

// --- Curve settings -----------------------------------------------------------

void KFCurve::SetColor(const float* pRgb) {
    if (pRgb) std::memcpy(mColor, pRgb, sizeof mColor);
}

void KFCurve::SetValue(float pValue) {
    mDefaultValue = pValue;
}

// The index -1 in the event names no key, because the setting belongs to the whole curve.
void KFCurve::SetPreExtrapolation(int pType) {
    mPreExtrapolation = pType;
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, -1);
}

void KFCurve::SetPreExtrapolationCount(int pCount) {
    mPreExtrapolationCount = pCount;
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, -1);
}

void KFCurve::SetPostExtrapolation(int pType) {
    mPostExtrapolation = pType;
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, -1);
}

void KFCurve::SetPostExtrapolationCount(int pCount) {
    mPostExtrapolationCount = pCount;
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, -1);
}

// --- Single-field key setters -------------------------------------------------

void KFCurve::KeySetValue(int pIndex, float pValue) {
    KeyAt(pIndex)->mValue = pValue;
    AddChangeEvent(eKFCURVEEVENT_KEY_VALUE, pIndex);
}

// The key stays at its index whatever the new time is. The caller must keep the times ascending,
// since KeyFind walks the array relying on that order.
void KFCurve::KeySetTime(int pIndex, KTime pTime) {
    KeyAt(pIndex)->SetTime(pTime);
    AddChangeEvent(eKFCURVEEVENT_KEY_TIME, pIndex);
}

void KFCurve::KeySetTangentMode(int pIndex, uint32_t pTangentMode) {
    KeyAt(pIndex)->SetTangentMode(pTangentMode);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeySetConstantMode(int pIndex, uint32_t pMode) {
    KFCurveKey& key = *KeyAt(pIndex);
    key.mFlags = (key.mFlags & ~static_cast<uint32_t>(eKFCURVE_CONSTANT_NEXT)) |
                 (pMode & eKFCURVE_CONSTANT_NEXT);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeySetWeightedMode(int pIndex, uint32_t pBits, uint32_t pMask) {
    // Limiting the mask first keeps a wider one from touching flags of other groups. Flags outside
    // the mask survive the merge: flags 1100 with mask 0110 and bits 0010 become 1010.
    pMask &= eKFCURVE_WEIGHTED_ALL;
    KFCurveKey& key = *KeyAt(pIndex);
    key.mFlags = (pBits & pMask) | (key.mFlags & ~pMask);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeySetVelocityMode(int pIndex, uint32_t pBits, uint32_t pMask) {
    pMask &= eKFCURVE_VELOCITY_ALL;
    KFCurveKey& key = *KeyAt(pIndex);
    key.mFlags = (pBits & pMask) | (key.mFlags & ~pMask);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeySetData(int pIndex, int pWord, float pValue) {
    KeyAt(pIndex)->SetDataWord(pWord, pValue);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeySetDataFloat(int pIndex, int pItem, float pValue) {
    KeyAt(pIndex)->SetDataFloat(pItem, pValue);
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

void KFCurve::KeyMultTangent(int pIndex, float pFactor) {
    KFCurveKey& key = *KeyAt(pIndex);
    const uint32_t mode = key.mFlags & eKFCURVE_TANGENT_TYPE_MASK;
    // Keys in other modes keep their data words, though the event below is recorded for them too.
    if (key.IsCubic() && (mode == eKFCURVE_TANGENT_USER || mode == eKFCURVE_TANGENT_BREAK)) {
        key.SetDataWord(0, key.GetDataWord(0) * pFactor);
        key.SetDataWord(1, key.GetDataWord(1) * pFactor);
    }
    AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, pIndex);
}

// --- Whole-key setters ----------------------------------------------------------

void KFCurve::RecordKeyWrite(int pIndex) {
    // Writing past the end extends the count to take in the key: with 3 keys, a write at 5 makes
    // the count 6. Indices 3 and 5 are both recorded, so a merged event covers the keys in between
    // as well.
    if (pIndex >= mKeyCount) {
        const int oldCount = mKeyCount;
        mKeyCount = pIndex + 1;
        AddChangeEvent(eKFCURVEEVENT_KEY_ADDED, oldCount);
        AddChangeEvent(eKFCURVEEVENT_KEY_ADDED, pIndex);
    } else {
        AddChangeEvent(eKFCURVEEVENT_KEY_REPLACED, pIndex);
    }
}

// No room is requested here, so the index must lie within the capacity already reserved, for
// instance by ReserveKeys. Unlike KeySetRecord, this does not compare the time with the
// neighbouring keys.
void KFCurve::KeySet(int pIndex, KTime pTime, float pValue, uint32_t pInterpolation,
                     uint32_t pTangentMode, float pData0, float pData1, uint32_t pWeightedMode,
                     float pWeight0, float pWeight1, float pVelocity0, float pVelocity1) {
    KeyAt(pIndex)->Set(pTime, pValue, pInterpolation, pTangentMode, pData0, pData1, pWeightedMode,
                       pWeight0, pWeight1, pVelocity0, pVelocity1);
    RecordKeyWrite(pIndex);
}

void KFCurve::KeySetTCB(int pIndex, KTime pTime, float pValue, float pTension, float pContinuity,
                        float pBias) {
    KeyAt(pIndex)->SetTCB(pTime, pValue, pTension, pContinuity, pBias);
    RecordKeyWrite(pIndex);
}

bool KFCurve::KeySetRecord(int pIndex, const KFCurveKey& pKey) {
    // The time must lie strictly between those of the neighbours, so equal times are refused as
    // well. A refusal leaves the key untouched and records no event.
    if (pIndex > 0 && !(KeyAt(pIndex - 1)->GetTime() < pKey.GetTime())) return false;
    if (pIndex < mKeyCount - 1 && !(pKey.GetTime() < KeyAt(pIndex + 1)->GetTime())) return false;
    *KeyAt(pIndex) = pKey;
    RecordKeyWrite(pIndex);
    return true;
}

// Neither checks the time nor notifies callbacks: the caller must append in ascending time order.
// The counters still advance, so code that compares them can notice the change.
int KFCurve::KeyAppendFast(KTime pTime, float pValue) {
    AllocateKeys(mKeyCount + 1);
    const int index = mKeyCount++;
    KFCurveKey& key = *KeyAt(index);
    key = KFCurveKey();
    key.Set(pTime, pValue, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO);
    mCandidateTime = KTime(KTime::kInfinite);
    ++mUpdateCounter;
    ++mKeyGeneration;
    return index;
}

// The new keys are taken as they are, without a check of their order. They must not point into
// this curve's own array, which the allocation may move. A count of zero empties the curve but
// keeps its room.
void KFCurve::KeyReplaceAll(const KFCurveKey* pKeys, int pCount) {
    KeyModifyBegin();
    if (mKeyCount > 0) {
        // Recording the first and last old index makes the merged event span all the keys that go.
        AddChangeEvent(eKFCURVEEVENT_KEY_REMOVED, 0);
        AddChangeEvent(eKFCURVEEVENT_KEY_REMOVED, mKeyCount - 1);
    }
    mKeyCount = 0;
    if (pCount > 0) {
        AllocateKeys(pCount, true, true);
        std::memcpy(static_cast<void*>(mKeys), pKeys, sizeof(KFCurveKey) * size_t(pCount));
        mKeyCount = pCount;
        AddChangeEvent(eKFCURVEEVENT_KEY_ADDED, 0);
        AddChangeEvent(eKFCURVEEVENT_KEY_ADDED, pCount - 1);
    }
    KeyModifyEnd();
}

// --- Key storage -------------------------------------------------------------------

void KFCurve::ReserveKeys(int pCount) {
    AllocateKeys(pCount, true);
}

void KFCurve::AllocateKeys(int pCount, bool pExact, bool pOverwritten) {
    if (pCount > mKeyCapacity) {
        // A reservation is taken at its word; growth adds at least half the
        // room held.
        const int64_t grown = mKeyCapacity > 0 ? int64_t(mKeyCapacity) + mKeyCapacity / 2 : 0;
        // Without pExact, capacities grow 4, 6, 9 as keys are added one at a time: at 4, a request
        // for 5 compares 5 with 4 + 2 and takes 6. The growth is computed in 64 bits and capped,
        // so it cannot wrap.
        const int capacity = pExact ? pCount
                                    : int(std::max<int64_t>({pCount, std::min<int64_t>(grown, INT32_MAX),
                                                             kMinimumKeyCapacity}));
        const size_t bytes = sizeof(KFCurveKey) * size_t(capacity);
        void* keys;
        // A first reservation of exactly one key uses the space inside the curve object and needs
        // no heap block.
        if (!mKeys && capacity == 1) {
            keys = mKeyInPlace;
        } else if (mKeys == KeysInPlace()) {
            // The space inside the object is not a heap block and cannot be reallocated, so its
            // key is copied into a new one.
            keys = KMalloc(bytes);
            if (keys) std::memcpy(keys, mKeyInPlace, sizeof mKeyInPlace);
        } else {
            keys = mKeys ? KRealloc(mKeys, bytes) : KMalloc(bytes);
        }
        // The throw comes before mKeys and the capacity are assigned, so both keep their old
        // values.
        if (!keys) throw std::bad_alloc();
        mKeys = static_cast<KFCurveKey*>(keys);
        // Keys the caller overwrites are not zeroed first: a read of many
        // curves would write each of its keys twice.
        const int zeroedFrom = pOverwritten ? pCount : mKeyCapacity;
        std::memset(static_cast<void*>(mKeys + zeroedFrom), 0,
                    sizeof(KFCurveKey) * size_t(capacity - zeroedFrom));
        mKeyCapacity = capacity;
    }
    // The candidate is dropped even when the room was already sufficient.
    mCandidateTime = KTime(KTime::kInfinite);
}

void KFCurve::FreeKeys() {
    // Only a heap block may be passed to KFree; the single key's space belongs to the curve
    // object.
    if (mKeys != KeysInPlace()) KFree(mKeys);
    mKeys = nullptr;
    mKeyCount = 0;
    mKeyCapacity = 0;
}

// --- Search, adding and removing ---------------------------------------------------

double KFCurve::KeyFind(KTime pTime, int* pLast) const {
    // Walks from the index of the previous search, so lookups at nearby times take few steps. A
    // whole result is a key's index and a fraction lies between two keys: with keys at 0, 2 and 4
    // seconds, 3 seconds gives 1.5. A time before the first key gives -0.5, one after the last
    // gives the count minus 0.5, and an empty curve gives -1.
    if (mKeyCount == 0) return -1.0;
    // Without pLast the position is kept in the curve itself, although the method is const, so
    // concurrent searches of one curve each need a pLast of their own.
    int& last = pLast ? *pLast : mLastSearchIndex;
    // The remembered index may be stale after removals, or equal to the count after a search past
    // the end, so it is clamped.
    int start = last < 0 ? 0 : (last > mKeyCount - 1 ? mKeyCount - 1 : last);
    const KTime startTime = KeyAt(start)->GetTime();
    if (pTime == startTime) {
        last = start;
        return start;
    }
    if (pTime > startTime) {
        int next = start + 1;
        while (next < mKeyCount && KeyAt(next)->GetTime() < pTime) ++next;
        if (next == mKeyCount) {
            last = mKeyCount;
            return mKeyCount - 0.5;
        }
        last = next;
        // If the time equals that of the key at next, the fraction is exactly 1 and the sum is the
        // whole index next, which KeyAdd recognises as a hit.
        return (next - 1) + KFCurveTimeFraction(KeyAt(next - 1)->GetTime(), pTime, KeyAt(next)->GetTime());
    }
    int previous = start - 1;
    while (previous >= 0 && KeyAt(previous)->GetTime() > pTime) --previous;
    if (previous < 0) {
        last = 0;
        return -0.5;
    }
    last = previous;
    return previous + KFCurveTimeFraction(KeyAt(previous)->GetTime(), pTime, KeyAt(previous + 1)->GetTime());
}

int KFCurve::KeyAdd(KTime pTime, const KFCurveKey& pKey, int* pLast) {
    // A copy first: the key may be one of this curve's, which growth moves.
    KFCurveKey key = pKey;
    key.SetTime(pTime);
    AllocateKeys(mKeyCount + 1);
    int index = 0;
    if (mKeyCount > 0) {
        const double found = KeyFind(pTime, pLast);
        // A whole number means that a key already has this time. It is replaced in place, so no
        // two keys come to share a time.
        if (found == std::floor(found)) {
            const int existing = static_cast<int>(found);
            KeySetRecord(existing, key);
            return existing;
        }
        // Rounding up gives the insertion index: 1.5 becomes 2, -0.5 becomes 0, and with 3 keys
        // 2.5 becomes 3, which appends.
        index = static_cast<int>(std::ceil(found));
    }
    std::memmove(static_cast<void*>(KeyAt(index + 1)), KeyAt(index),
                 sizeof(KFCurveKey) * size_t(mKeyCount - index));
    ++mKeyCount;
    *KeyAt(index) = key;
    if (pLast) *pLast = index;
    AddChangeEvent(eKFCURVEEVENT_KEY_ADDED, index);
    return index;
}

int KFCurve::KeyAddAtTime(KTime pTime, int* pLast) {
    KFCurveKey key;
    // The value is evaluated before the key goes in, so the new key lies on the curve as it was. A
    // key already at this time is replaced by the cubic one with automatic tangents.
    key.Set(pTime, Evaluate(pTime, pLast), eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO);
    return KeyAdd(pTime, key, pLast);
}

bool KFCurve::KeyRemove(int pIndex) {
    if (pIndex < 0 || pIndex >= mKeyCount) return false;
    KeyModifyBegin();
    // The value of the last remaining key lives on as the default value.
    if (mKeyCount == 1) mDefaultValue = KeyAt(0)->mValue;
    const bool hasNext = pIndex < mKeyCount - 1;
    KFCurveTangentDescription nextLeft;
    // The following key's left tangent is read while the removed key is still in place and written
    // back at the key's new index, so the removal does not alter it.
    if (hasNext) nextLeft = KeyGetLeftTangentInfo(pIndex + 1);
    std::memmove(static_cast<void*>(KeyAt(pIndex)), KeyAt(pIndex + 1),
                 sizeof(KFCurveKey) * size_t(mKeyCount - 1 - pIndex));
    --mKeyCount;
    if (hasNext) KeySetLeftTangentInfo(pIndex, nextLeft);
    AddChangeEvent(eKFCURVEEVENT_KEY_REMOVED, pIndex);
    KeyModifyEnd();
    return true;
}

// Has the effect of calling KeyRemove from the highest index to the lowest, but without shifting
// the whole tail for each key. The indices must be in range, ascending and free of duplicates;
// none of this is checked.
void KFCurve::KeyRemoveAscending(const KArrayTemplate<int>& pIndices) {
    if (pIndices.GetCount() == 0) return;
    KeyModifyBegin();
    const int count = mKeyCount;
    const auto move = [this](int pTo, int pFrom, int pKeys) {
        std::memmove(static_cast<void*>(KeyAt(pTo)), KeyAt(pFrom), sizeof(KFCurveKey) * size_t(pKeys));
    };
    // From the last run of consecutive indices to the first, the survivors
    // gather at the end of the array, at kept..count - 1, each moved once;
    // the keys before end are still where they were.
    int kept = count;
    int end = count;
    for (int runEnd = pIndices.GetCount(); runEnd > 0;) {
        int runStart = runEnd - 1;
        while (runStart > 0 && pIndices[runStart - 1] == pIndices[runStart] - 1) --runStart;
        const int first = pIndices[runStart];
        const int last = pIndices[runEnd - 1];
        // Removing 1, 2 and 4 from 6 keys handles the run 4 first, where kept goes from 6 to 5.
        // For the run 1 to 2, key 3 moves to slot 4 and kept becomes 4, so the survivors 3 and 5
        // stand in slots 4 and 5.
        kept -= end - (last + 1);
        move(kept, last + 1, end - (last + 1));

        // Removing a key reads and writes no key past the two after it: the
        // first two survivors stand right after the run, as they would once
        // every key after it is gone, and the count says what it would say.
        const int survivors = count - kept;
        const int window = std::min(survivors, 2);
        // Copied in ascending order because the target of the second key may be the slot the first
        // was just read from.
        for (int i = 0; i < window; ++i) move(last + 1 + i, kept + i, 1);
        for (int index = last; index >= first; --index) {
            // As KeyRemove(index).
            mKeyCount = index + 1 + survivors;
            if (mKeyCount == 1) mDefaultValue = KeyAt(0)->mValue;
            KFCurveTangentDescription nextLeft;
            if (survivors > 0) nextLeft = KeyGetLeftTangentInfo(index + 1);
            move(index, index + 1, window);
            --mKeyCount;
            if (survivors > 0) KeySetLeftTangentInfo(index, nextLeft);
            AddChangeEvent(eKFCURVEEVENT_KEY_REMOVED, index);
        }
        // The window returns with its updated tangents. Here the order is descending, since slot
        // kept may be the source of the second key.
        for (int i = window - 1; i >= 0; --i) move(kept + i, first + i, 1);
        end = first;
        runEnd = runStart;
    }
    // The keys before the first removed index join the survivors, and the whole block then slides
    // to the front. In the example kept becomes 3, and keys 0, 3 and 5 move from slots 3 to 5 into
    // slots 0 to 2.
    kept -= end;
    move(kept, 0, end);
    move(0, kept, count - kept);
    mKeyCount = count - kept;
    KeyModifyEnd();
}

void KFCurve::KeyClear() {
    mCandidateTime = KTime(KTime::kInfinite);
    // Saved because FreeKeys resets the count. Clearing leaves the default value alone, unlike
    // removing the last key, and records its event even for an empty curve.
    const int oldCount = mKeyCount;
    FreeKeys();
    KeyModifyBegin();
    AddChangeEvent(eKFCURVEEVENT_KEY_REMOVED, 0);
    AddChangeEvent(eKFCURVEEVENT_KEY_REMOVED, oldCount);
    KeyModifyEnd();
}

// --- Notification -------------------------------------------------------------------

void KFCurve::KeyModifyBegin() {
    // Pairs may nest; the depth counter makes only the outermost end deliver the merged event.
    ++mModifyDepth;
    CallbackEnable(false);
}

void KFCurve::KeyModifyEnd() {
    // An end without a begin brings the depth back to zero. The outermost end switches callbacks
    // on, whatever their state was before the begin.
    if (--mModifyDepth > 0) return;
    mModifyDepth = 0;
    mCandidateTime = KTime(KTime::kInfinite);
    CallbackEnable(true);
}

void KFCurve::CallbackEnable(bool pEnable) {
    if (pEnable == mCallbackEnabled) return;
    mCallbackEnabled = pEnable;
    if (!pEnable || mPendingEvent.mEventCount == 0) return;
    // Delivered once: a callback that edits the curve records a new event.
    KFCurveEvent event = mPendingEvent;
    ClearPendingEvent();
    for (int i = 0; i < mCallbacks.GetCount(); ++i) mCallbacks[i](this, &event, mCallbackObjects[i]);
}

void KFCurve::CallbackRegister(KFCurveCallback pCallback, void* pObject) {
    mCallbacks.Add(pCallback);
    mCallbackObjects.Add(pObject);
}

void KFCurve::CallbackUnregister(KFCurveCallback pCallback, void* pObject) {
    // Searching from the back removes the latest registration of the pair, one per call. Both
    // arrays must lose the same index, since they are matched by position.
    for (int i = mCallbacks.GetCount() - 1; i >= 0; --i) {
        if (mCallbacks[i] == pCallback && mCallbackObjects[i] == pObject) {
            mCallbacks.RemoveAt(i);
            mCallbackObjects.RemoveAt(i);
            return;
        }
    }
}

void KFCurve::AddChangeEvent(int pFlags, int pKeyIndex) {
    // Advances even when recording is off, whereas the update counter and the pending event do
    // not.
    ++mKeyGeneration;
    if (!mRecordingEnabled) return;
    KFCurveEvent& event = mPendingEvent;
    event.mEventType |= pFlags;
    ++event.mEventCount;
    // A start of -1 means that no key has been recorded yet. Events for keys 5 and then 2 widen
    // the range to 2 to 5.
    if (event.mKeyIndexStart == -1 || pKeyIndex < event.mKeyIndexStart) event.mKeyIndexStart = pKeyIndex;
    if (pKeyIndex > event.mKeyIndexStop) event.mKeyIndexStop = pKeyIndex;
    // Major changes count in the upper 16 bits: from 0x20003, a major one gives 0x30003 and a
    // minor one 0x20004.
    mUpdateCounter += (pFlags & eKFCURVEEVENT_MAJOR_CHANGE) ? 0x10000u : 1u;
    if (!mCallbackEnabled) return;
    KFCurveEvent delivered = event;
    ClearPendingEvent();
    for (int i = 0; i < mCallbacks.GetCount(); ++i) {
        // An edit made inside a callback re-enters this method and delivers its own event before
        // the loop continues, so a callback must not edit the curve on every event it receives.
        mCallbacks[i](this, &delivered, mCallbackObjects[i]);
    }
}

void KFCurve::ClearPendingEvent() {
    mPendingEvent = KFCurveEvent();
}

// --- Candidate ------------------------------------------------------------------------

bool KFCurve::CandidateSet(KTime pTime, float pValue) {
    // Infinite time marks the absence of a candidate. Setting one records no event, and it lasts
    // only until a key allocation, a clear or the outermost KeyModifyEnd drops it.
    mCandidateTime = pTime;
    mCandidateValue = pValue;
    return true;
}

bool KFCurve::CandidateClear() {
    mCandidateTime = KTime(KTime::kInfinite);
    mCandidateValue = 0.0f;
    return true;
}

}  // namespace rudsdk_20102
