/*
 * Turns a grid of control points into surface points, normals and control-point weights. The
 * setters record the configuration and set two marks: mTablesDirty for the basis tables and
 * windows, mControlPointsChanged for the collapsed-border flags. Evaluate settles both marks
 * before WalkGrid sums 16 control points per grid point and FixCollapsedNormals overwrites the
 * normals at poles. A mapping, when given, is filled last from the same tables. Callers should
 * size their output arrays after the last configuration call, since a new step, basis or control
 * point count can change the grid.
 */
#include "rudfilesdk/krudplugins/geometry/krudsurfaceevaluator.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "rudfilesdk/krudplugins/geometry/internal/krudsurfacegrid.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"

namespace rudsdk_20102 {

namespace {

// EvaluateGrid hands the control points to WalkGrid as a flat array of doubles with stride 4,
// which holds only while the vector type has no padding or further members.
static_assert(sizeof(KRudVector4) == 4 * sizeof(double), "control points are read as four doubles");

// The basis of each patch type, rows P0..P3 by columns t^3, t^2, t, 1, with
// its segment size and increment.
struct KPatchBasis {
    double mMatrix[16];
    int mSegmentSize;
    int mIncrement;
};

// SetBasisType indexes this table with the EBasisType value, so the entries must stay in the order
// of that enum. In each matrix the first three columns add up to 0 and the last to 1, so the four
// basis values add up to 1 at every t. The quadratic and linear entries leave their surplus rows
// at zero, which lets all types share the same four-point window.
constexpr KPatchBasis kPatchBases[] = {
    {{-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0}, 4, 3},  // Bezier
    {{0, 1, -2, 1, 0, -2, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 3, 2},    // quadratic Bezier
    {{-0.5, 1, -0.5, 0, 1.5, -2.5, 0, 1, -1.5, 2, 0.5, 0, 0.5, -0.5, 0, 0}, 4, 1},  // cardinal
    {{-1.0 / 6, 0.5, -0.5, 1.0 / 6, 0.5, -1, 0, 2.0 / 3, -0.5, 0.5, 0.5, 1.0 / 6, 1.0 / 6, 0, 0, 0}, 4, 1},  // B-spline
    {{0, 0, -1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 1},  // linear
};

// An absolute length in the units of the control points, not relative to the size of the surface.
constexpr double kCollapseTolerance = 1e-8;

// The order of the arguments sets the sign. Callers pass the V tangent first, to match the normals
// WalkGrid writes.
KRudVector4 Cross(const KRudVector4& a, const KRudVector4& b)
{
    return KRudVector4(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0);
}

}  // namespace

KRUDSurfaceEvaluator::KRUDSurfaceEvaluator() = default;

KRUDSurfaceEvaluator::~KRUDSurfaceEvaluator() = default;

// --- Configuration -------------------------------------------------------------

void KRUDSurfaceEvaluator::Invalidate(KDirection& direction)
{
    // Zero makes PointCount count again. The dirty mark is shared, so a change in one direction
    // rebuilds the tables of both.
    direction.mPointCount = 0;
    mTablesDirty = true;
}

void KRUDSurfaceEvaluator::SetUClosed(bool closed)
{
    mU.mClosed = closed;
    Invalidate(mU);
}

void KRUDSurfaceEvaluator::SetVClosed(bool closed)
{
    mV.mClosed = closed;
    Invalidate(mV);
}

void KRUDSurfaceEvaluator::SetUStep(int step)
{
    // The step is not checked here; CountSegments gives a direction with a step of zero or less no
    // segments.
    mU.mStep = step;
    Invalidate(mU);
}

void KRUDSurfaceEvaluator::SetVStep(int step)
{
    mV.mStep = step;
    Invalidate(mV);
}

bool KRUDSurfaceEvaluator::SetBasisType(KDirection& direction, int type)
{
    if (type < eBEZIER || type > eLINEAR) return false;
    const KPatchBasis& basis = kPatchBases[type];
    // This function is static and cannot mark the tables, so its callers have to do that.
    SetBasisMatrix(direction, basis.mMatrix);
    direction.mSegmentSize = basis.mSegmentSize;
    direction.mIncrement = basis.mIncrement;
    return true;
}

bool KRUDSurfaceEvaluator::SetUBasisType(int type)
{
    if (!SetBasisType(mU, type)) return false;
    // Besides resetting the step, this call marks the tables for rebuilding after the new basis. A
    // step other than 4 therefore has to be set after the basis type.
    SetUStep(4);
    return true;
}

bool KRUDSurfaceEvaluator::SetVBasisType(int type)
{
    if (!SetBasisType(mV, type)) return false;
    SetVStep(4);
    return true;
}

void KRUDSurfaceEvaluator::SetBasisMatrix(KDirection& direction, const double* matrix)
{
    for (int k = 0; k < 4; ++k) {
        const double* row = matrix + 4 * k;
        for (int c = 0; c < 4; ++c) direction.mBasis[4 * k + c] = row[c];
        // The derivative of a t^3 + b t^2 + c t + d is 3a t^2 + 2b t + c, so three numbers per row
        // are enough. Bezier row P0 (-1, 3, -3, 1) gives (-3, 6, -3).
        direction.mDerivative[3 * k] = 3.0 * row[0];
        direction.mDerivative[3 * k + 1] = 2.0 * row[1];
        direction.mDerivative[3 * k + 2] = row[2];
    }
}

void KRUDSurfaceEvaluator::SetUBasisMatrix(const double* matrix)
{
    // Only the matrix changes; the segment size and increment stay as they were last set.
    SetBasisMatrix(mU, matrix);
    Invalidate(mU);
}

void KRUDSurfaceEvaluator::SetVBasisMatrix(const double* matrix)
{
    SetBasisMatrix(mV, matrix);
    Invalidate(mV);
}

void KRUDSurfaceEvaluator::SetCardinalTension(KDirection& direction, double tension)
{
    const double x = tension;
    // A tension of 1 gives the cardinal entry of kPatchBases: -x / 2 = -0.5, 2 - x / 2 = 1.5, x /
    // 2 - 3 = -2.5. At 0 the rows of P0 and P3 vanish and the segment blends P1 and P2 alone. The
    // step is kept, unlike in the basis type setters.
    const double matrix[16] = {-x / 2, x,         -x / 2, 0, 2 - x / 2, x / 2 - 3, 0, 1,
                               x / 2 - 2, 3 - x, x / 2,  0, x / 2,     -x / 2,    0, 0};
    SetBasisMatrix(direction, matrix);
    direction.mSegmentSize = 4;
    direction.mIncrement = 1;
    Invalidate(direction);
}

void KRUDSurfaceEvaluator::SetUCardinalTension(double tension)
{
    SetCardinalTension(mU, tension);
}

void KRUDSurfaceEvaluator::SetVCardinalTension(double tension)
{
    SetCardinalTension(mV, tension);
}

void KRUDSurfaceEvaluator::SetControlPoints(KRudVector4* points, int uCount, int vCount)
{
    int total = 0;
    // Bad input is turned into one consistent empty state, a null pointer with both counts 0, so
    // that later code can rely on the counts alone before it reads a point.
    if (!points || !KRudGridPointCount(uCount, vCount, total) || total == 0) {
        points = nullptr;
        uCount = vCount = 0;
    }
    mControlPoints = points;
    // The tables hold basis values and wrapped indices, which depend on the counts but not on the
    // coordinates. With equal counts they stay valid and only the pointer is replaced.
    if (uCount != mU.mControlPointCount || vCount != mV.mControlPointCount) {
        mU.mControlPointCount = uCount;
        mV.mControlPointCount = vCount;
        Invalidate(mU);
        Invalidate(mV);
    }
    // Set even for the same pointer and counts, because the coordinates may differ. After editing
    // points in place, call SetControlPoints again, or the collapsed-border flags stay those of
    // the old positions.
    mControlPointsChanged = true;
}

void KRUDSurfaceEvaluator::SetPointOutput(KRudVector4* points)
{
    // Outputs do not affect the tables, so they can be exchanged between evaluations without a
    // rebuild.
    mPointOutput = points;
}

void KRUDSurfaceEvaluator::SetNormalOutput(KRudVector4* normals)
{
    mNormalOutput = normals;
}

void KRUDSurfaceEvaluator::SetData(int, void*) {}

// --- Grid size -----------------------------------------------------------------

int KRUDSurfaceEvaluator::CountSegments(const KDirection& direction)
{
    const int count = direction.mControlPointCount;
    if (count <= 0 || direction.mStep <= 0 || direction.mIncrement <= 0) return 0;
    // Seven Bezier points, open: (7 - 4) / 3 + 1 = 2 segments, which share the fourth point. Six
    // cardinal points, closed: (6 - 4) / 1 + 4 = 6 segments, one starting at each control point.
    const int segments =
        (count - direction.mSegmentSize) / direction.mIncrement + (direction.mClosed ? direction.mSegmentSize : 1);
    return segments > 0 ? segments : 0;
}

int KRUDSurfaceEvaluator::CountPoints(const KDirection& direction) const
{
    const int segments = CountSegments(direction);
    if (segments == 0) return 0;
    // An open direction has one more sample for its end; a closed one does not, as its end is its
    // first sample again. Two open Bezier segments with step 4 give 4 x 3 x 2 + 1 = 25 points.
    const int64_t points =
        int64_t{direction.mStep} * direction.mIncrement * segments + (direction.mClosed ? 0 : 1);
    // A count too large for int is treated as no samples, not cut short.
    return points <= INT_MAX ? static_cast<int>(points) : 0;
}

int KRUDSurfaceEvaluator::PointCount(KDirection& direction)
{
    // Zero doubles as the mark for "not counted", so an empty direction is simply counted again on
    // each call.
    if (direction.mPointCount == 0) direction.mPointCount = CountPoints(direction);
    return direction.mPointCount;
}

int KRUDSurfaceEvaluator::GetUPointCount()
{
    return PointCount(mU);
}

int KRUDSurfaceEvaluator::GetVPointCount()
{
    return PointCount(mV);
}

// --- Tables --------------------------------------------------------------------

bool KRUDSurfaceEvaluator::SampleSegment(KDirection& direction)
{
    // One segment's samples t = k / M, k = 0 .. M, M = I x S.
    const int64_t perSegment = int64_t{direction.mIncrement} * direction.mStep;
    // An empty direction is no error: the tables are emptied and the build goes on, ending in an
    // empty grid.
    if (perSegment <= 0) {
        direction.mValues.Clear();
        direction.mDerivatives.Clear();
        return true;
    }
    if (!KRudSizeGridArray(direction.mValues, 4 * (perSegment + 1)) ||
        !KRudSizeGridArray(direction.mDerivatives, 4 * (perSegment + 1)))
        return false;
    double* values = direction.mValues.GetArray();
    double* derivatives = direction.mDerivatives.GetArray();
    // The range includes k = perSegment, so the table also holds t = 1, which the end point of an
    // open direction needs. Bezier with step 4 has 12 intervals and 13 samples.
    for (int64_t k = 0; k <= perSegment; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(perSegment);
        for (int row = 0; row < 4; ++row) {
            const double* b = direction.mBasis + 4 * row;
            const double* d = direction.mDerivative + 3 * row;
            // Both polynomials are evaluated in nested form, from the highest coefficient down.
            values[4 * k + row] = ((b[0] * t + b[1]) * t + b[2]) * t + b[3];
            derivatives[4 * k + row] = (d[0] * t + d[1]) * t + d[2];
        }
    }
    return true;
}

void KRUDSurfaceEvaluator::SetWindow(KDirection& direction, int sample, int tableSample, int64_t start)
{
    const int count = direction.mControlPointCount;
    direction.mTableSamples[sample] = tableSample;
    int* window = direction.mWindows.GetArray() + 4 * static_cast<int64_t>(sample);
    // Four indices are written whatever the segment size. The remainder keeps each one inside the
    // direction: with 6 control points, start 5 gives 5, 0, 1, 2. It needs a count above zero,
    // which holds because a direction without control points has no samples to lay out.
    for (int b = 0; b < 4; ++b) window[b] = static_cast<int>((start + b) % count);
}

bool KRUDSurfaceEvaluator::PrepareLayout(KDirection& direction, int points)
{
    return KRudSizeGridArray(direction.mTableSamples, points) && KRudSizeGridArray(direction.mWindows, 4 * int64_t{points});
}

bool KRUDSurfaceEvaluator::LayOutSegments(KDirection& direction)
{
    const int points = PointCount(direction);
    // SetWindow writes straight into these arrays, so they must be sized before the loop.
    if (!PrepareLayout(direction, points)) return false;
    const int segments = CountSegments(direction);
    const int perSegment = direction.mIncrement * direction.mStep;
    for (int g = 0; g < points; ++g) {
        // The end point of an open direction is the last segment's t = 1.
        int segment = g / perSegment;
        if (segment >= segments) segment = segments - 1;
        // With two open Bezier segments of 12 intervals, sample 12 is segment 1, table sample 0,
        // window start 3. Sample 24 would be segment 2, is held at segment 1, and so reads table
        // sample 12, where t = 1.
        SetWindow(direction, g, g - segment * perSegment, int64_t{segment} * direction.mIncrement);
    }
    return true;
}

bool KRUDSurfaceEvaluator::ComputeUBasisSamples()
{
    return SampleSegment(mU) && LayOutSegments(mU);
}

bool KRUDSurfaceEvaluator::ComputeVBasisSamples()
{
    return SampleSegment(mV) && LayOutSegments(mV);
}

// The patch derivatives are per segment parameter; scaled by half a
// sample's share of a segment.
double KRUDSurfaceEvaluator::DerivativeScale(const KDirection& direction) const
{
    // For Bezier with step 4 this is 0.5 / 12. The factor is positive and the same for a whole
    // direction, so it changes the length of a normal but not where it points.
    return 0.5 / (static_cast<double>(direction.mIncrement) * direction.mStep);
}

void KRUDSurfaceEvaluator::GetWindowWeights(int u, int v, double* point, double* uDerivative,
                                            double* vDerivative) const
{
    const double* bu = mU.mValues.GetArray() + 4 * static_cast<ptrdiff_t>(mU.mTableSamples[u]);
    const double* bv = mV.mValues.GetArray() + 4 * static_cast<ptrdiff_t>(mV.mTableSamples[v]);
    // Index a runs over the window's V rows and b over its U columns. GetWindowIndices uses the
    // same 4 x a + b order, so weights and indices pair up by position.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) point[4 * a + b] = bv[a] * bu[b];
    if (uDerivative) {
        const double* du = mU.mDerivatives.GetArray() + 4 * static_cast<ptrdiff_t>(mU.mTableSamples[u]);
        const double scale = DerivativeScale(mU);
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) uDerivative[4 * a + b] = scale * bv[a] * du[b];
    }
    if (vDerivative) {
        const double* dv = mV.mDerivatives.GetArray() + 4 * static_cast<ptrdiff_t>(mV.mTableSamples[v]);
        const double scale = DerivativeScale(mV);
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) vDerivative[4 * a + b] = scale * dv[a] * bu[b];
    }
}

bool KRUDSurfaceEvaluator::ComputeRationalSums()
{
    return true;
}

bool KRUDSurfaceEvaluator::RebuildTables()
{
    // The rational sums come last, so that an override can use the finished tables of both
    // directions. The first failure stops the chain.
    return ComputeUBasisSamples() && ComputeVBasisSamples() && ComputeRationalSums();
}

// --- Evaluation ----------------------------------------------------------------

bool KRUDSurfaceEvaluator::Evaluate(KRudWeightedMapping* mapping)
{
    if (mTablesDirty) {
        // On failure the mark stays set, so the next call tries the whole rebuild again.
        if (!RebuildTables()) return false;
        mTablesDirty = false;
    }
    if (mControlPointsChanged) {
        // This must come before EvaluateGrid, because the normals are corrected at the end of the
        // grid walk from the flags found here.
        FindCollapsedBorders();
        mControlPointsChanged = false;
    }
    if (!EvaluateGrid()) return false;
    if (mapping) FillWeightedMapping(mapping);
    return true;
}

bool KRUDSurfaceEvaluator::EvaluateGrid()
{
    return WalkGrid(reinterpret_cast<const double*>(mControlPoints), 4, nullptr);
}

bool KRUDSurfaceEvaluator::WalkGrid(const double* points, int stride, const double* rationalSums)
{
    // The grid size is taken from the tables just built, not from the cached counts, so the walk
    // cannot run past the layout.
    const int uPoints = mU.mTableSamples.GetCount();
    const int vPoints = mV.mTableSamples.GetCount();
    int gridPoints = 0;
    if (!KRudGridPointCount(uPoints, vPoints, gridPoints) ||
        !KRudSizeGridArray(mFirstRowTangents, 2 * int64_t{uPoints}) ||
        !KRudSizeGridArray(mFirstColumnTangents, 2 * int64_t{vPoints}))
        return false;
    // An empty grid is a success. Returning here also keeps a null control point array from being
    // read.
    if (gridPoints == 0) return true;

    const int uControlCount = mU.mControlPointCount;
    const int* uWindows = mU.mWindows.GetArray();
    KRudVector4* firstRow = mFirstRowTangents.GetArray();
    KRudVector4* firstColumn = mFirstColumnTangents.GetArray();
    int out = 0;
    for (int v = 0; v < vPoints; ++v) {
        const int* rows = mV.mWindows.GetArray() + 4 * v;
        ptrdiff_t rowStarts[4];
        // The row offsets are the same for a whole grid row, so they are worked out once per v.
        for (int a = 0; a < 4; ++a) rowStarts[a] = static_cast<ptrdiff_t>(rows[a]) * uControlCount;
        for (int u = 0; u < uPoints; ++u, ++out) {
            const int* columns = uWindows + 4 * u;
            double w[16], wu[16], wv[16];
            GetWindowWeights(u, v, w, wu, wv);
            double p[3] = {0, 0, 0};
            double tu[3] = {0, 0, 0};
            double tv[3] = {0, 0, 0};
            for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b) {
                    const double* x = points + (rowStarts[a] + columns[b]) * stride;
                    const int k = 4 * a + b;
                    // Only the first three doubles of a control point are read, whatever the
                    // stride.
                    for (int c = 0; c < 3; ++c) {
                        p[c] += w[k] * x[c];
                        tu[c] += wu[k] * x[c];
                        tv[c] += wv[k] * x[c];
                    }
                }
            }
            if (rationalSums) {
                // (sum / W) and its derivatives by the quotient rule.
                const double* sums = rationalSums + 3 * static_cast<ptrdiff_t>(out);
                for (int c = 0; c < 3; ++c) {
                    // The point has to be divided first, since both tangents use the finished p.
                    // With sum 6, W 2, derivative 5 and dW/du 1, p is 3 and the tangent is (5 - 3
                    // x 1) / 2 = 1.
                    p[c] /= sums[0];
                    tu[c] = (tu[c] - p[c] * sums[1]) / sums[0];
                    tv[c] = (tv[c] - p[c] * sums[2]) / sums[0];
                }
            }
            // The tangents of the first row and first column are kept for FixCollapsedNormals,
            // with U at the even index and V at the odd one.
            if (v == 0) {
                firstRow[2 * u] = KRudVector4(tu[0], tu[1], tu[2], 0.0);
                firstRow[2 * u + 1] = KRudVector4(tv[0], tv[1], tv[2], 0.0);
            }
            if (u == 0) {
                firstColumn[2 * v] = KRudVector4(tu[0], tu[1], tu[2], 0.0);
                firstColumn[2 * v + 1] = KRudVector4(tv[0], tv[1], tv[2], 0.0);
            }
            if (mPointOutput) {
                double* point = mPointOutput[out].Data();
                point[0] = p[0];
                point[1] = p[1];
                point[2] = p[2];
            }
            if (mNormalOutput) {
                double* normal = mNormalOutput[out].Data();
                // With Tu along +x and Tv along +y the normal points along -z.
                normal[0] = tv[1] * tu[2] - tv[2] * tu[1];
                normal[1] = tv[2] * tu[0] - tv[0] * tu[2];
                normal[2] = tv[0] * tu[1] - tv[1] * tu[0];
            }
        }
    }
    // FixCollapsedNormals takes the grid size from these two fields, so they must be set before it
    // runs.
    mU.mPointCount = uPoints;
    mV.mPointCount = vPoints;
    FixCollapsedNormals();
    return true;
}

