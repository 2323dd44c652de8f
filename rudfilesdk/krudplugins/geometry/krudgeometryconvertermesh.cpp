// The mesh triangulation of KRudGeometryConverter.

#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudconvertedcopy.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

int BuildTriangleIndexPattern(int* out, int n)
{
    if (n < 3) return 0;
    const int total = 3 * (n - 2);
    int written = 0;
    const auto write = [&](int a, int b, int c) {
        out[written++] = a;
        out[written++] = b;
        out[written++] = c;
    };
    write(0, 1, 2);
    int low = 3;
    int high = n - 1;
    int previousLow = 2;
    int previousHigh = 0;
    while (written < total && low <= high) {
        write(previousLow, low, previousHigh);
        if (written == total) break;
        write(previousHigh, low, high);
        previousLow = low;
        previousHigh = high;
        ++low;
        --high;
    }
    return written;
}

namespace {

// One polygon's pattern: on the stack for up to 172 corners, on the heap
// (freed with the polygon) beyond.
class KTrianglePattern {
public:
    // The pattern of n >= 3 corners; null when memory runs out.
    const int* Build(int n)
    {
        int* out = mFixed;
        if (3 * (int64_t{n} - 2) > kFixedCount) {
            mHeap.reset(new (std::nothrow) int[3 * (size_t(n) - 2)]);
            out = mHeap.get();
            if (!out) return nullptr;
        }
        BuildTriangleIndexPattern(out, n);
        return out;
    }

private:
    static constexpr int kFixedCount = 512;
    int mFixed[kFixedCount];
    std::unique_ptr<int[]> mHeap;
};

// Where one source polygon's triangles go.
struct KPolygonCut {
    int mCorners;        // n >= 3
    int mStart;          // its first corner in the source
    int mPolygon;        // its index in the source
    const int* mPattern;  // 3(n - 2) corner numbers
    int mFirstCorner;    // its first triangle corner in the new mesh
    int mFirstTriangle;  // its first triangle in the new mesh
};

// Per corner: the item of the source corner the pattern names.
template <typename T>
void ScatterCorners(KRudLayerElementArrayTemplate<T>& to, KRudLayerElementArrayTemplate<T>& from,
                    const KPolygonCut& cut)
{
    const int corners = 3 * (cut.mCorners - 2);
    for (int k = 0; k < corners; ++k) to.SetAt(cut.mFirstCorner + k, from.GetAt(cut.mStart + cut.mPattern[k]));
}

// Per triangle: the polygon's item.
template <typename T>
void RepeatPolygon(KRudLayerElementArrayTemplate<T>& to, KRudLayerElementArrayTemplate<T>& from,
                   const KPolygonCut& cut)
{
    const T item = from.GetAt(cut.mPolygon);
    for (int k = 0; k < cut.mCorners - 2; ++k) to.SetAt(cut.mFirstTriangle + k, item);
}

// The values of one polygon of one element slot, by the destination's
// modes: values for Direct, indices otherwise.
template <typename T>
void TransferPolygonElementValues(KRudLayerElementTemplate<T>& to, KRudLayerElementTemplate<T>& from,
                                  const KPolygonCut& cut)
{
    const bool direct = to.GetReferenceMode() == KRudLayerElement::eDIRECT;
    switch (to.GetMappingMode()) {
    case KRudLayerElement::eBY_POLYGON_VERTEX:
        if (direct) ScatterCorners(to.GetDirectArray(), from.GetDirectArray(), cut);
        else ScatterCorners(to.GetIndexArray(), from.GetIndexArray(), cut);
        break;
    case KRudLayerElement::eBY_POLYGON:
        if (direct) RepeatPolygon(to.GetDirectArray(), from.GetDirectArray(), cut);
        else RepeatPolygon(to.GetIndexArray(), from.GetIndexArray(), cut);
        break;
    default:
        break;
    }
}

template <typename T>
using KElementPairs = std::vector<std::pair<KRudLayerElementTemplate<T>*, KRudLayerElementTemplate<T>*>>;

// The (new, source) element pairs whose values follow the polygons, by
// item type.
class KCarriedElements {
public:
    // Sizes the carried slots of a layer of the new mesh for its corners
    // and triangles and keeps the pairs that have a source element. The
    // element that BeginPolygon records into (layer 0's materials by
    // polygon, indexed) is only emptied: it grows with the triangles, and
    // sized first it would be cut back and zeroed again by every record.
    void Prepare(const KRudLayer& to, const KRudLayer* from, int corners, int triangles, bool recordsMaterials)
    {
        const auto carry = [&](auto* element, auto* source) {
            if (!element) return;
            const KRudLayerElement::EMappingMode mapping = element->GetMappingMode();
            if (mapping != KRudLayerElement::eBY_POLYGON_VERTEX && mapping != KRudLayerElement::eBY_POLYGON) return;
            const bool direct = element->GetReferenceMode() == KRudLayerElement::eDIRECT;
            KRudLayerElementArray& array = direct ? static_cast<KRudLayerElementArray&>(element->GetDirectArray())
                                                  : element->GetIndexArray();
            array.Clear();
            const bool recorded = recordsMaterials && !direct && mapping == KRudLayerElement::eBY_POLYGON &&
                                  static_cast<const KRudLayerElement*>(element) == to.GetMaterials();
            if (!recorded) array.Resize(mapping == KRudLayerElement::eBY_POLYGON_VERTEX ? corners : triangles);
            if (source) Add(element, source);
        };
        carry(to.GetNormals(), from ? from->GetNormals() : nullptr);
        carry(to.GetBinormals(), from ? from->GetBinormals() : nullptr);
        carry(to.GetTangents(), from ? from->GetTangents() : nullptr);
        carry(to.GetMaterials(), from ? from->GetMaterials() : nullptr);
        carry(to.GetPolygonGroups(), from ? from->GetPolygonGroups() : nullptr);
        carry(to.GetVertexColors(), from ? from->GetVertexColors() : nullptr);
        carry(to.GetSmoothing(), from ? from->GetSmoothing() : nullptr);
        for (int channel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
             channel <= KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR; ++channel) {
            carry(to.GetTextures(channel), from ? from->GetTextures(channel) : nullptr);
            carry(to.GetUVs(channel), from ? from->GetUVs(channel) : nullptr);
        }
    }

