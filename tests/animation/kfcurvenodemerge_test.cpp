// Layer merging and plotting: sampling, the flag effects, time warps,
// key-synchronised plotting, step plots and refinement.

#include <gtest/gtest.h>

#include <memory>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurveimportsettings.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvenodemerge.h"
#include "rudfilesdk/animation/kfcurverefine.h"
#include "rudfilesdk/animation/kfcurveutilities.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

// The sampling period used by the merges below, 1/30 s, so that one second holds 31 samples with
// both ends counted.
const KTime kFrame = KFCurveGetPlotPeriod();
// 1/120 s, a quarter of kFrame. It is the distance from a key at which the key-synchronised and
// step plots place or read neighbouring samples.
const KTime kHalfStep(KTime::kTicksPerSecond / 120);

// A single-curve node of a layer type with the given keys, and one layer
// with its own keys.
std::unique_ptr<KFCurveNode> ValueWithLayer(int layerType, std::initializer_list<KeySpec> base,
                                            std::initializer_list<KeySpec> layer)
{
    // The node carries its curve itself and has no children, so its layer also has a single curve
    // of its own to take the keys. The layer belongs to the node, and the caller holds only the
    // node.
    std::unique_ptr<KFCurveNode> node(KFCurveNode::Create("Value", nullptr, layerType));
    node->FCurveReplace(KFCurve::Create());
    AddKeys(*node->GetCurve(), base);
    AddKeys(*node->CreateLayer(1, true)->GetCurve(), layer);
    return node;
}

// A channel of count children ("C0", "C1" ...) with one key each at 0,
// of value base + i, and one layer whose children hold layer + i.
std::unique_ptr<KFCurveNode> ChannelsWithLayer(int count, int layerType, float base, float layer)
{
    std::unique_ptr<KFCurveNode> node(KFCurveNode::Create("Channels", nullptr, layerType));
    for (int i = 0; i < count; ++i) {
        KFCurveNode* child = KFCurveNode::Create(("C" + std::to_string(i)).c_str());
        child->FCurveReplace(KFCurve::Create());
        AddKeys(*child->GetCurve(), {{0, base + i}});
        node->Add(child);
    }
    // The layer is created after the children have been added, so that it has a matching child
    // with a curve for every index used below.
    KFCurveNode* layerNode = node->CreateLayer(1, true);
    for (int i = 0; i < count; ++i)
        AddKeys(*layerNode->Get(i)->GetCurve(), {{0, layer + i}});
    return node;
}

// Compares count, exact times and values, with the label in each failure message. A failed ASSERT
// leaves only this helper, not the calling test, so the caller carries on with its next statement.
void ExpectKeys(const KFCurve* curve, std::initializer_list<std::pair<KTime, float>> keys,
                const char* where)
{
    ASSERT_TRUE(curve) << where;
    ASSERT_EQ(curve->KeyGetCount(), int(keys.size())) << where;
    int i = 0;
    for (const auto& key : keys) {
        EXPECT_EQ(curve->KeyGetTime(i), key.first) << where << " key " << i;
        EXPECT_FLOAT_EQ(curve->KeyGetValue(i), key.second) << where << " key " << i;
        ++i;
    }
}

TEST(KFCurveNodeMerge, SamplesTheCombinedLayersIntoTheDestination)
{
    // Translation layers add, so the merged value is 1 + 2 = 3.
    std::unique_ptr<KFCurveNode> node =
        ValueWithLayer(KFCurveNode::eLAYER_TRANSLATION, {{0, 1}}, {{0, 2}});
    KFCurveNode destination("Value", "Value", nullptr);
    destination.FCurveReplace(KFCurve::Create());
    // Flags of 0 and a separate destination make this a pure read of the node. A null list of IDs
    // takes in the base and its layer.
    KFCurveNodeMergeLayers(*node, nullptr, 0, 0, KTime(0), KTime(0), kFrame, &destination,
                           nullptr, false, nullptr);
    // A stop on a sample is followed by one more.
    ExpectKeys(destination.GetCurve(), {{KTime(0), 3.0f}, {kFrame, 3.0f}}, "destination");
    // Nothing else changes.
    ExpectKeys(node->GetCurve(), {{KTime(0), 1.0f}}, "base");
    ExpectKeys(node->GetLayer()->GetCurve(), {{KTime(0), 2.0f}}, "layer");
}

