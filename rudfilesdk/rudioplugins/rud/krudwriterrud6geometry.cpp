// The geometry data of an RUD 6 file: meshes, NURBS, NURBS surfaces and
// curves, patches, their geometry layers and shapes.

#include <type_traits>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/krudlayer/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayer.h"
#include "rudfilesdk/krudplugins/krudlayer/krudlayerelements.h"
#include "rudfilesdk/krudplugins/krudlayer/krudmesh.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurb.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/krudlayer/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/krudlayer/krudpatch.h"
#include "rudfilesdk/krudplugins/krudlayer/krudshape.h"
#include "rudfilesdk/rudioplugins/rud/krudwriterrud6.h"

namespace rudsdk_20102 {

namespace {

// A point through a geometry's pivot; points of a pivot that is exactly
// the identity stay as they are, bit for bit.
class KPivot {
public:
    // The pivot is read once here and then applied to many points, so a KPivot does not follow
    // later changes of the geometry's pivot.
    explicit KPivot(const KRudGeometry& geometry)
    {
        geometry.GetPivot(mMatrix);
        const KRudAffineMatrix identity;
        // The comparison is exact, without a tolerance: an entry that is off by a rounding error
        // makes the pivot count as a real transform. The outer loop stops after the first row that
        // differs.
        for (int row = 0; row < 4 && mIdentity; ++row) {
            for (int column = 0; column < 4; ++column)
                mIdentity = mIdentity && mMatrix[row][column] == identity[row][column];
        }
    }
    KRudVector4 Apply(const KRudVector4& point) const
    {
        return mIdentity ? point : mMatrix.MultT(point);
    }

private:
    KRudAffineMatrix mMatrix;
    bool mIdentity = true;
};

// field: x, y, z of every control point through the pivot, followed with
// weights by its w as it is.
void WriteControlPoints(KRud& rud, const char* field, const KRudGeometryBase& geometry,
                        const KPivot& pivot, bool weights)
{
    const KRudVector4* points = geometry.GetControlPoints();
    const int count = geometry.GetControlPointsCount();
    rud.FieldWriteBegin(field);
    // A geometry without a point array still gets its field, with no values in it.
    for (int i = 0; points && i < count; ++i) {
        const KRudVector4 point = pivot.Apply(points[i]);
        rud.FieldWriteDoubles(point.Data(), 3);
        // The weight comes from the stored point, not from the transformed one, so the pivot
        // cannot alter it. A point 1, 2, 3 with weight 0.5 under an identity pivot is written as
        // 1, 2, 3, 0.5.
        if (weights)
            rud.FieldWriteDouble(points[i][3]);
    }
    rud.FieldWriteEnd();
}

// A null array or a count of zero leaves an empty field, not a missing one; a caller that wants
// the field left out has to test before the call, as WriteMesh does for its edges.
void WriteInts(KRud& rud, const char* field, const int* values, int count)
{
    rud.FieldWriteBegin(field);
    for (int i = 0; values && i < count; ++i)
        rud.FieldWriteInt(values[i]);
    rud.FieldWriteEnd();
}

// Like WriteInts, this keeps the field when there is nothing to put in it, but hands the values
// over in one call.
void WriteDoubles(KRud& rud, const char* field, const double* values, int count)
{
    rud.FieldWriteBegin(field);
    if (values && count > 0)
        rud.FieldWriteDoubles(values, count);
    rud.FieldWriteEnd();
}

void WriteIntPair(KRud& rud, const char* field, int first, int second)
{
    rud.FieldWriteBegin(field);
    rud.FieldWriteInt(first);
    rud.FieldWriteInt(second);
    rud.FieldWriteEnd();
}

// The surface form words by the NURBS types: 0 "Periodic", 1 "Closed",
// any other "Open".
const char* SurfaceFormWord(int type)
{
    return type == KRudNurbsParameters::ePERIODIC ? "Periodic"
           : type == KRudNurbsParameters::eCLOSED ? "Closed"
                                                   : "Open";
}

// What the NURBS and the NURBS surface store alike up to the orders.
template <class Surface>
void WriteSurfaceDisplay(KRud& rud, const Surface& surface)
{
    // Patches use this as well as both NURBS kinds, so it may call only what all three classes
    // offer.
    rud.FieldWriteBegin("SurfaceDisplay");
    rud.FieldWriteInt(surface.GetSurfaceMode());
    rud.FieldWriteInt(surface.GetUStep());
    rud.FieldWriteInt(surface.GetVStep());
    rud.FieldWriteEnd();
}

// "Dimensions", "Step", "Form", "Points" and the knot vectors of a NURBS
// or a NURBS surface, around its orders field.
template <class Surface>
void WriteSurfaceGrid(KRud& rud, const Surface& surface, const char* orderField,
                      const KPivot& pivot, bool multiplicities)
{
    // The two NURBS kinds differ here in the name of the orders field and in the multiplicities; a
    // change to any other field or to their order changes the files of both.
    WriteSurfaceDisplay(rud, surface);
    WriteIntPair(rud, orderField, surface.GetUOrder(), surface.GetVOrder());
    WriteIntPair(rud, "Dimensions", surface.GetUCount(), surface.GetVCount());
    WriteIntPair(rud, "Step", surface.GetUStep(), surface.GetVStep());
    rud.FieldWriteBegin("Form");
    rud.FieldWriteString(SurfaceFormWord(surface.GetUType()));
    rud.FieldWriteString(SurfaceFormWord(surface.GetVType()));
    rud.FieldWriteEnd();
    WriteControlPoints(rud, "Points", surface, pivot, true);
    // The test is made at compile time, so the multiplicity getters are needed only of KRudNurb
    // and this template still compiles for the NURBS surface.
    if constexpr (std::is_same<Surface, KRudNurb>::value) {
        if (multiplicities) {
            // Each multiplicity vector is read up to the number of control points in its
            // direction, whereas the knot vectors below have counts of their own.
            WriteInts(rud, "MultiplicityU", surface.GetUMultiplicityVector(), surface.GetUCount());
            WriteInts(rud, "MultiplicityV", surface.GetVMultiplicityVector(), surface.GetVCount());
        }
    }
    WriteDoubles(rud, "KnotVectorU", surface.GetUKnotVector(), surface.GetUKnotCount());
    WriteDoubles(rud, "KnotVectorV", surface.GetVKnotVector(), surface.GetVKnotCount());
}

// The flipped copy the geometry converter makes of a NURBS (surface) whose
// write flags ask for one, destroyed with this; else the geometry itself.
template <class Surface>
class KWrittenSurface {
public:
    // With neither flag set no copy is made. When a flag is set but the converter returns null,
    // mSurface still points at the original, so Get never returns null and the geometry is written
    // unflipped.
    KWrittenSurface(KRudSdkManager* manager, Surface& surface) : mSurface(&surface)
    {
        if (!surface.GetWriteSwapUV() && !surface.GetWriteSwapClusters())
            return;
        KRudGeometryConverter converter(manager);
        if constexpr (std::is_same<Surface, KRudNurb>::value)
            mFlipped = converter.FlipNurb(&surface, surface.GetWriteSwapUV(), surface.GetWriteSwapClusters());
        else
            mFlipped = converter.FlipNurbsSurface(&surface, surface.GetWriteSwapUV(),
                                                  surface.GetWriteSwapClusters());
        if (mFlipped)
            mSurface = mFlipped;
    }
    // Only the converter's copy is destroyed; the caller's geometry is never owned here.
    // References obtained from Get must not be used after this point.
    ~KWrittenSurface()
    {
        if (mFlipped)
            mFlipped->Destroy();
    }
    // A copy of this object would destroy the same flipped surface a second time.
    KWrittenSurface(const KWrittenSurface&) = delete;
    KWrittenSurface& operator=(const KWrittenSurface&) = delete;
    Surface& Get() const { return *mSurface; }

private:
    Surface* mSurface;
    Surface* mFlipped = nullptr;
};

}  // namespace

// A mesh without control points writes nothing at all, not even empty fields. Otherwise the points
// come first, then the polygons and edges that index them, and the layers last.
void KRudWriterRud6::WriteMesh(KRudMesh& mesh)
{
    if (mesh.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    // This comes before any field is written, so that WriteGeometryLayers at the end works on the
    // mesh as the conversion leaves it.
    if (WritesOldSmoothing())
        ConvertPolygonSmoothing(mesh);
    if (mesh.GetMeshSmoothness() > 1) {
        rud.FieldWriteNamedInt("Smoothness", mesh.GetMeshSmoothness());
        rud.FieldWriteNamedInt("PreviewDivisionLevels", mesh.GetMeshPreviewDivisionLevels());
        rud.FieldWriteNamedInt("RenderDivisionLevels", mesh.GetMeshRenderDivisionLevels());
        rud.FieldWriteNamedBool("DisplaySubdivisions", mesh.GetDisplaySubdivisions());
    }
    WriteControlPoints(rud, "Vertices", mesh, KPivot(mesh), false);
    // The last corner of every polygon is stored as its one's complement.
    const int* corners = mesh.GetPolygonVertices();
    rud.FieldWriteBegin("PolygonVertexIndex");
    for (int polygon = 0; corners && polygon < mesh.GetPolygonCount(); ++polygon) {
        const int start = mesh.GetPolygonVertexIndex(polygon);
        const int size = mesh.GetPolygonSize(polygon);
        for (int corner = 0; corner < size; ++corner) {
            const int point = corners[start + corner];
            // The complement marks the end of a polygon without a separate size list, and unlike a
            // minus sign it also works for point 0, which becomes -1. A triangle 0, 1, 2 followed
            // by a quad 2, 1, 3, 4 is written as 0, 1, -3, 2, 1, 3, -5.
            rud.FieldWriteInt(corner + 1 < size ? point : ~point);
        }
    }
    rud.FieldWriteEnd();
    // A mesh without edges has no "Edges" field, while "PolygonVertexIndex" is there even when it
    // is empty.
    if (mesh.GetEdgeCount() > 0)
        WriteInts(rud, "Edges", mesh.GetEdges(), mesh.GetEdgeCount());
    WriteGeometryLayers(mesh, true);
}

void KRudWriterRud6::WriteNurb(KRudNurb& nurb)
{
    // This holder has to live until the last write below, because surface may refer to the flipped
    // copy that it destroys on leaving the method.
    const KWrittenSurface<KRudNurb> written(mManager, nurb);
    KRudNurb& surface = written.Get();
    if (surface.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedInt("NurbVersion", 200);
    // Points, pivot and layers are all taken from surface and not from nurb, so that they match
    // the flipped counts and orders when there is a copy.
    WriteSurfaceGrid(rud, surface, "NurbOrder", KPivot(surface), true);
    WriteGeometryLayers(surface, true);
}

void KRudWriterRud6::WriteNurbsSurface(KRudNurbsSurface& nurbsSurface)
{
    // As in WriteNurb, everything below reads the possibly flipped copy, which lives as long as
    // this holder.
    const KWrittenSurface<KRudNurbsSurface> written(mManager, nurbsSurface);
    KRudNurbsSurface& surface = written.Get();
    if (surface.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedString("Type", "NurbsSurface");
    rud.FieldWriteNamedInt("NurbsSurfaceVersion", 100);
    WriteSurfaceGrid(rud, surface, "NurbsSurfaceOrder", KPivot(surface), false);
    WriteGeometryLayers(surface, true);
    rud.FieldWriteNamedInt("FlipNormals", surface.GetFlipNormals() ? 1 : 0);
}

void KRudWriterRud6::WriteNurbsCurve(KRudNurbsCurve& curve)
{
    if (curve.GetControlPointsCount() == 0)
        return;
    KRud& rud = *mFileObject;
    // Here the layers come before the curve's own fields, whereas the mesh, the surfaces and the
    // patch write them after their points.
    WriteGeometryLayers(curve, true);
    rud.FieldWriteNamedString("Type", "NurbsCurve");
    rud.FieldWriteNamedInt("NurbsCurveVersion", 100);
    rud.FieldWriteNamedInt("Order", curve.GetOrder());
    rud.FieldWriteNamedInt("Dimension", curve.GetDimension());
    // The curve numbers its forms the other way round from the surfaces.
    rud.FieldWriteNamedString("Form", curve.GetForm() == KRudNurbsCurve::ePERIODIC ? "Periodic"
                                      : curve.GetForm() == KRudNurbsCurve::eCLOSED ? "Closed"
                                                                                   : "Open");
    rud.FieldWriteNamedBool("Rational", curve.GetRational());
    // The weights are written whether or not the curve is rational, so each point takes four
    // values in either case.
    WriteControlPoints(rud, "Points", curve, KPivot(curve), true);
    WriteDoubles(rud, "KnotVector", curve.GetKnotVector(), curve.GetKnotCount());
}

void KRudWriterRud6::WritePatch(KRudPatch& patch)
{
    if (patch.GetControlPointsCount() == 0)
        return;
    // The words are looked up by the patch's type value, so their order must follow that numbering
    // and end with the word for eLINEAR.
    static const char* const kTypeWords[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline",
                                             "Linear"};
    KRud& rud = *mFileObject;
    rud.FieldWriteNamedInt("PatchVersion", 100);
    WriteSurfaceDisplay(rud, patch);
    rud.FieldWriteBegin("PatchType");
    for (const int type : {patch.GetUType(), patch.GetVType()}) {
        // A type outside the table writes no word, which also keeps the lookup within the array.
        if (type >= 0 && type <= KRudPatch::eLINEAR)
            rud.FieldWriteString(kTypeWords[type]);
    }
    rud.FieldWriteEnd();
    WriteIntPair(rud, "Dimensions", patch.GetUCount(), patch.GetVCount());
    WriteIntPair(rud, "Step", patch.GetUStep(), patch.GetVStep());
    WriteIntPair(rud, "Closed", patch.GetUClosed(), patch.GetVClosed());
    WriteIntPair(rud, "UCapped", patch.GetUCappedFirst(), patch.GetUCappedSecond());
    WriteIntPair(rud, "VCapped", patch.GetVCappedFirst(), patch.GetVCappedSecond());
    // Patch points carry no weight: three values each, as for a mesh.
    WriteControlPoints(rud, "Points", patch, KPivot(patch), false);
    WriteGeometryLayers(patch, true);
}

// A shape is stored as differences from its base. The list of moved points is built once and
// drives all the fields, so the n-th triple of "Vertices" and of "Normals" belongs to the n-th
// entry of "Indexes". If only point 1 moves, from 1, 0, 0 to 1, 3, 0 under an identity pivot,
// "Indexes" holds 1 and "Vertices" holds 0, 3, 0.
void KRudWriterRud6::WriteShape(KRudShape& shape, const char* name, KRudGeometry& base)
{
    KRud& rud = *mFileObject;
    const KPivot pivot(base);
    const int count = base.GetControlPointsCount();
    const KRudVector4* basePoints = base.GetControlPoints();
    const KRudVector4* shapePoints = shape.GetControlPoints();
    // The control points the shape moves; the zero difference of point 0
    // when it moves none (or another number of them).
    std::vector<int> indices;
    if (shape.GetControlPointsCount() == count && basePoints && shapePoints) {
        for (int i = 0; i < count; ++i) {
            const KRudVector4& a = shapePoints[i];
            const KRudVector4& b = basePoints[i];
            // Positions are compared exactly and before the pivot; the weight plays no part. A
            // point whose normal alone differs is not listed, so that normal change is not
            // written.
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
                indices.push_back(i);
        }
    }
    const bool moved = !indices.empty();
    if (!moved)
        indices.push_back(0);
    const auto writeDifferences = [&](const char* field, auto difference) {
        rud.FieldWriteBegin(field);
        for (const int index : indices) {
            // When nothing moved, the callback is not called at all, which matters because the
            // point arrays may be null or of different lengths in that case.
            const KRudVector4 value = moved ? difference(index) : KRudVector4();
            rud.FieldWriteDoubles(value.Data(), 3);
        }
        rud.FieldWriteEnd();
    };
    rud.FieldWriteBegin("Shape");
    rud.FieldWriteString(name ? name : "");
    rud.FieldWriteBlockBegin();
    WriteInts(rud, "Indexes", indices.data(), static_cast<int>(indices.size()));
    writeDifferences("Vertices", [&](int index) {
        // Both points go through the base's pivot before the subtraction, so a translation in it
        // cancels out and only its rotation and scale act on the difference.
        return KRudVector4(pivot.Apply(shapePoints[index])) - pivot.Apply(basePoints[index]);
    });
    const KRudLayer* baseLayer = base.GetLayer(0);
    KRudLayerElementNormal* baseNormals = baseLayer ? baseLayer->GetNormals() : nullptr;
    // The field depends on the base alone: a mesh with layer-0 normals gets "Normals" even when
    // the shape has none, and then every triple is zero.
    if (base.Is(KRudMesh::ClassId) && baseNormals) {
        const KRudLayer* shapeLayer = shape.GetLayer(0);
        KRudLayerElementNormal* shapeNormals = shapeLayer ? shapeLayer->GetNormals() : nullptr;
        const KRudLayerElement::EMappingMode mapping = baseNormals->GetMappingMode();
        // An item number means the same in both normal elements only if they share mapping and
        // reference mode; other mappings than these two are not compared.
        const bool comparable =
            shapeNormals && shapeNormals->GetMappingMode() == mapping &&
            shapeNormals->GetReferenceMode() == baseNormals->GetReferenceMode() &&
            (mapping == KRudLayerElement::eBY_CONTROL_POINT ||
             mapping == KRudLayerElement::eBY_POLYGON_VERTEX);
        // By polygon vertex: the first corner on each control point.
        std::vector<int> firstCorner;
        if (comparable && mapping == KRudLayerElement::eBY_POLYGON_VERTEX) {
            const auto& mesh = static_cast<const KRudMesh&>(base);
            firstCorner.assign(static_cast<size_t>(count), -1);
            const int* corners = mesh.GetPolygonVertices();
            // Walking backwards lets a lower corner overwrite a higher one. With corners 0, 1, 2,
            // 2, 1, 3, point 1 first gets corner 4 and then corner 1, which stays. A point that no
            // polygon uses keeps -1.
            for (int corner = mesh.GetPolygonVertexCount() - 1; corners && corner >= 0; --corner) {
                // Corners that name no existing control point are passed over, as they would index
                // outside firstCorner.
                if (corners[corner] >= 0 && corners[corner] < count)
                    firstCorner[static_cast<size_t>(corners[corner])] = corner;
            }
        }
        const bool direct = baseNormals->GetReferenceMode() == KRudLayerElement::eDIRECT;
        writeDifferences("Normals", [&](int index) {
            if (!comparable)
                return KRudVector4();
            // An empty firstCorner means mapping by control point, where the point's index is
            // already the item. It cannot be empty for the other mapping here, since a moved point
            // implies a count above zero.
            int item = firstCorner.empty() ? index : firstCorner[static_cast<size_t>(index)];
            // For indexed normals the item is looked up in the base's index array, and the
            // position found there is read in both direct arrays: if entry 4 holds 7, normal 7 of
            // the shape is compared with normal 7 of the base. An item past the end of the index
            // array becomes -1 and is caught by the test below.
            if (!direct && item >= 0)
                item = item < baseNormals->GetIndexArray().GetCount()
                           ? baseNormals->GetIndexArray().GetAt(item)
                           : -1;
            // A normal the arrays do not hold counts as no change.
            if (item < 0 || item >= baseNormals->GetDirectArray().GetCount() ||
                item >= shapeNormals->GetDirectArray().GetCount())
                return KRudVector4();
            return KRudVector4(pivot.Apply(shapeNormals->GetDirectArray().GetAt(item))) -
                   pivot.Apply(baseNormals->GetDirectArray().GetAt(item));
        });
    }
    // The block was opened inside the "Shape" field, after its name, so it has to be closed before
    // the field is.
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

}  // namespace rudsdk_20102
