// The NURBS conversions of KRudGeometryConverter: U/V flips, NURBS surface
// to NURBS, and the replacement of a node's geometry keeping its shape
// animation.

#include <algorithm>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudconvertedcopy.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// Writes the transpose of a grid of uCount points per row into to: point
// (u, v) of from lands at u x vCount + v.
void TransposeGrid(const KRudVector4* from, KRudVector4* to, int uCount, int vCount)
{
    // With uCount 3 and vCount 2, point (1, 0) moves from index 1 to 1 x 2 + 0 = 2, and point (0,
    // 1) from index 3 to 1. The two arrays must not overlap, and the 64-bit products keep a large
    // grid from overflowing int.
    for (int v = 0; v < vCount; ++v)
        for (int u = 0; u < uCount; ++u) to[int64_t{u} * vCount + v] = from[int64_t{v} * uCount + u];
}

// The geometry's points, read as rows of newV points, rewritten as the
// transposed grid of rows of newU points. A geometry without exactly
// newU x newV points (a shape read short from a file) is left alone.
void TransposeControlPoints(KRudGeometryBase& geometry, int newU, int newV)
{
    // As the count is not negative, a positive newU that passes the product test also rules out a
    // negative newV.
    if (int64_t{newU} * newV != geometry.GetControlPointsCount() || newU <= 0) return;
    KRudVector4* points = geometry.GetControlPoints();
    const std::vector<KRudVector4> old(points, points + geometry.GetControlPointsCount());
    // The counts go in crossed because they describe the old rows: for a new grid of newU 2 and
    // newV 3, the old rows hold 3 points. Reading from a copy is needed, as writing in place would
    // overwrite points not yet moved.
    TransposeGrid(old.data(), points, newV, newU);
}

// A two-dimensional curve's points exchange their first two components.
void SwapCurveParameters(KRudNurbsCurve* curve)
{
    // A point (u, v) in the surface's parameter plane has to become (v, u) to name the same spot
    // once the directions are exchanged. Curves of another dimension are not given in that plane
    // and stay as they are.
    if (!curve || curve->GetDimension() != 2) return;
    KRudVector4* points = curve->GetControlPoints();
    for (int i = 0; i < curve->GetControlPointsCount(); ++i) std::swap(points[i][0], points[i][1]);
}

void CopyKnots(double* to, int toCount, const double* from, int fromCount)
{
    // Only the smaller of the two counts is copied, so differing knot counts never run past either
    // array; further knots in the target keep their values.
    if (to && from) std::copy(from, from + std::min(toCount, fromCount), to);
}

void SwapMultiplicities(KRudNurb& flipped, const KRudNurb& source)
{
    // The flipped grid must already have its exchanged counts here, because its U vector receives
    // one item for each V row of the source.
    std::copy(source.GetVMultiplicityVector(), source.GetVMultiplicityVector() + source.GetVCount(),
              flipped.GetUMultiplicityVector());
    std::copy(source.GetUMultiplicityVector(), source.GetUMultiplicityVector() + source.GetUCount(),
              flipped.GetVMultiplicityVector());
}

// Does nothing for a surface; the overload lets the Flip template make the same call for both
// classes.
void SwapMultiplicities(KRudNurbsSurface&, const KRudNurbsSurface&) {}

void SwapCurves(KRudNurb&) {}

void SwapCurves(KRudNurbsSurface& surface)
{
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(&surface); ++i) {
        if (KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&surface, i))
            SwapCurveParameters(node->GetNurbsCurve());
    }
}

