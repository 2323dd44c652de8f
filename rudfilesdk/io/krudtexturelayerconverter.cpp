#include "rudfilesdk/io/krudtexturelayerconverter.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudlayeredtexture.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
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

// Hashed a word at a time: every node converted looks its combinations up.
static_assert(sizeof(KRudTextureCombination) % sizeof(uint64_t) == 0,
              "a combination is a whole number of words");
struct CombinationHash {
    size_t operator()(const KRudTextureCombination& c) const
    {
        const char* bytes = reinterpret_cast<const char*>(&c);
        uint64_t hash = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof(c); i += sizeof(uint64_t)) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + i, sizeof word);
            hash = (hash ^ word) * 1099511628211ull;
            hash ^= hash >> 29;
        }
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

// Index arrays are read (KRudCopyLayerElementItems) and written as whole
// blocks: a by-polygon element can hold millions of indices.

// Whether every index of the array passes check (true for none), read in
// place: the checks run on every node of every read. Indices that cannot
// be borrowed do not pass.
template <class Check>
bool AllIndices(KRudLayerElementArrayTemplate<int>& array, Check check)
{
    const int count = array.GetCount();
    int* items = count > 0 ? array.GetLocked(KRudLayerElementArray::eLOCK_READ) : nullptr;
    bool passed = count <= 0 || items;
    for (int i = 0; items && passed && i < count; ++i)
        passed = check(items[i]);
    if (items)
        array.Release(&items);
    return passed;
}