TEST(KFCurveNodeMerge, MoveToTheBaseKeepsColoursTagsAndOtherLayers)
{
    std::unique_ptr<KFCurveNode> node(
        TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {1, 2}, {0, 0}, {5, 5}));
    const float red[3] = {1, 0, 0};
    node->Get(0)->GetCurve()->SetColor(red);
    node->Get(0)->GetCurve()->SetTag(42);
    KFCurveNode* layer = node->CreateLayer(1, true);
    // Only X of the layer is keyed. At 0.5 s X merges to 1.5 + 10 = 11.5, while Z gets nothing
    // added and stays at 5.
    AddKeys(*layer->Get(0)->GetCurve(), {{0, 10}});

    // Without a destination the result goes into the node's own curves, here those of the base
    // because the target layer is 0. The colour and tag set above have to survive this.
    KFCurveNodeMergeLayers(*node, nullptr, 0, eMERGE_MOVE, KTime(0), Seconds(1), kFrame, nullptr,
                           nullptr, false, nullptr);
    const KFCurve* x = node->Get(0)->GetCurve();
    ASSERT_EQ(x->KeyGetCount(), 32);  // 0 .. 1 s and one more
    EXPECT_FLOAT_EQ(x->Evaluate(Seconds(0.5)), 11.5f);
    EXPECT_EQ(x->GetColor()[1], 0.0f);
    EXPECT_EQ(x->GetTag(), 42);
    EXPECT_FLOAT_EQ(node->Get(2)->GetCurve()->Evaluate(Seconds(0.5)), 5.0f);
    // Moving without the reset or remove flag leaves the layer in the chain with its key
    // untouched.
    ASSERT_EQ(node->GetLayer(), layer);
    EXPECT_EQ(layer->Get(0)->GetCurve()->KeyGetCount(), 1);
}

// After a merge into the base with the other layers reset, the node looks
// as it did.
TEST(KFCurveNodeMerge, MergeWithResetKeepsTheLook)
{
    // Both ways of writing the base are tried with the reset, because a layer that kept its values
    // would be applied a second time on top of the merged result.
    for (int flags : {eMERGE_MOVE | eMERGE_RESET, eMERGE_REPLACE | eMERGE_RESET}) {
        std::unique_ptr<KFCurveNode> node = ValueWithLayer(
            KFCurveNode::eLAYER_SCALING, {{0, 1, kLinear, 0}, {1, 3, kLinear, 0}},
            {{0, 2, kLinear, 0}, {1, 4, kLinear, 0}});
        // Base times layer at 0, 0.5 and 1 s gives 1 * 2 = 2, 2 * 3 = 6 and 3 * 4 = 12. These
        // products are curved, so frame-by-frame samples are needed to reproduce them.
        double before[3];
        for (int i = 0; i < 3; ++i)
            node->Evaluate(&before[i], 1, Seconds(0.5 * i));
        KFCurveNodeMergeLayers(*node, nullptr, 0, flags, KTime(0), Seconds(1), kFrame, nullptr,
                               nullptr, false, nullptr);
        for (int i = 0; i < 3; ++i) {
            // Evaluate can answer a repeated time from its stored candidates. Clearing them makes
            // sure the merged curves are read and not a result from before the merge.
            node->ClearCandidates(0, true);
            double after = 0;
            node->Evaluate(&after, 1, Seconds(0.5 * i));
            EXPECT_NEAR(after, before[i], 1e-3) << "flags " << flags << " at " << 0.5 * i;
        }
        // The layer held 3 at this time. After the reset it holds 1, which changes nothing in a
        // product.
        EXPECT_FLOAT_EQ(node->GetLayer()->GetCurve()->Evaluate(Seconds(0.5)), 1.0f);
    }
}

