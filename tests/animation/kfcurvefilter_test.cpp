/*
 * Tests what curve filters have in common through a small filter that logs the curves handed to
 * it, then a filter that moves and stretches key times. The span tests set start and stop times
 * and read back the key indexes they resolve to. The walk test relies on the default node and
 * array walks calling back into Apply, so the log shows which curves were reached and in what
 * order. The time tests edit curves in place and compare the resulting key times, return value and
 * last error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilter.h"
#include "rudfilesdk/animation/kfcurvefiltertimeshiftandscale.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

using Node = std::unique_ptr<KFCurveNode>;

// Error IDs index this table: ID 0, set in Apply, reads back as "Refused". The count passed to the
// base constructor has to match the number of entries.
const char* const kMessages[] = {"Refused"};

// Records the curves it is applied to; refuses every other one.
class RecordingFilter : public KFCurveFilter {
public:
    RecordingFilter() : KFCurveFilter("Recording", kMessages, 1) { Reset(); }
    bool Apply(KFCurve& curve) override
    {
        mApplied.push_back(&curve);
        // The parity comes from the size of the log after the push, so calls 2 and 4 fail, and
        // clearing mApplied makes the next call succeed again.
        if (mApplied.size() % 2 == 0) {
            GetError().SetLastErrorID(0);
            return false;
        }
        return true;
    }
    bool ApplyToCurves(KFCurve** curves, int count) override
    {
        return ApplyToCurvesDefault(curves, count);
    }
    // Like ApplyToCurves, this hands over to the base default, which calls Apply on the curves it
    // finds; those defaults are what DefaultWalks exercises.
    bool ApplyToCurveNode(KFCurveNode& node, bool recursive) override
    {
        return ApplyToCurveNodeDefault(node, recursive);
    }
    std::vector<KFCurve*> mApplied;
};

TEST(KFCurveFilter, NewFilterSpansTheWholeTimeLine)
{
    RecordingFilter filter;
    EXPECT_STREQ(filter.GetName(), "Recording");
    EXPECT_EQ(filter.GetStartTime().Get(), KTime::kMinusInfinite);
    EXPECT_EQ(filter.GetStopTime().Get(), KTime::kInfinite);
    EXPECT_EQ(filter.GetError().GetLastErrorID(), -1);

    std::unique_ptr<KFCurve> curve(LinearCurve({0, 1, 2, 3, 4}));
    EXPECT_EQ(filter.GetStartKeyIndex(*curve), 0);
    EXPECT_EQ(filter.GetStopKeyIndex(*curve), 4);
    // Without keys there is no index to give, so both ends are -1 even on an unbounded span.
    KFCurve empty;
    EXPECT_EQ(filter.GetStartKeyIndex(empty), -1);
    EXPECT_EQ(filter.GetStopKeyIndex(empty), -1);
}

TEST(KFCurveFilter, KeyIndexesOfTheSpan)
{
    std::unique_ptr<KFCurve> curve(LinearCurve({0, 1, 2, 3, 4}));
    RecordingFilter filter;
    struct Case {
        double start, stop;
        int startIndex, stopIndex;
    };
    const Case cases[] = {
        {2.5, 3.5, 2, 3},     // between keys: the key before
        {2.0, 3.0, 2, 3},     // on keys
        {-1.0, -0.5, 0, 0},   // a stop before the first key
        {9.0, 10.0, 4, 4},    // a start after the last key
    };
    for (const Case& c : cases) {
        filter.SetStartTime(Seconds(c.start));
        filter.SetStopTime(Seconds(c.stop));
        EXPECT_EQ(filter.GetStartKeyIndex(*curve), c.startIndex) << c.start;
        EXPECT_EQ(filter.GetStopKeyIndex(*curve), c.stopIndex) << c.stop;
    }
    // Reset drops the 9 to 10 s span of the last case, so the indexes open up again to the first
    // and last key.
    filter.Reset();
    EXPECT_EQ(filter.GetStartKeyIndex(*curve), 0);
    EXPECT_EQ(filter.GetStopKeyIndex(*curve), 4);
}

TEST(KFCurveFilter, DefaultWalks)
{
    Node node(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {1}, {2}, {3}));
    node->FCurveReplace(LinearCurve({0}));
    RecordingFilter filter;

    // Not recursive: the node's own curve only.
    EXPECT_TRUE(filter.ApplyToCurveNode(*node, false));
    ASSERT_EQ(filter.mApplied.size(), 1u);
    EXPECT_EQ(filter.mApplied[0], node->GetCurve());

    // Recursive: the children first, in order; failures leave their
    // message but not the result.
    filter.mApplied.clear();
    // Four curves are visited and the second and fourth are refused. The fourth is the node's own
    // curve and the last one visited, yet the result stays true.
    EXPECT_TRUE(filter.ApplyToCurveNode(*node, true));
    const std::vector<KFCurve*> expected = {node->Get(0)->GetCurve(), node->Get(1)->GetCurve(),
                                            node->Get(2)->GetCurve(), node->GetCurve()};
    EXPECT_EQ(filter.mApplied, expected);
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 0);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "Refused");

    filter.mApplied.clear();
    KFCurve* curves[2] = {node->Get(2)->GetCurve(), node->Get(0)->GetCurve()};
    EXPECT_TRUE(filter.ApplyToCurves(curves, 2));
    EXPECT_EQ(filter.mApplied, std::vector<KFCurve*>(curves, curves + 2));
    EXPECT_TRUE(filter.NeedApplyToCurveNode(*node, true));
}

std::vector<double> KeySeconds(const KFCurve& curve)
{
    std::vector<double> seconds;
    for (int i = 0; i < curve.KeyGetCount(); ++i)
        seconds.push_back(curve.KeyGetTime(i).GetSecondDouble());
    return seconds;
}

TEST(KFCurveFilterTimeShiftAndScale, ShiftsAndScalesKeyTimes)
{
    struct Case {
        double shift, scale;
        std::vector<double> expected;
    };
    // The shift is added before scaling: with shift 1 and scale 2, the keys at 0 and 2 s go to (0
    // + 1) x 2 = 2 and (2 + 1) x 2 = 6. A scale of -1 gives the same times as 1, so the keys do
    // not swap order.
    const Case cases[] = {{1.0, 1.0, {1.0, 3.0}}, {0.0, 2.0, {0.0, 4.0}}, {1.0, 2.0, {2.0, 6.0}},
                          {1.0, -1.0, {1.0, 3.0}}};
    for (const Case& c : cases) {
        KFCurve curve;
        AddKeys(curve, {{0.0, 5.0f}, {2.0, 7.0f}});
        KFCurveFilterTimeShiftAndScale filter;
        EXPECT_STREQ(filter.GetName(), "TimeShiftAndScaleFilter");
        filter.SetShift(Seconds(c.shift));
        filter.SetScale(c.scale);
        EXPECT_TRUE(filter.Apply(curve));
        EXPECT_EQ(KeySeconds(curve), c.expected) << c.shift << " " << c.scale;
        EXPECT_EQ(curve.KeyGetValue(1), 7.0f);
    }
}

TEST(KFCurveFilterTimeShiftAndScale, NothingToDo)
{
    KFCurve curve;
    AddKeys(curve, {{0.0, 5.0f}, {2.0, 7.0f}});
    KFCurveFilterTimeShiftAndScale filter;
    // With no shift set, these scales leave the keys alone and Apply reports ID 1. One curve can
    // serve all three rounds because none of them changes it.
    for (double scale : {1.0, -1.0, 0.0}) {
        filter.SetScale(scale);
        EXPECT_FALSE(filter.Apply(curve));
        EXPECT_EQ(filter.GetError().GetLastErrorID(), 1);
        EXPECT_STREQ(filter.GetError().GetLastErrorString(),
                     "TimeShiftAndScaleFilter, No key were changed by filter.");
        EXPECT_EQ(KeySeconds(curve), (std::vector<double>{0.0, 2.0}));
    }
    // Even with a shift to apply, a curve without keys fails, and with ID 0 rather than the ID 1
    // of an unchanged curve.
    filter.SetShift(Seconds(1.0));
    KFCurve empty;
    EXPECT_FALSE(filter.Apply(empty));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 0);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(),
                 "TimeShiftAndScaleFilter, No key to be filtered.");
}

// A channel without keys does not fail the whole tree: the third has nothing to move, yet the call
// returns true and the other two shift by 1 s.
TEST(KFCurveFilterTimeShiftAndScale, NodeTreeMovesEveryCurve)
{
    Node node(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {0, 1}, {0, 1, 2}, {}));
    KFCurveFilterTimeShiftAndScale filter;
    filter.SetShift(Seconds(1.0));
    EXPECT_TRUE(filter.ApplyToCurveNode(*node, true));
    EXPECT_EQ(KeySeconds(*node->Get(0)->GetCurve()), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(KeySeconds(*node->Get(1)->GetCurve()), (std::vector<double>{1.0, 2.0, 3.0}));
}

}  // namespace
