#ifndef RUDFILESDK_ANIMATION_KFCURVE_H
#define RUDFILESDK_ANIMATION_KFCURVE_H

// KFCurve: an animation curve, a time-ordered sequence of keys.
//
// A key holds a time, a float value, a flag word (interpolation of the
// segment that starts at it, tangent mode, weight and velocity switches) and
// four data words whose meaning depends on the mode: a key carries its own
// right-side tangent data and the left-side data of the key that follows it.
// Slopes are value units per second; automatic tangents are stored as
// biases in percent (kfcurvebias.h); weights and velocities as 16-bit
// integers of value x 9999.
//
// Keys live in one array from the SDK allocator, sized to need: a
// reservation of n keys (as the readers make before reading n) takes exactly
// n, growth one key at a time takes half as much again, so a curve of few
// keys costs few bytes and keys added one by one are copied a bounded number
// of times. KeyFind starts at the last index found, so ascending scans cost
// constant time per call.
//
// Changes are recorded as events (flags, first and last key index, count)
// and delivered to registered callbacks. KeyModifyBegin / KeyModifyEnd
// bracket multi-step edits: events accumulate and are delivered once, when
// the outermost block ends.
//
// Curves come from slabs in creation order (krudcreationorderslabs.h), as
// a scene's curve nodes do: an animated scene holds them by the thousand.
//
// The candidate is a one-entry (time, value) slot: EvaluateWithCache reads
// and refreshes it, KeyFromCandidate turns it into a key.
//
// A curve stores itself in the current block of a field file as the fields
// "Default", "KeyVer", "KeyCount", "Key", "Pre-Extrapolation",
// "Post-Extrapolation" and "Color" (RudStore); reading accepts every key
// version up to 4005 and drops damaged keys, keeping the rest (RudRetrieve).
//
// Index arguments are not checked unless a comment says so; the caller keeps
// 0 <= index < KeyGetCount().

#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

class KRud;

// --- Key flag word ----------------------------------------------------------
enum EKFCurveKeyFlag : uint32_t {
    // Interpolation of the segment that starts at the key.
    eKFCURVE_INTERPOLATION_CONSTANT = 0x00000002,
    eKFCURVE_INTERPOLATION_LINEAR = 0x00000004,
    eKFCURVE_INTERPOLATION_CUBIC = 0x00000008,
    eKFCURVE_INTERPOLATION_MASK = 0x0000000E,

    // Cubic tangent modes; on a constant key 0x100 is the next variant (the
    // segment takes the next key's value).
    eKFCURVE_TANGENT_AUTO = 0x00000100,
    eKFCURVE_TANGENT_TCB = 0x00000200,
    eKFCURVE_TANGENT_USER = 0x00000400,
    eKFCURVE_GENERIC_BREAK = 0x00000800,
    eKFCURVE_GENERIC_CLAMP = 0x00001000,
    eKFCURVE_TANGENT_BREAK = eKFCURVE_TANGENT_USER | eKFCURVE_GENERIC_BREAK,
    eKFCURVE_TANGENT_AUTO_BREAK = eKFCURVE_TANGENT_AUTO | eKFCURVE_GENERIC_BREAK,
    eKFCURVE_TANGENT_TYPE_MASK = 0x00000F00,
    eKFCURVE_TANGENT_MODE_MASK = 0x00001F00,  // clamp included
    eKFCURVE_CONSTANT_STANDARD = 0x00000000,
    eKFCURVE_CONSTANT_NEXT = 0x00000100,

    eKFCURVE_SELECT_POINT = 0x00010000,
    // Key state bits the full setters clear.
    eKFCURVE_SETTER_CLEARED = 0x00300000,

    eKFCURVE_WEIGHTED_NONE = 0x00000000,
    eKFCURVE_WEIGHTED_RIGHT = 0x01000000,
    eKFCURVE_WEIGHTED_NEXT_LEFT = 0x02000000,
    eKFCURVE_WEIGHTED_ALL = 0x03000000,

