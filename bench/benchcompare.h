// The timing harness of the benchmarks: an operation is timed against its
// floor, both run alternately so that a busy machine slows them alike, and
// the best run of each is printed with their ratio.
#pragma once

#include <chrono>
#include <cstdio>

namespace bench {

// Keeps the optimiser from discarding a value or assuming it unchanged.
template <typename T>
void Escape(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

template <typename Body>
double NsPerOp(long operations, Body& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / operations;
}

template <typename Measured, typename Floor>
void Compare(const char* name, long operations, Measured measured, Floor floor, int runs = 7) {
    double best = 1e300;
    double bestFloor = 1e300;
    for (int run = 0; run < runs; ++run) {
        const double m = NsPerOp(operations, measured);
        const double f = NsPerOp(operations, floor);
        if (m < best) best = m;
        if (f < bestFloor) bestFloor = f;
    }
    std::printf("%-34s %9.3f ns   floor %8.3f ns   ratio %6.2f\n", name, best, bestFloor,
                best / bestFloor);
}

}  // namespace bench
