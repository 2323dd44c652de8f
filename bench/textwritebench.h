// Benchmark helper of the text writers' benchmarks (OBJ, DXF): the grid
// mesh scene of rudbenchscenes.h imported once, its data taken out for the
// floors, a floor's text buffer filled with std::to_chars and written with
// one fwrite, and the comparison of the writer with such a floor.
#ifndef BENCH_TEXTWRITEBENCH_H
#define BENCH_TEXTWRITEBENCH_H

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/io/krudwritermesh.h"

namespace rudbench {

// A path in the temporary folder, of this process.
inline std::string TempPath(const char* name)
{
    return KPathGetTempDirectory().Buffer() + std::to_string(getpid()) + "_" + name;
}

// The grid mesh scene of WriteMeshFile, imported from path, with its node
// put under the root (the file holds no connections); its mesh in mesh.
inline KRudScene* ImportGridScene(KRudSdkManager* manager, const std::string& path, KRudMesh*& mesh)
{
    KRudScene* scene = Import(manager, path);
    mesh = nullptr;
    const KRudProperty members(scene->GetRootProperty());
    for (int i = 0; !mesh && i < members.GetSrcObjectCount(); ++i) {
        KRudNode* node = KRudCast<KRudNode>(members.GetSrcObject(i));
        if (node && node->GetMesh()) {
            mesh = node->GetMesh();
            if (!node->GetParent())
                scene->GetRootNode()->AddChild(node);
        }
    }
    return scene;
}

// The grid mesh's data as the floors write it: points, UV and normal
// items, and per corner its point, UV and normal.
struct KGridData {
    std::vector<KRudVector4> mPoints;
    std::vector<KRudVector2> mUVs;
    std::vector<KRudVector4> mNormals;
    std::vector<int> mCorners, mCornerUVs, mCornerNormals;

    explicit KGridData(KRudMesh& mesh)
    {
        mPoints.assign(mesh.GetControlPoints(), mesh.GetControlPoints() + mesh.GetControlPointsCount());
        KRudElementItems<KRudVector2> uvs;
        KRudElementItems<KRudVector4> normals;
        uvs.Read(mesh.GetLayer(0)->GetUVs());
        normals.Read(mesh.GetLayer(0)->GetNormals());
        mUVs = uvs.mItems;
        mNormals = normals.mItems;
        const int* corners = mesh.GetPolygonVertices();
        for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
            const int start = mesh.GetPolygonVertexIndex(p);
            for (int k = start; k < start + mesh.GetPolygonSize(p); ++k) {
                mCorners.push_back(corners[k]);
                mCornerUVs.push_back(uvs.ItemOf(p, k, corners[k]));
                mCornerNormals.push_back(normals.ItemOf(p, k, corners[k]));
            }
        }
    }
};

// A floor's file text, numbers by std::to_chars.
class KTextBuffer {
public:
    explicit KTextBuffer(size_t reserve) { mText.reserve(reserve); }
    void Put(const char* text) { mText.append(text); }
    void Put(char c) { mText.push_back(c); }
    template <typename T>
    void Number(T value)
    {
        char digits[64];
        mText.append(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
    }
    // One fwrite of the whole text.
    bool WriteTo(const std::string& path) const
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(mText.data(), 1, mText.size(), file) == mText.size();
        return std::fclose(file) == 0 && written;
    }

private:
    std::string mText;
};

// The scene written to path by a new Writer with its own options.
template <typename Writer>
bool WriteWith(KRudSdkManager* manager, KRudScene* scene, const std::string& path)
{
    Writer writer(*manager, 0);
    KRudStreamOptions* options = writer.GetWriteOptions();
    bool written = writer.FileCreate(path.c_str()) && writer.Write(scene, options);
    written = writer.FileClose() && written;
    options->Destroy();
    return written;
}

// The whole benchmark: the grid scene written by Writer against
// floor(grid, path), best of three each, printed under name. The exit code.
template <typename Writer, typename Floor>
int CompareWrites(const char* name, const char* extension, Floor floor)
{
    const std::string source = TempPath("textwrite.rud");
    const std::string path = TempPath("textwrite") + extension;
    const std::string floorPath = TempPath("textwrite_floor") + extension;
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
    bool written = true;
    for (int run = 0; run < 3; ++run) {
        auto write = [&] { written = WriteWith<Writer>(manager, scene, path) && written; };
        auto floorWrite = [&] { written = floor(grid, floorPath) && written; };
        best = std::min(best, bench::NsPerOp(1, write));
        bestFloor = std::min(bestFloor, bench::NsPerOp(1, floorWrite));
    }
    std::printf("%-34s %9.3f ms   floor %8.3f ms   ratio %6.2f\n", name, best / 1e6, bestFloor / 1e6,
                best / bestFloor);
    scene->Destroy();
    manager->Destroy();
    for (const std::string& file : {source, path, floorPath})
        std::remove(file.c_str());
    if (!written)
        std::fprintf(stderr, "a write failed\n");
    return written ? 0 : 1;
}

}  // namespace rudbench

#endif  // BENCH_TEXTWRITEBENCH_H
