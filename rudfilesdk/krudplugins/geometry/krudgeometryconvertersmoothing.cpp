// Two mesh preparations of KRudGeometryConverter: smoothing groups turned
// into edge flags, and a control point of its own for every polygon corner.

#include <vector>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudclustertransfer.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"

namespace rudsdk_20102 {

namespace {

// Item i of the result is item corners[i] of items; an item the array
// does not have (a short element) comes out zero.
template <typename T>
std::vector<T> ExpandItems(const std::vector<T>& items, const std::vector<int>& corners)
{
    std::vector<T> expanded(corners.size(), T{});
    for (size_t i = 0; i < corners.size(); ++i)
        if (corners[i] >= 0 && size_t(corners[i]) < items.size()) expanded[i] = items[size_t(corners[i])];
    return expanded;
}

// The array rewritten with one item per corner.
template <typename T>
void ExpandArray(KRudLayerElementArrayTemplate<T>& array, const std::vector<int>& corners)
{
    std::vector<T> items(size_t(array.GetCount() > 0 ? array.GetCount() : 0));
    for (size_t i = 0; i < items.size(); ++i) items[i] = array.GetAt(int(i));
    const std::vector<T> expanded = ExpandItems(items, corners);
    array.Clear();
    array.Resize(int(expanded.size()));
    for (size_t i = 0; i < expanded.size(); ++i) array.SetAt(int(i), expanded[i]);
}

// The geometry's control points replaced by one per corner.
void ExpandControlPoints(KRudGeometryBase& geometry, const std::vector<int>& corners)
{
    const KRudVector4* points = geometry.GetControlPoints();
    const std::vector<KRudVector4> old(points, points + geometry.GetControlPointsCount());
    const std::vector<KRudVector4> expanded = ExpandItems(old, corners);
    geometry.InitControlPoints(int(expanded.size()));
    for (size_t i = 0; i < expanded.size(); ++i) geometry.GetControlPoints()[i] = expanded[i];
}

// Every element of the layer mapped by control point, but skip, gets one
// item per corner: its values when Direct, its indices otherwise. User
// data items are owned by their element and stay as they are.
void ExpandElementsByControlPoint(const KRudLayer& layer, const KRudLayerElement* skip,
                                  const std::vector<int>& corners)
{
    const auto expand = [&](auto* element) {
        if (!element || element == skip || element->GetMappingMode() != KRudLayerElement::eBY_CONTROL_POINT) return;
        if (element->GetReferenceMode() == KRudLayerElement::eDIRECT) ExpandArray(element->GetDirectArray(), corners);
        else ExpandArray(element->GetIndexArray(), corners);
    };
    expand(layer.GetNormals());
    expand(layer.GetBinormals());
    expand(layer.GetTangents());
    expand(layer.GetMaterials());
    expand(layer.GetPolygonGroups());
    expand(layer.GetVertexColors());
    expand(layer.GetSmoothing());
    expand(layer.GetVertexCrease());
    expand(layer.GetEdgeCrease());
    expand(layer.GetVisibility());
    for (int channel = KRudLayerElement::eCHANNEL_DIFFUSE_COLOR; channel <= KRudLayerElement::eCHANNEL_DISPLACEMENT_COLOR;
         ++channel) {
        expand(layer.GetTextures(channel));
        expand(layer.GetUVs(channel));
    }
}

// The normal element of the first layer holding normals when it has one
// item per corner; null otherwise.
KRudLayerElementNormal* CornerNormals(const KRudLayerContainer& geometry, int corners)
{
    const KRudLayer* layer = geometry.GetLayerOfType(0, KRudLayerElement::eNORMAL);
    KRudLayerElementNormal* normals = layer ? layer->GetNormals() : nullptr;
    return normals && normals->GetDirectArray().GetCount() == corners ? normals : nullptr;
}

// A split mesh's polygon vertex i stands for the point it was: one
// relation of weight 1 to old point corners[i].
class KCornerRelations final : public KRudDestinationRelations {
public:
    KCornerRelations(const std::vector<int>& corners, int pointCount) : mCorners(corners), mPointCount(pointCount) {}

