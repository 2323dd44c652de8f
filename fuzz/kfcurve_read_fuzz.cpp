// Reads arbitrary bytes as a field file holding animation curves: every
// curve found is read, evaluated and its tangents queried across and beyond
// its keys, then written again.

#include <cstddef>
#include <cstdint>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/base/krud.h"

using namespace rudsdk_20102;

namespace {

constexpr int kMaxCurves = 8;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    KMemoryFile stream;
    if (!stream.SetBuffer(const_cast<uint8_t*>(pData), pSize, false)) return 0;
    KRud rud;
    if (rud.ProjectOpenStream(&stream)) {
        for (int curves = 0; curves < kMaxCurves; ++curves) {
            KFCurve* curve = KFCurve::RudRetrieveNew(rud, false, true);
            if (!curve) break;
            Exercise(*curve);
            delete curve;
        }
    }
    rud.ProjectClose();
    return 0;
}
