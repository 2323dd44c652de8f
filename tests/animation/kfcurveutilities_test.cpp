// Curve-node utilities: the time-warp registry, the interpolation test and
// the layer algebra.

#include <gtest/gtest.h>

#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurveimportsettings.h"
#include "rudfilesdk/animation/kfcurvenodeinterpolation.h"
#include "rudfilesdk/animation/kfcurveutilities.h"
#include "rudfilesdk/base/ksortedpointermap.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

// A single-curve node of a layer type with one key at 0, and its layers,
// each with one key at 0.
std::unique_ptr<KFCurveNode> LayeredValue(int layerType, float base,
                                          std::initializer_list<float> layers)
{
    std::unique_ptr<KFCurveNode> node(KFCurveNode::Create("Value", nullptr, layerType));
    node->FCurveReplace(KFCurve::Create());
    AddKeys(*node->GetCurve(), {{0, base}});
    // Each layer is created on the one before it, which makes a chain with ids 1, 2 and so on.
    // With a base of 1 and layers {10, 100}, id 1 holds 10 and id 2 holds 100.
    KFCurveNode* last = node.get();
    int id = 1;
    for (float value : layers) {
        KFCurveNode* layer = last->CreateLayer(id++, true);
        AddKeys(*layer->GetCurve(), {{0, value}});
        last = layer;
    }
    return node;
}

// Clears the registry however a test ends.
struct RegistryGuard {
    ~RegistryGuard() { KFCurveNodeSetTimeWarpRegistry(nullptr); }
};

TEST(KFCurveUtilities, ImportSettings)
{
    // Nothing is set up beforehand, so these are the values in force when no one has changed the
    // settings.
    EXPECT_EQ(KFCurveGetPlotPeriod().Get(), 1539538600);
    EXPECT_TRUE(KFCurveGetReduceConstantKeys());
}

TEST(KFCurveUtilities, TimeWarpRegistry)
{
    RegistryGuard guard;
    KFCurveNode warp("Warp", "", nullptr), other("Other", "", nullptr), stranger("S", "", nullptr);
    // A value no entry uses, so that a lookup that wrote an id would show.
    int id = -7;
    EXPECT_EQ(KFCurveNodeFindTimeWarp(1), nullptr);  // no registry
    EXPECT_FALSE(KFCurveNodeFindTimeWarpId(&warp, id));

    KSortedPointerMap timeWarps;
    // Added out of key order on purpose of the lookup: both 5 and 2 must be found, and the absent
    // 3 between them must give null.
    timeWarps.Add(5, &warp);
    timeWarps.Add(2, &other);
    KFCurveNodeSetTimeWarpRegistry(&timeWarps);
    EXPECT_EQ(KFCurveNodeFindTimeWarp(5), &warp);
    EXPECT_EQ(KFCurveNodeFindTimeWarp(2), &other);
    EXPECT_EQ(KFCurveNodeFindTimeWarp(3), nullptr);
    // The reverse search goes by the node's address and gives its key. On failure it returns false
    // and leaves id alone, so callers must test the result before they use the id.
    EXPECT_TRUE(KFCurveNodeFindTimeWarpId(&warp, id));
    EXPECT_EQ(id, 5);
    EXPECT_FALSE(KFCurveNodeFindTimeWarpId(&stranger, id));
    EXPECT_FALSE(KFCurveNodeFindTimeWarpId(nullptr, id));
    EXPECT_EQ(id, 5);  // untouched

    KFCurveNodeSetTimeWarpRegistry(nullptr);
    EXPECT_EQ(KFCurveNodeFindTimeWarp(5), nullptr);
}

TEST(KFCurveUtilities, AllKeysHaveInterpolation)
{
    std::unique_ptr<KFCurveNode> empty(TransformChannel("T", 1, {}, {}, {}));
    // The three curves have no keys at all, and the answer is false: a node without keys does not
    // count as having the interpolation.
    EXPECT_FALSE(CurveNodeAllKeysHaveInterpolation(*empty, kConstant, true));

    std::unique_ptr<KFCurveNode> node(TransformChannel("T", 1, {}, {}, {}));
    for (int i = 0; i < 3; ++i)
        AddKeys(*node->Get(i)->GetCurve(), {{0, 1, kConstant, 0}, {1, 2, kConstant, 0x100}});
    // The two keys of each channel differ in their last field, 0 and 0x100, and still both count
    // as constant.
    EXPECT_TRUE(CurveNodeAllKeysHaveInterpolation(*node, kConstant, true));
    EXPECT_FALSE(CurveNodeAllKeysHaveInterpolation(*node, kLinear, true));

    // One linear key in a layer counts only when layers are followed.
    KFCurveNode* layer = node->CreateLayer(1, true);
    AddKeys(*layer->Get(1)->GetCurve(), {{0, 1, kLinear, 0}});
    // The last argument decides about layers: true follows them and meets the linear key, false
    // stops at the base, whose keys are all constant.
    EXPECT_FALSE(CurveNodeAllKeysHaveInterpolation(*node, kConstant, true));
    EXPECT_TRUE(CurveNodeAllKeysHaveInterpolation(*node, kConstant, false));
    // The interpolation argument is a mask, and a key passes when its own kind is among the bits.
    EXPECT_TRUE(CurveNodeAllKeysHaveInterpolation(*node, kConstant | kLinear, true));
}