// --- Collapsed borders ---------------------------------------------------------

bool KRUDSurfaceEvaluator::IsLineCollapsed(bool column, int line) const
{
    // A column runs along V, a row along U.
    const int uCount = mU.mControlPointCount;
    const int length = column ? mV.mControlPointCount : uCount;
    const ptrdiff_t first = column ? line : static_cast<ptrdiff_t>(line) * uCount;
    const ptrdiff_t step = column ? uCount : 1;
    double sums[3] = {0, 0, 0};
    for (int i = 1; i < length; ++i) {
        const KRudVector4& a = mControlPoints[first + (i - 1) * step];
        const KRudVector4& b = mControlPoints[first + i * step];
        for (int c = 0; c < 3; ++c) sums[c] += std::fabs(b[c] - a[c]);
    }
    // Each sum is the distance travelled along the line on one axis, so small steps add up: x
    // values 0, 0.6e-8, 0 give 1.2e-8 and do not collapse. A line of one point has no steps and
    // counts as collapsed.
    return sums[0] < kCollapseTolerance && sums[1] < kCollapseTolerance && sums[2] < kCollapseTolerance;
}

void KRUDSurfaceEvaluator::FindCollapsedBorders()
{
    for (KDirection* direction : {&mU, &mV}) {
        // The start and end borders in U are control columns, those in V are control rows.
        const bool column = direction == &mU;
        const int count = direction->mControlPointCount;
        // The second line counts too, because a basis need not start on the first: at t = 0 the
        // cardinal basis gives P1 alone. The count tests keep both line numbers in range and the
        // points unread when there are none. With just two lines, both ends test the same pair and
        // get the same answer.
        direction->mStartCollapsed =
            count > 0 && (IsLineCollapsed(column, 0) || (count > 1 && IsLineCollapsed(column, 1)));
        direction->mEndCollapsed =
            count > 0 && (IsLineCollapsed(column, count - 1) || (count > 1 && IsLineCollapsed(column, count - 2)));
    }
}

