// Key-range and curve-to-curve operations.

#include <memory>

#include <gtest/gtest.h>

#include "rudfilesdk/animation/kfcurve.h"
#include "tests/animation/kfcurve_test_support.h"

namespace {

using namespace rudsdk_20102;
using namespace kfcurvetest;

// n linear keys at 0, 1, 2 ... seconds with values 0, 10, 20 ...
void Ramp(KFCurve& pCurve, int pCount) {
    // The time is given twice: to KeyAdd as the key's place, and in the record MakeKey builds.
    // Values are ten times the index, so after a removal or copy a key's value tells which index
    // it had.
    for (int i = 0; i < pCount; ++i) {
        pCurve.KeyAdd(Seconds(i), MakeKey({static_cast<double>(i), 10.0f * i, kLinear, 0}));
    }
}

TEST(KFCurveRange, KeyInsertKeepsTheCurve) {
    KFCurve curve;
    AddLinearKeys(curve, {0, 4, 2});
    // The first segment rises from 0 to 4 in one second, so the key put in at 0.25 s takes the
    // value 1 and the linear kind of the segment it splits.
    const int index = curve.KeyInsert(Seconds(0.25));
    EXPECT_EQ(index, 1);
    ASSERT_EQ(curve.KeyGetCount(), 4);
    EXPECT_EQ(curve.KeyGetInterpolation(1), kLinear);
    EXPECT_FLOAT_EQ(curve.KeyGetValue(1), 1.0f);
    // The expected shape is the original one: 4 per second up to 1 s, then 2 per second down, so
    // 0.6 s gives 2.4 and 1.5 s gives 3.
    for (double s : {0.1, 0.6, 1.5}) EXPECT_NEAR(curve.Evaluate(Seconds(s)), s <= 1 ? 4 * s : 4 - 2 * (s - 1), 1e-5) << s;
    // At an existing key's time nothing is added.
    EXPECT_EQ(curve.KeyInsert(Seconds(1)), 2);
    EXPECT_EQ(curve.KeyGetCount(), 4);
    // After the last key the new key is the last one.
    EXPECT_EQ(curve.KeyInsert(Seconds(3)), 4);
    // Past the last key the curve holds that key's value, so the key added at 3 s gets 2.
    EXPECT_FLOAT_EQ(curve.KeyGetValue(4), 2.0f);
}

TEST(KFCurveRange, ShapeKeepingInsertionSplitsWeightedSegments) {
    KFCurve curve;
    AddKeys(curve, {{0, 0, kCubic, kUser, 6, -2}, {2, 3, kCubic, kUser, 1, 0}});
    curve.KeySetRightTangentWeight(0, 0.6f);
    curve.KeySetLeftTangentWeight(1, 0.2f);
    // The insertion changes the curve itself, so its shape is copied first to compare against.
    KFCurve before;
    before.CopyFrom(curve);
    // The candidate's value is read from the curve, so the new key lies on it. Any other value
    // would bend the curve, and the comparison below would measure that instead of the split.
    curve.CandidateSet(Seconds(0.7), curve.Evaluate(Seconds(0.7)));
    ASSERT_TRUE(curve.KeyFromCandidate(nullptr, kCubic, kUser, eKFCURVE_CONTINUITY_INSERT, false));
    ASSERT_EQ(curve.KeyGetCount(), 3);
    for (int i = 0; i <= 40; ++i) {
        // Samples run from 0 s to 2 s in steps of 0.05 s, on both sides of the new key at 0.7 s.
        const KTime time = Seconds(i / 20.0);
        EXPECT_NEAR(curve.Evaluate(time), before.Evaluate(time), 2e-3) << i / 20.0;
    }
    // A key within the tolerance refuses the insertion.
    curve.CandidateSet(Seconds(0.71), 1);
    EXPECT_FALSE(curve.KeyFromCandidate(nullptr, kCubic, kUser, eKFCURVE_CONTINUITY_INSERT, false,
                                        KTime(KTime::kInfinite), 0.1));
    // The refused call still uses up the candidate: its time reads as infinite afterwards, which
    // stands for having none.
    EXPECT_EQ(curve.CandidateGetTime(), KTime(KTime::kInfinite));
}

TEST(KFCurveRange, KeyFromCandidateWithinTheToleranceUpdatesTheKey) {
    KFCurve curve;
    Ramp(curve, 6);
    // 3.05 s is 0.05 s from the key at 3 s, inside the tolerance of 0.1 s. That key takes both the
    // time and the value of the candidate, and the count stays at 6.
    curve.CandidateSet(Seconds(3.05), 99);
    ASSERT_TRUE(curve.KeyFromCandidate(nullptr, kLinear, 0, eKFCURVE_CONTINUITY, false,
                                       KTime(KTime::kInfinite), 0.1));
    EXPECT_EQ(curve.KeyGetCount(), 6);
    EXPECT_EQ(curve.KeyGetValue(3), 99.0f);
    EXPECT_EQ(curve.KeyGetTime(3), Seconds(3.05));
    // Without a candidate nothing happens.
    EXPECT_FALSE(curve.KeyFromCandidate(nullptr, kLinear, 0, eKFCURVE_CONTINUITY, false));
    // Outside the tolerance a key is added.
    curve.CandidateSet(Seconds(3.5), 7);
    // The neighbours are now at 3.05 s and 4 s, both further than 0.1 s from 3.5 s, so a key is
    // added between them at index 4.
    ASSERT_TRUE(curve.KeyFromCandidate(nullptr, kLinear, 0, eKFCURVE_CONTINUITY, false,
                                       KTime(KTime::kInfinite), 0.1));
    EXPECT_EQ(curve.KeyGetCount(), 7);
    EXPECT_EQ(curve.KeyGetValue(4), 7.0f);
}

TEST(KFCurveRange, FlatAndCornerKeys) {
    KFCurve curve;
    AddKeys(curve, {{0, 0}, {2, 4}});
    curve.CandidateSet(Seconds(1), 3);
    ASSERT_TRUE(curve.KeyFromCandidate(nullptr, kCubic, eKFCURVE_TANGENT_AUTO, eKFCURVE_CONTINUITY_FLAT, false));
    // Auto keys become auto-break with both biases 100: each side follows
    // its own segment.
    EXPECT_EQ(curve.KeyGetTangentMode(1), static_cast<uint32_t>(eKFCURVE_TANGENT_AUTO_BREAK));
    EXPECT_FLOAT_EQ(curve.KeyGetLeftAuto(1), 100.0f);
    // The neighbours are 0 at 0 s and 4 at 2 s, so the left slope is (3 - 0) / 1 = 3 and the right
    // one (4 - 3) / 1 = 1.
    EXPECT_FLOAT_EQ(curve.KeyGetLeftDerivative(1), 3.0f);
    EXPECT_FLOAT_EQ(curve.KeyGetRightDerivative(1), 1.0f);
    // User keys get flat tangents.
    curve.CandidateSet(Seconds(0.5), 1);
    ASSERT_TRUE(curve.KeyFromCandidate(nullptr, kCubic, kUser, eKFCURVE_CONTINUITY_FLAT, false));
    EXPECT_EQ(curve.KeyGetLeftDerivative(1), 0.0f);
    EXPECT_EQ(curve.KeyGetRightDerivative(1), 0.0f);
    // The keys are at 0, 0.5, 1 and 2 s by now, so this one lands at index 3.
    curve.CandidateSet(Seconds(1.5), 3);
    ASSERT_TRUE(curve.KeyFromCandidate(nullptr, kCubic, eKFCURVE_TANGENT_TCB, eKFCURVE_CONTINUITY_BREAK, false));
    // On a TCB key the break shows in the data words: the first is 0 and the second -1.
    EXPECT_EQ(curve.KeyGetData(3, 0), 0.0f);
    EXPECT_EQ(curve.KeyGetData(3, 1), -1.0f);
}

TEST(KFCurveRange, RemovalsByIndexAndTime) {
    KFCurve curve;
    Ramp(curve, 8);
    // The bounds are the times of keys 2 and 5, and both of those keys stay: the removal takes
    // what lies strictly between them, here keys 3 and 4.
    ASSERT_TRUE(curve.KeyRemoveBetween(curve.KeyGetTime(2), curve.KeyGetTime(5)));
    ASSERT_EQ(curve.KeyGetCount(), 6);
    const float kept[] = {0, 10, 20, 50, 60, 70};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(curve.KeyGetValue(i), kept[i]) << i;
    KFCurve empty;
    EXPECT_FALSE(empty.KeyRemoveBetween(Seconds(0), Seconds(1)));

    // By index, unlike by time, both ends are removed too.
    ASSERT_TRUE(curve.KeyRemoveRange(0, curve.KeyGetCount() - 1));
    EXPECT_EQ(curve.KeyGetCount(), 0);
    EXPECT_EQ(curve.GetValue(), 0.0f);
    // The first curve's first key was 0, which proves little. Here the keys are 5, 10 and 20, so a
    // default of 5 shows that the first key removed supplies it, not the last.
    KFCurve other;
    Ramp(other, 3);
    other.KeySetValue(0, 5);
    other.KeyRemoveRange(0, 2);
    EXPECT_EQ(other.GetValue(), 5.0f);
}

TEST(KFCurveRange, RangeRemovalOfManyKeys) {
    KFCurve curve;
    Ramp(curve, 300);
    // Both ends count, so 240 - 10 + 1 = 231 keys go and 69 stay. The key now at index 10 was at
    // 241 and has the value 2410.
    ASSERT_TRUE(curve.KeyRemoveRange(10, 240));
    ASSERT_EQ(curve.KeyGetCount(), 69);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(curve.KeyGetValue(i), 10.0f * i);
    for (int i = 10; i < 69; ++i) ASSERT_EQ(curve.KeyGetValue(i), 10.0f * (i + 231)) << i;
    // The curve grows again after the removal.
    for (int i = 300; i < 400; ++i) curve.KeyAdd(Seconds(i), MakeKey({static_cast<double>(i), 1.0f * i}));
    EXPECT_EQ(curve.KeyGetCount(), 169);
    EXPECT_EQ(curve.KeyGetValue(168), 399.0f);
}

TEST(KFCurveRange, ScaleValues) {
    KFCurve curve;
    AddKeys(curve, {{0, 1, kCubic, kUser, 2, 3}, {1, 2, kLinear, 0}});
    curve.SetValue(4);
    // Scaling all keys takes in the default value, 4 to 8, and the slopes of a user key, 2 to 4,
    // since a slope grows with the values it joins.
    curve.KeyScaleValues(false, 2);
    EXPECT_EQ(curve.GetValue(), 8.0f);
    EXPECT_EQ(curve.KeyGetValue(0), 2.0f);
    EXPECT_EQ(curve.KeyGetData(0, 0), 4.0f);
    EXPECT_EQ(curve.KeyGetValue(1), 4.0f);
    // The selection bit is added to the flags the key has, so its interpolation stays as it was.
    curve.KeyGet(1).SetFlags(curve.KeyGet(1).GetFlags() | eKFCURVE_SELECT_POINT);
    curve.KeyScaleValues(true, 0.5f);
    // Scaling the selected keys leaves the default at 8 and the unselected key 0 at 2; the
    // selected key 1 goes from 4 to 2.
    EXPECT_EQ(curve.GetValue(), 8.0f);
    EXPECT_EQ(curve.KeyGetValue(0), 2.0f);
    EXPECT_EQ(curve.KeyGetValue(1), 2.0f);
}

TEST(KFCurveRange, CopiesKeepEverything) {
    KFCurve curve;
    Ramp(curve, 60);
    const float color[3] = {0.1f, 0.2f, 0.3f};
    curve.SetColor(color);
    curve.SetTag(7);
    curve.SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
    curve.SetPostExtrapolationCount(-1);
    std::unique_ptr<KFCurve> copy(curve.Copy());
    ASSERT_EQ(copy->KeyGetCount(), 60);
    EXPECT_EQ(copy->KeyGetValue(59), 590.0f);
    EXPECT_EQ(copy->GetColor()[2], 0.3f);
    EXPECT_EQ(copy->GetTag(), 7);
    // The last key is at 59 s, so 70 s is reached by extrapolation, and equal results need the
    // copied type and count as well as the keys.
    EXPECT_EQ(copy->Evaluate(Seconds(70)), curve.Evaluate(Seconds(70)));
    // Given a start and a stop, Copy returns the curve's settings without keys, although keys lie
    // at 1 s and 2 s.
    std::unique_ptr<KFCurve> partial(curve.Copy(Seconds(1), Seconds(2)));
    EXPECT_EQ(partial->KeyGetCount(), 0);
    EXPECT_EQ(partial->GetTag(), 7);
}

TEST(KFCurveRange, ReplaceSpanWithOffset) {
    KFCurve source;
    AddLinearKeys(source, {1, 2, 3});  // 0 s, 1 s, 2 s
    KFCurve target;
    for (int s = 8; s <= 14; ++s) target.KeyAdd(Seconds(s), MakeKey({static_cast<double>(s), 100.0f + s, kLinear, 0}));
    // With both bounds infinite, the span replaced here is the one the source's keys cover once
    // moved by 10 s: 10 s to 12 s.
    ASSERT_TRUE(target.ReplaceSpan(source, KTime(KTime::kMinusInfinite), KTime(KTime::kInfinite), false, true,
                                   Seconds(10)));
    // Keys 8, 9 and 13, 14 stay; 10 to 12 are the source's.
    ASSERT_EQ(target.KeyGetCount(), 7);
    EXPECT_EQ(target.KeyGetTime(2), Seconds(10));
    EXPECT_EQ(target.KeyGetTime(3), Seconds(11));
    EXPECT_EQ(target.KeyGetValue(3), 2.0f);
    EXPECT_EQ(target.KeyGetValue(4), 3.0f);
    EXPECT_EQ(target.KeyGetValue(5), 113.0f);
}

TEST(KFCurveRange, ReplaceSpanScaledAndOffset) {
    KFCurve source;
    AddLinearKeys(source, {4, 5, 6});
    KFCurve scaled;
    // The factor runs from 1 at the first key to -1 at the last, so it is 0 at the middle one: 4 x
    // 1, 5 x 0 and 6 x -1.
    ASSERT_TRUE(scaled.ReplaceSpanScaled(source, KTime(KTime::kMinusInfinite), KTime(KTime::kInfinite), 1, -1));
    ASSERT_EQ(scaled.KeyGetCount(), 3);
    EXPECT_EQ(scaled.KeyGetValue(0), 4.0f);
    EXPECT_EQ(scaled.KeyGetValue(1), 0.0f);
    EXPECT_EQ(scaled.KeyGetValue(2), -6.0f);

    KFCurve target;
    AddLinearKeys(target, {0, 0, 0, 0, 0, 7});
    // Three keys give way to three, so the target's last key is still at index 5.
    ASSERT_TRUE(target.ReplaceSpanOffset(source, Seconds(0), Seconds(2), 10, 1, true, false));
    EXPECT_EQ(target.KeyGetValue(0), 6.0f);   // 10 - 4
    EXPECT_EQ(target.KeyGetValue(2), 4.0f);   // 10 - 6
    EXPECT_EQ(target.KeyGetValue(5), 8.0f);   // 7 + 1 after the span
}

TEST(KFCurveRange, ReplaceSpanWithoutSourceKeysMakesSeamKeys) {
    KFCurve source;
    source.SetValue(5);
    KFCurve target;
    AddLinearKeys(target, {0, 1, 2, 3, 4});
    ASSERT_TRUE(target.ReplaceSpan(source, Seconds(1.5), Seconds(2.5), false, true));
    // One tick outside each end keeps the target's value; the span holds
    // the source's default value, flat at both seams.
    EXPECT_NEAR(target.Evaluate(Seconds(1.5)), 5.0f, 1e-5);
    // Both ends of the span belong to it: at 1.5 s and 2.5 s the curve already has the source's 5,
    // while the target's keys at 1 s and 3 s keep their values.
    EXPECT_NEAR(target.Evaluate(Seconds(2.5)), 5.0f, 1e-5);
    EXPECT_NEAR(target.Evaluate(Seconds(1)), 1.0f, 1e-5);
    EXPECT_NEAR(target.Evaluate(Seconds(3)), 3.0f, 1e-5);
    EXPECT_EQ(target.EvaluateRightDerivative(Seconds(1.5)), 0.0f);
    // Without bounds there is no seam: the keys go and none is made.
    KFCurve whole;
    AddLinearKeys(whole, {0, 1, 2});
    ASSERT_TRUE(whole.ReplaceSpan(source, KTime(KTime::kMinusInfinite), KTime(KTime::kInfinite)));
    EXPECT_EQ(whole.KeyGetCount(), 0);
}

}  // namespace
