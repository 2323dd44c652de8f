#include "rudfilesdk/io/krudtexturelayerconverter.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/krudplugins/krudlayer/krudgeometry.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayer.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelements.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/krudplugins/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

const char* const kTextureChannelProperties[kTextureChannelCount] = {
    "DiffuseColor",     "DiffuseFactor", "EmissiveColor",      "EmissiveFactor",
    "AmbientColor",     "AmbientFactor", "SpecularColor",      "SpecularFactor",
    "ShininessExponent", "NormalMap",    "Bump",               "TransparentColor",
    "TransparencyFactor", "ReflectionColor", "ReflectionFactor", "DisplacementColor"};

namespace {

constexpr int kFirstChannelType = 13;

// What one polygon shows: compared and hashed as one block of bytes, so
// every byte is set (slots without a texture hold null and 0).
struct KRudTextureCombination {
    KRudSurfaceMaterial* mMaterial;
    int mMaterialIndex;
    KRudTexture* mTextures[kTextureChannelCount];
    int mBlendModes[kTextureChannelCount];
};

struct CombinationHash {
    size_t operator()(const KRudTextureCombination& c) const
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&c);
        uint64_t hash = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof(c); ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        return static_cast<size_t>(hash);
    }
};
struct CombinationEqual {
    bool operator()(const KRudTextureCombination& a, const KRudTextureCombination& b) const
    {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    }
};

// Layered textures are equal with the same sources and blend modes.
struct LayeredTextureHash {
    size_t operator()(const KRudLayeredTexture* layered) const
    {
        size_t hash = 0;
        const int count = KRudObject::GetSrcObjectCount<KRudTexture>(layered);
        for (int i = 0; i < count; ++i)
            hash = hash * 31 + std::hash<const void*>()(KRudObject::GetSrcObject<KRudTexture>(layered, i));
        return hash;
    }
};
struct LayeredTextureEqual {
    bool operator()(const KRudLayeredTexture* a, const KRudLayeredTexture* b) const { return a->IsEqual(*b); }
};

// Blend modes 1 to 4 carry over between texture elements and layered
// textures; any other value becomes 0.
int KeptBlendMode(int mode) { return mode >= 1 && mode <= 4 ? mode : 0; }

// The node's materials are its material sources, in connection order.
int NodeMaterialCount(const KRudNode* node) { return KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(node); }
KRudSurfaceMaterial* NodeMaterial(const KRudNode* node, int index)
{
    return KRudObject::GetSrcObject<KRudSurfaceMaterial>(node, index);
}
int AddNodeMaterial(KRudNode* node, KRudSurfaceMaterial* material)
{
    KRudProperty(node->GetRootProperty()).ConnectSrcObject(material);
    for (int i = NodeMaterialCount(node) - 1; i >= 0; --i) {
        if (NodeMaterial(node, i) == material)
            return i;
    }
    return -1;
}

std::vector<int> ReadIndices(KRudLayerElementArrayTemplate<int>& array)
{
    std::vector<int> indices(static_cast<size_t>(array.GetCount() > 0 ? array.GetCount() : 0));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = array.GetAt(static_cast<int>(i));
    return indices;
}

bool IsByPolygonOrAllSame(const KRudLayerElement* element, bool mesh)
{
    const auto mapping = element->GetMappingMode();
    return mapping == KRudLayerElement::eALL_SAME || (mesh && mapping == KRudLayerElement::eBY_POLYGON);
}

// The index an element gives polygon j: its only index when AllSame; -1
// when the element has none for it.
int IndexFor(const std::vector<int>& indices, bool allSame, int polygon)
{
    const size_t at = allSame ? 0 : static_cast<size_t>(polygon);
    return at < indices.size() ? indices[at] : -1;
}

// Where each texture element of an attribute sends polygon j.
struct KTextureSource {
    int mLayer;
    int mChannel;
    bool mAllSame;
    int mBlendMode;
    std::vector<int> mIndices;
    std::vector<KRudTexture*> mTextures;

    KRudTexture* TextureFor(int polygon) const
    {
        const int index = IndexFor(mIndices, mAllSame, polygon);
        return index >= 0 ? mTextures[static_cast<size_t>(index)] : nullptr;
    }
};

