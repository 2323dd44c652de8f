/*
 * Checks that the key-sync filter gives a set of curves keys at the same times without changing
 * what they evaluate to. Small fixtures build curves with differing key times, then the filter is
 * asked whether it is needed, applied, and asked again. The same runs are made on loose curve
 * arrays and on a node whose children carry the curves. A refusal is read back from the filter's
 * error object, which holds the outcome of the latest failing call, so an error check has to
 * follow the call it belongs to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilterkeysync.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

std::vector<double> KeySeconds(const KFCurve& curve)
{
    std::vector<double> seconds;
    for (int i = 0; i < curve.KeyGetCount(); ++i)
        seconds.push_back(curve.KeyGetTime(i).GetSecondDouble());
    return seconds;
}

// Three cubic curves keyed at (0, 1 s), (0, 0.5 s, 1 s) and (1 s).
struct ThreeCurves {
    KFCurve a, b, c;
    // The pointers aim at the members of this very object, so a copied ThreeCurves would still
    // hand the filter the curves of the one it was copied from.
    KFCurve* all[3] = {&a, &b, &c};
    ThreeCurves()
    {
        AddKeys(a, {{0.0, 0.0f}, {1.0, 4.0f}});
        AddKeys(b, {{0.0, 1.0f}, {0.5, 3.0f}, {1.0, -2.0f}});
        AddKeys(c, {{1.0, 7.0f}});
    }
};

TEST(KFCurveFilterKeySync, SharesKeyTimesAndKeepsShapes)
{
    ThreeCurves curves;
    // The filter edits the curves in place, so the shapes to compare with must be copied before it
    // runs.
    std::unique_ptr<KFCurve> before[3];
    for (int i = 0; i < 3; ++i)
        before[i].reset(curves.all[i]->Copy());

    KFCurveFilterKeySync filter;
    EXPECT_STREQ(filter.GetName(), "FCurve Key Synchronizer");
    EXPECT_TRUE(filter.NeedApplyToCurves(curves.all, 3));
    EXPECT_TRUE(filter.ApplyToCurves(curves.all, 3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(KeySeconds(*curves.all[i]), (std::vector<double>{0.0, 0.5, 1.0})) << i;
        // 1/64 is exact in binary, so the loop reaches 1.5 without rounding. The samples run half
        // a second past both ends of the shared keys, which checks the extrapolated parts as well.
        for (double t = -0.5; t <= 1.5; t += 1.0 / 64.0)
            EXPECT_NEAR(curves.all[i]->Evaluate(Seconds(t)), before[i]->Evaluate(Seconds(t)), 1e-5)
                << i << " at " << t;
    }
    // Once the times are shared there is nothing left to do, so a second need test must turn
    // false.
    EXPECT_FALSE(filter.NeedApplyToCurves(curves.all, 3));
}

TEST(KFCurveFilterKeySync, SpanLimitsTheSharedTimes)
{
    ThreeCurves curves;
    KFCurveFilterKeySync filter;
    // Of the times 0, 0.5 and 1 s, 0.5 s alone lies inside the span. Curve a gains it; curve c
    // gains it too but gets no key at 0, and its own key at 1 s stays although it is outside.
    filter.SetStartTime(Seconds(0.25));
    filter.SetStopTime(Seconds(0.75));
    EXPECT_TRUE(filter.ApplyToCurves(curves.all, 3));
    EXPECT_EQ(KeySeconds(curves.a), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(KeySeconds(curves.c), (std::vector<double>{0.5, 1.0}));
}

TEST(KFCurveFilterKeySync, NeedTestMessages)
{
    KFCurveFilterKeySync filter;
    ThreeCurves curves;
    // With a count of 2 the filter sees a with two keys and b with three, so the differing counts
    // are reported.
    EXPECT_TRUE(filter.NeedApplyToCurves(curves.all, 2));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 2);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(),
                 "KeySyncFilter, Key count is different in the Curves to be filtered.");

    KFCurve shifted;
    // Two keys, just as a has, so the counts agree and the difference of 1 s against 2 s in the
    // second key is what gets reported.
    AddKeys(shifted, {{0.0, 0.0f}, {2.0, 0.0f}});
    KFCurve* unsynched[2] = {&curves.a, &shifted};
    EXPECT_TRUE(filter.NeedApplyToCurves(unsynched, 2));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 3);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "KeySyncFilter, keys are not synchronized.");

    KFCurve empty1, empty2;
    // Two curves without keys have equal counts and no times that differ, so no work is needed.
    KFCurve* empties[2] = {&empty1, &empty2};
    EXPECT_FALSE(filter.NeedApplyToCurves(empties, 2));

    // One curve has nothing to share.
    EXPECT_FALSE(filter.Apply(curves.a));
    EXPECT_FALSE(filter.ApplyToCurves(curves.all, 1));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 1);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(),
                 "KeySyncFilter, No key were changed by filter.");
}

// A node with count children, child i keyed at 0 and at (i + 1) / count s.
std::unique_ptr<KFCurveNode> NodeWithChildren(int count)
{
    std::unique_ptr<KFCurveNode> node(KFCurveNode::Create("Many"));
    for (int i = 0; i < count; ++i) {
        KFCurveNode* child = KFCurveNode::Create("C");
        KFCurve* curve = KFCurve::Create();
        // The second times all differ: with 19 children they are 1/19, 2/19 up to 1 s, while time
        // 0 is common to all.
        AddKeys(*curve, {{0.0, 0.0f}, {(i + 1.0) / count, float(i)}});
        child->FCurveReplace(curve);
        node->Add(child);
    }
    return node;
}

TEST(KFCurveFilterKeySync, NodesOfAtMostNineteenChildren)
{
    KFCurveFilterKeySync filter;
    // Twenty children are refused by the need test and by the filter itself with the same error,
    // and the first child keeps its two keys.
    std::unique_ptr<KFCurveNode> tooMany = NodeWithChildren(20);
    for (bool apply : {false, true}) {
        EXPECT_FALSE(apply ? filter.ApplyToCurveNode(*tooMany, true)
                           : filter.NeedApplyToCurveNode(*tooMany, true));
        EXPECT_EQ(filter.GetError().GetLastErrorID(), 4);
        EXPECT_STREQ(filter.GetError().GetLastErrorString(),
                     "KeySyncFilter, Curve count is too mush. No support above 20 curves..");
    }
    EXPECT_EQ(tooMany->Get(0)->GetCurve()->KeyGetCount(), 2);

    std::unique_ptr<KFCurveNode> node = NodeWithChildren(19);
    EXPECT_TRUE(filter.NeedApplyToCurveNode(*node, false));
    EXPECT_TRUE(filter.ApplyToCurveNode(*node, false));
    // The common time 0 and 19 distinct second times make 20 keys on each child.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(node->Get(i)->GetCurve()->KeyGetCount(), 20) << i;
    EXPECT_FALSE(filter.NeedApplyToCurveNode(*node, false));
}

}  // namespace
