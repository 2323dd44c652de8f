// DXF scene import through KRudImporter against a floor measured in the
// same run: the same file's bytes read and tokenised into group-code
// pairs, with the codes and the numeric values converted.
//
// The file, written first, holds 300,000 3DFACE quads of a 600 x 500 grid
// on 8 layers, each layer a band of rows, and is imported by layer with
// the welding of equal vertices on and off. Goal: within 2 x the floor
// both ways; welding goes through a hash that gives the answer of a search
// of the whole vertex list.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/assimppeer.h"
#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "bench/textlines.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/krudiosettings.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

constexpr int kColumns = 600;
constexpr int kRows = 500;
constexpr int kLayers = 8;

bool WriteDxfFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n%d\n", kLayers);
    for (int layer = 0; layer < kLayers; ++layer)
        std::fprintf(file, "0\nLAYER\n2\nBand%d\n70\n0\n62\n%d\n6\nCONTINUOUS\n", layer, layer + 1);
    std::fprintf(file, "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n");
    for (int y = 0; y < kRows; ++y) {
        const int layer = y * kLayers / kRows;
        for (int x = 0; x < kColumns; ++x) {
            const double corners[4][2] = {{x * 0.5, y * 0.5},
                                          {(x + 1) * 0.5, y * 0.5},
                                          {(x + 1) * 0.5, (y + 1) * 0.5},
                                          {x * 0.5, (y + 1) * 0.5}};
            std::fprintf(file, "0\n3DFACE\n8\nBand%d\n", layer);
            for (int c = 0; c < 4; ++c)
                std::fprintf(file, "%d\n%.6f\n%d\n%.6f\n%d\n%.6f\n", 10 + c, corners[c][0], 20 + c,
                             corners[c][1], 30 + c, 0.0);
        }
    }
    std::fprintf(file, "0\nENDSEC\n0\nEOF\n");
    return std::fclose(file) == 0;
}

// The floor: every pair's code and every numeric value converted.
double TokenisePairs(const std::string& path)
{
    double sink = 0.0;
    int code = 0;
    bool isCode = true;
    bench::ForEachLine(path, [&](const char* line, const char* end) {
        if (isCode) {
            std::from_chars(line, end, code);
        } else if (code >= 10 && code < 60) {
            double value = 0.0;
            std::from_chars(line, end, value);
            sink += value;
        } else if (code >= 60 && code < 100) {
            int value = 0;
            std::from_chars(line, end, value);
            sink += value;
        } else {
            sink += line < end ? *line : 0;
        }
        isCode = !isCode;
    });
    return sink;
}

}  // namespace

RUD_BENCHMARK("dxfimport")
{
    const std::string path =
        KPathGetTempDirectory().Buffer() + std::string("dxfimport_") + std::to_string(getpid()) + ".dxf";
    if (!WriteDxfFile(path)) {
        std::fprintf(stderr, "could not write the file\n");
        return 1;
    }
    KRudSdkManager* manager = KRudSdkManager::Create();
    for (const bool weld : {true, false}) {
        KRudIOSettings::GetInstance()->SetBoolProp("Import|AdvOptGrp|Dxf|WeldVertices", weld);
        bench::Best best, bestFloor, bestAssimp;
        for (int run = 0; run < 3; ++run) {
            KRudScene* imported = nullptr;
            auto import = [&] { imported = Import(manager, path); };
            auto floor = [&] { bench::Escape(TokenisePairs(path)); };
            best.Take(bench::NsPerOp(1, import));
            imported->Destroy();
            bestFloor.Take(bench::NsPerOp(1, floor));
            bestAssimp.Take(bench::AssimpReadNs(path));
        }
        bench::PrintMs(weld ? "import: 300,000 faces, welded" : "import: 300,000 faces, not welded", best.mNs,
                       bestFloor.mNs, {{"assimp", bestAssimp.mNs}});
    }
    manager->Destroy();
    std::remove(path.c_str());
    return 0;
}
