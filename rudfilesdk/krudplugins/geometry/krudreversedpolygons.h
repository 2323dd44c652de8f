#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDREVERSEDPOLYGONS_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDREVERSEDPOLYGONS_H

// KRudReversedPolygons: a mesh's polygons turned to face the other way for
// as long as a writer moves its points through a place that mirrors, and
// turned back when the scope ends.
//
// A writer that writes a mesh's points through a place of its own (the
// node's world transform, a geometric transform or a pivot it bakes in)
// turns the faces inside out when that place mirrors
// (KRudDirectionTransform::Mirrors). Reversing the polygons, with what
// stands for their corners (KRudMesh::ReversePolygons), makes them face
// out again. The writer reverses the mesh it writes, the scene's or a copy
// of its own, only while it writes it: the scene's mesh comes back as it
// was, bit for bit, however the write ends.
//
//     const KRudReversedPolygons reversed(mesh, KRudDirectionTransform(place));
//     ... write the polygons of mesh, its points through place ...

#include "rudfilesdk/base/kruddirectiontransform.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"

namespace rudsdk_20102 {

class KRudReversedPolygons {
public:
    // Reverses mesh's polygons when place mirrors; nothing for a null mesh,
    // or when one of its element arrays is locked.
    KRudReversedPolygons(KRudMesh* mesh, const KRudDirectionTransform& place)
        : mMesh(mesh && place.Mirrors() && mesh->ReversePolygons() ? mesh : nullptr)
    {
    }
    ~KRudReversedPolygons()
    {
        if (mMesh) mMesh->ReversePolygons();
    }
    KRudReversedPolygons(const KRudReversedPolygons&) = delete;
    KRudReversedPolygons& operator=(const KRudReversedPolygons&) = delete;

    bool IsReversed() const { return mMesh != nullptr; }

private:
    KRudMesh* mMesh;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDREVERSEDPOLYGONS_H
