// Merging a translation channel ("X", "Y", "Z") and one additive layer
// over 200 seconds at 30 frames per second (6,000 samples), against its
// floor in the same run: evaluating the layered channel at the same frames
// and appending the values to three fresh curves. The ratio shows what the
// merge's sampling copy, layer fold and hand-over add to that work (goal:
// within 1.5x).

#include <cmath>
#include <initializer_list>
#include <memory>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurveimportsettings.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvenodemerge.h"
#include "rudfilesdk/base/ktime.h"

using namespace rudsdk_20102;

namespace {

constexpr int kKeys = 200;  // one key per second
constexpr int kFrames = 6001;

// Cubic auto keys of a smooth, channel-specific wave.
KFCurve* WaveCurve(int channel, double amplitude)
{
    KFCurve* curve = KFCurve::Create();
    for (int key = 0; key < kKeys; ++key) {
        curve->KeyAppendFast(KTime(key * KTime::kTicksPerSecond),
                             float(amplitude * std::sin(0.3 * key + channel)));
    }
    return curve;
}

KFCurveNode* LayeredTranslation()
{
    static const char* const kAxes[3] = {"X", "Y", "Z"};
    KFCurveNode* node = KFCurveNode::Create("T", nullptr, KFCurveNode::eLAYER_TRANSLATION);
    for (int a = 0; a < 3; ++a) {
        KFCurveNode* axis = KFCurveNode::Create(kAxes[a]);
        axis->FCurveReplace(WaveCurve(a, 40.0));
        node->Add(axis);
    }
    KFCurveNode* layer = node->CreateLayer(1, true);
    for (int a = 0; a < 3; ++a)
        layer->Get(a)->FCurveReplace(WaveCurve(a + 3, 5.0));
    return node;
}

}  // namespace

RUD_BENCHMARK("kfcurvenodemerge")
{
    std::unique_ptr<KFCurveNode> node(LayeredTranslation());
    const KTime period = KFCurveGetPlotPeriod();
    const KTime stop(period.Get() * (kFrames - 1));

    auto mergeBody = [&] {
        KFCurveNode destination("T", "T", nullptr);
        for (const char* axis : {"X", "Y", "Z"})
            destination.Add(KFCurveNode::Create(axis));
        KFCurveNodeMergeLayers(*node, nullptr, 0, 0, KTime(0), stop, period, &destination,
                               nullptr, false, nullptr);
        bench::Escape(destination);
    };
    auto floorBody = [&] {
        KFCurve* curves[3] = {KFCurve::Create(), KFCurve::Create(), KFCurve::Create()};
        double values[3];
        for (int frame = 0; frame <= kFrames; ++frame) {
            const KTime time(frame * period.Get());
            node->Evaluate(values, 3, time);
            for (int a = 0; a < 3; ++a)
                curves[a]->KeyAppendFast(time, float(values[a]));
        }
        bench::Escape(curves);
        for (KFCurve* curve : curves)
            delete curve;
    };
    bench::Compare("merge layers (3 channels, 6000 samples)", kFrames, mergeBody, floorBody);
    return 0;
}