    int GetSourceCount() const override { return mPointCount; }

    void Visit(KRudClusterTransfer& transfer) const override
    {
        for (size_t i = 0; i < mCorners.size(); ++i) {
            const KRudWeightedLink relation{mCorners[i], 1.0};
            transfer.AddDestination(int(i), &relation, 1);
        }
    }

private:
    const std::vector<int>& mCorners;
    int mPointCount;
};

}  // namespace

bool KRudGeometryConverter::ComputeEdgeSmoothingFromPolygonSmoothing(KRudMesh* mesh, int layerIndex)
{
    const KRudLayer* layer = mesh ? mesh->GetLayerOfType(layerIndex, KRudLayerElement::eSMOOTHING) : nullptr;
    KRudLayerElementSmoothing* smoothing = layer ? layer->GetSmoothing() : nullptr;
    if (!smoothing || smoothing->GetMappingMode() != KRudLayerElement::eBY_POLYGON ||
        smoothing->GetReferenceMode() != KRudLayerElement::eDIRECT)
        return false;

    if (mesh->GetEdgeCount() == 0) mesh->ComputeMeshEdges();
    const int edges = mesh->GetEdgeCount();
    KRudMesh::KAdjacency edgePolygons;
    KRudMesh::KAdjacency polygonEdges;
    mesh->ComputeEdgeAdjacency(edgePolygons, polygonEdges);

    KRudLayerElementArrayTemplate<int>& masks = smoothing->GetDirectArray();
    std::vector<int> flags(size_t(edges), 1);
    if (edgePolygons.mOffsets.GetCount() == edges + 1) {
        for (int e = 0; e < edges; ++e) {
            const int first = edgePolygons.mOffsets[e];
            const int end = edgePolygons.mOffsets[e + 1];
            if (first == end) continue;
            int shared = ~0;
            for (int k = first; k < end; ++k) shared &= masks.GetAt(edgePolygons.mItems[k]);
            flags[size_t(e)] = shared != 0 ? 1 : 0;
        }
    }

    smoothing->SetMappingMode(KRudLayerElement::eBY_EDGE);
    masks.Clear();
    if (int* items = KRudResizeAndLock(masks, edges, KRudLayerElementArray::eLOCK_READ_WRITE)) {
        for (int e = 0; e < edges; ++e) items[e] = flags[size_t(e)];
        masks.Release(&items);
    }
    return true;
}

bool KRudGeometryConverter::SplitControlPointsPerPolygonVertex(KRudMesh* mesh)
{
    if (!mesh) return false;
    const int pointCount = mesh->GetControlPointsCount();
    const int cornerCount = mesh->GetPolygonVertexCount();
    const std::vector<int> corners(mesh->GetPolygonVertices(), mesh->GetPolygonVertices() + cornerCount);
    // Corners come from files: one naming no point would copy nothing.
    for (int point : corners)
        if (point < 0 || point >= pointCount) return false;
    KRudLayerElementNormal* normals = CornerNormals(*mesh, cornerCount);
    if (!normals) return false;
    for (int s = 0; s < mesh->GetShapeCount(); ++s) {
        const KRudShape* shape = mesh->GetShape(s);
        if (shape->GetControlPointsCount() != pointCount || !CornerNormals(*shape, cornerCount)) return false;
    }

    for (int l = 0; l < mesh->GetLayerCount(); ++l) ExpandElementsByControlPoint(*mesh->GetLayer(l), normals, corners);
    normals->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
    ExpandControlPoints(*mesh, corners);
    for (int s = 0; s < mesh->GetShapeCount(); ++s) {
        KRudShape* shape = mesh->GetShape(s);
        CornerNormals(*shape, cornerCount)->SetMappingMode(KRudLayerElement::eBY_CONTROL_POINT);
        ExpandControlPoints(*shape, corners);
    }

    ConvertSkinClusters(mesh, KCornerRelations(corners, pointCount));

    int* vertices = mesh->GetPolygonVertices();
    for (int i = 0; i < cornerCount; ++i) vertices[i] = i;
    return true;
}

}  // namespace rudsdk_20102
