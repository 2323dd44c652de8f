// The textures, UVs and material indices of a legacy RUD 5 geometry block.
//
// A legacy model lists its textures in its geometry block, and its layers
// name them by their place in that list: "GeometryLayer" blocks for the
// further textured layers, "TextureId", "Materials" and "GeometryUVInfo"
// for layer 0. Every id and index comes from the file: an id outside the
// list, or an index outside the items it names, is refused.

#include <algorithm>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudnumberlist.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudsdk_20102 {

namespace {

// Legacy texture, UV and material fields become layer elements here, all on the diffuse channel.
// The methods share the reader's open file and mModelTextures, the current model's texture list,
// which must stay filled until ReleaseModelTextures empties it. "GeometryLayer" blocks each get a
// new layer whose ids are turned into direct-array indices at once; the layer 0 readers store
// texture ids as they stand. CompleteTextureElements then extends direct arrays to reach such
// indices, and RefuseTextureIndicesPastDirect turns what still points outside into -1, so it
// belongs after it. NameLegacyUVSets compares finished UV sets, so it needs their arrays filled.
constexpr int kDiffuse = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;

// The diffuse texture element of a layer, made when missing.
KRudLayerElementTexture* DiffuseTextures(KRudLayerContainer& geometry, KRudLayer& layer)
{
    KRudLayerElementTexture* element = layer.GetTextures(kDiffuse);
    // The assignment inside the condition is deliberate: a new element is attached only when
    // Create returned one. Callers must still test the result, which is null when it did not.
    if (!element && (element = KRudLayerElementTexture::Create(&geometry, "")))
        layer.SetTextures(kDiffuse, element);
    return element;
}

// The array's items become values.
void TakeValues(KRudLayerElementArrayTemplate<int>& array, const std::vector<int>& values)
{
    // Resizing comes before the empty check, so an empty list also clears whatever the array held.
    array.Resize(int(values.size()));
    if (values.empty())
        return;
    // The pointer is valid only between GetLocked and Release; when no lock is granted the array
    // keeps its new size but receives no values.
    if (int* items = array.GetLocked(KRudLayerElementArray::eLOCK_WRITE)) {
        std::copy(values.begin(), values.end(), items);
        array.Release(&items);
    }
}

// count ints of the list; past its end they read as 0.
std::vector<int> ReadInts(KRudNumberList<int>& list, int count)
{
    // A negative count is raised to 0 first, since converting it to size_t would ask for a huge
    // vector. The vector starts zeroed, so a list of 2 ints read with count 4 gives its two
    // values, then 0, 0.
    std::vector<int> values(size_t(std::max(count, 0)));
    list.Read(values.data(), int(values.size()));
    return values;
}

// An index outside 0..limit - 1 becomes 0; false when one did.
bool ClampIndices(std::vector<int>& indices, int limit)
{
    // With limit 3, the indices 2, 5, -1 become 2, 0, 0 and the result is false. The replacement 0
    // is itself only valid when limit is at least 1, so callers check for a non-empty target
    // before calling.
    bool inRange = true;
    for (int& index : indices) {
        if (index < 0 || index >= limit) {
            index = 0;
            inRange = false;
        }
    }
    return inRange;
}

// The mapping and reference of a "UVMode".
struct KUVMode {
    // The number stored in the file's "UVMode" field. A number without a row here leaves the UV
    // set unmapped and empty.
    int mMode;
    KRudLayerElement::EMappingMode mMapping;
    KRudLayerElement::EReferenceMode mReference;
    // Set for mappings that count polygon corners, which only a mesh has. ReadLayerTextureInfo
    // skips these rows for other geometry and later relies on that when it uses its mesh pointer.
    bool mMeshOnly;
};
const KUVMode kUVModes[] = {
    {3, KRudLayerElement::eBY_CONTROL_POINT, KRudLayerElement::eDIRECT, false},
    {4, KRudLayerElement::eBY_CONTROL_POINT, KRudLayerElement::eINDEX_TO_DIRECT, false},
    {7, KRudLayerElement::eBY_POLYGON_VERTEX, KRudLayerElement::eDIRECT, true},
    {8, KRudLayerElement::eBY_POLYGON_VERTEX, KRudLayerElement::eINDEX_TO_DIRECT, true},
};

// count UVs of the list into uvs (resized to them); past its end they
// read as 0.
void ReadUVs(KRudNumberList<double>& list, int count,
             KRudLayerElementArrayTemplate<KRudVector2>& uvs)
{
    // The array is resized to count even if the list is shorter, so its length can be used
    // afterwards as the limit for UV indices.
    if (KRudVector2* items = KRudResizeAndLock(uvs, count, KRudLayerElementArray::eLOCK_WRITE)) {
        KRudReadNumberItems<2>(list, count, [items](int i, const double* uv) {
            items[i] = KRudVector2(uv[0], uv[1]);
        });
        uvs.Release(&items);
    }
}

// Whether two UV sets map, refer to and hold the same UVs. Sets of other
// modes or lengths are told apart without copying their items.
bool SameUVs(KRudLayerElementUV& a, KRudLayerElementUV& b)
{
    // Besides saving the copies, the equal lengths checked here mean that the comparison below
    // weighs only the values.
    if (a.GetMappingMode() != b.GetMappingMode() || a.GetReferenceMode() != b.GetReferenceMode() ||
        a.GetDirectArray().GetCount() != b.GetDirectArray().GetCount() ||
        a.GetIndexArray().GetCount() != b.GetIndexArray().GetCount())
        return false;
    const std::vector<KRudVector2> itemsA = KRudLayerElementItems(a.GetDirectArray());
    const std::vector<KRudVector2> itemsB = KRudLayerElementItems(b.GetDirectArray());
    // Equality is written as !(x != y), so the comparison follows the != operator of KRudVector2.
    // The index arrays are compared last, after the UVs have matched.
    return std::equal(itemsA.begin(), itemsA.end(), itemsB.begin(), itemsB.end(),
                      [](const KRudVector2& x, const KRudVector2& y) { return !(x != y); }) &&
           KRudLayerElementItems(a.GetIndexArray()) == KRudLayerElementItems(b.GetIndexArray());
}

}  // namespace

