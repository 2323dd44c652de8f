/*
 * Writes the parts that geometries have in common: control points, plain number fields, polygon
 * corners, patch grids and shapes. KRudGeometryPivot carries the pivot into the data, moving
 * points by the matrix and turning normals and tangents without changing their length. Shapes are
 * written as differences from their base geometry, with both sides put through the same pivot
 * first. The callers may hand in a ready pivot, or a null pointer to have it built from the
 * geometry.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudgeometrywrite.h"

#include <vector>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudshapenormals.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"

namespace rudsdk_20102 {

namespace {

// The geometry's pivot, then then when given.
KRudAffineMatrix PivotThen(const KRudGeometry& geometry, const KRudAffineMatrix* then)
{
    // In the product the pivot stands on the right and so acts first; a null pointer leaves the
    // pivot alone.
    KRudAffineMatrix pivot;
    geometry.GetPivot(pivot);
    return then ? *then * pivot : pivot;
}

// turned, of the length of direction.
KRudVector4 WithLengthOf(KRudVector4 turned, const KRudVector4& direction)
{
    const double length = turned.Length();
    // A zero vector has no direction to scale and would divide by zero, so it is returned as it
    // is. Otherwise a normal of length 2 that came out with length 0.5 is multiplied by 4.
    if (length > 0.0)
        turned *= direction.Length() / length;
    return turned;
}

}  // namespace

// mDirections is built from mMatrix, so mMatrix must be declared first in the class. The identity
// test is exact, without a tolerance: one element that differs at all sends the vectors through
// the matrix.
KRudGeometryPivot::KRudGeometryPivot(const KRudGeometry& geometry, const KRudAffineMatrix* then)
    : mMatrix(PivotThen(geometry, then)), mDirections(mMatrix), mIdentity(true)
{
    const KRudAffineMatrix identity;
    for (int row = 0; row < 4 && mIdentity; ++row) {
        for (int column = 0; column < 4; ++column)
            mIdentity = mIdentity && mMatrix[row][column] == identity[row][column];
    }
}

KRudVector4 KRudGeometryPivot::ApplyToNormal(const KRudVector4& normal) const
{
    // With an identity pivot the vector is returned bit for bit, free of the rounding that turning
    // and rescaling would bring.
    return mIdentity ? normal : WithLengthOf(mDirections.Normal(normal), normal);
}

KRudVector4 KRudGeometryPivot::ApplyToTangent(const KRudVector4& tangent) const
{
    return mIdentity ? tangent : WithLengthOf(mDirections.Tangent(tangent), tangent);
}

// field: x, y, z of every control point through the pivot, followed with
// weights by its w as it is.
void KRudWriteControlPoints(KRud& rud, const char* field, const KRudGeometryBase& geometry,
                            const KRudGeometryPivot& pivot, bool weights)
{
    // Without control points the field is still begun and ended, but holds no numbers.
    const KRudVector4* points = geometry.GetControlPoints();
    const int count = geometry.GetControlPointsCount();
    rud.FieldWriteBegin(field);
    for (int i = 0; points && i < count; ++i) {
        const KRudVector4 point = pivot.Apply(points[i]);
        rud.FieldWriteDoubles(point.Data(), 3);
        // The weight comes from the source point, since the transformed one need not keep its
        // fourth component.
        if (weights)
            rud.FieldWriteDouble(points[i][3]);
    }
    rud.FieldWriteEnd();
}

void KRudWriteInts(KRud& rud, const char* field, const int* values, int count)
{
    rud.FieldWriteBegin(field);
    for (int i = 0; values && i < count; ++i)
        rud.FieldWriteInt(values[i]);
    rud.FieldWriteEnd();
}

void KRudWriteDoubles(KRud& rud, const char* field, const double* values, int count)
{
    rud.FieldWriteBegin(field);
    // Null or empty values leave an empty field.
    if (values && count > 0)
        rud.FieldWriteDoubles(values, count);
    rud.FieldWriteEnd();
}

void KRudWriteIntPair(KRud& rud, const char* field, int first, int second)
{
    rud.FieldWriteBegin(field);
    rud.FieldWriteInt(first);
    rud.FieldWriteInt(second);
    rud.FieldWriteEnd();
}

// The surface form words by the NURBS types: 0 "Periodic", 1 "Closed",
// any other "Open".
const char* KRudSurfaceFormWord(int type)
{
    return type == KRudNurbsParameters::ePERIODIC ? "Periodic"
           : type == KRudNurbsParameters::eCLOSED ? "Closed"
                                                   : "Open";
}

// Polygons follow each other with no sizes between them; the last corner of each is written as its
// complement to mark the end. A triangle 0, 1, 2 becomes 0, 1, -3. The complement works for point
// 0 as well, which becomes -1, where a mere minus sign would be lost.
void KRudWriteMeshPolygonIndex(KRud& rud, const KRudMesh& mesh)
{
    const int* corners = mesh.GetPolygonVertices();
    rud.FieldWriteBegin("PolygonVertexIndex");
    for (int polygon = 0; corners && polygon < mesh.GetPolygonCount(); ++polygon) {
        const int start = mesh.GetPolygonVertexIndex(polygon);
        const int size = mesh.GetPolygonSize(polygon);
        for (int corner = 0; corner < size; ++corner) {
            const int point = corners[start + corner];
            rud.FieldWriteInt(corner + 1 < size ? point : ~point);
        }
    }
    rud.FieldWriteEnd();
}

void KRudWritePatchGrid(KRud& rud, const KRudPatch& patch, const KRudGeometryPivot* pivot)
{
    // Indexed by the patch type, so the order must match the enum up to eLINEAR.
    static const char* const kTypeWords[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline",
                                             "Linear"};
    KRudWriteSurfaceDisplay(rud, patch);
    rud.FieldWriteBegin("PatchType");
    for (const int type : {patch.GetUType(), patch.GetVType()}) {
        // A type outside the table writes no word, which also keeps the index within the table.
        if (type >= 0 && type <= KRudPatch::eLINEAR)
            rud.FieldWriteString(kTypeWords[type]);
    }
    rud.FieldWriteEnd();
    KRudWriteIntPair(rud, "Dimensions", patch.GetUCount(), patch.GetVCount());
    KRudWriteIntPair(rud, "Step", patch.GetUStep(), patch.GetVStep());
    KRudWriteIntPair(rud, "Closed", patch.GetUClosed(), patch.GetVClosed());
    KRudWriteIntPair(rud, "UCapped", patch.GetUCappedFirst(), patch.GetUCappedSecond());
    KRudWriteIntPair(rud, "VCapped", patch.GetVCappedFirst(), patch.GetVCappedSecond());
    KRudWriteControlPoints(rud, "Points", patch, pivot ? *pivot : KRudGeometryPivot(patch), false);
}

// Writes only the points that differ from the base, as parallel lists: the n-th triple of
// "Vertices" and of "Normals" belongs to the n-th entry of "Indexes". If points 1 and 3 of a mesh
// are moved, "Indexes" holds 1 and 3 and "Vertices" holds six numbers. Equal point counts are
// needed for a comparison; otherwise neither point array is read.
void KRudWriteShape(KRud& rud, const KRudShape& shape, const char* name, KRudGeometry& base,
                    KRudShapeNormals normals, const KRudGeometryPivot* given)
{
    const KRudGeometryPivot pivot = given ? *given : KRudGeometryPivot(base);
    const int count = base.GetControlPointsCount();
    const KRudVector4* basePoints = base.GetControlPoints();
    const KRudVector4* shapePoints = shape.GetControlPoints();
    // Normals that readers give back at the points listed: those listed
    // too where they differ from the mesh's.
    KRudLayerElementNormal* heldNormals = KRudShapeNormalsHeld(shape, base) ? KRudLayer0Normals(shape) : nullptr;
    // The loop below reads both normal arrays by control point without checking ranges, so
    // KRudShapeNormalsHeld may only be true for normals stored one per point on both sides.
    KRudLayerElementNormal* heldBaseNormals = heldNormals ? KRudLayer0Normals(base) : nullptr;
    const auto differ = [](const KRudVector4& a, const KRudVector4& b) {
        // Only x, y and z count; a difference in w alone does not list a point.
        return a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
    };
    // The control points the shape moves or gives other normals; the zero
    // difference of point 0 when there is none (or the shape has another
    // number of points).
    std::vector<int> indices;
    if (shape.GetControlPointsCount() == count && basePoints && shapePoints) {
        for (int i = 0; i < count; ++i) {
            if (differ(shapePoints[i], basePoints[i]) ||
                (heldNormals &&
                 differ(heldNormals->GetDirectArray().GetAt(i), heldBaseNormals->GetDirectArray().GetAt(i))))
                indices.push_back(i);
        }
    }
    const bool listed = !indices.empty();
    if (!listed)
        indices.push_back(0);
    // Called for the vertices and again for the normals over the same indices, which keeps the
    // lists in step. When nothing is listed, difference is not called and one zero triple is
    // written.
    const auto writeDifferences = [&](const char* field, auto difference) {
        rud.FieldWriteBegin(field);
        for (const int index : indices) {
            const KRudVector4 value = listed ? difference(index) : KRudVector4();
            rud.FieldWriteDoubles(value.Data(), 3);
        }
        rud.FieldWriteEnd();
    };
    rud.FieldWriteBegin("Shape");
    rud.FieldWriteString(name ? name : "");
    rud.FieldWriteBlockBegin();
    KRudWriteInts(rud, "Indexes", indices.data(), static_cast<int>(indices.size()));
    writeDifferences("Vertices", [&](int index) {
        // Both points go through the pivot before subtracting, so its translation cancels out:
        // with a shift of 5, a move from 0 to 1 gives 6 - 5 = 1. Rotation and scale remain in the
        // result.
        return KRudVector4(pivot.Apply(shapePoints[index])) - pivot.Apply(basePoints[index]);
    });
    const KRudLayer* baseLayer = base.GetLayer(0);
    KRudLayerElementNormal* baseNormals = baseLayer ? baseLayer->GetNormals() : nullptr;
    const bool rud5 = normals == KRudShapeNormals::eRUD5;
    // Only meshes get "Normals". With eRUD5 the field is written even when the base has no
    // normals, and then holds zeros.
    if (base.Is(KRudMesh::ClassId) && (baseNormals || rud5)) {
        const KRudLayer* shapeLayer = shape.GetLayer(0);
        KRudLayerElementNormal* shapeNormals = shapeLayer ? shapeLayer->GetNormals() : nullptr;
        const KRudLayerElement::EMappingMode mapping =
            baseNormals ? baseNormals->GetMappingMode() : KRudLayerElement::eNONE;
        // Normals can be subtracted only when both sides use the same mapping and reference modes,
        // and the mapping leads from a control point to an item. In other cases the triples are
        // zero.
        bool comparable =
            baseNormals && shapeNormals && shapeNormals->GetMappingMode() == mapping &&
            shapeNormals->GetReferenceMode() == baseNormals->GetReferenceMode() &&
            (mapping == KRudLayerElement::eBY_CONTROL_POINT ||
             mapping == KRudLayerElement::eBY_POLYGON_VERTEX);
        // eRUD5 narrows this to direct normals with exactly one per control point on both sides.
        if (rud5) {
            comparable = comparable && mapping == KRudLayerElement::eBY_CONTROL_POINT &&
                         baseNormals->GetReferenceMode() == KRudLayerElement::eDIRECT &&
                         baseNormals->GetDirectArray().GetCount() == count &&
                         shapeNormals->GetDirectArray().GetCount() == count;
        }
        // By polygon vertex: the first corner on each control point.
        std::vector<int> firstCorner;
        if (comparable && mapping == KRudLayerElement::eBY_POLYGON_VERTEX) {
            const auto& mesh = static_cast<const KRudMesh&>(base);
            firstCorner.assign(static_cast<size_t>(count), -1);
            const int* corners = mesh.GetPolygonVertices();
            // Going backwards lets the lowest corner write last and win. With corners 0, 1, 2, 0,
            // 2, 3, point 0 is first given corner 3 and then corner 0. A point that no polygon
            // uses keeps -1 and so gets a zero difference.
            for (int corner = mesh.GetPolygonVertexCount() - 1; corners && corner >= 0; --corner) {
                if (corners[corner] >= 0 && corners[corner] < count)
                    firstCorner[static_cast<size_t>(corners[corner])] = corner;
            }
        }
        const bool direct = baseNormals && baseNormals->GetReferenceMode() == KRudLayerElement::eDIRECT;
        writeDifferences("Normals", [&](int index) {
            if (!comparable)
                return KRudVector4();
            // firstCorner is empty when the normals are by control point, and then the point's
            // index is the item itself.
            int item = firstCorner.empty() ? index : firstCorner[static_cast<size_t>(index)];
            // The base's index array supplies the item for both direct arrays; an index past its
            // end becomes -1, which the next test catches.
            if (!direct && item >= 0)
                item = item < baseNormals->GetIndexArray().GetCount()
                           ? baseNormals->GetIndexArray().GetAt(item)
                           : -1;
            // A normal the arrays do not hold counts as no change.
            if (item < 0 || item >= baseNormals->GetDirectArray().GetCount() ||
                item >= shapeNormals->GetDirectArray().GetCount())
                return KRudVector4();
            // Normals through the pivot as normals, as the base's are
            // written.
            return pivot.ApplyToNormal(shapeNormals->GetDirectArray().GetAt(item)) -
                   pivot.ApplyToNormal(baseNormals->GetDirectArray().GetAt(item));
        });
    }
    // The shape's own name beside the one the geometry keeps it under.
    rud.FieldWriteNamedKString("NodeAttributeName", shape.GetNameWithTypePrefix());
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace rudsdk_20102
