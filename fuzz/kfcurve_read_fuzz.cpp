// Reads arbitrary bytes as a field file holding animation curves and
// channel trees: every curve found is read, evaluated and its tangents
// queried across and beyond its keys, then written again; every root
// "Channel" is read as a tree (time-warp ids 1 and 2 known), evaluated and
// its layers combined, then written again.

#include <cstddef>
#include <cstdint>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurveutilities.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/ksortedpointermap.h"

using namespace rudsdk_20102;

namespace {

constexpr int kMaxCurves = 8;
constexpr int kMaxChannels = 4;

void Exercise(KFCurve& pCurve) {
    const int count = pCurve.KeyGetCount();
    const KTime probes[] = {KTime(KTime::kMinusInfinite), KTime(INT64_MIN), KTime(0), KTime(KTime::kInfinite),
                            KTime(-KTime::kTicksPerSecond * 1000), KTime(KTime::kTicksPerSecond * 1000)};
    for (const KTime time : probes) {
        pCurve.Evaluate(time);
        pCurve.EvaluateLeftDerivative(time);
        pCurve.EvaluateRightDerivative(time);
    }
    for (int i = 0; i < count && i < 64; ++i) {
        const KTime time = pCurve.KeyGetTime(i);
        pCurve.Evaluate(time);
        if (i + 1 < count) {
            const KTime next = pCurve.KeyGetTime(i + 1);
            const KTime middle(time.Get() / 2 + next.Get() / 2);
            pCurve.Evaluate(middle);
            pCurve.EvaluateRightDerivative(middle);
        }
        pCurve.KeyGetLeftTangentInfo(i);
        pCurve.KeyGetRightTangentInfo(i);
        pCurve.KeyIsPlainAuto(i);
    }
    // Written again, in memory.
    KRud out;
    if (out.ProjectCreateFile(nullptr, 6100, true) && out.ProjectWriteHeader()) {
        pCurve.RudStore(out, false, true, count % 2 == 1);
    }
    void* block = nullptr;
    size_t size = 0;
    out.ProjectClose(&block, &size);
    KFree(block);
}

// Time warps a take would know while its channels are read; the holder
// keeps them alive whatever the trees that use them do.
struct TimeWarps {
    TimeWarps() {
        mWarp->FCurveReplace(KFCurve::Create());
        mWarp->GetCurve()->KeyAppendFast(KTime(0), 1.0f);
        mHolder.SetTimeWarp(mWarp);
        mMap.Add(1, mWarp);
        mMap.Add(2, mWarp);
    }
    KFCurveNode* mWarp = KFCurveNode::Create("Warp");
    KFCurveNode mHolder{"Holder", "", nullptr};
    KSortedPointerMap mMap;
};

void WriteAgain(const KFCurveNode& pNode) {
    KRud out;
    if (out.ProjectCreateFile(nullptr, 6100, true) && out.ProjectWriteHeader()) {
        pNode.RudStore(out, false, true, false, "Channel");
    }
    void* block = nullptr;
    size_t size = 0;
    out.ProjectClose(&block, &size);
    KFree(block);
}

void Exercise(KFCurveNode& pNode) {
    double values[64];
    pNode.Evaluate(values, 64, KTime(0));
    pNode.Evaluate(values, 64, KTime(KTime::kTicksPerSecond));
    double combined[64] = {};
    if (KFCurveNodeLayerWidth(pNode) <= 64) {
        KFCurveNodeLayerIdentity(pNode, combined);
        KFCurveNodeCombineLayers(pNode, combined, KTime(0), nullptr, 0, nullptr);
    }
    WriteAgain(pNode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    KMemoryFile stream;
    if (!stream.SetBuffer(const_cast<uint8_t*>(pData), pSize, false)) return 0;
    KRud rud;
    static TimeWarps sTimeWarps;
    if (rud.ProjectOpenStream(&stream)) {
        for (int curves = 0; curves < kMaxCurves; ++curves) {
            KFCurve* curve = KFCurve::RudRetrieveNew(rud, false, true);
            if (!curve) break;
            Exercise(*curve);
            delete curve;
        }
        rud.FieldReadResetPosition();
        KFCurveNodeSetTimeWarpRegistry(&sTimeWarps.mMap);
        for (int channels = 0; channels < kMaxChannels; ++channels) {
            KFCurveNode* node = KFCurveNode::RudRetrieveChannelNew(rud, false, true);
            if (!node) break;
            Exercise(*node);
            delete node;
        }
        KFCurveNodeSetTimeWarpRegistry(nullptr);
    }
    rud.ProjectClose();
    return 0;
}
