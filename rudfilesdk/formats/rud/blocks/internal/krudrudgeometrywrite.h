// Internal header of the RUD writers: the geometry fields that RUD 5 and
// RUD 6 files store alike: points through the geometry's pivot, a mesh's
// polygon list, NURBS and patch grids, and shapes.
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDGEOMETRYWRITE_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDGEOMETRYWRITE_H

#include <type_traits>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kruddirectiontransform.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"

namespace rudsdk_20102 {

class KRudGeometry;
class KRudGeometryBase;
class KRudMesh;
class KRudPatch;
class KRudShape;

// Loads an attribute's content for the length of its write when it is
// not loaded.
class KRudContentScope {
public:
    explicit KRudContentScope(KRudObject& object)
        : mObject(object), mLoaded(!object.ContentIsLoaded() && object.ContentLoad() != KRudObject::eCONTENT_FAILED)
    {
    }
    ~KRudContentScope()
    {
        if (mLoaded)
            mObject.ContentUnload();
    }
    KRudContentScope(const KRudContentScope&) = delete;
    KRudContentScope& operator=(const KRudContentScope&) = delete;

private:
    KRudObject& mObject;
    bool mLoaded;
};

// A point through a geometry's pivot, and then, when given, through a
// place the writer moves it by; points of a pivot that is exactly the
// identity stay as they are, bit for bit.
class KRudGeometryPivot {
public:
    explicit KRudGeometryPivot(const KRudGeometry& geometry, const KRudAffineMatrix* then = nullptr);
    KRudVector4 Apply(const KRudVector4& point) const
    {
        return mIdentity ? point : mMatrix.MultT(point);
    }
    // A normal through the inverse transpose of the linear part, which
    // keeps it upright on a surface scaled unevenly; its length kept.
    KRudVector4 ApplyToNormal(const KRudVector4& normal) const;
    // A tangent or a binormal through the linear part, along the surface
    // as the points move it; its length kept.
    KRudVector4 ApplyToTangent(const KRudVector4& tangent) const;
    // How the directions go with the points; a mesh written through a
    // pivot that mirrors has its polygons reversed while it is written
    // (KRudReversedPolygons).
    const KRudDirectionTransform& Directions() const { return mDirections; }

private:
    KRudAffineMatrix mMatrix;
    KRudDirectionTransform mDirections;
    bool mIdentity;
};

// field: x, y, z of every control point through the pivot, followed with
// weights by its w as it is.
void KRudWriteControlPoints(KRud& rud, const char* field, const KRudGeometryBase& geometry,
                            const KRudGeometryPivot& pivot, bool weights);
void KRudWriteInts(KRud& rud, const char* field, const int* values, int count);
void KRudWriteDoubles(KRud& rud, const char* field, const double* values, int count);
void KRudWriteIntPair(KRud& rud, const char* field, int first, int second);
// The surface form words by the NURBS types: 0 "Periodic", 1 "Closed",
// any other "Open".
const char* KRudSurfaceFormWord(int type);
// "PolygonVertexIndex": the corners polygon after polygon, the last one of
// each as its one's complement, as KRudReadMeshPolygonIndex reads them.
void KRudWriteMeshPolygonIndex(KRud& rud, const KRudMesh& mesh);
// A patch from "SurfaceDisplay" to its "Points": "PatchType", "Dimensions",
// "Step", "Closed", "UCapped" and "VCapped".
// Its points through pivot when given, else through the patch's own.
void KRudWritePatchGrid(KRud& rud, const KRudPatch& patch, const KRudGeometryPivot* pivot = nullptr);

// Where the files' shapes differ in their "Normals": RUD 6 shapes of a mesh
// with layer-0 normals hold them for normals by control point or polygon
// vertex; RUD 5 shapes of every mesh hold them, zero unless the normals are
// direct ones by control point, one per point.
enum class KRudShapeNormals { eRUD6, eRUD5 };
// "Shape" (label name) { "Indexes" of the points the shape moves or, where
// readers give its normals back (KRudShapeNormalsHeld), gives other normals
// (0 when none, or when the counts differ), "Vertices" their offsets through
// pivot when given, else base's own, "Normals", "NodeAttributeName" (the
// shape's prefixed name) }.
void KRudWriteShape(KRud& rud, const KRudShape& shape, const char* name, KRudGeometry& base,
                    KRudShapeNormals normals, const KRudGeometryPivot* pivot = nullptr);

// What the NURBS and the NURBS surface store alike up to the orders.
template <class Surface>
void KRudWriteSurfaceDisplay(KRud& rud, const Surface& surface)
{
    rud.FieldWriteBegin("SurfaceDisplay");
    rud.FieldWriteInt(surface.GetSurfaceMode());
    rud.FieldWriteInt(surface.GetUStep());
    rud.FieldWriteInt(surface.GetVStep());
    rud.FieldWriteEnd();
}

// "Dimensions", "Step", "Form", "Points" and the knot vectors of a NURBS
// or a NURBS surface, around its orders field.
template <class Surface>
void KRudWriteSurfaceGrid(KRud& rud, const Surface& surface, const char* orderField,
                      const KRudGeometryPivot& pivot, bool multiplicities)
{
    KRudWriteSurfaceDisplay(rud, surface);
    KRudWriteIntPair(rud, orderField, surface.GetUOrder(), surface.GetVOrder());
    KRudWriteIntPair(rud, "Dimensions", surface.GetUCount(), surface.GetVCount());
    KRudWriteIntPair(rud, "Step", surface.GetUStep(), surface.GetVStep());
    rud.FieldWriteBegin("Form");
    rud.FieldWriteString(KRudSurfaceFormWord(surface.GetUType()));
    rud.FieldWriteString(KRudSurfaceFormWord(surface.GetVType()));
    rud.FieldWriteEnd();
    KRudWriteControlPoints(rud, "Points", surface, pivot, true);
    if constexpr (std::is_same<Surface, KRudNurb>::value) {
        if (multiplicities) {
            KRudWriteInts(rud, "MultiplicityU", surface.GetUMultiplicityVector(), surface.GetUCount());
            KRudWriteInts(rud, "MultiplicityV", surface.GetVMultiplicityVector(), surface.GetVCount());
        }
    }
    KRudWriteDoubles(rud, "KnotVectorU", surface.GetUKnotVector(), surface.GetUKnotCount());
    KRudWriteDoubles(rud, "KnotVectorV", surface.GetVKnotVector(), surface.GetVKnotCount());
}

// The flipped copy the geometry converter makes of a NURBS (surface) whose
// write flags ask for one, destroyed with this (its skin, clusters and
// shapes too); else the geometry itself.
template <class Surface>
class KRudWrittenSurface {
public:
    KRudWrittenSurface(KRudSdkManager* manager, Surface& surface) : mSurface(&surface)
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
    ~KRudWrittenSurface() { KRudGeometryConverter::DestroyCopy(mFlipped); }
    KRudWrittenSurface(const KRudWrittenSurface&) = delete;
    KRudWrittenSurface& operator=(const KRudWrittenSurface&) = delete;
    Surface& Get() const { return *mSurface; }

private:
    Surface* mSurface;
    Surface* mFlipped = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDGEOMETRYWRITE_H
