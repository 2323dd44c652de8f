// 3DS export through KRudWriter3DS against a floor measured in the same
// run: the meshes' vertex, face and texture-vertex arrays packed
// little-endian into one buffer and written with one fwrite.
//
// The scene is built in code: 16 mesh nodes of 62,500 triangles each
// (1,000,000 in all) on a grid of 31,626 points, with normals and UVs by
// control point, one material and a diffuse texture, written with the
// default options. The writer does more than the floor: each point is
// placed in the world by the node's place and turned into the file's
// axes, every face gets a smoothing group from its normals and a material
// group, the toolkit puts every other record into its chunk tree before it
// writes it (each mesh's arrays are made when the write reaches the mesh
// and dropped once written), and the scene's layers are recorded and given
// back around the write. Goal: within 2 x the floor. The peak bytes held during a
// write (through the SDK's allocation hooks) and the file's size are
// printed beside it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "bench/textwritebench.h"
#include "rudfilesdk/base/kfilesystem.h"
#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "tests/base/kimagesamples.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

constexpr int kMeshes = 16;
constexpr int kColumns = 250;
constexpr int kRows = 125;  // 250 x 125 quads: 62,500 triangles

KRudMesh* AddGrid(KRudSdkManager* manager, KRudScene* scene, int index, KRudSurfaceMaterial* material,
                  KRudTexture* texture)
{
    const std::string name = "Grid" + std::to_string(index);
    KRudNode* node = KRudNode::CreateInScene(scene, name.c_str());
    scene->GetRootNode()->AddChild(node);
    node->SetDefaultTranslation(KRudVector4(index * 300.0, 0.0, 0.0));
    KRudMesh* mesh = KRudMesh::Create(manager, name.c_str());
    node->SetNodeAttribute(mesh);
    node->AddMaterial(material);
    const int width = kColumns + 1;
    mesh->InitControlPoints(width * (kRows + 1));
    KRudVector4* points = mesh->GetControlPoints();
    mesh->CreateLayer();
    KRudLayerElementNormal* normals = KRudLayerElementNormal::Create(mesh, "");
    normals->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
    KRudLayerElementUV* uvs = KRudLayerElementUV::Create(mesh, "map1");
    uvs->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
    for (int row = 0; row <= kRows; ++row) {
        for (int column = 0; column < width; ++column) {
            const double height = 0.1 * ((row * 7 + column * 13) % 11);
            points[row * width + column] = KRudVector4(column, height, row);
            normals->GetDirectArray().Add(KRudVector4(0.0, 1.0, 0.0, 0.0));
            uvs->GetDirectArray().Add(KRudVector2(double(column) / kColumns, double(row) / kRows));
        }
    }
    mesh->GetLayer(0)->SetNormals(normals);
    mesh->GetLayer(0)->SetUVs(uvs, 13);
    KRudLayerElementMaterial* materials = KRudLayerElementMaterial::Create(mesh, "");
    materials->SetMappingMode(KRudLayerElement::eALL_SAME);
    materials->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    materials->GetIndexArray().Add(0);
    mesh->GetLayer(0)->SetMaterials(materials);
    KRudLayerElementTexture* textures = KRudLayerElementTexture::Create(mesh, "");
    textures->SetMappingMode(KRudLayerElement::eALL_SAME);
    textures->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    textures->GetDirectArray().Add(texture);
    textures->GetIndexArray().Add(0);
    mesh->GetLayer(0)->SetTextures(13, textures);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int corner = row * width + column;
            mesh->BeginPolygon();
            mesh->AddPolygon(corner);
            mesh->AddPolygon(corner + 1);
            mesh->AddPolygon(corner + width + 1);
            mesh->BeginPolygon();
            mesh->AddPolygon(corner);
            mesh->AddPolygon(corner + width + 1);
            mesh->AddPolygon(corner + width);
        }
    }
    return mesh;
}

