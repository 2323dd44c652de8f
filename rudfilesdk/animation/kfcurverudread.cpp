// Curve storage in a field file: reading every key version up to 4005,
// with the old letter set. Nothing read is trusted: the key count is bounded
// by the values present, damaged keys are collected and dropped at the end,
// and steps that reach back to a previous key are skipped on the first one.

#include <cmath>

#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/animation/internal/kfcurverud.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudbinaryvalues.h"

namespace rudsdk_20102 {

namespace {

int ExtrapolationType(char pLetter) {
    switch (pLetter) {
    case 'C': return eKFCURVE_EXTRAPOLATION_CONST;
    case 'R': return eKFCURVE_EXTRAPOLATION_REPETITION;
    case 'M': return eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION;
    case 'K': return eKFCURVE_EXTRAPOLATION_KEEP_SLOPE;
    default: return 0;
    }
}

// Type and count of one extrapolation block, when present.
bool ReadExtrapolation(KRud& pRud, const char* pName, int& pType, int& pCount) {
    if (!pRud.FieldReadBegin(pName)) return false;
    char letter = '0';
    pCount = 0;
    if (pRud.FieldReadBlockBegin()) {
        letter = pRud.FieldReadNamedChar("Type", '0');
        pCount = pRud.FieldReadNamedInt("Repetition", 0);
        pRud.FieldReadBlockEnd();
    }
    pRud.FieldReadEnd();
    pType = ExtrapolationType(letter);
    return true;
}

// Reads the values of the keys of one "Key" field into a curve. Binary
// values are taken through a direct hold on the field's instance: a curve
// reads several values per key.
class KeyReader {
public:
    KeyReader(KRud& pRud, KFCurve& pCurve, int pVersion)
        : mRud(pRud), mValues(pRud), mCurve(pCurve), mVersion(pVersion), mBinary(pRud.IsBinary()) {
        mTimeType = mBinary ? GetType() : 0;
    }

    // Reads key i (the count is i + 1); false when the key is damaged.
    bool ReadKey(int pIndex);

private:
    KFCurveKey& Key() { return mCurve.KeyGet(mIndex); }
    // The key before, null for the first key: steps that reach back to it
    // are skipped then.
    KFCurveKey* Previous() { return mIndex > 0 ? &mCurve.KeyGet(mIndex - 1) : nullptr; }
    char GetType() { return mValues.IsBound() ? mValues.PeekType() : mRud.FieldReadGetType(); }
    double ReadDouble() { return mValues.IsBound() ? mValues.TakeDouble() : mRud.FieldReadDouble(); }
    float ReadFloat() { return static_cast<float>(ReadDouble()); }
    char ReadLetter() { return mValues.IsBound() ? mValues.TakeChar() : mRud.FieldReadChar(); }

    // Binary files: the value at the cursor must be of the time's type;
    // values of other types before it are passed over.
    bool SkipToTime();
    // The time at the cursor, once SkipToTime found it.
    KTime ReadTime();
    void SetKind(uint32_t pInterpolation, uint32_t pTangentMode);
    void ReadWeights();
    void ReadClampLetter();
    // The old Bezier keys ('B', 'H', 'I', 'O', 'R').
    void ReadOldCubic(char pLetter);
    bool ReadCubic();
    // From version 4002 on an auto key takes the previous key's next-left
    // weight away.
    void ResetPreviousNextLeftWeight();