    eKFCURVE_VELOCITY_NONE = 0x00000000,
    eKFCURVE_VELOCITY_RIGHT = 0x10000000,
    eKFCURVE_VELOCITY_NEXT_LEFT = 0x20000000,
    eKFCURVE_VELOCITY_ALL = 0x30000000,
};

// Pre- and post-extrapolation types.
enum EKFCurveExtrapolation {
    eKFCURVE_EXTRAPOLATION_CONST = 1,
    eKFCURVE_EXTRAPOLATION_REPETITION = 2,
    eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION = 3,
    eKFCURVE_EXTRAPOLATION_KEEP_SLOPE = 4,
};

// Insertion modes of KFCurve::KeyFromCandidate (its continuity argument).
enum EKFCurveContinuity {
    eKFCURVE_CONTINUITY = 0x000000,
    eKFCURVE_CONTINUITY_FLAT = 0x100000,
    eKFCURVE_CONTINUITY_BREAK = 0x200000,
    eKFCURVE_CONTINUITY_INSERT = 0x400000,  // keep the curve's shape
};

// Change event flags (recorded with a key index, -1 for the whole curve).
enum EKFCurveEvent {
    eKFCURVEEVENT_DESTROY = 0x0200,
    eKFCURVEEVENT_KEY_ADDED = 0x0810,
    eKFCURVEEVENT_KEY_REMOVED = 0x1010,
    eKFCURVEEVENT_KEY_VALUE = 0x2010,
    eKFCURVEEVENT_KEY_TIME = 0x4010,
    eKFCURVEEVENT_KEY_FLAGS = 0x8010,  // flags, tangents, weights, velocities
    eKFCURVEEVENT_KEY_REPLACED = 0xE010,
    // An event with this bit advances the update counter by 0x10000.
    eKFCURVEEVENT_MAJOR_CHANGE = 0x0100,
};

// Weights and velocities are stored as int16 of value x 9999.
constexpr double kKFCurveWeightDivisor = 9999.0;
// The generic setters clamp weights into [kKFCurveMinWeight, kKFCurveMaxWeight].
constexpr double kKFCurveMinWeight = 0.00010001;
constexpr double kKFCurveMaxWeight = 0.99;
// Stored form of the default weight 1/3.
constexpr int16_t kKFCurveDefaultWeight = 3333;

