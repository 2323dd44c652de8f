// OBJ scene import through KRudImporter against a floor measured in the
// same run: the file's bytes read and every number parsed with
// std::from_chars into flat arrays (vertices, texture vertices, normals,
// face indices).
//
// The file, written first, holds a grid of 708 x 708 vertices with texture
// vertices and normals, in 999,698 triangles whose corners are written
// "v/vt/vn". Goals: the import within 1.5 x the floor, and faster than
// tinyobjloader (when the system has it) loading the same file into its
// own arrays. The peak of the bytes held through the allocation hooks
// during one import is compared with the bytes of the mesh read (points,
// polygons, UVs, normals); goal at most 2 x.
//
// Many small groups: a file of 20,000 groups of one triangle each (a scene
// of as many nodes written as OBJ), the peak bytes held during its import
// per face against a floor measured in the same run, the bytes per face
// the imported scene holds when the import is done (its nodes, meshes and
// layers). Goal: at most 1.5 x, the reader's own memory following what the
// file holds.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/assimppeer.h"
#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "bench/textlines.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

#ifdef RUD_BENCH_TINYOBJLOADER
#include <tiny_obj_loader.h>
#endif

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

bool WriteObjFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "# grid\ng grid\n");
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            std::fprintf(file, "v %.6f %.6f %.6f\n", x * 0.01, y * 0.01, (x ^ y) % 7 * 0.001);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            std::fprintf(file, "vt %.6f %.6f\n", double(x) / kGrid, double(y) / kGrid);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            std::fprintf(file, "vn 0.000000 0.000000 1.000000\n");
    for (int y = 0; y + 1 < kGrid; ++y)
        for (int x = 0; x + 1 < kGrid; ++x) {
            const int p = y * kGrid + x + 1;
            const int q = p + kGrid;
            std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", p, p, p, p + 1, p + 1, p + 1, q + 1,
                         q + 1, q + 1);
            std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", p, p, p, q + 1, q + 1, q + 1, q, q,
                         q);
        }
    return std::fclose(file) == 0;
}

struct FlatArrays {
    std::vector<double> mVertices, mTextureVertices, mNormals;
    std::vector<int> mCorners;
};

// The floor: the bytes read, every number of every line parsed.
size_t ParseFlat(const std::string& path, FlatArrays& arrays)
{
    arrays = FlatArrays();
    bench::ForEachLine(path, [&arrays](const char* p, const char* end) {
        const auto numbers = [&p, end](std::vector<double>& out) {
            while (p < end) {
                while (*p == ' ')
                    ++p;
                double value;
                const auto result = std::from_chars(p, end, value);
                if (result.ec != std::errc())
                    break;
                out.push_back(value);
                p = result.ptr;
            }
        };
        if (end - p < 2)
            return;
        if (p[0] == 'v' && p[1] == ' ') {
            p += 2;
            numbers(arrays.mVertices);
        } else if (p[0] == 'v' && p[1] == 't') {
            p += 3;
            numbers(arrays.mTextureVertices);
        } else if (p[0] == 'v' && p[1] == 'n') {
            p += 3;
            numbers(arrays.mNormals);
        } else if (p[0] == 'f' && p[1] == ' ') {
            p += 2;
            while (p < end) {
                int value;
                const auto result = std::from_chars(p, end, value);
                if (result.ec != std::errc())
                    break;
                arrays.mCorners.push_back(value);
                p = result.ptr;
                if (p < end && (*p == '/' || *p == ' '))
                    ++p;
            }
        }
    });
    return arrays.mCorners.size();
}

constexpr int kGroups = 20000;

// kGroups groups of one triangle each over three shared vertices.
bool WriteGroupsFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    for (int g = 0; g < kGroups; ++g)
        std::fprintf(file, "g g%d\nf 1 2 3\n", g);
    return std::fclose(file) == 0;
}

