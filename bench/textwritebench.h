// Benchmark helper of the writers' benchmarks: the grid mesh scene of
// rudbenchscenes.h imported once, its data taken out for the floors, a
// floor's text buffer filled with std::to_chars and written with one
// fwrite, the time of a writer's scene preparation, and the comparison of
// a text writer (OBJ, DXF) with such a floor and with assimp's export of
// the file it wrote.
#ifndef BENCH_TEXTWRITEBENCH_H
#define BENCH_TEXTWRITEBENCH_H

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/assimppeer.h"
#include "bench/benchcompare.h"
#include "bench/rudbenchscenes.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/io/krudstreamoptions.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"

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

// Gives the mesh's node one Lambert material, named by every polygon
// through a by-polygon material element, as a modelled mesh's usually
// are: the writers' scene preparation then walks the polygons' materials.
inline KRudLayerElementMaterial* GiveMaterialByPolygon(KRudSdkManager* manager, KRudMesh& mesh)
{
    mesh.GetNode()->AddMaterial(KRudSurfaceLambert::Create(manager, "Material0"));
    auto* materials = static_cast<KRudLayerElementMaterial*>(
        mesh.GetLayer(0)->CreateLayerElementOfType(KRudLayerElement::eMATERIAL));
    materials->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    materials->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    KRudLayerElementArrayTemplate<int>& indices = materials->GetIndexArray();
    indices.Resize(mesh.GetPolygonCount());
    if (int* items = indices.GetLocked(KRudLayerElementArray::eLOCK_WRITE)) {
        std::fill(items, items + mesh.GetPolygonCount(), 0);
        indices.Release(&items);
    }
    return materials;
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

// The time of a Writer's scene preparation alone: the scene prepared and
// given back, as a Write does around its output.
template <typename Writer>
double PreparationNs(KRudSdkManager* manager, KRudScene* scene)
{
    Writer writer(*manager, 0);
    auto prepare = [&] {
        writer.PreprocessScene(scene);
        writer.PostprocessScene(scene);
    };
    return bench::NsPerOp(1, prepare);
}

// Prints the best of runs preparations of the scene for Writer as a share
// of the write's best time, writeNs.
template <typename Writer>
void PrintPreparationShare(KRudSdkManager* manager, KRudScene* scene, double writeNs, int runs)
{
    bench::Best best;
    for (int run = 0; run < runs; ++run)
        best.Take(PreparationNs<Writer>(manager, scene));
    std::printf("%-34s %9.3f ms   %5.1f%% of the write\n", "  scene preparation", best.mNs / 1e6,
                100.0 * best.mNs / writeNs);
}

// The whole benchmark: the grid scene, its polygons of one material,
// written by Writer against floor(grid, path), best of three each, printed
// under name; with an assimpFormat, beside assimp's export in that format
// of the scene it read from the writer's file. The exit code.
template <typename Writer, typename Floor>
int CompareWrites(const char* name, const char* extension, Floor floor, const char* assimpFormat = nullptr)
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
    GiveMaterialByPolygon(manager, *mesh);
    const KGridData grid(*mesh);
    bool written = WriteWith<Writer>(manager, scene, path);
    std::unique_ptr<bench::AssimpScene> peerScene;
    if (assimpFormat)
        peerScene = std::make_unique<bench::AssimpScene>(path);
    const std::string peerPath = TempPath("textwrite_assimp") + extension;
    bench::Best best, bestFloor, bestPeer;
    for (int run = 0; run < 3; ++run) {
        auto write = [&] { written = WriteWith<Writer>(manager, scene, path) && written; };
        auto floorWrite = [&] { written = floor(grid, floorPath) && written; };
        best.Take(bench::NsPerOp(1, write));
        bestFloor.Take(bench::NsPerOp(1, floorWrite));
        if (peerScene)
            bestPeer.Take(peerScene->ExportNs(assimpFormat, peerPath));
    }
    if (peerScene)
        bench::PrintMs(name, best.mNs, bestFloor.mNs, {{"assimp", bestPeer.mNs}});
    else
        bench::PrintMs(name, best.mNs, bestFloor.mNs);
    PrintPreparationShare<Writer>(manager, scene, best.mNs, 3);
    scene->Destroy();
    manager->Destroy();
    // assimp's OBJ export puts its materials beside the file.
    const std::string peerMaterials = TempPath("textwrite_assimp") + ".mtl";
    for (const std::string& file : {source, path, floorPath, peerPath, peerMaterials})
        std::remove(file.c_str());
    if (!written)
        std::fprintf(stderr, "a write failed\n");
    return written ? 0 : 1;
}

}  // namespace rudbench

#endif  // BENCH_TEXTWRITEBENCH_H