TEST(KFCurveUtilities, CombineLayersFoldsTheChainFromTheStartValues)
{
    const struct {
        int mLayerType;
        float mBase, mLayer;
        double mStart, mExpected;
    } cases[] = {
        {KFCurveNode::eLAYER_TRANSLATION, 1.0f, 2.0f, 0.0, 3.0},
        {KFCurveNode::eLAYER_SCALING, 2.0f, 3.0f, 1.0, 6.0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<KFCurveNode> node = LayeredValue(c.mLayerType, c.mBase, {c.mLayer});
        // The caller supplies the start value, and it has to be neutral for the layer type: 0 + 1
        // + 2 gives 3 for a translation, 1 * 2 * 3 gives 6 for a scaling. A scaling started from 0
        // would stay 0.
        double values[4] = {c.mStart, 0, 0, 0};
        KFCurveNodeCombineLayers(*node, values, KTime(0), nullptr, 0, nullptr);
        EXPECT_DOUBLE_EQ(values[0], c.mExpected) << "layer type " << c.mLayerType;
    }
}

TEST(KFCurveUtilities, CombineLayersTakesOnlyListedIds)
{
    // The base counts as id 0 with value 1, followed by id 1 with 10 and id 2 with 100. The list
    // {0, 2} thus adds 1 and 100 and skips the 10.
    std::unique_ptr<KFCurveNode> node = LayeredValue(KFCurveNode::eLAYER_TRANSLATION, 1, {10, 100});
    const struct {
        std::initializer_list<int> mIds;
        double mExpected;
    } cases[] = {
        {{1}, 10.0},
        {{0, 2}, 101.0},
        {{1, 7}, 10.0},      // 7 names no layer
        {{-3, 2}, 100.0},    // below every id
        {{}, 0.0},
    };
    for (const auto& c : cases) {
        // An empty list takes no layer and leaves the start value, unlike the null pointer in the
        // other tests, which takes the whole chain. Ids that name no layer are passed over, and
        // each case lists its ids in ascending order.
        KArrayTemplate<int> ids;
        for (int id : c.mIds)
            ids.Add(id);
        double values[4] = {};
        KFCurveNodeCombineLayers(*node, values, KTime(0), &ids, 0, nullptr);
        // The -99 only labels the case with the empty list, where ids[0] does not exist.
        EXPECT_DOUBLE_EQ(values[0], c.mExpected) << "first id " << (ids.GetCount() ? ids[0] : -99);
    }
}

TEST(KFCurveUtilities, LayerInverse)
{
    KFCurveNode scaling("S", "S", nullptr, KFCurveNode::eLAYER_SCALING);
    scaling.FCurveReplace(KFCurve::Create());
    double out[4] = {};
    const double four[4] = {4, 0, 0, 0};
    KFCurveNodeLayerInverse(scaling, out, four);
    // The inverse of a scale is its reciprocal, 1 / 4; the node has a single channel, so only the
    // first value is checked.
    EXPECT_DOUBLE_EQ(out[0], 0.25);

    std::unique_ptr<KFCurveNode> quaternion(TransformChannel("Q", 0, {}, {}, {}));
    quaternion->SetLayerType(KFCurveNode::eLAYER_QUATERNION);
    // The values written below are four, one for each channel, so the width is asserted first.
    ASSERT_EQ(quaternion->GetCount(), 4);
    const double q[4] = {1, 2, 3, 4};
    KFCurveNodeLayerInverse(*quaternion, out, q);
    // The vector part changes sign and the last component stays. There is no division by the
    // squared length, which is 30 here, so the result is a true inverse for unit quaternions only.
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], -2);
    EXPECT_EQ(out[2], -3);
    EXPECT_EQ(out[3], 4);

    // An Euler rotation composed with its inverse is none.
    std::unique_ptr<KFCurveNode> rotation(RotationNode({}, {}, {}));
    const double euler[3] = {30, 20, 10};
    double inverse[3], product[3];
    // Negating the three angles would not do, because the turns would also have to be undone in
    // reverse order. The product is therefore checked instead of the single angles of the inverse.
    KFCurveNodeLayerInverse(*rotation, inverse, euler);
    KFCurveNodeLayerComposeEuler(*rotation, product, euler, inverse);
    for (double angle : product)
        EXPECT_NEAR(angle, 0.0, 1e-9);
}