// One key. A plain record: the curve moves keys as bytes.
class KFCurveKey {
public:
    float GetValue() const { return mValue; }
    void SetValue(float pValue) { mValue = pValue; }
    KTime GetTime() const {
        int64_t ticks;
        std::memcpy(&ticks, mTicks, sizeof ticks);
        return KTime(ticks);
    }
    void SetTime(KTime pTime) {
        const int64_t ticks = pTime.Get();
        std::memcpy(mTicks, &ticks, sizeof ticks);
    }
    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t pFlags) { mFlags = pFlags; }

    uint32_t GetInterpolation() const { return mFlags & eKFCURVE_INTERPOLATION_MASK; }
    // The field 0x1F00 (clamp included).
    uint32_t GetTangentMode() const { return mFlags & eKFCURVE_TANGENT_MODE_MASK; }
    uint32_t GetWeightedMode() const { return mFlags & eKFCURVE_WEIGHTED_ALL; }
    uint32_t GetVelocityMode() const { return mFlags & eKFCURVE_VELOCITY_ALL; }
    bool IsCubic() const { return GetInterpolation() == eKFCURVE_INTERPOLATION_CUBIC; }
    // The tangent mode without the clamp bit (0xF00).
    uint32_t GetTangentType() const { return mFlags & eKFCURVE_TANGENT_TYPE_MASK; }
    // Cubic keys by tangent family: auto or auto-break, user or user-break,
    // TCB.
    bool IsCubicAuto() const {
        return IsCubic() && (GetTangentType() == eKFCURVE_TANGENT_AUTO ||
                             GetTangentType() == eKFCURVE_TANGENT_AUTO_BREAK);
    }
    bool IsCubicUser() const {
        return IsCubic() && (GetTangentType() == eKFCURVE_TANGENT_USER ||
                             GetTangentType() == eKFCURVE_TANGENT_BREAK);
    }
    bool IsCubicTCB() const { return IsCubic() && GetTangentType() == eKFCURVE_TANGENT_TCB; }

    // Word n (0-3) read as a float; words 0 and 1 (and 2 of a TCB key) are
    // floats.
    float GetDataWord(int pIndex) const;
    void SetDataWord(int pIndex, float pValue);
    // The two int16 halves of words 2 (weights) and 3 (velocities): item 0
    // the right, item 1 the next-left one, as stored.
    int16_t GetWeightStored(int pItem) const { return mData[4 + pItem]; }
    int16_t GetVelocityStored(int pItem) const { return mData[6 + pItem]; }
    void SetWeightStored(int pItem, int16_t pStored) { mData[4 + pItem] = pStored; }
    void SetVelocityStored(int pItem, int16_t pStored) { mData[6 + pItem] = pStored; }

    // Items 0-1: the floats of words 0-1; items 2-5: the four int16 halves
    // of words 2-3 as stored / 9999 (right weight, next-left weight, right
    // velocity, next-left velocity).
    float GetDataFloat(int pItem) const;
    // Items 0-1 stored as floats; items 2-5 as int16 x 9999 (truncated),
    // the weights (items 2 and 3) first clamped to [0.00010001, 0.99].
    void SetDataFloat(int pItem, float pValue);

    // A key that is not cubic and becomes cubic loses its weighted and
    // velocity bits, gets both weights 1/3 and both velocities 0. Inline,
    // as the tangent mode: a curve read sets both on every key.
    void SetInterpolation(uint32_t pInterpolation) {
        if (!IsCubic() && (pInterpolation & eKFCURVE_INTERPOLATION_MASK) == eKFCURVE_INTERPOLATION_CUBIC)
            ResetWeightsAndVelocities();
        mFlags = (mFlags & ~static_cast<uint32_t>(eKFCURVE_INTERPOLATION_MASK)) |
                 (pInterpolation & eKFCURVE_INTERPOLATION_MASK);
    }
    // Bits 0x1F00 from the mode.
    void SetTangentMode(uint32_t pTangentMode) {
        mFlags = (mFlags & ~static_cast<uint32_t>(eKFCURVE_TANGENT_MODE_MASK)) |
                 (pTangentMode & eKFCURVE_TANGENT_MODE_MASK);
    }

    // The whole key; weights clamped, bits 0x00300000 cleared.
    void Set(KTime pTime, float pValue, uint32_t pInterpolation = eKFCURVE_INTERPOLATION_CUBIC,
             uint32_t pTangentMode = eKFCURVE_TANGENT_AUTO, float pData0 = 0.0f, float pData1 = 0.0f,
             uint32_t pWeightedMode = eKFCURVE_WEIGHTED_NONE, float pWeight0 = 1.0f / 3.0f,
             float pWeight1 = 1.0f / 3.0f, float pVelocity0 = 0.0f, float pVelocity1 = 0.0f);
    // A cubic TCB key with tension, continuity and bias in words 0-2.
    void SetTCB(KTime pTime, float pValue, float pTension = 0.0f, float pContinuity = 0.0f,
                float pBias = 0.0f);

private:
    friend class KFCurve;
    // Weights and velocities of a key that becomes cubic.
    void ResetWeightsAndVelocities();

    float mValue = 0.0f;
    // The time's ticks in two halves: the record then packs into 32 bytes,
    // with no padding after the value.
    uint32_t mTicks[2] = {};
    uint32_t mFlags = 0;
    // Words 0-1 as floats, word 2 a float or two int16, word 3 two int16;
    // kept as 16-bit halves so that each view is read without aliasing.
    int16_t mData[8] = {};
};

