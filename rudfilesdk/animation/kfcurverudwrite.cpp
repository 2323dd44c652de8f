// Curve storage in a field file: writing, in key version 4005 or the
// legacy 4004.

#include "rudfilesdk/animation/internal/kfcurverud.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/krud.h"

namespace rudsdk_20102 {

namespace {

// Inverse of the reader's ExtrapolationType. The '0' fallback is reached only for a type outside
// the four cases, since WriteExtrapolation returns before asking for type 0; the reader turns '0'
// back into 0.
char ExtrapolationLetter(int pType) {
    switch (pType) {
    case eKFCURVE_EXTRAPOLATION_CONST: return 'C';
    case eKFCURVE_EXTRAPOLATION_REPETITION: return 'R';
    case eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION: return 'M';
    case eKFCURVE_EXTRAPOLATION_KEEP_SLOPE: return 'K';
    default: return '0';
    }
}

void WriteExtrapolation(KRud& pRud, const char* pName, int pType, int pCount) {
    // A side with type 0, or constant with no repetitions, gets no field at all: ReadExtrapolation
    // then returns false and the reader sets nothing for that side. A constant type with a count
    // of 2 is still written, so the count survives.
    if (pType == 0 || (pType == eKFCURVE_EXTRAPOLATION_CONST && pCount == 0)) return;
    pRud.FieldWriteBegin(pName);
    pRud.FieldWriteBlockBegin();
    pRud.FieldWriteNamedChar("Type", ExtrapolationLetter(pType));
    pRud.FieldWriteNamedInt("Repetition", pCount);
    pRud.FieldWriteBlockEnd();
    pRud.FieldWriteEnd();
}

// The weight letter and the weights the key's weighted mode holds.
void WriteWeights(KRud& pRud, const KFCurveKey& pKey) {
    const uint32_t mode = pKey.GetWeightedMode();
    const bool right = mode & eKFCURVE_WEIGHTED_RIGHT;
    const bool nextLeft = mode & eKFCURVE_WEIGHTED_NEXT_LEFT;
    // The letter has to come before the weights, because ReadWeights decides from it how many
    // numbers to take: two after 'a' (right first), one after 'r' or 'l', none after 'n'.
    pRud.FieldWriteChar(right && nextLeft ? 'a' : right ? 'r' : nextLeft ? 'l' : 'n');
    if (right) pRud.FieldWriteDouble(pKey.GetWeightStored(0) / kKFCurveWeightDivisor);
    if (nextLeft) pRud.FieldWriteDouble(pKey.GetWeightStored(1) / kKFCurveWeightDivisor);
}

// 'a' reads back as a plain auto key without weights and takes the
// previous key's next-left weight away, so it is written only when none of
// that is there to lose.
bool AutoLetterLosesNothing(const KFCurve& pCurve, int pIndex) {
    const KFCurveKey& key = pCurve.KeyGet(pIndex);
    const bool previousWeighted =
        pIndex > 0 && (pCurve.KeyGet(pIndex - 1).GetWeightedMode() & eKFCURVE_WEIGHTED_NEXT_LEFT);
    // The clamp flag is not tested here, as WriteAutoTangent writes its letter after either form.
    return key.GetDataWord(0) == 0.0f && key.GetDataWord(1) == 0.0f &&
           !(key.GetFlags() & eKFCURVE_GENERIC_BREAK) && key.GetWeightedMode() == 0 &&
           !previousWeighted;
}

void WriteAutoTangent(KRud& pRud, const KFCurve& pCurve, int pIndex) {
    const KFCurveKey& key = pCurve.KeyGet(pIndex);
    if (AutoLetterLosesNothing(pCurve, pIndex)) {
        pRud.FieldWriteChar('a');
    } else {
        pRud.FieldWriteChar(key.GetFlags() & eKFCURVE_GENERIC_BREAK ? 'q' : 'p');
        pRud.FieldWriteDouble(key.GetDataWord(0));
        pRud.FieldWriteDouble(key.GetDataWord(1));
        WriteWeights(pRud, key);
    }
    // Written after both forms: the reader takes a clamp letter from auto keys of versions above
    // the legacy one, and without it would take the next key's time instead.
    pRud.FieldWriteChar(key.GetFlags() & eKFCURVE_GENERIC_CLAMP ? 'c' : 'n');
}

// Key version 4004 stores auto tangents as derivatives.
void WriteLegacyAutoTangent(KRud& pRud, const KFCurve& pCurve, int pIndex) {
    const KFCurveKey& key = pCurve.KeyGet(pIndex);
    const bool hasNext = pIndex + 1 < pCurve.KeyGetCount();
    // Word 1 of the previous key belongs to the left side of this key; the first key has none, so
    // it counts as 0.
    const float previousWord = pIndex > 0 ? pCurve.KeyGet(pIndex - 1).GetDataWord(1) : 0.0f;
    // An auto key with a value of its own on either side, say 0 on the left and 25 on the right,
    // is stored as a user or break key with computed slopes: its own right one, then the left one
    // at the next key, or 0 after the last key.
    if (previousWord != 0.0f || key.GetDataWord(0) != 0.0f) {
        pRud.FieldWriteChar(key.GetFlags() & eKFCURVE_GENERIC_BREAK ? 'b' : 's');
        pRud.FieldWriteDouble(pCurve.KeyGetRightDerivative(pIndex));
        pRud.FieldWriteDouble(hasNext ? pCurve.KeyGetLeftDerivative(pIndex + 1) : 0.0f);
        WriteWeights(pRud, key);
        return;
    }
    const KFCurveKey* next = hasNext ? &pCurve.KeyGet(pIndex + 1) : nullptr;
    // Here the key's own words are zero, but the slope arriving at a user-tangent neighbour must
    // be kept: 'd' carries that one number, which the reader puts in word 1.
    if (next && next->IsCubic() && (next->GetFlags() & eKFCURVE_TANGENT_USER)) {
        pRud.FieldWriteChar('d');
        pRud.FieldWriteDouble(pCurve.KeyGetLeftDerivative(pIndex + 1));
        WriteWeights(pRud, key);
    } else {
        // Nothing follows this letter in version 4004, neither numbers nor a clamp letter.
        pRud.FieldWriteChar('a');
    }
}

// Keys are laid end to end in one field with no separators, so the letters alone tell the reader
// how many values to take. A linear key is three values: time, value, 'L'. Changing what follows a
// letter shifts every key after it unless KeyReader changes too.
void WriteKey(KRud& pRud, const KFCurve& pCurve, int pIndex, bool pLegacy) {
    const KFCurveKey& key = pCurve.KeyGet(pIndex);
    pRud.FieldWriteTime(key.GetTime());
    pRud.FieldWriteDouble(key.GetValue());
    switch (key.GetInterpolation()) {
    case eKFCURVE_INTERPOLATION_CONSTANT:
        pRud.FieldWriteChar('C');
        // Needed in both versions written, as the reader takes this second letter from version
        // 4004 on; only 'n' sets the next mode.
        pRud.FieldWriteChar(key.GetFlags() & eKFCURVE_CONSTANT_NEXT ? 'n' : 's');
        return;
    case eKFCURVE_INTERPOLATION_LINEAR:
        pRud.FieldWriteChar('L');
        return;
    case eKFCURVE_INTERPOLATION_CUBIC:
        pRud.FieldWriteChar('U');
        break;
    default:
        return;
    }
    switch (key.GetFlags() & eKFCURVE_TANGENT_TYPE_MASK) {
    case eKFCURVE_TANGENT_TCB:
        pRud.FieldWriteChar('t');
        // No weight letter follows: a TCB key uses word 2 for its bias, where other keys keep
        // their weights.
        for (int word = 0; word < 3; ++word) pRud.FieldWriteDouble(key.GetDataWord(word));
        return;
    case eKFCURVE_TANGENT_USER:
    case eKFCURVE_TANGENT_BREAK:
        pRud.FieldWriteChar(key.GetFlags() & eKFCURVE_GENERIC_BREAK ? 'b' : 's');
        pRud.FieldWriteDouble(key.GetDataWord(0));
        pRud.FieldWriteDouble(key.GetDataWord(1));
        WriteWeights(pRud, key);
        return;
    case eKFCURVE_TANGENT_AUTO:
    case eKFCURVE_TANGENT_AUTO_BREAK:
        if (pLegacy) {
            WriteLegacyAutoTangent(pRud, pCurve, pIndex);
        } else {
            WriteAutoTangent(pRud, pCurve, pIndex);
        }
        return;
    default:
        return;
    }
}

}  // namespace

bool KFCurve::RudStore(KRud& pRud, bool pDefaultsOnly, bool pWriteColor, bool pLegacyVersion) const {
    pRud.FieldWriteNamedDouble("Default", mDefaultValue);
    // Leaves out the colour as well as the keys, whatever pWriteColor says.
    if (pDefaultsOnly) return true;
    if (mKeyCount > 0) {
        // The same flag picks the version number and, in WriteKey, the auto tangent form; the two
        // must agree, since the reader parses by KeyVer.
        pRud.FieldWriteNamedInt("KeyVer", pLegacyVersion ? kKFCurveKeyVersionLegacy : kKFCurveKeyVersion);
        pRud.FieldWriteNamedInt("KeyCount", mKeyCount);
        pRud.FieldWriteBegin("Key");
        for (int i = 0; i < mKeyCount; ++i) WriteKey(pRud, *this, i, pLegacyVersion);
        pRud.FieldWriteEnd();
        WriteExtrapolation(pRud, "Pre-Extrapolation", mPreExtrapolation, mPreExtrapolationCount);
        WriteExtrapolation(pRud, "Post-Extrapolation", mPostExtrapolation, mPostExtrapolationCount);
    }
    if (pWriteColor) {
        const double color[3] = {mColor[0], mColor[1], mColor[2]};
        pRud.FieldWriteNamed3Doubles("Color", color);
    }
    return true;
}

}  // namespace rudsdk_20102
