// Reading a curve whose keys are damaged, against reading the same number
// of sound keys in the same run. A curve of a million keys, every other
// one stored out of order (damaged, dropped on reading), or all but the
// first: dropping them moves each kept key once, so either reads in about
// the time of the sound curve (goal: within 1.5x). Dropping them one at a
// time would move the keys after each: hours for the first file.

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/base/krud.h"

using namespace rudsdk_20102;

namespace {

constexpr int kKeys = 1000000;

// The binary field file of a curve of kKeys cubic keys one frame apart;
// the keys damaged says which go before the key in front of them.
std::vector<unsigned char> StoredCurve(bool (*pDamaged)(int)) {
    KFCurve curve;
    curve.ReserveKeys(kKeys);
    for (int i = 0; i < kKeys; ++i) curve.KeySet(i, KTime(i * KTime::kTicksPerSecond / 30), float(i % 7));
    for (int i = 1; i < kKeys; ++i) {
        if (pDamaged(i)) curve.KeySetTime(i, KTime(-i));
    }
    KRud rud;
    void* block = nullptr;
    size_t size = 0;
    if (!rud.ProjectCreateFile(nullptr, 6100, true) || !rud.ProjectWriteHeader()) return {};
    curve.RudStore(rud);
    rud.ProjectClose(&block, &size);
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(block), static_cast<unsigned char*>(block) + size);
    KFree(block);
    return bytes;
}

// The number of keys read from the bytes.
int Read(std::vector<unsigned char>& pBytes) {
    KMemoryFile stream;
    KRud rud;
    if (!stream.SetBuffer(pBytes.data(), pBytes.size(), false) || !rud.ProjectOpenStream(&stream)) return -1;
    std::unique_ptr<KFCurve> curve(KFCurve::RudRetrieveNew(rud));
    rud.ProjectClose();
    return curve ? curve->KeyGetCount() : -1;
}

}  // namespace

RUD_BENCHMARK("kfcurveread") {
    std::vector<unsigned char> sound = StoredCurve([](int) { return false; });
    std::vector<unsigned char> everyOther = StoredCurve([](int pIndex) { return pIndex % 2 == 1; });
    std::vector<unsigned char> allButFirst = StoredCurve([](int) { return true; });
    std::printf("%d keys read: %d sound, %d of every other damaged, %d of all but the first\n", kKeys,
                Read(sound), Read(everyOther), Read(allButFirst));
    bench::Compare(
        "every other key damaged", kKeys, [&] { bench::Escape(Read(everyOther)); },
        [&] { bench::Escape(Read(sound)); }, 3);
    bench::Compare(
        "all keys but the first damaged", kKeys, [&] { bench::Escape(Read(allButFirst)); },
        [&] { bench::Escape(Read(sound)); }, 3);
    return 0;
}
