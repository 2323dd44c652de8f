/*
 * Samples the basis functions of a rational B-spline surface along each direction, then combines
 * them with the weights and control points over the grid. SetData stores the caller's arrays;
 * KnotCount, CountSpans and CountPoints turn the knots into a sample count, and SampleSpans fills
 * the basis tables for that many samples. ComputeRationalSums reads the tables of both directions
 * and EvaluateGrid needs its sums, so basis, sums and grid must run in that order.
 */
#include "rudfilesdk/krudplugins/geometry/krudnurbssurfaceevaluator.h"

#include <climits>
#include <new>

#include "rudfilesdk/krudplugins/geometry/internal/krudsurfacegrid.h"

namespace rudsdk_20102 {

namespace {

constexpr double kKnotTolerance = 1e-8;

// a / b, or 0 when b is too small to divide by (a repeated knot).
double Ratio(double a, double b)
{
    return b > kKnotTolerance ? a / b : 0.0;
}

}  // namespace

KRUDNURBSurfaceEvaluator::KRUDNURBSurfaceEvaluator(int uOrder, int vOrder)
{
    mU.mSegmentSize = uOrder;
    mV.mSegmentSize = vOrder;
}

// Only the pointers are kept, so the arrays must outlive the evaluations that read them. Values
// edited in place are not noticed here; passing the array again marks the tables.
void KRUDNURBSurfaceEvaluator::SetData(int kind, void* data)
{
    switch (kind) {
    case eWEIGHTS:
        mWeights = static_cast<const double*>(data);
        mTablesDirty = true;
        break;
    case eU_KNOTS:
        mUKnots = static_cast<const double*>(data);
        mTablesDirty = true;
        break;
    case eV_KNOTS:
        mVKnots = static_cast<const double*>(data);
        mTablesDirty = true;
        break;
    case eHOMOGENEOUS_POINTS:
        // No table is built from the scratch array, so replacing it leaves the tables valid.
        mHomogeneousPoints = static_cast<double*>(data);
        break;
    default:
        break;
    }
    mU.mPointCount = 0;
    mV.mPointCount = 0;
}

// --- Basis ---------------------------------------------------------------------

double KRUDNURBSurfaceEvaluator::BasisValue(double x, int i, int order, const double* knots)
{
    // The interval is half-open, so neighbouring intervals never both claim a shared knot, and a
    // repeated knot's empty interval yields 0.
    if (order <= 1) return knots[i] <= x && x < knots[i + 1] ? 1.0 : 0.0;
    // With order 2, knots 0 0 1 1 and x = 0.25, function 0 drops its first term (0 / 0 counts as
    // 0) and gives 0.75 / 1 * 1 = 0.75; function 1 gives 0.25.
    return Ratio(x - knots[i], knots[i + order - 1] - knots[i]) * BasisValue(x, i, order - 1, knots) +
           Ratio(knots[i + order] - x, knots[i + order] - knots[i + 1]) * BasisValue(x, i + 1, order - 1, knots);
}

double KRUDNURBSurfaceEvaluator::BasisDerivative(double x, int i, int order, const double* knots)
{
    if (order <= 1) return 0.0;
    // The product rule is applied to each numerator of BasisValue's recursion; the denominators do
    // not depend on x, so they divide at the end. In the order 2 example above, function 0 gets
    // right = 0.75 * 0 - 1 and so the slope -1.
    const double left = BasisValue(x, i, order - 1, knots) + (x - knots[i]) * BasisDerivative(x, i, order - 1, knots);
    const double right = (knots[i + order] - x) * BasisDerivative(x, i + 1, order - 1, knots) -
                         BasisValue(x, i + 1, order - 1, knots);
    return Ratio(left, knots[i + order - 1] - knots[i]) + Ratio(right, knots[i + order] - knots[i + 1]);
}

int KRUDNURBSurfaceEvaluator::CountSpans(const double* knots, int knotCount, int order)
{
    if (!knots) return 0;
    int spans = 0;
    for (int m = order - 1; m <= knotCount - order - 1; ++m)
        if (knots[m + 1] - knots[m] > kKnotTolerance) ++spans;
    return spans;
}

// --- Grid ----------------------------------------------------------------------

int64_t KRUDNURBSurfaceEvaluator::KnotCount(const KDirection& direction) const
{
    const int count = direction.mControlPointCount;
    if (!KnotsOf(direction) || count <= 0) return 0;
    const int order = direction.mSegmentSize;
    // Computed in 64 bits because a count near INT_MAX plus the order would overflow an int;
    // CountPoints rejects such a result before narrowing it.
    return direction.mClosed ? int64_t{count} + 2 * order - 1 : int64_t{count} + order;
}

int KRUDNURBSurfaceEvaluator::CountPoints(const KDirection& direction) const
{
    const int64_t knotCount = KnotCount(direction);
    if (knotCount == 0 || knotCount > INT_MAX || direction.mStep <= 0) return 0;
    const int spans = CountSpans(KnotsOf(direction), static_cast<int>(knotCount), direction.mSegmentSize);
    if (spans == 0) return 0;
    // An open direction with 4 control points of order 4 has 8 knots, so m is only 3: one span,
    // and a step of 4 gives 5 points. Closed, it has 11 knots and m runs from 3 to 6: four spans
    // of non-zero length give 16 points, with no extra end point.
    const int64_t points = int64_t{direction.mStep} * spans + (direction.mClosed ? 0 : 1);
    return points <= INT_MAX ? static_cast<int>(points) : 0;
}

bool KRUDNURBSurfaceEvaluator::SampleSpans(KDirection& direction)
{
    const int points = PointCount(direction);
    if (!PrepareLayout(direction, points) || !KRudSizeGridArray(direction.mValues, 4 * int64_t{points}) ||
        !KRudSizeGridArray(direction.mDerivatives, 4 * int64_t{points}))
        return false;
    // Leaves before the knots are read, since they may be null when there are no points.
    if (points == 0) return true;

    const double* knots = KnotsOf(direction);
    const int knotCount = static_cast<int>(KnotCount(direction));
    const int order = direction.mSegmentSize;
    const int step = direction.mStep;
    const int spans = CountSpans(knots, knotCount, order);
    double* values = direction.mValues.GetArray();
    double* derivatives = direction.mDerivatives.GetArray();
    int span = 0;
    int sample = 0;
    for (int m = order - 1; m <= knotCount - order - 1; ++m) {
        const double start = knots[m];
        const double length = knots[m + 1] - start;
        // This must stay the same test as in CountSpans: the table sizes and the detection of the
        // last span both rely on the two loops agreeing.
        if (length <= kKnotTolerance) continue;
        const int first = m - order + 1;
        // The open direction's end point closes the last span.
        const int samples = ++span == spans && !direction.mClosed ? step + 1 : step;
        for (int j = 0; j < samples; ++j, ++sample) {
            // The enlarged divisor keeps j = step below the next knot: for a span from 0 to 1 and
            // a step of 4, the last x is about 0.9999999975.
            const double x = start + j * length / (step + kKnotTolerance);
            // Only order functions are non-zero on a span; those past them
            // would read knots past the vector.
            for (int r = 0; r < 4; ++r) {
                // Each sample owns four slots whatever the order, so lower orders fill the rest
                // with zeros.
                values[4 * sample + r] = r < order ? BasisValue(x, first + r, order, knots) : 0.0;
                derivatives[4 * sample + r] = r < order ? BasisDerivative(x, first + r, order, knots) : 0.0;
            }
            SetWindow(direction, sample, sample, first);
        }
    }
    return true;
}

bool KRUDNURBSurfaceEvaluator::ComputeUBasisSamples()
{
    return SampleSpans(mU);
}

bool KRUDNURBSurfaceEvaluator::ComputeVBasisSamples()
{
    return SampleSpans(mV);
}

double KRUDNURBSurfaceEvaluator::DerivativeScale(const KDirection&) const
{
    return 1.0;
}

bool KRUDNURBSurfaceEvaluator::ComputeRationalSums()
{
    const int uPoints = mU.mTableSamples.GetCount();
    const int vPoints = mV.mTableSamples.GetCount();
    const int64_t gridPoints = int64_t{uPoints} * vPoints;
    // Weights are required only when there is a point to compute; an empty grid succeeds without
    // them.
    if (gridPoints > 0 && !mWeights) return false;
    if (!KRudSizeGridArray(mRationalSums, 3 * gridPoints)) return false;
    double* sums = mRationalSums.GetArray();
    int indices[16];
    double w[16], wu[16], wv[16];
    for (int v = 0; v < vPoints; ++v) {
        // The sums are stored with u running fastest, three doubles per point, so point (u, v)
        // starts at 3 * (v * uPoints + u).
        for (int u = 0; u < uPoints; ++u, sums += 3) {
            GetWindowIndices(u, v, indices);
            GetWindowWeights(u, v, w, wu, wv);
            sums[0] = sums[1] = sums[2] = 0.0;
            for (int k = 0; k < 16; ++k) {
                const double weight = mWeights[indices[k]];
                sums[0] += w[k] * weight;
                sums[1] += wu[k] * weight;
                sums[2] += wv[k] * weight;
            }
        }
    }
    return true;
}

bool KRUDNURBSurfaceEvaluator::EvaluateGrid()
{
    if (mRationalSums.GetCount() == 0) return true;  // an empty grid
    if (!mHomogeneousPoints) return false;
    // Widened before multiplying, so the product is not formed in int.
    const ptrdiff_t count = static_cast<ptrdiff_t>(mU.mControlPointCount) * mV.mControlPointCount;
    for (ptrdiff_t i = 0; i < count; ++i) {
        // The points are premultiplied on each evaluation because the control points may have
        // changed while the rational sums stayed. A point at x = 2 with weight 3 is stored as 6;
        // where it alone counts, W is 3 and 6 / 3 gives back 2.
        for (int c = 0; c < 3; ++c) mHomogeneousPoints[3 * i + c] = mWeights[i] * mControlPoints[i][c];
    }
    return WalkGrid(mHomogeneousPoints, 3, mRationalSums.GetArray());
}

const double* KRUDNURBSurfaceEvaluator::ControlPointWeights() const
{
    return mWeights;
}

KRUDNURBSurfaceEvaluator* CreateNurbsEvaluator(int uOrder, int vOrder)
{
    // The constructor does not check the orders, and SampleSpans has room for just four functions
    // per sample, so the range is enforced here.
    if (uOrder < 1 || uOrder > 4 || vOrder < 1 || vOrder > 4) return nullptr;
    return new (std::nothrow) KRUDNURBSurfaceEvaluator(uOrder, vOrder);
}

}  // namespace rudsdk_20102