// The arrays a 3DS mesh holds, packed as the file packs them, in one
// fwrite.
bool WriteFloor(const std::vector<KRudMesh*>& meshes, const std::string& path)
{
    size_t total = 0;
    for (KRudMesh* mesh : meshes)
        total += 6 + mesh->GetControlPointsCount() * size_t(20) + mesh->GetPolygonCount() * size_t(8);
    std::vector<char> bytes(total);
    char* out = bytes.data();
    const auto put = [&out](const void* data, size_t size) {
        std::memcpy(out, data, size);
        out += size;
    };
    for (KRudMesh* mesh : meshes) {
        const int count = mesh->GetControlPointsCount();
        const KRudVector4* points = mesh->GetControlPoints();
        const uint16_t vertices = static_cast<uint16_t>(count);
        put(&vertices, 2);
        for (int i = 0; i < count; ++i) {
            const float p[3] = {float(points[i][0]), float(-points[i][2]), float(points[i][1])};
            put(p, sizeof p);
        }
        const uint16_t faces = static_cast<uint16_t>(mesh->GetPolygonCount());
        put(&faces, 2);
        const int* corners = mesh->GetPolygonVertices();
        for (int f = 0; f < faces; ++f) {
            const uint16_t face[4] = {uint16_t(corners[3 * f]), uint16_t(corners[3 * f + 1]),
                                      uint16_t(corners[3 * f + 2]), 7};
            put(face, sizeof face);
        }
        KRudLayerElementArrayTemplate<KRudVector2>& uvs = mesh->GetLayer(0)->GetUVs()->GetDirectArray();
        put(&vertices, 2);
        for (int i = 0; i < count; ++i) {
            const KRudVector2 uv = uvs.GetAt(i);
            const float t[2] = {float(uv[0]), float(uv[1])};
            put(t, sizeof t);
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

RUD_BENCHMARK("3dswrite")
{
    const std::string path = TempPath("3dswrite.3ds");
    const std::string floorPath = TempPath("3dswrite_floor.bin");
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudScene* scene = KRudScene::Create(manager, "Grids");
    KRudSurfaceMaterial* material = KRudSurfacePhong::Create(manager, "Grey");
    scene->AddMember(material);
    // The grids' diffuse texture, so that their UVs are written.
    const std::string image = TempPath("3dswrite_grid.tga");
    const std::string copy = KPathJoinAndClean(KPathGetFolder(path.c_str()).Buffer(),
                                               KPathGetFileName(image.c_str(), true).Buffer())
                                 .Buffer();
    // Only images are copied.
    if (FILE* file = std::fopen(image.c_str(), "wb")) {
        const std::string png = imagesample::Png();
        std::fwrite(png.data(), 1, png.size(), file);
        std::fclose(file);
    }
    KRudTexture* texture = KRudTexture::Create(manager, "Grid");
    texture->SetFileName(image.c_str());
    scene->AddMember(texture);
    std::vector<KRudMesh*> meshes;
    for (int i = 0; i < kMeshes; ++i)
        meshes.push_back(AddGrid(manager, scene, i, material, texture));

    // assimp exports the scene it read from the writer's file.
    bool written = WriteWith<KRudWriter3DS>(manager, scene, path);
    bench::AssimpScene peerScene(path);
    const std::string peerPath = TempPath("3dswrite_assimp.3ds");
    bench::Best best, bestFloor, bestPeer;
    for (int run = 0; run < 3; ++run) {
        auto write = [&] { written = WriteWith<KRudWriter3DS>(manager, scene, path) && written; };
        auto floorWrite = [&] { written = WriteFloor(meshes, floorPath) && written; };
        best.Take(bench::NsPerOp(1, write));
        bestFloor.Take(bench::NsPerOp(1, floorWrite));
        bestPeer.Take(peerScene.ExportNs("3ds", peerPath));
    }
    const size_t peak = PeakHeldBytes([&] { written = WriteWith<KRudWriter3DS>(manager, scene, path) && written; });
    bench::PrintMs("3ds write: 1,000,000 triangles", best.mNs, bestFloor.mNs, {{"assimp", bestPeer.mNs}});
    PrintPreparationShare<KRudWriter3DS>(manager, scene, best.mNs, 3);
    std::printf("peak %.1f MB held, file %.1f MB (floor %.1f MB)\n", peak / 1e6, KFileGetSize(path.c_str()) / 1e6,
                KFileGetSize(floorPath.c_str()) / 1e6);
    scene->Destroy();
    manager->Destroy();
    for (const std::string& file : {path, floorPath, peerPath, image, copy})
        std::remove(file.c_str());
    if (!written) {
        std::fprintf(stderr, "a write failed\n");
        return 1;
    }
    return 0;
}