// Polygons that index the same materials and textures show the same
// combination: the raw indices stand for it until it is built.
struct RawKeyHash {
    size_t operator()(const std::vector<int>& key) const
    {
        size_t hash = 0;
        for (int index : key)
            hash = hash * 1000003u + static_cast<size_t>(index);
        return hash;
    }
};

void SetTextureUVSet(KRudTexture* texture, const KString& uvSet)
{
    KRudProperty property = texture->FindProperty("UVSet", true);
    if (property.IsValid())
        property.Set(&uvSet, eRUD_KSTRING);
}

// Equal when the arrays the reference mode uses hold the same bytes and
// the name and modes agree.
template <typename T>
bool IsSameLayerElement(KRudLayerElementTemplate<T>& a, KRudLayerElementTemplate<T>& b)
{
    if (a.GetName() != b.GetName() || a.GetMappingMode() != b.GetMappingMode() ||
        a.GetReferenceMode() != b.GetReferenceMode())
        return false;
    const auto mode = b.GetReferenceMode();
    if (mode != KRudLayerElement::eINDEX) {
        const int count = a.GetDirectArray().GetCount();
        if (count != b.GetDirectArray().GetCount())
            return false;
        for (int i = 0; i < count; ++i) {
            const T itemA = a.GetDirectArray().GetAt(i);
            const T itemB = b.GetDirectArray().GetAt(i);
            if (std::memcmp(&itemA, &itemB, sizeof(T)) != 0)
                return false;
        }
    }
    if (mode != KRudLayerElement::eDIRECT)
        return ReadIndices(a.GetIndexArray()) == ReadIndices(b.GetIndexArray());
    return true;
}

bool HasTextures(const KRudGeometry* geometry)
{
    for (int l = 0; l < geometry->GetLayerCount(); ++l) {
        for (int c = 0; c < kTextureChannelCount; ++c) {
            if (geometry->GetLayer(l)->GetTextures(kFirstChannelType + c))
                return true;
        }
    }
    return false;
}

}  // namespace

struct KRudTextureLayerConverter::Tables {
    explicit Tables(KRudSdkManager* manager) : mManager(manager) {}

    // The combination that polygon j shows; layers after the first add
    // their textures channel by channel, joined in layered textures.
    KRudTextureCombination BuildCombination(KRudNode* node, const std::vector<KTextureSource>& sources,
                                            int materialIndex, int polygon,
                                            KRudSurfaceMaterial* defaultMaterial, int& layeredNumber);
    // Gives the node one material clone per combination and renumbers the
    // polygons' material indices to the node's new materials.
    void ReplaceMaterials(KRudNode* node, const std::vector<KRudTextureCombination>& combinations,
                          std::vector<int>& materialIndices);
    KRudSurfaceMaterial* MaterialFor(const KRudTextureCombination& combination, KRudScene* scene);

    KRudSdkManager* mManager;
    std::unordered_map<KRudTextureCombination, KRudSurfaceMaterial*, CombinationHash, CombinationEqual>
        mCombinationMaterials{30};
    std::unordered_set<KRudLayeredTexture*, LayeredTextureHash, LayeredTextureEqual> mLayeredTextures{30};
};

