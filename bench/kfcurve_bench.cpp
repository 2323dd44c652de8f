// Curve evaluation against the arithmetic it must do. The curve has 10,000
// keys of every kind (constant, linear, cubic user, auto, auto-break, TCB,
// weighted); the floor holds the same segments as precomputed Bezier
// control values and evaluates one cubic per call (with the same secant
// solve for weighted segments), finding the segment by a moving index for
// ascending times and by a binary search for random times. Ascending
// evaluation should stay within 2x of its floor: the curve's last-found key
// index keeps its search constant time. Random times pay the curve's scan
// from that index. Evaluation must not allocate; the count is printed.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "rudfilesdk/animation/internal/kfcurvemath.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/kmemory.h"

using namespace rudsdk_20102;

namespace {

constexpr int kKeys = 10000;
constexpr long kAscending = 1000000;
// Far fewer than the ascending times, since each random time may cost a long scan from the last
// key found.
constexpr long kRandom = 20000;
constexpr int64_t kKeyTicks = KTime::kTicksPerSecond / 30;

// The fixed seed gives the same values on each run, so timings of different runs can be compared.
// The caller deletes the curve.
KFCurve* BuildCurve() {
    KFCurve* curve = KFCurve::Create();
    std::mt19937 random(4101);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    for (int i = 0; i < kKeys; ++i) {
        // Shifts keys by 0, 1000 or 2000 ticks in turn, so segments differ in length. The shift
        // has to stay below kKeyTicks, or the times would no longer ascend.
        const KTime time(i * kKeyTicks + (i % 3) * 1000);
        KFCurveKey key;
        // A key's interpolation shapes the segment to its right. Going through the seven kinds in
        // turn also puts each next to a different one, so left and right tangents of unlike keys
        // meet in one segment.
        switch (i % 7) {
        case 0: key.Set(time, value(random), eKFCURVE_INTERPOLATION_CONSTANT, 0); break;
        case 1: key.Set(time, value(random), eKFCURVE_INTERPOLATION_LINEAR, 0); break;
        case 2: key.Set(time, value(random), eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_USER, 2.0f, -1.0f); break;
        case 3: key.Set(time, value(random), eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO); break;
        case 4: key.Set(time, value(random), eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_AUTO_BREAK, 40.0f, -20.0f); break;
        case 5: key.SetTCB(time, value(random), 0.2f, -0.1f, 0.3f); break;
        default:
            key.Set(time, value(random), eKFCURVE_INTERPOLATION_CUBIC, eKFCURVE_TANGENT_BREAK, 1.0f, 3.0f,
                    eKFCURVE_WEIGHTED_ALL, 0.6f, 0.2f);
            break;
        }
        // Appends a placeholder value first, then replaces the whole key. The index i is right
        // because each pass appends exactly one key, in time order.
        curve->KeyAppendFast(time, 0.0f);
        curve->KeySetRecord(i, key);
    }
    return curve;
}

// One segment of the floor: its start time, length and Bezier controls.
struct Segment {
    // In ticks, while the length below is in seconds; EvaluateSegment converts between them.
    int64_t mStart;
    double mSeconds;
    float mP0, mP1, mP2, mP3;
    bool mWeighted;
    double mRightWeight, mLeftWeight;
};

// A segment joins two neighbouring keys, so 10,000 keys give 9,999 segments, and a curve with
// fewer than two keys gives none.
std::vector<Segment> BuildSegments(const KFCurve& pCurve) {
    std::vector<Segment> segments;
    for (int i = 0; i + 1 < pCurve.KeyGetCount(); ++i) {
        const KFCurveKey& key = pCurve.KeyGet(i);
        // Zeroed, so constant and linear segments keep mWeighted false and skip the solve.
        Segment s{};
        s.mStart = key.GetTime().Get();
        s.mSeconds = KFCurveSeconds(key.GetTime(), pCurve.KeyGetTime(i + 1));
        const float v0 = key.GetValue(), v3 = pCurve.KeyGetValue(i + 1);
        s.mP0 = v0;
        s.mP3 = v3;
        switch (key.GetInterpolation()) {
        case eKFCURVE_INTERPOLATION_CONSTANT:
            // Four equal controls hold the left value over the whole segment, so the end value set
            // above is overwritten; the jump comes with the next segment.
            s.mP0 = s.mP1 = s.mP2 = s.mP3 = v0;
            break;
        case eKFCURVE_INTERPOLATION_LINEAR:
            // Controls at the thirds turn the cubic into a straight line: from 0 to 3 they are 1
            // and 2, and the middle is 0.375 * 1 + 0.375 * 2 + 0.125 * 3 = 1.5.
            s.mP1 = v0 + (v3 - v0) / 3.0f;
            s.mP2 = v0 + 2.0f * (v3 - v0) / 3.0f;
            break;
        default:
            s.mWeighted = key.GetWeightedMode() != 0;
            s.mRightWeight = pCurve.KeyGetRightTangentWeight(i);
            s.mLeftWeight = pCurve.KeyGetLeftTangentWeight(i + 1);
            // A control lies slope * length * weight away from its key: a slope of 3 per second
            // over 0.5 seconds with weight 0.6 puts it 0.9 above v0. The left tangent runs back in
            // time, hence the minus below.
            s.mP1 = static_cast<float>(v0 + pCurve.KeyGetRightDerivative(i) * s.mSeconds * s.mRightWeight);
            s.mP2 = static_cast<float>(v3 - pCurve.KeyGetLeftDerivative(i + 1) * s.mSeconds * s.mLeftWeight);
            break;
        }
        segments.push_back(s);
    }
    return segments;
}

// Turns the time into the fraction u of the segment, 0 at its start and 1 at the next key, so the
// caller has to choose the segment that holds the time.
float EvaluateSegment(const Segment& pSegment, int64_t pTime) {
    const double u = static_cast<double>(pTime - pSegment.mStart) /
                     (pSegment.mSeconds * static_cast<double>(KTime::kTicksPerSecond));
    // With weighted tangents time is itself a cubic of the parameter, so the parameter that gives
    // the time fraction u must be solved for. Without them time is linear in it and u serves
    // directly.
    const double tau = pSegment.mWeighted
                           ? KFCurveSolveWeightedParameter(pSegment.mRightWeight, pSegment.mLeftWeight, u)
                           : u;
    return KFCurveBezier(pSegment.mP0, pSegment.mP1, pSegment.mP2, pSegment.mP3, static_cast<float>(tau));
}

// Counts allocations while installed.
struct AllocationCounter {
    // Keeps the hooks that were in place so the destructor can put them back; counters must
    // therefore end in the reverse order of their creation.
    AllocationCounter() { mPrevious = KSetMemoryHooks({&Malloc, &Calloc, &Realloc, nullptr, nullptr}); }
    ~AllocationCounter() { KSetMemoryHooks(mPrevious); }
    static void* Malloc(size_t pSize) { ++sCount; return std::malloc(pSize); }
    static void* Calloc(size_t pCount, size_t pSize) { ++sCount; return std::calloc(pCount, pSize); }
    static void* Realloc(void* pBlock, size_t pSize) { ++sCount; return std::realloc(pBlock, pSize); }
    // Static because the hooks are plain functions without an object. The constructor does not
    // reset it, so a second counter would continue from the first one's total.
    inline static long sCount = 0;
    KMemoryHooks mPrevious;
};

}  // namespace

