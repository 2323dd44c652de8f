// Internal header: the results a node keeps from its transform evaluation.
#ifndef RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODETRANSFORMCACHE_H
#define RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODETRANSFORMCACHE_H

// A node keeps two caches in its transform data: one for the evaluation at
// a time and one for the default evaluation (the properties' own values).
// Each holds the three local values and the global result, every entry with
// what it answers: the time (time cache only), whether limits were applied
// to a local value, and the pivot set and aim flag of the global result. A
// child reads its parent's global rotation and scaling from here after
// asking for the parent's global transform.

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

struct KRudNodeTransformCache {
    // Index of the local entries, in the order of KRudLimits::EKind.
    enum ELocal { eTRANSLATION = 0, eROTATION = 1, eSCALING = 2, eLOCAL_COUNT = 3 };

    // Every entry invalid and every curve search hint 0; the values stay.
    void Clear()
    {
        for (int local = 0; local < eLOCAL_COUNT; ++local) {
            mHints[local] = 0;
            mValid[local] = false;
        }
        mGlobalValid = false;
    }

    // What each entry answers first, so that one cache line tells whether
    // an evaluation is needed.
    bool mGlobalValid = false;
    bool mGlobalAimed = false;
    int mGlobalPivotSet = 0;
    KTime mGlobalTime;
    bool mValid[eLOCAL_COUNT] = {false, false, false};
    bool mLimitsApplied[eLOCAL_COUNT] = {false, false, false};
    KTime mTimes[eLOCAL_COUNT];
    // Curve search hints handed to the channel evaluation.
    int mHints[eLOCAL_COUNT] = {0, 0, 0};

    // Translation, rotation (Euler degrees), scaling.
    KRudVector4 mLocal[eLOCAL_COUNT];
    KRudAffineMatrix mGlobal;
    // 3 x 3 parts of the global rotation and of the global scaling (and
    // shear) that the node's children inherit, each as the first three
    // rows of a 4 x 4 matrix: all that the 3 x 3 matrix kernels read or
    // write of one (krudmatrixkernels.h), without the fourth row that the
    // evaluation record would carry on a line more.
    double mGlobalRotation[12] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    double mGlobalScaling[12] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODETRANSFORMCACHE_H
