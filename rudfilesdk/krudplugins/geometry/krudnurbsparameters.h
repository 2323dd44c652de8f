#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSPARAMETERS_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSPARAMETERS_H

// KRudNurbsParameters: what the two NURBS surface classes (KRudNurb and
// KRudNurbsSurface) share beside their geometry: per direction an order, a
// control-point count, an evaluation step, a type and a knot vector, plus
// the display mode and the two flags the writers read.
//
// Types: 0 periodic, 1 closed, 2 open ("Periodic", "Closed", "Open" in
// files). With n control points and order k a direction has n + 2k - 1
// knots when periodic, n + k + 1 when closed and n + k when open. Knot
// values are left to the caller to fill.
//
// Counts come from files: a negative count or a grid of more than INT_MAX
// points is refused, and a knot count that comes out negative (no points
// and order 0, or an order not yet set) gives an empty knot vector.
//
// Write flags: when either is set the writers write a copy flipped between
// U and V (swap UV), with the cluster indices remapped (swap clusters).

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KRudNurbsParameters {
public:
    enum EType { ePERIODIC = 0, eCLOSED = 1, eOPEN = 2 };

    // Knots along a direction of count points, the order and the type; 0
    // when the rule gives less, INT_MAX when it gives more. A type outside
    // 0..2 counts as open.
    static int KnotCount(int count, int order, int type);

    void SetOrder(int uOrder, int vOrder);
    int GetUOrder() const { return mUOrder; }
    int GetVOrder() const { return mVOrder; }
    void SetStep(int uStep, int vStep);
    int GetUStep() const { return mUStep; }
    int GetVStep() const { return mVStep; }
    int GetUCount() const { return mUCount; }
    int GetVCount() const { return mVCount; }
    int GetUType() const { return mUType; }
    int GetVType() const { return mVType; }

    // By the rule above from the current orders, counts and types.
    int GetUKnotCount() const { return KnotCount(mUCount, mUOrder, mUType); }
    int GetVKnotCount() const { return KnotCount(mVCount, mVOrder, mVType); }
    // The knots sized by the last InitControlPoints; null when empty.
    double* GetUKnotVector() const { return const_cast<double*>(mUKnots.GetArray()); }
    double* GetVKnotVector() const { return const_cast<double*>(mVKnots.GetArray()); }

    void SetSurfaceMode(int mode) { mSurfaceMode = mode; }
    int GetSurfaceMode() const { return mSurfaceMode; }
    void SetWriteSwapUV(bool swap) { mWriteSwapUV = swap; }
    bool GetWriteSwapUV() const { return mWriteSwapUV; }
    void SetWriteSwapClusters(bool swap) { mWriteSwapClusters = swap; }
    bool GetWriteSwapClusters() const { return mWriteSwapClusters; }

protected:
    KRudNurbsParameters() = default;
    ~KRudNurbsParameters() = default;
    KRudNurbsParameters(const KRudNurbsParameters&) = delete;
    KRudNurbsParameters& operator=(const KRudNurbsParameters&) = delete;

    // Stores counts and types and sizes both knot vectors with the current
    // orders (zero knots). False when a vector cannot be allocated.
    bool InitGrid(int uCount, int uType, int vCount, int vType);
    // Both knot vectors become copies of other's.
    void CopyKnots(const KRudNurbsParameters& other);
    // Orders, steps, surface mode and the write flags of other.
    void CopySettings(const KRudNurbsParameters& other);
    // Frees the knots; orders, counts and steps 0, types open, surface
    // mode 4, flags cleared.
    void ResetParameters();

private:
    int mUOrder = 0;
    int mVOrder = 0;
    int mUCount = 0;
    int mVCount = 0;
    int mUStep = 0;
    int mVStep = 0;
    int mUType = eOPEN;
    int mVType = eOPEN;
    int mSurfaceMode = 4;
    bool mWriteSwapUV = false;
    bool mWriteSwapClusters = false;
    KArrayTemplate<double> mUKnots;
    KArrayTemplate<double> mVKnots;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDNURBSPARAMETERS_H
