/*
 * Checks two filters for Euler rotation curves: the unroll filter, which rewrites key triples as
 * equal rotations closer to the key before, and the gimbal filter, which adds keys along the
 * rotation between two keys. Both take a rotation node with three curves or a loose array of
 * three, and refuse other input with an error. The last test runs both through their common base
 * class on a limited span, with curves whose keys are at different times. Results are read as
 * triples by key index, which relies on the three curves having matching keys.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefiltergimblekiller.h"
#include "rudfilesdk/animation/kfcurvefilterunroll.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

using Node = std::unique_ptr<KFCurveNode>;

float KeyValue(const KFCurveNode& node, int axis, int key)
{
    return node.Get(axis)->GetCurve()->KeyGetValue(key);
}

TEST(KFCurveFilterUnroll, KeysBecomeTheTripleNearestTheKeyBefore)
{
    // Y is zero throughout the cases, so a triple is given by its x and z values.
    struct Case {
        double x0, z0, x1, z1;
        int order;
        double expectedX1, expectedZ1;
    };
    // After 0, 350 becomes -10, a step of 10 rather than 350. After 170, -170 becomes 190, a step
    // of 20 rather than 340.
    const Case cases[] = {
        {0, 0, 0, 350, 0, 0, -10},
        {170, 0, -170, 0, 0, 190, 0},
        {0, 0, 0, 350, 12, 0, 350},  // the spheric order keeps its values
    };
    for (const Case& c : cases) {
        Node node(RotationNode({c.x0, c.x1}, {0, 0}, {c.z0, c.z1}));
        // The filter takes the order from the node, so it must be set before the filter is
        // applied.
        node->SetRotationOrder(c.order);
        KFCurveFilterUnroll filter;
        EXPECT_STREQ(filter.GetName(), "Unroll Filter");
        ASSERT_TRUE(filter.ApplyToCurveNode(*node, false));
        EXPECT_FLOAT_EQ(KeyValue(*node, 0, 0), float(c.x0));
        EXPECT_FLOAT_EQ(KeyValue(*node, 2, 0), float(c.z0));
        EXPECT_FLOAT_EQ(KeyValue(*node, 0, 1), float(c.expectedX1)) << c.x1;
        EXPECT_FLOAT_EQ(KeyValue(*node, 1, 1), 0.0f);
        EXPECT_FLOAT_EQ(KeyValue(*node, 2, 1), float(c.expectedZ1)) << c.z1;
    }
}

TEST(KFCurveFilterUnroll, LooseCurves)
{
    Node node(RotationNode({0, 0}, {0, 0}, {0, 350}));
    // The pointers are borrowed from the node, which keeps owning the curves and must outlive
    // their use.
    KFCurve* curves[3] = {node->Get(0)->GetCurve(), node->Get(1)->GetCurve(),
                          node->Get(2)->GetCurve()};
    KFCurveFilterUnroll filter;
    ASSERT_TRUE(filter.ApplyToCurves(curves, 3));
    EXPECT_FLOAT_EQ(curves[2]->KeyGetValue(1), -10.0f);
    // The keys are rewritten within the same curve object; the node's curve is not exchanged for
    // another, so pointers held by callers stay usable.
    EXPECT_EQ(node->Get(2)->GetCurve(), curves[2]);
    EXPECT_FALSE(filter.ApplyToCurves(curves, 2));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 2);
}

TEST(KFCurveFilterUnroll, Refusals)
{
    KFCurveFilterUnroll filter;
    // The values would unroll if this were a rotation: 350 after 0. That it is still 350
    // afterwards shows that the layer type is checked before any key is changed.
    Node translation(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {0, 350}, {0}, {0}));
    EXPECT_FALSE(filter.ApplyToCurveNode(*translation, true));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 2);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(),
                 "Unroll Filter, Works only on rotation CurveNodes.");
    EXPECT_FLOAT_EQ(KeyValue(*translation, 0, 1), 350.0f);

    EXPECT_FALSE(filter.Apply(*translation->Get(0)->GetCurve()));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 2);

    // The node has the right type and all three curves but no keys, which is a separate refusal
    // with its own error number, 0.
    Node empty(RotationNode({}, {}, {}));
    EXPECT_FALSE(filter.ApplyToCurveNode(*empty, false));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 0);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "Unroll Filter, No key to be filtered.");
}

TEST(KFCurveFilterUnroll, QualityCheckKeepsTheReference)
{
    // Equal triples score 100, and the score drops quickly with distance: 10 degrees on one axis
    // already gives 1.
    const double same[3] = {10, 20, 30};
    EXPECT_EQ(UnrollQuality(same, same), 100.0);
    const double a[3] = {0, 0, 0}, b[3] = {0, 0, 10};
    EXPECT_NEAR(UnrollQuality(a, b), 1.0, 1e-9);
    // (180, 180, 180) is the identity rotation: far in Euler space.
    const double flipped[3] = {180, 180, 180};
    EXPECT_NEAR(UnrollQuality(a, flipped), 0.0, 1e-9);
}

// The triples of a gimbal killer's result.
struct Triple {
    double t, x, y, z;
};

// Times come from X alone, and Y and Z are read at the same index. The triples are right only if
// all three curves have their keys at the same times, which the tests using this arrange and the
// filter has to keep.
std::vector<Triple> Keys(const KFCurveNode& node)
{
    std::vector<Triple> keys;
    const KFCurve& x = *node.Get(0)->GetCurve();
    for (int i = 0; i < x.KeyGetCount(); ++i) {
        keys.push_back({x.KeyGetTime(i).GetSecondDouble(), x.KeyGetValue(i), KeyValue(node, 1, i),
                        KeyValue(node, 2, i)});
    }
    return keys;
}

TEST(KFCurveFilterGimbleKiller, IntermediateKeysAlongTheRotation)
{
    Node node(RotationNode({0, 0}, {0, 0}, {0, 40}));
    KFCurveFilterGimbleKiller filter;
    EXPECT_STREQ(filter.GetName(), "Gimble Killer");
    ASSERT_TRUE(filter.ApplyToCurveNode(*node, false));
    const std::vector<Triple> keys = Keys(*node);
    // The input had two keys, so more than three means that at least two were added between them.
    ASSERT_GT(keys.size(), 3u);
    // The first added key is an eighth of the way along in time, and z is there an eighth of 40
    // degrees, so the turn keeps an even speed.
    EXPECT_NEAR(keys[1].t, 0.125, 1e-9);
    EXPECT_NEAR(keys[1].z, 5.0, 0.1);
    EXPECT_NEAR(keys[1].x, 0.0, 1e-4);
    EXPECT_NEAR(keys.back().t, 1.0, 1e-9);
    EXPECT_FLOAT_EQ(float(keys.back().z), 40.0f);
    for (size_t i = 1; i < keys.size(); ++i) {
        const double dz = keys[i].z - keys[i - 1].z;
        // A squared step below 75 is a step below about 8.7 degrees, so the 40 degrees need at
        // least five steps.
        EXPECT_LT(dz * dz, 75.0) << i;
        // Added keys have to come in strictly rising time order; two at one time would make the
        // index-wise reading of the curves useless.
        EXPECT_GT(keys[i].t, keys[i - 1].t) << i;
    }
}

TEST(KFCurveFilterGimbleKiller, CloseKeysAreNeverSplit)
{
    Node node(TransformChannel("R", KFCurveNode::eLAYER_EULER_ROTATION, {}, {}, {}));
    // A 120-degree jump is far above the step allowed in the test before, so it is the short gap
    // in time alone that keeps keys from being added.
    const double gap = 1.0 / 2400.0;
    AddKeys(*node->Get(0)->GetCurve(), {{0.0, 0.0f}, {gap, 0.0f}});
    AddKeys(*node->Get(1)->GetCurve(), {{0.0, 0.0f}, {gap, 0.0f}});
    AddKeys(*node->Get(2)->GetCurve(), {{0.0, 0.0f}, {gap, 120.0f}});
    KFCurveFilterGimbleKiller filter;
    ASSERT_TRUE(filter.ApplyToCurveNode(*node, false));
    const std::vector<Triple> keys = Keys(*node);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_FLOAT_EQ(float(keys[1].z), 120.0f);
}

TEST(KFCurveFilterGimbleKiller, Refusals)
{
    KFCurveFilterGimbleKiller filter;
    Node translation(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {0}, {0}, {0, 90}));
    EXPECT_FALSE(filter.ApplyToCurveNode(*translation, false));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 3);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "Gimble Killer. Not a Rotation node!");

    // The layer type is that of a rotation, so the type check passes and the number of children is
    // what gets refused.
    Node two(KFCurveNode::Create("R", nullptr, KFCurveNode::eLAYER_EULER_ROTATION));
    two->Add(KFCurveNode::Create("X"));
    EXPECT_FALSE(filter.ApplyToCurveNode(*two, false));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 2);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(),
                 "Gimble Killer. ioCurveNode does not have 3 childs.");

    // For loose curves there is no layer type to look at, so the count of two is reported even
    // though they come from a translation node.
    KFCurve* curves[2] = {translation->Get(0)->GetCurve(), translation->Get(1)->GetCurve()};
    EXPECT_FALSE(filter.ApplyToCurves(curves, 2));
    EXPECT_STREQ(filter.GetError().GetLastErrorString(),
                 "Need 3 KFCurve to apply a gimble killer filter.");
    EXPECT_FALSE(filter.Apply(*curves[0]));
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "Not 3 curve");

    // Y and Z have a key each; X having none is enough for the refusal.
    Node empty(RotationNode({}, {0}, {0}));
    EXPECT_FALSE(filter.ApplyToCurveNode(*empty, false));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 0);
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "No key");
}

// X and Z keyed at 0, 1, 2, 3 s; Y only at 1.25 and 1.75 s, inside the
// span [1 s, 2 s].
Node PartlyKeyedRotation()
{
    Node node(TransformChannel("R", KFCurveNode::eLAYER_EULER_ROTATION, {}, {}, {}));
    // X goes from 10 to 350 inside the span, which unrolls to -10. The keys at 0 and 3 s lie
    // outside and should keep their values.
    AddKeys(*node->Get(0)->GetCurve(), {{0.0, 0.0f}, {1.0, 10.0f}, {2.0, 350.0f}, {3.0, 20.0f}});
    AddKeys(*node->Get(1)->GetCurve(), {{1.25, 5.0f}, {1.75, 5.0f}});
    AddKeys(*node->Get(2)->GetCurve(), {{0.0, 0.0f}, {1.0, 0.0f}, {2.0, 0.0f}, {3.0, 0.0f}});
    return node;
}

TEST(KFCurveRotationFilters, SpanInsideTheKeysOfX)
{
    // Y holds fewer keys than X, and not at X's times: every filter reads
    // it at X's key times.
    for (int run = 0; run < 3; ++run) {
        Node node = PartlyKeyedRotation();
        std::unique_ptr<KFCurveFilter> filter;
        // Run 0 is the unroll filter, run 1 the gimbal filter with key sync, and run 2 the same
        // filter without it.
        if (run == 0) {
            filter.reset(new KFCurveFilterUnroll);
        } else {
            // Key sync is a setting of the derived class, so it has to be set before the filter is
            // handed to the base-class pointer.
            auto* killer = new KFCurveFilterGimbleKiller;
            killer->SetKeySync(run == 1);
            filter.reset(killer);
        }
        filter->SetStartTime(Seconds(1.0));
        filter->SetStopTime(Seconds(2.0));
        ASSERT_TRUE(filter->ApplyToCurveNode(*node, false)) << run;

        const KFCurve& x = *node->Get(0)->GetCurve();
        // The first and last keys are outside the span, so rewriting its inside must neither move
        // nor drop them.
        EXPECT_EQ(x.KeyGetTime(0), Seconds(0.0)) << run;
        EXPECT_EQ(x.KeyGetValue(0), 0.0f) << run;
        EXPECT_EQ(x.KeyGetTime(x.KeyGetCount() - 1), Seconds(3.0)) << run;
        // 350 at 2 s is unrolled to -10 after 10 at 1 s.
        EXPECT_NEAR(x.Evaluate(Seconds(2.0)), -10.0, 1e-4) << run;
        const KFCurve& y = *node->Get(1)->GetCurve();
        // Y's own keys at 1.25 and 1.75 s must not end up doubled or out of order next to the keys
        // written at X's times.
        for (int i = 1; i < y.KeyGetCount(); ++i)
            EXPECT_LT(y.KeyGetTime(i - 1), y.KeyGetTime(i)) << run;
        // Y is 5 at both of its keys, so reading it at X's times has to give 5 again in the middle
        // of the span.
        EXPECT_NEAR(y.Evaluate(Seconds(1.5)), 5.0, 1e-4) << run;
    }
}

}  // namespace