// One side of a key's tangent, saved and restored as a whole.
struct KFCurveTangentDescription {
    float mDerivative = 0.0f;
    float mWeight = 1.0f / 3.0f;
    bool mWeighted = false;
    float mVelocity = 0.0f;
    bool mHasVelocity = false;
    float mAuto = 0.0f;  // auto bias
};

// The pending or delivered change record.
struct KFCurveEvent {
    int mEventType = 0;        // OR of the recorded flags
    int mKeyIndexStart = -1;
    int mKeyIndexStop = -1;
    int mEventCount = 0;       // number of recorded changes
};

class KFCurve;
using KFCurveCallback = void (*)(KFCurve* pCurve, KFCurveEvent* pEvent, void* pObject);

class KFCurve : public KRudCreationOrderAllocated<KFCurve> {
public:
    static KFCurve* Create();
    KFCurve();
    // Clears the keys and delivers event 0x200 (index -1) at once.
    virtual ~KFCurve();
    KFCurve(const KFCurve&) = delete;
    KFCurve& operator=(const KFCurve&) = delete;

    // --- Curve settings -------------------------------------------------------
    // Red, green, blue.
    const float* GetColor() const { return mColor; }
    // A null pointer is ignored.
    void SetColor(const float* pRgb);
    // The value of a curve without keys.
    float GetValue() const { return mDefaultValue; }
    void SetValue(float pValue);
    int GetTag() const { return mTag; }
    void SetTag(int pTag) { mTag = pTag; }
    // +1 per recorded change (+0x10000 for an event with flag 0x100).
    uint32_t GetUpdateCounter() const { return mUpdateCounter; }

    // Types 1-4 (EKFCurveExtrapolation); counts are read as unsigned, -1
    // repeats without end, 0 makes every type hold the end key. Each setter
    // records event 0x8010 with index -1.
    void SetPreExtrapolation(int pType);
    int GetPreExtrapolation() const { return mPreExtrapolation; }
    void SetPreExtrapolationCount(int pCount);
    int GetPreExtrapolationCount() const { return mPreExtrapolationCount; }
    void SetPostExtrapolation(int pType);
    int GetPostExtrapolation() const { return mPostExtrapolation; }
    void SetPostExtrapolationCount(int pCount);
    int GetPostExtrapolationCount() const { return mPostExtrapolationCount; }

    // --- Key access -----------------------------------------------------------
    int KeyGetCount() const { return mKeyCount; }
    // Evaluation keeps the Bezier controls of the last segment it used; a
    // key changed through this reference must be changed before the curve
    // is evaluated again (do not keep the reference across evaluations).
    KFCurveKey& KeyGet(int pIndex) {
        ++mKeyGeneration;
        return *KeyAt(pIndex);
    }
    const KFCurveKey& KeyGet(int pIndex) const { return *KeyAt(pIndex); }
    float KeyGetValue(int pIndex) const { return KeyAt(pIndex)->mValue; }
    KTime KeyGetTime(int pIndex) const { return KeyAt(pIndex)->GetTime(); }
    uint32_t KeyGetInterpolation(int pIndex) const { return KeyAt(pIndex)->GetInterpolation(); }
    uint32_t KeyGetTangentMode(int pIndex) const { return KeyAt(pIndex)->GetTangentMode(); }
    uint32_t KeyGetWeightedMode(int pIndex) const { return KeyAt(pIndex)->GetWeightedMode(); }
    uint32_t KeyGetVelocityMode(int pIndex) const { return KeyAt(pIndex)->GetVelocityMode(); }
    // Word n (0-3) as a float.
    float KeyGetData(int pIndex, int pWord) const { return KeyAt(pIndex)->GetDataWord(pWord); }
    // KFCurveKey::GetDataFloat.
    float KeyGetDataFloat(int pIndex, int pItem) const { return KeyAt(pIndex)->GetDataFloat(pItem); }

