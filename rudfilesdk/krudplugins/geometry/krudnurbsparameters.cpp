/*
 * Holds the per-direction settings and knot vectors of a NURBS surface. InitGrid stores counts and
 * types, then sizes the knots through KnotCount, so the orders must already be set. To copy a
 * surface, CopySettings goes first, then InitGrid, then CopyKnots.
 */
#include "rudfilesdk/krudplugins/geometry/krudnurbsparameters.h"

#include <climits>
#include <cstdint>

namespace rudsdk_20102 {

namespace {

// The vector becomes count zero knots; empty for count 0.
bool SizeKnots(KArrayTemplate<double>& knots, int count)
{
    knots.Clear();
    return count == 0 || knots.SetCount(count);
}

}  // namespace

int KRudNurbsParameters::KnotCount(int count, int order, int type)
{
    // Summed in 64 bits, since a count near INT_MAX plus the order would overflow an int before
    // the clamp below.
    int64_t knots = int64_t{count} + order;
    // With 5 points of order 4 the base is 9; periodic adds 3 for 12, closed adds 1 for 10.
    if (type == ePERIODIC)
        knots += int64_t{order} - 1;
    else if (type == eCLOSED)
        knots += 1;
    if (knots < 0) return 0;
    return knots > INT_MAX ? INT_MAX : static_cast<int>(knots);
}

void KRudNurbsParameters::SetOrder(int uOrder, int vOrder)
{
    mUOrder = uOrder;
    mVOrder = vOrder;
}

void KRudNurbsParameters::SetStep(int uStep, int vStep)
{
    mUStep = uStep;
    mVStep = vStep;
}

bool KRudNurbsParameters::InitGrid(int uCount, int uType, int vCount, int vType)
{
    mUCount = uCount;
    mVCount = vCount;
    mUType = uType;
    mVType = vType;
    // Both are sized before the results are combined, so a failure in U still leaves V sized.
    const bool u = SizeKnots(mUKnots, GetUKnotCount());
    const bool v = SizeKnots(mVKnots, GetVKnotCount());
    return u && v;
}

void KRudNurbsParameters::CopyKnots(const KRudNurbsParameters& other)
{
    mUKnots.CopyFrom(other.mUKnots);
    mVKnots.CopyFrom(other.mVKnots);
}

void KRudNurbsParameters::CopySettings(const KRudNurbsParameters& other)
{
    // Counts and types are left out, because they must change together with the knot sizes, which
    // InitGrid does.
    mWriteSwapUV = other.mWriteSwapUV;
    mWriteSwapClusters = other.mWriteSwapClusters;
    mSurfaceMode = other.mSurfaceMode;
    mUOrder = other.mUOrder;
    mVOrder = other.mVOrder;
    mUStep = other.mUStep;
    mVStep = other.mVStep;
}

void KRudNurbsParameters::ResetParameters()
{
    mUKnots.Clear();
    mVKnots.Clear();
    mUOrder = mVOrder = 0;
    mUCount = mVCount = 0;
    mUStep = mVStep = 0;
    mUType = mVType = eOPEN;
    mSurfaceMode = 4;
    mWriteSwapUV = false;
    mWriteSwapClusters = false;
}

}  // namespace rudsdk_20102
