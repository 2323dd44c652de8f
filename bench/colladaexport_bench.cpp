// Collada export through KRudWriterCollada against a floor measured in the
// same run: the same document text built with std::to_chars into one
// buffer and written with one fwrite; beside it, assimp's export in
// Collada of the scene it read from the writer's file (bench/assimppeer.h).
//
// The scene is the mesh of the import benchmarks (bench/rudbenchscenes.h),
// read with KRudImporter: one mesh of about 1,000,000 triangles with
// per-corner normals (direct) and UVs (index-to-direct), its polygons of
// one material by polygon. The mesh is written as it is (no
// triangulation: it holds triangles already) with one <p> per triangle. What the export adds above the floor is the XML tree it
// builds in memory (the number lists and each group's <p> lists as texts
// the tree takes over, no node per <p>) and libxml2's saving of it. Goals:
// within 2 x the floor and 1.0 x assimp, the scene preparation (the
// scene made ready for the format and given back) at most a tenth of the
// export.
//
// Nodes: 100,000 nodes with a null each, side by side under the root,
// against ten writes of 10,000: the time a node takes must not grow with
// their number. Goal: within 1.2 x.
//
// Second: the same mesh with 100 materials by polygon and one diffuse
// texture by polygon over them all, against the same write without the
// texture. The texture costs one walk over the polygons' materials and
// one <texture> a material, not one a polygon; the goal is 1.1 x.
//
// Third: the texture on every material's diffuse channel instead, as a
// read leaves it, which the preparation moves into a layer element: its
// share of the export is printed (goal: at most a tenth).
//
// Sampled matrices ("rudbench colladaexport siblings" times these rows
// alone): 50 nodes side by side, each moving along x by 500 cubic keys
// whose times lie between frames and differ from node to node, written
// as single matrices, against the same with the keys on frames (goal
// 3 x), and 100 such nodes against 50 (goal 2.5 x): a node's samples cost
// the same whatever its siblings' times. Measured: 1.17 to 1.22 and 1.94
// to 2.02 (NOTES.md has the figures).

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/rudbenchscenes.h"
#include "bench/textwritebench.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/formats/collada/write/krudwritercollada.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

using namespace rudsdk_20102;
using namespace rudbench;

namespace {

// The document text of the mesh, as the writer lays it out, built in one
// buffer.
class KFloorText {
public:
    void Put(const char* text) { mText.append(text); }
    void Put(double value)
    {
        char text[64];
        const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
        mText.append(text, end);
    }
    void Put(int value)
    {
        char text[16];
        const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
        mText.append(text, end);
    }
    // count items of k numbers, one item a line.
    template <typename Item>
    void PutArray(const Item* items, int count, int k)
    {
        Put("<float_array count=\"");
        Put(count * k);
        Put("\">\n");
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < k; ++c) {
                Put(items[i][c]);
                Put(c + 1 < k ? " " : "\n");
            }
        }
        Put("</float_array>\n");
    }
    std::string& Text() { return mText; }

private:
    std::string mText;
};

bool WriteFloor(KRudMesh& mesh, const std::string& path)
{
    KFloorText text;
    text.Text().reserve(size_t(200) << 20);
    text.Put("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA><library_geometries><geometry><mesh>\n");
    text.PutArray(mesh.GetControlPoints(), mesh.GetControlPointsCount(), 3);
    KRudLayer& layer = *mesh.GetLayer(0);
    KRudLayerElementArrayTemplate<KRudVector4>& normals = layer.GetNormals()->GetDirectArray();
    KRudLayerElementArrayTemplate<KRudVector2>& uvs = layer.GetUVs()->GetDirectArray();
    KRudLayerElementArrayTemplate<int>& uvIndices = layer.GetUVs()->GetIndexArray();
    const int normalCount = normals.GetCount();
    const int uvCount = uvs.GetCount();
    const int indexCount = uvIndices.GetCount();
    KRudVector4* normalItems = normals.GetLocked(KRudLayerElementArray::eLOCK_READ);
    KRudVector2* uvItems = uvs.GetLocked(KRudLayerElementArray::eLOCK_READ);
    int* indexItems = uvIndices.GetLocked(KRudLayerElementArray::eLOCK_READ);
    text.PutArray(normalItems, normalCount, 3);
    text.PutArray(uvItems, uvCount, 2);
    text.Put("<polygons count=\"");
    text.Put(mesh.GetPolygonCount());
    text.Put("\">\n");
    for (int polygon = 0, pv = 0; polygon < mesh.GetPolygonCount(); ++polygon) {
        text.Put("<p>");
        for (int corner = 0; corner < mesh.GetPolygonSize(polygon); ++corner, ++pv) {
            if (corner > 0)
                text.Put(" ");
            text.Put(mesh.GetPolygonVertex(polygon, corner));
            text.Put(" ");
            text.Put(pv);
            text.Put(" ");
            text.Put(pv < indexCount ? indexItems[pv] : 0);
        }
        text.Put("</p>\n");
    }
    text.Put("</polygons></mesh></geometry></library_geometries></COLLADA>\n");
    normals.Release(&normalItems);
    uvs.Release(&uvItems);
    uvIndices.Release(&indexItems);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.Text().data(), 1, text.Text().size(), file) == text.Text().size();
    return std::fclose(file) == 0 && written;
}

