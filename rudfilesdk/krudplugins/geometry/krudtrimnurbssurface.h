#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDTRIMNURBSSURFACE_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDTRIMNURBSSURFACE_H

// KRudTrimNurbsSurface: a NURBS surface cut by boundaries.
//
// Its surface is the first KRudNurbsSurface connected to it as a source;
// its boundaries are its KRudBoundary sources, in connection order, and
// they are grouped in regions: consecutive runs of boundaries, the first
// of each run the region's outer boundary ("OuterBoundary" true), the
// others holes in it. The region table holds, per region, the index of
// the region's last boundary; so with boundaries (outer, hole, outer,
// hole, hole) it reads (1, 4).
//
// The control points and shapes are the surface's: those operations are
// passed on to it, and without a surface they fail with eUNKNOWN_ERROR
// (an error without text). The shape channels, though, are properties of
// the trimmed surface itself, since its node animates them.

#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"

namespace rudsdk_20102 {

class KRudBoundary;
class KRudNurbsSurface;

class KRudTrimNurbsSurface : public KRudGeometry {
    KRUD_OBJECT_DECLARE(KRudTrimNurbsSurface)

public:
    // Null when no surface is connected.
    KRudNurbsSurface* GetNurbsSurface() const;

    // --- Boundaries and regions ------------------------------------------------
    // Connects boundary as the last boundary. The first boundary, and the
    // first after a copy, opens a region and becomes its outer boundary;
    // the later ones are holes in it. False for null, a boundary without
    // "OuterBoundary" or a refused connection.
    bool AddBoundary(KRudBoundary* boundary);
    int GetTrimRegionCount() const { return mRegions.GetCount(); }
    // The boundaries of a region; -1 outside 0..GetTrimRegionCount() - 1.
    int GetBoundaryCount(int region = 0) const;
    // Boundary index of a region (0: its outer boundary); null for a region
    // outside the table or an index past the boundaries.
    KRudBoundary* GetBoundary(int index, int region = 0) const;
    // Rebuilds the table from the boundaries' "OuterBoundary" flags (the
    // readers call it once the boundaries are connected); the first
    // boundary is made outer. Boundaries without the property are skipped.
    void RebuildRegions();

    // --- Passed on to the surface ----------------------------------------------
    using KRudGeometry::GetShapeChannel;
    using KRudGeometry::SetControlPointAt;
    // 0, without an error, when there is no surface.
    int GetControlPointsCount() const override;
    KRudVector4* GetControlPoints() const override;
    // The surface's SetControlPointAt with a normal; nothing without one.
    void SetControlPointAt(const KRudVector4& point, const KRudVector4& normal, int index,
                           bool search = false) override;
    // The surface's index for the shape (-1 when it refuses it); when
    // accepted and this surface has a node, the shape's channel property
    // and its curve in every take are made on this surface.
    int AddShape(KRudShape* shape, const char* name) override;
    void ClearShape() override;
    int GetShapeCount() const override;
    KRudShape* GetShape(int index) override;
    const KRudShape* GetShape(int index) const override;
    const char* GetShapeName(int index) override;
    // The surface's channel of its shape index. The by-name form is not
    // passed on: it reads this surface's own channel properties.
    KFCurve* GetShapeChannel(int index, bool create = false, const char* takeName = nullptr) override;

    // --- Copies ----------------------------------------------------------------
    // Clones of other's boundaries in place of this surface's, other's
    // surface itself connected in place of this one's, other's flip flag
    // and region table, then the geometry's copies.
    KRudTrimNurbsSurface& operator=(const KRudTrimNurbsSurface& other);
    // Type 1: an instance of this surface, type 2: a new one; both receive
    // operator=. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a KRudTrimNurbsSurface.
    KRudTrimNurbsSurface* TypedClone(KRudObject* container, int cloneType) const;

    // "FlipNormals".
    void SetFlipNormals(bool flip) { mFlipNormals = flip; }
    bool GetFlipNormals() const { return mFlipNormals; }
    // eTRIM_NURBS_SURFACE, "TrimNurbsSurface".
    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;

protected:
    KRudTrimNurbsSurface(KRudObjectRegistrar* manager, const char* name);
    ~KRudTrimNurbsSurface() override;

private:
    // The surface; null, with eUNKNOWN_ERROR, when there is none.
    KRudNurbsSurface* SurfaceOrError() const;
    // The boundaries the region table counts: last entry + 1.
    int GetTableBoundaryCount() const;

    bool mFlipNormals = false;
    KArrayTemplate<int> mRegions;
    bool mNewRegion = true;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDTRIMNURBSSURFACE_H
