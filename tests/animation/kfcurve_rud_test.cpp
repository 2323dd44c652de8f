// Curve storage in field files: round trips, the stored form of each case,
// old key versions and damaged "Key" arrays.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "rudfilesdk/animation/kfcurve.h"
#include "tests/animation/kfcurve_rud_support.h"
#include "tests/animation/kfcurve_test_support.h"

namespace {

using namespace rudsdk_20102;
using namespace kfcurvetest;

// Every kind of key the format stores, with consistent auto biases (a
// non-break auto key's left bias is minus its right one).
void AddEveryKind(KFCurve& pCurve) {
    // Each row is time, value, interpolation, mode and two words: the key's own right side and the
    // left side of the key after it. That is why key 6 ends in -10: key 7 is a non-break auto key
    // with a right bias of 10, so its left bias has to be -10.
    AddKeys(pCurve, {{0, 1, kConstant, eKFCURVE_CONSTANT_STANDARD},
                     {1, 2, kConstant, eKFCURVE_CONSTANT_NEXT},
                     {2, 3, kLinear, 0},
                     {3, 0, kCubic, eKFCURVE_TANGENT_USER, 1.5f, -0.5f},
                     {4, 4, kCubic, eKFCURVE_TANGENT_BREAK, 2, 0},
                     {5, 5, kCubic, eKFCURVE_TANGENT_AUTO, 0, 0},
                     {6, 2, kCubic, eKFCURVE_TANGENT_AUTO_BREAK, 30, -10},
                     {7, 2, kCubic, eKFCURVE_TANGENT_AUTO | eKFCURVE_GENERIC_CLAMP, 10, 0},
                     {8, 6, kCubic, eKFCURVE_TANGENT_AUTO, 0, 0},
                     {9, 3, kCubic, eKFCURVE_TANGENT_TCB},
                     {10, 1, kCubic, eKFCURVE_TANGENT_AUTO, 0, 0}});
    // The row for key 9 gives no words, so the key is set again at the same time and value with
    // its three TCB numbers.
    pCurve.KeySetTCB(9, Seconds(9), 3, 0.1f, 0.2f, -0.3f);
    pCurve.KeySetRightTangentWeight(4, 0.5f);   // user-break, right weight
    // A key's left side is kept in the record of the key before it, so this weight goes into key
    // 6. In the same way the left weight of key 8 joins the right weight of key 7 in one record.
    pCurve.KeySetLeftTangentWeight(7, 0.25f);   // auto-break, next-left weight
    pCurve.KeySetRightTangentWeight(7, 0.3f);   // clamped auto, both weights
    pCurve.KeySetLeftTangentWeight(8, 0.7f);
}

// What the format stores of a key: its kind, and the words and weights
// that kind keeps.
void ExpectStoredKeysEqual(const KFCurve& pExpected, const KFCurve& pActual, const char* pCase) {
    // An ASSERT leaves this helper but not the test that called it. Stopping here keeps the loop
    // from indexing past the end of a curve that came back shorter.
    ASSERT_EQ(pActual.KeyGetCount(), pExpected.KeyGetCount()) << pCase;
    for (int i = 0; i < pExpected.KeyGetCount(); ++i) {
        const KFCurveKey& expected = pExpected.KeyGet(i);
        const KFCurveKey& actual = pActual.KeyGet(i);
        EXPECT_EQ(actual.GetTime(), expected.GetTime()) << pCase << " key " << i;
        EXPECT_EQ(actual.GetValue(), expected.GetValue()) << pCase << " key " << i;
        // The mask names the flag bits that must agree, and grows with the kind of key. Bits the
        // format does not keep for that kind are left out, so they may differ after a round trip.
        uint32_t mask = eKFCURVE_INTERPOLATION_MASK;
        int words = 0;
        if (expected.GetInterpolation() == kConstant) mask |= eKFCURVE_CONSTANT_NEXT;
        if (expected.IsCubic()) {
            // A TCB key is compared by its three words and without weight flags; other cubic keys
            // have two words, with weights beside them.
            const bool tcb = (expected.GetFlags() & eKFCURVE_TANGENT_TYPE_MASK) == eKFCURVE_TANGENT_TCB;
            mask |= eKFCURVE_TANGENT_MODE_MASK;
            if (!tcb) mask |= eKFCURVE_WEIGHTED_ALL;
            words = tcb ? 3 : 2;
        }
        EXPECT_EQ(actual.GetFlags() & mask, expected.GetFlags() & mask) << pCase << " key " << i;
        for (int word = 0; word < words; ++word) {
            EXPECT_EQ(actual.GetDataWord(word), expected.GetDataWord(word)) << pCase << " key " << i << " word " << word;
        }
        for (int side = 0; side < 2; ++side) {
            // Side 0 is the key's right weight and side 1 the next key's left one, whose flag is
            // the next bit up. A weight is compared where its flag is set, and as the stored
            // integer, so the trip through the file has to give back exactly the same number.
            if (expected.GetWeightedMode() & (eKFCURVE_WEIGHTED_RIGHT << side)) {
                EXPECT_EQ(actual.GetWeightStored(side), expected.GetWeightStored(side)) << pCase << " key " << i;
            }
        }
    }
}

// Writes the curve to a file in memory and reads a new curve from it, or returns null if that file
// does not open. The file is closed on return, while the caller owns the curve. With pLegacy the
// keys are written in the older key version.
std::unique_ptr<KFCurve> StoreAndRead(const KFCurve& pCurve, bool pBinary, bool pLegacy = false) {
    OpenedFieldFile file(MakeFieldFile(pBinary, [&](KRud& rud) { pCurve.RudStore(rud, false, true, pLegacy); }));
    if (!file.IsOpened()) return nullptr;
    return std::unique_ptr<KFCurve>(KFCurve::RudRetrieveNew(file.Rud()));
}

TEST(KFCurveRud, RoundTripOfEveryKind) {
    // The type and count differ between the two ends in each row, so a reader that swapped them
    // would fail. The counts take in 0, -1 and a positive number.
    const struct {
        const char* mName;
        int mPreType, mPreCount, mPostType, mPostCount;
    } extrapolations[] = {
        {"repetition 0, mirror 5", eKFCURVE_EXTRAPOLATION_REPETITION, 0, eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION, 5},
        {"keep slope -1, constant 5", eKFCURVE_EXTRAPOLATION_KEEP_SLOPE, -1, eKFCURVE_EXTRAPOLATION_CONST, 5},
        {"constant 0, repetition -1", eKFCURVE_EXTRAPOLATION_CONST, 0, eKFCURVE_EXTRAPOLATION_REPETITION, -1},
    };
    for (const bool binary : {true, false}) {
        for (const auto& e : extrapolations) {
            const std::string name = std::string(binary ? "binary " : "ASCII ") + e.mName;
            KFCurve curve;
            AddEveryKind(curve);
            // The default and the colour below are exact in binary floating point, so they can be
            // compared for equality after the trip, in ASCII too.
            curve.SetValue(-2.5f);
            const float color[3] = {0.25f, 0.5f, 0.75f};
            curve.SetColor(color);
            curve.SetPreExtrapolation(e.mPreType);
            curve.SetPreExtrapolationCount(e.mPreCount);
            curve.SetPostExtrapolation(e.mPostType);
            curve.SetPostExtrapolationCount(e.mPostCount);
            std::unique_ptr<KFCurve> read = StoreAndRead(curve, binary);
            ASSERT_NE(read, nullptr) << name;
            ExpectStoredKeysEqual(curve, *read, name.c_str());
            EXPECT_EQ(read->GetValue(), -2.5f) << name;
            EXPECT_EQ(read->GetColor()[0], 0.25f) << name;
            EXPECT_EQ(read->GetColor()[2], 0.75f) << name;
            EXPECT_EQ(read->GetPreExtrapolation(), e.mPreType) << name;
            EXPECT_EQ(read->GetPreExtrapolationCount(), e.mPreCount) << name;
            EXPECT_EQ(read->GetPostExtrapolation(), e.mPostType) << name;
            EXPECT_EQ(read->GetPostExtrapolationCount(), e.mPostCount) << name;
            // The samples run from -12 s to just under 22 s in steps of 0.034 s. The keys lie
            // between 0 s and 10 s, so about 12 s on either side are computed from the
            // extrapolation settings read back.
            for (int i = 0; i < 1000; ++i) {
                const KTime time = Seconds(-12 + i * 0.034);
                ASSERT_FLOAT_EQ(read->Evaluate(time), curve.Evaluate(time)) << name << " at " << -12 + i * 0.034;
            }
        }
    }
}

TEST(KFCurveRud, LegacyVersionStoresAutoTangentsAsSlopes) {
    // Key version 4004 writes an auto key with a bias as a user key with
    // its two derivatives (and no clamp letter).
    KFCurve curve;
    AddKeys(curve, {{0, 1}, {1, 3, kCubic, eKFCURVE_TANGENT_AUTO_BREAK, -50, 0}, {2, 2}, {3, 5, kCubic, eKFCURVE_TANGENT_USER}});
    curve.KeySetRightTangentWeight(1, 0.2f);
    // The slopes are taken from the curve before it is stored. The second one is the left slope of
    // key 2, because the second word of key 1 describes the key after it.
    const float right = curve.KeyGetRightDerivative(1);
    const float nextLeft = curve.KeyGetLeftDerivative(2);
    for (const bool binary : {true, false}) {
        OpenedFieldFile file(MakeFieldFile(binary, [&](KRud& rud) { curve.RudStore(rud, false, true, true); }));
        EXPECT_EQ(file.Rud().FieldReadNamedInt("KeyVer"), 4004);
        // Reading the version by name has moved the position in the section, so it is set back
        // before the curve is read from the start.
        file.Rud().FieldReadResetPosition();
        std::unique_ptr<KFCurve> read(KFCurve::RudRetrieveNew(file.Rud()));
        ASSERT_EQ(read->KeyGetCount(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(read->KeyGetValue(i), curve.KeyGetValue(i));
        // The two slopes are independent of each other, so the key comes back as user-break. Its
        // automatic tangent is gone, but its slopes and its right weight are the same as before.
        EXPECT_EQ(read->KeyGetTangentMode(1), static_cast<uint32_t>(eKFCURVE_TANGENT_BREAK));
        EXPECT_EQ(read->KeyGetData(1, 0), right);
        EXPECT_EQ(read->KeyGetData(1, 1), nextLeft);
        EXPECT_EQ(read->KeyGet(1).GetWeightStored(0), curve.KeyGet(1).GetWeightStored(0));
    }
}

// --- The stored form ---------------------------------------------------------------

// Whether the main section has the field.
void ExpectField(KRud& pRud, const char* pName, bool pPresent) {
    // A field that has been entered must be left again before another one is looked up in the
    // section.
    EXPECT_EQ(pRud.FieldReadBegin(pName), pPresent) << pName;
    if (pPresent) pRud.FieldReadEnd();
}

TEST(KFCurveRud, CurveWithoutKeysStoresOnlyItsDefault) {
    for (const bool binary : {true, false}) {
        KFCurve curve;
        curve.SetValue(3);
        // An extrapolation is set on purpose: without keys it is left out of the file as well.
        curve.SetPreExtrapolation(eKFCURVE_EXTRAPOLATION_REPETITION);
        curve.SetPreExtrapolationCount(4);
        // The third argument is false here, so no colour is asked for; the round trips pass true
        // and read the colour back.
        OpenedFieldFile file(MakeFieldFile(binary, [&](KRud& rud) { curve.RudStore(rud, false, false); }));
        ASSERT_TRUE(file.IsOpened());
        KRud& rud = file.Rud();
        ASSERT_TRUE(rud.FieldReadBegin("Default"));
        EXPECT_EQ(rud.FieldReadDouble(), 3.0);
        rud.FieldReadEnd();
        for (const char* name : {"KeyVer", "KeyCount", "Key", "Pre-Extrapolation", "Color"}) ExpectField(rud, name, false);
    }
}

TEST(KFCurveRud, ExtrapolationBlocks) {
    KFCurve curve;
    AddLinearKeys(curve, {0, 1});
    // The count alone is changed. That is enough for the block at this end to be written, with its
    // type still constant, while the untouched end gets no block.
    curve.SetPostExtrapolationCount(5);
    OpenedFieldFile file(MakeFieldFile(true, [&](KRud& rud) { curve.RudStore(rud); }));
    KRud& rud = file.Rud();
    ExpectField(rud, "Pre-Extrapolation", false);
    ASSERT_TRUE(rud.FieldReadBegin("Post-Extrapolation"));
    ASSERT_TRUE(rud.FieldReadBlockBegin());
    EXPECT_EQ(rud.FieldReadNamedChar("Type"), 'C');
    EXPECT_EQ(rud.FieldReadNamedInt("Repetition"), 5);
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();
    EXPECT_EQ(rud.FieldReadNamedInt("KeyVer"), 4005);
    EXPECT_EQ(rud.FieldReadNamedInt("KeyCount"), 2);
}

TEST(KFCurveRud, StoredFormOfKeys) {
    for (const bool binary : {true, false}) {
        KFCurve curve;
        AddKeys(curve, {{0, 0, kCubic, eKFCURVE_TANGENT_AUTO}, {1, 1, kCubic, eKFCURVE_TANGENT_USER, 2, 3}, {2, 0}});
        // The weight is kept as a whole number of 9999ths, cut off rather than rounded: 0.5 x 9999
        // = 4999.5 becomes 4999. The file therefore holds about 0.49995, not 0.5.
        curve.KeySetRightTangentWeight(1, 0.5f);
        OpenedFieldFile file(MakeFieldFile(binary, [&](KRud& rud) { curve.RudStore(rud); }));
        KRud& rud = file.Rud();
        ASSERT_TRUE(rud.FieldReadBegin("Key"));
        // A plain auto key with both words 0: 'U', 'a', 'n'.
        EXPECT_EQ(rud.FieldReadTime(), Seconds(0));
        EXPECT_EQ(rud.FieldReadDouble(), 0.0);
        EXPECT_EQ(rud.FieldReadChar(), 'U');
        EXPECT_EQ(rud.FieldReadChar(), 'a');
        EXPECT_EQ(rud.FieldReadChar(), 'n');
        // A user key with right weight 0.5: 's', two slopes, 'r', 4999 / 9999.
        EXPECT_EQ(rud.FieldReadTime(), Seconds(1));
        EXPECT_EQ(rud.FieldReadDouble(), 1.0);
        EXPECT_EQ(rud.FieldReadChar(), 'U');
        EXPECT_EQ(rud.FieldReadChar(), 's');
        EXPECT_EQ(rud.FieldReadDouble(), 2.0);
        EXPECT_EQ(rud.FieldReadDouble(), 3.0);
        EXPECT_EQ(rud.FieldReadChar(), 'r');
        EXPECT_NEAR(rud.FieldReadDouble(), 4999 / 9999.0, 1e-12);
        // The third key is left unread: ending the field skips the values that remain in it.
        rud.FieldReadEnd();
    }
}

TEST(KFCurveRud, AutoKeysKeepWeightsAndBreaks) {
    // Words 0, but weighted, auto-break, or after a next-left weight: 'a'
    // would lose it, so 'p' or 'q' with the weights is written.
    KFCurve curve;
    AddKeys(curve, {{0, 0, kCubic, eKFCURVE_TANGENT_USER}, {1, 1}, {2, 3, kCubic, eKFCURVE_TANGENT_AUTO_BREAK}, {3, 1}});
    // This weight is kept in key 0, so key 1 looks plain by its own words. Whoever writes key 1
    // has to look at the record before it too when choosing the letter.
    curve.KeySetLeftTangentWeight(1, 0.6f);
    curve.KeySetRightTangentWeight(1, 0.2f);
    for (const bool binary : {true, false}) {
        std::unique_ptr<KFCurve> read = StoreAndRead(curve, binary);
        ASSERT_NE(read, nullptr);
        ExpectStoredKeysEqual(curve, *read, binary ? "binary" : "ASCII");
    }
}

// --- Hand-made "Key" arrays -----------------------------------------------------------

// One value of a hand-made "Key" field.
struct Value {
    // The kind selects the member that counts: mNumber holds seconds, doubles and integers,
    // mLetter holds characters, and a string uses neither, as its text is fixed.
    enum EKind { eTIME, eDOUBLE, eCHAR, eINT, eSTRING } mKind;
    double mNumber = 0;
    char mLetter = 0;
};
Value T(double pSeconds) { return {Value::eTIME, pSeconds}; }
Value D(double pNumber) { return {Value::eDOUBLE, pNumber}; }
Value C(char pLetter) { return {Value::eCHAR, 0, pLetter}; }
Value I(int pNumber) { return {Value::eINT, static_cast<double>(pNumber)}; }
Value S() { return {Value::eSTRING}; }

// No key in the damaged arrays has this value, so finding it as the default shows that it came
// from the file and not from a dropped key.
constexpr float kFixtureDefault = 7.5f;

// Writes the fields of a curve by hand and reads them with the normal reader. The version and
// count are taken as given and not checked against the values, so a test can make them disagree.
std::unique_ptr<KFCurve> ReadFixture(bool pBinary, int pVersion, int pCount, const std::vector<Value>& pValues) {
    OpenedFieldFile file(MakeFieldFile(pBinary, [&](KRud& rud) {
        // The default has to be there: without it the reader returns no curve at all, and the keys
        // would not be looked at.
        rud.FieldWriteNamedDouble("Default", kFixtureDefault);
        rud.FieldWriteNamedInt("KeyVer", pVersion);
        rud.FieldWriteNamedInt("KeyCount", pCount);
        rud.FieldWriteBegin("Key");
        for (const Value& value : pValues) {
            switch (value.mKind) {
            case Value::eTIME: rud.FieldWriteTime(Seconds(value.mNumber)); break;
            case Value::eDOUBLE: rud.FieldWriteDouble(value.mNumber); break;
            case Value::eCHAR: rud.FieldWriteChar(value.mLetter); break;
            case Value::eINT: rud.FieldWriteInt(static_cast<int>(value.mNumber)); break;
            case Value::eSTRING: rud.FieldWriteString("text"); break;
            }
        }
        rud.FieldWriteEnd();
    }));
    if (!file.IsOpened()) return nullptr;
    return std::unique_ptr<KFCurve>(KFCurve::RudRetrieveNew(file.Rud()));
}

TEST(KFCurveRud, KeysOutOfOrderAreDropped) {
    // Times must rise strictly, so the second key, at the same time as the first, is dropped. The
    // third is compared with the first, the last one kept, and stays.
    std::unique_ptr<KFCurve> curve = ReadFixture(true, 4005, 3, {T(0), D(1), C('L'), T(0), D(2), C('L'), T(1), D(3), C('L')});
    ASSERT_EQ(curve->KeyGetCount(), 2);
    EXPECT_EQ(curve->KeyGetValue(0), 1.0f);
    EXPECT_EQ(curve->KeyGetValue(1), 3.0f);
}

TEST(KFCurveRud, Version4003ConstantsHaveNoLetter) {
    for (const bool binary : {true, false}) {
        // After each 'C' the next value is already the time of the next key. A reader expecting a
        // letter there, as in later versions, would lose its place.
        std::unique_ptr<KFCurve> curve =
            ReadFixture(binary, 4003, 3, {T(0), D(0), C('U'), C('a'), T(1), D(5), C('C'), T(2), D(6), C('C')});
        ASSERT_EQ(curve->KeyGetCount(), 3);
        EXPECT_EQ(curve->KeyGetInterpolation(1), kConstant);
        // With no letter to say otherwise, the constant key is read as the standard kind, which
        // holds its own value and not the next one.
        EXPECT_EQ(curve->KeyGet(1).GetFlags() & eKFCURVE_CONSTANT_NEXT, 0u);
        EXPECT_EQ(curve->KeyGetInterpolation(2), kConstant);
        // The auto key before a constant key: its next-left bias is 100.
        EXPECT_EQ(curve->KeyGetData(0, 1), 100.0f);
    }
}

TEST(KFCurveRud, OldLetterSetIsConverted) {
    // 'T' TCB; 'H' user with one slope; two 'B' keys whose Bezier handles
    // become slopes. Then the conversion below key version 4000.
    for (const bool binary : {true, false}) {
        std::unique_ptr<KFCurve> curve = ReadFixture(
            binary, 3000, 4,
            {T(0), D(0), C('T'), D(0), D(0), D(0), T(1), D(1), C('H'), C('x'), D(2), T(2), D(3), C('B'), C('b'),
             D(5), D(7), T(3), D(2), C('B'), C('b'), D(4), D(9)});
        ASSERT_EQ(curve->KeyGetCount(), 4);
        EXPECT_EQ(curve->KeyGetTangentMode(0), static_cast<uint32_t>(eKFCURVE_TANGENT_TCB));
        // Key 1 (user after a TCB key) becomes user-break.
        EXPECT_EQ(curve->KeyGetTangentMode(1), static_cast<uint32_t>(eKFCURVE_TANGENT_BREAK));
        // Key 1's own slope, 2, comes from its 'H' entry. The first number of key 2, 5, becomes
        // the slope arriving there just as it stands; the handle arithmetic applies to the segment
        // between the two 'B' keys.
        EXPECT_EQ(curve->KeyGetData(1, 0), 2.0f);
        EXPECT_EQ(curve->KeyGetData(1, 1), 5.0f);
        // Key 2's handles: right (7 - 3) x 3, next-left (4 - 2) x -3.
        EXPECT_EQ(curve->KeyGetTangentMode(2), static_cast<uint32_t>(eKFCURVE_TANGENT_BREAK));
        EXPECT_EQ(curve->KeyGetData(2, 0), 12.0f);
        EXPECT_EQ(curve->KeyGetData(2, 1), -6.0f);
        // The last key becomes auto, then user with key 2's next-left slope.
        EXPECT_EQ(curve->KeyGetTangentMode(3), static_cast<uint32_t>(eKFCURVE_TANGENT_USER));
        // A user key has one slope for both sides, so the -6 arriving from key 2 becomes its right
        // slope as well. No key follows it, so its second number, 9, leaves no trace and the
        // second word is 0.
        EXPECT_EQ(curve->KeyGetData(3, 0), -6.0f);
        EXPECT_EQ(curve->KeyGetData(3, 1), 0.0f);
    }
}

TEST(KFCurveRud, DamagedKeyArrays) {
    const std::vector<Value> twoKeys = {T(0), D(1), C('L'), T(1), D(2), C('L')};
    const struct {
        const char* mName;
        int mVersion;
        // The count in the file limits the keys read but does not promise them: with 2^31 - 1 or
        // 10 the two keys present are read, and with -1 none are.
        int mCount;
        std::vector<Value> mValues;
        // Set for the cases that depend on the type of a value, such as a string where a number
        // belongs; they are run in the binary form.
        bool mBinaryOnly;
        // The values of the keys that must remain, in order. Values differ within a case, so they
        // also tell which key was dropped.
        std::vector<float> mSurvivors;
    } cases[] = {
        {"negative count", 4005, -1, twoKeys, false, {}},
        {"count 2^31 - 1", 4005, 0x7FFFFFFF, twoKeys, false, {1, 2}},
        {"count above the values", 4005, 10, twoKeys, false, {1, 2}},
        {"old 'B' key first", 3000, 2, {T(0), D(1), C('B'), C('b'), D(3), D(4), T(1), D(2), C('B'), C('s'), D(5)}, false, {1, 2}},
        {"old 'H' key first", 3000, 2, {T(0), D(1), C('H'), C('s'), D(3), T(1), D(2), C('L')}, false, {1, 2}},
        {"auto key first", 4004, 2, {T(0), D(1), C('U'), C('d'), D(0), C('n'), T(1), D(2), C('L')}, false, {1, 2}},
        {"unknown interpolation letter", 4005, 3, {T(0), D(1), C('X'), T(1), D(2), C('L'), T(2), D(3), C('L')}, false, {2, 3}},
        {"unknown tangent letter", 4005, 3, {T(0), D(1), C('L'), T(1), D(2), C('U'), C('?'), T(2), D(3), C('L')}, false, {1, 3}},
        {"value of another type", 4005, 3, {T(0), D(1), C('L'), T(1), S(), C('L'), T(2), D(3), C('L')}, true, {1, 3}},
        {"letter of another type", 4005, 3, {T(0), D(1), C('L'), T(1), D(2), I(76), T(2), D(3), C('L')}, true, {1, 3}},
        {"stray values before a time", 4005, 2, {T(0), D(1), C('L'), I(5), C('x'), T(1), D(2), C('L')}, true, {1, 2}},
        {"no time left", 4005, 2, {T(0), D(1), C('L'), I(5)}, true, {1}},
        {"only a bad key", 4005, 1, {T(0), D(1), C('X')}, false, {}},
        // Times are compared with the last key kept, so the survivors ascend.
        {"damaged key between good ones", 4005, 3, {T(5), D(1), C('L'), T(0), S(), C('L'), T(1), D(3), C('L')}, true, {1}},
    };
    // After a bad key the reader goes on from the next time value. With the unknown letter 'X' the
    // key at 0 s is lost, and the keys at 1 s and 2 s are still read; stray values before a time
    // are passed over in the same way.
    for (const bool binary : {true, false}) {
        for (const auto& c : cases) {
            if (c.mBinaryOnly && !binary) continue;
            std::unique_ptr<KFCurve> curve = ReadFixture(binary, c.mVersion, c.mCount, c.mValues);
            ASSERT_NE(curve, nullptr) << c.mName;
            ASSERT_EQ(curve->KeyGetCount(), static_cast<int>(c.mSurvivors.size())) << c.mName << (binary ? " binary" : " ASCII");
            for (size_t i = 0; i < c.mSurvivors.size(); ++i) EXPECT_EQ(curve->KeyGetValue(static_cast<int>(i)), c.mSurvivors[i]) << c.mName;
            // Searching and evaluating need rising times, so this must hold whatever the damage
            // was. Writing i + 1 on the left also makes the loop do nothing for a curve without
            // keys.
            for (int i = 0; i + 1 < curve->KeyGetCount(); ++i) EXPECT_LT(curve->KeyGetTime(i), curve->KeyGetTime(i + 1)) << c.mName;
            // Removing the last key of a curve through KeyRemove would make that key's value the
            // default. Dropping bad keys while reading must not: with a single bad key of value 1
            // the default is still 7.5.
            EXPECT_EQ(curve->GetValue(), kFixtureDefault) << c.mName;
            // The result is not compared; the call has to get through whatever keys were left,
            // including none.
            curve->Evaluate(Seconds(0.5));
        }
    }
}

// A curve of count keys one second apart, of every kind at random, with
// weights and velocities on some.
void AddRandomKeys(KFCurve& pCurve, int pCount, std::mt19937& pRandom) {
    std::uniform_int_distribution<int> kind(0, 9), value(-4, 4), word(-30, 30), chance(0, 3);
    const uint32_t cubicModes[] = {eKFCURVE_TANGENT_USER, eKFCURVE_TANGENT_BREAK, eKFCURVE_TANGENT_AUTO,
                                   eKFCURVE_TANGENT_AUTO_BREAK, eKFCURVE_TANGENT_AUTO | eKFCURVE_GENERIC_CLAMP};
    // Each KeySet below writes at the index just past the last key, which lengthens the curve by
    // one within the room reserved here.
    pCurve.ReserveKeys(pCount);
    for (int i = 0; i < pCount; ++i) {
        // 0 gives a constant key, 1 a linear one and 2 a TCB one. The rest pick a mode by k % 5,
        // so 3 and 8 give auto-break, 4 and 9 clamped auto, and 5, 6 and 7 user, break and auto.
        const int k = kind(pRandom);
        const float v = static_cast<float>(value(pRandom));
        // The two draws are made in this order, as each declarator is finished before the next.
        // With a fixed seed the keys are therefore the same on each run.
        const float d0 = static_cast<float>(word(pRandom)), d1 = static_cast<float>(word(pRandom));
        if (k == 0) {
            pCurve.KeySet(i, Seconds(i), v, kConstant, chance(pRandom) ? eKFCURVE_CONSTANT_STANDARD : eKFCURVE_CONSTANT_NEXT);
        } else if (k == 1) {
            pCurve.KeySet(i, Seconds(i), v, kLinear, 0);
        } else if (k == 2) {
            pCurve.KeySetTCB(i, Seconds(i), v, d0 / 100, d1 / 100, static_cast<float>(word(pRandom)) / 100);
        } else {
            pCurve.KeySet(i, Seconds(i), v, kCubic, cubicModes[k % 5], d0, d1);
        }
    }
    // A second pass, once all keys exist, because a left-side setting belongs to the record of the
    // key before. Each setting has a chance of one in four. Right weights lie between 0.1 and 0.7,
    // left ones between 0.2 and 0.8.
    for (int i = 0; i < pCount; ++i) {
        if (chance(pRandom) == 0) pCurve.KeySetRightTangentWeight(i, 0.1f + static_cast<float>(chance(pRandom)) / 5);
        if (chance(pRandom) == 0) pCurve.KeySetLeftTangentWeight(i, 0.2f + static_cast<float>(chance(pRandom)) / 5);
        // Velocities are drawn from -30 to 30, but they are stored in 16 bits times 9999, so those
        // beyond about 3.28 either way end at the limit.
        if (chance(pRandom) == 0) pCurve.KeySetRightTangentVelocity(i, static_cast<float>(word(pRandom)));
        if (chance(pRandom) == 0) pCurve.KeySetLeftTangentVelocity(i, static_cast<float>(word(pRandom)));
    }
}

TEST(KFCurveRud, DamagedKeysGoAsRemovedOneByOneFromTheLast) {
    // Keys stored out of order are damaged. Removing one rewrites the left
    // tangent of the key after it against the key before: a run of damaged
    // keys hands that tangent down key by key, so runs of every length,
    // between kept keys of every kind, and at the end, must give exactly
    // what removing them one at a time from the last gives.
    std::mt19937 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        // Curves have 2 to 41 keys, and a key is damaged with a chance of 1, 2 or 3 in 4. The high
        // chance gives the long runs and the low one single damaged keys.
        const int count = 2 + trial % 40;
        const int damagedOne = 1 + trial % 3;
        std::uniform_int_distribution<int> draw(0, 3);
        std::vector<int> damaged;
        // In the form the reader gives, which the keys keep when stored
        // again.
        KFCurve generated;
        AddRandomKeys(generated, count, random);
        std::unique_ptr<KFCurve> normalised = StoreAndRead(generated, true);
        ASSERT_NE(normalised, nullptr);
        KFCurve& stored = *normalised;
        // Key 0 is always kept, since there is no earlier key it could be out of order with.
        KTime lastKept = stored.KeyGetTime(0);
        for (int i = 1; i < count; ++i) {
            if (draw(random) < damagedOne) {
                damaged.push_back(i);
                // Before the last key kept, each damaged key of a run
                // before the other.
                stored.KeySetTime(i, lastKept - Seconds(0.5 + 0.01 * i));
            } else {
                // A damaged key does not move this mark, because the reader compares with the last
                // key it kept. After a kept key at 4 s, damaged keys 5 and 6 go to 3.45 s and 3.44
                // s, and a good key 7 at 7 s is still accepted.
                lastKept = stored.KeyGetTime(i);
            }
        }
        KFCurve expected;
        expected.CopyFrom(stored);
        // The indexes were collected in rising order. Going backwards, a removal shifts only keys
        // already dealt with, so the smaller indexes still point at the right keys.
        for (auto i = damaged.rbegin(); i != damaged.rend(); ++i) expected.KeyRemove(*i);

        const std::string name = "trial " + std::to_string(trial);
        std::unique_ptr<KFCurve> read = StoreAndRead(stored, true);
        ASSERT_NE(read, nullptr) << name;
        // The words and weights are compared along with times and values, and it is there that a
        // tangent handed down wrongly would show.
        ExpectStoredKeysEqual(expected, *read, name.c_str());
    }
}

TEST(KFCurveRud, ACraftedCurveOfManyDamagedKeysReadsInOnePass) {
    // Every other key stored back in time: dropped one by one, each would
    // move every key after it, over a billion key moves in all (the time
    // the read takes is kfcurveread_bench's to show).
    constexpr int kKeys = 100000;
    KFCurve crafted;
    crafted.ReserveKeys(kKeys);
    // Even keys are at their own index in seconds and odd ones at -1 s, which is before key 0 and
    // so before whatever was kept last. Exactly the even half survives.
    for (int i = 0; i < kKeys; ++i) crafted.KeySet(i, Seconds(i % 2 == 0 ? i : -1), static_cast<float>(i), kLinear, 0);
    std::unique_ptr<KFCurve> read = StoreAndRead(crafted, true);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->KeyGetCount(), kKeys / 2);
    // About fifty keys spread over the curve are checked. The survivor at index i was key 2 x i,
    // which gives both its time and its value.
    for (int i = 0; i < kKeys / 2; i += 997) {
        EXPECT_EQ(read->KeyGetTime(i), Seconds(2 * i));
        EXPECT_EQ(read->KeyGetValue(i), static_cast<float>(2 * i));
    }
}

TEST(KFCurveRud, RetrieveIntoNeedsADefault) {
    OpenedFieldFile file(MakeFieldFile(true, [](KRud& rud) { rud.FieldWriteNamedInt("Other", 1); }));
    KFCurve curve;
    AddLinearKeys(curve, {1, 2});
    // The failed read leaves the curve passed in with the two keys it had, so a caller can go on
    // using it.
    EXPECT_EQ(KFCurve::RudRetrieveInto(file.Rud(), &curve), nullptr);
    EXPECT_EQ(curve.KeyGetCount(), 2);
    EXPECT_EQ(KFCurve::RudRetrieveNew(file.Rud()), nullptr);
}

TEST(KFCurveRud, DefaultsOnly) {
    KFCurve curve;
    AddLinearKeys(curve, {1, 2});
    curve.SetValue(8);
    OpenedFieldFile file(MakeFieldFile(false, [&](KRud& rud) { curve.RudStore(rud, true); }));
    ExpectField(file.Rud(), "Key", false);
    KFCurve into;
    // The target has a key of its own, to show that reading defaults clears it. If its removal set
    // the default, that would be 4, so the 8 has to come from the file.
    AddLinearKeys(into, {4});
    // The pointer returned is the curve passed in, not a new one, so there is nothing for the
    // caller to free.
    ASSERT_EQ(KFCurve::RudRetrieveInto(file.Rud(), &into, true), &into);
    EXPECT_EQ(into.KeyGetCount(), 0);
    EXPECT_EQ(into.GetValue(), 8.0f);
}

}  // namespace