KRudTextureCombination KRudTextureLayerConverter::Tables::BuildCombination(
    KRudNode* node, const std::vector<KTextureSource>& sources, int materialIndex, int polygon,
    KRudSurfaceMaterial* defaultMaterial, int& layeredNumber)
{
    KRudTextureCombination combination;
    std::memset(&combination, 0, sizeof(combination));
    combination.mMaterial = materialIndex == -1 ? defaultMaterial : NodeMaterial(node, materialIndex);
    combination.mMaterialIndex = materialIndex;
    std::vector<KRudLayeredTexture*> made;
    for (const KTextureSource& source : sources) {
        KRudTexture* texture = source.TextureFor(polygon);
        if (!texture)
            continue;
        const int c = source.mChannel;
        KRudTexture*& slot = combination.mTextures[c];
        if (!slot) {
            slot = texture;
            combination.mBlendModes[c] = source.mBlendMode;
        } else if (KRudLayeredTexture* layered = KRudCast<KRudLayeredTexture>(slot)) {
            // Its sources change: take it out of the table while they do.
            mLayeredTextures.erase(layered);
            KRudProperty(layered->GetRootProperty()).ConnectSrcObject(texture);
            layered->SetTextureBlendMode(KRudObject::GetSrcObjectCount<KRudTexture>(layered) - 1,
                                         source.mBlendMode);
        } else {
            KString name("NewLayeredTexture");
            name.AppendInt(layeredNumber++);
            layered = KRudLayeredTexture::Create(mManager, name.Buffer());
            if (!layered)
                continue;
            KRudProperty(layered->GetRootProperty()).ConnectSrcObject(slot);
            KRudProperty(layered->GetRootProperty()).ConnectSrcObject(texture);
            layered->SetTextureBlendMode(0, combination.mBlendModes[c]);
            layered->SetTextureBlendMode(1, source.mBlendMode);
            made.push_back(layered);
            slot = layered;
            combination.mBlendModes[c] = 0;
        }
    }
    // Equal layered textures are shared; a new one equal to a kept one goes.
    for (int c = 0; c < kTextureChannelCount; ++c) {
        KRudLayeredTexture* layered = KRudCast<KRudLayeredTexture>(combination.mTextures[c]);
        if (!layered)
            continue;
        KRudLayeredTexture* kept = *mLayeredTextures.insert(layered).first;
        if (kept != layered) {
            combination.mTextures[c] = kept;
            combination.mBlendModes[c] = 0;
        }
    }
    for (KRudLayeredTexture* layered : made) {
        if (mLayeredTextures.count(layered) == 0 || *mLayeredTextures.find(layered) != layered)
            layered->Destroy();
    }
    return combination;
}

KRudSurfaceMaterial* KRudTextureLayerConverter::Tables::MaterialFor(const KRudTextureCombination& combination,
                                                                     KRudScene* scene)
{
    KRudSurfaceMaterial*& clone = mCombinationMaterials[combination];
    if (!clone && combination.mMaterial) {
        clone = combination.mMaterial->TypedClone(scene, 2);
        for (int c = 0; clone && c < kTextureChannelCount; ++c)
            KRudTextureLayerConverter::ConnectTextureToChannel(clone, c, combination.mTextures[c]);
    }
    return clone;
}

void KRudTextureLayerConverter::Tables::ReplaceMaterials(KRudNode* node,
                                                         const std::vector<KRudTextureCombination>& combinations,
                                                         std::vector<int>& materialIndices)
{
    KRudScene* scene = node->GetScene();
    for (int i = NodeMaterialCount(node) - 1; i >= 0; --i) {
        if (scene)
            scene->RemoveMember(NodeMaterial(node, i));
    }
    KRudProperty(node->GetRootProperty()).DisconnectAllSrcObjectOfClass(KRudSurfaceMaterial::ClassId);

    // One old index can stand for several combinations; the first one
    // seen gives the index its material.
    std::unordered_map<int, int> newIndices;
    for (const KRudTextureCombination& combination : combinations) {
        KRudSurfaceMaterial* clone = MaterialFor(combination, scene);
        if (combination.mMaterialIndex == -1 || !clone || newIndices.count(combination.mMaterialIndex))
            continue;
        newIndices[combination.mMaterialIndex] = AddNodeMaterial(node, clone);
    }
    for (int& index : materialIndices) {
        if (index != -1)
            index = newIndices.count(index) ? newIndices[index] : -1;
    }
}

KRudTextureLayerConverter::KRudTextureLayerConverter(KRudSdkManager* manager,
                                                     KRudSurfaceMaterial* defaultMaterial)
    : mManager(manager), mDefaultMaterial(defaultMaterial), mTables(new Tables(manager))
{
}

KRudTextureLayerConverter::~KRudTextureLayerConverter() = default;

KRudSurfaceMaterial* KRudTextureLayerConverter::GetDefaultMaterial()
{
    if (!mDefaultMaterial)
        mDefaultMaterial = KRudSurfaceMaterial::Create(mManager, "DefaultMaterial");
    return mDefaultMaterial;
}