RUD_BENCHMARK("kfcurve") {
    KFCurve* curve = BuildCurve();
    const std::vector<Segment> segments = BuildSegments(*curve);
    // The start times on their own, for the binary search of the random times.
    std::vector<int64_t> starts;
    for (const Segment& s : segments) starts.push_back(s.mStart);
    const int64_t first = curve->KeyGetTime(0).Get();
    const int64_t span = curve->KeyGetTime(kKeys - 1).Get() - first;

    std::vector<int64_t> ascending(kAscending);
    // Dividing before multiplying keeps the product within span, so no time passes the last key.
    for (long i = 0; i < kAscending; ++i) ascending[i] = first + span / kAscending * i;
    std::vector<int64_t> shuffled(kRandom);
    std::mt19937_64 random(4102);
    // The remainder is below span, so each time falls before the last key and has a segment.
    for (long i = 0; i < kRandom; ++i) shuffled[i] = first + static_cast<int64_t>(random() % span);

    std::printf("%d keys of seven kinds\n", kKeys);
    bench::Compare(
        "Evaluate, ascending times", kAscending,
        [&] {
            for (long i = 0; i < kAscending; ++i) bench::Escape(curve->Evaluate(KTime(ascending[i])));
        },
        [&] {
            // Set back to 0 in each run, because the times start over while the index only moves
            // forward.
            size_t segment = 0;
            for (long i = 0; i < kAscending; ++i) {
                while (segment + 1 < segments.size() && segments[segment + 1].mStart <= ascending[i]) ++segment;
                bench::Escape(EvaluateSegment(segments[segment], ascending[i]));
            }
        });
    bench::Compare(
        "Evaluate, random times", kRandom,
        [&] {
            for (long i = 0; i < kRandom; ++i) bench::Escape(curve->Evaluate(KTime(shuffled[i])));
        },
        [&] {
            for (long i = 0; i < kRandom; ++i) {
                // upper_bound finds the first start after the time, and the one before it holds
                // the time. With starts 0, 10, 20 a time of 10 gives 2 - 1 = 1, the segment
                // beginning there. No time lies before the first start, so the result is not
                // negative.
                const size_t segment = std::upper_bound(starts.begin(), starts.end(), shuffled[i]) - starts.begin() - 1;
                bench::Escape(EvaluateSegment(segments[segment], shuffled[i]));
            }
        },
        3);

    // Both results agree, and evaluation allocates nothing.
    double largestDifference = 0.0;
    long allocations = 0;
    {
        // Lives only in this block, so the earlier hooks are back before the result is printed.
        AllocationCounter counter;
        size_t segment = 0;
        // Takes every 97th time, 10,310 in all. A segment covers about 100 of the times, so nearly
        // every one is still sampled.
        for (long i = 0; i < kAscending; i += 97) {
            while (segment + 1 < segments.size() && segments[segment + 1].mStart <= ascending[i]) ++segment;
            const double difference = std::abs(curve->Evaluate(KTime(ascending[i])) - EvaluateSegment(segments[segment], ascending[i]));
            largestDifference = std::max(largestDifference, difference);
        }
        allocations = AllocationCounter::sCount;
    }
    std::printf("largest difference to the floor %.3g, allocations while evaluating %ld\n", largestDifference,
                allocations);
    delete curve;
    return 0;
}
