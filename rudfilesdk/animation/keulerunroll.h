#ifndef RUDFILESDK_ANIMATION_KEULERUNROLL_H
#define RUDFILESDK_ANIMATION_KEULERUNROLL_H

// Euler unroll: the Euler triple equivalent to a given one that lies closest
// to a reference triple.
//
// Every rotation has many Euler triples: each angle can move by whole turns,
// and (a0 + 180, 180 - a1, a2 + 180) in the order's axis sequence is the
// same rotation as (a0, a1, a2). Animation channels that are keyed or
// sampled one triple at a time jump between such equivalents; unrolling each
// triple against its predecessor keeps the curves continuous. At the gimbal
// point (middle angle 90 or 270 degrees) only the sum or the difference of
// the outer angles matters, and the remaining freedom is shared so that both
// outer angles stay near the reference. Angles are in degrees.

namespace rudsdk_20102 {

// x moved by whole turns nearest reference. An exact half turn away stays
// where it is.
double AngleNearest(double x, double reference);

// result := the triple equivalent to p closest to q (sum of squared
// differences). axes holds the order's first, middle and last rotation axis
// (0 X, 1 Y, 2 Z). True when the 180-degree equivalent was taken. result
// may be p.
bool EulerUnroll(double* result, const double* p, const double* q, const int* axes);

// The first, middle and last axis of a rotation-order index (0 to 11,
// anything else taken as 0).
const int* EulerOrderAxes(int order);

// EulerUnroll with the axes of a rotation-order index (0 to 11, anything
// else outside 0 to 12 taken as 0); index 12, the spheric order, copies p
// and returns false.
bool EulerUnrollByOrder(double* result, const double* p, const double* q, int order);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KEULERUNROLL_H