    // Single-field setters; each records its event (value 0x2010, time
    // 0x4010, the others 0x8010). KeySetTime does not reorder.
    void KeySetValue(int pIndex, float pValue);
    void KeySetTime(int pIndex, KTime pTime);
    void KeySetTangentMode(int pIndex, uint32_t pTangentMode);
    // Bit 0x100 of the key's flags takes bit 0x100 of the mode (constant
    // next variant or standard).
    void KeySetConstantMode(int pIndex, uint32_t pMode);
    // flags = (bits & mask) | (flags & ~mask), the mask limited to
    // 0x03000000 (0x30000000 for velocities).
    void KeySetWeightedMode(int pIndex, uint32_t pBits, uint32_t pMask = eKFCURVE_WEIGHTED_ALL);
    void KeySetVelocityMode(int pIndex, uint32_t pBits, uint32_t pMask = eKFCURVE_VELOCITY_ALL);
    // Word n written raw (as a float).
    void KeySetData(int pIndex, int pWord, float pValue);
    // Item n through KFCurveKey::SetDataFloat.
    void KeySetDataFloat(int pIndex, int pItem, float pValue);
    // Multiplies both slopes of a cubic user or user-break key.
    void KeyMultTangent(int pIndex, float pFactor);

    // Writes key i whole. Growing past the count (room reserved with
    // ReserveKeys) makes the count i + 1.
    void KeySet(int pIndex, KTime pTime, float pValue,
                uint32_t pInterpolation = eKFCURVE_INTERPOLATION_CUBIC,
                uint32_t pTangentMode = eKFCURVE_TANGENT_AUTO, float pData0 = 0.0f,
                float pData1 = 0.0f, uint32_t pWeightedMode = eKFCURVE_WEIGHTED_NONE,
                float pWeight0 = 1.0f / 3.0f, float pWeight1 = 1.0f / 3.0f,
                float pVelocity0 = 0.0f, float pVelocity1 = 0.0f);
    void KeySetTCB(int pIndex, KTime pTime, float pValue, float pTension = 0.0f,
                   float pContinuity = 0.0f, float pBias = 0.0f);
    // Copies the key record into slot i; false, and nothing changes, unless
    // the key's time lies strictly between its neighbours' times.
    bool KeySetRecord(int pIndex, const KFCurveKey& pKey);
    // Appends a cubic auto key without any event; the caller appends in
    // ascending time. Returns its index.
    int KeyAppendFast(KTime pTime, float pValue);
    // Replaces every key by the pCount records at pKeys, which the caller
    // gives in strictly ascending time: they are copied once, into room
    // sized to them, and make one change (keys removed, keys added),
    // delivered once.
    void KeyReplaceAll(const KFCurveKey* pKeys, int pCount);

    // --- Search, adding and removing ------------------------------------------
    // Makes room for n keys without changing the count.
    void ReserveKeys(int pCount);
    // The fractional key index of a time: -1 without keys, the integer index
    // at a key's time, -0.5 before the first key, count - 0.5 after the
    // last. pLast is the start hint and receives the index found (the
    // curve's own hint is used when it is null).
    double KeyFind(KTime pTime, int* pLast = nullptr) const;
    // Inserts the key at the time (its own time is ignored) or replaces the
    // key already at that time. Returns its index.
    int KeyAdd(KTime pTime, const KFCurveKey& pKey, int* pLast = nullptr);
    // A cubic auto key holding the curve's value at that time.
    int KeyAddAtTime(KTime pTime, int* pLast = nullptr);
    // False outside 0..count - 1. The following key keeps its left tangent;
    // removing the only key leaves its value as the default value.
    bool KeyRemove(int pIndex);
    void KeyClear();

    // --- Key ranges and curve-to-curve operations ------------------------------
    // Makes a key from the candidate or updates the key within the tolerance
    // (in key intervals) of its time. pTime other than the largest KTime
    // becomes the candidate time. pContinuity is an EKFCurveContinuity mode.
    // False without a candidate, or in mode 0x400000 when a key already lies
    // within the tolerance.
    bool KeyFromCandidate(int* pLast, uint32_t pInterpolation, uint32_t pTangentMode,
                          uint32_t pContinuity, bool pTangentOverride,
                          KTime pTime = KTime(KTime::kInfinite), double pTolerance = 0.0);
    // Adds a key at the time without changing the curve's values; at an
    // existing key's time that key's index is returned.
    int KeyInsert(KTime pTime, int* pLast = nullptr);
    // Keys first to last, inclusive; the key after the range keeps its left
    // tangent. Removing every key leaves the first value as default value.
    bool KeyRemoveRange(int pFirst, int pLast);
    // Keys strictly between the two times; false without keys.
    bool KeyRemoveBetween(KTime pStart, KTime pStop);
    // Multiplies values and user slopes (and, for all keys, the default
    // value); with pSelectedOnly only keys with the selected bit.
    bool KeyScaleValues(bool pSelectedOnly, float pFactor);
    // Copies default value, colour, tag, candidate and extrapolations; the
    // keys too with pWithKeys, else this curve's keys are cleared.
    void CopyFrom(const KFCurve& pSource, bool pWithKeys = true);
    // A new curve: a full copy for the whole time line, otherwise only the
    // default value, tag, candidate and update counter.
    KFCurve* Copy(KTime pStart = KTime(KTime::kMinusInfinite),
                  KTime pStop = KTime(KTime::kInfinite)) const;
    // Replaces the keys of [start + offset, stop + offset] by the source's
    // keys of [start, stop] moved by the offset. The smallest start and the
    // largest stop mean the source's first and last key.
    bool ReplaceSpan(const KFCurve& pSource, KTime pStart, KTime pStop, bool pUseExactSpan = false,
                     bool pKeyOnNoKey = true, KTime pTimeOffset = KTime(0));
    // As ReplaceSpan, the copied values offset (or mirrored: offset - value)
    // and, after the span, the remaining keys too.
    bool ReplaceSpanOffset(const KFCurve& pSource, KTime pStart, KTime pStop, double pOffsetInside,
                           double pOffsetAfter, bool pMirrorInside = false,
                           bool pMirrorAfter = false, bool pUseExactSpan = false,
                           bool pKeyOnNoKey = true, KTime pTimeOffset = KTime(0));
    // As ReplaceSpan, each copied value scaled by a ramp from scaleStart at
    // the span start to scaleStop at its end.
    bool ReplaceSpanScaled(const KFCurve& pSource, KTime pStart, KTime pStop, double pScaleStart,
                           double pScaleStop, bool pUseExactSpan = false, bool pKeyOnNoKey = true,
                           KTime pTimeOffset = KTime(0));

    // --- Evaluation --------------------------------------------------------------
    // The value at a time, extrapolation included.
    float Evaluate(KTime pTime, int* pLast = nullptr) const;
    // The value at a fractional key index.
    float EvaluateIndex(double pIndex) const;
    // The candidate value when the time is the candidate time; otherwise
    // Evaluate, remembered as the new candidate.
    float EvaluateWithCache(KTime pTime, int* pLast = nullptr);
    // KeyFind after mapping the time through the extrapolations.
    double KeyFindExtrapolated(KTime pTime, int* pLast = nullptr) const;
    // Slopes at a time between keys (0 outside the keys, no extrapolation);
    // at a key's own time the left or right derivative of that key.
    float EvaluateLeftDerivative(KTime pTime, int* pLast = nullptr) const;
    float EvaluateRightDerivative(KTime pTime, int* pLast = nullptr) const;

    // --- Tangents -------------------------------------------------------------------
    float KeyGetLeftDerivative(int pIndex) const;
    float KeyGetRightDerivative(int pIndex) const;
    void KeySetLeftDerivative(int pIndex, float pSlope);
    void KeySetRightDerivative(int pIndex, float pSlope);
    // Auto biases in percent; with pApplyClamp a clamped side gives the bias
    // of its (flat) derivative.
    float KeyGetLeftAuto(int pIndex, bool pApplyClamp = false) const;
    float KeyGetRightAuto(int pIndex, bool pApplyClamp = false) const;
    // KeySetLeftAuto accepts 1 <= i <= count.
    void KeySetLeftAuto(int pIndex, float pBias);
    void KeySetRightAuto(int pIndex, float pBias);
    // Cubic auto with both biases 0.
    bool KeyIsPlainAuto(int pIndex) const;
    // Clamped sides of an auto key with the clamp bit.
    void KeyGetClampState(int pIndex, bool& pLeft, bool& pRight) const;
    // The Bezier control values of the segments on either side.
    float KeyGetLeftBezierValue(int pIndex) const;
    float KeyGetRightBezierValue(int pIndex) const;

    bool KeyIsLeftTangentWeighted(int pIndex) const;
    bool KeyIsRightTangentWeighted(int pIndex) const;
    // 1/3 on a side that is not weighted.
    float KeyGetLeftTangentWeight(int pIndex) const;
    float KeyGetRightTangentWeight(int pIndex) const;
    void KeySetLeftTangentWeightedMode(int pIndex, bool pWeighted);
    void KeySetRightTangentWeightedMode(int pIndex, bool pWeighted);
    // With pAdjust the weight is stored to the unit and, for a weight below
    // 0.010001, the slope corrected so that slope x weight survives.
    void KeySetLeftTangentWeight(int pIndex, float pWeight, bool pAdjust = false);
    void KeySetRightTangentWeight(int pIndex, float pWeight, bool pAdjust = false);

    bool KeyIsLeftTangentVelocity(int pIndex) const;
    bool KeyIsRightTangentVelocity(int pIndex) const;
    // 0 on a side without velocity.
    float KeyGetLeftTangentVelocity(int pIndex) const;
    float KeyGetRightTangentVelocity(int pIndex) const;
    void KeySetLeftTangentVelocityMode(int pIndex, bool pHasVelocity);
    void KeySetRightTangentVelocityMode(int pIndex, bool pHasVelocity);
    void KeySetLeftTangentVelocity(int pIndex, float pVelocity);
    void KeySetRightTangentVelocity(int pIndex, float pVelocity);

    KFCurveTangentDescription KeyGetLeftTangentInfo(int pIndex) const;
    KFCurveTangentDescription KeyGetRightTangentInfo(int pIndex) const;
    void KeySetLeftTangentInfo(int pIndex, const KFCurveTangentDescription& pInfo,
                               bool pForceDerivative = false);
    void KeySetRightTangentInfo(int pIndex, const KFCurveTangentDescription& pInfo,
                                bool pForceDerivative = false);

    // --- Notification --------------------------------------------------------------
    // Nest; the outermost end clears the candidate and delivers the pending
    // event.
    void KeyModifyBegin();
    void KeyModifyEnd();
    bool IsModifying() const { return mModifyDepth > 0; }
    // Turning notifications on delivers a pending event first.
    void CallbackEnable(bool pEnable);
    bool IsCallbackEnabled() const { return mCallbackEnabled; }
    void CallbackRegister(KFCurveCallback pCallback, void* pObject);
    // Removes the last registered pair equal to both.
    void CallbackUnregister(KFCurveCallback pCallback, void* pObject);
    // Recording off drops events altogether.
    void RecordingEnable(bool pEnable) { mRecordingEnabled = pEnable; }
    void AddChangeEvent(int pFlags, int pKeyIndex);
    const KFCurveEvent& GetPendingEvent() const { return mPendingEvent; }
    // Clears the pending event without delivering it.
    void ClearPendingEvent();

    // --- Candidate ----------------------------------------------------------------
    bool CandidateSet(KTime pTime, float pValue);
    // Time none (the largest KTime), value 0.
    bool CandidateClear();
    KTime CandidateGetTime() const { return mCandidateTime; }
    float CandidateGetValue() const { return mCandidateValue; }

    // --- RUD storage ------------------------------------------------------------
    // Writes "Default", and unless pDefaultsOnly, with keys "KeyVer" (4005,
    // 4004 with pLegacyVersion), "KeyCount", "Key", the extrapolation blocks
    // and, with pWriteColor, "Color". Always true.
    bool RudStore(KRud& pRud, bool pDefaultsOnly = false, bool pWriteColor = true,
                  bool pLegacyVersion = false) const;
    // Reads a curve whose "Default" field is selected. Damaged keys are
    // dropped; the rest of the curve survives. Always true.
    bool RudRetrieve(KRud& pRud, bool pDefaultsOnly = false, bool pReadColor = true);
    // Selects "Default" and reads into the curve (cleared first; a new one
    // when null). Null when there is no "Default".
    static KFCurve* RudRetrieveInto(KRud& pRud, KFCurve* pCurve, bool pDefaultsOnly = false,
                                    bool pReadColor = true);
    static KFCurve* RudRetrieveNew(KRud& pRud, bool pDefaultsOnly = false, bool pReadColor = true);

private:
    KFCurveKey* KeyAt(int pIndex) const { return mKeys + pIndex; }
    // Removes the keys at the indices (ascending, each once) with the
    // result, tangents included, of KeyRemove on each from the last to the
    // first, but moving each key once, however many go. Callbacks see the
    // end result only.
    void KeyRemoveAscending(const KArrayTemplate<int>& pIndices);
    // Grows the key array to room for pCount keys: exactly pCount when
    // pExact, else with room to grow. The room added reads as zeroed keys,
    // but for the first pCount with pOverwritten: the caller writes each of
    // them whole before it reads any. Clears the candidate.
    void AllocateKeys(int pCount, bool pExact = false, bool pOverwritten = false);
    void FreeKeys();
    KFCurveKey* KeysInPlace() { return reinterpret_cast<KFCurveKey*>(mKeyInPlace); }
    // Records the events of a whole-key write at index i.
    void RecordKeyWrite(int pIndex);

    // The Bezier controls of the cubic segment evaluated last, so that
    // evaluation at ascending times computes each segment's tangents once.
    // Valid while the key generation, which every change of keys advances,
    // is the one they were made in.
    struct SegmentControls {
        int mIndex = -1;
        uint32_t mGeneration = 0;
        float mP1 = 0.0f;
        float mP2 = 0.0f;
        double mRightWeight = 0.0;
        double mLeftWeight = 0.0;
    };
    const SegmentControls& ControlsOf(int pIndex) const;

    float mColor[3] = {1.0f, 1.0f, 1.0f};
    float mDefaultValue = 0.0f;
    uint32_t mUpdateCounter = 0;
    bool mCallbackEnabled = true;
    bool mRecordingEnabled = true;
    int mModifyDepth = 0;

    // The keys: in mKeyInPlace while an exact reservation of one key holds
    // them, else in a heap block.
    KFCurveKey* mKeys = nullptr;
    int mKeyCount = 0;
    int mKeyCapacity = 0;

    int mPreExtrapolation = eKFCURVE_EXTRAPOLATION_CONST;
    int mPreExtrapolationCount = 0;
    int mPostExtrapolation = eKFCURVE_EXTRAPOLATION_CONST;
    int mPostExtrapolationCount = 0;

    int mTag = 0;
    mutable int mLastSearchIndex = 0;
    KTime mCandidateTime{KTime::kInfinite};
    float mCandidateValue = 0.0f;
    KFCurveEvent mPendingEvent;

    uint32_t mKeyGeneration = 0;
    mutable SegmentControls mSegmentControls;

    KArrayTemplate<KFCurveCallback> mCallbacks;
    KArrayTemplate<void*> mCallbackObjects;

    // Most curves a reader makes hold one key (a pose, a track of a single
    // key): kept here, it needs no heap block of its own, whose release
    // with the scene would cost as much as the rest of the curve's.
    alignas(KFCurveKey) unsigned char mKeyInPlace[sizeof(KFCurveKey)];
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVE_H
