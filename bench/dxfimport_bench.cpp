// DXF scene import through KRudImporter against a floor measured in the
// same run: the same file's bytes read and tokenised into group-code
// pairs, with the codes and the numeric values converted.
//
// The file, written first, holds 300,000 3DFACE quads of a 600 x 500 grid
// on 8 layers, each layer a band of rows, and is imported by layer with
// the welding of equal vertices on and off. Goal: within 2 x the floor
// both ways; welding goes through a hash that gives the answer of a search
// of the whole vertex list.
//
// Measured (Release, 8-core machine shared with other builds, load 3.6 to
// 4.5, the floor itself moving between 82 and 156 ms from run to run),
// eight runs each, old and new in turns: welded 1.22 to 1.80 x, median
// 1.59, 139 to 191 ms (before: 1.80 to 2.57, median 2.40, 181 to 251 ms);
// not welded 1.15 to 1.73 x, median 1.58 (before 1.38 to 1.81, median
// 1.66). One import runs about 1.52 billion instructions welded and 1.29
// not welded, the floor 1.28 (callgrind); the gap in time is memory. Pairs
// are taken straight from the read buffer, codes of one or two digits told
// from their first three bytes and values first by their length,
// fixed-point decimals read from two words and short decimals with one
// exact product or quotient, and the polygons' material indices are
// written straight into the mesh.
// The weld is a table of 8-byte slots (a vertex's index and its cell's
// hash), probed linearly and at most half full, passed from a layer left to
// the next: a look-up reads a vertex only where the cell's hash is the
// same; a point's cell is hashed once per look-up, not at all for one of
// the last points answered (half the corners of a grid), and a point near
// its cell's centre is looked for in that cell alone. Which slots are
// taken is told by a bit each (16 KB for a layer's table of 1 MB), so that
// the look-up of a new point (one per face of a grid) reads no slot, and
// its own slot is written four new points later, its line fetched
// meanwhile; the table's lines read for points already there (the other
// look-up per face) are still the weld's main wait (fetching every
// corner's slot while the rest of its face was read cost 140 million
// instructions and was no faster). The bits and the waiting points made
// it 1.52 billion instructions instead of 1.47, and about 10 % faster.
// Memory: a page fault costs 10 to 40 us on this virtual machine, and a
// page handed back to the system comes back on its next use at about the
// cost of the floor's whole work per page of the file. Large blocks have
// their pages made present in one call when they are made or moved, and
// large blocks freed are kept (up to 64 MB, the last freed first) for the
// next requests: the blocks of a destroyed scene serve the next import, and
// an import's outgrown arrays the next layer's. The bench takes 20,600 page
// faults instead of 40,100; the first import of a process still fills about
// 35 MB of fresh memory (the meshes' 19 MB, their arrays' slack, the weld
// table), 200 to 270 ms; the second and third fill the first one's blocks.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/assimppeer.h"
#include "bench/benchcompare.h"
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

int main()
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