TEST(KFCurveNodeMerge, RemoveTakesListedLayersOutOfTheChain)
{
    std::unique_ptr<KFCurveNode> node = ValueWithLayer(KFCurveNode::eLAYER_TRANSLATION, {{0, 1}}, {{0, 2}});
    // Layer 2 is created from layer 1, which gives the chain base, layer 1, layer 2 with the
    // values 1, 2 and 4.
    AddKeys(*node->GetLayer()->CreateLayer(2, true)->GetCurve(), {{0, 4}});
    KArrayTemplate<int> ids;
    ids.Add(1);
    KFCurveNode destination("Value", "Value", nullptr);
    // Only layer 1 is listed, so the destination gets its 2 alone and not the sum with the base or
    // with layer 2.
    KFCurveNodeMergeLayers(*node, &ids, 0, eMERGE_REMOVE, KTime(0), KTime(0), kFrame,
                           &destination, nullptr, false, nullptr);
    ExpectKeys(destination.GetCurve(), {{KTime(0), 2.0f}, {kFrame, 2.0f}}, "layer 1 only");
    ASSERT_TRUE(node->GetLayer());
    // With layer 1 gone, layer 2 must hang directly on the node, still name it as its base and end
    // the chain.
    EXPECT_EQ(node->GetLayer()->GetLayerID(), 2);
    EXPECT_EQ(node->GetLayer()->GetLayerBase(), node.get());
    EXPECT_EQ(node->GetLayer()->GetLayer(), nullptr);
}

TEST(KFCurveNodeMerge, TimeWarpSamplesTheWarpedTime)
{
    // At 0.5 s the plain sum is 1.5 + 2 = 3.5. Under the warp the curves are read at 0 s, which
    // gives 1 + 2 = 3.
    std::unique_ptr<KFCurveNode> node = ValueWithLayer(
        KFCurveNode::eLAYER_TRANSLATION, {{0, 1, kLinear, 0}, {1, 2, kLinear, 0}}, {{0, 2}});
    KFCurveNode* warp = KFCurveNode::Create("Warp", KDataTypeFindByName("TimeWarp"));
    warp->FCurveReplace(KFCurve::Create());
    warp->GetCurve()->SetValue(0.0f);  // every time maps to 0 s
    node->SetTimeWarp(warp);
    for (bool useTimeWarp : {true, false}) {
        KFCurveNode destination("Value", "Value", nullptr);
        KFCurveNodeMergeLayers(*node, nullptr, 0, 0, KTime(0), Seconds(1), kFrame, &destination,
                               nullptr, useTimeWarp, nullptr);
        const KFCurve* merged = destination.GetCurve();
        ASSERT_TRUE(merged);
        EXPECT_FLOAT_EQ(merged->Evaluate(Seconds(0.5)), useTimeWarp ? 3.0f : 3.5f);
    }
}

TEST(KFCurveNodeMerge, WideLayeredNodeMergesEveryChannel)
{
    // Channel i holds 1 + i in the base and 10 + i in the layer, so the merged values are 11 + 2i,
    // from 11 up to 19.
    std::unique_ptr<KFCurveNode> node = ChannelsWithLayer(5, KFCurveNode::eLAYER_TRANSLATION, 1, 10);
    KFCurveNodeMergeLayers(*node, nullptr, 0, eMERGE_MOVE, KTime(0), KTime(0), kFrame, nullptr,
                           nullptr, false, nullptr);
    for (int i = 0; i < 5; ++i)
        ExpectKeys(node->Get(i)->GetCurve(), {{KTime(0), 11.0f + 2 * i}, {kFrame, 11.0f + 2 * i}},
                   "channel");
}

TEST(KFCurveNodeMerge, ZeroPeriodChangesNothing)
{
    std::unique_ptr<KFCurveNode> node = ValueWithLayer(KFCurveNode::eLAYER_TRANSLATION, {{0, 1}}, {{0, 2}});
    KFCurve* before = node->GetCurve();
    // A period of zero could not carry the sampling forward, so the merge has to give up before it
    // touches anything.
    KFCurveNodeMergeLayers(*node, nullptr, 0, eMERGE_MOVE, KTime(0), Seconds(1), KTime(0),
                           nullptr, nullptr, false, nullptr);
    // Comparing pointers shows that the curve object itself is still in place, not an equal
    // replacement.
    EXPECT_EQ(node->GetCurve(), before);
    ExpectKeys(node->GetCurve(), {{KTime(0), 1.0f}}, "base");
}

// A source layer's own values made relative to the layers below and above
// the target: merged into layer 1 they give the source's values once the
// chain is combined again.
TEST(KFCurveNodeMerge, SourceValuesBecomeRelativeToTheOtherLayers)
{
    std::unique_ptr<KFCurveNode> node = ValueWithLayer(KFCurveNode::eLAYER_TRANSLATION, {{0, 1}}, {{0, 0}});
    AddKeys(*node->GetLayer()->CreateLayer(2, true)->GetCurve(), {{0, 4}});
    KFCurveNode source("Value", "Value", nullptr, KFCurveNode::eLAYER_TRANSLATION);
    source.FCurveReplace(KFCurve::Create());
    AddKeys(*source.GetCurve(), {{0, 10}});
    // The source wants 10 after all layers are combined. The base gives 1 and layer 2 gives 4, so
    // layer 1 must hold 10 - 1 - 4 = 5; its old value of 0 plays no part.
    KFCurveNodeMergeLayers(*node, nullptr, 1, eMERGE_MOVE, KTime(0), KTime(0), kFrame, nullptr,
                           &source, false, nullptr);
    ExpectKeys(node->GetLayer()->GetCurve(), {{KTime(0), 5.0f}, {kFrame, 5.0f}}, "layer 1");
}

TEST(KFCurveNodeMerge, NextSyncKeyTime)
{
    std::unique_ptr<KFCurveNode> node(TransformChannel("T", 1, {}, {}, {}));
    // X has keys at 1 and 2 s, Y at 1 s only, and Z has none, which covers a shared key, a single
    // one and an empty curve.
    AddKeysAt(*node->Get(0)->GetCurve(), {1, 2});
    AddKeysAt(*node->Get(1)->GetCurve(), {1});
    KFCurveNodeKeyCursorTable table;
    for (int i = 0; i < 3; ++i)
        table.mEntries[i].mCurve = node->Get(i)->GetCurve();
    KArrayTemplate<int> channels;
    // The search is for a key strictly later than the given time, and the list names the channels
    // that have a key there. It is refilled by each call: two entries at 1 s, then one at 2 s.
    EXPECT_EQ(KFCurveNodeNextSyncKeyTime(Seconds(0.5), &table, 1, channels), Seconds(1));
    ASSERT_EQ(channels.GetCount(), 2);
    EXPECT_EQ(channels[0], 0);
    EXPECT_EQ(channels[1], 1);
    EXPECT_EQ(KFCurveNodeNextSyncKeyTime(Seconds(1), &table, 1, channels), Seconds(2));
    ASSERT_EQ(channels.GetCount(), 1);
    EXPECT_EQ(channels[0], 0);
    // Past the last key the answer is the infinite time, which a caller can use to end its loop.
    EXPECT_EQ(KFCurveNodeNextSyncKeyTime(Seconds(2), &table, 1, channels).Get(), KTime::kInfinite);
}