bool KRudTextureLayerConverter::ValidateLayers(KRudNode* node, KRudGeometry* geometry)
{
    if (!node || !geometry)
        return false;
    const int layerCount = geometry->GetLayerCount();
    if (layerCount == 0)
        return true;
    KRudMesh* mesh = KRudCast<KRudMesh>(geometry);
    const int polygonCount = mesh ? mesh->GetPolygonCount() : 0;

    for (int l = 1; l < layerCount; ++l) {
        if (geometry->GetLayer(l)->GetMaterials())
            return false;
    }
    KRudLayerElementMaterial* materials = geometry->GetLayer(0)->GetMaterials();
    if (!materials || materials->GetReferenceMode() != KRudLayerElement::eINDEX_TO_DIRECT ||
        !IsByPolygonOrAllSame(materials, mesh))
        return false;
    const std::vector<int> materialIndices = ReadIndices(materials->GetIndexArray());
    const bool allSame = materials->GetMappingMode() == KRudLayerElement::eALL_SAME;
    if (materialIndices.size() < static_cast<size_t>(allSame ? 1 : polygonCount))
        return false;
    const int materialCount = NodeMaterialCount(node);
    for (int index : materialIndices) {
        // Every index below -1 is refused: it would reach before the arrays.
        if (index < -1 || index >= materialCount)
            return false;
    }

    for (int l = 0; l < layerCount; ++l) {
        for (int c = 0; c < kTextureChannelCount; ++c) {
            KRudLayerElementTexture* textures = geometry->GetLayer(l)->GetTextures(kFirstChannelType + c);
            if (!textures)
                continue;
            if (textures->GetReferenceMode() != KRudLayerElement::eINDEX_TO_DIRECT ||
                !IsByPolygonOrAllSame(textures, mesh))
                return false;
            KRudLayerElementArrayTemplate<int>& indexArray = textures->GetIndexArray();
            if (textures->GetMappingMode() == KRudLayerElement::eBY_POLYGON) {
                while (indexArray.GetCount() >= 0 && indexArray.GetCount() < polygonCount)
                    indexArray.Add(-1);
            }
            const int directCount = textures->GetDirectArray().GetCount();
            for (int index : ReadIndices(indexArray)) {
                if (index < -1 || index >= directCount)
                    return false;
                if (index != -1 && !KRudCast<KRudTexture>(textures->GetDirectArray().GetAt(index)))
                    return false;
            }
        }
    }
    return true;
}

void KRudTextureLayerConverter::ConnectTextureToChannel(KRudSurfaceMaterial* material, int channel,
                                                        KRudTexture* texture)
{
    if (!material || !texture || channel < 0 || channel >= kTextureChannelCount)
        return;
    KRudProperty property = material->FindProperty(kTextureChannelProperties[channel], true);
    if (!property.IsValid())
        return;
    property.ConnectSrcObject(texture);
    KRudScene* scene = material->GetScene();
    if (scene && KRudProperty(texture->GetRootProperty()).GetDstObjectCountOfClass(KRudScene::ClassId) == 0)
        KRudProperty(scene->GetRootProperty()).ConnectSrcObject(texture);
}

bool KRudTextureLayerConverter::ConnectTexturesToMaterials(KRudScene* scene)
{
    if (!scene)
        return false;
    mTables->mCombinationMaterials.clear();
    mTables->mLayeredTextures.clear();
    bool result = true;
    const int nodeCount = KRudObject::GetSrcObjectCount<KRudNode>(scene);
    for (int i = 0; i < nodeCount; ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(scene, i);
        bool hasGeometry = false;
        for (int a = 0; a < node->GetNodeAttributeCount() && !hasGeometry; ++a)
            hasGeometry = KRudCast<KRudGeometry>(node->GetNodeAttributeByIndex(a)) != nullptr;
        if (hasGeometry)
            result = ConnectNodeTextures(node) && result;
    }
    return result;
}

bool KRudTextureLayerConverter::ConnectNodeTextures(KRudNode* node)
{
    if (!node)
        return false;
    bool hasGeometry = false;
    for (int a = 0; a < node->GetNodeAttributeCount(); ++a) {
        KRudGeometry* geometry = KRudCast<KRudGeometry>(node->GetNodeAttributeByIndex(a));
        if (!geometry)
            continue;
        hasGeometry = true;
        if (geometry->GetAttributeType() == KRudNodeAttribute::eSUBDIV)
            continue;
        const bool hasTextures = HasTextures(geometry);
        if (hasTextures)
            SupplyMaterial(node, geometry);
        if (!ValidateLayers(node, geometry))
            return false;
        if (!hasTextures)
            return true;
        if (!ConnectGeometryTextures(node, geometry))
            return false;
    }
    return hasGeometry;
}

void KRudTextureLayerConverter::SupplyMaterial(KRudNode* node, KRudGeometry* geometry)
{
    bool hasMaterialElement = false;
    for (int l = 0; l < geometry->GetLayerCount() && !hasMaterialElement; ++l)
        hasMaterialElement = geometry->GetLayer(l)->GetMaterials() != nullptr;
    if (hasMaterialElement && NodeMaterialCount(node) > 0)
        return;
    const KString name = KString(node->GetName()) + "Mat";
    KRudSurfaceMaterial* material = KRudSurfacePhong::Create(mManager, name.Buffer());
    KRudLayer* layer = geometry->GetLayer(0);
    if (!material || !layer)
        return;
    KRudLayerElementMaterial* element = layer->GetMaterials();
    if (!element)
        element = layer->SetMaterials(KRudLayerElementMaterial::Create(geometry, ""));
    if (!element)
        return;
    element->SetMappingMode(KRudLayerElement::eALL_SAME);
    element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    AddNodeMaterial(node, material);
    element->GetIndexArray().Resize(1);
    element->GetIndexArray().SetAt(0, 0);
}

bool KRudTextureLayerConverter::ConnectGeometryTextures(KRudNode* node, KRudGeometry* geometry)
{
    const int layerCount = geometry->GetLayerCount();
    KRudLayerElementMaterial* materialElement = geometry->GetLayer(0)->GetMaterials();

    // Name the UV sets, and tell each texture which set it uses.
    int uvSetNumber = 0;
    for (int l = 0; l < layerCount; ++l) {
        for (int c = 0; c < kTextureChannelCount; ++c) {
            KRudLayerElementUV* uvs = geometry->GetLayer(l)->GetUVs(kFirstChannelType + c);
            if (uvs && uvs->GetName().IsEmpty()) {
                KString name("UVSet");
                name.AppendInt(uvSetNumber++);
                uvs->SetName(name.Buffer());
            }
        }
    }
    std::vector<KTextureSource> sources;
    for (int l = 0; l < layerCount; ++l) {
        KRudLayer* layer = geometry->GetLayer(l);
        for (int c = 0; c < kTextureChannelCount; ++c) {
            KRudLayerElementTexture* element = layer->GetTextures(kFirstChannelType + c);
            if (!element)
                continue;
            KTextureSource source{l, c, element->GetMappingMode() == KRudLayerElement::eALL_SAME,
                                  KeptBlendMode(element->GetBlendMode()), ReadIndices(element->GetIndexArray()), {}};
            KRudLayerElementUV* uvs = layer->GetUVs(kFirstChannelType + c);
            if (!uvs)
                uvs = layer->GetUVs(kFirstChannelType);
            for (int t = 0; t < element->GetDirectArray().GetCount(); ++t) {
                KRudTexture* texture = element->GetDirectArray().GetAt(t);
                source.mTextures.push_back(texture);
                if (texture && uvs)
                    SetTextureUVSet(texture, uvs->GetName());
            }
            sources.push_back(std::move(source));
        }
    }

    // By-polygon elements make the steps below run per polygon, with the
    // material element turned by-polygon too.
    bool byPolygon = materialElement->GetMappingMode() == KRudLayerElement::eBY_POLYGON;
    for (const KTextureSource& source : sources)
        byPolygon = byPolygon || !source.mAllSame;
    KRudMesh* mesh = KRudCast<KRudMesh>(geometry);
    if (byPolygon && !mesh)
        return false;
    const int polygonCount = byPolygon ? mesh->GetPolygonCount() : 1;
    std::vector<int> materialIndices = ReadIndices(materialElement->GetIndexArray());
    if (materialElement->GetMappingMode() == KRudLayerElement::eALL_SAME)
        materialIndices.assign(static_cast<size_t>(polygonCount), materialIndices[0]);
    else
        materialIndices.resize(static_cast<size_t>(polygonCount));

    // The distinct combinations, in order of first use.
    std::vector<KRudTextureCombination> combinations;
    std::unordered_set<std::vector<int>, RawKeyHash> seen(static_cast<size_t>(polygonCount));
    std::vector<int> key(sources.size() + 1);
    int layeredNumber = 0;
    for (int j = 0; j < polygonCount; ++j) {
        key[0] = materialIndices[static_cast<size_t>(j)];
        for (size_t s = 0; s < sources.size(); ++s)
            key[s + 1] = IndexFor(sources[s].mIndices, sources[s].mAllSame, j);
        if (!seen.insert(key).second)
            continue;
        combinations.push_back(
            mTables->BuildCombination(node, sources, key[0], j, GetDefaultMaterial(), layeredNumber));
    }

    mTables->ReplaceMaterials(node, combinations, materialIndices);
    if (byPolygon) {
        materialElement->SetMappingMode(KRudLayerElement::eBY_POLYGON);
        materialElement->GetIndexArray().Resize(polygonCount);
    }
    for (int j = 0; j < polygonCount; ++j)
        materialElement->GetIndexArray().SetAt(j, materialIndices[static_cast<size_t>(j)]);

    CleanUpLayers(node, geometry);
    return true;
}