void KRudReaderRud::NameLegacyUVSets(KRudGeometry& geometry)
{
    // Sets are named only if at least one layer has a diffuse texture element; otherwise every UV
    // set keeps the name it has.
    bool textured = false;
    for (int l = 0; l < geometry.GetLayerCount() && !textured; ++l)
        textured = geometry.GetLayer(l)->GetTextures(kDiffuse) != nullptr;
    if (!textured)
        return;
    // Holds the first set of each distinct content. Later sets are compared with these only, since
    // a repeat equals one of them.
    std::vector<KRudLayerElementUV*> sets;
    for (int l = 0; l < geometry.GetLayerCount(); ++l) {
        KRudLayerElementUV* uvs = geometry.GetLayer(l)->GetUVs(kDiffuse);
        if (!uvs)
            continue;
        const auto same = std::find_if(sets.begin(), sets.end(),
                                       [uvs](KRudLayerElementUV* earlier) { return SameUVs(*earlier, *uvs); });
        if (same != sets.end()) {
            // Equal sets share one name, and the number counts distinct sets, not layers. Three
            // layers holding UVs A, B, A are named UVSet0, UVSet1, UVSet0.
            uvs->SetName((*same)->GetName().Buffer());
            continue;
        }
        KString name("UVSet");
        name.AppendInt(int(sets.size()));
        uvs->SetName(name.Buffer());
        sets.push_back(uvs);
    }
}

void KRudReaderRud::ReadGeometryLayers(KRudGeometry& geometry)
{
    KRud& rud = *mRud;
    // Records whether the geometry has such blocks at all, whatever they contain: even one without
    // "LayerTextureInfo" turns off the layer 0 fallback below.
    const bool layered = rud.FieldGetInstanceCount("GeometryLayer") > 0;
    while (rud.FieldReadBegin("GeometryLayer")) {
        if (rud.FieldReadBlockBegin()) {
            if (rud.FieldReadBegin("LayerTextureInfo")) {
                if (rud.FieldReadBlockBegin()) {
                    // The layer is created only once the texture block has opened, so a
                    // "GeometryLayer" without one adds no empty layer.
                    ReadLayerTextureInfo(geometry, geometry.CreateLayer());
                    rud.FieldReadBlockEnd();
                }
                rud.FieldReadEnd();
            }
            rud.FieldReadBlockEnd();
        }
        rud.FieldReadEnd();
    }
    if (layered || geometry.GetAttributeType() != KRudNodeAttribute::eMESH)
        return;
    // Without layer blocks, a mesh takes the whole list on layer 0 in file order, which lets the
    // ids that ReadLegacyTextureIndices stores serve as places in the direct array.
    for (KRudTexture* texture : mModelTextures)
        geometry.AddTexture(texture, 0, kDiffuse);
}

