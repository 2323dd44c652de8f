#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSSURFACE_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSSURFACE_H

// KRudNurbsSurface: the second NURBS surface model, the one a trimmed
// surface cuts. Its control points (those of the geometry) form a
// U count x V count grid; orders, steps, types, knot vectors and the write
// flags are those of KRudNurbsParameters. It may also have KRudNode
// objects connected as sources: nodes whose NURBS curves are flipped
// together with the surface; copies of the surface take clones of them.

#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbsparameters.h"

namespace rudsdk_20102 {

class KRudNurbsSurface : public KRudGeometry, public KRudNurbsParameters {
    KRUD_OBJECT_DECLARE(KRudNurbsSurface)

public:
    using KRudGeometry::InitControlPoints;
    // uCount x vCount zero points, the counts and types stored and both
    // knot vectors sized by the current orders. False, with nothing
    // changed, for a negative count or a grid of more than INT_MAX points;
    // false too when the knots cannot be allocated.
    bool InitControlPoints(int uCount, int uType, int vCount, int vType);

    // "FlipNormals".
    void SetFlipNormals(bool flip) { mFlipNormals = flip; }
    bool GetFlipNormals() const { return mFlipNormals; }

    // Other's settings, grid, knots and flip flag; clones of other's node
    // sources in place of this surface's; then the geometry's copies.
    KRudNurbsSurface& operator=(const KRudNurbsSurface& other);
    // Type 1: an instance of this surface, type 2: a new one; both receive
    // operator=. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a KRudNurbsSurface.
    KRudNurbsSurface* TypedClone(KRudObject* container, int cloneType) const;
    // eNURBS_SURFACE, "NurbsSurface".
    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;

protected:
    KRudNurbsSurface(KRudObjectRegistrar* manager, const char* name);
    ~KRudNurbsSurface() override;

    // Reset, then the geometry's destruction.
    void Destruct(bool recursive, bool dependents) override;

private:
    // The parameters' reset and the flip flag cleared.
    void Reset();
    // Replaces this surface's node sources by clones of other's.
    void CopyNodeSources(const KRudNurbsSurface& other);

    bool mFlipNormals = false;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSSURFACE_H