    KRud& mRud;
    KRudBinaryValues mValues;
    KFCurve& mCurve;
    const int mVersion;
    const bool mBinary;
    char mTimeType = 0;
    int mIndex = 0;
    char mPreviousLetter = 0;
};

bool KeyReader::SkipToTime() {
    if (!mBinary) return true;
    for (char type = GetType(); type != mTimeType; type = GetType()) {
        if (mRud.FieldReadGetRemain() <= 0) return false;
        mRud.FieldReadTime();
    }
    // Past the last value the type reads 'S': a time of another type is
    // there when its type is seen.
    return mTimeType != 'S' || mRud.FieldReadGetRemain() > 0;
}

KTime KeyReader::ReadTime() {
    // At a binary time its type is known: 'L' holds ticks.
    if (!mBinary || mTimeType != 'L') return mRud.FieldReadTime();
    return KTime(mValues.IsBound() ? mValues.TakeLongLong() : mRud.FieldReadLongLong());
}

void KeyReader::SetKind(uint32_t pInterpolation, uint32_t pTangentMode) {
    KFCurveKey& key = Key();
    key.SetInterpolation(pInterpolation);
    key.SetTangentMode(pTangentMode);
}

void KeyReader::ReadWeights() {
    const char letter = ReadLetter();
    const bool right = letter == 'a' || letter == 'r';
    const bool nextLeft = letter == 'a' || letter == 'l';
    KFCurveKey& key = Key();
    uint32_t flags = key.GetFlags() & ~static_cast<uint32_t>(eKFCURVE_WEIGHTED_ALL);
    if (right) flags |= eKFCURVE_WEIGHTED_RIGHT;
    if (nextLeft) flags |= eKFCURVE_WEIGHTED_NEXT_LEFT;
    key.SetFlags(flags);
    // Weights were written as stored / 9999: rounding to the nearest unit
    // gives the stored number back.
    const auto readWeight = [&](int pItem) {
        double weight = ReadDouble();
        if (!(weight >= kKFCurveMinWeight)) weight = kKFCurveMinWeight;
        if (weight > kKFCurveMaxWeight) weight = kKFCurveMaxWeight;
        key.SetWeightStored(pItem, static_cast<int16_t>(std::lround(weight * kKFCurveWeightDivisor)));
    };
    if (right) readWeight(0);
    if (nextLeft) readWeight(1);
}

void KeyReader::ReadClampLetter() {
    if (mVersion <= kKFCurveKeyVersionLegacy) return;
    if (ReadLetter() == 'c') Key().SetFlags(Key().GetFlags() | eKFCURVE_GENERIC_CLAMP);
}

void KeyReader::ResetPreviousNextLeftWeight() {
    KFCurveKey* previous = Previous();
    // A TCB key has no weights: its word 2 holds the bias.
    if (mVersion < 4002 || !previous || previous->IsCubicTCB()) return;
    previous->SetFlags(previous->GetFlags() & ~static_cast<uint32_t>(eKFCURVE_WEIGHTED_NEXT_LEFT));
    previous->SetWeightStored(1, kKFCurveDefaultWeight);
}

void KeyReader::ReadOldCubic(char pLetter) {
    KFCurveKey* previous = Previous();
    const bool previousTCB = previous && previous->IsCubicTCB();
    const char tangent = ReadLetter();
    if (tangent == 'A' || tangent == 'a') {
        SetKind(eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO);
    } else if (tangent == 'B' || tangent == 'b') {
        SetKind(eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_BREAK);
        const float left = ReadFloat();
        if (previous && !previousTCB) previous->SetDataWord(1, left);
        Key().SetDataWord(0, ReadFloat());
    } else {
        SetKind(eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER);
        const float slope = ReadFloat();
        if (previous && !previousTCB) previous->SetDataWord(1, slope);
        Key().SetDataWord(0, slope);
    }
    // A previous 'B' key stored Bezier handle values: they become slopes.
    if (previous && mPreviousLetter == 'B') {
        const double seconds = KFCurveSeconds(previous->GetTime(), Key().GetTime());
        previous->SetDataWord(0, static_cast<float>((previous->GetDataWord(0) - previous->GetValue()) * 3.0 / seconds));
        previous->SetDataWord(1, pLetter == 'B' ? static_cast<float>((previous->GetDataWord(1) - Key().GetValue()) * -3.0 / seconds)
                                                : 0.0f);
    }
}

bool KeyReader::ReadCubic() {
    KFCurveKey* previous = Previous();
    // Binary files may leave the tangent letter out: auto.
    const char tangent = mBinary && GetType() != 'C' ? 'a' : ReadLetter();
    KFCurveKey& key = Key();
    switch (tangent) {
    case 'A':
    case 'a':
        SetKind(eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO);
        key.SetDataWord(0, 0.0f);
        key.SetDataWord(1, 0.0f);
        if (mVersion < 4004 && previous && previous->GetInterpolation() == eKFCURVE_INTERPOLATION_LINEAR) {
            key.SetDataWord(0, -100.0f);
        }
        ResetPreviousNextLeftWeight();
        if (mVersion < 4004 && previous && previous->IsCubicUser()) {
            previous->SetDataWord(1, 0.0f);
        }
        if (mVersion == 4000) key.SetDataWord(1, ReadFloat());
        ReadClampLetter();
        return true;
    case 'D':
    case 'd':
        SetKind(eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO);
        key.SetDataWord(1, ReadFloat());
        key.SetDataWord(0, 0.0f);
        if (mVersion >= 4002) {
            ResetPreviousNextLeftWeight();
            ReadWeights();
        }
        ReadClampLetter();
        return true;
    case 'P':
    case 'p':
    case 'Q':
    case 'q': {
        const bool breakKey = tangent == 'Q' || tangent == 'q';
        SetKind(eKFCURVE_INTERPOLATION_CUBIC, breakKey ? eKFCURVE_TANGENT_AUTO_BREAK : eKFCURVE_TANGENT_AUTO);
        key.SetDataWord(0, ReadFloat());
        key.SetDataWord(1, ReadFloat());
        if (!breakKey && previous &&
            std::fabs(mCurve.KeyGetLeftAuto(mIndex, false) + mCurve.KeyGetRightAuto(mIndex, false)) > 0.001) {
            key.SetTangentMode(eKFCURVE_TANGENT_AUTO_BREAK);
        }
        ReadWeights();
        ReadClampLetter();
        return true;
    }
    case 'S':
    case 's':
    case 'B':
    case 'b':
        SetKind(eKFCURVE_INTERPOLATION_CUBIC,
                tangent == 'S' || tangent == 's' ? eKFCURVE_TANGENT_USER : eKFCURVE_TANGENT_BREAK);
        key.SetDataWord(0, ReadFloat());
        key.SetDataWord(1, ReadFloat());
        if (mVersion < kKFCurveKeyVersionModernTangents && previous && previous->IsCubicAuto()) {
            previous->SetDataWord(1, key.GetDataWord(0));
        }
        if (mVersion >= 4002) ReadWeights();
        return true;
    case 'T':
    case 't':
        SetKind(eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_TCB);
        for (int word = 0; word < 3; ++word) key.SetDataWord(word, ReadFloat());
        return true;
    default:
        return false;
    }
}

bool KeyReader::ReadKey(int pIndex) {
    mIndex = pIndex;
    KFCurveKey& key = Key();
    key = KFCurveKey();
    if (!SkipToTime()) {
        key.SetTime(KTime(KTime::kInfinite));
        return false;
    }
    bool good = true;
    key.SetTime(ReadTime());
    if (key.GetTime().Get() == INT64_MIN) good = false;
    key.SetWeightStored(0, kKFCurveDefaultWeight);
    key.SetWeightStored(1, kKFCurveDefaultWeight);

    const char valueType = mBinary ? GetType() : 'D';
    const float value = ReadFloat();
    if (valueType == 'D' || valueType == 'F') {
        key.SetValue(value);
    } else {
        good = false;
    }
    if (mBinary && GetType() != 'C') good = false;
    const char letter = ReadLetter();
    KFCurveKey* previous = Previous();
    const bool previousAuto = previous && previous->IsCubicAuto();
    switch (letter) {
    case 'C':
    case 'A':
    case 'Z':
        SetKind(eKFCURVE_INTERPOLATION_CONSTANT, 0);
        if (mVersion >= kKFCurveKeyVersionLegacy) {
            if (ReadLetter() == 'n') key.SetTangentMode(eKFCURVE_CONSTANT_NEXT);
        } else if (previousAuto) {
            mCurve.KeySetLeftAuto(pIndex, 100.0f);
        }
        break;
    case 'L':
        SetKind(eKFCURVE_INTERPOLATION_LINEAR, 0);
        if (mVersion < kKFCurveKeyVersionLegacy && previousAuto) mCurve.KeySetLeftAuto(pIndex, 100.0f);
        break;
    case 'T':
        SetKind(eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_TCB);
        for (int word = 0; word < 3; ++word) key.SetDataWord(word, ReadFloat());
        break;
    case 'B':
    case 'H':
    case 'I':
    case 'O':
    case 'R':
        ReadOldCubic(letter);
        break;
    case 'U':
        if (!ReadCubic()) good = false;
        break;
    default:
        good = false;
        break;
    }
    mPreviousLetter = letter;
    return good;
}

}  // namespace

bool KFCurve::RudRetrieve(KRud& pRud, bool pDefaultsOnly, bool pReadColor) {
    KeyClear();
    mDefaultValue = static_cast<float>(pRud.FieldReadDouble());
    pRud.FieldReadEnd();
    if (pDefaultsOnly) return true;

    const int version = pRud.FieldReadNamedInt("KeyVer", 0);
    int count = pRud.FieldReadNamedInt("KeyCount", 0);
    KArrayTemplate<int> badKeys;
    // The count drives the allocation: a key takes at least one value, so
    // the values "Key" holds bound it.
    if (count > 0 && pRud.FieldReadBegin("Key")) {
        if (count > pRud.FieldReadGetRemain()) count = pRud.FieldReadGetRemain();
    } else {
        count = 0;
    }
    if (count > 0) {
        KeyClear();
        // Each key read sets its slot whole first.
        AllocateKeys(count, false, true);
        KeyModifyBegin();
        KeyReader reader(pRud, *this, version);
        KTime lastGoodTime;
        bool hasGoodKey = false;
        for (int i = 0; i < count; ++i) {
            mKeyCount = i + 1;
            const bool good = reader.ReadKey(i);
            const KFCurveKey& key = *KeyAt(i);
            // Survivors must ascend: a key is compared with the last key
            // that is kept.
            if (good && (!hasGoodKey || key.GetTime() > lastGoodTime)) {
                lastGoodTime = key.GetTime();
                hasGoodKey = true;
            } else {
                badKeys.Add(i);
            }
        }
        pRud.FieldReadEnd();
        KeyModifyEnd();

        int type, repetitions;
        if (ReadExtrapolation(pRud, "Pre-Extrapolation", type, repetitions)) {
            SetPreExtrapolation(type);
            SetPreExtrapolationCount(repetitions);
        }
        if (ReadExtrapolation(pRud, "Post-Extrapolation", type, repetitions)) {
            SetPostExtrapolation(type);
            SetPostExtrapolationCount(repetitions);
        }
    }
    if (pReadColor && pRud.FieldReadBegin("Color")) {
        double color[3];
        pRud.FieldReadDoubles(color, 3);
        for (int i = 0; i < 3; ++i) mColor[i] = static_cast<float>(color[i]);
        pRud.FieldReadEnd();
    }
    // Removing the last key would make its (damaged) value the default:
    // the stored default stays.
    const float storedDefault = mDefaultValue;
    KeyRemoveAscending(badKeys);
    mDefaultValue = storedDefault;
    if (version < kKFCurveKeyVersionModernTangents && mKeyCount > 0) KFCurveConvertOldTangents(*this);
    ClearPendingEvent();
    CallbackEnable(true);
    return true;
}

KFCurve* KFCurve::RudRetrieveInto(KRud& pRud, KFCurve* pCurve, bool pDefaultsOnly, bool pReadColor) {
    if (!pRud.FieldReadBegin("Default")) return nullptr;
    if (pCurve) {
        pCurve->KeyClear();
    } else {
        pCurve = Create();
    }
    pCurve->RudRetrieve(pRud, pDefaultsOnly, pReadColor);
    return pCurve;
}

KFCurve* KFCurve::RudRetrieveNew(KRud& pRud, bool pDefaultsOnly, bool pReadColor) {
    return RudRetrieveInto(pRud, nullptr, pDefaultsOnly, pReadColor);
}

}  // namespace rudsdk_20102
