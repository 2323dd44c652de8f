// Processing of a take's curve tree after import: a layered node is
// merged, a time-warped one baked at the plot period and unrolled, constant
// runs are reduced and no time warp is left.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurveimportsettings.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvenodeimport.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

const KTime kFrame = KFCurveGetPlotPeriod();

class TakeProcessingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager = KRudSdkManager::Create();
        ASSERT_NE(mManager, nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    KRudSdkManager* mManager = nullptr;
};

// A time warp t -> 2t: keys (0 s, 0) and (1 s, 2) in seconds.
KFCurveNode* DoublingWarp()
{
    KFCurveNode* warp = KFCurveNode::Create("Warp", KDataTypeFindByName("TimeWarp"));
    warp->FCurveReplace(LinearCurve({0, 2}));
    return warp;
}

bool HasTimeWarp(const KFCurveNode& node)
{
    if (node.GetTimeWarp())
        return true;
    for (int i = 0; i < node.GetCount(); ++i) {
        if (HasTimeWarp(*node.Get(i)))
            return true;
    }
    return false;
}

TEST_F(TakeProcessingTest, LayersMergedTimeWarpsBakedRotationsUnrolledConstantRunsReduced)
{
    KFCurveNode root("Defaults", "Defaults", nullptr);
    // Translation 1.0 with an additive layer of 2.0 over one second.
    KFCurveNode* translation = TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {1, 1},
                                                {0, 0}, {0, 0});
    root.Add(translation);
    KFCurveNode* layer = translation->CreateLayer(1, true);
    AddKeys(*layer->Get(0)->GetCurve(), {{0, 2}, {1, 2}});
    // A rotation under a warp that doubles time: X steps from 170 to -170
    // at 2 s of its own time, so at 1 s of the take.
    KFCurveNode* rotation = RotationNode({}, {0, 0, 0}, {0, 0, 0});
    AddKeys(*rotation->Get(0)->GetCurve(), {{0, 170, kConstant, 0}, {1, 170, kConstant, 0},
                                            {2, -170, kConstant, 0}});
    rotation->SetTimeWarp(DoublingWarp());
    root.Add(rotation);
    ASSERT_TRUE(HasTimeWarp(root));

    KFCurveNodeMergeLayersAndTimeWarps(root, mManager);

    // Merged: no layer is left, the base holds base + layer.
    EXPECT_EQ(translation->GetLayer(), nullptr);
    double values[3];
    translation->Evaluate(values, 3, Seconds(0.5));
    EXPECT_FLOAT_EQ(float(values[0]), 3.0f);
    // Its constant run of 32 samples is reduced.
    EXPECT_LT(translation->Get(0)->GetCurve()->KeyGetCount(), 32);

    // Baked: keys on the 1/30 s grid of the warp's interval, values taken
    // at the warped time, the step unrolled to 190.
    EXPECT_FALSE(HasTimeWarp(root));
    const KFCurve* x = rotation->Get(0)->GetCurve();
    ASSERT_GT(x->KeyGetCount(), 1);
    EXPECT_LT(x->KeyGetCount(), 31);  // reduced
    for (int i = 0; i < x->KeyGetCount(); ++i)
        EXPECT_EQ(x->KeyGetTime(i).Get() % kFrame.Get(), 0) << "key " << i;
    EXPECT_EQ(x->KeyGetTime(x->KeyGetCount() - 1), Seconds(1));
    EXPECT_NEAR(x->Evaluate(Seconds(0.25)), 170.0, 1e-3);
    EXPECT_NEAR(x->Evaluate(Seconds(1)), 190.0, 1e-3);
    rotation->Evaluate(values, 3, Seconds(1));
    EXPECT_NEAR(values[0], 190.0, 1e-3);
}

TEST_F(TakeProcessingTest, AWarpedChannelOfOneKeyKeepsIt)
{
    KFCurveNode root("Defaults", "Defaults", nullptr);
    KFCurveNode* visibility = KFCurveNode::Create("Visibility");
    visibility->FCurveReplace(KFCurve::Create());
    AddKeys(*visibility->GetCurve(), {{0.5, 5}});
    root.Add(visibility);
    root.SetTimeWarp(DoublingWarp());
    KFCurveNodeMergeLayersAndTimeWarps(root, mManager);
    EXPECT_FALSE(HasTimeWarp(root));
    EXPECT_FLOAT_EQ(visibility->GetCurve()->Evaluate(Seconds(0.5)), 5.0f);
}

// A warp spanning years would bake billions of frames: the sampling is
// widened to a bounded count of keys.
TEST_F(TakeProcessingTest, AHugeWarpSpanBakesABoundedNumberOfKeys)
{
    KFCurveNode root("Defaults", "Defaults", nullptr);
    KFCurveNode* visibility = KFCurveNode::Create("Visibility");
    visibility->FCurveReplace(KFCurve::Create());
    AddKeys(*visibility->GetCurve(), {{0.0, 0}, {1.0, 1}});
    root.Add(visibility);
    KFCurveNode* warp = KFCurveNode::Create("Warp", KDataTypeFindByName("TimeWarp"));
    KFCurve* curve = KFCurve::Create();
    AddKeys(*curve, {{0.0, 0}, {1.0e8, 1}});
    warp->FCurveReplace(curve);
    root.SetTimeWarp(warp);
    KFCurveNodeMergeLayersAndTimeWarps(root, mManager);
    const KFCurve& baked = *visibility->GetCurve();
    EXPECT_GT(baked.KeyGetCount(), 1);
    EXPECT_LE(baked.KeyGetCount(), 262145);
}

}  // namespace
