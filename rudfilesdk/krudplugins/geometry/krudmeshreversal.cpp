// KRudMesh::ReversePolygons: every polygon turned to face the other way,
// with all that stands for its corners.
//
// It runs where points have been moved through a mirror, and where a
// writer lends itself a scene's mesh for the length of a write and gives
// it back by running it again: so it allocates nothing, and either
// reverses everything or, when an array it needs is locked, nothing.

#include <algorithm>
#include <type_traits>

#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementuserdata.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"

namespace rudsdk_20102 {

namespace {

// A polygon of fewer corners has no side to face.
constexpr int kFewestFacing = 3;

// Calls visit(element) with the element of every slot of the layers, typed
// (null for an empty slot).
template <class Visit>
void ForEachSlot(const KRudLayerContainer& container, Visit&& visit)
{
    for (int l = 0; l < container.GetLayerCount(); ++l) {
        const KRudLayer* layer = container.GetLayer(l);
        if (!layer) continue;
        visit(layer->GetNormals());
        visit(layer->GetBinormals());
        visit(layer->GetTangents());
        visit(layer->GetMaterials());
        visit(layer->GetPolygonGroups());
        visit(layer->GetVertexColors());
        visit(layer->GetSmoothing());
        visit(layer->GetVertexCrease());
        visit(layer->GetEdgeCrease());
        visit(layer->GetUserData());
        visit(layer->GetVisibility());
        for (int channel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR;
             channel <= KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR; ++channel) {
            visit(layer->GetTextures(channel));
            visit(layer->GetUVs(channel));
        }
    }
}

// Calls visit(array) with each array of an element that holds one item
// per polygon corner, and stops at the first false: its indices, or its
// values when it refers to them directly (a user-data element's values
// are one array per field). A direct material element names the node's
// materials, which no corner owns: it has none.
template <class Element, class Visit>
bool ForEachElementArray(Element& element, Visit& visit)
{
    if (element.GetMappingMode() != KRudLayerElement::eBY_POLYGON_VERTEX) return true;
    if (element.GetReferenceMode() != KRudLayerElement::eDIRECT) return visit(element.GetIndexArray());
    if constexpr (std::is_same<Element, KRudLayerElementMaterial>::value) {
        return true;
    } else if constexpr (std::is_same<Element, KRudLayerElementUserData>::value) {
        KRudLayerElementArrayTemplate<void*>& fields = element.GetDirectArray();
        for (int field = 0; field < element.GetDataCount(); ++field) {
            auto* values = static_cast<KRudLayerElementArray*>(fields.GetAt(field));
            if (values && !visit(*values)) return false;
        }
        return true;
    } else {
        return visit(element.GetDirectArray());
    }
}

// Calls visit(array) with every array that holds an item per corner in the
// mesh's layers and its shapes' (whose elements follow the mesh's
// corners); false as soon as visit says false. An element sits in one slot:
// the layer that holds it destroys it.
template <class Visit>
bool ForEachCornerArray(const KRudMesh& mesh, Visit&& visit)
{
    bool going = true;
    const auto each = [&](auto* element) {
        if (going && element) going = ForEachElementArray(*element, visit);
    };
    ForEachSlot(mesh, each);
    for (int s = 0; s < mesh.GetShapeCount(); ++s) {
        if (const KRudShape* shape = mesh.GetShape(s)) ForEachSlot(*shape, each);
    }
    return going;
}

// The item count of an array that a read-write lock may take now; -1 when
// it may not.
int LockableCount(KRudLayerElementArray& array)
{
    const int count = array.GetCount();
    if (count <= 0) return count;
    void* block = array.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE, eRUD_UNDEFINED);
    if (!block) return -1;
    array.Release(&block, eRUD_UNDEFINED);
    return count;
}

}  // namespace

bool KRudMesh::ReversePolygons()
{
    // Every array first, so that a locked one leaves all as it is.
    if (!ForEachCornerArray(*this, [](KRudLayerElementArray& array) { return LockableCount(array) >= 0; }))
        return false;

    const int corners = mPolygonVertices.GetCount();
    // Items of a count of corners, of stride bytes, reversed polygon by
    // polygon; a polygon past the items' end keeps them.
    const auto reverseItems = [this](char* items, int count, size_t stride) {
        for (const KPolygon& polygon : mPolygons) {
            if (polygon.mSize < kFewestFacing || polygon.mStart + polygon.mSize > count) continue;
            char* low = items + (polygon.mStart + 1) * stride;
            char* high = items + (polygon.mStart + polygon.mSize - 1) * stride;
            for (; low < high; low += stride, high -= stride) std::swap_ranges(low, low + stride, high);
        }
    };
    reverseItems(reinterpret_cast<char*>(mPolygonVertices.GetArray()), corners, sizeof(int));
    ForEachCornerArray(*this, [&reverseItems](KRudLayerElementArray& array) {
        const int count = array.GetCount();
        if (count <= 0) return true;
        void* block = array.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE, eRUD_UNDEFINED);
        if (!block) return true;
        reverseItems(static_cast<char*>(block), count, KRudLayerElementItemSize(array.GetDataType()));
        array.Release(&block, eRUD_UNDEFINED);
        return true;
    });

    // An edge is the corner its side starts at. The side from corner k to
    // k + 1 of a polygon of n corners runs, reversed, from corner n - 1 - k
    // to the next: the same two points the other way round.
    for (int& edge : mEdges) {
        if (edge < 0 || edge >= corners) continue;
        const auto after = std::upper_bound(mPolygons.begin(), mPolygons.end(), edge,
                                            [](int corner, const KPolygon& polygon) { return corner < polygon.mStart; });
        const KPolygon& polygon = *(after - 1);
        if (polygon.mSize >= kFewestFacing && edge < polygon.mStart + polygon.mSize)
            edge = polygon.mStart + polygon.mSize - 1 - (edge - polygon.mStart);
    }
    // The usage cache names corners within their polygons: built again
    // when asked.
    ReleaseControlPointUsage();
    mPolygonsReversed = !mPolygonsReversed;
    return true;
}

}  // namespace rudsdk_20102