TEST(KFCurveUtilities, ComposeEulerAppliesTheFirstOperandFirst)
{
    // X by 90 then Z by 90 differs from Z then X: a is applied first.
    std::unique_ptr<KFCurveNode> rotation(RotationNode({}, {}, {}));
    const double x90[3] = {90, 0, 0}, z90[3] = {0, 0, 90};
    double out[3];
    KFCurveNodeLayerComposeEuler(*rotation, out, x90, z90);
    // Turning about X and then about Z is just what the angles 90, 0, 90 say. With the operands
    // swapped, the Y angle could not stay 0.
    EXPECT_NEAR(out[0], 90, 1e-9);
    EXPECT_NEAR(out[1], 0, 1e-9);
    EXPECT_NEAR(out[2], 90, 1e-9);
}

TEST(KFCurveUtilities, WideNodesCombineEveryChannel)
{
    // Five channels: the layer width follows the node.
    std::unique_ptr<KFCurveNode> node(KFCurveNode::Create("Wide", nullptr,
                                                          KFCurveNode::eLAYER_TRANSLATION));
    for (int i = 0; i < 5; ++i) {
        KFCurveNode* child = KFCurveNode::Create("C");
        child->FCurveReplace(KFCurve::Create());
        // The base values 0 to 4 all differ, so a sum that landed in the wrong channel would show.
        // Channel 3, for example, must give 3 + 10 = 13.
        AddKeys(*child->GetCurve(), {{0, float(i)}});
        node->Add(child);
    }
    KFCurveNode* layer = node->CreateLayer(1, true);
    for (int i = 0; i < 5; ++i)
        AddKeys(*layer->Get(i)->GetCurve(), {{0, 10.0f}});
    ASSERT_EQ(KFCurveNodeLayerWidth(*node), 5);
    // One value for each channel: the array must be as long as the width asserted above, so the
    // four used elsewhere would be too short.
    double values[5] = {};
    KFCurveNodeCombineLayers(*node, values, KTime(0), nullptr, 0, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(values[i], 10.0 + i);
}

}  // namespace

namespace {

// Combining Euler layers gives what evaluating the layered node gives,
// also where the rotations do not commute.
TEST(KFCurveUtilities, CombinedEulerLayersMatchEvaluation)
{
    std::unique_ptr<KFCurveNode> rotation(RotationNode({90}, {0}, {0}));
    KFCurveNode* layer = rotation->CreateLayer(1, true);
    // The base turns 90 about X and this layer 90 about Z, a pair whose order matters. Adding the
    // layers in the wrong order would give other angles.
    AddKeys(*layer->Get(2)->GetCurve(), {{0, 90}});
    AddKeys(*layer->Get(0)->GetCurve(), {{0, 0}});
    AddKeys(*layer->Get(1)->GetCurve(), {{0, 0}});
    double evaluated[3], combined[4] = {};
    rotation->Evaluate(evaluated, 3, KTime(0));
    KFCurveNodeCombineLayers(*rotation, combined, KTime(0), nullptr, 0, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(combined[i], evaluated[i], 1e-4) << "channel " << i;
    // Fixed numbers as well, since the two ways of computing could agree on a wrong result.
    EXPECT_NEAR(combined[0], 90, 1e-4);
    EXPECT_NEAR(combined[2], 90, 1e-4);
}

}  // namespace

namespace {

TEST(KFCurveUtilities, RotationFilterUnrollsRotationChannels)
{
    EXPECT_EQ(kKFCurveRotationFilterAfterImport, eKFCURVE_ROTATION_FILTER_UNROLL);
    // From 170 to -170 is a step of -340 degrees. Adding a full turn makes the second key 190, the
    // same orientation only 20 away from the first.
    std::unique_ptr<KFCurveNode> rotation(RotationNode({170, -170}, {0, 0}, {0, 0}));
    std::unique_ptr<KFCurveNode> translation(TransformChannel("T", 1, {170, -170}, {0}, {0}));
    // Both nodes hold the same numbers and go through the same call; on a translation, -170 is a
    // real position and has to stay.
    for (KFCurveNode* node : {rotation.get(), translation.get()})
        KFCurveNodeApplyRotationFilter(*node, KTime(KTime::kMinusInfinite), KTime(KTime::kInfinite));
    EXPECT_FLOAT_EQ(rotation->Get(0)->GetCurve()->KeyGetValue(1), 190.0f);
    EXPECT_FLOAT_EQ(translation->Get(0)->GetCurve()->KeyGetValue(1), -170.0f);
}

}  // namespace
