/*
 * Compares the layer 0 normals of a shape with those of its base geometry. One test tells whether
 * both sets hold one direct normal per control point of a mesh. The other tells whether a shape
 * has normals that fail that test and also differ from the base's own. Both start from the same
 * lookup, which treats an empty direct array as no normals at all.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshapenormals.h"

#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"

namespace rudsdk_20102 {

namespace {

bool DirectByControlPoint(KRudLayerElementNormal& normals, int pointCount)
{
    return normals.GetMappingMode() == KRudLayerElement::eBY_CONTROL_POINT &&
           normals.GetReferenceMode() == KRudLayerElement::eDIRECT &&
           normals.GetDirectArray().GetCount() == pointCount;
}

// Whether two arrays hold the same items.
template <typename T>
bool SameItems(KRudLayerElementArrayTemplate<T>& a, KRudLayerElementArrayTemplate<T>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        if (!(a.GetAt(i) == b.GetAt(i)))
            return false;
    }
    return true;
}

}  // namespace

KRudLayerElementNormal* KRudLayer0Normals(const KRudGeometryBase& geometry)
{
    const KRudLayer* layer = geometry.GetLayer(0);
    KRudLayerElementNormal* normals = layer ? layer->GetNormals() : nullptr;
    return normals && normals->GetDirectArray().GetCount() > 0 ? normals : nullptr;
}

bool KRudShapeNormalsHeld(const KRudShape& shape, const KRudGeometry& base)
{
    KRudLayerElementNormal* baseNormals = KRudLayer0Normals(base);
    KRudLayerElementNormal* shapeNormals = KRudLayer0Normals(shape);
    const int count = base.GetControlPointsCount();
    // Both arrays are measured against the base's control point count, not the shape's. A shape
    // with 8 normals over a base of 10 points fails here.
    return base.Is(KRudMesh::ClassId) && baseNormals && shapeNormals && DirectByControlPoint(*baseNormals, count) &&
           DirectByControlPoint(*shapeNormals, count);
}

bool KRudShapeNormalsLost(const KRudShape& shape, const KRudGeometry& base)
{
    KRudLayerElementNormal* shapeNormals = KRudLayer0Normals(shape);
    if (!shapeNormals || KRudShapeNormalsHeld(shape, base))
        return false;
    // Normals laid out as the mesh's and equal to them are the mesh's own,
    // which the shape reads back with.
    KRudLayerElementNormal* baseNormals = KRudLayer0Normals(base);
    const bool sameLayout = baseNormals && baseNormals->GetMappingMode() == shapeNormals->GetMappingMode() &&
                            baseNormals->GetReferenceMode() == shapeNormals->GetReferenceMode();
    // Index arrays matter only when the layout is not direct. Equal direct arrays with indices 0,
    // 1, 2 against 0, 2, 1 still give different normals, so the result is true.
    const bool indexed = sameLayout && baseNormals->GetReferenceMode() != KRudLayerElement::eDIRECT;
    return !sameLayout || !SameItems(baseNormals->GetDirectArray(), shapeNormals->GetDirectArray()) ||
           (indexed && !SameItems(baseNormals->GetIndexArray(), shapeNormals->GetIndexArray()));
}

}  // namespace rudsdk_20102
