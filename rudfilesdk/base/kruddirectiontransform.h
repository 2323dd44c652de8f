#ifndef RUDFILESDK_BASE_KRUDDIRECTIONTRANSFORM_H
#define RUDFILESDK_BASE_KRUDDIRECTIONTRANSFORM_H

// KRudDirectionTransform: how a place (an affine matrix, points as rows)
// carries the directions a surface holds beside its points.
//
// A tangent or a binormal runs along the surface: it goes through the
// place's linear part, as the difference of two points does. A normal
// stands across the surface and stays across it only through the inverse
// transpose of the linear part; through the linear part itself an uneven
// scaling would tilt it towards the stretched axis. Both come out of unit
// length, whatever the scaling made of their lengths; under a rotation
// alone the two ways are one.
//
// The inverse transpose is taken as the cofactors (the inverse transpose
// times the determinant), turned round for a place that mirrors. They
// need no division, so a place that flattens the surface (a scaling of 0
// along one axis) still gives the flattened surface's normal, along that
// axis. A direction the place leaves without length (the normal of a face
// flattened edge-on, any normal of a place that keeps a line or a point
// of the surface, a tangent along a scaling of 0) keeps its value rather
// than becoming zero or not a number. The fourth component is kept.
//
// A place that mirrors (a linear part whose determinant is below 0) turns
// a surface inside out: a polygon's corners, taken in their order, then
// run round the other way, while its normal, carried as above, still
// points out. So wherever points are moved through a place that mirrors,
// each polygon's corners are reversed too (KRudMesh::ReversePolygons), so
// that winding and normals agree again and the face still faces out. Two
// mirrors that cancel, or a place that flattens, reverse nothing.
//
//     const KRudDirectionTransform directions(place);
//     normal = directions.Normal(normal);
//     tangent = directions.Tangent(tangent);
//     if (directions.Mirrors()) mesh.ReversePolygons();

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

class KRudDirectionTransform {
public:
    explicit KRudDirectionTransform(const KRudAffineMatrix& place);

    // Through the inverse transpose of the linear part, of unit length.
    KRudVector4 Normal(const KRudVector4& normal) const;
    // Through the linear part, of unit length: tangents and binormals.
    KRudVector4 Tangent(const KRudVector4& tangent) const;
    // Whether the place mirrors: the corners of the polygons whose points
    // it moves are to be reversed.
    bool Mirrors() const { return mMirrors; }

private:
    // The 3 x 3 parts the directions go through (krudmatrixkernels.h),
    // each divided by its largest element, which changes no direction and
    // keeps the products of a tiny or a huge scaling within the doubles.
    double mLinear[16];
    double mNormal[16];
    bool mMirrors;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KRUDDIRECTIONTRANSFORM_H