// flipped holds a copy of source (same class); the exchanges asked for.
template <class T>
void Flip(T& flipped, const T& source, bool swapUV, bool swapClusters)
{
    // Taken from the source because InitControlPoints below changes the counts of the flipped
    // copy, while the cluster renumbering still needs the old ones.
    const int u = source.GetUCount();
    const int v = source.GetVCount();
    if (swapUV) {
        // The orders are set before the grid is made and the knots are copied, since the number of
        // knots in a NURBS depends on the order as well as on the point count.
        flipped.SetOrder(source.GetVOrder(), source.GetUOrder());
        flipped.SetStep(source.GetVStep(), source.GetUStep());
        if (flipped.InitControlPoints(v, source.GetVType(), u, source.GetUType())) {
            CopyKnots(flipped.GetUKnotVector(), flipped.GetUKnotCount(), source.GetVKnotVector(),
                      source.GetVKnotCount());
            CopyKnots(flipped.GetVKnotVector(), flipped.GetVKnotCount(), source.GetUKnotVector(),
                      source.GetUKnotCount());
            SwapMultiplicities(flipped, source);
            // A source whose points do not fill its grid would be read or written out of bounds,
            // so its points are not transposed.
            if (source.GetControlPointsCount() == flipped.GetControlPointsCount())
                TransposeGrid(source.GetControlPoints(), flipped.GetControlPoints(), u, v);
        }
    }
    if (swapClusters) {
        if (const KRudSkin* skin = KRudCast<KRudSkin>(flipped.GetDeformerOfType(0, KRudDeformer::eSKIN))) {
            // An index that passes the range test below also proves u is not zero, so the division
            // is defined. With u 3 and v 2, index 1 becomes 1 / 3 + 2 x (1 % 3) = 2, the same
            // place TransposeGrid gives that point.
            const int64_t points = int64_t{u} * v;
            for (int c = 0; c < skin->GetClusterCount(); ++c) {
                KRudCluster* cluster = skin->GetCluster(c);
                int* indices = cluster->GetControlPointIndices();
                // An index outside the grid names no point: renumbering it
                // could land on one, so it stays as it is.
                for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k)
                    if (indices[k] >= 0 && indices[k] < points) indices[k] = indices[k] / u + v * (indices[k] % u);
            }
        }
    }
    for (int s = 0; s < flipped.GetShapeCount(); ++s)
        TransposeControlPoints(*flipped.GetShape(s), flipped.GetUCount(), flipped.GetVCount());
    SwapCurves(flipped);
}

template <class T>
T* MakeFlipped(KRudSdkManager* manager, T* source, const char* name, bool swapUV, bool swapClusters)
{
    if (!source) return nullptr;
    KRudConvertedCopy<T> flipped(T::Create(manager, name));
    if (!flipped.Get()) return nullptr;
    *flipped.Get() = *source;
    // With both flags off the result is a plain copy.
    if (swapUV || swapClusters) Flip(*flipped.Get(), *source, swapUV, swapClusters);
    return flipped.Release();
}

// Surface types 0 and 1 stay, anything else is open.
int NurbType(int surfaceType)
{
    return surfaceType == KRudNurbsParameters::ePERIODIC || surfaceType == KRudNurbsParameters::eCLOSED
               ? surfaceType
               : int(KRudNurbsParameters::eOPEN);
}

}  // namespace

KRudNurb* KRudGeometryConverter::FlipNurb(KRudNurb* nurb, bool swapUV, bool swapClusters)
{
    return MakeFlipped(mManager, nurb, "", swapUV, swapClusters);
}

KRudNurbsSurface* KRudGeometryConverter::FlipNurbsSurface(KRudNurbsSurface* surface, bool swapUV, bool swapClusters)
{
    // The name is read before MakeFlipped gets to test the source, so a null surface has to be
    // caught here as well.
    return MakeFlipped(mManager, surface, surface ? surface->GetName() : "", swapUV, swapClusters);
}

// Meant only for geometries whose parts are their own: unlike DestroyReplacedGeometry, it does not
// look whether another geometry still lists the shapes.
void KRudGeometryConverter::DestroyCopy(KRudGeometry* copy)
{
    if (!copy) return;
    // Gathered first, each before what holds it: destroying one changes
    // the lists it is found in.
    std::vector<KRudObject*> parts;
    for (int d = 0; d < copy->GetDeformerCount(); ++d) {
        KRudDeformer* deformer = copy->GetDeformer(d);
        if (auto* skin = KRudCast<KRudSkin>(deformer)) {
            for (int c = 0; c < skin->GetClusterCount(); ++c) parts.push_back(skin->GetCluster(c));
        }
        parts.push_back(deformer);
    }
    for (int s = 0; s < copy->GetShapeCount(); ++s) parts.push_back(copy->GetShape(s));
    for (KRudObject* part : parts) {
        if (part) part->Destroy();
    }
    copy->Destroy();
}