    void Transfer(const KPolygonCut& cut)
    {
        std::apply([&](auto&... lists) { (TransferAll(lists, cut), ...); }, mPairs);
    }

private:
    template <typename T>
    void Add(KRudLayerElementTemplate<T>* to, KRudLayerElementTemplate<T>* from)
    {
        std::get<KElementPairs<T>>(mPairs).emplace_back(to, from);
    }
    template <typename T>
    static void TransferAll(KElementPairs<T>& pairs, const KPolygonCut& cut)
    {
        for (auto& [to, from] : pairs) TransferPolygonElementValues(*to, *from, cut);
    }

    std::tuple<KElementPairs<KRudVector4>, KElementPairs<KRudColor>, KElementPairs<KRudVector2>, KElementPairs<int>,
               KElementPairs<KRudSurfaceMaterial*>, KElementPairs<KRudTexture*>>
        mPairs;
};

// The count of items an element of that mapping has on the mesh.
int MappedCount(const KRudMesh& mesh, KRudLayerElement::EMappingMode mapping)
{
    switch (mapping) {
    case KRudLayerElement::eBY_CONTROL_POINT: return mesh.GetControlPointsCount();
    case KRudLayerElement::eBY_POLYGON_VERTEX: return mesh.GetPolygonVertexCount();
    case KRudLayerElement::eBY_POLYGON: return mesh.GetPolygonCount();
    case KRudLayerElement::eBY_EDGE: return mesh.GetEdgeCount();
    case KRudLayerElement::eALL_SAME: return 1;
    default: return 0;
    }
}

// The first Direct material element of the mesh, IndexToDirect over
// identity indices while the guard lives, so that its polygons' materials
// travel as indices; then Direct again with no indices.
class KIndexedMaterialsGuard {
public:
    explicit KIndexedMaterialsGuard(const KRudMesh& mesh)
    {
        for (int layer = 0; layer < mesh.GetLayerCount() && !mSwitched; ++layer) {
            KRudLayerElementMaterial* materials = mesh.GetLayer(layer)->GetMaterials();
            if (materials && materials->GetReferenceMode() == KRudLayerElement::eDIRECT) mSwitched = materials;
        }
        if (!mSwitched) return;
        mSwitched->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        KRudLayerElementArrayTemplate<int>& indices = mSwitched->GetIndexArray();
        const int count = MappedCount(mesh, mSwitched->GetMappingMode());
        indices.Clear();
        indices.Resize(count);
        for (int i = 0; i < count; ++i) indices.SetAt(i, i);
    }
    // Only the element switched: others the mesh held as IndexToDirect
    // stay so.
    ~KIndexedMaterialsGuard()
    {
        if (!mSwitched) return;
        mSwitched->SetReferenceMode(KRudLayerElement::eDIRECT);
        mSwitched->GetIndexArray().Clear();
    }

