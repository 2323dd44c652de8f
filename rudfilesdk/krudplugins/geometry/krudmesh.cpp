/*
 * Builds a polygon mesh incrementally or by adopting ready-made arrays, and keeps per-polygon and
 * per-corner indices in layer 0 in step with it. BeginPolygon opens a record at the end of the
 * flat corner array and AddPolygon extends that last record, so corners can only be added to the
 * newest polygon. The Init operations choose mapping and reference modes, and the building calls
 * record indices only into elements whose modes already match. Operations here that replace or
 * empty the polygons also drop the cached control point usage, which refers to polygons and
 * corners by number.
 */
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"

#include <utility>

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"

namespace rudsdk_20102 {

KRudClassId KRudMesh::ClassId;

namespace {

bool IsChannel(int channel)
{
    // Both ends belong to the range 13..28, so 12 and 29 are refused.
    return channel >= KRudLayerElement::eCHANNEL_DIFFUSE_COLOR && channel <= KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR;
}

// Records value as the last of count indices of an element that maps as
// mapping with indices (Index or IndexToDirect). The indices then number
// count: more (polygons cleared and built again) are cut, and the usual
// one missing is appended with amortised growth.
template <typename Element>
void RecordLastIndex(Element* element, KRudLayerElement::EMappingMode mapping, int count, int value)
{
    // A missing element, another mapping or direct references mean there is no index list to
    // extend, so callers can pass whatever the layer holds without testing it first.
    if (!element || element->GetMappingMode() != mapping ||
        element->GetReferenceMode() == KRudLayerElement::eDIRECT)
        return;
    // With count 4 and value 7, slot 3 receives 7: an array of 3 grows by one, and one still
    // holding 10 entries from earlier polygons is cut to 4.
    KRudSetLayerElementItemGrowing(element->GetIndexArray(), count - 1, value, true);
}

// The index array of an element in Index or IndexToDirect mode.
template <typename Element>
bool IndicesOf(Element* element, KRudLayerElementArrayTemplate<int>** indices)
{
    if (!indices) return false;
    *indices = nullptr;
    // The out pointer is already null here, so a caller that ignores the result does not keep an
    // old array. On success it points into the element, which still owns the array.
    if (!element || element->GetReferenceMode() == KRudLayerElement::eDIRECT) return false;
    *indices = &element->GetIndexArray();
    return true;
}

// IndexToDirect with one cleared index per polygon (by polygon), or one
// index for all.
template <typename Element>
void InitPolygonIndices(Element& element, KRudLayerElement::EMappingMode mapping, int polygons)
{
    element.SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    // Clearing before SetCount drops the old indices, so none of them survives into the new
    // mapping.
    element.GetIndexArray().Clear();
    const bool byPolygon = mapping == KRudLayerElement::eBY_POLYGON;
    element.SetMappingMode(byPolygon ? KRudLayerElement::eBY_POLYGON : KRudLayerElement::eALL_SAME);
    // For 12 polygons, by polygon gives 12 entries, while any other mapping falls back to all same
    // with 1. Called before any polygon exists, by polygon gives an empty array that BeginPolygon
    // then extends.
    element.GetIndexArray().SetCount(byPolygon ? polygons : 1);
}

}  // namespace

KRudMesh::KRudMesh(KRudObjectRegistrar* manager, const char* name) : KRudGeometry(manager, name)
{
    Reset();
}

KRudMesh::~KRudMesh() = default;

void KRudMesh::Reset()
{
    mPolygons.Clear();
    mPolygonVertices.Clear();
    mEdges.Clear();
    InitControlPoints(0);
    RemoveAllLayers();
    // The cache was built for the points and corners just removed, so it must go with them.
    ReleaseControlPointUsage();
    mSmoothness = 0;
    mPreviewDivisionLevels = 0;
    mRenderDivisionLevels = 0;
    mDisplaySubdivisions = false;
}

void KRudMesh::Destruct(bool recursive, bool dependents)
{
    // Comes before Reset, which removes the layers, so the unbinding still finds them in place.
    UnbindMaterialViewsOfGoingNodes();
    Reset();
    KRudGeometry::Destruct(recursive, dependents);
}

KRudNodeAttribute::EAttributeType KRudMesh::GetAttributeType() const
{
    return eMESH;
}

KString KRudMesh::GetTypeName() const
{
    return KString("Mesh");
}

// --- Polygons ----------------------------------------------------------------

void KRudMesh::BeginPolygon(int material, int texture, int group, bool legacyTexture)
{
    // The start is the current corner count, which keeps records contiguous: after a quad and a
    // triangle the next polygon starts at 7. Its size stays 0 until corners arrive.
    mPolygons.Add(KPolygon{mPolygonVertices.GetCount(), 0, group});
    const int polygons = mPolygons.GetCount();
    KRudLayer* layer = Layer0();
    if (!layer) return;
    KRudLayerElementMaterial* materials = layer->GetMaterials();
    // Only the first polygon can create the element, and its material is not recorded: a new
    // element has no mapping until InitMaterialIndices sets one. Without an element, later
    // polygons pass null to RecordLastIndex, which ignores it.
    if (!materials && polygons == 1 && material != -1)
        layer->SetMaterials(KRudLayerElementMaterial::Create(this, ""));
    else
        RecordLastIndex(materials, KRudLayerElement::eBY_POLYGON, polygons, material);
    if (!legacyTexture) return;
    const int channel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
    KRudLayerElementTexture* textures = layer->GetTextures(channel);
    if (!textures && polygons == 1 && texture != -1)
        layer->SetTextures(channel, KRudLayerElementTexture::Create(this, ""));
    else
        RecordLastIndex(textures, KRudLayerElement::eBY_POLYGON, polygons, texture);
}

void KRudMesh::AddPolygon(int controlPoint, int textureUV)
{
    if (mPolygons.GetCount() == 0) return;
    mPolygonVertices.Add(controlPoint);
    // The last record must grow with each corner, since the next BeginPolygon starts where the
    // corner array ends.
    ++mPolygons.GetLast().mSize;
    if (textureUV != -1) {
        // The count is read after the corner was added, so the UV index lands at the corner's own
        // position in the flat array: the second corner of a triangle after a quad makes the count
        // 6 and fills slot 5.
        RecordLastIndex(LayerUVs(KRudLayerElement::eCHANNEL_DIFFUSE_COLOR), KRudLayerElement::eBY_POLYGON_VERTEX,
                        mPolygonVertices.GetCount(), textureUV);
    }
}

void KRudMesh::AppendPolygon(int material, const int* controlPoints, int size, int stride)
{
    BeginPolygon(material, -1, -1, false);
    if (mPolygons.GetCount() == 0) return;
    int added = 0;
    // A stride of 3 reads entries 0, 3, 6 and so on. The product is computed as ptrdiff_t so that
    // a large index times the stride does not overflow int. The loop ends early if a corner cannot
    // be stored.
    while (added < size && mPolygonVertices.Add(controlPoints[static_cast<ptrdiff_t>(added) * stride]) >= 0)
        ++added;
    // Adds the corners actually stored rather than size, so the record never reaches past the
    // corner array.
    mPolygons.GetLast().mSize += added;
}

bool KRudMesh::ReservePolygons(int polygons, int corners)
{
    const auto reserve = [](auto& array, int more) {
        if (more <= 0) return true;
        // Tested by subtraction because the sum itself could overflow: with 10 entries present,
        // more than INT32_MAX - 10 is refused.
        if (more > INT32_MAX - array.GetCount()) return false;
        const int needed = array.GetCount() + more;
        // Enough capacity is left alone, so reserving never shrinks an array.
        return needed <= array.GetCapacity() || array.SetCapacity(needed) >= 0;
    };
    return reserve(mPolygons, polygons) && reserve(mPolygonVertices, corners);
}

bool KRudMesh::TakePolygons(KArrayTemplate<KPolygon>&& polygons, KArrayTemplate<int>&& corners)
{
    // 64 bits wide, so that summing sizes from a damaged file cannot wrap round to a matching
    // total.
    int64_t next = 0;
    for (const KPolygon& polygon : polygons) {
        // Records {0, 4} and {4, 3} pass and require 7 corners; a second start of 5 would leave a
        // gap and 3 an overlap. Empty polygons are accepted. All checks come before the first
        // change, so a refusal leaves both the mesh and the arguments intact.
        if (polygon.mStart != next || polygon.mSize < 0) return false;
        next += polygon.mSize;
    }
    if (next != corners.GetCount()) return false;
    ReleaseControlPointUsage();
    mPolygons = std::move(polygons);
    mPolygonVertices = std::move(corners);
    return true;
}

// --- Layer 0 -----------------------------------------------------------------

KRudLayerElementUV* KRudMesh::LayerUVs(int channel)
{
    // A bad channel is refused before Layer0 is called, so it does not create a layer as a side
    // effect.
    KRudLayer* layer = IsChannel(channel) ? Layer0() : nullptr;
    if (!layer) return nullptr;
    KRudLayerElementUV* uvs = layer->GetUVs(channel);
    if (!uvs) {
        uvs = KRudLayerElementUV::Create(this, "");
        layer->SetUVs(uvs, channel);
    }
    return uvs;
}

void KRudMesh::InitTextureUV(int count, int channel)
{
    if (KRudLayerElementUV* uvs = LayerUVs(channel)) {
        uvs->GetDirectArray().Clear();
        uvs->GetDirectArray().SetCount(count < 0 ? 0 : count);
    }
}

void KRudMesh::InitTextureUVMappingMode(KRudLayerElement::EMappingMode mapping, int channel)
{
    KRudLayerElementUV* uvs = LayerUVs(channel);
    if (!uvs) return;
    // Clearing comes first, so UVs must be filled in after this call, through InitTextureUV or
    // AddTextureUV. By polygon vertex then starts without indices, and AddPolygon supplies one per
    // corner.
    uvs->Clear();
    switch (mapping) {
    case KRudLayerElement::eBY_CONTROL_POINT:
    case KRudLayerElement::eALL_SAME: uvs->SetMappingMode(mapping); uvs->SetReferenceMode(KRudLayerElement::eDIRECT); break;
    case KRudLayerElement::eBY_POLYGON_VERTEX:
        uvs->SetMappingMode(mapping);
        uvs->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        break;
    default: uvs->SetMappingMode(KRudLayerElement::eNONE); uvs->SetReferenceMode(KRudLayerElement::eDIRECT); break;
    }
}

bool KRudMesh::GetTextureUV(KRudLayerElementArrayTemplate<KRudVector2>** uvs, int channel) const
{
    if (!uvs) return false;
    *uvs = nullptr;
    // Reads through GetLayer rather than LayerUVs, so asking for UVs does not create a layer or an
    // element.
    const KRudLayer* layer = GetLayer(0);
    KRudLayerElementUV* element = layer ? layer->GetUVs(channel) : nullptr;
    if (!element) return false;
    *uvs = &element->GetDirectArray();
    return true;
}

int KRudMesh::GetTextureUVCount(int channel) const
{
    KRudLayerElementArrayTemplate<KRudVector2>* uvs = nullptr;
    return GetTextureUV(&uvs, channel) ? uvs->GetCount() : 0;
}

void KRudMesh::AddTextureUV(const KRudVector2& uv, int channel)
{
    KRudLayerElementArrayTemplate<KRudVector2>* uvs = nullptr;
    if (GetTextureUV(&uvs, channel)) uvs->Add(uv);
}

void KRudMesh::InitMaterialIndices(KRudLayerElement::EMappingMode mapping)
{
    KRudLayer* layer = Layer0();
    if (!layer) return;
    KRudLayerElementMaterial* materials = layer->GetMaterials();
    if (!materials) materials = layer->SetMaterials(KRudLayerElementMaterial::Create(this, ""));
    if (!materials) return;
    // By control point is handled apart because its index count follows the points, not the
    // polygons.
    if (mapping != KRudLayerElement::eBY_CONTROL_POINT) {
        InitPolygonIndices(*materials, mapping, GetPolygonCount());
        return;
    }
    materials->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    materials->GetIndexArray().Clear();
    // Without points the indices stay empty and the previous mapping mode is kept, so the control
    // points have to be set before this call.
    if (GetControlPointsCount() == 0) return;
    materials->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
    materials->GetIndexArray().SetCount(GetControlPointsCount());
}

bool KRudMesh::GetMaterialIndices(KRudLayerElementArrayTemplate<int>** indices) const
{
    const KRudLayer* layer = GetLayer(0);
    return IndicesOf(layer ? layer->GetMaterials() : nullptr, indices);
}

void KRudMesh::InitTextureIndices(KRudLayerElement::EMappingMode mapping, int channel)
{
    KRudLayer* layer = IsChannel(channel) ? Layer0() : nullptr;
    if (!layer) return;
    KRudLayerElementTexture* textures = layer->GetTextures(channel);
    if (!textures) {
        textures = KRudLayerElementTexture::Create(this, "");
        if (!textures) return;
        layer->SetTextures(channel, textures);
    }
    InitPolygonIndices(*textures, mapping, GetPolygonCount());
}

bool KRudMesh::GetTextureIndices(KRudLayerElementArrayTemplate<int>** indices, int channel) const
{
    const KRudLayer* layer = GetLayer(0);
    return IndicesOf(layer ? layer->GetTextures(channel) : nullptr, indices);
}

// --- Object ------------------------------------------------------------------

void KRudMesh::SetEdgeCount(int count)
{
    SetCountKeepingStorage(mEdges, count);
}

KRudMesh& KRudMesh::operator=(const KRudMesh& other)
{
    // Copying a mesh onto itself would otherwise drop its usage cache for nothing.
    if (&other == this) return *this;
    KRudGeometry::operator=(other);
    // The cache describes the polygons about to be overwritten; it is not copied from other but
    // built again on demand.
    ReleaseControlPointUsage();
    mPolygons.CopyFrom(other.mPolygons);
    mPolygonVertices.CopyFrom(other.mPolygonVertices);
    mEdges.CopyFrom(other.mEdges);
    mSmoothness = other.mSmoothness;
    mPreviewDivisionLevels = other.mPreviewDivisionLevels;
    mRenderDivisionLevels = other.mRenderDivisionLevels;
    mDisplaySubdivisions = other.mDisplaySubdivisions;
    return *this;
}

void KRudMesh::ClearPolygons()
{
    // Layer elements keep their indices here; when building starts again, RecordLastIndex cuts the
    // ones it writes to down to the new count.
    ReleaseControlPointUsage();
    mPolygons.Clear();
    mPolygonVertices.Clear();
}

KRudObject* KRudMesh::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    KRudMesh* mesh = KRudCast<KRudMesh>(clone);
    // Both clone types get the full copy; the null test covers an unsupported type, for which the
    // null clone is returned as it is.
    if (mesh && mesh != this) *mesh = *this;
    return clone;
}

KRudMesh* KRudMesh::CloneTyped(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