TEST(KFCurveNodeMerge, KeySynchronisedPlotKeepsKeysAtLayerKeyTimes)
{
    // The base rises from 0 to 1 while the layer peaks at 2 in the middle, so the sum is 0, then
    // 0.5 + 2 = 2.5, then 1. Three keys are enough to hold it.
    std::unique_ptr<KFCurveNode> node = ValueWithLayer(
        KFCurveNode::eLAYER_TRANSLATION, {{0, 0, kLinear, 0}, {1, 1, kLinear, 0}},
        {{0, 0, kLinear, 0}, {0.5, 2, kLinear, 0}, {1, 0, kLinear, 0}});
    KFCurveNodeMergeOptions options;
    options.mEnabled = true;
    options.mStep = kHalfStep;
    options.mMatchTangents = true;
    options.mTangentTolerance = 0.01;
    KFCurveNode destination("Value", "Value", nullptr);
    KFCurveNodeMergeLayers(*node, nullptr, 0, 0, KTime(0), Seconds(1), kFrame, &destination,
                           nullptr, false, &options);
    ExpectKeys(destination.GetCurve(), {{KTime(0), 0.0f}, {Seconds(0.5), 2.5f}, {Seconds(1), 1.0f}},
               "key result");
    // The peak's tangents follow the samples on either side.
    const KFCurve* merged = destination.GetCurve();
    // The slopes follow from the keys: (2.5 - 0) / 0.5 = 5 before the peak and (1 - 2.5) / 0.5 =
    // -3 after it.
    EXPECT_NEAR(merged->KeyGetLeftDerivative(1), 5.0, 0.05);
    EXPECT_NEAR(merged->KeyGetRightDerivative(1), -3.0, 0.05);

    // The same plot now hands over its samples. To the 32 frame samples come four off the grid:
    // after 0 s, on both sides of 0.5 s and before 1 s.
    options.mUseSampledResult = true;
    KFCurveNode sampled("Value", "Value", nullptr);
    KFCurveNodeMergeLayers(*node, nullptr, 0, 0, KTime(0), Seconds(1), kFrame, &sampled, nullptr,
                           false, &options);
    // Every frame, and the times a step either side of each key.
    EXPECT_EQ(sampled.GetCurve()->KeyGetCount(), 32 + 4);
}

TEST(KFCurveNodeMerge, StepPlotOfOneConstantKey)
{
    // Standard keys stay standard; next-variant keys on every layer give
    // one next-variant key.
    for (uint32_t mode : {eKFCURVE_CONSTANT_STANDARD, eKFCURVE_CONSTANT_NEXT}) {
        // Both layers step at 1 s only, and 2 * 3 = 6. Constant keys need no frame samples, so one
        // key must come out although the span is two seconds long.
        std::unique_ptr<KFCurveNode> node = ValueWithLayer(
            KFCurveNode::eLAYER_SCALING, {{1, 2, kConstant, mode}}, {{1, 3, kConstant, mode}});
        KFCurveNodeMergeOptions options;
        options.mEnabled = true;
        KFCurveNode destination("Value", "Value", nullptr);
        KFCurveNodeMergeLayers(*node, nullptr, 0, 0, KTime(0), Seconds(2), kFrame, &destination,
                               nullptr, false, &options);
        const KFCurve* merged = destination.GetCurve();
        ExpectKeys(merged, {{Seconds(1), 6.0f}}, "step");
        EXPECT_EQ(merged->KeyGetInterpolation(0), kConstant);
        // The masked bit must equal the mode that went in: clear for the standard keys, set for
        // the next variant.
        EXPECT_EQ(merged->KeyGet(0).GetFlags() & eKFCURVE_CONSTANT_NEXT, mode);
    }
}

