// Layer merging: sampling the combined layers of a node into merged
// curves and handing them over.

#include "rudfilesdk/animation/kfcurvenodemerge.h"

#include <initializer_list>
#include <vector>

#include "rudfilesdk/animation/internal/kfcurvelayerbuffer.h"
#include "rudfilesdk/animation/keulerunroll.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvenodeinterpolation.h"
#include "rudfilesdk/animation/kfcurverefine.h"
#include "rudfilesdk/animation/kfcurveutilities.h"

namespace rudsdk_20102 {

namespace {

// Samples the combined values of a layer chain onto one curve per channel and then gives those
// curves away. KFCurveNodeMergeLayers drives it: LayerSampler walks the span and fills a dense
// tree and, with options, a sparse one, unless the animation is plotted as steps. Layers are reset
// or removed only after sampling, since sampling reads them. The curves travel as raw pointers in
// the merged vector; an entry goes null once a node takes its curve, and what is left at the end
// is deleted. kNone stands for no time.
const KTime kNone(KTime::kInfinite);

// a + b, or no time at all when the sum leaves the time line.
KTime AddOrNone(KTime a, KTime b)
{
    int64_t sum;
    // The kNone test comes first because no time plus a step must stay no time, whatever the sign
    // of the step.
    if (a == kNone || __builtin_add_overflow(a.Get(), b.Get(), &sum) || sum == KTime::kInfinite)
        return kNone;
    return KTime(sum);
}

KTime SubtractOrNone(KTime a, KTime b)
{
    int64_t difference;
    if (a == kNone || __builtin_sub_overflow(a.Get(), b.Get(), &difference))
        return kNone;
    return KTime(difference);
}

// The node that holds channel i's curve: the node itself without children,
// else child i.
KFCurveNode* ChannelNode(KFCurveNode& node, int channel)
{
    return node.GetCount() == 0 ? (channel == 0 ? &node : nullptr) : node.Get(channel);
}

// The same tree with empty curves at its leaves and no layers.
KFCurveNode* SamplingCopy(const KFCurveNode& node)
{
    KFCurveNode* copy = node.CloneRecursive(false, false, false, -1);
    copy->CreateMissingCurves();
    return copy;
}

// Takes the channel curves out of a sampling copy.
void DetachChannelCurves(KFCurveNode& copy, std::vector<KFCurve*>& merged)
{
    for (int i = 0; i < int(merged.size()); ++i) {
        if (KFCurveNode* channel = ChannelNode(copy, i)) {
            merged[i] = channel->GetCurve();
            // The node must let go of the curve without deleting it, since merged holds it now and
            // the copy is deleted soon after.
            channel->FCurveSet(nullptr, false);
        }
    }
}

// The combined layer values at time, from the identity of node's type.
void CombinedValues(KFCurveNode& node, double* values, KTime time, const KArrayTemplate<int>* ids,
                    int* last)
{
    KFCurveNodeLayerIdentity(node, values);
    KFCurveNodeCombineLayers(node, values, time, ids, 0, last);
}

// The layer values of every layer listed, folded from the identity.
void FoldLayers(const KFCurveNode& node, double* values, KTime time,
                const KArrayTemplate<KFCurveNode*>& layers, int* last)
{
    KFCurveNodeLayerIdentity(node, values);
    KFCurveLayerBuffer layerValues(node);
    for (int i = 0; i < layers.GetCount(); ++i) {
        KFCurveNode* layer = layers[i];
        // Back to the identity for each layer, so a channel this layer leaves alone does not
        // repeat the values of the layer before it.
        KFCurveNodeLayerIdentity(node, layerValues.Get());
        layer->EvaluateLayer(layerValues.Get(), KFCurveNodeLayerCount(node), time,
                             layer->GetLayerID(), last);
        KFCurveNodeLayerCombine(node, layer->GetLayerType(), values, values, layerValues.Get());
    }
}

// The cursor tables of a layer chain for key-synchronised plotting.
std::vector<KFCurveNodeKeyCursorTable> CursorTables(KFCurveNode& node)
{
    std::vector<KFCurveNodeKeyCursorTable> tables;
    for (KFCurveNode* layer = &node; layer; layer = layer->GetLayer()) {
        KFCurveNodeKeyCursorTable table;
        // A layer with more than four children gets a table of null curves, which
        // KFCurveNodeNextSyncKeyTime passes over, so it adds no key times.
        if (layer->GetCount() == 0) {
            table.mEntries[0].mCurve = layer->GetCurve();
        } else if (layer->GetCount() <= 4) {
            for (int i = 0; i < layer->GetCount(); ++i)
                table.mEntries[i].mCurve = layer->Get(i)->GetCurve();
        }
        tables.push_back(table);
    }
    return tables;
}

// The time of a time warp's value at t, taken as seconds.
KTime WarpedTime(const KFCurveNode& warp, KTime time)
{
    double seconds = 0.0;
    // Only one value is asked for: a warp value of 2.5 at t means the layers are read at 2.5
    // seconds.
    warp.EvaluateCurves(&seconds, 1, time);
    KTime warped;
    warped.SetSecondDouble(seconds);
    return warped;
}

// The sampling of step 4: the dense result and, with options, the sparse
// key result.
class LayerSampler {
public:
    // mTimeWarp is null when no warp is wanted or the node has none, and mKeys is null without
    // options. The arguments are kept by pointer or reference and must outlive the sampler.
    LayerSampler(KFCurveNode& node, const KArrayTemplate<int>* ids, int targetId,
                 KFCurveNode* source, bool useTimeWarp, const KFCurveNodeMergeOptions* options)
        : mNode(node), mIds(ids), mSource(source), mOptions(options),
          mTimeWarp(useTimeWarp ? node.GetTimeWarp() : nullptr), mResult(SamplingCopy(node)),
          mKeys(options ? SamplingCopy(node) : nullptr), mValues(node), mSourceValues(node),
          mPrevious(node)
    {
        mPrevious[3] = 1.0;  // (0, 0, 0, 1)
        if (mSource)
            KFCurveNodeSplitLayers(node, ids, targetId, mBelow, mAbove);
        if (mOptions)
            mTables = CursorTables(node);
        // Starting with every channel makes the first sample, taken at start where k also begins,
        // a key on all channels of the sparse result.
        const int count = KFCurveNodeLayerCount(node);
        for (int i = 0; i < count; ++i)
            mChannels.Add(i);
    }
    ~LayerSampler()
    {
        delete mResult;
        delete mKeys;
    }