    KIndexedMaterialsGuard(const KIndexedMaterialsGuard&) = delete;
    KIndexedMaterialsGuard& operator=(const KIndexedMaterialsGuard&) = delete;

private:
    KRudLayerElementMaterial* mSwitched = nullptr;
};

// Layer 0's material index of each polygon, read under one lock.
class KPolygonMaterials {
public:
    explicit KPolygonMaterials(const KRudMesh& mesh)
    {
        KRudLayerElementArrayTemplate<int>* indices = nullptr;
        if (!mesh.GetMaterialIndices(&indices) ||
            mesh.GetLayer(0)->GetMaterials()->GetMappingMode() != KRudLayerElement::eBY_POLYGON)
            return;
        mCount = indices->GetCount();
        mItems = indices->GetLocked(KRudLayerElementArray::eLOCK_READ);
        if (mItems) mIndices = indices;
    }
    ~KPolygonMaterials()
    {
        if (mIndices) mIndices->Release(&mItems);
    }
    // -1 without a by-polygon index.
    int Of(int polygon) const { return mItems && polygon < mCount ? mItems[polygon] : -1; }

    KPolygonMaterials(const KPolygonMaterials&) = delete;
    KPolygonMaterials& operator=(const KPolygonMaterials&) = delete;

private:
    KRudLayerElementArrayTemplate<int>* mIndices = nullptr;
    int* mItems = nullptr;
    int mCount = 0;
};

}  // namespace

KRudMesh* KRudGeometryConverter::TriangulateMesh(KRudMesh* source)
{
    if (!source) return nullptr;
    const int polygons = source->GetPolygonCount();
    int64_t triangles = 0;
    int64_t kept = 0;
    for (int i = 0; i < polygons; ++i) {
        const int n = source->GetPolygonSize(i);
        if (n < 3) continue;
        triangles += n - 2;
        ++kept;
    }
    if (3 * triangles > INT_MAX) return nullptr;

    const KIndexedMaterialsGuard indexedMaterials(*source);
    KRudConvertedCopy<KRudMesh> result(KRudMesh::Create(mManager, ""));
    if (!result.Get()) return nullptr;
    *result.Get() = *source;
    result->ClearPolygons();

    KCarriedElements carried;
    for (int layer = 0; layer < result->GetLayerCount(); ++layer)
        carried.Prepare(*result->GetLayer(layer), source->GetLayer(layer), static_cast<int>(3 * triangles),
                        static_cast<int>(triangles), layer == 0);

    // Each source edge is renumbered to the corner where its side starts
    // among the triangles; -1 for the sides of dropped polygons.
    const int sourceCorners = source->GetPolygonVertexCount();
    const int sourceEdges = source->GetEdgeCount();
    std::vector<int> edgeMap;
    if (sourceEdges > 0) {
        edgeMap.assign(sourceCorners, -1);
        const int edgeCount = sourceEdges + static_cast<int>(triangles - kept);
        result->SetEdgeCount(edgeCount);
        if (result->GetEdgeCount() != edgeCount) return nullptr;
    }
    int* edges = result->GetEdges();
    int diagonal = sourceEdges;

    const int* corners = source->GetPolygonVertices();
    int firstCorner = 0;
    int firstTriangle = 0;
    {
        const KPolygonMaterials materials(*source);
        for (int i = 0; i < polygons; ++i) {
            const int n = source->GetPolygonSize(i);
            if (n < 3) continue;
            const int start = source->GetPolygonVertexIndex(i);
            KTrianglePattern scratch;
            const int* pattern = scratch.Build(n);
            if (!pattern) return nullptr;
            const int material = materials.Of(i);
            for (int k = 0; k < 3 * (n - 2); k += 3) {
                result->BeginPolygon(material, -1, -1, false);
                for (int c = 0; c < 3; ++c) result->AddPolygon(corners[start + pattern[k + c]]);
            }
            if (sourceEdges > 0) {
                // A side c -> c + 1 lies in one triangle, in its direction.
                for (int k = 0; k < 3 * (n - 2); ++k) {
                    const int from = pattern[k];
                    const int to = pattern[k % 3 == 2 ? k - 2 : k + 1];
                    if (to == (from + 1) % n) edgeMap[start + from] = firstCorner + k;
                }
                if (n >= 4) edges[diagonal++] = firstCorner + 2;
                for (int k = 1; k <= n - 4; ++k) edges[diagonal++] = firstCorner + 3 * k + 1;
            }
            carried.Transfer(KPolygonCut{n, start, i, pattern, firstCorner, firstTriangle});
            firstCorner += 3 * (n - 2);
            firstTriangle += n - 2;
        }
    }

    for (int e = 0; e < sourceEdges; ++e)
        edges[e] = edges[e] >= 0 && edges[e] < sourceCorners ? edgeMap[edges[e]] : -1;
    return result.Release();
}

}  // namespace rudsdk_20102
