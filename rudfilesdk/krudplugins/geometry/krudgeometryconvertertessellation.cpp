// The surface tessellation of KRudGeometryConverter: patches and NURBS
// sampled by the surface evaluators into triangle meshes, with their
// shapes and skins.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/internal/krudclustertransfer.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudconvertedcopy.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudsurfacegrid.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurfaceevaluator.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

using KNormalArray = KRudLayerElementArrayTemplate<KRudVector4>;

// Whether the geometry holds a point for every node of a u x v grid.
bool FillsGrid(const KRudGeometryBase& geometry, int uCount, int vCount)
{
    // The count is used only when KRudGridPointCount succeeds. Spare points are accepted: a 4 x 3
    // grid needs 12, and a geometry with 15 passes.
    int points = 0;
    return KRudGridPointCount(uCount, vCount, points) && geometry.GetControlPointsCount() >= points;
}

// The geometry gets the evaluator's grid of points, and layer 0 one normal
// per point, as the evaluator's outputs. False when the storage could not
// be made.
bool PrepareGridOutputs(KRudGeometryBase& geometry, KRUDSurfaceEvaluator& evaluator)
{
    // The evaluator must already have its control points, counts and steps, since the output size
    // is taken from it. Both callers set the control points first.
    int points = 0;
    if (!KRudGridPointCount(evaluator.GetUPointCount(), evaluator.GetVPointCount(), points)) return false;
    geometry.InitControlPoints(points);
    geometry.InitNormals(0);
    KNormalArray* normals = nullptr;
    // The counts are read back because the Init calls report nothing here; a short array would let
    // the evaluator write past its end.
    if (geometry.GetControlPointsCount() != points || !geometry.GetNormals(&normals) ||
        normals->GetCount() != points)
        return false;
    // The evaluator receives raw pointers into this geometry's arrays, so neither array may be
    // resized before Evaluate has run.
    evaluator.SetPointOutput(geometry.GetControlPoints());
    evaluator.SetNormalOutput(
        points ? static_cast<KRudVector4*>(normals->GetItemPointer(0, KNormalArray::kItemType)) : nullptr);
    return true;
}

// The evaluator writes x, y and z, and a collapsed border's normals whole.
bool SampleInto(KRudGeometryBase& geometry, KRUDSurfaceEvaluator& evaluator)
{
    // PrepareGridOutputs must have succeeded for this same geometry, or the results would land in
    // the outputs set before.
    if (!evaluator.Evaluate()) return false;
    KRudGeometryConverter::SetControlPointsWToOne(&geometry);
    KRudGeometryConverter::SetNormalsWToOne(&geometry);
    return true;
}

// The knots the NURBS evaluator reads along a direction of count points:
// count + 2 x order - 1 when closed, count + order when open. A closed
// (not periodic) vector holds count + order + 1; the knots past it repeat
// the spacing of the count knots before them.
std::vector<double> EvaluatorKnots(const double* knots, int knotCount, int count, int order, bool closed)
{
    // For 5 points of order 4 this gives 5 + 8 - 1 = 12 knots when closed and 9 when open. The sum
    // is done in 64 bits so that large counts do not overflow.
    const int64_t needed = int64_t{count} + (closed ? 2 * int64_t{order} - 1 : order);
    std::vector<double> out(size_t(std::max<int64_t>(needed, 0)), 0.0);
    const size_t given = knots ? std::min(out.size(), size_t(std::max(knotCount, 0))) : 0;
    std::copy(knots, knots + given, out.begin());
    // Without a single given knot there is no spacing to repeat, so the zeros stay.
    if (count <= 0 || given == 0) return out;
    // Starting at count + 1 or later keeps the index i - count - 1 from going below zero. With
    // count 5, order 4, closed, and the ten knots 0 to 9 given, out[10] = 9 + (5 - 4) = 10 and
    // out[11] = 10 + (6 - 5) = 11.
    for (size_t i = std::max(given, size_t(count) + 1); i < out.size(); ++i)
        out[i] = out[i - 1] + (out[i - size_t(count)] - out[i - size_t(count) - 1]);
    return out;
}

// The relations of an evaluated grid: its points in grid order, each with
// the control points of non-zero weight in its window, read from the
// evaluator rather than kept.
class KGridRelations final : public KRudDestinationRelations {
public:
    // The evaluator is held by reference and must outlive this object. It must also keep the steps
    // and counts that the grid was made with.
    KGridRelations(const KRUDSurfaceEvaluator& evaluator, int controlPoints, int uPoints, int vPoints)
        : mEvaluator(evaluator), mControlPoints(controlPoints), mUPoints(uPoints), mVPoints(vPoints)
    {
    }

