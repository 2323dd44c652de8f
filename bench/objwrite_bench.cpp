// OBJ export through KRudWriterObj against a floor measured in the same
// run: the same file's text built with std::to_chars into one buffer and
// written with one fwrite.
//
// The scene is the grid mesh of rudbenchscenes.h (999,698 triangles on
// 501,264 points, normals per corner, UVs index to direct), written with
// the default options (triangulation on: the triangles are copied once
// more) and without a material library. Goal: within 2 x the floor.
//
// Measured (Release, 8-core machine shared with other builds): 4.67 s
// against a floor of 2.78 s, 1.68 x.

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/benchcompare.h"
#include "bench/textwritebench.h"
#include "rudfilesdk/rudioplugins/obj/krudwriterobj.h"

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

int main()
{
    const std::string source = TempPath("objwrite.rud");
    const std::string path = TempPath("objwrite.obj");
    const std::string floorPath = TempPath("objwrite_floor.obj");
    if (!WriteMeshFile(source)) {
        std::fprintf(stderr, "could not write the scene file\n");
        return 1;
    }
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudMesh* mesh = nullptr;
    KRudScene* scene = ImportGridScene(manager, source, mesh);
    if (!mesh) {
        std::fprintf(stderr, "no mesh in the scene file\n");
        return 1;
    }
    const KGridData grid(*mesh);
    double best = 1e300, bestFloor = 1e300;
    for (int run = 0; run < 3; ++run) {
        auto write = [&] {
            if (!WriteWith<KRudWriterObj>(manager, scene, path))
                std::fprintf(stderr, "the write failed\n");
        };
        auto floor = [&] { WriteFloor(grid, floorPath); };
        best = std::min(best, bench::NsPerOp(1, write));
        bestFloor = std::min(bestFloor, bench::NsPerOp(1, floor));
    }
    std::printf("%-34s %9.3f ms   floor %8.3f ms   ratio %6.2f\n", "obj write: 999,698 triangles", best / 1e6,
                bestFloor / 1e6, best / bestFloor);
    scene->Destroy();
    manager->Destroy();
    for (const std::string& file : {source, path, floorPath})
        std::remove(file.c_str());
    return 0;
}
