// The benchmarks are one program, rudbench, that runs one of them by name:
//
//     rudbench <name> [arguments...]
//
// where <name> is its file's name without "_bench.cpp" (colladaimport for
// colladaimport_bench.cpp); without a name it lists them. One program
// compiles and links once where a program per benchmark linked the whole
// SDK forty times over.
//
// A benchmark file registers its body in place of a main:
//
//     RUD_BENCHMARK("colladaimport")
//     {
//         ... argc and argv as a main would see them, argv[0] the name ...
//     }
#pragma once

namespace bench {

using BenchmarkBody = int (*)(int argc, char** argv);

// Adds a benchmark to the program's table; made by RUD_BENCHMARK.
struct BenchmarkRegistration {
    BenchmarkRegistration(const char* name, BenchmarkBody body);
};

// The name of the benchmark running in this process.
const char* RunningBenchmark();

}  // namespace bench

#define RUD_BENCHMARK(name)                                                                      \
    static int RudBenchmarkBody(int argc, char** argv);                                         \
    static const bench::BenchmarkRegistration kRudBenchmarkRegistration(name, RudBenchmarkBody); \
    static int RudBenchmarkBody([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
