// The processing of a take's curve tree after import: layers merged, time
// warps baked, rotations filtered and constant runs reduced.

#include "rudfilesdk/animation/kfcurvenodeimport.h"

#include <cmath>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurveimportsettings.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvenodemerge.h"
#include "rudfilesdk/animation/kfcurveutilities.h"
#include "rudfilesdk/animation/krudkfcurvefilters.h"

namespace rudsdk_20102 {

namespace {

// The animation interval of a node; start after stop when it has no keys.
void AnimationInterval(const KFCurveNode& node, KTime& start, KTime& stop)
{
    start = KTime(KTime::kInfinite);
    stop = KTime(KTime::kMinusInfinite);
    node.GetAnimationInterval(start, stop);
}

// At most this many samples per curve: a span of a crafted file sampled
// at the plot period could otherwise ask for billions of keys.
constexpr double kMaxSamples = 262144.0;

// The plot period, widened so that [start, stop] takes at most kMaxSamples
// samples.
KTime SamplingPeriod(KTime start, KTime stop)
{
    const int64_t period = KFCurveGetPlotPeriod().Get();
    const double span = double(stop.Get()) - double(start.Get());
    if (period <= 0 || span / double(period) <= kMaxSamples)
        return KTime(period);
    return KTime(int64_t(std::ceil(span / kMaxSamples)));
}

// The node's curve resampled at the sampling period through the warp, over
// the warp's animation interval, its last key included. A curve or a warp
// of one key or none is left as it is: it would only lose its value.
void BakeTimeWarp(KFCurveNode& node, KFCurveNode& warp)
{
    KFCurve* curve = node.GetCurve();
    const KFCurve* warpCurve = warp.GetCurve();
    if (!curve || !warpCurve || curve->KeyGetCount() <= 1 || warpCurve->KeyGetCount() <= 1)
        return;
    KTime start, stop;
    AnimationInterval(warp, start, stop);
    const int64_t period = SamplingPeriod(start, stop).Get();
    if (period <= 0)
        return;
    KFCurve* baked = KFCurve::Create();
    baked->SetColor(curve->GetColor());
    int last = 0;
    for (int64_t t = start.Get(); t <= stop.Get();) {
        double seconds = 0.0;
        warp.Evaluate(&seconds, 1, KTime(t));
        KTime warped;
        warped.SetSecondDouble(seconds);
        KFCurveKey key;
        key.Set(KTime(t), curve->Evaluate(warped), eKFCURVE_INTERPOLATION_CUBIC,
                eKFCURVE_TANGENT_AUTO);
        baked->KeyAdd(KTime(t), key, &last);
        if (__builtin_add_overflow(t, period, &t))
            break;
    }
    curve->CopyFrom(*baked, true);
    delete baked;
}

void FilterAfterImport(KFCurveNode& node, KRudObjectRegistrar* manager)
{
    KFCurveNodeApplyRotationFilter(node, KTime(KTime::kMinusInfinite), KTime(KTime::kInfinite));
    if (!KFCurveGetReduceConstantKeys() || !manager)
        return;
    if (KRudKFCurveFilterConstantKeyReducer* reducer =
            KRudKFCurveFilterConstantKeyReducer::Create(manager, "")) {
        reducer->ApplyToCurveNode(node, true);
        reducer->Destroy();
    }
}

// inherited: the time warp of the nearest ancestor that has one.
void Process(KFCurveNode& node, KFCurveNode* inherited, KRudObjectRegistrar* manager)
{
    KFCurveNode* own = node.GetTimeWarp();
    KFCurveNode* warp = own ? own : inherited;
    bool changed = false;
    if (node.GetLayer()) {
        KTime start, stop;
        AnimationInterval(warp ? *warp : node, start, stop);
        // The merge samples through the node's own warp: an inherited one
        // is lent to it.
        if (!own && warp)
            node.SetTimeWarp(warp);
        KFCurveNodeMergeLayers(node, nullptr, 0, eMERGE_MOVE, start, stop,
                               SamplingPeriod(start, stop), nullptr, nullptr, true, nullptr);
        // The base now holds what the layers added: left in the chain they
        // would be added again.
        node.SetLayer(nullptr, true);
        changed = true;
    } else {
        if (warp) {
            BakeTimeWarp(node, *warp);
            changed = true;
        }
        for (int i = 0; i < node.GetCount(); ++i)
            Process(*node.Get(i), warp, manager);
    }
    // Baked into the curves below; released only now, as the children
    // used it.
    node.SetTimeWarp(nullptr);
    node.ClearCandidates(0, false);
    if (changed)
        FilterAfterImport(node, manager);
}

}  // namespace

void KFCurveNodeMergeLayersAndTimeWarps(KFCurveNode& root, KRudObjectRegistrar* manager)
{
    Process(root, nullptr, manager);
}

}  // namespace rudsdk_20102