// count nodes side by side, each moving along x by 500 keys a frame
// apart, on frames or between them at times of its own.
KRudScene* MakeMovingSiblings(KRudSdkManager* manager, int count, bool betweenFrames)
{
    KRudScene* scene = MakeSceneOfNodes(manager, count);
    const double frame = double(KTime::kTicksPerSecond) / 30.0;
    int index = 0;
    KRudVisitNodes(*scene->GetRootNode(), [&](KRudNode& node) {
        if (!node.GetParent())
            return;
        KRudProperty translation = node.FindProperty("Lcl Translation");
        translation.GetKFCurveNode(true);
        KFCurve* curve = translation.GetKFCurveOfCurrentTake("X");
        const double offset = betweenFrames ? 0.25 + 0.5 * double(index) / double(count) : 0.0;
        for (int k = 0; k < 500; ++k)
            curve->KeyAppendFast(KTime(int64_t((k + offset) * frame)), float(std::sin(0.05 * k + index)));
        ++index;
    });
    return scene;
}

bool CompareMovingSiblings(KRudSdkManager* manager, const std::string& target)
{
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Collada|SingleMatrix", true);
    KRudScene* between = MakeMovingSiblings(manager, 50, true);
    KRudScene* onFrames = MakeMovingSiblings(manager, 50, false);
    KRudScene* more = MakeMovingSiblings(manager, 100, true);
    bool ok = true;
    const auto write = [&](KRudScene* scene) { ok = WriteWith<KRudWriterCollada>(manager, scene, target) && ok; };
    auto writeBetween = [&] { write(between); };
    auto writeOnFrames = [&] { write(onFrames); };
    auto writeMore = [&] { write(more); };
    bench::Best best, bestOnFrames, bestMore;
    for (int run = 0; run < 5; ++run) {
        best.Take(bench::NsPerOp(1, writeBetween));
        bestOnFrames.Take(bench::NsPerOp(1, writeOnFrames));
        bestMore.Take(bench::NsPerOp(1, writeMore));
    }
    bench::PrintMs("50 siblings: between / on frames", best.mNs, bestOnFrames.mNs);
    bench::PrintMs("siblings between frames: 100 / 50", bestMore.mNs, best.mNs);
    between->Destroy();
    onFrames->Destroy();
    more->Destroy();
    std::remove(target.c_str());
    if (!ok)
        std::fprintf(stderr, "a write of the siblings failed\n");
    return ok;
}

}  // namespace