TEST(KFCurveNodeMerge, StepPlotOfMixedConstantKeys)
{
    // X holds the next key's value from s, Y its own; both step again at 2 s.
    std::unique_ptr<KFCurveNode> node(TransformChannel("T", 1, {}, {}, {}));
    // After 1 s X already shows 5, the value of its next key, while Y shows its own 7.
    AddKeys(*node->Get(0)->GetCurve(), {{1, 1, kConstant, eKFCURVE_CONSTANT_NEXT}, {2, 5, kConstant, 0}});
    AddKeys(*node->Get(1)->GetCurve(), {{1, 7, kConstant, 0}, {2, 8, kConstant, 0}});
    AddKeys(*node->Get(2)->GetCurve(), {{1, 9, kConstant, 0}, {2, 9, kConstant, 0}});
    // The plot reads from the node and writes into the clone, so the keys being read do not change
    // underway. The clone belongs to this test and is deleted at the end.
    KFCurveNode* copy = node->CloneRecursive(false, false, true, -1);
    // The span ends at 1.5 s, so the keys at 2 s produce no keys in the result.
    KFCurveNodePlotStepKeys(*copy, *node, KTime(0), Seconds(1.5));
    // One key time cannot serve both variants, so X gets its own 1 at s and the 5 at h, 1/120 s
    // later. Y gets a key at h as well, repeating its 7.
    const KTime s = Seconds(1), h = s + kHalfStep;
    ExpectKeys(copy->Get(0)->GetCurve(), {{s, 1.0f}, {h, 5.0f}}, "X");
    ExpectKeys(copy->Get(1)->GetCurve(), {{s, 7.0f}, {h, 7.0f}}, "Y");
    // With the later value keyed at h, X no longer needs the next-variant flag, and plain constant
    // keys do for both channels.
    for (int i = 0; i < 2; ++i) {
        const KFCurve* curve = copy->Get(i)->GetCurve();
        EXPECT_EQ(curve->KeyGet(0).GetFlags() & eKFCURVE_CONSTANT_NEXT, 0u);
        EXPECT_EQ(curve->KeyGetInterpolation(1), kConstant);
    }
    delete copy;
}

TEST(KFCurveNodeMerge, MatchKeyTangentsAndRefineLeaveFittingCurvesAlone)
{
    // A linear reference and a curve keyed on it at 0, 1 and 2 s.
    KFCurve reference;
    // The reference is a straight line of slope 1, and the curve's keys and derivatives lie
    // exactly on it, so there is no tangent error to correct.
    AddKeys(reference, {{0, 0, kLinear, 0}, {2, 2, kLinear, 0}});
    KFCurve curve;
    AddKeys(curve, {{0, 0, kCubic, kUser}, {1, 1, kCubic, kUser}, {2, 2, kCubic, kUser}});
    for (int i = 0; i < 3; ++i) {
        curve.KeySetLeftDerivative(i, 1.0f);
        curve.KeySetRightDerivative(i, 1.0f);
    }
    const uint32_t lastMode = curve.KeyGetTangentMode(2);
    KFCurveMatchKeyTangents(2, &curve, &reference, kHalfStep, 0.01);
    EXPECT_EQ(curve.KeyGetTangentMode(2), lastMode);

    // A part of 1/120 s or less, or one part only, inserts nothing.
    KFCurve flat;
    AddKeys(flat, {{0, 0, kLinear, 0}, {1, 0, kLinear, 0}});
    KFCurve bump;
    // At 0.5 s the bump stands at 9 and the flat curve at 0, far outside the tolerance of 0.1, so
    // a missing key cannot be put down to a good fit.
    AddKeys(bump, {{0, 0, kLinear, 0}, {0.5, 9, kLinear, 0}, {1, 0, kLinear, 0}});
    KFCurveRefineSpan(KTime(0), Seconds(1), &flat, &bump, 0.1, 1, false, kHalfStep, 0, nullptr);
    // The span of 2/120 s cut in two gives parts of exactly 1/120 s, the limit at which nothing is
    // inserted.
    KFCurveRefineSpan(KTime(0), kHalfStep * 2, &flat, &bump, 0.1, 2, false, kHalfStep, 0, nullptr);
    EXPECT_EQ(flat.KeyGetCount(), 2);
    // Two parts: the bump's middle is keyed.
    KFCurveRefineSpan(KTime(0), Seconds(1), &flat, &bump, 0.1, 2, false, kHalfStep, 0, nullptr);
    // Cutting one second in two puts the cut at 0.5 s, right on the peak. The count is a lower
    // bound, and the value at the peak is what has to match.
    EXPECT_GE(flat.KeyGetCount(), 3);
    EXPECT_FLOAT_EQ(flat.Evaluate(Seconds(0.5)), 9.0f);
}

}  // namespace
