#ifndef RUDFILESDK_BASE_KRUDVECTORARRAY_H
#define RUDFILESDK_BASE_KRUDVECTORARRAY_H

// Dynamic arrays of vectors: control points, normals, texture coordinates.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudvector.h"

namespace rudsdk_20102 {

using KRudVector4Array = KArrayTemplate<KRudVector4>;
using KRudVector2Array = KArrayTemplate<KRudVector2>;

// The first index after start whose x, y, z are within 1e-6 of v's
// (Vector3Compare), or -1. A start below -1 searches from index 0.
int FindVector4After(const KRudVector4Array& array, int start, const KRudVector4& v);

} // namespace rudsdk_20102

#endif
