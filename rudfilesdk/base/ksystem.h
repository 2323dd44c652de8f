#ifndef RUDFILESDK_BASE_KSYSTEM_H
#define RUDFILESDK_BASE_KSYSTEM_H

// KSystem: the process-wide system services that the SDK manager starts with
// the first manager and stops with the last one: the speed of the
// high-resolution counter with the time base built on it, and the number of
// processors the process may run on.
//
// The counter is the monotonic clock, counted in nanoseconds. The speed can
// be replaced through the environment variable "K_SPEED_OVERRIDE" (ticks per
// second, decimal). The module is not locked: start and stop it from one
// thread.

#include <cstdint>

namespace rudsdk_20102 {

// Microseconds per counter tick as a reduced fraction, with the readings
// taken when the time base was filled.
struct KSystemTimeBase {
    int64_t mNumerator = 0;
    int64_t mDenominator = 0;
    int64_t mCounterAtStart = 0;
    // The wall-clock time at start, in 100-nanosecond units since 1601.
    int64_t mSystemTimeAtStart = 0;
};

class KSystem {
public:
    enum EService {
        eSERVICE_TIME_BASE = 0x1,   // counter speed and time base
        eSERVICE_PROCESSORS = 0x2,  // processor count
        eSERVICE_ALL = 0x7
    };

    // Counted start: the first call starts every service. Returns 1.
    static int Startup();
    // Counted stop: the call matching the first Startup stops every service.
    // A call without a Startup to match does nothing.
    static void Shutdown();
    // Starts the requested services (EService bits) not started yet; returns
    // the bits of the started services.
    static int Initialize(int services);
    static void Terminate(int services);
    static int GetStartedServices();

    // Counter ticks per second.
    static uint64_t GetCpuSpeed();
    // The counter's own speed, or the override's value when it holds a
    // positive number.
    static uint64_t MeasureCpuSpeed();
    // There is no settings store for the speed on this system: a cached speed
    // reads as absent (0) and writing one does nothing.
    static uint64_t ReadCachedCpuSpeed();
    static void WriteCachedCpuSpeed(uint64_t speed);
    // The processor's speed as the system describes it; 0 when it does not.
    static uint64_t ReadProcessorSpeed();

    // Valid while eSERVICE_TIME_BASE is started.
    static const KSystemTimeBase& GetTimeBase();
    // Valid while eSERVICE_PROCESSORS is started.
    static int GetProcessorCount();
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KSYSTEM_H
