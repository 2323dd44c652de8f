/*
 * Implements the NURBS surface that can carry connected nodes as sources. Points live in the
 * geometry base, knots and settings in the parameters base; the flip flag and the source nodes are
 * handled here. Assignment resets, copies settings, rebuilds the grid, then fills in knots, nodes
 * and finally the geometry's data.
 */
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"

#include "rudfilesdk/krudplugins/geometry/internal/krudgeometryclone.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudsurfacegrid.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

KRudClassId KRudNurbsSurface::ClassId;

KRudNurbsSurface::KRudNurbsSurface(KRudObjectRegistrar* manager, const char* name) : KRudGeometry(manager, name) {}

KRudNurbsSurface::~KRudNurbsSurface() = default;

void KRudNurbsSurface::Reset()
{
    ResetParameters();
    mFlipNormals = false;
}

void KRudNurbsSurface::Destruct(bool recursive, bool dependents)
{
    Reset();
    KRudGeometry::Destruct(recursive, dependents);
}

bool KRudNurbsSurface::InitControlPoints(int uCount, int uType, int vCount, int vType)
{
    int points = 0;
    // Checked before anything is touched, so a refused grid leaves the surface as it was.
    if (!KRudGridPointCount(uCount, vCount, points)) return false;
    KRudGeometry::InitControlPoints(points);
    return InitGrid(uCount, uType, vCount, vType) && GetControlPointsCount() == points;
}

void KRudNurbsSurface::CopyNodeSources(const KRudNurbsSurface& other)
{
    KRudProperty root(GetRootProperty());
    // Clears the existing node connections first, so repeated assignment does not pile up clones.
    root.DisconnectAllSrcObjectOfClass(KRudNode::ClassId);
    for (int i = 0; i < GetSrcObjectCount<KRudNode>(&other); ++i) {
        const KRudNode* node = GetSrcObject<KRudNode>(&other, i);
        // A missing node or a failed clone is skipped, so this surface may end up with fewer
        // sources than other.
        if (KRudNode* clone = node ? node->TypedClone(nullptr, 2) : nullptr)
            root.ConnectSrcObject(clone);
    }
}

KRudNurbsSurface& KRudNurbsSurface::operator=(const KRudNurbsSurface& other)
{
    // Self-assignment would otherwise reset the knots and disconnect the nodes before they could
    // be copied.
    if (&other == this) return *this;
    Reset();
    // Brings the orders back after Reset zeroed them; InitControlPoints needs them to size the
    // knots.
    CopySettings(other);
    InitControlPoints(other.GetUCount(), other.GetUType(), other.GetVCount(), other.GetVType());
    CopyKnots(other);
    mFlipNormals = other.mFlipNormals;
    CopyNodeSources(other);
    // Runs last because InitControlPoints has just replaced the points with zeros.
    KRudGeometry::operator=(other);
    return *this;
}

KRudObject* KRudNurbsSurface::Clone(KRudObject* container, int cloneType) const
{
    return KRudCloneAndCopy(*this, container, cloneType);
}

KRudNurbsSurface* KRudNurbsSurface::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

KRudNodeAttribute::EAttributeType KRudNurbsSurface::GetAttributeType() const
{
    return eNURBS_SURFACE;
}

KString KRudNurbsSurface::GetTypeName() const
{
    return KString("NurbsSurface");
}

}  // namespace rudsdk_20102