    int GetSourceCount() const override { return mControlPoints; }

    void Visit(KRudClusterTransfer& transfer) const override
    {
        int indices[16];
        double weights[16];
        KRudWeightedLink relations[16];
        // The point number runs along u first, so it equals v * mUPoints + u: with 5 points along
        // u, node (3, 2) is point 13. BuildMeshFromGrid numbers its points the same way, and the
        // two must agree for weights to reach the right points.
        int point = 0;
        for (int v = 0; v < mVPoints; ++v) {
            for (int u = 0; u < mUPoints; ++u, ++point) {
                mEvaluator.GetGridRelations(u, v, indices, weights);
                int count = 0;
                // Links of zero weight are dropped and the rest packed to the front, so count may
                // be below 16. The buffers are reused for the next point.
                for (int k = 0; k < 16; ++k)
                    if (weights[k] != 0.0) relations[count++] = KRudWeightedLink{indices[k], weights[k]};
                transfer.AddDestination(point, relations, count);
            }
        }
    }

private:
    const KRUDSurfaceEvaluator& mEvaluator;
    int mControlPoints;
    int mUPoints;
    int mVPoints;
};

bool IsClosedType(int type)
{
    // Both types make the grid wrap around; any other type is treated as open.
    return type == KRudNurbsParameters::ePERIODIC || type == KRudNurbsParameters::eCLOSED;
}

}  // namespace

void KRudGeometryConverter::SetControlPointsWToOne(KRudGeometryBase* geometry)
{
    if (!geometry) return;
    KRudVector4* points = geometry->GetControlPoints();
    for (int i = 0; i < geometry->GetControlPointsCount(); ++i) points[i][3] = 1.0;
}

void KRudGeometryConverter::SetNormalsWToOne(KRudLayerContainer* container)
{
    const KRudLayer* layer = container ? container->GetLayerOfType(0, KRudLayerElement::eNORMAL) : nullptr;
    if (!layer) return;
    // Only the first layer with normals is touched, and there the stored values rather than the
    // indices, so a normal shared by several corners is set once.
    KNormalArray& normals = layer->GetNormals()->GetDirectArray();
    const int count = normals.GetCount();
    // If the lock yields no items, the normals are left as they were.
    if (KRudVector4* items = normals.GetLocked(KRudLayerElementArray::eLOCK_READ_WRITE)) {
        for (int i = 0; i < count; ++i) items[i][3] = 1.0;
        normals.Release(&items);
    }
}

KRudMesh* KRudGeometryConverter::TriangulatePatch(KRudPatch* patch)
{
    // A patch with fewer points than its counts promise is refused, since the evaluator is given
    // only a pointer and the two counts.
    if (!patch || !FillsGrid(*patch, patch->GetUCount(), patch->GetVCount())) return nullptr;
    std::unique_ptr<KRUDSurfaceEvaluator> evaluator(CreatePatchEvaluator(patch->GetUType(), patch->GetVType()));
    if (!evaluator) return nullptr;
    // Closing and steps are set before TessellateSurface, which asks the evaluator for its grid
    // size.
    evaluator->SetUClosed(patch->GetUClosed());
    evaluator->SetVClosed(patch->GetVClosed());
    evaluator->SetUStep(patch->GetUStep());
    evaluator->SetVStep(patch->GetVStep());
    return TessellateSurface(patch, *evaluator, patch->GetUCount(), patch->GetVCount(), patch->GetUClosed(),
                             patch->GetVClosed());
}

