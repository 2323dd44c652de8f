// OBJ export through KRudWriterObj against a floor measured in the same
// run: the same file's text built with std::to_chars into one buffer and
// written with one fwrite.
//
// The scene is the grid mesh of rudbenchscenes.h (999,698 triangles on
// 501,264 points, normals per corner, UVs index to direct), written with
// the default options (triangulation on: the triangles are copied once
// more) and without a material library. Goal: within 2 x the floor.
//
// Measured (Release, 8-core machine shared with other builds): 4.67 to
// 5.31 s against a floor of 2.78 to 2.92 s, 1.68 to 1.82 x.

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/benchregistry.h"
#include "bench/textwritebench.h"
#include "rudfilesdk/formats/obj/krudwriterobj.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

bool WriteFloor(const KGridData& grid, const std::string& path)
{
    KTextBuffer text(size_t(64) << 20);
    text.Put("# \n# Wavefront OBJ file\n# Created with Durider RUD\n# \ng Grid\n");
    for (const KRudVector4& p : grid.mPoints) {
        text.Put("v ");
        text.Number(p[0]);
        text.Put(' ');
        text.Number(p[1]);
        text.Put(' ');
        text.Number(p[2]);
        text.Put('\n');
    }
    for (const KRudVector2& uv : grid.mUVs) {
        text.Put("vt ");
        text.Number(uv[0]);
        text.Put(' ');
        text.Number(uv[1]);
        text.Put('\n');
    }
    for (const KRudVector4& n : grid.mNormals) {
        text.Put("vn ");
        text.Number(n[0]);
        text.Put(' ');
        text.Number(n[1]);
        text.Put(' ');
        text.Number(n[2]);
        text.Put('\n');
    }
    for (size_t k = 0; k < grid.mCorners.size(); ++k) {
        text.Put(k % 3 == 0 ? "f " : " ");
        text.Number(grid.mCorners[k] + 1);
        text.Put('/');
        text.Number(grid.mCornerUVs[k] + 1);
        text.Put('/');
        text.Number(grid.mCornerNormals[k] + 1);
        if (k % 3 == 2)
            text.Put('\n');
    }
    return text.WriteTo(path);
}

}  // namespace

RUD_BENCHMARK("objwrite") { return CompareWrites<KRudWriterObj>("obj write: 999,698 triangles", ".obj", WriteFloor, "obj"); }