void KRudTextureLayerConverter::CleanUpLayers(KRudNode* node, KRudGeometry* geometry)
{
    const int layerCount = geometry->GetLayerCount();
    for (int l = 0; l < layerCount; ++l) {
        KRudLayer* layer = geometry->GetLayer(l);
        for (int c = 0; c < kTextureChannelCount; ++c) {
            if (KRudLayerElementTexture* textures = layer->GetTextures(kFirstChannelType + c)) {
                layer->SetTextures(kFirstChannelType + c, nullptr);
                textures->Destroy();
            }
        }
    }
    KRudProperty(node->GetRootProperty()).DisconnectAllSrcObjectOfClass(KRudTexture::ClassId);

    auto removeUVs = [](KRudLayer* layer, int channel) {
        KRudLayerElementUV* uvs = layer->GetUVs(kFirstChannelType + channel);
        layer->SetUVs(nullptr, kFirstChannelType + channel);
        uvs->Destroy();
    };
    // A channel's UV set repeated on a later layer goes.
    for (int c = 0; c < kTextureChannelCount; ++c) {
        for (int l = 1; l < layerCount; ++l) {
            KRudLayerElementUV* uvs = geometry->GetLayer(l)->GetUVs(kFirstChannelType + c);
            for (int earlier = 0; uvs && earlier < l; ++earlier) {
                KRudLayerElementUV* other = geometry->GetLayer(earlier)->GetUVs(kFirstChannelType + c);
                if (other && IsSameLayerElement(*uvs, *other)) {
                    removeUVs(geometry->GetLayer(l), c);
                    uvs = nullptr;
                }
            }
        }
    }
    // So does one repeated by a later channel of the same layer.
    for (int l = 0; l < layerCount; ++l) {
        KRudLayer* layer = geometry->GetLayer(l);
        for (int c = 1; c < kTextureChannelCount; ++c) {
            KRudLayerElementUV* uvs = layer->GetUVs(kFirstChannelType + c);
            for (int earlier = 0; uvs && earlier < c; ++earlier) {
                KRudLayerElementUV* other = layer->GetUVs(kFirstChannelType + earlier);
                if (other && IsSameLayerElement(*uvs, *other)) {
                    removeUVs(layer, c);
                    uvs = nullptr;
                }
            }
        }
    }
    // Every remaining UV set moves to a channel-0 slot.
    for (int l = 0; l < layerCount; ++l) {
        for (int c = 1; c < kTextureChannelCount; ++c) {
            KRudLayer* layer = geometry->GetLayer(l);
            KRudLayerElementUV* uvs = layer->GetUVs(kFirstChannelType + c);
            if (!uvs)
                continue;
            layer->SetUVs(nullptr, kFirstChannelType + c);
            if (layer->GetUVs(kFirstChannelType)) {
                const int added = geometry->CreateLayer();
                layer = geometry->GetLayer(added);
            }
            if (layer)
                layer->SetUVs(uvs, kFirstChannelType);
            else
                uvs->Destroy();
        }
    }
}

}  // namespace rudsdk_20102
