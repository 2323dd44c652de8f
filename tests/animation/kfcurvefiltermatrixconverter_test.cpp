/*
 * Checks the filter that turns the translation, rotation and scaling curves of a transform node
 * into matrices, sample by sample, and writes the converted values back as keys. The tests build a
 * node with three channels of three curves, set a period and switches, apply the filter and read
 * the node's own curves. Unrolling, resampling and removal of constant keys follow the conversion,
 * so tests that count raw samples switch off the steps that would alter the count. Pivot tests
 * compare translation and rotation together, since the offset depends on the angle at each sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefiltermatrixconverter.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

using Node = std::unique_ptr<KFCurveNode>;

// The sample counts below rely on thirty of these steps ending exactly on one second.
const KTime kFrame(KTime::kTicksPerSecond / 30);

// "Transform" with the channels "T", "R", "S" holding the given linear
// keys (at 0, 1, 2 ... s); scaling curves default to 1.
Node TransformNode(Values tx, Values rz, Values sx = {})
{
    // The order of the Add calls fixes the indexes the tests use: child 0 is T, child 1 is R and
    // child 2 is S.
    Node node(KFCurveNode::Create("Transform"));
    node->Add(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, tx, {}, {}));
    node->Add(TransformChannel("R", KFCurveNode::eLAYER_EULER_ROTATION, {}, {}, rz));
    node->Add(TransformChannel("S", KFCurveNode::eLAYER_SCALING, sx, {}, {}));
    // A scaling curve without keys then evaluates to 1, so the node is not scaled by accident in
    // the tests that leave S unkeyed.
    for (int axis = 0; axis < 3; ++axis)
        node->Get(2)->Get(axis)->GetCurve()->SetValue(1.0f);
    return node;
}

KFCurve& Curve(KFCurveNode& node, int channel, int axis)
{
    // The curve stays owned by the node's tree, so the reference is good while the node lives and
    // keeps that curve.
    return *node.Get(channel)->Get(axis)->GetCurve();
}

TEST(KFCurveFilterMatrixConverter, NothingToConvertStillUnrollsResamplesAndReduces)
{
    Node node = TransformNode({0, 0}, {0, 350});
    KFCurveFilterMatrixConverter filter;
    EXPECT_STREQ(filter.GetName(), "FCurve Matrix Converter");
    filter.SetPeriod(KTime(KTime::kTicksPerSecond / 4));
    // With no source matrix set and no force, there is nothing to convert and the call returns
    // false. The curves are changed all the same, so false must not be read as untouched.
    EXPECT_FALSE(filter.ApplyToCurveNode(*node, true));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 1);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(),
                 "MatrixConverter, No key were changed by filter.");

    // "R" unrolled and resampled at the period; constant keys gone.
    const KFCurve& rz = Curve(*node, 1, 2);
    // One second at a quarter-second period gives samples at 0, 0.25, 0.5, 0.75 and 1 s. The end
    // value 350 has become -10, the same angle closer to the 0 before it, so the middle sample is
    // -5 and not 175.
    ASSERT_EQ(rz.KeyGetCount(), 5);
    EXPECT_EQ(rz.KeyGetTime(1), Seconds(0.25));
    EXPECT_NEAR(rz.KeyGetValue(4), -10.0, 1e-4);
    EXPECT_NEAR(rz.KeyGetValue(2), -5.0, 1e-4);
    EXPECT_EQ(Curve(*node, 0, 0).KeyGetCount(), 0);
}

TEST(KFCurveFilterMatrixConverter, RotationPivotOffsetsTheTranslation)
{
    Node node = TransformNode({0, 0}, {0, 90});
    KFCurveFilterMatrixConverter filter;
    filter.SetPeriod(kFrame);
    // Even with this switched off, the offset caused by the pivot has to appear in the T curves,
    // as the samples below check.
    filter.SetWriteTranslation(false);
    KRudAffineMatrix pivot;
    pivot[3] = KRudVector4(1.0, 0.0, 0.0, 1.0);
    // The matrix under index 11 acts as the rotation pivot here. Setting it gives the filter
    // something to convert, so no force is needed.
    filter.SetSourceMatrix(11, pivot);
    ASSERT_TRUE(filter.ApplyToCurveNode(*node, true));

    // The point (1, 0, 0) stays where the rotation about it leaves it.
    const struct {
        // A turn by d about (1, 0, 0) takes the origin to (1 - cos d, -sin d). At 0.5 s d is 45
        // degrees, giving (1 - sqrt(0.5), -sqrt(0.5)); at 1 s it is 90 degrees, giving (1, -1).
        double seconds, x, y;
    } samples[] = {{0.0, 0.0, 0.0}, {0.5, 1.0 - std::sqrt(0.5), -std::sqrt(0.5)}, {1.0, 1.0, -1.0}};
    for (const auto& s : samples) {
        EXPECT_NEAR(Curve(*node, 0, 0).Evaluate(Seconds(s.seconds)), s.x, 1e-4) << s.seconds;
        EXPECT_NEAR(Curve(*node, 0, 1).Evaluate(Seconds(s.seconds)), s.y, 1e-4) << s.seconds;
        EXPECT_NEAR(Curve(*node, 1, 2).Evaluate(Seconds(s.seconds)), 90.0 * s.seconds, 1e-3);
    }
}

TEST(KFCurveFilterMatrixConverter, SamplesAtThePeriod)
{
    struct Case {
        double stop;
        bool exactEnd;
        int count;
        KTime last;
    };
    // At a stop of 1 s the frames 0 to 30 end on the stop and exactEnd makes no difference. A stop
    // of 1.01 s lies at 30.3 frames, so one more sample is needed: at 1.01 s with exactEnd, at
    // frame 31 without it. The count is 32 both ways.
    const Case cases[] = {{1.0, true, 31, Seconds(1.0)},
                          {1.0, false, 31, Seconds(1.0)},
                          {1.01, true, 32, Seconds(1.01)},
                          {1.01, false, 32, kFrame * 31}};
    for (const Case& c : cases) {
        Node node = TransformNode({}, {});
        // Just the x translation has keys, yet the samples are expected on axis 1 of all three
        // channels as well.
        AddKeys(Curve(*node, 0, 0), {{0.0, 0.0f, eKFCURVE_INTERPOLATION_LINEAR, 0},
                                     {c.stop, 1.0f, eKFCURVE_INTERPOLATION_LINEAR, 0}});
        KFCurveFilterMatrixConverter filter;
        filter.SetPeriod(kFrame);
        // No matrix is set in this test, so without force the filter would find nothing to
        // convert.
        filter.SetForce(true);
        filter.SetExactEnd(c.exactEnd);
        // Both later steps are off so that the counts are those of the conversion itself; removing
        // constant keys would otherwise empty the channels that do not move.
        filter.SetUnrollAndResample(false);
        filter.SetReduceConstantKeys(false);
        ASSERT_TRUE(filter.ApplyToCurveNode(*node, true));
        for (int channel = 0; channel < 3; ++channel) {
            const KFCurve& curve = Curve(*node, channel, 1);
            ASSERT_EQ(curve.KeyGetCount(), c.count) << c.stop << c.exactEnd;
            EXPECT_EQ(curve.KeyGetTime(1), kFrame);
            EXPECT_EQ(curve.KeyGetTime(c.count - 1), c.last) << c.stop << c.exactEnd;
        }
        const KFCurve& tx = Curve(*node, 0, 0);
        EXPECT_EQ(tx.KeyGetInterpolation(3), uint32_t(eKFCURVE_INTERPOLATION_LINEAR));
        // Key 15 is at 0.5 s on a line from 0 to 1 over stop seconds: 0.5 for a stop of 1 s and
        // about 0.495 for 1.01 s.
        EXPECT_NEAR(tx.KeyGetValue(15), 15.0 / 30.0 / c.stop, 1e-5);
        EXPECT_EQ(Curve(*node, 2, 0).KeyGetValue(7), 1.0f);
    }
}

// Keys between the period's steps are samples too, and stay so through the
// unroll of the rotation that follows; a turn past a half keeps turning.
TEST(KFCurveFilterMatrixConverter, SampledKeysKeepTheirPlaces)
{
    Node node = TransformNode({}, {});
    // 0.52 s is 15.6 frames and 1.01 s is 30.3 frames, so neither key falls on a step of the
    // period.
    AddKeys(Curve(*node, 1, 2), {{0.0, 0.0f, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO},
                                 {0.52, 170.0f, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO},
                                 {1.01, 200.0f, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO}});
    KFCurveFilterMatrixConverter filter;
    filter.SetPeriod(kFrame);
    filter.SetForce(true);
    filter.SetSampleKeys(true);
    filter.SetReduceConstantKeys(false);
    ASSERT_TRUE(filter.ApplyToCurveNode(*node, true));
    // Frames 0 to 30, the key at 0.52 s and the end.
    const KFCurve& rz = Curve(*node, 1, 2);
    // Frames 0 to 30 are 31 samples, and the two keys off the steps make 33. The key at 0.52 s
    // comes after frame 15, hence index 16.
    ASSERT_EQ(rz.KeyGetCount(), 33);
    EXPECT_EQ(rz.KeyGetTime(16), Seconds(0.52));
    EXPECT_NEAR(rz.KeyGetValue(16), 170.0, 1e-3);
    EXPECT_EQ(rz.KeyGetTime(32), Seconds(1.01));
    // 200 degrees and -160 degrees have the same matrix. Getting 200 back shows that the unroll
    // continued the turn from the samples before it.
    EXPECT_NEAR(rz.KeyGetValue(32), 200.0, 1e-3);
    // The time of a rotation key is sampled in the translation curves too, so the channels keep
    // matching times.
    EXPECT_EQ(Curve(*node, 0, 0).KeyGetTime(16), Seconds(0.52));
}

// About a pivot one unit along x: where a turn about z of the given
// degrees takes the origin.
double PivotedX(double degrees) { return 1.0 - std::cos(degrees * 3.14159265358979323846 / 180.0); }

// Keys the period's steps fall between, before time 0: the first step is
// the one at or before the first key, which keeps its place. Keys repeated
// past them: the converted keys repeat alike.
TEST(KFCurveFilterMatrixConverter, KeysBeforeZeroAndRepeatsKeepTheirPlaces)
{
    struct Case {
        const char* mWhat;
        std::initializer_list<KeySpec> mKeys;
        bool mRepeats;
        // Where the pivoted turn is checked.
        std::vector<std::pair<double, double>> mDegreesAt;
    };
    const Case cases[] = {
        {"before zero",
         {{-1.01, 0.0f, eKFCURVE_INTERPOLATION_LINEAR, 0},
          {-0.51, 45.0f, eKFCURVE_INTERPOLATION_LINEAR, 0},
          {0.5, -30.0f, eKFCURVE_INTERPOLATION_LINEAR, 0}},
         false,
         {{-1.01, 0.0}, {-0.51, 45.0}, {0.5, -30.0}}},
        {"repeated",
         {{0.0, 0.0f, eKFCURVE_INTERPOLATION_LINEAR, 0}, {1.0, 90.0f, eKFCURVE_INTERPOLATION_LINEAR, 0}},
         true,
         {{0.5, 45.0}, {1.5, 45.0}, {2.0, 0.0}, {3.25, 22.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Node node = TransformNode({}, {});
        KFCurve& turn = Curve(*node, 1, 2);
        AddKeys(turn, c.mKeys);
        // The keys cover one second, so a repeated time is reduced by whole seconds: 3.25 s reads
        // 0.25 s and gives 22.5 degrees, while 2 s is the start of a new round and gives 0 rather
        // than 90.
        if (c.mRepeats) {
            turn.SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_REPETITION);
            turn.SetPostExtrapolationCount(-1);
        }
        KFCurveFilterMatrixConverter filter;
        filter.SetPeriod(kFrame);
        // The same pivot one unit along x as in the other tests, built here from translation,
        // rotation and scaling.
        filter.SetSourceMatrix(11, KRudAffineMatrix(KRudVector4(1.0, 0.0, 0.0), KRudVector4(), KRudVector4(1, 1, 1)));
        filter.SetSampleKeys(true);
        filter.SetReduceConstantKeys(false);
        ASSERT_TRUE(filter.ApplyToCurveNode(*node, true));
        for (const auto& [seconds, degrees] : c.mDegreesAt) {
            EXPECT_NEAR(Curve(*node, 1, 2).Evaluate(Seconds(seconds)), degrees, 1e-3) << seconds;
            // The translation must repeat together with the rotation; if one curve stopped
            // repeating, the pivoted point would drift away from the angle.
            EXPECT_NEAR(Curve(*node, 0, 0).Evaluate(Seconds(seconds)), PivotedX(degrees), 1e-5) << seconds;
        }
    }
}

// What the node makes of its values (bounds clamping the rotation at 45
// degrees) places the samples; the converted rotation holds the clamped
// angles.
TEST(KFCurveFilterMatrixConverter, SourceLimitsTakeEverySampleBeforeItIsConverted)
{
    Node node = TransformNode({0, 0}, {0, 90});
    KFCurveFilterMatrixConverter filter;
    filter.SetPeriod(kFrame);
    KRudAffineMatrix pivot;
    pivot[3] = KRudVector4(1.0, 0.0, 0.0, 1.0);
    filter.SetSourceMatrix(11, pivot);
    // The nine values come in channel order, translation, rotation, scaling, so index 5 is the z
    // rotation. The limit changes the array in place before the matrix is made from it.
    filter.SetSourceLimits([](double* values) { values[5] = std::min(values[5], 45.0); });
    ASSERT_TRUE(filter.ApplyToCurveNode(*node, true));

    for (const double seconds : {0.2, 0.5, 1.0}) {
        // At 0.2 s the angle is 18 degrees and passes unchanged; at 0.5 s it just reaches the
        // limit; at 1 s 90 is cut to 45, and the translation has to match the cut angle.
        const double degrees = std::min(90.0 * seconds, 45.0);
        EXPECT_NEAR(Curve(*node, 0, 0).Evaluate(Seconds(seconds)), PivotedX(degrees), 1e-4) << seconds;
        EXPECT_NEAR(Curve(*node, 1, 2).Evaluate(Seconds(seconds)), degrees, 1e-3) << seconds;
    }
}

TEST(KFCurveFilterMatrixConverter, UserKeysTakeTheSampleSlopes)
{
    Node node = TransformNode({}, {});
    // A rise of 3 over one second with slopes of 3 at both ends is a straight line, so the slope
    // is 3 at any sample between and the expected derivatives need no cubic evaluation.
    AddKeys(Curve(*node, 0, 0), {{0.0, 0.0f, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER, 3.0f, 3.0f},
                                 {1.0, 3.0f, eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER, 3.0f, 3.0f}});
    KFCurveFilterMatrixConverter filter;
    filter.SetPeriod(kFrame);
    filter.SetForce(true);
    filter.SetUnrollAndResample(false);
    filter.SetReduceConstantKeys(false);
    ASSERT_TRUE(filter.ApplyToCurveNode(*node, true));
    const KFCurve& tx = Curve(*node, 0, 0);
    ASSERT_EQ(tx.KeyGetCount(), 31);
    EXPECT_EQ(tx.KeyGetTangentMode(10), uint32_t(eKFCURVE_TANGENT_USER));
    // The right side of key 10 and the left side of key 11 bound one segment, so both ends of it
    // are checked.
    EXPECT_NEAR(tx.KeyGetRightDerivative(10), 3.0, 1e-3);
    EXPECT_NEAR(tx.KeyGetLeftDerivative(11), 3.0, 1e-3);
}

TEST(KFCurveFilterMatrixConverter, Refusals)
{
    KFCurveFilterMatrixConverter filter;
    Node node = TransformNode({0, 1}, {0, 1});
    KFCurve* curves[9];
    // The array is filled as three translation, three rotation and three scaling curves. The
    // pointers still belong to the node, which lets the last check see that its curves are
    // unchanged.
    ASSERT_TRUE(node->GetTransformCurves(curves, curves + 3, curves + 6));

    EXPECT_FALSE(filter.Apply(*curves[0]));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 2);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "MatrixConverter, invalid apply method.");
    EXPECT_FALSE(filter.ApplyToCurves(curves, 8));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 3);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "Matrix Converter, You need 9 curves.");

    // Force stays on for the calls below, so they cannot end early for want of something to
    // convert.
    filter.SetForce(true);
    Node partial(KFCurveNode::Create("Transform"));
    // R and S are absent, so the nine curves cannot be gathered. The error number is the same 3 as
    // for a wrong curve count; the text tells them apart.
    partial->Add(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {0, 1}, {}, {}));
    EXPECT_FALSE(filter.ApplyToCurveNode(*partial, true));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 3);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "MatrixConverter, Missing curve.");

    // Without a period there is nothing to sample at.
    EXPECT_FALSE(filter.ApplyToCurveNode(*node, true));
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "MatrixConverter, Invalid period.");
    // The refused calls leave the two original keys in place.
    EXPECT_EQ(curves[0]->KeyGetCount(), 2);
}

}  // namespace
