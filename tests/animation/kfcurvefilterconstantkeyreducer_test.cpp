/*
 * Checks when runs of equal keys are removed from a curve and when they have to stay. Curves built
 * by the local helper have keys one second apart, so before filtering a key's index is also its
 * time in seconds, and the surviving times tell which keys went. Tests of a single curve call
 * Apply, while those that depend on the layer type or the quaternion flag go through
 * ApplyToCurveNode, which is given the node.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilterconstantkeyreducer.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

using Node = std::unique_ptr<KFCurveNode>;

// Plain auto keys at 0, 1, 2 ... seconds.
void AddAutoKeys(KFCurve& curve, std::initializer_list<double> values)
{
    double seconds = 0.0;
    for (double value : values) {
        // Leaving out the last KeySpec fields gives the key its cubic and auto defaults. The value
        // is rounded to float here.
        curve.KeyAdd(Seconds(seconds), MakeKey({seconds, float(value)}));
        seconds += 1.0;
    }
}

TEST(KFCurveFilterConstantKeyReducer, ConstantRuns)
{
    struct Case {
        bool keepOne, keepFirstAndLast;
        std::vector<double> kept;  // key times
    };
    // For four equal keys at 0 to 3 s: without flags all of them go, keepOne leaves the one at 0
    // s, and keepFirstAndLast leaves those at 0 and 3 s.
    const Case cases[] = {{false, false, {}}, {true, false, {0.0}}, {false, true, {0.0, 3.0}}};
    for (const Case& c : cases) {
        KFCurve curve;
        AddAutoKeys(curve, {1.0, 1.0, 1.0, 1.0});
        KFCurveFilterConstantKeyReducer filter;
        EXPECT_STREQ(filter.GetName(), "Constant Key Reducer");
        filter.SetKeepOneKey(c.keepOne);
        filter.SetKeepFirstAndLastKeys(c.keepFirstAndLast);
        EXPECT_TRUE(filter.Apply(curve));
        ASSERT_EQ(curve.KeyGetCount(), int(c.kept.size())) << c.keepOne << c.keepFirstAndLast;
        for (int i = 0; i < curve.KeyGetCount(); ++i)
            EXPECT_EQ(curve.KeyGetTime(i), Seconds(c.kept[i]));
        EXPECT_EQ(curve.Evaluate(Seconds(1.5)), 1.0f);
        // With no keys left, the value has to come from the curve itself, so the filter must have
        // stored 1.0 there for Evaluate to go on returning it.
        if (c.kept.empty()) {
            EXPECT_EQ(curve.GetValue(), 1.0f);
        }
    }
}

TEST(KFCurveFilterConstantKeyReducer, OnlyTheConstantPartGoes)
{
    KFCurve curve;
    AddAutoKeys(curve, {0.0, 3.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
    KFCurveFilterConstantKeyReducer filter;
    EXPECT_TRUE(filter.Apply(curve));
    // Keys 2 and 3 stay next to the changing part; 4 to 7 go.
    ASSERT_EQ(curve.KeyGetCount(), 4);
    EXPECT_EQ(curve.KeyGetTime(3), Seconds(3.0));
}

TEST(KFCurveFilterConstantKeyReducer, ChannelThresholds)
{
    struct Case {
        const char* channel;
        int layerType;
        double delta;
        bool removed;
    };
    // The deltas bracket a limit per layer type: a bump of 0.00008 in translation counts as
    // constant and 0.0001 does not. For rotation the limit lies between 0.008 and 0.0095, for
    // scaling between 0.0035 and 0.0045.
    const Case cases[] = {
        {"T", KFCurveNode::eLAYER_TRANSLATION, 0.00008, true},
        {"T", KFCurveNode::eLAYER_TRANSLATION, 0.0001, false},
        {"Lcl Translation", KFCurveNode::eLAYER_TRANSLATION, 0.0001, false},
        {"R", KFCurveNode::eLAYER_EULER_ROTATION, 0.008, true},
        {"R", KFCurveNode::eLAYER_EULER_ROTATION, 0.0095, false},
        {"S", KFCurveNode::eLAYER_SCALING, 0.0035, true},
        {"S", KFCurveNode::eLAYER_SCALING, 0.0045, false},
        {"Other", KFCurveNode::eLAYER_NONE, 0.008, true},
    };
    for (const Case& c : cases) {
        Node node(TransformChannel(c.channel, c.layerType, {}, {}, {}));
        KFCurve& x = *node->Get(0)->GetCurve();
        AddAutoKeys(x, {1.0, 1.0, 1.0 + c.delta, 1.0, 1.0});
        AddAutoKeys(*node->Get(1)->GetCurve(), {0.0, 1.0});
        KFCurveFilterConstantKeyReducer filter;
        // True is expected in each case, also where the first curve keeps its five keys, so the
        // key count below is what tells the cases apart.
        EXPECT_TRUE(filter.ApplyToCurveNode(*node, true)) << c.channel;
        EXPECT_EQ(x.KeyGetCount(), c.removed ? 0 : 5) << c.channel << " " << c.delta;
        // The limit used for a channel does not replace the filter's own tolerance, which still
        // reads 0.009 after the walk.
        EXPECT_EQ(filter.GetValueTolerance(), 0.009);
    }
}

TEST(KFCurveFilterConstantKeyReducer, UserTangentsAreNotPlain)
{
    KFCurve curve;
    AddAutoKeys(curve, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
    curve.KeySetTangentMode(4, eKFCURVE_TANGENT_USER);
    KFCurveFilterConstantKeyReducer filter;
    EXPECT_TRUE(filter.Apply(curve));
    // Only three of the eight equal keys go: the user key at 4 s is now index 2 of five, so two
    // keys remain on each side of it.
    ASSERT_EQ(curve.KeyGetCount(), 5);
    EXPECT_EQ(curve.KeyGetTime(2), Seconds(4.0));
    EXPECT_EQ(curve.KeyGetTangentMode(2), uint32_t(eKFCURVE_TANGENT_USER));
}

TEST(KFCurveFilterConstantKeyReducer, NodesLeftAlone)
{
    KFCurveFilterConstantKeyReducer filter;
    Node quaternion(RotationNode({1, 1, 1}, {1, 1, 1}, {1, 1, 1}));
    // Although each axis holds the same value three times, the filter refuses the node once its
    // quaternion interpolation is on.
    quaternion->SetQuaternionInterpolation(true);
    EXPECT_FALSE(filter.ApplyToCurveNode(*quaternion, true));
    EXPECT_EQ(quaternion->Get(0)->GetCurve()->KeyGetCount(), 3);

    Node steps(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {}, {}, {}));
    for (int axis = 0; axis < 3; ++axis) {
        AddKeys(*steps->Get(axis)->GetCurve(), {{0.0, 1.0f, eKFCURVE_INTERPOLATION_CONSTANT, 0},
                                                {1.0, 1.0f, eKFCURVE_INTERPOLATION_CONSTANT, 0},
                                                {2.0, 1.0f, eKFCURVE_INTERPOLATION_CONSTANT, 0}});
    }
    // Equal values are not enough: keys with constant interpolation stay, and a node where nothing
    // changes returns false.
    EXPECT_FALSE(filter.ApplyToCurveNode(*steps, true));
    EXPECT_EQ(steps->Get(2)->GetCurve()->KeyGetCount(), 3);

    KFCurve empty;
    EXPECT_FALSE(filter.Apply(empty));
    EXPECT_EQ(filter.GetError().GetLastErrorID(), 0);
    // The message prefix has no spaces, unlike the "Constant Key Reducer" that GetName returns.
    EXPECT_STREQ(filter.GetError().GetLastErrorString(), "ConstantKeyReducer, No key to be filtered.");
}

}  // namespace
