// Step plots: constant-interpolated layered animation merged with keys at
// its own key times only.

#include <cmath>
#include <cstdint>

#include "rudfilesdk/animation/internal/kfcurvelayerbuffer.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvenodemerge.h"
#include "rudfilesdk/animation/kfcurveutilities.h"

namespace rudsdk_20102 {

namespace {

// The gap between a step's key and the key that holds the value after a
// mixed step: 1/120 s.
const KTime kStepGap(KTime::kTicksPerSecond / 120);

// How the layers' keys at one time hold their values.
struct StepKind {
    bool mAllKeyed = true;  // every channel curve of every layer has a key there
    bool mNext = false;     // some key there takes the next key's value
    bool mStandard = false; // some key there holds its own value
};

void InspectCurve(const KFCurve* curve, KTime time, StepKind& kind)
{
    if (!curve)
        return;
    const double index = curve->KeyFind(time);
    if (index < 0.0 || index != std::floor(index)) {
        kind.mAllKeyed = false;
        return;
    }
    if (curve->KeyGet(int(index)).GetFlags() & eKFCURVE_CONSTANT_NEXT)
        kind.mNext = true;
    else
        kind.mStandard = true;
}

StepKind InspectLayers(const KFCurveNode& source, KTime time)
{
    StepKind kind;
    const bool byChildren = source.GetCount() > 0 || !source.GetCurve();
    for (const KFCurveNode* layer = &source; layer; layer = layer->GetLayer()) {
        if (!byChildren) {
            InspectCurve(layer->GetCurve(), time, kind);
            continue;
        }
        for (int i = 0; i < layer->GetCount(); ++i)
            InspectCurve(layer->Get(i)->GetCurve(), time, kind);
    }
    return kind;
}

void Combined(KFCurveNode& source, double* values, KTime time)
{
    KFCurveNodeLayerIdentity(source, values);
    KFCurveNodeCombineLayers(source, values, time, nullptr, 0, nullptr);
}

KFCurveKey ConstantKey(KTime time, double value)
{
    KFCurveKey key;
    key.Set(time, float(value), eKFCURVE_INTERPOLATION_CONSTANT, eKFCURVE_CONSTANT_STANDARD);
    return key;
}

}  // namespace

void KFCurveNodePlotStepKeys(KFCurveNode& destination, KFCurveNode& source, KTime start,
                             KTime stop)
{
    const KTime beforeStart(start.Get() == INT64_MIN ? start.Get() : start.Get() - 1);
    KTime s = source.KeyGetNextTime(beforeStart, nullptr, true);
    if (s == beforeStart)
        return;  // no key from start on
    KFCurveLayerBuffer values(source), after(source);
    const int channels = KFCurveNodeLayerCount(source);
    while (s <= stop) {
        Combined(source, values.Get(), s);
        const StepKind kind = InspectLayers(source, s);
        const bool single = kind.mStandard && !kind.mNext;
        const bool next = kind.mNext && kind.mAllKeyed && !kind.mStandard;
        int64_t later;
        const bool hasLater = !__builtin_add_overflow(s.Get(), kStepGap.Get(), &later);
        if (!single && !next && hasLater)
            Combined(source, after.Get(), KTime(later));
        for (int i = 0; i < channels; ++i) {
            KFCurveNode* channel = source.GetCount() == 0 ? &destination : destination.Get(i);
            KFCurve* curve = channel ? channel->GetCurve() : nullptr;
            if (!curve)
                continue;
            const int index = curve->KeyAdd(s, ConstantKey(s, values[i]));
            if (next)
                curve->KeySetConstantMode(index, eKFCURVE_CONSTANT_NEXT);
            else if (!single && hasLater)
                curve->KeyAdd(KTime(later), ConstantKey(KTime(later), after[i]));
        }
        if (!hasLater)
            return;
        const KTime following = source.KeyGetNextTime(KTime(later), nullptr, true);
        if (following == KTime(later))
            return;
        s = following;
    }
}

}  // namespace rudsdk_20102
