// The texture layer converter's reader pass over a mesh of a million
// polygons with by-polygon material and diffuse texture elements (4
// materials x 4 textures), against a floor that only builds each polygon's
// (material, texture) key from the same index arrays and counts it in an
// unordered_map. The pass consumes its texture element, so each run first
// puts copies of the original elements back; the floor does the same copies.
// Goal: within 3x of the floor.

#include "bench/benchcompare.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

namespace {

// Times ConnectTexturesToMaterials on a scene with one large mesh against a plain count of index
// pairs. The body builds the mesh, the materials, the textures and two index vectors once; after
// that the timed runs change only the elements on layer 0. Both timed lambdas begin with restore,
// which copies the vectors into fresh elements, so a run does not depend on what the one before it
// left behind. The floor removes its texture element itself at the end.
constexpr int kPolygons = 1000000;
// Used for materials and textures alike, so there are at most 4 * 4 = 16 different pairs.
constexpr int kKinds = 4;

// Resizing comes before locking, so that the pointer covers all the items written. Release takes
// the address of that pointer.
void FillIndices(KRudLayerElementArrayTemplate<int>& array, const std::vector<int>& indices)
{
    array.Resize(static_cast<int>(indices.size()));
    int* items = array.GetLocked(KRudLayerElementArray::eLOCK_WRITE);
    std::copy(indices.begin(), indices.end(), items);
    array.Release(&items);
}

// Only the index array is filled here. The materials themselves are connected to the node, four of
// them for the indices 0 to 3.
KRudLayerElementMaterial* MaterialElement(KRudMesh* mesh, const std::vector<int>& indices)
{
    KRudLayerElementMaterial* element = KRudLayerElementMaterial::Create(mesh, "");
    element->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    FillIndices(element->GetIndexArray(), indices);
    return element;
}

// Unlike the material element, this one carries its objects: they are added in vector order, so
// index k means textures[k].
KRudLayerElementTexture* TextureElement(KRudMesh* mesh, const std::vector<int>& indices,
                                        const std::vector<KRudTexture*>& textures)
{
    KRudLayerElementTexture* element = KRudLayerElementTexture::Create(mesh, "");
    element->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    for (KRudTexture* texture : textures)
        element->GetDirectArray().Add(texture);
    FillIndices(element->GetIndexArray(), indices);
    return element;
}

}  // namespace

RUD_BENCHMARK("texturelayerconverter")
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudScene* scene = KRudScene::Create(manager, "Scene");
    KRudNode* node = KRudNode::CreateInScene(scene, "Mesh");
    scene->GetRootNode()->AddChild(node);
    KRudMesh* mesh = KRudMesh::Create(manager, "Mesh");
    node->SetNodeAttribute(mesh);
    // All the triangles share these three control points. Their positions are not set, as the
    // floor reads nothing but the index arrays.
    mesh->InitControlPoints(3);
    for (int p = 0; p < kPolygons; ++p) {
        mesh->BeginPolygon();
        for (int corner = 0; corner < 3; ++corner)
            mesh->AddPolygon(corner);
    }
    // restore fetches layer 0 without a null check, so the layer must exist before the first run.
    mesh->CreateLayer();
    std::vector<KRudTexture*> textures;
    for (int k = 0; k < kKinds; ++k) {
        KRudProperty(node->GetRootProperty())
            .ConnectSrcObject(KRudSurfacePhong::Create(manager, ("Material" + std::to_string(k)).c_str()));
        textures.push_back(KRudTexture::Create(manager, ("Texture" + std::to_string(k)).c_str()));
    }
    std::vector<int> materialIndices(kPolygons);
    std::vector<int> textureIndices(kPolygons);
    // A fixed start value gives the same indices in every execution. The state is unsigned, so the
    // multiplication below wraps modulo 2^32 by definition.
    uint32_t state = 12345;
    for (int p = 0; p < kPolygons; ++p) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, the lowest two every 4 steps, so higher
        // bits are taken, and different ones for each index. The first state is 87628868, which
        // gives polygon 0 material 0 and texture 3.
        materialIndices[p] = static_cast<int>((state >> 8) % kKinds);
        textureIndices[p] = static_cast<int>((state >> 20) % kKinds);
    }

    auto restore = [&] {
        KRudLayer* layer = mesh->GetLayer(0);
        // Null on the first run. Later the previous run's material element is still on the layer
        // and is destroyed before its replacement is made.
        if (KRudLayerElementMaterial* old = layer->GetMaterials())
            old->Destroy();
        layer->SetMaterials(MaterialElement(mesh, materialIndices));
        layer->SetTextures(13, TextureElement(mesh, textureIndices, textures));
    };
    auto measured = [&] {
        // Inside the timed part on both sides, so its cost raises both times and draws their ratio
        // towards 1.
        restore();
        KRudTextureLayerConverter converter(manager);
        bench::Escape(converter.ConnectTexturesToMaterials(scene));
    };
    auto floor = [&] {
        restore();
        KRudLayer* layer = mesh->GetLayer(0);
        auto& materialArray = layer->GetMaterials()->GetIndexArray();
        auto& textureArray = layer->GetTextures(13)->GetIndexArray();
        const int* materialItems = materialArray.GetLocked(KRudLayerElementArray::eLOCK_READ);
        const int* textureItems = textureArray.GetLocked(KRudLayerElementArray::eLOCK_READ);
        std::unordered_map<uint64_t, int> counts;
        // The material goes into the high half of the key and the texture into the low half:
        // material 2 with texture 3 is 2 * 2^32 + 3 = 8589934595. Casting to 32 bits unsigned
        // first keeps a negative index from spreading its sign into the other half.
        for (int p = 0; p < kPolygons; ++p)
            ++counts[(static_cast<uint64_t>(static_cast<uint32_t>(materialItems[p])) << 32) |
                     static_cast<uint32_t>(textureItems[p])];
        bench::Escape(counts);
        // Release is given the address of a non-const pointer, hence the copies; the items are
        // only read.
        int* releaseMaterials = const_cast<int*>(materialItems);
        int* releaseTextures = const_cast<int*>(textureItems);
        materialArray.Release(&releaseMaterials);
        textureArray.Release(&releaseTextures);
        // The arrays were released first, since they belong to the element destroyed here.
        // Clearing the slot then leaves the layer without a texture element for the next restore.
        layer->GetTextures(13)->Destroy();
        layer->SetTextures(13, nullptr);
    };
    bench::Compare("texture layer reader pass (1M)", kPolygons, measured, floor, 5);
    manager->Destroy();
    return 0;
}