KRudMesh* KRudGeometryConverter::TriangulateNurb(KRudNurb* nurb)
{
    if (!nurb || !FillsGrid(*nurb, nurb->GetUCount(), nurb->GetVCount())) return nullptr;
    const int uCount = nurb->GetUCount();
    const int vCount = nurb->GetVCount();
    const bool uClosed = IsClosedType(nurb->GetUType());
    const bool vClosed = IsClosedType(nurb->GetVType());
    // The scratch outlives the evaluator that reads it.
    std::vector<double> uKnots =
        EvaluatorKnots(nurb->GetUKnotVector(), nurb->GetUKnotCount(), uCount, nurb->GetUOrder(), uClosed);
    std::vector<double> vKnots =
        EvaluatorKnots(nurb->GetVKnotVector(), nurb->GetVKnotCount(), vCount, nurb->GetVOrder(), vClosed);
    // FillsGrid has confirmed that the surface holds at least this many points, so the loop below
    // stays inside its control points.
    const int points = uCount * vCount;
    // A NURBS point carries its weight in the fourth component; the evaluator takes the weights as
    // a separate array.
    std::vector<double> weights(static_cast<size_t>(points));
    const KRudVector4* controlPoints = nurb->GetControlPoints();
    for (int i = 0; i < points; ++i) weights[size_t(i)] = controlPoints[i][3];
    // Three doubles per control point, handed to the evaluator as storage that this function owns.
    std::vector<double> homogeneous(3 * size_t(points));
    std::unique_ptr<KRUDNURBSurfaceEvaluator> evaluator(CreateNurbsEvaluator(nurb->GetUOrder(), nurb->GetVOrder()));
    if (!evaluator) return nullptr;

    evaluator->SetUClosed(uClosed);
    evaluator->SetVClosed(vClosed);
    evaluator->SetUStep(nurb->GetUStep());
    evaluator->SetVStep(nurb->GetVStep());
    // The evaluator gets bare pointers, so these vectors must not be resized until
    // TessellateSurface returns. They also serve the shapes: ConvertShapes changes only the
    // control points, so a shape is sampled with the surface's knots and weights, not its own
    // fourth components.
    evaluator->SetData(KRUDNURBSurfaceEvaluator::eU_KNOTS, uKnots.data());
    evaluator->SetData(KRUDNURBSurfaceEvaluator::eV_KNOTS, vKnots.data());
    evaluator->SetData(KRUDNURBSurfaceEvaluator::eWEIGHTS, weights.data());
    evaluator->SetData(KRUDNURBSurfaceEvaluator::eHOMOGENEOUS_POINTS, homogeneous.data());
    return TessellateSurface(nurb, *evaluator, uCount, vCount, uClosed, vClosed);
}

KRudMesh* KRudGeometryConverter::TessellateSurface(KRudGeometry* surface, KRUDSurfaceEvaluator& evaluator,
                                                   int uCount, int vCount, bool uClosed, bool vClosed)
{
    KRudConvertedCopy<KRudMesh> mesh(KRudMesh::Create(mManager, ""));
    if (!mesh.Get()) return nullptr;
    // The layers are copied before the grid outputs are prepared, because InitNormals then sets up
    // layer 0 for the grid's normals. Copying later would put the surface's normals over the
    // sampled ones.
    mesh->CopyLayers(*surface);
    mesh->CopyPivot(*surface);
    evaluator.SetControlPoints(surface->GetControlPoints(), uCount, vCount);
    // The grid size is read only after SetControlPoints, which gives the evaluator the point
    // counts.
    const int gridU = evaluator.GetUPointCount();
    const int gridV = evaluator.GetVPointCount();
    if (!PrepareGridOutputs(*mesh.Get(), evaluator) || !SampleInto(*mesh.Get(), evaluator)) return nullptr;
    // From here on the evaluator may point at a shape's points and outputs. The mesh has its
    // samples already, and only the grid relations are still read from it.
    ConvertShapes(surface, mesh.Get(), evaluator, uCount, vCount);
    // The shapes keep the surface's control-point counts, so the grid's
    // relations are still those of the surface.
    ConvertSkins(surface, mesh.Get(), KGridRelations(evaluator, surface->GetControlPointsCount(), gridU, gridV));
    // The polygons are built last and refer to the sampled points by their grid numbers.
    BuildMeshFromGrid(mesh.Get(), gridU, gridV, uClosed, vClosed, false);
    return mesh.Release();
}

void KRudGeometryConverter::ConvertShapes(KRudGeometry* surface, KRudMesh* mesh, KRUDSurfaceEvaluator& evaluator,
                                          int uCount, int vCount)
{
    for (int s = 0; s < surface->GetShapeCount(); ++s) {
        KRudShape* shape = surface->GetShape(s);
        // A shape read short from a file has no point for every surface
        // point: it is left out rather than read past its end.
        if (!FillsGrid(*shape, uCount, vCount)) continue;
        // The shape is read with the surface's counts, so its samples match the mesh's points one
        // to one.
        evaluator.SetControlPoints(shape->GetControlPoints(), uCount, vCount);
        KRudShape* clone = shape->CloneTyped(nullptr, 2);
        if (!clone) continue;
        // The clone belongs to no mesh yet, so a failed one is destroyed here. The remaining
        // shapes are still converted.
        if (!PrepareGridOutputs(*clone, evaluator) || !SampleInto(*clone, evaluator)) {
            clone->Destroy(false, false);
            continue;
        }
        // The name is looked up by the surface's index; the mesh's own index may be lower when
        // earlier shapes were left out.
        mesh->AddShape(clone, surface->GetShapeName(s));
    }
}