bool KRUDSurfaceEvaluator::IsCollapsed(KDirection& direction, bool end)
{
    // This lets a caller ask before Evaluate. The flags found here are kept, so Evaluate does not
    // search again unless new control points are set.
    if (mControlPointsChanged) {
        FindCollapsedBorders();
        mControlPointsChanged = false;
    }
    return end ? direction.mEndCollapsed : direction.mStartCollapsed;
}

bool KRUDSurfaceEvaluator::IsUStartCollapsed()
{
    return IsCollapsed(mU, false);
}

bool KRUDSurfaceEvaluator::IsUEndCollapsed()
{
    return IsCollapsed(mU, true);
}

bool KRUDSurfaceEvaluator::IsVStartCollapsed()
{
    return IsCollapsed(mV, false);
}

bool KRUDSurfaceEvaluator::IsVEndCollapsed()
{
    return IsCollapsed(mV, true);
}

void KRUDSurfaceEvaluator::FixCollapsedNormals()
{
    const int nu = mU.mPointCount;
    const int nv = mV.mPointCount;
    // Each correction needs a neighbouring grid line, so fewer than two samples in either
    // direction leave the normals as they are.
    if (!mNormalOutput || nu < 2 || nv < 2) return;
    // The U and V tangents of grid points (0, u) and (v, 0).
    const KRudVector4* row = mFirstRowTangents.GetArray();
    const KRudVector4* column = mFirstColumnTangents.GetArray();
    auto rowU = [row](int u) { return row[2 * u]; };
    auto rowV = [row](int u) { return row[2 * u + 1]; };
    auto columnU = [column](int v) { return column[2 * v]; };
    auto columnV = [column](int v) { return column[2 * v + 1]; };
    auto at = [nu](int gridRow, int gridColumn) { return static_cast<ptrdiff_t>(gridRow) * nu + gridColumn; };
    // A pole's normal from the tangent that does not vanish there: the
    // neighbouring line's.
    if (mU.mStartCollapsed) {
        // Along a collapsed U start the V tangent vanishes, so it is taken one column further in,
        // while the U tangent is the pole's own. Only tangents of the first grid row are used, and
        // the result goes to every row.
        const KRudVector4 normal = Cross(rowV(1), rowU(0));
        for (int r = 0; r < nv; ++r) mNormalOutput[at(r, 0)] = normal;
    }
    if (mU.mEndCollapsed) {
        const KRudVector4 normal = Cross(rowV(nu - 2), rowU(nu - 1));
        for (int r = 0; r < nv; ++r) mNormalOutput[at(r, nu - 1)] = normal;
    }
    if (mV.mStartCollapsed) {
        // Here the roles swap: the U tangent vanishes and comes from the next row. The V borders
        // are handled after the U borders, so a corner on two collapsed borders ends up with the V
        // border's normal.
        const KRudVector4 normal = Cross(columnV(0), columnU(1));
        for (int c = 0; c < nu; ++c) mNormalOutput[at(0, c)] = normal;
    }
    if (mV.mEndCollapsed) {
        const KRudVector4 normal = Cross(columnV(nv - 1), columnU(nv - 2));
        for (int c = 0; c < nu; ++c) mNormalOutput[at(nv - 1, c)] = normal;
    }
}

// --- Weighted mapping ----------------------------------------------------------

void KRUDSurfaceEvaluator::GetWindowIndices(int u, int v, int* indices) const
{
    const int* rows = mV.mWindows.GetArray() + 4 * v;
    const int* columns = mU.mWindows.GetArray() + 4 * u;
    // With 5 control points in U, row 2 and column 3 give index 2 x 5 + 3 = 13.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) indices[4 * a + b] = rows[a] * mU.mControlPointCount + columns[b];
}

const double* KRUDSurfaceEvaluator::ControlPointWeights() const
{
    return nullptr;
}

void KRUDSurfaceEvaluator::GetGridRelations(int u, int v, int* indices, double* weights) const
{
    // Both arrays must have room for 16 entries. A window that wraps can name the same control
    // point more than once, each time with its own weight.
    GetWindowIndices(u, v, indices);
    double products[16];
    GetWindowWeights(u, v, products, nullptr, nullptr);
    const double* controlPointWeights = ControlPointWeights();
    for (int k = 0; k < 16; ++k)
        weights[k] = controlPointWeights ? products[k] * controlPointWeights[indices[k]] : products[k];
}

void KRUDSurfaceEvaluator::FillWeightedMapping(KRudWeightedMapping* mapping)
{
    const int uPoints = mU.mTableSamples.GetCount();
    const int vPoints = mV.mTableSamples.GetCount();
    int indices[16];
    double weights[16];
    int gridPoint = 0;
    for (int v = 0; v < vPoints; ++v) {
        // The grid point number advances in the same order as the output index in WalkGrid, so
        // relations and written points match.
        for (int u = 0; u < uPoints; ++u, ++gridPoint) {
            GetGridRelations(u, v, indices, weights);
            // Many products can be zero: a patch linear in both directions has at most 4 of 16
            // that are not.
            for (int k = 0; k < 16; ++k)
                if (weights[k] != 0.0) mapping->AddWeight(indices[k], gridPoint, weights[k]);
        }
    }
}

// --- Factory -------------------------------------------------------------------

KRUDSurfaceEvaluator* CreatePatchEvaluator(int uType, int vType)
{
    // A failed allocation gives null here instead of an exception. The new evaluator has no
    // control points yet, so its grid is empty until SetControlPoints is called.
    KRUDSurfaceEvaluator* evaluator = new (std::nothrow) KRUDSurfaceEvaluator();
    if (!evaluator) return nullptr;
    evaluator->SetUBasisType(uType);
    evaluator->SetVBasisType(vType);
    return evaluator;
}

}  // namespace rudsdk_20102
