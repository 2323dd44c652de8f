// Inflating through KRudZlibCodec into a buffer consumer against zlib's own
// one-call uncompress into the same buffer, measured in the same run.
//
// The codec adds one allocation for its state and window per stream and one
// copy of the decoded bytes into the consumer's buffer; the ratio shows what
// that costs over the floor for a small and a large array. The allocation
// count per stream is printed beside it.

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/krudzlibcodec.h"

using rudsdk_20102::KRudFieldZlibBufferConsumer;
using rudsdk_20102::KRudZlibCodec;

namespace {

long sAllocations = 0;

void* CountingMalloc(size_t size) {
    ++sAllocations;
    return std::malloc(size);
}

// Doubles as the float arrays of a mesh would be stored.
std::vector<unsigned char> ArrayBytes(size_t count) {
    std::vector<double> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = static_cast<double>(i % 997) * 0.25;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    return std::vector<unsigned char>(bytes, bytes + count * sizeof(double));
}

std::vector<unsigned char> Compress(const std::vector<unsigned char>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> stream(size);
    compress(stream.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    stream.resize(size);
    return stream;
}

template <typename Body>
double NsPerStream(int streams, Body& body) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < streams; ++i) body();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / streams;
}

void Compare(const char* name, size_t count, int streams) {
    const std::vector<unsigned char> raw = ArrayBytes(count);
    const std::vector<unsigned char> stream = Compress(raw);
    std::vector<unsigned char> out(raw.size());
    bool ok = true;

    auto codec = [&] {
        KRudFieldZlibBufferConsumer consumer(out.data(), static_cast<int>(out.size()));
        ok &= KRudZlibCodec().Inflate(consumer, stream.data(), static_cast<int>(stream.size())) ==
              static_cast<int>(stream.size());
    };
    auto floor = [&] {
        uLongf size = static_cast<uLongf>(out.size());
        ok &= uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size())) == Z_OK;
    };

    double best = 1e300;
    double bestFloor = 1e300;
    for (int run = 0; run < 7; ++run) {
        const double measured = NsPerStream(streams, codec);
        const double measuredFloor = NsPerStream(streams, floor);
        if (measured < best) best = measured;
        if (measuredFloor < bestFloor) bestFloor = measuredFloor;
    }
    sAllocations = 0;
    codec();
    std::printf("%-26s %10.0f ns   floor %10.0f ns   ratio %5.2f   SDK allocations %ld%s\n", name,
                best, bestFloor, best / bestFloor, sAllocations, ok ? "" : "   DECODE FAILED");
}

}  // namespace

RUD_BENCHMARK("krudzlibcodec") {
    rudsdk_20102::KSetMemoryHooks({&CountingMalloc, nullptr, nullptr, nullptr, nullptr});
    Compare("inflate 1,000 doubles", 1000, 2000);
    Compare("inflate 1,000,000 doubles", 1000000, 5);
    return 0;
}
