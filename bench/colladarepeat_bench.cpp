// One process importing the same Collada file ten times, as a program that
// converts a folder of files does: a robot arm's mesh laid out as the
// modelling tool exports it (bench/colladaexported.h: a <polylist> of
// 16,200 triangles with a normal each, and the empty controller library
// those files carry; 1.1 MB). Each import is timed beside assimp's read of
// the file and the floor (the file parsed into a libxml2 tree with all its
// numbers, bench/colladafloor.h), in that order every round, so that each
// place in the sequence is measured alike; the imported scene is destroyed
// between imports, untimed. Each is timed once, so in the processor time
// of the thread (user and system, the page faults of fresh memory
// included), which the machine's other work does not lengthen. The first import of a process pays for what
// the later ones find made (the classes, the IO settings, the pages of the
// blocks it fills); from the second on an import should take what the
// steady ones take. An import of a process is one sample: the ten run in
// each of several fresh processes (bench/childrun.h), and each place's
// figure is the median over them.
// Goals: the second import within 1.2 x the steady one (the median of the
// last five places), and at most 1.0 x assimp from the second.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/assimppeer.h"
#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/childrun.h"
#include "bench/colladaexported.h"
#include "bench/colladafloor.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kpath.h"

using namespace rudbench;

namespace {

// The flag that tells the benchmark's body it runs the imports of one
// process.
constexpr const char* kImportsFlag = "--imports-of";
// The points along each side of the arm's grid.
constexpr int kArmSide = 91;
constexpr int kImports = 10;
constexpr int kProcesses = 9;
// The steady imports: the last places.
constexpr int kSteadyImports = 5;

// The times of one round, in nanoseconds.
struct Round {
    double mImport = 0.0, mAssimp = 0.0, mFloor = 0.0;
};

// In the child: the rounds of one process, a line each. The exit code.
int PrintImports(const std::string& path)
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    for (int import = 0; import < kImports; ++import) {
        Round round;
        KRudScene* imported = nullptr;
        auto importFile = [&] { imported = Import(manager, path); };
        round.mImport = bench::CpuNsPerOp(1, importFile);
        imported->Destroy();
        round.mAssimp = bench::AssimpReadNs(path, true);
        auto parse = [&] { bench::Escape(ParseFile(path)); };
        round.mFloor = bench::CpuNsPerOp(1, parse);
        std::printf("%.0f %.0f %.0f\n", round.mImport, round.mAssimp, round.mFloor);
    }
    manager->Destroy();
    return 0;
}

// The rounds a child printed; false unless there were kImports of them.
bool ReadRounds(const std::string& output, std::vector<Round>& rounds)
{
    rounds.clear();
    const char* cursor = output.c_str();
    Round round;
    int read = 0;
    while (std::sscanf(cursor, "%lf %lf %lf\n%n", &round.mImport, &round.mAssimp, &round.mFloor, &read) == 3) {
        rounds.push_back(round);
        cursor += read;
    }
    return rounds.size() == size_t(kImports);
}

// The middle of the values.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of each of a round's times over the rounds given.
Round MedianRound(const std::vector<Round>& rounds)
{
    std::vector<double> imports, assimps, floors;
    for (const Round& round : rounds) {
        imports.push_back(round.mImport);
        assimps.push_back(round.mAssimp);
        floors.push_back(round.mFloor);
    }
    return {Median(imports), Median(assimps), Median(floors)};
}

void PrintRound(const char* name, const Round& round)
{
    std::printf("%-22s %8.3f ms   assimp %7.3f ms  / assimp %5.2f   floor %7.3f ms  / floor %5.2f\n", name,
                round.mImport / 1e6, round.mAssimp / 1e6, round.mImport / round.mAssimp, round.mFloor / 1e6,
                round.mImport / round.mFloor);
}

}  // namespace

RUD_BENCHMARK("colladarepeat")
{
    if (argc == 3 && std::strcmp(argv[1], kImportsFlag) == 0)
        return PrintImports(argv[2]);
    const std::string path =
        KPathGetTempDirectory().Buffer() + std::string("/colladarepeat_") + std::to_string(getpid()) + "_arm.dae";
    if (!WriteColladaExportedPartFile(path, kArmSide, true)) {
        std::fprintf(stderr, "could not write the file\n");
        return 1;
    }
    KRudSdkManager* manager = KRudSdkManager::Create();
    const bool whole = CheckExportedPart(manager, path, kArmSide);
    manager->Destroy();
    // The rounds of each place in the sequence, over the processes.
    std::vector<std::vector<Round>> places(kImports);
    for (int process = 0; whole && process < kProcesses; ++process) {
        std::string output;
        std::vector<Round> rounds;
        if (!bench::RunInChild(kImportsFlag, {path}, output) || !ReadRounds(output, rounds)) {
            std::fprintf(stderr, "the imports of a process failed\n");
            std::remove(path.c_str());
            return 1;
        }
        for (int import = 0; import < kImports; ++import)
            places[size_t(import)].push_back(rounds[size_t(import)]);
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    const long bytes = file && std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : 0;
    if (file)
        std::fclose(file);
    std::remove(path.c_str());
    if (!whole)
        return 1;

    std::printf("robot arm, %.2f MB, %d triangles: %d imports in each of %d processes, medians of each place\n",
                bytes / 1e6, 2 * (kArmSide - 1) * (kArmSide - 1), kImports, kProcesses);
    std::vector<Round> medians;
    for (int import = 0; import < kImports; ++import) {
        medians.push_back(MedianRound(places[size_t(import)]));
        PrintRound(("  import " + std::to_string(import + 1)).c_str(), medians.back());
    }
    const Round steady = MedianRound(std::vector<Round>(medians.end() - kSteadyImports, medians.end()));
    PrintRound("first", medians[0]);
    PrintRound("second", medians[1]);
    PrintRound("steady (last five)", steady);
    std::printf("second / steady %.2f (goal at most 1.20), first / steady %.2f\n",
                medians[1].mImport / steady.mImport, medians[0].mImport / steady.mImport);
    return 0;
}
