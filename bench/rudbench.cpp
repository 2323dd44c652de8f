// The benchmarks' program: runs the benchmark named by its first argument.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench/benchregistry.h"

namespace bench {
namespace {

// Registrations fill a table keyed by name, and main runs the body found under its first argument,
// whose result becomes the exit code.
std::map<std::string, BenchmarkBody>& Table()
{
    // Built on first use, so registrations during static initialisation find it ready whatever the
    // files' order.
    static std::map<std::string, BenchmarkBody> table;
    return table;
}

const char* gRunning = "";

}  // namespace

BenchmarkRegistration::BenchmarkRegistration(const char* name, BenchmarkBody body)
{
    // A name already present keeps its first body.
    Table().emplace(name, body);
}

const char* RunningBenchmark() { return gRunning; }

}  // namespace bench

int main(int argc, char** argv)
{
    const auto& table = bench::Table();
    const auto found = argc > 1 ? table.find(argv[1]) : table.end();
    if (found == table.end()) {
        if (argc > 1)
            std::fprintf(stderr, "rudbench: no benchmark \"%s\"\n", argv[1]);
        std::fprintf(stderr, "usage: rudbench <benchmark> [arguments...]; the benchmarks:\n");
        for (const auto& entry : table)
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    bench::gRunning = argv[1];
    // The body sees its own name as argv[0].
    return found->second(argc - 1, argv + 1);
}
