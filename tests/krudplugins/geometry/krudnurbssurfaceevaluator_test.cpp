/*
 * Checks a NURBS surface evaluator against results worked out another way: closed-form Bernstein
 * sums, Greville abscissae, the plain B-spline patch evaluator, and finite differences for the
 * basis derivative. Most tests fill a Nurbs fixture, set its control points, call its Evaluate and
 * then read the point grid, the normals or the links of an optional mapping. The refusal test
 * drives the evaluator by hand instead, because the fixture would supply the very inputs it wants
 * absent. The clamped tests rely on four samples per non-empty knot span plus one closing sample,
 * so one span gives 5 grid points and two give 9.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudnurbssurfaceevaluator.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "tests/krudplugins/geometry/krudsurfaceevaluatortestsupport.h"

using namespace rudsdk_20102;

namespace {

using Doubles = std::vector<double>;

// A NURBS evaluator with its data, outputs sized for its grid. The knot
// vectors hold exactly the knots the evaluator reads, so a read past them
// is caught.
struct Nurbs {
    std::unique_ptr<KRUDNURBSurfaceEvaluator> mEvaluator;
    Points mControl;
    Doubles mWeights;
    Doubles mUKnots;
    Doubles mVKnots;
    Doubles mScratch;
    Points mPoints;
    Points mNormals;
    int mUCount = 0;
    int mVCount = 0;
    int mU = 0;
    int mV = 0;

    // Weights start at 1, so the surface is non-rational until a test changes them. Control points
    // are not filled here: a test must assign uCount * vCount of them to mControl before calling
    // Evaluate.
    Nurbs(int uOrder, int vOrder, int uCount, int vCount, Doubles uKnots, Doubles vKnots)
        : mEvaluator(CreateNurbsEvaluator(uOrder, vOrder)), mWeights(size_t(uCount) * vCount, 1.0),
          mUKnots(std::move(uKnots)), mVKnots(std::move(vKnots)), mScratch(3 * size_t(uCount) * vCount),
          mUCount(uCount), mVCount(vCount)
    {
    }

    // Hands everything in and evaluates.
    bool Evaluate(KRudWeightedMapping* mapping = nullptr)
    {
        // The pointers are handed in again on each call, so a test may replace a vector's contents
        // between two evaluations.
        mEvaluator->SetControlPoints(mControl.data(), mUCount, mVCount);
        mEvaluator->SetData(KRUDNURBSurfaceEvaluator::eWEIGHTS, mWeights.data());
        mEvaluator->SetData(KRUDNURBSurfaceEvaluator::eU_KNOTS, mUKnots.data());
        mEvaluator->SetData(KRUDNURBSurfaceEvaluator::eV_KNOTS, mVKnots.data());
        mEvaluator->SetData(KRUDNURBSurfaceEvaluator::eHOMOGENEOUS_POINTS, mScratch.data());
        // The counts depend on the control points and the knots, so they can only be read after
        // both are set. The output buffers are then sized from them, and refilled with zeros so
        // that no result of an earlier run survives.
        mU = mEvaluator->GetUPointCount();
        mV = mEvaluator->GetVPointCount();
        mPoints.assign(size_t(mU) * mV, KRudVector4(0, 0, 0, 0));
        mNormals.assign(size_t(mU) * mV, KRudVector4(0, 0, 0, 0));
        mEvaluator->SetPointOutput(mPoints.data());
        mEvaluator->SetNormalOutput(mNormals.data());
        return mEvaluator->Evaluate(mapping);
    }
    // Grid points are stored row by row with u running fastest: with mU = 5, Point(1, 2) is
    // element 11.
    const KRudVector4& Point(int u, int v) const { return mPoints[v * mU + u]; }
};

// Clamped knots of an order over count control points, uniform inside.
Doubles Clamped(int order, int count)
{
    Doubles knots;
    for (int i = 0; i < order; ++i) knots.push_back(0.0);
    // The interior knots number count - order, which makes count + order knots in all. Clamped(3,
    // 5) gives 0 0 0 1 2 3 3 3, while Clamped(4, 4) skips this loop and gives 0 0 0 0 1 1 1 1.
    for (int i = 1; i < count - order + 1; ++i) knots.push_back(i);
    for (int i = 0; i < order; ++i) knots.push_back(count - order + 1);
    return knots;
}

// Knots 0, 1, 2 and so on with no repeated ends, so a surface over them is not pinned to its outer
// control points as a clamped one is.
Doubles Uniform(int knotCount)
{
    Doubles knots;
    for (int i = 0; i < knotCount; ++i) knots.push_back(i);
    return knots;
}

// Cubic Bernstein polynomial, for i from 0 to 3 only. At t = 0 it is exactly 1 for i = 0 and
// exactly 0 for the others, since pow(0, 0) is 1.
double Bernstein(int i, double t)
{
    const double binomial[4] = {1, 3, 3, 1};
    return binomial[i] * std::pow(t, i) * std::pow(1 - t, 3 - i);
}

TEST(NurbsEvaluator, ClampedCubicSamplesItsSpanUpToTheEnd)
{
    Nurbs n(4, 4, 4, 4, Clamped(4, 4), Clamped(4, 4));
    n.mControl = Grid(4, 4, Bumpy);
    // Sources are the 16 control points, destinations the 5 * 5 grid points.
    KRudWeightedMapping mapping(16, 25);
    ASSERT_TRUE(n.Evaluate(&mapping));
    ASSERT_EQ(n.mU, 5);
    ASSERT_EQ(n.mV, 5);
    // The samples are those of a cubic Bezier patch at j / (4 + 1e-8).
    for (int v = 0; v < 5; ++v) {
        for (int u = 0; u < 5; ++u) {
            // The last sample, 4 / (4 + 1e-8), falls about 2.5e-9 short of 1, which keeps it
            // inside the half-open span [0, 1).
            const double s = u / (4 + 1e-8);
            const double t = v / (4 + 1e-8);
            KRudVector4 expected(0, 0, 0, 0);
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) expected += Bumpy(b, a) * (Bernstein(a, t) * Bernstein(b, s));
            ExpectNear(n.Point(u, v), expected, 1e-12);
        }
    }
    // The tolerance is wider here because the last sample stops just short of the corner control
    // point instead of landing on it.
    ExpectNear(n.Point(4, 4), Bumpy(3, 3), 1e-6);
    // The corner's one relation, the other products being exactly 0.
    ASSERT_EQ(mapping.GetLinkCount(KRudWeightedMapping::eDESTINATION, 0), 1);
    EXPECT_EQ(mapping.GetLink(KRudWeightedMapping::eDESTINATION, 0, 0).mWeight, 1.0);
}

TEST(NurbsEvaluator, RepeatedKnotIsSkipped)
{
    // Knots 0 0 0 0 1 1 2 2 2 2 over six control points: spans [0, 1) and
    // [1, 2); the second one's window starts at control point 2. Control
    // points at their Greville abscissae give x = the parameter.
    const Doubles knots = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
    // The spans lie between knots 3 and 6, that is 0, 1, 1, 2. The middle interval [1, 1) is empty
    // and must not be counted.
    EXPECT_EQ(KRUDNURBSurfaceEvaluator::CountSpans(knots.data(), 10, 4), 2);
    // Each abscissa is the mean of three consecutive knots, leaving out the first and last of the
    // vector: (0 + 1 + 1) / 3 = 2/3, then (1 + 1 + 2) / 3 = 4/3.
    const double greville[6] = {0.0, 1.0 / 3, 2.0 / 3, 4.0 / 3, 5.0 / 3, 2.0};
    Nurbs n(4, 4, 6, 4, knots, Clamped(4, 4));
    n.mControl = Grid(6, 4, [&](int u, int v) { return KRudVector4(greville[u], v, 0.0, 1.0); });
    KRudWeightedMapping mapping(24, 9 * 5);
    ASSERT_TRUE(n.Evaluate(&mapping));
    ASSERT_EQ(n.mU, 9);
    for (int u = 0; u < 9; ++u) {
        // Samples 0 to 3 belong to the first span. Sample 4 opens the second at exactly 1, and
        // sample 8 closes it just below 2.
        const double x = u < 4 ? u / (4 + 1e-8) : 1 + (u - 4) / (4 + 1e-8);
        EXPECT_NEAR(n.Point(u, 2)[0], x, 1e-12) << u;
    }
    // A grid point inside the second span relates to columns 2 to 5 only.
    const int gridPoint = 2 * 9 + 6;
    // Without any link the loop below would pass having checked nothing.
    ASSERT_GT(mapping.GetLinkCount(KRudWeightedMapping::eDESTINATION, gridPoint), 0);
    for (int k = 0; k < mapping.GetLinkCount(KRudWeightedMapping::eDESTINATION, gridPoint); ++k)
        EXPECT_GE(mapping.GetLink(KRudWeightedMapping::eDESTINATION, gridPoint, k).mIndex % 6, 2);
}

// With weights 1 a uniform NURBS is the patch evaluator's B-spline surface,
// open and closed (periodic knots), and equal weights of any size change
// nothing.
TEST(NurbsEvaluator, EqualWeightsGiveThePlainBSplineSurface)
{
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        const int uCount = 6;
        const int vCount = 5;
        // Closing in u wraps three more columns, order - 1, and each needs a knot: 6 + 3 + 4 = 13
        // knots against 10 when open.
        const int uKnots = closed ? uCount + 7 : uCount + 4;
        Nurbs n(4, 4, uCount, vCount, Uniform(uKnots), Uniform(vCount + 4));
        n.mControl = Grid(uCount, vCount, Bumpy);
        // Must come before Evaluate, which reads the point counts and sizes the outputs from them.
        n.mEvaluator->SetUClosed(closed);
        ASSERT_TRUE(n.Evaluate());

        std::unique_ptr<KRUDSurfaceEvaluator> patch(
            CreatePatchEvaluator(KRUDSurfaceEvaluator::eBSPLINE, KRUDSurfaceEvaluator::eBSPLINE));
        patch->SetUClosed(closed);
        patch->SetControlPoints(n.mControl.data(), uCount, vCount);
        ASSERT_EQ(patch->GetUPointCount(), n.mU);
        ASSERT_EQ(patch->GetVPointCount(), n.mV);
        Points points(n.mPoints.size());
        patch->SetPointOutput(points.data());
        ASSERT_TRUE(patch->Evaluate());
        for (size_t i = 0; i < points.size(); ++i) ExpectNear(n.mPoints[i], points[i], 1e-7);

        // Copies are needed because the second Evaluate overwrites both output vectors.
        const Points normals = n.mNormals;
        const Points before = n.mPoints;
        // A common factor appears in both the weighted sum and the sum of weights, so it cancels
        // in the division.
        n.mWeights.assign(n.mWeights.size(), 2.5);
        ASSERT_TRUE(n.Evaluate());
        for (size_t i = 0; i < before.size(); ++i) {
            ExpectNear(n.mPoints[i], before[i], 1e-12);
            ExpectNear(n.mNormals[i], normals[i], 1e-12);
        }
    }
}

TEST(NurbsEvaluator, HeavierWeightPullsTheSurface)
{
    Nurbs n(4, 4, 4, 4, Clamped(4, 4), Clamped(4, 4));
    n.mControl = Grid(4, 4, Bumpy);
    ASSERT_TRUE(n.Evaluate());
    const KRudVector4 pulled = Bumpy(1, 2);
    const double before = (n.Point(1, 2) - pulled).Length();
    // Control point u = 1, v = 2 has index 9. Grid point (1, 2) sits near parameters (0.25, 0.5),
    // where that control point's basis product is large enough to show the pull.
    n.mWeights[2 * 4 + 1] = 4.0;
    KRudWeightedMapping mapping(16, 25);
    ASSERT_TRUE(n.Evaluate(&mapping));
    EXPECT_LT((n.Point(1, 2) - pulled).Length(), before);
    // Relations carry the control point's weight.
    const int gridPoint = 2 * 5 + 1;
    bool found = false;
    for (int k = 0; k < mapping.GetLinkCount(KRudWeightedMapping::eDESTINATION, gridPoint); ++k) {
        const KRudWeightedLink& link = mapping.GetLink(KRudWeightedMapping::eDESTINATION, gridPoint, k);
        if (link.mIndex != 9) continue;
        found = true;
        const double s = 1 / (4 + 1e-8);
        const double t = 2 / (4 + 1e-8);
        // The link holds weight times basis product, not divided by the sum of weights: about 4 *
        // 0.421875 * 0.375 = 0.6328.
        EXPECT_NEAR(link.mWeight, 4.0 * Bernstein(1, s) * Bernstein(2, t), 1e-12);
    }
    EXPECT_TRUE(found);
}

// Orders below 4 use that many basis functions and read no knot past the
// vector (sized exactly here); their clamped surfaces end at the corners.
TEST(NurbsEvaluator, LowOrdersStayInsideTheirKnots)
{
    for (int order : {1, 2, 3}) {
        SCOPED_TRACE(order);
        // Two control points more than the order give count - order + 1 = 3 spans in each
        // direction, hence the 13 samples expected below.
        const int count = order + 2;
        Nurbs n(order, order, count, count, Clamped(order, count), Clamped(order, count));
        n.mControl = Grid(count, count, Bumpy);
        ASSERT_TRUE(n.Evaluate());
        ASSERT_EQ(n.mU, 4 * 3 + 1);
        ExpectNear(n.Point(0, 0), Bumpy(0, 0), 1e-12);
        if (order > 1) ExpectNear(n.Point(n.mU - 1, n.mV - 1), Bumpy(count - 1, count - 1), 1e-6);
    }
}

TEST(NurbsEvaluator, RefusesWhatItCannotEvaluate)
{
    // Orders 1 to 4 are accepted elsewhere in these tests; 5 and 0 lie just outside on either
    // side.
    EXPECT_EQ(CreateNurbsEvaluator(5, 4), nullptr);
    EXPECT_EQ(CreateNurbsEvaluator(4, 0), nullptr);

    Nurbs n(4, 4, 4, 4, Clamped(4, 4), Clamped(4, 4));
    n.mControl = Grid(4, 4, Bumpy);
    // The inputs are added one at a time, so that each refusal is seen before the next input
    // arrives.
    n.mEvaluator->SetControlPoints(n.mControl.data(), 4, 4);
    EXPECT_EQ(n.mEvaluator->GetUPointCount(), 0);  // no knots yet
    n.mEvaluator->SetData(KRUDNURBSurfaceEvaluator::eU_KNOTS, n.mUKnots.data());
    n.mEvaluator->SetData(KRUDNURBSurfaceEvaluator::eV_KNOTS, n.mVKnots.data());
    EXPECT_EQ(n.mEvaluator->GetUPointCount(), 5);
    EXPECT_FALSE(n.mEvaluator->Evaluate());  // no weights
    n.mEvaluator->SetData(KRUDNURBSurfaceEvaluator::eWEIGHTS, n.mWeights.data());
    EXPECT_FALSE(n.mEvaluator->Evaluate());  // no homogeneous scratch
}

TEST(NurbsEvaluator, DerivativeIsTheSlopeOfTheBasis)
{
    // The repeated knots give basis functions with empty support, such as order 2 at i = 0 over
    // knots 0 0 0. Value and derivative must both come out as 0 there, not as a division by zero.
    const Doubles knots = {0, 0, 0, 1, 2, 2, 3, 4, 4, 4};
    for (int order : {2, 3, 4}) {
        // A basis function reads knots i to i + order, so i + order must remain a valid index.
        for (int i = 0; i + order < int(knots.size()); ++i) {
            // The parameters keep clear of the knots, so x - h and x + h share one span and the
            // central difference never straddles a kink. For order 2 at i = 2, the hat over 0 1 2,
            // the slope is 1 at 0.3 and -1 at 1.2.
            for (double x : {0.3, 1.2, 2.5, 3.7}) {
                const double h = 1e-6;
                const double slope = (KRUDNURBSurfaceEvaluator::BasisValue(x + h, i, order, knots.data()) -
                                      KRUDNURBSurfaceEvaluator::BasisValue(x - h, i, order, knots.data())) /
                                     (2 * h);
                EXPECT_NEAR(KRUDNURBSurfaceEvaluator::BasisDerivative(x, i, order, knots.data()), slope, 1e-5)
                    << "order " << order << " i " << i << " x " << x;
            }
        }
    }
}

}  // namespace