void KRudGeometryConverter::CopyNurbsSurfaceToNurb(KRudNurb* nurb, KRudNurbsSurface* surface)
{
    if (!nurb || !surface) return;
    nurb->SetOrder(surface->GetUOrder(), surface->GetVOrder());
    nurb->InitControlPoints(surface->GetUCount(), NurbType(surface->GetUType()), surface->GetVCount(),
                            NurbType(surface->GetVType()));
    // The two geometries may hold different numbers of points, for example when the surface's
    // points do not fill its grid, so the smaller count bounds the copy.
    const int points = std::min(nurb->GetControlPointsCount(), surface->GetControlPointsCount());
    if (points > 0)
        std::copy(surface->GetControlPoints(), surface->GetControlPoints() + points, nurb->GetControlPoints());
    CopyKnots(nurb->GetUKnotVector(), nurb->GetUKnotCount(), surface->GetUKnotVector(), surface->GetUKnotCount());
    CopyKnots(nurb->GetVKnotVector(), nurb->GetVKnotCount(), surface->GetVKnotVector(), surface->GetVKnotCount());
    nurb->SetStep(surface->GetUStep(), surface->GetVStep());
    nurb->SetWriteSwapUV(surface->GetWriteSwapUV());
    nurb->SetWriteSwapClusters(surface->GetWriteSwapClusters());
    nurb->CopyDeformers(*surface);
    nurb->CopyShapes(*surface);
    nurb->CopyLayers(*surface);
    nurb->CopyPivot(*surface);
}

KRudNurb* KRudGeometryConverter::ConvertNurbsSurfaceToNurb(KRudNurbsSurface* surface)
{
    if (!surface) return nullptr;
    KRudConvertedCopy<KRudNurb> nurb(KRudNurb::Create(mManager, surface->GetName()));
    if (!nurb.Get()) return nullptr;
    // With the flag on, the surface's own U and V are kept. Otherwise a temporary flipped surface
    // is the source, with its clusters renumbered too, so that the skin still points at the right
    // control points of the transposed grid.
    if (surface->GetFlipNormals()) {
        CopyNurbsSurfaceToNurb(nurb.Get(), surface);
    } else {
        const KRudConvertedCopy<KRudNurbsSurface> flipped(FlipNurbsSurface(surface, true, true));
        if (flipped.Get()) CopyNurbsSurfaceToNurb(nurb.Get(), flipped.Get());
    }
    // Has to follow the copying, which brings over the fourth components the surface's points had.
    SetControlPointsWToOne(nurb.Get());
    return nurb.Release();
}

bool KRudGeometryConverter::ConvertNurbsSurfaceToNurbInPlace(KRudNode* node)
{
    KRudGeometry* geometry = node ? node->GetGeometry() : nullptr;
    if (!geometry || geometry->GetAttributeType() != KRudNodeAttribute::eNURBS_SURFACE) return false;
    // The node is known to have a geometry, so once a NURBS was made the replacement cannot refuse
    // it and leave it without a node.
    KRudNurb* nurb = ConvertNurbsSurfaceToNurb(node->GetNurbsSurface());
    return nurb && ReplaceNodeGeometry(node, nurb);
}

bool KRudGeometryConverter::ReplaceNodeGeometry(KRudNode* node, KRudGeometry* newGeometry)
{
    KRudGeometry* old = node ? node->GetGeometry() : nullptr;
    if (!old || !newGeometry) return false;
    // The order matters: the curves are read from the old geometry before it can be destroyed, and
    // the node must have let go of it first, or DestroyReplacedGeometry would find it still shown
    // and keep it.
    node->SetNodeAttribute(newGeometry);
    CopyShapeCurves(*node, *old, *newGeometry);
    DestroyReplacedGeometry(*old);
    return true;
}

void KRudGeometryConverter::CopyShapeCurves(KRudNode& node, KRudGeometry& from, KRudGeometry& to)
{
    // Every take but the default one keeps its shape curves; a take
    // without a curve keeps the shape's current value.
    for (int take = 1; take < node.GetTakeNodeCount(); ++take) {
        const char* name = node.GetTakeNodeName(take);
        for (int shape = 0; shape < from.GetShapeCount(); ++shape) {
            // The target's channel is asked for with true and the source's with false, so a
            // missing curve is made on the new geometry but not on the old one. Shapes are matched
            // by index alone.
            KFCurve* curve = to.GetShapeChannel(shape, true, name);
            if (!curve) continue;
            if (const KFCurve* kept = from.GetShapeChannel(shape, false, name)) {
                curve->CopyFrom(*kept, true);
            } else {
                // A curve holding just the channel's value, narrowed to float, stands in for the
                // missing one. TriangulateInPlace differs here: it carries over only curves that
                // exist.
                KFCurve value;
                value.SetValue(static_cast<float>(from.GetShapeChannelValue(shape)));
                curve->CopyFrom(value, true);
            }
        }
    }
}

}  // namespace rudsdk_20102