void KRudReaderRud::ReadLayerTextureInfo(KRudGeometry& geometry, int layerIndex)
{
    KRud& rud = *mRud;
    KRudLayer* layer = geometry.GetLayer(layerIndex);
    KRudLayerElementTexture* textures = layer ? DiffuseTextures(geometry, *layer) : nullptr;
    if (!textures)
        return;
    // Null for geometry that is not a mesh. Per-polygon textures and per-corner UVs are then ruled
    // out below, so the mesh is used only where it exists.
    KRudMesh* mesh = KRudCast<KRudMesh>(&geometry);
    textures->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    const int textureMode = rud.FieldReadNamedInt("TextureMode", 0);
    const KRudLayerElement::EMappingMode mapping =
        textureMode == 2             ? KRudLayerElement::eALL_SAME
        : textureMode == 6 && mesh ? KRudLayerElement::eBY_POLYGON
                                     : KRudLayerElement::eNONE;
    textures->SetMappingMode(mapping);
    textures->SetBlendMode(
        static_cast<KRudLayerElementTexture::EBlendMode>(rud.FieldReadNamedInt("TextureBlendMode", 2)));

    // Each id is a place in the model's texture list; its texture joins the
    // direct array the first time it is named.
    const int listed = int(mModelTextures.size());
    // Translates a list place into a direct-array place, or -1 for an id outside the list. On a
    // new layer with three listed textures, the ids 2, 0, 2 make the direct array hold textures 2
    // and 0, and the indices become 0, 1, 0.
    const auto directIndexOf = [&](int id) {
        return id >= 0 && id < listed ? geometry.AddTexture(mModelTextures[size_t(id)], layerIndex,
                                                            kDiffuse)
                                      : -1;
    };
    std::vector<int> indices;
    if (mapping == KRudLayerElement::eBY_POLYGON) {
        // The mesh's own polygon count sizes the indices; the stated "TextureIdCount" is read but
        // not used. A short id list is padded with id 0, which gives the remaining polygons the
        // first listed texture.
        const int polygons = mesh->GetPolygonCount();
        rud.FieldReadNamedInt("TextureIdCount", 0);
        if (polygons > 0) {
            KRudReadNumberList<int>(rud, "TextureId", geometry, [&](KRudNumberList<int>& list) {
                indices = ReadInts(list, polygons);
            });
            // A refused id stays in the array as -1 here, because dropping it would shift the
            // textures of all following polygons.
            for (int& index : indices)
                index = directIndexOf(index);
        }
    } else {
        // A single id serves the other mappings. There is no position to preserve, so a refused id
        // is left out and the index array stays as it was.
        const int index = directIndexOf(rud.FieldReadNamedInt("TextureId", 0));
        if (index >= 0)
            indices.push_back(index);
    }
    KRudLayerElementArrayTemplate<int>& textureIndices = textures->GetIndexArray();
    for (const int index : indices)
        textureIndices.Add(index);

    const int uvMode = rud.FieldReadNamedInt("UVMode", 0);
    // Mode 0, also the default for a missing field, means that the layer has textures but gets no
    // UV element.
    if (uvMode == 0)
        return;
    KRudLayerElementUV* uvs = KRudLayerElementUV::Create(&geometry, "");
    if (!uvs)
        return;
    layer->SetUVs(uvs, kDiffuse);
    const KUVMode* mode = nullptr;
    for (const KUVMode& row : kUVModes) {
        if (row.mMode == uvMode && (mesh || !row.mMeshOnly))
            mode = &row;
    }
    // An unknown mode, or a corner mode on geometry that is not a mesh, still leaves a UV element
    // on the layer, marked eNONE and without UVs.
    uvs->SetMappingMode(mode ? mode->mMapping : KRudLayerElement::eNONE);
    uvs->SetReferenceMode(mode ? mode->mReference : KRudLayerElement::eDIRECT);
    if (!mode)
        return;
    // As many as "UVCount" says, at most as many as "UV" holds.
    const int stated = rud.FieldReadNamedInt("UVCount", 0);
    KRudReadNumberList<double>(rud, "UV", geometry, [&](KRudNumberList<double>& list) {
        // Each UV takes two doubles. A stated count of 10 with 12 doubles present gives 6 UVs; a
        // negative or missing count gives none.
        ReadUVs(list, std::min(std::max(stated, 0), list.GetCount() / 2), uvs->GetDirectArray());
    });
    if (mode->mReference != KRudLayerElement::eINDEX_TO_DIRECT)
        return;
    // The mesh can be used unchecked in the second case: polygon-vertex rows are chosen only when
    // the geometry is a mesh.
    const int count = mode->mMapping == KRudLayerElement::eBY_CONTROL_POINT
                          ? geometry.GetControlPointsCount()
                          : mesh->GetPolygonVertexCount();
    const int uvCount = uvs->GetDirectArray().GetCount();
    rud.FieldReadNamedInt("UVIdCount", 0);
    // Without UVs no index can name one.
    if (uvCount > 0) {
        KRudReadNumberList<int>(rud, "UVId", geometry, [&](KRudNumberList<int>& list) {
            // The index array gets one entry per control point or corner. Entries missing from the
            // list and those outside the UVs both end up naming UV 0.
            std::vector<int> uvIndices = ReadInts(list, count);
            ClampIndices(uvIndices, uvCount);
            TakeValues(uvs->GetIndexArray(), uvIndices);
        });
    }
}

