/*
 * Evaluates small channel trees and compares the numbers with values worked out by hand: layers
 * combined by type, stored candidates, time warps, quaternion interpolation and keys spliced in
 * with Replace. A test holds the root node in a unique_ptr and hands children, layers, curves and
 * warps to it as raw pointers. The evaluation calls return the position after the last value
 * written, so many checks compare that pointer with the buffer start plus a count. Results are
 * remembered for a time, so after a curve changes, the candidates must be cleared before Evaluate
 * shows the change at that same time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

using Node = std::unique_ptr<KFCurveNode>;

// Gives the children's curves a value without adding keys, in child order. The node needs at least
// as many children as there are values, and those children need curves.
void SetDefaults(KFCurveNode& node, Values values)
{
    int i = 0;
    for (double value : values)
        node.Get(i++)->GetCurve()->SetValue(float(value));
}

TEST(KFCurveNodeEvaluate, LayersAddOrMultiplyByType)
{
    struct Case {
        const char* name;
        int type;
        double base, layer, expected;
    };
    const Case cases[] = {{"T", KFCurveNode::eLAYER_TRANSLATION, 1.0, 2.0, 3.0},
                          {"S", KFCurveNode::eLAYER_SCALING, 2.0, 3.0, 6.0}};
    for (const Case& c : cases) {
        Node node(TransformChannel(c.name, c.type, {}, {}, {}));
        SetDefaults(*node, {c.base, c.base, c.base});
        KFCurveNode* layer = node->CreateLayer(1, true);
        // Only X of the layer gets a value. X becomes 1 + 2 = 3 for translation and 2 * 3 = 6 for
        // scaling, while Y keeps the base value because the layer adds 0 or multiplies by 1.
        layer->Get(0)->GetCurve()->SetValue(float(c.layer));
        double values[3];
        EXPECT_EQ(node->Evaluate(values, 3, Seconds(0.0)), values + 3);
        EXPECT_DOUBLE_EQ(values[0], c.expected) << c.name;
        EXPECT_DOUBLE_EQ(values[1], c.base) << c.name;  // the layer's identity
        // Asking for layer 1 by its ID leaves the base out, so X is 2 or 3 here and not the
        // combined 3 or 6.
        EXPECT_EQ(node->EvaluateLayer(values, 3, Seconds(0.0), 1), values + 3);
        EXPECT_DOUBLE_EQ(values[0], c.layer) << c.name;
    }
}

TEST(KFCurveNodeEvaluate, RotationLayersCompose)
{
    Node euler(RotationNode({0.0}, {0.0}, {30.0}));
    // Both rotations turn about Z, so composing them is plain addition: 30 + 60 = 90, with X still
    // 0.
    euler->CreateLayer(1, true)->Get(2)->GetCurve()->SetValue(60.0f);
    double values[3];
    euler->Evaluate(values, 3, Seconds(0.0));
    EXPECT_NEAR(values[0], 0.0, 1e-9);
    EXPECT_NEAR(values[2], 90.0, 1e-9);

    // A quaternion channel writes Euler angles: 45 + 45 degrees about X.
    Node quaternion(TransformChannel("Q", KFCurveNode::eLAYER_EULER_ROTATION, {}, {}, {}));
    // The helper adds only X, Y and Z. The four defaults set below need a fourth child with a
    // curve, so the type has to change first.
    quaternion->SetLayerType(KFCurveNode::eLAYER_QUATERNION);
    // A quaternion holds the half angle: 45 degrees is pi / 4, hence sin and cos of pi / 8, with
    // the cosine in the fourth channel.
    const double s = std::sin(M_PI / 8), c = std::cos(M_PI / 8);
    SetDefaults(*quaternion, {s, 0.0, 0.0, c});
    SetDefaults(*quaternion->CreateLayer(1, true), {s, 0.0, 0.0, c});
    // There is room for four values but three angles come out; the -1 in the last slot shows that
    // it is not written.
    double angles[4] = {0.0, 0.0, 0.0, -1.0};
    EXPECT_EQ(quaternion->Evaluate(angles, 4, Seconds(0.0)), angles + 3);
    EXPECT_NEAR(angles[0], 90.0, 1e-4);
    EXPECT_NEAR(angles[1], 0.0, 1e-4);
    EXPECT_EQ(angles[3], -1.0);
}

TEST(KFCurveNodeEvaluate, RepeatedTimesReturnTheStoredCandidates)
{
    Node t(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {0.0, 10.0}, {0.0}, {0.0}));
    double values[3];
    t->Evaluate(values, 3, Seconds(0.5));
    EXPECT_DOUBLE_EQ(values[0], 5.0);
    // Halfway between 0 and 20 is 10, so from here on a 5 at 0.5 s can only come from the stored
    // result.
    t->Get(0)->GetCurve()->KeySetValue(1, 20.0f);
    t->Evaluate(values, 3, Seconds(0.5));
    EXPECT_DOUBLE_EQ(values[0], 5.0);  // the curves were not asked
    // EvaluateChannels reads the curves even at a time already evaluated, and so sees the new key
    // value.
    t->EvaluateChannels(values, 3, Seconds(0.5), nullptr, false);
    EXPECT_DOUBLE_EQ(values[0], 10.0);
    t->ClearCandidates();
    t->Evaluate(values, 3, Seconds(0.5));
    EXPECT_DOUBLE_EQ(values[0], 10.0);
    // A copy, without curves or children, answers with the candidates it
    // took; cleared, it has nothing to write.
    std::unique_ptr<KFCurveNode> copy(KFCurveNode::CreateCopy(*t));
    double copied[3] = {-1.0, -1.0, -1.0};
    EXPECT_EQ(copy->Evaluate(copied, 3, Seconds(0.5)), copied + 3);
    EXPECT_DOUBLE_EQ(copied[0], 10.0);
    copy->ClearCandidates();
    EXPECT_EQ(copy->Evaluate(copied, 3, Seconds(0.5)), copied);

    // With this flag the stored result answers for other times too. The curve itself would give 18
    // at 0.9 s, so the 10 is the value kept from 0.5 s.
    t->SetFlags(t->GetFlags() | KFCurveNode::eCANDIDATES_ANY_TIME);
    t->Evaluate(values, 3, Seconds(0.9));
    EXPECT_DOUBLE_EQ(values[0], 10.0);
}

TEST(KFCurveNodeEvaluate, TimeWarpRemapsTheTime)
{
    Node t(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {0.0, 10.0, 20.0}, {0.0}, {0.0}));
    KFCurveNode* warp = KFCurveNode::Create("Warp", KDataTypeFindByName("TimeWarp"));
    warp->FCurveReplace(KFCurve::Create());
    warp->GetCurve()->SetValue(1.0f);  // every time maps to 1 s
    t->SetTimeWarp(warp);
    // Without the warp these times would give 0, 3 and 20; at 1 s the X curve holds 10.
    for (double seconds : {0.0, 0.3, 2.0}) {
        double values[3];
        t->Evaluate(values, 3, Seconds(seconds));
        EXPECT_DOUBLE_EQ(values[0], 10.0) << seconds;
    }
}

TEST(KFCurveNodeEvaluate, QuaternionInterpolationOfEulerChannels)
{
    // Turning about one axis only, the quaternion path must agree with the per-channel one:
    // halfway from 0 to 90 is 45.
    Node r(RotationNode({0.0, 0.0}, {0.0, 0.0}, {0.0, 90.0}));
    r->SetQuaternionInterpolation(true);
    double values[3];
    r->Evaluate(values, 3, Seconds(0.5));
    EXPECT_NEAR(values[0], 0.0, 1e-9);
    EXPECT_NEAR(values[1], 0.0, 1e-9);
    EXPECT_NEAR(values[2], 45.0, 1e-9);

    // Halfway between two rotations about different axes lies the half
    // rotation, which per-channel interpolation ((45, 45, 0)) misses. Two
    // keys with symmetric tangents of every kind give that point.
    struct Kind {
        const char* name;
        uint32_t interpolation, tangentMode;
    };
    const Kind kinds[] = {{"linear", eKFCURVE_INTERPOLATION_LINEAR, 0},
                          {"auto", eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO},
                          {"user", eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER},
                          {"tcb", eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_TCB}};
    for (const Kind& kind : kinds) {
        Node turn(RotationNode({}, {}, {}));
        for (int axis = 0; axis < 3; ++axis) {
            KFCurve* curve = turn->Get(axis)->GetCurve();
            for (int key = 0; key < 2; ++key) {
                // The first key is the rotation (0, 0, 0) and the second (90, 90, 0).
                const float value = key == 1 && axis < 2 ? 90.0f : 0.0f;
                KFCurveKey record = MakeKey({double(key), value, kind.interpolation, kind.tangentMode});
                if (kind.tangentMode == eKFCURVE_TANGENT_TCB)
                    record.SetTCB(Seconds(key), value);
                curve->KeyAdd(Seconds(key), record);
            }
        }
        turn->SetQuaternionInterpolation(true);
        double half[3];
        turn->Evaluate(half, 3, Seconds(0.5));
        // The half rotation applied twice must equal the full one. Matrices are compared because
        // different Euler triples can describe the same rotation.
        double h[16], twice[16], full[16];
        EulerXYZToRotationMatrix(h, half[0], half[1], half[2]);
        RotationMatrixMultiply(twice, h, h);
        EulerXYZToRotationMatrix(full, 90.0, 90.0, 0.0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(twice[4 * i + j], full[4 * i + j], 1e-6) << kind.name;
    }
}

TEST(KFCurveNodeEvaluate, ReplaceContinuesEulerTurns)
{
    Node own(RotationNode({360, 360, 360, 360, 360, 360}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}));
    Node source(RotationNode({10.0, 20.0}, {0.0, 0.0}, {0.0, 0.0}));
    // The source's 0 to 1 s lands on 2 to 3 s. The channel stands at 360 there, one full turn, so
    // the copied 10 and 20 are raised by 360 to avoid a jump.
    own->Replace(*source, Seconds(0.0), Seconds(1.0), true, true, Seconds(2.0));
    const KFCurve* x = own->Get(0)->GetCurve();
    // KeyFind gives a fractional index between keys, and the cast would hide that, so the next
    // check makes sure the key lies exactly at 2 s.
    const int key = int(x->KeyFind(Seconds(2.0)));
    ASSERT_EQ(x->KeyGetTime(key), Seconds(2.0));
    EXPECT_FLOAT_EQ(x->KeyGetValue(key), 370.0f);
    EXPECT_FLOAT_EQ(x->KeyGetValue(key + 1), 380.0f);
    EXPECT_FLOAT_EQ(x->KeyGetValue(x->KeyGetCount() - 1), 360.0f);  // after the span
}

// The value of a channel's curve at a time in seconds, read from its keys.
float KeyValueAt(const KFCurveNode& node, int child, double seconds)
{
    const KFCurve* curve = node.Get(child)->GetCurve();
    const double index = curve->KeyFind(Seconds(seconds));
    // A whole index means a key sits exactly at this time. The check is non-fatal because
    // googletest's ASSERT macros need a function that returns void.
    EXPECT_EQ(index, std::floor(index)) << "no key at " << seconds;
    return curve->KeyGetValue(int(index));
}

TEST(KFCurveNodeEvaluate, ReplaceCopiesChannelsAndScalesQuaternions)
{
    Node t(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0}));
    Node source(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {5.0, 6.0}, {7.0, 8.0}, {9.0}));
    // Source keys at 0 and 1 s arrive at 2 and 3 s; the key at 4 s lies beyond the span and keeps
    // its 0.
    t->Replace(*source, Seconds(0.0), Seconds(1.0), true, true, Seconds(2.0));
    EXPECT_EQ(KeyValueAt(*t, 0, 2.0), 5.0f);
    EXPECT_EQ(KeyValueAt(*t, 0, 3.0), 6.0f);
    EXPECT_EQ(KeyValueAt(*t, 1, 3.0), 8.0f);
    EXPECT_EQ(KeyValueAt(*t, 0, 4.0), 0.0f);

    // A quaternion channel keeps its length (2) across the copied span.
    const auto quaternion = [](Values x, Values w) {
        KFCurveNode* node = TransformChannel("Q", KFCurveNode::eLAYER_EULER_ROTATION, x, {0}, {0});
        node->SetLayerType(KFCurveNode::eLAYER_QUATERNION);
        node->Get(3)->FCurveReplace(LinearCurve(w));
        return node;
    };
    Node own(quaternion({0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}));
    // This source has length 1, as 0.36 + 0.64 = 1. Scaled to the length 2 of the target, 0.6
    // becomes 1.2 and 0.8 becomes 1.6.
    Node turn(quaternion({0.6, 0.6}, {0.8, 0.8}));
    own->Replace(*turn, Seconds(0.0), Seconds(1.0), true, true, Seconds(2.0));
    EXPECT_FLOAT_EQ(KeyValueAt(*own, 0, 2.0), 1.2f);
    EXPECT_FLOAT_EQ(KeyValueAt(*own, 3, 3.0), 1.6f);

    // Channels that do not match are left alone.
    Node three(RotationNode({1.0, 1.0}, {1.0}, {1.0}));
    // Three Euler channels are offered to four quaternion ones, aimed at 0 s; the fourth channel
    // must still read 2 there.
    own->Replace(*three, Seconds(0.0), Seconds(1.0), true, true, Seconds(0.0));
    EXPECT_FLOAT_EQ(KeyValueAt(*own, 3, 0.0), 2.0f);
}

TEST(KFCurveNodeEvaluate, WideLayeredNodesStayWithinTheRoomGiven)
{
    constexpr int kChannels = 25;
    Node wide(KFCurveNode::Create("Wide"));
    for (int i = 0; i < kChannels; ++i) {
        KFCurveNode* channel = KFCurveNode::Create(std::to_string(i).c_str());
        channel->FCurveReplace(KFCurve::Create());
        channel->GetCurve()->SetValue(float(i));
        wide->Add(channel);
    }
    KFCurveNode* layer = wide->CreateLayer(1, true);
    for (int i = 0; i < kChannels; ++i)
        layer->Get(i)->GetCurve()->SetValue(100.0f);

    // Two slots more than there are channels, filled with -1, reveal a write past the last
    // channel.
    double values[kChannels + 2];
    for (double& value : values)
        value = -1.0;
    EXPECT_EQ(wide->Evaluate(values, kChannels + 2, Seconds(0.0)), values + kChannels);
    for (int i = 0; i < kChannels; ++i)
        EXPECT_DOUBLE_EQ(values[i], 100.0 + i);
    EXPECT_EQ(values[kChannels], -1.0);
    // Twice: too wide for candidates, so evaluated again, not copied.
    EXPECT_EQ(wide->Evaluate(values, kChannels, Seconds(0.0)), values + kChannels);

    // With room for 16 of the 25 channels the output stops at the buffer's end. Index 15 holds 100
    // + 15 with the layer, and 15 from EvaluateCurves, which leaves the layer out.
    double few[16];
    EXPECT_EQ(wide->Evaluate(few, 16, Seconds(0.0)), few + 16);
    EXPECT_DOUBLE_EQ(few[15], 115.0);
    EXPECT_EQ(wide->EvaluateCurves(few, 16, Seconds(0.0)), few + 16);
    EXPECT_DOUBLE_EQ(few[15], 15.0);
}

}  // namespace
