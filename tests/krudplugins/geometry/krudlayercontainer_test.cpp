/*
 * Tests the layers of a geometry: their element slots, the textures and materials reached through
 * them, copying, and the binary record of a layer. Elements are mostly made by type number and
 * read back through the typed getters, while counts and lookups go through the container. For
 * materials and Index-mode textures the answer depends on the node the geometry is attached to, so
 * several tests ask before and after AddNodeAttribute. The last two tests swap one global hook
 * each to watch the material views and put it back at the end, since the hooks outlive a single
 * test.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayercontainerhooks.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"

using namespace rudsdk_20102;

namespace {

using LayerContainerTest = GeometryTest;

// Distinct texture and material pointers that the layer elements store
// but never follow, aligned as the objects they stand for.
struct alignas(std::max_align_t) FakeObject {
    char mBytes[alignof(std::max_align_t)];
};

KRudTexture* FakeTexture(int id)
{
    // The array is static so that the same id gives the same pointer on each call, which the
    // comparisons rely on. Ids run from 0 to 7 and are not checked.
    static FakeObject textures[8];
    return reinterpret_cast<KRudTexture*>(&textures[id]);
}

KRudSurfaceMaterial* FakeMaterial(int id)
{
    static FakeObject materials[8];
    return reinterpret_cast<KRudSurfaceMaterial*>(&materials[id]);
}

// Covers the slot rules: a channel type has a texture slot and a UV slot, picked by the flag, and
// the plain UV slot shares its element with channel 13's UV slot. The other types have one slot.
TEST_F(LayerContainerTest, LayersAndTheirSlots)
{
    KRudGeometry* container = Geometry();
    EXPECT_EQ(container->GetLayerCount(), 0);
    EXPECT_EQ(container->GetLayer(0), nullptr);
    EXPECT_EQ(container->CreateLayer(), 0);
    EXPECT_EQ(container->CreateLayer(), 1);
    EXPECT_EQ(container->GetLayer(-1), nullptr);
    KRudLayer* layer = container->GetLayer(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(container->GetElementCount(), 0);

    // Channel 13's UVs are the plain UVs.
    KRudLayerElement* uv = layer->CreateLayerElementOfType(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, true);
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(layer->GetLayerElementOfType(KRudLayerElement::eUV, false), uv);
    EXPECT_EQ(layer->GetUVs(), uv);
    KRudLayerElement* texture = layer->CreateLayerElementOfType(KRudLayerElement::eCHANNEL_BUMP, false);
    EXPECT_EQ(layer->GetTextures(KRudLayerElement::eCHANNEL_BUMP), texture);
    EXPECT_EQ(texture->GetDataType().GetName(), KRudGetDataType(eDT_BUMP).GetName());
    KRudLayerElement* uv2 = layer->CreateLayerElementOfType(KRudLayerElement::eCHANNEL_BUMP, true);
    EXPECT_EQ(layer->GetLayerElementOfType(KRudLayerElement::eCHANNEL_BUMP, true), uv2);
    // The list holds the channels with a UV element: diffuse first, then bump at index 1. The bump
    // texture adds nothing to it.
    EXPECT_EQ(layer->GetUVSetChannels().GetCount(), 2);
    EXPECT_EQ(layer->GetUVSetChannels()[1], int(KRudLayerElement::eCHANNEL_BUMP));
    // User data cannot be made from a type alone; it is created with an id and data types and then
    // set on the layer. Type 29 lies past the last type, 28, and 12 lies just below the first
    // channel type, 13.
    EXPECT_EQ(layer->CreateLayerElementOfType(KRudLayerElement::eUSER_DATA), nullptr);
    EXPECT_EQ(layer->CreateLayerElementOfType(29), nullptr);
    EXPECT_EQ(layer->GetUVs(12), nullptr);
    KRudLayerElement* normals = layer->CreateLayerElementOfType(KRudLayerElement::eNORMAL);
    EXPECT_EQ(layer->GetNormals(), normals);
    // The four are the UVs shared by two slots, the bump texture, the bump UVs and the normals; a
    // count of slots would give five.
    EXPECT_EQ(container->GetElementCount(), 4);

    // Counting by type: the UV flag looks at channel UV slots only.
    EXPECT_EQ(container->GetLayerCountOfType(KRudLayerElement::eNORMAL, true), 0);
    EXPECT_EQ(container->GetLayerCountOfType(KRudLayerElement::eNORMAL, false), 1);
    // Layer 0 is empty, so the first layer with normals is layer 1. The index lookup finds it even
    // with the UV flag set, unlike the count. There is no second such layer, hence -1.
    EXPECT_EQ(container->GetLayerIndex(0, KRudLayerElement::eNORMAL, true), 1);
    EXPECT_EQ(container->GetLayerIndex(1, KRudLayerElement::eNORMAL, true), -1);
    EXPECT_EQ(container->GetLayerOfType(0, KRudLayerElement::eCHANNEL_BUMP, true), layer);
    EXPECT_EQ(container->GetLayerCountOfType(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, true), 1);

    const int size = layer->GetMemorySize();
    // One UV takes 16 bytes and its element is reached through two slots, so the size grows by 32.
    static_cast<KRudLayerElementUV*>(uv)->GetDirectArray().Add(KRudVector2(1, 1));
    EXPECT_EQ(layer->GetMemorySize(), size + 2 * 16);  // plain UVs and channel 13 both count

    // Clearing destroys every element once and empties every slot.
    layer->Clear();
    for (int type = 1; type <= 28; ++type) {
        EXPECT_EQ(layer->GetLayerElementOfType(type, false), nullptr) << type;
        EXPECT_EQ(layer->GetLayerElementOfType(type, true), nullptr) << type;
    }
    EXPECT_EQ(container->GetElementCount(), 0);

    container->RemoveAllLayers();
    EXPECT_EQ(container->GetLayerCount(), 0);
}

TEST_F(LayerContainerTest, TexturesAndMaterialsInLayers)
{
    KRudGeometry* container = Geometry();
    // Naming layer 2 on an empty container makes layers 0, 1 and 2, hence the count of three.
    EXPECT_EQ(container->AddTexture(FakeTexture(0), 2, 13), 0);
    EXPECT_EQ(container->GetLayerCount(), 3);
    // Adding a texture that is already there answers its present index and adds nothing; the next
    // new one gets 1.
    EXPECT_EQ(container->AddTexture(FakeTexture(0), 2, 13), 0);
    EXPECT_EQ(container->AddTexture(FakeTexture(1), 2, 13), 1);
    EXPECT_EQ(container->GetTextureCount(2, 13), 2);
    EXPECT_EQ(container->GetTexture(1, 2, 13), FakeTexture(1));
    EXPECT_EQ(container->GetTexture(2, 2, 13), nullptr);
    EXPECT_EQ(container->GetTexture(-1, 2, 13), nullptr);
    EXPECT_EQ(container->GetTextureCount(1, 13), 0);
    EXPECT_EQ(container->GetTextureCount(5, 13), 0);
    // A negative layer and a type that is no channel are refused with -1, and the layer count
    // stays at three.
    EXPECT_EQ(container->AddTexture(FakeTexture(0), -1, 13), -1);
    EXPECT_EQ(container->AddTexture(FakeTexture(0), 0, 6), -1);
    EXPECT_EQ(container->GetLayerCount(), 3);

    // With the last argument true the material goes to the layer, here without a node. Unlike a
    // texture, a material added twice answers -1 and not its index.
    EXPECT_EQ(container->AddMaterial(FakeMaterial(0), 1, nullptr, true), 0);
    EXPECT_EQ(container->AddMaterial(FakeMaterial(1), 1, nullptr, true), 1);
    EXPECT_EQ(container->AddMaterial(FakeMaterial(0), 1, nullptr, true), -1);
    EXPECT_EQ(container->AddMaterial(FakeMaterial(0), -1, nullptr, true), -1);
    EXPECT_EQ(container->GetMaterialCount(), 0);  // no node
    EXPECT_EQ(container->GetMaterialIndex("material"), -1);
}

TEST_F(LayerContainerTest, IndexModeTexturesAreCappedByTheNodesTextures)
{
    KRudGeometry* container = Geometry();
    container->AddTexture(FakeTexture(0), 0, 13);
    KRudLayerElementTexture* textures = container->GetLayer(0)->GetTextures(13);
    textures->SetReferenceMode(KRudLayerElement::eINDEX);
    // Of the indices 0, 2, 2 and 5 three are distinct, so three is the most the count can reach;
    // the element's own texture plays no part in Index mode.
    for (int index : {0, 2, 2, 5}) textures->GetIndexArray().Add(index);
    EXPECT_EQ(container->GetTextureCount(0, 13), 0);  // no node
    EXPECT_EQ(container->GetTexture(0, 0, 13), nullptr);

    KRudNode* node = Node();
    ASSERT_TRUE(node->AddNodeAttribute(container));
    // Two textures connected to the node's root property set the limit: min(3, 2) gives 2.
    for (const char* name : {"wood", "rust"})
        ASSERT_TRUE(KRudProperty(node->GetRootProperty()).ConnectSrcObject(Texture(name)));
    EXPECT_EQ(container->GetTextureCount(0, 13), 2);  // three distinct indices, two textures
    textures->GetIndexArray().Clear();
    // The index 3 points past the node's two textures, yet it still counts as one distinct index,
    // and min(1, 2) gives 1.
    textures->GetIndexArray().Add(3);
    EXPECT_EQ(container->GetTextureCount(0, 13), 1);
}

TEST_F(LayerContainerTest, MaterialsOfTheNodeAndOfTheLayers)
{
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    KRudNode* node = KRudNode::CreateInScene(scene, "node");
    KRudGeometry* geometry = Geometry();
    KRudSurfaceMaterial* red = KRudSurfaceLambert::Create(mManager, "red");
    KRudSurfaceMaterial* blue = KRudSurfacePhong::Create(mManager, "blue");

    // To the node: the given one, else the attribute's own; none without.
    EXPECT_EQ(geometry->AddMaterial(red), -1);
    // The node passed in gets red although the geometry is not attached to it. Asking for the
    // count without a node therefore still answers 0 until AddNodeAttribute is called.
    EXPECT_EQ(geometry->AddMaterial(red, 0, node), 0);
    EXPECT_EQ(geometry->GetMaterialCount(0, node), 1);
    EXPECT_EQ(geometry->GetMaterialCount(), 0);
    ASSERT_TRUE(node->AddNodeAttribute(geometry));
    EXPECT_EQ(geometry->AddMaterial(blue), 1);
    EXPECT_EQ(geometry->AddMaterial(blue), -1);
    EXPECT_EQ(geometry->GetMaterial(1), blue);
    EXPECT_EQ(geometry->GetMaterial(2), nullptr);
    EXPECT_EQ(geometry->GetMaterialIndex("blue"), 1);
    EXPECT_EQ(geometry->GetLayerCount(), 0);

    // To a layer: the material joins the container's scene (the node's).
    ASSERT_EQ(geometry->GetScene(), scene);
    KRudSurfaceMaterial* green = KRudSurfaceLambert::Create(mManager, "green");
    EXPECT_EQ(geometry->AddMaterial(green, 0, nullptr, true), 2);  // the view holds the node's two first
    EXPECT_EQ(green->GetScene(), scene);
    EXPECT_EQ(geometry->AddMaterial(green, 0, nullptr, true), -1);
}

TEST_F(LayerContainerTest, TexturesByNameByNodeIndexAndInTheScene)
{
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    KRudGeometry* geometry = Geometry();
    ASSERT_TRUE(scene->AddMember(geometry));
    KRudTexture* wood = Texture("wood");
    KRudTexture* rust = Texture("rust");
    EXPECT_EQ(geometry->AddTexture(wood, 0, 13), 0);
    EXPECT_EQ(geometry->AddTexture(rust, 0, 13), 1);
    EXPECT_EQ(wood->GetScene(), scene);
    EXPECT_EQ(geometry->GetTextureIndex("rust", 0, 13), 1);
    // Names are compared with case, and a null name, another channel or a layer that does not
    // exist answers -1.
    EXPECT_EQ(geometry->GetTextureIndex("Rust", 0, 13), -1);
    EXPECT_EQ(geometry->GetTextureIndex(nullptr, 0, 13), -1);
    EXPECT_EQ(geometry->GetTextureIndex("rust", 0, 14), -1);
    EXPECT_EQ(geometry->GetTextureIndex("rust", 1, 13), -1);

    // Index mode answers the node's textures, in their connection order.
    geometry->GetLayer(0)->GetTextures(13)->SetReferenceMode(KRudLayerElement::eINDEX);
    EXPECT_EQ(geometry->GetTexture(0, 0, 13), nullptr);  // no node
    KRudNode* node = Node();
    ASSERT_TRUE(node->AddNodeAttribute(geometry));
    // The textures are connected in the reverse of the order they were added, so the answers below
    // can come from the node alone and not from the element's array.
    for (KRudTexture* texture : {rust, wood})
        ASSERT_TRUE(KRudProperty(node->GetRootProperty()).ConnectSrcObject(texture));
    EXPECT_EQ(geometry->GetTexture(0, 0, 13), rust);
    EXPECT_EQ(geometry->GetTexture(1, 0, 13), wood);
    EXPECT_EQ(geometry->GetTexture(2, 0, 13), nullptr);
}

TEST_F(LayerContainerTest, TheFirstDocumentReachesTheTexturesOfTheElements)
{
    KRudScene* first = KRudScene::Create(mManager, "first");
    KRudScene* second = KRudScene::Create(mManager, "second");
    KRudGeometry* geometry = Geometry();
    KRudTexture* wood = Texture("wood");
    KRudTexture* rust = Texture("rust");
    geometry->AddTexture(wood, 0, 13);
    geometry->AddTexture(rust, 1, KRudLayerElement::eCHANNEL_BUMP);
    geometry->GetLayer(1)->GetTextures(KRudLayerElement::eCHANNEL_BUMP)->SetReferenceMode(KRudLayerElement::eINDEX);
    ASSERT_EQ(wood->GetDocument(), nullptr);

    geometry->SetDocument(first);
    EXPECT_EQ(geometry->GetDocument(), first);
    EXPECT_EQ(wood->GetDocument(), first);
    EXPECT_EQ(rust->GetDocument(), first);  // whatever the reference mode

    // Another document is refused while one is held; none leaves it.
    geometry->SetDocument(second);
    EXPECT_EQ(geometry->GetDocument(), first);
    geometry->SetDocument(nullptr);
    EXPECT_EQ(geometry->GetDocument(), nullptr);
    EXPECT_EQ(wood->GetDocument(), first);
}

// The material element is made before the mesh has a node, so attaching the mesh is what has to
// fill its view. After that the view works both ways: it shows X and Y, and adding Z to it puts Z
// on the node as well.
TEST_F(LayerContainerTest, TheMaterialViewOfAMeshFollowsItsNode)
{
    KRudNode* node = Node();
    KRudSurfaceMaterial* x = KRudSurfaceLambert::Create(mManager, "X");
    KRudSurfaceMaterial* y = KRudSurfaceLambert::Create(mManager, "Y");
    KRudSurfaceMaterial* z = KRudSurfacePhong::Create(mManager, "Z");
    ASSERT_EQ(node->AddMaterial(x), 0);
    ASSERT_EQ(node->AddMaterial(y), 1);
    KRudMesh* mesh = Mesh();
    auto* element = static_cast<KRudLayerElementMaterial*>(
        mesh->GetLayer(mesh->CreateLayer())->CreateLayerElementOfType(KRudLayerElement::eMATERIAL));
    ASSERT_TRUE(node->AddNodeAttribute(mesh));

    KRudLayerElementArrayTemplate<KRudSurfaceMaterial*>& view = element->GetDirectArray();
    ASSERT_EQ(view.GetCount(), 2);
    EXPECT_EQ(view.GetAt(0), x);
    EXPECT_EQ(view.GetAt(1), y);
    EXPECT_EQ(view.Add(z), 2);
    ASSERT_EQ(node->GetMaterialCount(), 3);
    EXPECT_EQ(node->GetMaterial(0), x);
    EXPECT_EQ(node->GetMaterial(1), y);
    EXPECT_EQ(node->GetMaterial(2), z);
}

TEST_F(LayerContainerTest, CopiedLayersHoldCopiesOfTheElements)
{
    KRudGeometry* source = Geometry("source");
    KRudLayer* layer = source->GetLayer(source->CreateLayer());
    auto* normals = static_cast<KRudLayerElementNormal*>(layer->CreateLayerElementOfType(KRudLayerElement::eNORMAL));
    normals->SetName("smooth");
    normals->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
    normals->GetDirectArray().Add(KRudVector4(0, 0, 1, 0));
    auto* uv = static_cast<KRudLayerElementUV*>(layer->CreateLayerElementOfType(KRudLayerElement::eUV));
    uv->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    uv->GetDirectArray().Add(KRudVector2(0.5, 0.5));
    uv->GetIndexArray().Add(0);
    auto* crease = static_cast<KRudLayerElementCrease*>(layer->CreateLayerElementOfType(KRudLayerElement::eEDGE_CREASE));
    crease->GetDirectArray().Add(0.75);
    source->AddTexture(FakeTexture(3), 0, KRudLayerElement::eCHANNEL_SPECULAR_COLOR);
    layer->GetTextures(KRudLayerElement::eCHANNEL_SPECULAR_COLOR)->SetBlendMode(KRudLayerElementTexture::eADD);
    layer->GetTextures(KRudLayerElement::eCHANNEL_SPECULAR_COLOR)->SetAlpha(0.5);
    KArrayTemplate<KRudDataType> types;
    types.Add(KRudGetDataType(eDT_FLOAT));
    KArrayTemplate<const char*> names;
    names.Add("weight");
    layer->SetUserData(KRudLayerElementUserData::Create(source, "extra", 7, types, names));

    KRudGeometry* copy = Geometry("copy");
    // The copy starts with two empty layers, so a final count of one shows that copying replaces
    // the layers and does not add to them.
    copy->CreateLayer();
    copy->CreateLayer();
    copy->CopyLayers(*source);
    ASSERT_EQ(copy->GetLayerCount(), 1);
    KRudLayer* copied = copy->GetLayer(0);
    ASSERT_NE(copied->GetNormals(), nullptr);
    EXPECT_NE(copied->GetNormals(), normals);
    EXPECT_EQ(copied->GetNormals()->GetName(), "smooth");
    EXPECT_EQ(copied->GetNormals()->GetMappingMode(), KRudLayerElement::eBY_CONTROL_POINT);
    EXPECT_EQ(copied->GetNormals()->GetDirectArray().GetAt(0)[2], 1.0);
    EXPECT_EQ(copied->GetNormals()->GetOwner(), copy);
    ASSERT_NE(copied->GetUVs(), nullptr);
    EXPECT_EQ(copied->GetLayerElementOfType(KRudLayerElement::eUV), copied->GetUVs());
    EXPECT_EQ(copied->GetUVs()->GetIndexArray().GetCount(), 1);
    EXPECT_EQ(copied->GetEdgeCrease()->GetDirectArray().GetAt(0), 0.75);
    EXPECT_EQ(copied->GetVertexCrease(), nullptr);
    KRudLayerElementTexture* texture = copied->GetTextures(KRudLayerElement::eCHANNEL_SPECULAR_COLOR);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDirectArray().GetAt(0), FakeTexture(3));
    EXPECT_EQ(texture->GetBlendMode(), KRudLayerElementTexture::eADD);
    EXPECT_EQ(texture->GetAlpha(), 0.5);
    ASSERT_NE(copied->GetUserData(), nullptr);
    EXPECT_EQ(copied->GetUserData()->GetId(), 7);
    EXPECT_EQ(copied->GetUserData()->GetName(), "extra");
    EXPECT_STREQ(copied->GetUserData()->GetDataName(0), "weight");
}

// Walks a layer record: every entry's type and filled byte, and the bytes
// of the filled entries' content (given per type).
struct Entry {
    // In the record an entry is four bytes of type and one filled byte, 5 in all, while this
    // struct is padded; the fields are therefore copied one by one.
    int32_t mType;
    uint8_t mFilled;
};

// The 44 entries are one for each of the types 1 to 12 and two, for the texture and the UV slot,
// for each of the 16 types 13 to 28: 12 + 32. An empty slot is written too, as a type and a zero
// byte.
TEST_F(LayerContainerTest, ALayerStreamsFortyFourEntries)
{
    KRudGeometry* geometry = Geometry();
    KRudLayer* layer = geometry->GetLayer(geometry->CreateLayer());
    layer->CreateLayerElementOfType(KRudLayerElement::eNORMAL);
    bool written = false;
    const Bytes bytes = WriteContent(*layer, &written);
    ASSERT_TRUE(written);
    // An empty normal element's content: two zero counts, two modes and a
    // zero name length.
    constexpr size_t kEmptyElement = 5 * 4;
    ASSERT_EQ(bytes.size(), 44 * 5 + kEmptyElement);

    std::vector<Entry> entries;
    for (size_t offset = 0; offset < bytes.size(); offset += 5) {
        Entry entry;
        std::memcpy(&entry.mType, &bytes[offset], 4);
        entry.mFilled = bytes[offset + 4];
        entries.push_back(entry);
        // The content follows its entry at once, so it is stepped over before the loop adds the
        // next 5: entry 0 starts at 0 and entry 1 at 25.
        if (entry.mFilled) offset += kEmptyElement;
    }
    ASSERT_EQ(entries.size(), 44u);
    for (int i = 0; i < 44; ++i) {
        // From entry 12 on each type appears twice: entries 12 and 13 give 13, 14 and 15 give 14,
        // and entry 43 gives 13 + 31 / 2 = 28.
        const int expected = i < 12 ? i + 1 : 13 + (i - 12) / 2;
        EXPECT_EQ(entries[i].mType, expected) << i;
        EXPECT_EQ(entries[i].mFilled, i == 0 ? 1 : 0) << i;
    }

    // A damaged type or filled byte is refused.
    for (size_t offset : {size_t(0), size_t(4), size_t(5 + kEmptyElement + 5 * 3 + 4)}) {
        Bytes damaged(bytes);
        // Offsets 0 and 4 hit the type and the filled byte of entry 0. The third is 5 + 20 + 15 +
        // 4 = 44, the filled byte of entry 4, which starts at 40. A filled byte must be 0 or 1, so
        // 9 is refused.
        damaged[offset] = 9;
        KRudGeometry* target = Geometry("target");
        EXPECT_FALSE(ReadContent(*target->GetLayer(target->CreateLayer()), damaged)) << offset;
    }
}

TEST_F(LayerContainerTest, AFreshLayerReadsPastUserData)
{
    KRudGeometry* source = Geometry("source");
    KRudLayer* layer = source->GetLayer(source->CreateLayer());
    KArrayTemplate<KRudDataType> types;
    types.Add(KRudGetDataType(eDT_INTEGER));
    KRudLayerElementUserData* userData =
        KRudLayerElementUserData::Create(source, "extra", 3, types, KArrayTemplate<const char*>());
    userData->GetIndexArray().Add(0);
    userData->GetIndexArray().Add(0);
    layer->SetUserData(userData);
    auto* visibility =
        static_cast<KRudLayerElementVisibility*>(layer->CreateLayerElementOfType(KRudLayerElement::eVISIBILITY));
    visibility->GetDirectArray().Add(true);
    auto* uv = static_cast<KRudLayerElementUV*>(
        layer->CreateLayerElementOfType(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, true));
    uv->GetDirectArray().Add(KRudVector2(0.25, 0.75));

    const Bytes bytes = WriteContent(*layer);
    KRudGeometry* target = Geometry("target");
    KRudLayer* fresh = target->GetLayer(target->CreateLayer());
    ASSERT_TRUE(ReadContent(*fresh, bytes));
    // A new layer has no user data element to read into, so that content is dropped. It still has
    // to be consumed by its exact length, or the channel entries at the end of the record would be
    // read from the wrong place.
    EXPECT_EQ(fresh->GetUserData(), nullptr);
    ASSERT_NE(fresh->GetVisibility(), nullptr);
    EXPECT_TRUE(fresh->GetVisibility()->GetDirectArray().GetAt(0));
    ASSERT_NE(fresh->GetUVs(), nullptr);
    EXPECT_EQ(fresh->GetUVs()->GetDirectArray().GetAt(0)[1], 0.75);
    EXPECT_EQ(fresh->GetLayerElementOfType(KRudLayerElement::eUV), fresh->GetUVs());
    EXPECT_EQ(target->GetElementCount(), 2);

    // The layer that wrote the record reads it back into its own elements.
    ASSERT_TRUE(ReadContent(*layer, bytes));
    // The element is the same object as before the read, so the content was read into it without a
    // new one being made, and writing again gives identical bytes.
    EXPECT_EQ(layer->GetUserData(), userData);
    EXPECT_EQ(WriteContent(*layer), bytes);
    EXPECT_FALSE(ReadContent(*fresh, bytes, bytes.size() - 1));
}

}  // namespace

namespace {

// The node instances whose materials the material views asked for.
std::vector<int> sAskedInstances;

TEST_F(LayerContainerTest, ConnectingToANodeLoadsTheMaterialViews)
{
    KRudLayerContainerHooks hooks = KRudGetLayerContainerHooks();
    const auto saved = hooks.mGetNodeMaterials;
    // The lambda captures nothing and reports through the file-level vector. It answers true
    // without adding materials, so the views stay empty here.
    hooks.mGetNodeMaterials = [](KRudLayerContainer*, int instance, KArrayTemplate<KRudSurfaceMaterial*>&) {
        sAskedInstances.push_back(instance);
        return true;
    };
    KRudSetLayerContainerHooks(hooks);
    sAskedInstances.clear();

    KRudNode* node = Node();
    KRudGeometry* first = Geometry("first");
    KRudGeometry* second = Geometry("second");
    for (KRudGeometry* geometry : {first, second}) {
        geometry->CreateLayer();
        geometry->CreateLayer();
        geometry->GetLayer(1)->CreateLayerElementOfType(KRudLayerElement::eMATERIAL);
    }
    // An Index-mode view reads no materials.
    KRudGeometry* indexed = Geometry("indexed");
    indexed->GetLayer(indexed->CreateLayer())->CreateLayerElementOfType(KRudLayerElement::eMATERIAL)
        ->SetReferenceMode(KRudLayerElement::eINDEX);

    ASSERT_TRUE(node->AddNodeAttribute(first));
    ASSERT_TRUE(node->AddNodeAttribute(second));
    ASSERT_TRUE(node->AddNodeAttribute(indexed));
    // The instances follow the attachment order: first is 0 and second is 1. The indexed geometry
    // would be 2 and must not appear.
    EXPECT_EQ(sAskedInstances, (std::vector<int>{0, 1}));
    // Only the material hook goes back: the element hooks that the
    // containers installed stay for their destruction.
    hooks = KRudGetLayerContainerHooks();
    hooks.mGetNodeMaterials = saved;
    KRudSetLayerContainerHooks(hooks);
}

// Counts the material views' writes of their node's materials, then makes
// them as the installed hook does.
int sMaterialSets = 0;
// Held at file level because the replacing lambda has no captures and still has to call the former
// hook.
decltype(KRudLayerContainerHooks::mSetNodeMaterials) sSavedSet = nullptr;

// A mesh that goes clears its material view, which takes its node's
// materials off and puts them back; where the node and all its materials go
// as well (each being destroyed, or the scene it is a member of), nothing
// would see that, and it is left out.
TEST_F(LayerContainerTest, AGoingMeshPutsItsNodesMaterialsBackUnlessTheyAllGo)
{
    Mesh();  // the first container installs the hook counted below
    KRudLayerContainerHooks hooks = KRudGetLayerContainerHooks();
    sSavedSet = hooks.mSetNodeMaterials;
    hooks.mSetNodeMaterials = [](KRudLayerContainer* container, int instance,
                                 const KArrayTemplate<KRudSurfaceMaterial*>& materials) {
        ++sMaterialSets;
        sSavedSet(container, instance, materials);
    };
    KRudSetLayerContainerHooks(hooks);

    enum EDestroyed { eMESH, eNODE, eSCENE };
    // A write is expected while something survives to see it: the node in the first case, the
    // scene with the material in the second, the material held by the other scene in the third. In
    // the last case all go together, so 0.
    const struct {
        EDestroyed mDestroyed;
        bool mMaterialInScene;
        int mSets;
    } cases[] = {{eMESH, true, 1}, {eNODE, true, 1}, {eSCENE, false, 1}, {eSCENE, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mDestroyed) * 2 + c.mMaterialInScene);
        KRudScene* scene = KRudScene::Create(mManager, "scene");
        KRudNode* node = KRudNode::CreateInScene(scene, "node");
        KRudMesh* mesh = Mesh();
        KRudSurfaceMaterial* material = KRudSurfacePhong::Create(mManager, "material");
        KRudScene* other = KRudScene::Create(mManager, "other");
        scene->AddMember(mesh);
        (c.mMaterialInScene ? scene : other)->AddMember(material);
        ASSERT_TRUE(node->AddNodeAttribute(mesh));
        ASSERT_EQ(node->AddMaterial(material), 0);
        // This gives the mesh its material element, and so the view whose clearing is counted.
        mesh->InitMaterialIndices(KRudLayerElement::eALL_SAME);
        // Reset after the setup, so that writes made while attaching and adding are not counted.
        sMaterialSets = 0;
        switch (c.mDestroyed) {
        case eMESH:
            mesh->Destroy();
            EXPECT_EQ(node->GetMaterialCount(), 1);
            EXPECT_EQ(node->GetMaterial(0), material);
            scene->Destroy();
            break;
        case eNODE:
            node->Destroy();
            scene->Destroy();
            break;
        case eSCENE:
            scene->Destroy();
            break;
        }
        EXPECT_EQ(sMaterialSets, c.mSets);
        // Destroyed last, so that a material in it is still alive while the scene goes.
        other->Destroy();
    }
    hooks = KRudGetLayerContainerHooks();
    hooks.mSetNodeMaterials = sSavedSet;
    KRudSetLayerContainerHooks(hooks);
}

}  // namespace