void KRudGeometryConverter::BuildMeshFromGrid(KRudMesh* mesh, int uCount, int vCount, bool uClosed, bool vClosed,
                                              bool reverseWinding)
{
    if (!mesh || uCount <= 0 || vCount <= 0) return;
    // A closed direction has one more cell, joining the last point to the first: 5 points make 4
    // cells when open and 5 when closed.
    const int columns = uCount - 1 + (uClosed ? 1 : 0);
    const int rows = vCount - 1 + (vClosed ? 1 : 0);
    // The denominators equal the cell counts, so the UVs run from 0 to 1, and as doubles they
    // avoid integer division. An open direction of one point gives 0 here, but it has no cells and
    // returns before any division.
    const double uDenominator = uClosed ? uCount : uCount - 1;
    const double vDenominator = vClosed ? vCount : vCount - 1;

    KRudLayer* layer = mesh->GetLayerOfType(0, KRudLayerElement::eCHANNEL_DIFFUSE_COLOR, true);
    KRudLayerElementUV* uvs = layer ? layer->GetUVs() : nullptr;
    if (!uvs) {
        if (mesh->GetLayerCount() == 0) mesh->CreateLayer();
        uvs = KRudLayerElementUV::Create(mesh, "");
        if (!uvs || !mesh->GetLayer(0)) return;
        mesh->GetLayer(0)->SetUVs(uvs);
    }
    uvs->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    uvs->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
    KRudLayerElementArrayTemplate<KRudVector2>& direct = uvs->GetDirectArray();
    // UVs already in the element are kept and the new ones follow them, so the indices below start
    // at this offset.
    const int firstUV = direct.GetCount();
    // Each cell has four UVs of its own: an open 3 x 2 grid has 2 x 1 cells and adds 8. The 64-bit
    // total is compared with INT_MAX before it is narrowed to int.
    const int64_t total = firstUV + 4 * int64_t{columns} * rows;
    if (columns <= 0 || rows <= 0 || firstUV < 0 || total > INT_MAX) return;
    KRudVector2* items = KRudResizeAndLock(direct, int(total), KRudLayerElementArray::eLOCK_READ_WRITE);
    if (!items) return;
    // Within a cell the order is (i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1). The triangles
    // below rely on it through the offsets 0 to 3. Cells do not share UVs, so on a closed grid the
    // seam can end at 1 although its points start again at 0.
    KRudVector2* uv = items + firstUV;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            *uv++ = KRudVector2(i / uDenominator, j / vDenominator);
            *uv++ = KRudVector2((i + 1) / uDenominator, j / vDenominator);
            *uv++ = KRudVector2(i / uDenominator, (j + 1) / vDenominator);
            *uv++ = KRudVector2((i + 1) / uDenominator, (j + 1) / vDenominator);
        }
    }
    direct.Release(&items);

    const auto triangle = [mesh](int a, int aUV, int b, int bUV, int c, int cUV) {
        mesh->BeginPolygon(-1, -1, -1, true);
        mesh->AddPolygon(a, aUV);
        mesh->AddPolygon(b, bUV);
        mesh->AddPolygon(c, cUV);
    };
    // This loop must visit the cells in the same order as the UV loop, because cellUV simply
    // advances by four per cell.
    int cellUV = firstUV;
    for (int j = 0; j < rows; ++j) {
        const int row = j * uCount;
        // The wrap to row 0 happens only in a closed grid; an open one stops at j = vCount - 2.
        // With 4 points each way, the last row of cells joins points 12 to 15 with points 0 to 3.
        const int nextRow = (j + 1 == vCount ? 0 : j + 1) * uCount;
        for (int i = 0; i < columns; ++i, cellUV += 4) {
            const int next = i + 1 == uCount ? 0 : i + 1;
            // The first cell of an open grid 3 points wide has the corners 0, 1, 3 and 4. It is
            // cut along the diagonal 1-3 into (0, 3, 1) and (1, 3, 4), or (0, 1, 3) and (1, 4, 3)
            // when reversed. Both triangles must turn the same way, so a change to one order needs
            // the matching change to the other.
            const int p00 = row + i, p10 = row + next, p01 = nextRow + i, p11 = nextRow + next;
            if (reverseWinding) {
                triangle(p00, cellUV, p10, cellUV + 1, p01, cellUV + 2);
                triangle(p10, cellUV + 1, p11, cellUV + 3, p01, cellUV + 2);
            } else {
                triangle(p00, cellUV, p01, cellUV + 2, p10, cellUV + 1);
                triangle(p10, cellUV + 1, p01, cellUV + 2, p11, cellUV + 3);
            }
        }
    }
}

}  // namespace rudsdk_20102
