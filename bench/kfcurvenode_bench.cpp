// A node's transform channels ("T", "R", "S", each with "X", "Y", "Z")
// evaluated at ascending frame times, against its nine curves evaluated
// directly in the same run. Each frame is a new time, so the node's stored
// candidates never answer: the ratio shows what the tree walk, the
// candidate bookkeeping and the layer and time-warp checks add to the
// curves' own work (goal: within 1.5x). The quaternion-interpolated "R" is
// reported on its own against its three curves: it evaluates the channels
// at four times and converts between Euler angles, matrices and
// quaternions, so its ratio is the price of that interpolation.

#include <cmath>
#include <memory>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/kdatatype.h"

using namespace rudsdk_20102;

namespace {

constexpr int kKeys = 200;      // one key per second
constexpr int kFrames = 6000;   // 30 frames per second over the keys

KTime Frame(int frame)
{
    return KTime(frame * (KTime::kTicksPerSecond / 30));
}

// Cubic auto keys of a smooth, channel-specific wave.
KFCurve* WaveCurve(int channel)
{
    KFCurve* curve = KFCurve::Create();
    for (int key = 0; key < kKeys; ++key) {
        const double seconds = key;
        curve->KeyAppendFast(KTime(key * KTime::kTicksPerSecond),
                             float(40.0 * std::sin(0.3 * seconds + channel)));
    }
    return curve;
}

KFCurveNode* TransformNode(KFCurve* curves[9])
{
    static const char* const kChannels[3] = {"T", "R", "S"};
    static const char* const kTypes[3] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
    static const char* const kAxes[3] = {"X", "Y", "Z"};
    KFCurveNode* root = KFCurveNode::Create("Transform");
    for (int c = 0; c < 3; ++c) {
        KFCurveNode* channel = KFCurveNode::Create(kChannels[c], KDataTypeFindByName(kTypes[c]), c + 1);
        for (int a = 0; a < 3; ++a) {
            KFCurveNode* axis = KFCurveNode::Create(kAxes[a]);
            curves[3 * c + a] = WaveCurve(3 * c + a);
            axis->FCurveReplace(curves[3 * c + a]);
            channel->Add(axis);
        }
        root->Add(channel);
    }
    return root;
}

}  // namespace

RUD_BENCHMARK("kfcurvenode")
{
    KFCurve* curves[9];
    std::unique_ptr<KFCurveNode> node(TransformNode(curves));

    auto nodeBody = [&] {
        double values[9];
        for (int frame = 0; frame < kFrames; ++frame) {
            node->Evaluate(values, 9, Frame(frame));
            bench::Escape(values);
        }
    };
    auto curvesBody = [&] {
        double values[9];
        for (int frame = 0; frame < kFrames; ++frame) {
            const KTime time = Frame(frame);
            for (int i = 0; i < 9; ++i)
                values[i] = curves[i]->Evaluate(time);
            bench::Escape(values);
        }
    };
    bench::Compare("transform node, 9 channels", kFrames, nodeBody, curvesBody);

    KFCurveNode* rotation = node->FindRecursive("R");
    rotation->SetQuaternionInterpolation(true);
    auto quaternionBody = [&] {
        double values[3];
        for (int frame = 0; frame < kFrames; ++frame) {
            rotation->Evaluate(values, 3, Frame(frame));
            bench::Escape(values);
        }
    };
    auto rotationCurvesBody = [&] {
        double values[3];
        for (int frame = 0; frame < kFrames; ++frame) {
            const KTime time = Frame(frame);
            for (int i = 3; i < 6; ++i)
                values[i - 3] = curves[i]->Evaluate(time);
            bench::Escape(values);
        }
    };
    bench::Compare("R with quaternion interpolation", kFrames, quaternionBody, rotationCurvesBody);
    return 0;
}