void KRudReaderRud::ReadMaterialAssignation(KRudMesh& mesh)
{
    // A missing or unknown word initialises no material indices, leaving the mesh's material
    // element, if any, untouched.
    const KString assignation = mRud->FieldReadNamedString("MaterialAssignation", "");
    if (assignation == "ByVertice")
        mesh.InitMaterialIndices(KRudLayerElement::eBY_CONTROL_POINT);
    else if (assignation == "ByPolygon")
        mesh.InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
    else if (assignation == "AllSame")
        mesh.InitMaterialIndices(KRudLayerElement::eALL_SAME);
    if (mModelTextures.empty())
        return;
    const KString textureMode = mRud->FieldReadNamedString("TextureMode", "");
    // Any word other than "ByPolygon", a missing one included, means one texture for the whole
    // mesh.
    mesh.InitTextureIndices(textureMode == "ByPolygon" ? KRudLayerElement::eBY_POLYGON
                                                       : KRudLayerElement::eALL_SAME);
}

void KRudReaderRud::ReadLegacyMaterialIndices(KRudMesh& mesh)
{
    KRudLayer* layer = nullptr;
    KRudLayerElementMaterial* materials = nullptr;
    // Starts as eDIRECT so that the check after the read passes over materials whenever the list
    // is absent or no element could be had.
    KRudLayerElement::EReferenceMode reference = KRudLayerElement::eDIRECT;
    const bool present =
        KRudReadNumberList<int>(*mRud, "Materials", mesh, [&](KRudNumberList<int>& list) {
            if (mesh.GetLayerCount() == 0)
                mesh.CreateLayer();
            layer = mesh.GetLayer(0);
            materials = layer ? layer->GetMaterials() : nullptr;
            // A mesh may store indices without having had a material element set up, so one is
            // made here; if that fails, reference falls back to eDIRECT and the list is not
            // stored.
            if (layer && !materials)
                materials = layer->SetMaterials(KRudLayerElementMaterial::Create(&mesh, ""));
            reference = materials ? materials->GetReferenceMode() : KRudLayerElement::eDIRECT;
            if (reference != KRudLayerElement::eDIRECT)
                TakeValues(materials->GetIndexArray(), ReadInts(list, list.GetCount()));
        });
    if (present && reference == KRudLayerElement::eINDEX_TO_DIRECT &&
        materials->GetDirectArray().GetCount() == 0) {
        // Indices into an empty direct array name no material, so the element is dropped. It is
        // detached from the layer before being destroyed, or the layer would be left pointing at a
        // dead object.
        layer->SetMaterials(nullptr);
        materials->Destroy();
    }
}