RUD_BENCHMARK("colladaexport")
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    const std::string folder = KPathGetTempDirectory().Buffer();
    const std::string source = folder + "/colladaexport_bench_" + std::to_string(getpid()) + ".rud";
    const std::string target = folder + "/colladaexport_bench_" + std::to_string(getpid()) + ".dae";
    const std::string floorPath = target + ".floor";
    if (argc > 1 && std::string(argv[1]) == "siblings") {
        const bool ok = CompareMovingSiblings(manager, target);
        manager->Destroy();
        return ok ? 0 : 1;
    }
    const std::string peerPath = folder + "/colladaexport_bench_" + std::to_string(getpid()) + "_assimp.dae";
    if (!WriteMeshFile(source)) {
        std::fprintf(stderr, "could not write %s\n", source.c_str());
        return 1;
    }
    KRudScene* scene = Import(manager, source);
    // The grid's node, a member of the scene, placed under its root node.
    KRudMesh* mesh = nullptr;
    KRudNode* meshNode = nullptr;
    for (int i = 0; !mesh && i < KRudObject::GetSrcObjectCount<KRudNode>(scene); ++i) {
        meshNode = KRudObject::GetSrcObject<KRudNode>(scene, i);
        if ((mesh = meshNode->GetMesh()) && !meshNode->GetParent())
            scene->GetRootNode()->AddChild(meshNode);
    }
    if (!mesh) {
        std::fprintf(stderr, "no mesh in %s\n", source.c_str());
        return 1;
    }
    KRudIOSettings::GetInstance()->SetBoolProp("Export|AdvOptGrp|Collada|Triangulate", false);
    KRudLayerElementMaterial* materials = GiveMaterialByPolygon(manager, *mesh);

    // assimp exports the scene it read from the writer's file.
    bool ok = WriteWith<KRudWriterCollada>(manager, scene, target);
    bench::AssimpScene peerScene(target);
    bench::Best best, bestFloor, bestPeer;
    for (int run = 0; run < 3; ++run) {
        auto write = [&] { ok = WriteWith<KRudWriterCollada>(manager, scene, target) && ok; };
        auto floor = [&] { ok = WriteFloor(*mesh, floorPath) && ok; };
        best.Take(bench::NsPerOp(1, write));
        bestFloor.Take(bench::NsPerOp(1, floor));
        bestPeer.Take(peerScene.ExportNs("collada", peerPath));
    }
    bench::PrintMs("collada export 1M triangles", best.mNs, bestFloor.mNs, {{"assimp", bestPeer.mNs}});
    PrintPreparationShare<KRudWriterCollada>(manager, scene, best.mNs, 3);

    // Nodes side by side under the root: the work a node must not grow
    // with their number.
    {
        KRudScene* many = MakeSceneOfNodes(manager, 100000);
        KRudScene* few = MakeSceneOfNodes(manager, 10000);
        bench::Compare(
            "collada export: 100,000 nodes vs 10 x 10,000", 100000,
            [&] { ok = WriteWith<KRudWriterCollada>(manager, many, target) && ok; },
            [&] {
                for (int file = 0; file < 10; ++file)
                    ok = WriteWith<KRudWriterCollada>(manager, few, target) && ok;
            },
            3);
        many->Destroy();
        few->Destroy();
    }

    // 100 materials by polygon, then one diffuse texture by polygon over
    // them all, against the same write without the texture.
    for (int i = 1; i < 100; ++i)
        meshNode->AddMaterial(KRudSurfaceLambert::Create(manager, ("Material" + std::to_string(i)).c_str()));
    KRudLayer& layer = *mesh->GetLayer(0);
    for (int polygon = 0; polygon < mesh->GetPolygonCount(); ++polygon)
        materials->GetIndexArray().SetAt(polygon, polygon % 100);
    const int diffuse = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
    auto* textures = static_cast<KRudLayerElementTexture*>(layer.CreateLayerElementOfType(diffuse));
    textures->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    textures->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    KRudTexture* texture = KRudTexture::Create(manager, "Checker");
    texture->SetFileName("/maps/checker.png");
    texture->SetMaterialMode(0);
    textures->GetDirectArray().Add(texture);
    textures->GetIndexArray().Resize(mesh->GetPolygonCount());
    const auto write = [&] { ok = WriteWith<KRudWriterCollada>(manager, scene, target) && ok; };
    // The floor's texture element names no texture (one warning a write).
    const auto showTexture = [&](KRudTexture* shown) { textures->GetDirectArray().SetAt(0, shown); };
    bench::Compare(
        "collada export + texture, 100 mat", mesh->GetPolygonCount(),
        [&] {
            showTexture(texture);
            write();
        },
        [&] {
            showTexture(nullptr);
            write();
        },
        3);

    // The texture on the materials' diffuse channel instead, as a read
    // leaves it: the preparation moves it into a layer element for the
    // write and back.
    layer.SetTextures(diffuse, nullptr);
    textures->Destroy();
    for (int m = 0; m < meshNode->GetMaterialCount(); ++m)
        KRudTextureLayerConverter::ConnectTextureToChannel(meshNode->GetMaterial(m), 0, texture);
    bench::Best bestTextured;
    for (int run = 0; run < 3; ++run)
        bestTextured.Take(bench::NsPerOp(1, write));
    std::printf("%-34s %9.3f ms\n", "collada export, material textures", bestTextured.mNs / 1e6);
    PrintPreparationShare<KRudWriterCollada>(manager, scene, bestTextured.mNs, 3);
    std::remove(source.c_str());
    std::remove(target.c_str());
    std::remove(floorPath.c_str());
    std::remove(peerPath.c_str());
    ok = CompareMovingSiblings(manager, target) && ok;
    manager->Destroy();
    if (!ok)
        std::fprintf(stderr, "a write failed\n");
    return ok ? 0 : 1;
}
