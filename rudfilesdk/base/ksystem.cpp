/*
 * Starts and stops the time base and the processor count, both kept in one unlocked state record.
 * Startup and Shutdown count their callers and pass the first and last on to Initialize and
 * Terminate. Initialize skips a service whose bit is already set, so a running time base keeps its
 * first readings.
 */
#include "rudfilesdk/base/ksystem.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sched.h>

#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {
namespace {

constexpr uint64_t kCounterSpeed = 1000000000;  // the monotonic clock counts nanoseconds
constexpr int64_t kMicrosecondsPerSecond = 1000000;
// From 1601-01-01 to 1970-01-01, in seconds.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;

struct SystemState {
    int mStarted = 0;
    int mReferences = 0;
    KSystemTimeBase mTimeBase;
    int mProcessorCount = 0;
};

SystemState gState;

// Reads a clock in units of unitNanoseconds, which must divide a second evenly. With 100, a second
// counts 10000000 units and 123456789 ns add 1234567.
int64_t ReadClock(clockid_t clock, int64_t unitNanoseconds) {
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * (1000000000 / unitNanoseconds)
           + now.tv_nsec / unitNanoseconds;
}

// A positive decimal count of ticks that fits the time base; 0 otherwise.
uint64_t ParseSpeed(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    // strtoull would accept a sign and wrap "-1" to a huge value, so a digit must come first. Text
    // after the digits is ignored.
    if (*text < '0' || *text > '9')
        return 0;
    // strtoull does not reset errno, so an old ERANGE would look like an overflow here.
    errno = 0;
    const unsigned long long speed = std::strtoull(text, nullptr, 10);
    if (errno == ERANGE || speed > static_cast<unsigned long long>(INT64_MAX))
        return 0;
    return speed;
}

void StartTimeBase() {
    const int64_t speed = static_cast<int64_t>(KSystem::GetCpuSpeed());
    // The speed is positive, so the divisor is never 0. At 1000000000 ticks a second it is
    // 1000000, which gives 1/1000: a thousand ticks to the microsecond.
    const int64_t divisor = KTimeGcd(KTime(kMicrosecondsPerSecond), KTime(speed)).Get();
    KSystemTimeBase& base = gState.mTimeBase;
    base.mNumerator = kMicrosecondsPerSecond / divisor;
    base.mDenominator = speed / divisor;
    base.mSystemTimeAtStart =
        ReadClock(CLOCK_REALTIME, 100) + kSecondsFrom1601To1970 * 10000000;
    base.mCounterAtStart = ReadClock(CLOCK_MONOTONIC, 1);
}

bool StartProcessors() {
    cpu_set_t processors;
    CPU_ZERO(&processors);
    // Counts the processors the calling thread may use, not those installed. On failure the
    // service bit stays clear, so a later Initialize tries again.
    if (sched_getaffinity(0, sizeof processors, &processors) != 0)
        return false;
    gState.mProcessorCount = CPU_COUNT(&processors);
    return gState.mProcessorCount > 0;
}

}  // namespace

int KSystem::Startup() {
    if (gState.mReferences == 0)
        Initialize(eSERVICE_ALL);
    ++gState.mReferences;
    // Returns 1 whether or not every service started; GetStartedServices tells which did.
    return 1;
}

void KSystem::Shutdown() {
    if (gState.mReferences == 0)
        return;
    if (--gState.mReferences == 0)
        Terminate(eSERVICE_ALL);
}

int KSystem::Initialize(int services) {
    if ((services & eSERVICE_TIME_BASE) && !(gState.mStarted & eSERVICE_TIME_BASE)) {
        StartTimeBase();
        gState.mStarted |= eSERVICE_TIME_BASE;
    }
    if ((services & eSERVICE_PROCESSORS) && !(gState.mStarted & eSERVICE_PROCESSORS)
        && StartProcessors())
        gState.mStarted |= eSERVICE_PROCESSORS;
    // eSERVICE_ALL also contains bit 0x4, which nothing here sets, so a full start returns 0x3.
    return gState.mStarted;
}

void KSystem::Terminate(int services) {
    if (services & eSERVICE_PROCESSORS) {
        gState.mProcessorCount = 0;
        gState.mStarted &= ~eSERVICE_PROCESSORS;
    }
    // Only the bit is cleared; the old figures stay in place until the next start overwrites them.
    if (services & eSERVICE_TIME_BASE)
        gState.mStarted &= ~eSERVICE_TIME_BASE;
}

int KSystem::GetStartedServices() { return gState.mStarted; }

uint64_t KSystem::GetCpuSpeed() {
    const uint64_t cached = ReadCachedCpuSpeed();
    // The cached speed reads as 0 here, so each call measures anew and sees a changed override,
    // while a started time base keeps its ratio.
    if (cached != 0) {
        const double hardware = static_cast<double>(ReadProcessorSpeed());
        if (std::fabs(hardware - static_cast<double>(cached)) <= 0.05 * static_cast<double>(cached))
            return cached;
    }
    const uint64_t measured = MeasureCpuSpeed();
    WriteCachedCpuSpeed(measured);
    return measured;
}

uint64_t KSystem::MeasureCpuSpeed() {
    // The monotonic clock never runs backwards, so its nominal speed is
    // exact and nothing needs timing.
    uint64_t speed = kCounterSpeed;
    if (const char* text = std::getenv("K_SPEED_OVERRIDE")) {
        if (const uint64_t overridden = ParseSpeed(text))
            speed = overridden;
    }
    return speed;
}

uint64_t KSystem::ReadCachedCpuSpeed() { return 0; }

void KSystem::WriteCachedCpuSpeed(uint64_t) {}

uint64_t KSystem::ReadProcessorSpeed() { return 0; }

const KSystemTimeBase& KSystem::GetTimeBase() { return gState.mTimeBase; }

int KSystem::GetProcessorCount() { return gState.mProcessorCount; }

}  // namespace rudsdk_20102