void KRudReaderRud::ReadLegacyTextureIndices(KRudMesh& mesh)
{
    KRud& rud = *mRud;
    KRudLayer* layer = mesh.GetLayer(0);
    KRudLayerElementTexture* textures = layer ? layer->GetTextures(kDiffuse) : nullptr;
    // The layer and its element are created only when the file has ids, and the ids are stored
    // without a range check. RefuseTextureIndicesPastDirect is what later turns those outside the
    // direct array into -1.
    const auto takeIds = [&](KRudNumberList<int>& list) {
        if (!layer)
            layer = mesh.GetLayer(mesh.CreateLayer());
        textures = layer ? DiffuseTextures(mesh, *layer) : nullptr;
        // The ids take the places the texture mode made for them.
        if (textures)
            TakeValues(textures->GetIndexArray(), ReadInts(list, list.GetCount()));
    };
    const bool listed = KRudReadNumberList<int>(rud, "TextureId", mesh, takeIds);
    if (listed)
        return;
    const int textureCount = mesh.GetTextureCount(0, kDiffuse);
    if (!textures || textureCount < 1)
        return;
    // Without ids every place shows the last texture.
    KRudLayerElementArrayTemplate<int>& indices = textures->GetIndexArray();
    // An empty index array gets one place so that the texture shows at all. With 3 textures and 4
    // existing places, the loop below sets all four to 2.
    if (indices.GetCount() == 0)
        indices.Add(textureCount - 1);
    for (int i = 0; i < indices.GetCount(); ++i)
        indices.SetAt(i, textureCount - 1);
}

void KRudReaderRud::ReadLegacyUVs(KRudMesh& mesh)
{
    KRud& rud = *mRud;
    if (!rud.FieldReadBegin("GeometryUVInfo"))
        return;
    if (!rud.FieldReadBlockBegin()) {
        // The field was opened even though it has no block, so it must be closed here or the
        // reader would stay inside it for whatever is read next.
        rud.FieldReadEnd();
        return;
    }
    const KString word = rud.FieldReadNamedString("MappingInformationType", "");
    // "ByPolygon" stands for polygon-vertex mapping here.
    const KRudLayerElement::EMappingMode mapping =
        word == "ByVertice"   ? KRudLayerElement::eBY_CONTROL_POINT
        : word == "ByPolygon" ? KRudLayerElement::eBY_POLYGON_VERTEX
                              : KRudLayerElement::eALL_SAME;
    // A mesh without textures keeps UVs the block maps: the writers store
    // them whether a texture shows them or not.
    if (!mModelTextures.empty() || mapping != KRudLayerElement::eALL_SAME) {
        // The mapping mode is set before the UV element is fetched from layer 0, and the element
        // is still checked for null before anything is stored.
        mesh.InitTextureUVMappingMode(mapping);
        KRudLayerElementUV* uvs = mesh.GetLayer(0) ? mesh.GetLayer(0)->GetUVs(kDiffuse) : nullptr;
        const bool byCorner = mapping == KRudLayerElement::eBY_POLYGON_VERTEX;
        const char* uvName = rud.FieldGetInstanceCount("TextureUV") > 0 ? "TextureUV" : "TexturePUV";
        if (uvs) {
            KRudReadNumberList<double>(rud, uvName, mesh, [&](KRudNumberList<double>& list) {
                // For corner mapping the list itself says how many UVs there are, as the indices
                // spread them over the corners. Otherwise there is one UV per control point, and a
                // short list is padded with zeros.
                const int count = byCorner ? list.GetCount() / 2 : mesh.GetControlPointsCount();
                mesh.InitTextureUV(count);
                ReadUVs(list, count, uvs->GetDirectArray());
            });
        }
        if (uvs && byCorner) {
            const int uvCount = uvs->GetDirectArray().GetCount();
            const char* indexName = rud.FieldGetInstanceCount("TextureVertexIndex") > 0
                                        ? "TextureVertexIndex"
                                        : "TextureUVVerticeIndex";
            std::vector<int> indices;
            const bool indexed =
                KRudReadNumberList<int>(rud, indexName, mesh, [&](KRudNumberList<int>& list) {
                    // Without UVs no index can name one.
                    if (uvCount > 0) {
                        // Unlike in ReadLayerTextureInfo, the list's own length is kept here
                        // rather than one taken from the mesh.
                        indices = ReadInts(list, list.GetCount());
                        ClampIndices(indices, uvCount);
                    }
                });
            if (!indexed) {
                // Without an index list the UVs are taken in corner order: 4 UVs give the indices
                // 0, 1, 2, 3. A list that is present while there are no UVs leaves indices empty
                // instead.
                indices.resize(size_t(uvCount));
                for (int i = 0; i < uvCount; ++i)
                    indices[size_t(i)] = i;
            }
            TakeValues(uvs->GetIndexArray(), indices);
        }
    }
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();
}

