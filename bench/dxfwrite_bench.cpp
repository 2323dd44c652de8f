// DXF export through KRudWriterDxf against a floor measured in the same
// run: the same file's text built with std::to_chars into one buffer and
// written with one fwrite.
//
// The scene is the grid mesh of rudbenchscenes.h (999,698 triangles on
// 501,264 points, normals and UVs, which DXF does not keep), written with
// the default options. Beyond 32,767 vertices and faces a polyface mesh
// cannot count, so both the writer and the floor cut the mesh into runs of
// 32,767 faces, each with the points it uses. Goal: within 2 x the floor.
//
// Measured (Release, 8-core machine shared with other builds): 2.40 to
// 2.90 s against a floor of 1.87 to 1.89 s, 1.28 to 1.54 x.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchregistry.h"
#include "bench/textwritebench.h"
#include "rudfilesdk/formats/dxf/krudwriterdxf.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

void Pair(KTextBuffer& text, const char* code, int value)
{
    text.Put(code);
    text.Put("\n   ");
    text.Number(value);
    text.Put('\n');
}

bool WriteFloor(const KGridData& grid, const std::string& path)
{
    KTextBuffer text(size_t(256) << 20);
    text.Put("999\nDurider Dxf writer for RUD\n  0\nSECTION\n  2\nENTITIES\n");
    const size_t faceCount = grid.mCorners.size() / 3;
    std::vector<int> local(grid.mPoints.size(), -1);
    std::vector<int> used;
    for (size_t first = 0; first < faceCount;) {
        size_t last = first;
        used.clear();
        for (; last < faceCount && last - first < 32767; ++last) {
            int added = 0;
            for (int c = 0; c < 3; ++c)
                added += local[grid.mCorners[3 * last + c]] < 0;
            if (used.size() + added > 32767)
                break;
            for (int c = 0; c < 3; ++c) {
                const int point = grid.mCorners[3 * last + c];
                if (local[point] < 0) {
                    local[point] = 0;
                    used.push_back(point);
                }
            }
        }
        std::sort(used.begin(), used.end());
        for (size_t i = 0; i < used.size(); ++i)
            local[used[i]] = int(i);
        text.Put("  0\nPOLYLINE\n  8\nGrid\n 66\n   1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n   64\n");
        Pair(text, " 71", int(used.size()));
        Pair(text, " 72", int(last - first));
        for (int point : used) {
            const KRudVector4& p = grid.mPoints[point];
            text.Put("  0\nVERTEX\n  8\nGrid\n 10\n");
            text.Number(p[0]);
            text.Put("\n 20\n");
            text.Number(-p[2]);
            text.Put("\n 30\n");
            text.Number(p[1]);
            text.Put("\n 70\n   192\n");
        }
        for (size_t f = first; f < last; ++f) {
            text.Put("  0\nVERTEX\n  8\nGrid\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n   128\n");
            Pair(text, " 71", local[grid.mCorners[3 * f + 2]] + 1);
            Pair(text, " 72", local[grid.mCorners[3 * f + 1]] + 1);
            Pair(text, " 73", local[grid.mCorners[3 * f]] + 1);
        }
        text.Put("  0\nSEQEND\n");
        for (int point : used)
            local[point] = -1;
        first = last;
    }
    text.Put("  0\nENDSEC\n  0\nEOF\n");
    return text.WriteTo(path);
}

}  // namespace

RUD_BENCHMARK("dxfwrite") { return CompareWrites<KRudWriterDxf>("dxf write: 999,698 triangles", ".dxf", WriteFloor); }