bool WriteIndices(KRudLayerElementArrayTemplate<int>& array, const std::vector<int>& indices)
{
    array.Resize(static_cast<int>(indices.size()));
    if (indices.empty())
        return true;
    int* items = array.GetLocked(KRudLayerElementArray::eLOCK_WRITE);
    if (!items)
        return false;
    std::copy(indices.begin(), indices.end(), items);
    array.Release(&items);
    return true;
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
// combination: the raw indices (material, then each texture element's)
// stand for it until it is built. Validated indices lie in -1..count - 1,
// so a key usually packs into one number in mixed radix; keys too wide for
// 64 bits are kept whole.
class RawKeySet {
public:
    RawKeySet(int materialCount, const std::vector<KTextureSource>& sources)
    {
        mRadices.push_back(static_cast<uint64_t>(materialCount) + 1);
        for (const KTextureSource& source : sources)
            mRadices.push_back(static_cast<uint64_t>(source.mTextures.size()) + 1);
        uint64_t product = 1;
        for (uint64_t radix : mRadices) {
            if (product > UINT64_MAX / radix)
                mPacked = false;
            product *= radix;
        }
    }

    // True the first time the key is seen.
    bool Insert(const std::vector<int>& key)
    {
        if (!mPacked)
            return mWideKeys.insert(key).second;
        uint64_t packed = 0;
        for (size_t i = 0; i < key.size(); ++i)
            packed = packed * mRadices[i] + static_cast<uint64_t>(key[i] + 1);
        return mPackedKeys.insert(packed).second;
    }

private:
    struct WideKeyHash {
        size_t operator()(const std::vector<int>& key) const
        {
            size_t hash = 0;
            for (int index : key)
                hash = hash * 1000003u + static_cast<size_t>(index);
            return hash;
        }
    };

    std::vector<uint64_t> mRadices;
    bool mPacked = true;
    std::unordered_set<uint64_t> mPackedKeys;
    std::unordered_set<std::vector<int>, WideKeyHash> mWideKeys;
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
        return KRudLayerElementItems(a.GetIndexArray()) == KRudLayerElementItems(b.GetIndexArray());
    return true;
}

KRudGeometry* FirstGeometry(const KRudNode* node)
{
    for (int a = 0; a < node->GetNodeAttributeCount(); ++a) {
        if (KRudGeometry* geometry = KRudCast<KRudGeometry>(node->GetNodeAttributeByIndex(a)))
            return geometry;
    }
    return nullptr;
}

// A clone takes its material's values, not its connections: what is
// connected to any of the material's properties (the textures and layered
// textures of channels the layers do not name among them) is connected to
// the clone's property of that name too.
void CopyPropertySources(const KRudSurfaceMaterial& from, KRudSurfaceMaterial& to)
{
    for (KRudProperty property = from.GetFirstProperty(); property.IsValid();
         property = from.GetNextProperty(property)) {
        const int objects = property.GetSrcObjectCount();
        const int properties = property.GetSrcPropertyCount();
        if (objects == 0 && properties == 0)
            continue;
        KRudProperty copy = to.FindPropertyHierarchical(property.GetHierarchicalName().Buffer());
        if (!copy.IsValid())
            continue;
        for (int i = 0; i < objects; ++i)
            copy.ConnectSrcObject(property.GetSrcObject(i));
        for (int i = 0; i < properties; ++i)
            copy.ConnectSrcProperty(property.GetSrcPropertyByIndex(i));
    }
}

// Whether an object other than node and the scene holds the material: a
// surface that shows it beside node's geometry, say. Such a material stays
// a member of the scene while it is held, for a holder of an object the
// scene no longer has would lose it on the next write.
bool HeldBeyond(const KRudSurfaceMaterial& material, const KRudNode* node, const KRudScene* scene)
{
    const KRudProperty root(material.GetRootProperty());
    const int count = root.GetDstObjectCountOfClass(KRudObject::ClassId);
    for (int i = 0; i < count; ++i) {
        const KRudObject* holder = root.GetDstObjectOfClass(KRudObject::ClassId, i);
        if (holder != node && holder != scene)
            return true;
    }
    return false;
}

// A texture of a material channel with its blend mode there.
struct KChannelTexture {
    KRudTexture* mTexture;
    int mBlendMode;
};

// The textures of a layered texture in order, nested ones expanded in place.
// The layered textures under way are kept on a list of their own, for they
// nest as deep as a file has them; one met again inside itself is not
// expanded again.
void ExpandLayeredTexture(KRudLayeredTexture* layered, std::vector<KChannelTexture>& entries)
{
    struct Open {
        KRudLayeredTexture* mLayered;
        int mCount;
        int mNext;
    };
    std::vector<Open> open;
    std::unordered_set<const KRudLayeredTexture*> underWay;
    const auto enter = [&](KRudLayeredTexture* entered) {
        if (underWay.insert(entered).second)
            open.push_back({entered, KRudObject::GetSrcObjectCount<KRudTexture>(entered), 0});
    };
    enter(layered);
    while (!open.empty()) {
        Open& last = open.back();
        if (last.mNext >= last.mCount) {
            underWay.erase(last.mLayered);
            open.pop_back();
            continue;
        }
        const int i = last.mNext++;
        KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(last.mLayered, i);
        if (!texture)
            continue;
        if (KRudLayeredTexture* nested = KRudCast<KRudLayeredTexture>(texture)) {
            enter(nested);
            continue;
        }
        int mode = 0;
        last.mLayered->GetTextureBlendMode(i, mode);
        entries.push_back({texture, KeptBlendMode(mode)});
    }
}

std::vector<KChannelTexture> ChannelTextures(const KRudProperty& channel)
{
    std::vector<KChannelTexture> entries;
    if (auto* layered = KRudCast<KRudLayeredTexture>(
            channel.GetSrcObjectOfClass(KRudLayeredTexture::ClassId, 0)))
        ExpandLayeredTexture(layered, entries);
    else if (auto* texture = KRudCast<KRudTexture>(channel.GetSrcObjectOfClass(KRudTexture::ClassId, 0)))
        entries.push_back({texture, 0});
    return entries;
}

KString UVSetOf(const KRudTexture* texture)
{
    KString uvSet;
    KRudProperty property = texture->FindProperty("UVSet", true);
    if (property.IsValid())
        property.Get(&uvSet, eRUD_KSTRING);
    return uvSet;
}

// A UV set taken off its layer while textures are placed.
struct KDetachedUVs {
    KRudLayerElementUV* mElement;
    bool mPlaced;
};

// A texture a node's material shows in a channel, as the writer pass
// places it, with the UV set it names and the texture element it last went
// into.
struct KMaterialTexture {
    int mType;  // the channel's layer element type
    KRudTexture* mTexture;
    int mBlendMode;
    KString mUVSet;
    KDetachedUVs* mUVs;  // the detached UV set of that name, or null
    KRudLayerElementTexture* mElement;
    int mPosition;  // of the texture in mElement's direct array
};

// The textures of each of the node's materials, channel by channel:
// material m's are textures[first[m]] up to textures[first[m + 1]].
// detached must not change while the list is used.
void ListMaterialTextures(KRudNode* node, std::vector<KDetachedUVs>& detached,
                          std::vector<KMaterialTexture>& textures, std::vector<size_t>& first)
{
    const int materialCount = node->GetMaterialCount();
    for (int m = 0; m < materialCount; ++m) {
        first.push_back(textures.size());
        KRudSurfaceMaterial* material = node->GetMaterial(m);
        if (!material)
            continue;
        KRudPropertyHandle root = material->GetRootProperty();
        root.BeginCreateOrFindProperty();
        for (int c = 0; c < kTextureChannelCount; ++c) {
            KRudProperty channel = material->FindProperty(kTextureChannelProperties[c], true);
            if (!channel.IsValid())
                continue;
            for (const KChannelTexture& entry : ChannelTextures(channel)) {
                KString uvSet = UVSetOf(entry.mTexture);
                KDetachedUVs* uvs = nullptr;
                for (KDetachedUVs& candidate : detached) {
                    if (!uvs && candidate.mElement->GetName() == uvSet)
                        uvs = &candidate;
                }
                textures.push_back({kFirstChannelType + c, entry.mTexture, entry.mBlendMode, uvSet, uvs, nullptr, -1});
            }
        }
        root.EndCreateOrFindProperty();
    }
    first.push_back(textures.size());
}

// Puts uvs into the channel-0 slot of the first layer where it is free, or
// of a new layer.
void PutIntoFreeChannelZero(KRudGeometry* geometry, KRudLayerElementUV* uvs)
{
    for (int l = 0; l < geometry->GetLayerCount(); ++l) {
        if (!geometry->GetLayer(l)->GetUVs(kFirstChannelType)) {
            geometry->GetLayer(l)->SetUVs(uvs, kFirstChannelType);
            return;
        }
    }
    KRudLayer* layer = geometry->GetLayer(geometry->CreateLayer());
    if (layer)
        layer->SetUVs(uvs, kFirstChannelType);
    else
        uvs->Destroy();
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

// The scene's nodes, taken from the view of them a reader made, else in one
// walk over its members, rather than by a class query per index; the
// conversions add materials and textures, never nodes, so the list stays
// valid while they run.
std::vector<KRudNode*> SceneNodes(const KRudScene& scene)
{
    std::vector<KRudNode*> nodes;
    KRudForEachSourceObjectOfViewed<KRudNode>(scene.GetRootProperty(),
                                              [&nodes](KRudNode& node) { nodes.push_back(&node); });
    return nodes;
}

}  // namespace

struct KRudTextureLayerConverter::Tables {
    explicit Tables(KRudSdkManager* manager) : mManager(manager) {}

    // The combination that polygon j shows; layers after the first add
    // their textures channel by channel, joined in layered textures.
    KRudTextureCombination BuildCombination(const std::vector<KTextureSource>& sources, int materialIndex,
                                            int polygon, KRudSurfaceMaterial* defaultMaterial,
                                            int& layeredNumber);
    // Gives the node one material clone per combination, in place of its
    // materials (mMaterials), and renumbers the polygons' material indices
    // to the node's new materials.
    void ReplaceMaterials(KRudNode* node, const std::vector<KRudTextureCombination>& combinations,
                          std::vector<int>& materialIndices);
    KRudSurfaceMaterial* MaterialFor(const KRudTextureCombination& combination, KRudScene* scene);
    // Gives every node that still holds a material the pass replaced that
    // material's replacement in its place, and takes the material out of
    // the scene once nothing holds it.
    void HandOverReplacedMaterials(KRudScene& scene);

    KRudSdkManager* mManager;
    std::unordered_map<KRudTextureCombination, KRudSurfaceMaterial*, CombinationHash, CombinationEqual>
        mCombinationMaterials{30};
    std::unordered_set<KRudLayeredTexture*, LayeredTextureHash, LayeredTextureEqual> mLayeredTextures{30};
    // What one node's or geometry's conversion works on, kept for the next:
    // the node's attributes, and its materials as the conversion found them.
    std::vector<KRudGeometry*> mAttributes;
    std::vector<KRudSurfaceMaterial*> mMaterials;
    std::vector<KTextureSource> mSources;
    std::vector<int> mMaterialIndices;
    std::vector<KRudTextureCombination> mCombinations;
    std::vector<int> mKey;
    std::vector<int> mNewIndices;
    // The materials the converter made, which go with it when nothing
    // holds them.
    std::vector<KRudSurfaceMaterial*> mMadeMaterials;
    // Each material the pass replaced on a node, with the clone that first
    // took its place there, in the order of replacement.
    std::vector<std::pair<KRudSurfaceMaterial*, KRudSurfaceMaterial*>> mReplaced;

    // A new material of class Material, listed with the materials made
    // whatever happens after; null when none can be made.
    template <class Material>
    Material* MakeMaterial(const char* name)
    {
        // Room first, so that a made material is always listed; grown by
        // doubling, as push_back would.
        if (mMadeMaterials.size() == mMadeMaterials.capacity())
            mMadeMaterials.reserve(2 * mMadeMaterials.size() + 1);
        Material* material = Material::Create(mManager, name);
        if (material)
            mMadeMaterials.push_back(material);
        return material;
    }
};

KRudTextureCombination KRudTextureLayerConverter::Tables::BuildCombination(
    const std::vector<KTextureSource>& sources, int materialIndex, int polygon,
    KRudSurfaceMaterial* defaultMaterial, int& layeredNumber)
{
    KRudTextureCombination combination;
    std::memset(&combination, 0, sizeof(combination));
    // Validated indices lie in -1..count - 1.
    combination.mMaterial = materialIndex == -1 ? defaultMaterial : mMaterials[static_cast<size_t>(materialIndex)];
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
        if (clone)
            CopyPropertySources(*combination.mMaterial, *clone);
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
    const int oldCount = static_cast<int>(mMaterials.size());
    for (int i = oldCount - 1; i >= 0; --i) {
        KRudSurfaceMaterial* material = mMaterials[static_cast<size_t>(i)];
        if (scene && !HeldBeyond(*material, node, scene))
            scene->RemoveMember(material);
    }
    // Once the node holds no material, each clone it takes is a new one (a
    // clone per old index) and its last material: its index is the count
    // taken before it, without a look-up of the node's sources.
    const bool emptied = node->RemoveAllMaterials();
    int taken = 0;
    const auto take = [&](KRudSurfaceMaterial* clone) {
        if (!emptied)
            return node->AddMaterial(clone);
        return KRudProperty(node->GetRootProperty()).ConnectSrcObject(clone) ? taken++ : -1;
    };

    // One old index can stand for several combinations; the first one
    // seen gives the index its material. Indices are validated: 0..oldCount - 1.
    mNewIndices.assign(static_cast<size_t>(oldCount), -1);
    std::vector<int>& newIndices = mNewIndices;
    for (const KRudTextureCombination& combination : combinations) {
        KRudSurfaceMaterial* clone = MaterialFor(combination, scene);
        if (combination.mMaterialIndex == -1 || !clone)
            continue;
        int& newIndex = newIndices[static_cast<size_t>(combination.mMaterialIndex)];
        if (newIndex == -1)
            newIndex = take(clone);
    }
    for (int& index : materialIndices) {
        if (index != -1)
            index = newIndices[static_cast<size_t>(index)];
    }
    for (int i = 0; i < oldCount; ++i) {
        KRudSurfaceMaterial* old = mMaterials[static_cast<size_t>(i)];
        const int newIndex = newIndices[static_cast<size_t>(i)];
        KRudSurfaceMaterial* clone = newIndex >= 0 ? node->GetMaterial(newIndex) : nullptr;
        const bool known = std::any_of(mReplaced.begin(), mReplaced.end(),
                                       [old](const auto& replaced) { return replaced.first == old; });
        if (clone && !known)
            mReplaced.emplace_back(old, clone);
    }
}

void KRudTextureLayerConverter::Tables::HandOverReplacedMaterials(KRudScene& scene)
{
    std::vector<KRudNode*> holders;
    std::vector<KRudSurfaceMaterial*> materials;
    std::vector<KRudGeometry*> attributes;
    for (const auto& [old, clone] : mReplaced) {
        KRudDstObjectsOfClass(old->GetRootProperty(), KRudNode::ClassId, holders);
        for (KRudNode* holder : holders) {
            // A node that holds the clone already keeps both: its indices
            // name each.
            KRudSrcObjectsOfClass(holder->GetRootProperty(), KRudSurfaceMaterial::ClassId, materials);
            if (std::find(materials.begin(), materials.end(), clone) != materials.end())
                continue;
            // Taken again in order, so that each keeps its index.
            holder->RemoveAllMaterials();
            for (KRudSurfaceMaterial* material : materials)
                holder->AddMaterial(material == old ? clone : material);
            KRudSrcObjectsOfClass(holder->GetRootProperty(), KRudNodeAttribute::ClassId, attributes);
            for (KRudGeometry* geometry : attributes) {
                for (int l = 0; geometry && l < geometry->GetLayerCount(); ++l) {
                    if (KRudLayerElementMaterial* element = geometry->GetLayer(l)->GetMaterials())
                        element->ResetView();
                }
            }
        }
        if (!HeldBeyond(*old, nullptr, &scene))
            scene.RemoveMember(old);
    }
}

KRudTextureLayerConverter::KRudTextureLayerConverter(KRudSdkManager* manager,
                                                     KRudSurfaceMaterial* defaultMaterial)
    : mDefaultMaterial(defaultMaterial), mTables(new Tables(manager))
{
}

KRudTextureLayerConverter::~KRudTextureLayerConverter()
{
    // Counted without a class filter, whose view may need memory, which a
    // destructor cannot fail for: a made material held by nothing has no
    // destination at all.
    for (KRudSurfaceMaterial* material : mTables->mMadeMaterials) {
        if (KRudProperty(material->GetRootProperty()).GetHandle().GetDstCount(nullptr) == 0)
            material->Destroy();
    }
}

KRudSurfaceMaterial* KRudTextureLayerConverter::GetDefaultMaterial()
{
    if (!mDefaultMaterial)
        mDefaultMaterial = mTables->MakeMaterial<KRudSurfaceMaterial>("DefaultMaterial");
    return mDefaultMaterial;
}

bool KRudTextureLayerConverter::ValidateLayers(KRudNode* node, KRudGeometry* geometry)
{
    return node && geometry && ValidateLayers(geometry, node->GetMaterialCount());
}

bool KRudTextureLayerConverter::ValidateLayers(KRudGeometry* geometry, int materialCount)
{
    const int layerCount = geometry->GetLayerCount();
    if (layerCount == 0)
        return true;
    KRudMesh* mesh = KRudCast<KRudMesh>(geometry);
    // Only by-polygon elements need the count: the polygons are left
    // unread for the others.
    const auto polygonCount = [mesh] { return mesh ? mesh->GetPolygonCount() : 0; };

    for (int l = 1; l < layerCount; ++l) {
        if (geometry->GetLayer(l)->GetMaterials())
            return false;
    }
    KRudLayerElementMaterial* materials = geometry->GetLayer(0)->GetMaterials();
    if (!materials || materials->GetReferenceMode() != KRudLayerElement::eINDEX_TO_DIRECT ||
        !IsByPolygonOrAllSame(materials, mesh))
        return false;
    KRudLayerElementArrayTemplate<int>& materialIndices = materials->GetIndexArray();
    const bool allSame = materials->GetMappingMode() == KRudLayerElement::eALL_SAME;
    if (materialIndices.GetCount() < (allSame ? 1 : polygonCount()))
        return false;
    // Every index below -1 is refused: it would reach before the arrays.
    if (!AllIndices(materialIndices, [materialCount](int index) { return index >= -1 && index < materialCount; }))
        return false;

    for (int l = 0; l < layerCount; ++l) {
        for (int c = 0; c < kTextureChannelCount; ++c) {
            KRudLayerElementTexture* textures = geometry->GetLayer(l)->GetTextures(kFirstChannelType + c);
            if (!textures)
                continue;
            if (textures->GetReferenceMode() != KRudLayerElement::eINDEX_TO_DIRECT ||
                !IsByPolygonOrAllSame(textures, mesh))
                return false;
            KRudLayerElementArrayTemplate<int>& indices = textures->GetIndexArray();
            if (textures->GetMappingMode() == KRudLayerElement::eBY_POLYGON && indices.GetCount() < polygonCount()) {
                std::vector<int> padded = KRudLayerElementItems(indices);
                padded.resize(static_cast<size_t>(polygonCount()), -1);
                WriteIndices(indices, padded);
            }
            // Each direct item is checked once, then each index against them;
            // the few items most elements hold are marked without a heap block.
            const int directCount = textures->GetDirectArray().GetCount();
            constexpr int kFewItems = 64;
            char few[kFewItems];
            std::vector<char> many(static_cast<size_t>(directCount > kFewItems ? directCount : 0));
            char* isTexture = directCount > kFewItems ? many.data() : few;
            for (int t = 0; t < directCount; ++t)
                isTexture[t] = KRudCast<KRudTexture>(textures->GetDirectArray().GetAt(t)) != nullptr;
            if (!AllIndices(indices, [directCount, isTexture](int index) {
                    return index == -1 || (index >= 0 && index < directCount && isTexture[index]);
                }))
                return false;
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
    // A layered texture the scene holds already stands for the layers that
    // join the same textures, as one written beside them by a writer that
    // moved it into layers did: a new one would pile up beside it.
    const int layeredCount = KRudObject::GetSrcObjectCount<KRudLayeredTexture>(scene);
    for (int i = 0; i < layeredCount; ++i) {
        if (KRudLayeredTexture* layered = KRudObject::GetSrcObject<KRudLayeredTexture>(scene, i))
            mTables->mLayeredTextures.insert(layered);
    }
    // Material elements that still point at their materials directly become
    // indices into the nodes' materials, which the conversion works on.
    scene->ConnectMaterials();
    bool result = true;
    std::vector<KRudGeometry*>& attributes = mTables->mAttributes;
    for (KRudNode* node : SceneNodes(*scene)) {
        // One walk over the node's sources lists its attributes, which the
        // conversion works on, and tells whether one is a geometry.
        KRudSrcObjectsOfClass(node->GetRootProperty(), KRudNodeAttribute::ClassId, attributes);
        if (std::any_of(attributes.begin(), attributes.end(), [](const KRudGeometry* g) { return g; }))
            result = ConnectAttributeTextures(node) && result;
    }
    // One material shows as one on every node that showed it, though only
    // the textured geometries' nodes were converted.
    mTables->HandOverReplacedMaterials(*scene);
    mTables->mReplaced.clear();
    return result;
}

bool KRudTextureLayerConverter::ConnectNodeTextures(KRudNode* node)
{
    if (!node)
        return false;
    KRudSrcObjectsOfClass(node->GetRootProperty(), KRudNodeAttribute::ClassId, mTables->mAttributes);
    return ConnectAttributeTextures(node);
}

bool KRudTextureLayerConverter::ConnectAttributeTextures(KRudNode* node)
{
    // Converting a geometry changes the node's materials and textures, not
    // its attributes: they are read once, as geometries (null for others).
    bool hasGeometry = false;
    for (KRudGeometry* geometry : mTables->mAttributes) {
        if (!geometry)
            continue;
        hasGeometry = true;
        if (geometry->GetAttributeType() == KRudNodeAttribute::eSUBDIV)
            continue;
        const bool hasTextures = HasTextures(geometry);
        // The node's materials are read once for the checks and the
        // conversion, again only when a material was supplied.
        std::vector<KRudSurfaceMaterial*>& materials = mTables->mMaterials;
        KRudSrcObjectsOfClass(node->GetRootProperty(), KRudSurfaceMaterial::ClassId, materials);
        if (hasTextures && SupplyMaterial(node, geometry, static_cast<int>(materials.size())))
            KRudSrcObjectsOfClass(node->GetRootProperty(), KRudSurfaceMaterial::ClassId, materials);
        if (!ValidateLayers(geometry, static_cast<int>(materials.size())))
            return false;
        if (!hasTextures)
            return true;
        if (!ConnectGeometryTextures(node, geometry))
            return false;
    }
    return hasGeometry;
}

bool KRudTextureLayerConverter::SupplyMaterial(KRudNode* node, KRudGeometry* geometry, int materialCount)
{
    bool hasMaterialElement = false;
    for (int l = 0; l < geometry->GetLayerCount() && !hasMaterialElement; ++l)
        hasMaterialElement = geometry->GetLayer(l)->GetMaterials() != nullptr;
    if (hasMaterialElement && materialCount > 0)
        return false;
    // Short names (nearly all) are made without a heap block.
    std::string name = node->GetName();
    name += "Mat";
    KRudSurfaceMaterial* material = mTables->MakeMaterial<KRudSurfacePhong>(name.c_str());
    KRudLayer* layer = geometry->GetLayer(0);
    if (!material || !layer)
        return false;
    KRudLayerElementMaterial* element = layer->GetMaterials();
    if (!element)
        element = layer->SetMaterials(KRudLayerElementMaterial::Create(geometry, ""));
    if (!element)
        return false;
    element->SetMappingMode(KRudLayerElement::eALL_SAME);
    element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    node->AddMaterial(material);
    element->GetIndexArray().Resize(1);
    element->GetIndexArray().SetAt(0, 0);
    return true;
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
    // The sources, index arrays and combinations are built in the tables'
    // arrays: their room serves every node of the pass.
    std::vector<KTextureSource>& sources = mTables->mSources;
    size_t sourceCount = 0;
    for (int l = 0; l < layerCount; ++l) {
        KRudLayer* layer = geometry->GetLayer(l);
        for (int c = 0; c < kTextureChannelCount; ++c) {
            KRudLayerElementTexture* element = layer->GetTextures(kFirstChannelType + c);
            if (!element)
                continue;
            if (sourceCount == sources.size())
                sources.emplace_back();
            KTextureSource& source = sources[sourceCount++];
            source.mLayer = l;
            source.mChannel = c;
            source.mAllSame = element->GetMappingMode() == KRudLayerElement::eALL_SAME;
            source.mBlendMode = KeptBlendMode(element->GetBlendMode());
            KRudCopyLayerElementItems(element->GetIndexArray(), source.mIndices);
            source.mTextures.clear();
            KRudLayerElementUV* uvs = layer->GetUVs(kFirstChannelType + c);
            if (!uvs)
                uvs = layer->GetUVs(kFirstChannelType);
            for (int t = 0; t < element->GetDirectArray().GetCount(); ++t) {
                KRudTexture* texture = element->GetDirectArray().GetAt(t);
                source.mTextures.push_back(texture);
                if (texture && uvs)
                    SetTextureUVSet(texture, uvs->GetName());
            }
        }
    }
    sources.resize(sourceCount);

    // By-polygon elements make the steps below run per polygon, with the
    // material element turned by-polygon too.
    bool byPolygon = materialElement->GetMappingMode() == KRudLayerElement::eBY_POLYGON;
    for (const KTextureSource& source : sources)
        byPolygon = byPolygon || !source.mAllSame;
    KRudMesh* mesh = KRudCast<KRudMesh>(geometry);
    if (byPolygon && !mesh)
        return false;
    const int polygonCount = byPolygon ? mesh->GetPolygonCount() : 1;
    // mMaterials holds the node's materials as validated: nothing below
    // changes them before ReplaceMaterials.
    std::vector<int>& materialIndices = mTables->mMaterialIndices;
    KRudCopyLayerElementItems(materialElement->GetIndexArray(), materialIndices);
    if (materialElement->GetMappingMode() == KRudLayerElement::eALL_SAME) {
        const int index = materialIndices[0];
        materialIndices.assign(static_cast<size_t>(polygonCount), index);
    } else {
        materialIndices.resize(static_cast<size_t>(polygonCount));
    }

    // The distinct combinations, in order of first use; a single polygon's
    // is new without a look-up.
    std::vector<KRudTextureCombination>& combinations = mTables->mCombinations;
    combinations.clear();
    std::optional<RawKeySet> seen;
    if (polygonCount > 1)
        seen.emplace(static_cast<int>(mTables->mMaterials.size()), sources);
    std::vector<int>& key = mTables->mKey;
    key.resize(sources.size() + 1);
    int layeredNumber = 0;
    for (int j = 0; j < polygonCount; ++j) {
        key[0] = materialIndices[static_cast<size_t>(j)];
        for (size_t s = 0; s < sources.size(); ++s)
            key[s + 1] = IndexFor(sources[s].mIndices, sources[s].mAllSame, j);
        if (seen && !seen->Insert(key))
            continue;
        combinations.push_back(
            mTables->BuildCombination(sources, key[0], j, GetDefaultMaterial(), layeredNumber));
    }

    mTables->ReplaceMaterials(node, combinations, materialIndices);
    if (byPolygon)
        materialElement->SetMappingMode(KRudLayerElement::eBY_POLYGON);
    WriteIndices(materialElement->GetIndexArray(), materialIndices);
    // The view still lists the materials the clones replaced, which a writer
    // would connect to the node again: it takes the clones when next read.
    materialElement->ResetView();

    CleanUpLayers(node, geometry);
    return true;
}

bool KRudTextureLayerConverter::MoveTexturesToLayers(KRudScene* scene)
{
    if (!scene)
        return false;
    bool result = true;
    // A material of a node whose textures stay out of its layers keeps its
    // own: taken from it, they would be shown nowhere. They stay out when
    // the node does not convert, and when its geometry has no layer or has
    // texture elements already (it then converts without a move).
    std::unordered_set<const KRudSurfaceMaterial*> keeping;
    for (KRudNode* node : SceneNodes(*scene)) {
        const KRudGeometry* geometry = FirstGeometry(node);
        if (!geometry)
            continue;
        const bool moving = geometry->GetLayerCount() > 0 && !HasTextures(geometry);
        const bool converted = MoveNodeTexturesToLayers(node);
        result = converted && result;
        if (converted && moving)
            continue;
        for (int m = 0; m < node->GetMaterialCount(); ++m)
            keeping.insert(node->GetMaterial(m));
    }
    const int materialCount = KRudObject::GetSrcObjectCount<KRudSurfaceMaterial>(scene);
    for (int i = 0; i < materialCount; ++i) {
        KRudSurfaceMaterial* material = KRudObject::GetSrcObject<KRudSurfaceMaterial>(scene, i);
        if (!material || keeping.count(material) > 0)
            continue;
        for (const char* channel : kTextureChannelProperties) {
            KRudProperty property = material->FindProperty(channel, true);
            if (property.IsValid())
                property.DisconnectAllSrcObjectOfClass(KRudTexture::ClassId);  // layered ones too
        }
    }
    scene->BuildMaterialLayersDirectArray();
    return result;
}

bool KRudTextureLayerConverter::MoveNodeTexturesToLayers(KRudNode* node)
{
    KRudGeometry* geometry = node ? FirstGeometry(node) : nullptr;
    if (!geometry || !ValidateLayers(node, geometry))
        return false;
    if (geometry->GetLayerCount() == 0 || HasTextures(geometry))
        return true;

    // Each layer's channel-0 set is remembered as its own: a texture of a
    // detached set goes to that set's layer or to one that held none, so
    // that every set keeps its layer. Files that know a set by its layer
    // alone, not by its name, then read each texture back with its set.
    std::vector<KDetachedUVs> detached;
    std::vector<const KRudLayerElementUV*> ownSets(size_t(geometry->GetLayerCount()), nullptr);
    for (int l = geometry->GetLayerCount() - 1; l >= 0; --l) {
        KRudLayer* layer = geometry->GetLayer(l);
        if (KRudLayerElementUV* uvs = layer->GetUVs(kFirstChannelType)) {
            detached.push_back({uvs, false});
            ownSets[size_t(l)] = uvs;
            layer->SetUVs(nullptr, kFirstChannelType);
        }
    }

    KRudLayerElementMaterial* materialElement = geometry->GetLayer(0)->GetMaterials();
    KRudMesh* mesh = KRudCast<KRudMesh>(geometry);
    const bool byPolygon = mesh && materialElement->GetMappingMode() == KRudLayerElement::eBY_POLYGON;
    const int polygonCount = byPolygon ? mesh->GetPolygonCount() : 1;
    const std::vector<int> materialIndices = KRudLayerElementItems(materialElement->GetIndexArray());

    // What each material shows is looked up once; a mesh of millions of
    // polygons names only a few materials.
    std::vector<KMaterialTexture> textures;
    std::vector<size_t> firstTexture;
    ListMaterialTextures(node, detached, textures, firstTexture);
    const int materialCount = static_cast<int>(firstTexture.size()) - 1;

    for (int i = 0; i < polygonCount; ++i) {
        const int materialIndex = IndexFor(materialIndices, !byPolygon, i);
        if (materialIndex < 0 || materialIndex >= materialCount)
            continue;
        for (size_t t = firstTexture[size_t(materialIndex)]; t < firstTexture[size_t(materialIndex) + 1]; ++t) {
            KMaterialTexture& entry = textures[t];
            const int type = entry.mType;
            KRudLayer* layer = nullptr;
            for (int l = 0; l < geometry->GetLayerCount() && !layer; ++l) {
                KRudLayer* candidate = geometry->GetLayer(l);
                KRudLayerElementUV* slotUVs = candidate->GetUVs(type);
                KRudLayerElementTexture* slot = candidate->GetTextures(type);
                const KRudLayerElementUV* ownSet =
                    type == kFirstChannelType && entry.mUVs && l < int(ownSets.size()) ? ownSets[size_t(l)] : nullptr;
                const bool uvsFit = slotUVs ? slotUVs->GetName() == entry.mUVSet
                                            : !ownSet || ownSet->GetName() == entry.mUVSet;
                const bool textureFits =
                    !slot || (slot->GetIndexArray().GetAt(slot->GetMappingMode() == KRudLayerElement::eALL_SAME
                                                              ? 0
                                                              : i) == -1 &&
                              KeptBlendMode(slot->GetBlendMode()) == entry.mBlendMode);
                if (uvsFit && textureFits)
                    layer = candidate;
            }
            if (!layer)
                layer = geometry->GetLayer(geometry->CreateLayer());
            if (!layer)
                return false;
            KDetachedUVs* uvs = entry.mUVs;
            if (uvs && !layer->GetUVs(type)) {
                KRudLayerElementUV* placed = uvs->mElement;
                if (uvs->mPlaced) {
                    placed = KRudLayerElementUV::Create(geometry, uvs->mElement->GetName().Buffer());
                    if (placed)
                        *placed = *uvs->mElement;
                }
                uvs->mPlaced = true;
                layer->SetUVs(placed, type);
            }
            KRudLayerElementTexture* element = layer->GetTextures(type);
            if (!element) {
                element = KRudLayerElementTexture::Create(geometry, "");
                if (!element)
                    return false;
                element->SetMappingMode(polygonCount < 2 ? KRudLayerElement::eALL_SAME
                                                         : KRudLayerElement::eBY_POLYGON);
                WriteIndices(element->GetIndexArray(), std::vector<int>(static_cast<size_t>(polygonCount), -1));
                element->SetBlendMode(static_cast<KRudLayerElementTexture::EBlendMode>(entry.mBlendMode));
                layer->SetTextures(type, element);
            }
            // Direct arrays only grow here: a texture keeps its position.
            if (element != entry.mElement) {
                entry.mElement = element;
                entry.mPosition = element->GetDirectArray().Find(entry.mTexture);
                if (entry.mPosition < 0)
                    entry.mPosition = element->GetDirectArray().Add(entry.mTexture);
            }
            element->GetIndexArray().SetAt(i, entry.mPosition);
        }
    }
    // The list runs from the last layer to the first: put back the sets no
    // texture took in layer order, so that they keep their order.
    for (auto uvs = detached.rbegin(); uvs != detached.rend(); ++uvs) {
        if (!uvs->mPlaced)
            PutIntoFreeChannelZero(geometry, uvs->mElement);
    }

    // The direct array lists the materials of the node it views afresh:
    // filled here, it would give them to that node, which, for a geometry
    // that several nodes show, may be another than this one.
    materialElement->ResetView();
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