void KRudReaderRud::CompleteTextureElements(KRudGeometry& geometry)
{
    const int listed = int(mModelTextures.size());
    // Only geometry with at least two diffuse layers is completed; with fewer, indices past the
    // direct array are left for RefuseTextureIndicesPastDirect.
    if (listed == 0 || geometry.GetLayerCountOfType(kDiffuse) < 2)
        return;
    for (int l = 0; l < geometry.GetLayerCount(); ++l) {
        KRudLayerElementTexture* textures = geometry.GetLayer(l)->GetTextures(kDiffuse);
        if (!textures || textures->GetReferenceMode() != KRudLayerElement::eINDEX_TO_DIRECT)
            continue;
        KRudLayerElementArrayTemplate<KRudTexture*>& direct = textures->GetDirectArray();
        KRudLayerElementArrayTemplate<int>& indices = textures->GetIndexArray();
        for (int i = 0; i < indices.GetCount(); ++i) {
            const int index = indices.GetAt(i);
            if (index < 0)
                continue;
            if (index < listed) {
                // The places up to the index take the list's textures in
                // order.
                for (int count = direct.GetCount(); count <= index; ++count)
                    direct.Add(mModelTextures[size_t(count)]);
                continue;
            }
            // Past the list the first texture stands in; the array grows no
            // further than it needs for that.
            int first = direct.Find(mModelTextures[0]);
            if (first < 0)
                first = direct.Add(mModelTextures[0]);
            // With three listed textures, index 7 is rewritten to the place of the first one,
            // which is added only if the array lacks it.
            indices.SetAt(i, first);
        }
    }
}

void KRudReaderRud::RefuseTextureIndicesPastDirect(KRudGeometry& geometry)
{
    for (int l = 0; l < geometry.GetLayerCount(); ++l) {
        KRudLayerElementTexture* textures = geometry.GetLayer(l)->GetTextures(kDiffuse);
        if (!textures || textures->GetReferenceMode() != KRudLayerElement::eINDEX_TO_DIRECT)
            continue;
        const int count = textures->GetDirectArray().GetCount();
        KRudLayerElementArrayTemplate<int>& indices = textures->GetIndexArray();
        for (int i = 0; i < indices.GetCount(); ++i) {
            const int index = indices.GetAt(i);
            // -1 is kept as the mark for no texture. With 2 direct textures, the indices -1, 0, 1,
            // 2, -5 become -1, 0, 1, -1, -1. Running this before CompleteTextureElements would
            // lose indices that method could still satisfy, since it skips negative ones.
            if (index < -1 || index >= count)
                indices.SetAt(i, -1);
        }
    }
}

void KRudReaderRud::ReleaseModelTextures(KRudNode& node)
{
    // Textures the layers reach but that never joined the scene join it
    // now, and so do those no layer took: the scene holds what was read.
    KRudScene* scene = node.GetScene();
    // A texture that already belongs to a document is not added again. For a node without a scene
    // nothing is added and the textures are not destroyed either.
    for (KRudTexture* texture : mModelTextures) {
        if (scene && !texture->GetDocument())
            scene->AddMember(texture);
    }
    // Ids are places in one model's list, so entries left over would shift the ids of the next
    // model. Only the pointers are dropped, and this must follow every method that looks textures
    // up by id.
    mModelTextures.clear();
}

}  // namespace rudsdk_20102
