#ifndef RUDFILESDK_OBJECTMODEL_KRUDTYPECOMPARE_H
#define RUDFILESDK_OBJECTMODEL_KRUDTYPECOMPARE_H

// Equality of two property values of one value type.

namespace rudsdk_20102 {

// True when the values at a and b, both stored in ERudType type, are equal:
// integers, bools and half floats by their bits, floats and doubles (alone,
// in vectors or in matrices) as numbers, strings byte-wise, times by ticks,
// blobs, distances and date-times by their own equality. Never equal for
// the undefined and the reference type, unknown codes and null values.
bool KRudTypeCompare(const void* a, const void* b, int type);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDTYPECOMPARE_H