    void Run(KTime start, KTime stop, KTime period);
    // With options: the key result's tangents matched to the samples, and
    // keys added where it strays from them.
    void FitKeysToSamples() const;
    // The node the merged curves come from.
    KFCurveNode& Merged() const
    {
        return mKeys && !mOptions->mUseSampledResult ? *mKeys : *mResult;
    }

private:
    void Sample(KTime time, bool atSyncKey);

    KFCurveNode& mNode;
    const KArrayTemplate<int>* mIds;
    KFCurveNode* mSource;
    const KFCurveNodeMergeOptions* mOptions;
    const KFCurveNode* mTimeWarp;
    KFCurveNode* mResult;
    KFCurveNode* mKeys;
    KFCurveLayerBuffer mValues;
    KFCurveLayerBuffer mSourceValues;
    KFCurveLayerBuffer mPrevious;
    KArrayTemplate<KFCurveNode*> mBelow;
    KArrayTemplate<KFCurveNode*> mAbove;
    std::vector<KFCurveNodeKeyCursorTable> mTables;
    KArrayTemplate<int> mChannels;
    int mLast = 0;
    int mSourceLast = 0;
};

// Walks the regular grid q and, with options, the next key time k with a point one step before and
// after it. The loop tests the previous t, so one sample past stop is taken too: from 0 to 10 with
// period 4 the times are 0, 4, 8 and 12. A start after stop samples nothing.
void LayerSampler::Run(KTime start, KTime stop, KTime period)
{
    const KTime step = mOptions ? mOptions->mStep : KTime(0);
    KTime q = start, t = start;
    KTime k = start, before = SubtractOrNone(k, step), after = AddOrNone(k, step);
    KTime p = SubtractOrNone(start, step);
    while (t <= stop) {
        t = q;
        if (mOptions) {
            // A candidate must lie strictly between the last sample p and the grid time q, so
            // times keep rising, as appending needs. k is tried ahead of after: with step 3 and
            // keys at 10 and 12, after is still 13 when k is 12, and taking 13 first would step
            // over the key.
            for (KTime candidate : {before, k, after}) {
                if (candidate != kNone && p < candidate && candidate < q) {
                    t = candidate;
                    break;
                }
            }
        }
        Sample(t, mOptions && t == k);
        if (mOptions) {
            if (k != kNone && t >= k) {
                k = KFCurveNodeNextSyncKeyTime(t, mTables.data(), int(mTables.size()), mChannels);
                before = SubtractOrNone(k, step);
            }
            // after is renewed only once passed, so it still follows the key just left while k and
            // before already point to the next one.
            if (after != kNone && t >= after)
                after = AddOrNone(k, step);
        }
        // Extra samples around keys leave q alone, so the grid keeps its even spacing from start.
        if (t >= q) {
            q = AddOrNone(q, period);
            if (q == kNone)
                break;  // the time line ends
        }
        p = t;
    }
}

void LayerSampler::FitKeysToSamples() const
{
    if (!mKeys)
        return;
    const KFCurveNodeMergeOptions& o = *mOptions;
    // Both steps use the dense samples as reference, so Run has to be done first. Refining comes
    // second, working on tangents already matched.
    if (o.mMatchTangents)
        KFCurveNodeMatchTangents(mKeys, mResult, o.mStep, o.mTangentTolerance);
    if (o.mRefine) {
        KFCurveNodeRefine(mKeys, mResult, o.mRefineTolerance, o.mSubdivisions, o.mRefineTangents,
                          o.mStep, o.mTangentTolerance, false);
    }
}

void LayerSampler::Sample(KTime t, bool atSyncKey)
{
    // Layers are evaluated at the warped time e but keyed at t, so the warp ends up in the merged
    // curves themselves.
    const KTime e = mTimeWarp ? WarpedTime(*mTimeWarp, t) : t;
    double* values = mValues.Get();
    if (!mSource) {
        CombinedValues(mNode, values, e, mIds, &mLast);
    } else {
        KFCurveNodeLayerIdentity(mNode, mSourceValues.Get());
        mSource->EvaluateLayer(mSourceValues.Get(), KFCurveNodeLayerCount(mNode), e,
                               mSource->GetLayerID(), &mSourceLast);
        KFCurveNodeCombineRelative(mNode, values, mSourceValues.Get(), e, mBelow, mAbove, &mLast,
                                   mPrevious.Get());
        for (int i = 0; i < mValues.GetWidth(); ++i)
            mPrevious[i] = values[i];
    }
    const int count = KFCurveNodeLayerCount(mNode);
    if (mNode.GetCount() == 0) {
        mResult->GetCurve()->KeyAppendFast(t, float(values[0]));
        if (atSyncKey)
            mKeys->GetCurve()->KeyAppendFast(t, float(values[0]));
        return;
    }
    // Samples of a source were already unrolled in KFCurveNodeCombineRelative. Otherwise the
    // triple is brought next to the last dense key: after 179 degrees, -179 becomes 181. This has
    // to precede both appends, so that the dense and sparse results agree.
    if (!mSource && mNode.GetLayerType() == KFCurveNode::eLAYER_EULER_ROTATION && count >= 3) {
        double previous[3];
        mResult->EvaluateCurves(previous, 3, mResult->KeyGetPrevTime(t));
        EulerUnrollByOrder(values, values, previous, mResult->GetRotationOrder());
    }
    if (atSyncKey) {
        for (int i = 0; i < mChannels.GetCount(); ++i) {
            const int channel = mChannels[i];
            KFCurve* curve = channel < mKeys->GetCount() ? mKeys->Get(channel)->GetCurve() : nullptr;
            if (curve)
                curve->KeyAppendFast(t, float(values[channel]));
        }
    }
    mResult->KeyAppendFast(t, values, count, false);
}

// Step 6: the merged layers set back to their identity, or removed.
void ResetOrRemoveLayers(KFCurveNode& node, const KArrayTemplate<int>* ids, int targetId,
                         int flags, KTime start, KTime stop)
{
    // Reset wins over removal: with both flags set the layers stay in the chain and the function
    // returns before the removal part.
    if (flags & eMERGE_RESET) {
        KArrayTemplate<KFCurveNode*> layers;
        if (ids) {
            for (int i = 0; i < ids->GetCount(); ++i) {
                if (KFCurveNode* layer = node.GetLayerNode((*ids)[i]))
                    layers.Add(layer);
            }
        } else {
            // Without a list, a target about to receive the merged curves is spared. With a list,
            // each layer found is reset, the target too if listed.
            const bool spareTarget = flags & (eMERGE_REPLACE | eMERGE_MOVE);
            for (KFCurveNode* layer = &node; layer; layer = layer->GetLayer()) {
                if (!(spareTarget && layer->GetLayerID() == targetId))
                    layers.Add(layer);
            }
        }
        KFCurveLayerBuffer identity(node);
        KFCurveNodeLayerIdentity(node, identity.Get());
        KFCurve* empty = KFCurve::Create();
        for (int l = 0; l < layers.GetCount(); ++l) {
            // A layer without children is reset through its own curve, as
            // it is merged through it.
            KFCurveNode* layer = layers[l];
            const int channels = KFCurveNodeLayerCount(*layer);
            for (int i = 0; i < channels && i < identity.GetWidth(); ++i) {
                KFCurve* curve = ChannelNode(*layer, i)->GetCurve();
                if (!curve)
                    continue;
                const float value = float(identity[i]);
                empty->SetValue(value);
                empty->CandidateSet(KTime(0), value);
                curve->ReplaceSpan(*empty, start, stop, false, true, KTime(0));
            }
        }
        delete empty;
        return;
    }
    if (!(flags & eMERGE_REMOVE) || !ids)
        return;
    for (int i = 0; i < ids->GetCount(); ++i) {
        const int id = (*ids)[i];
        // A replaced target gives up only a span later, in HandToTargetLayer, so the layer itself
        // must survive.
        if ((flags & eMERGE_REPLACE) && id == targetId)
            continue;
        // Id 0 is treated as the head of the chain, the node the caller holds, so it is not
        // deleted; its children's keys are cleared instead.
        if (id == 0) {
            for (int c = 0; c < node.GetCount(); ++c) {
                if (KFCurve* curve = node.Get(c)->GetCurve())
                    curve->KeyClear();
            }
            continue;
        }
        for (KFCurveNode* previous = &node; previous->GetLayer(); previous = previous->GetLayer()) {
            KFCurveNode* layer = previous->GetLayer();
            if (layer->GetLayerID() != id)
                continue;
            KFCurveNode* following = layer->GetLayer();
            // The layer is cut from the rest before it is deleted, so the delete cannot reach the
            // layers after it. Taking 2 out of 0, 1, 2, 3 leaves 1 linked to 3.
            layer->SetLayer(nullptr, false);
            previous->SetLayer(following, false);
            delete layer;
            break;
        }
    }
}

// Step 8: the merged curves replace a span of the target layer, or become
// its curves. Curves handed over are cleared from merged.
void HandToTargetLayer(KFCurveNode& node, int targetId, int flags, KTime start, KTime stop,
                       std::vector<KFCurve*>& merged)
{
    KFCurveNode* target = node.GetLayerNode(targetId);
    if (!target) {
        // A target between two layers of the chain is created in its place.
        bool lower = false, higher = false;
        for (KFCurveNode* layer = &node; layer; layer = layer->GetLayer()) {
            lower |= layer->GetLayerID() < targetId;
            higher |= layer->GetLayerID() > targetId;
        }
        // In a chain 0, 1, 4 a target 3 is inserted, but a target 5 is not. The chain is seen as
        // ResetOrRemoveLayers left it. Without a target the curves stay in merged for the caller
        // to delete.
        if (lower && higher)
            target = node.InsertLayer(targetId);
    }
    if (!target)
        return;
    if (flags & eMERGE_REPLACE) {
        KFCurveNode* shell = target->CloneRecursive(false, false, false, -1);
        for (int i = 0; i < int(merged.size()); ++i) {
            if (KFCurveNode* channel = ChannelNode(*shell, i)) {
                // The shell takes the curve over, and the null in merged keeps the caller from
                // deleting it again. An entry already null leaves a channel without a curve, for
                // which Replace changes nothing.
                channel->FCurveSet(merged[i], true);
                merged[i] = nullptr;
            }
        }
        target->Replace(*shell, start, stop, false, true, KTime(0));
        delete shell;
        return;
    }
    for (int i = 0; i < int(merged.size()); ++i) {
        KFCurveNode* channel = ChannelNode(*target, i);
        if (!channel || !merged[i])
            continue;
        if (const KFCurve* old = channel->GetCurve()) {
            merged[i]->SetColor(old->GetColor());
            merged[i]->SetTag(old->GetTag());
        }
        channel->FCurveReplace(merged[i]);
        merged[i] = nullptr;
    }
}

}  // namespace

void KFCurveNodeMergeLayers(KFCurveNode& node, const KArrayTemplate<int>* ids, int targetId,
                            int flags, KTime start, KTime stop, KTime period,
                            KFCurveNode* destination, KFCurveNode* source, bool useTimeWarp,
                            const KFCurveNodeMergeOptions* options)
{
    // A period of zero or less would keep the grid time in Run from ever passing stop.
    if (period.Get() <= 0)
        return;
    if (options && !options->mEnabled)
        options = nullptr;
    std::vector<KFCurve*> merged(KFCurveNodeLayerCount(node), nullptr);

    if (options && !ids && CurveNodeAllKeysHaveInterpolation(node, eKFCURVE_INTERPOLATION_CONSTANT,
                                                             source == nullptr)) {
        KFCurveNode* copy = SamplingCopy(node);
        KFCurveNodePlotStepKeys(*copy, node, start, stop);
        DetachChannelCurves(*copy, merged);
        delete copy;
    } else {
        LayerSampler sampler(node, ids, targetId, source, useTimeWarp, options);
        sampler.Run(start, stop, period);
        sampler.FitKeysToSamples();
        DetachChannelCurves(sampler.Merged(), merged);
    }

    // This changes the layers just sampled, so it cannot come earlier. It also has to precede
    // HandToTargetLayer, or the new animation could be reset or removed with them.
    ResetOrRemoveLayers(node, ids, targetId, flags, start, stop);
    // The destination is served before the target. A curve it takes is gone from merged, so with
    // both given the target gets only what is left.
    if (destination) {
        for (int i = 0; i < int(merged.size()); ++i) {
            KFCurveNode* channel = node.GetCount() == 0 ? destination : destination->Get(i);
            if (channel && merged[i]) {
                channel->FCurveReplace(merged[i]);
                merged[i] = nullptr;
            }
        }
    }
    if (flags & (eMERGE_REPLACE | eMERGE_MOVE))
        HandToTargetLayer(node, targetId, flags, start, stop, merged);
    for (KFCurve* curve : merged)
        delete curve;
}

void KFCurveNodeSplitLayers(KFCurveNode& node, const KArrayTemplate<int>* ids, int targetId,
                            KArrayTemplate<KFCurveNode*>& below,
                            KArrayTemplate<KFCurveNode*>& above)
{
    // The target itself goes to neither list. With target 2 and layers 0, 1, 2, 3, below gets 0
    // and 1 and above gets 3.
    const auto sort = [&](KFCurveNode* layer) {
        if (layer->GetLayerID() < targetId)
            below.Add(layer);
        else if (layer->GetLayerID() > targetId && layer->GetLayerID() != 0)
            above.Add(layer);
    };
    if (ids) {
        for (int i = 0; i < ids->GetCount(); ++i) {
            if (KFCurveNode* layer = node.GetLayerNode((*ids)[i]))
                sort(layer);
        }
        return;
    }
    for (KFCurveNode* layer = &node; layer; layer = layer->GetLayer())
        sort(layer);
}

void KFCurveNodeCombineRelative(const KFCurveNode& node, double* out, const double* source,
                                KTime time, const KArrayTemplate<KFCurveNode*>& below,
                                const KArrayTemplate<KFCurveNode*>& above, int* last,
                                const double* previous)
{
    const int width = KFCurveNodeLayerWidth(node);
    for (int i = 0; i < width; ++i)
        out[i] = source[i];
    const int type = node.GetLayerType();
    KFCurveLayerBuffer folded(node), inverse(node);
    if (below.GetCount() > 0) {
        FoldLayers(node, folded.Get(), time, below, last);
        KFCurveNodeLayerInverse(node, inverse.Get(), folded.Get());
        // For a layer type whose values add up, 5 below and 2 above turn a source value of 10 into
        // 3. For rotations the sides matter: the lower inverse goes on the left and the upper on
        // the right, so that below, out and above combine to the source again.
        KFCurveNodeLayerCombine(node, type, out, inverse.Get(), out);
    }
    if (above.GetCount() > 0) {
        FoldLayers(node, folded.Get(), time, above, last);
        KFCurveNodeLayerInverse(node, inverse.Get(), folded.Get());
        KFCurveNodeLayerCombine(node, type, out, out, inverse.Get());
    }
    if (type == KFCurveNode::eLAYER_EULER_ROTATION && node.GetRotationOrder() != 12)
        EulerUnrollByOrder(out, out, previous, node.GetRotationOrder());
}

// With X and Y keyed at 0 and 10 and Z at 0 and 15, time 0 gives 10 and channels 0 and 1. Cursors
// only move forward, so calls need rising times. When no key is left, channels is not touched.
KTime KFCurveNodeNextSyncKeyTime(KTime time, KFCurveNodeKeyCursorTable* tables, int count,
                                 KArrayTemplate<int>& channels)
{
    KTime result = kNone;
    bool marked[4] = {};
    for (int t = 0; t < count; ++t) {
        for (int j = 0; j < 4; ++j) {
            KFCurveNodeKeyCursor& cursor = tables[t].mEntries[j];
            if (!cursor.mCurve || cursor.mNextKey >= cursor.mCurve->KeyGetCount())
                continue;
            KTime keyTime = cursor.mCurve->KeyGetTime(cursor.mNextKey);
            // One key per call: with keys at 0, 5 and 20 and time 10, the first call gives 5,
            // which is already past, and the next one 20. Run does not sample such an early time
            // and calls again.
            if (keyTime <= time) {
                if (++cursor.mNextKey >= cursor.mCurve->KeyGetCount())
                    continue;
                keyTime = cursor.mCurve->KeyGetTime(cursor.mNextKey);
            }
            // A strictly earlier key starts the channel list again; marked keeps a channel keyed
            // in several layers at that time from being listed twice.
            if (keyTime < result) {
                result = keyTime;
                channels.SetCount(0);
                for (bool& mark : marked)
                    mark = false;
            }
            if (keyTime == result && !marked[j]) {
                channels.Add(j);
                marked[j] = true;
            }
        }
    }
    return result;
}

}  // namespace rudsdk_20102