// The peak held during an import of the file of many groups, and what the
// scene holds after it, per face.
bool MeasureManyGroups(KRudSdkManager* manager, const std::string& path)
{
    if (!WriteGroupsFile(path))
        return false;
    KRudScene* scene = nullptr;
    size_t held = 0;
    const size_t peak = PeakHeldBytes([&] {
        const size_t before = KHeldBytes::sHeld;
        scene = Import(manager, path);
        held = KHeldBytes::sHeld - before;
    });
    FILE* file = std::fopen(path.c_str(), "rb");
    long fileBytes = 0;
    if (file && std::fseek(file, 0, SEEK_END) == 0)
        fileBytes = std::ftell(file);
    if (file)
        std::fclose(file);
    const int nodes = scene->GetRootNode()->GetChildCount(true);
    scene->Destroy();
    std::remove(path.c_str());
    std::printf("%-34s %9.0f B/face floor %8.0f B/face   ratio %6.2f   (%d nodes, file %.1f B/face)\n",
                "peak: 20,000 groups of one face", double(peak) / kGroups, double(held) / kGroups,
                double(peak) / double(held), nodes, double(fileBytes) / kGroups);
    return true;
}

KRudMesh* FindMesh(KRudScene& scene)
{
    const KRudProperty members(scene.GetRootProperty());
    for (int i = 0; i < members.GetSrcObjectCount(); ++i)
        if (KRudNode* node = KRudCast<KRudNode>(members.GetSrcObject(i)))
            if (KRudMesh* mesh = node->GetMesh())
                return mesh;
    return nullptr;
}

}  // namespace

RUD_BENCHMARK("objimport")
{
    const std::string path =
        KPathGetTempDirectory().Buffer() + std::string("objimport_") + std::to_string(getpid()) + ".obj";
    if (!WriteObjFile(path)) {
        std::fprintf(stderr, "could not write the file\n");
        return 1;
    }
    KRudSdkManager* manager = KRudSdkManager::Create();

    // Peak bytes of one import against the mesh's own bytes.
    KRudScene* scene = nullptr;
    const size_t peak = PeakHeldBytes([&] { scene = Import(manager, path); });
    KRudMesh* mesh = FindMesh(*scene);
    if (!mesh) {
        std::fprintf(stderr, "the mesh was not read\n");
        return 1;
    }
    const size_t geometry = GeometryBytes(*mesh);
    std::printf("mesh: %d polygons, %d UVs; peak %.1f MB held, geometry %.1f MB, ratio %.2f\n",
                mesh->GetPolygonCount(), mesh->GetTextureUVCount(), peak / 1e6, geometry / 1e6,
                double(peak) / double(geometry));
    scene->Destroy();
    if (!MeasureManyGroups(manager, path + ".groups.obj")) {
        std::fprintf(stderr, "could not write the file of groups\n");
        return 1;
    }

    bench::Best best, bestFloor, bestTiny, bestAssimp;
    FlatArrays arrays;
    for (int run = 0; run < 3; ++run) {
        KRudScene* imported = nullptr;
        auto import = [&] { imported = Import(manager, path); };
        auto floor = [&] { bench::Escape(ParseFlat(path, arrays)); };
        best.Take(bench::NsPerOp(1, import));
        imported->Destroy();
        bestFloor.Take(bench::NsPerOp(1, floor));
        bestAssimp.Take(bench::AssimpReadNs(path));
#ifdef RUD_BENCH_TINYOBJLOADER
        auto tiny = [&] {
            tinyobj::attrib_t attrib;
            std::vector<tinyobj::shape_t> shapes;
            std::vector<tinyobj::material_t> materials;
            std::string warn, err;
            tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), nullptr, false,
                             false);
            bench::Escape(attrib.vertices.size());
        };
        bestTiny.Take(bench::NsPerOp(1, tiny));
#endif
    }
#ifdef RUD_BENCH_TINYOBJLOADER
    bench::PrintMs("import: 1M-triangle OBJ", best.mNs, bestFloor.mNs,
                   {{"assimp", bestAssimp.mNs}, {"tinyobjloader", bestTiny.mNs}});
#else
    bench::PrintMs("import: 1M-triangle OBJ", best.mNs, bestFloor.mNs, {{"assimp", bestAssimp.mNs}});
    std::printf("tinyobjloader: not on this system, not compared\n");
#endif
    manager->Destroy();
    std::remove(path.c_str());
    return 0;
}
