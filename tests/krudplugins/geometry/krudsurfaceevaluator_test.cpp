#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudsurfaceevaluator.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "tests/krudplugins/geometry/krudsurfaceevaluatortestsupport.h"

using namespace rudsdk_20102;

namespace {

// An evaluator over its control points with outputs sized for its grid.
struct Sampled {
    std::unique_ptr<KRUDSurfaceEvaluator> mEvaluator;
    Points mControl;
    Points mPoints;
    Points mNormals;
    int mU = 0;
    int mV = 0;

    const KRudVector4& Point(int u, int v) const { return mPoints[v * mU + u]; }
    const KRudVector4& Normal(int u, int v) const { return mNormals[v * mU + u]; }
};

// Points the evaluator, sizes the outputs from its counts and evaluates.
void Evaluate(Sampled& s, int uCount, int vCount, KRudWeightedMapping* mapping = nullptr)
{
    s.mEvaluator->SetControlPoints(s.mControl.data(), uCount, vCount);
    s.mU = s.mEvaluator->GetUPointCount();
    s.mV = s.mEvaluator->GetVPointCount();
    s.mPoints.assign(size_t(s.mU) * s.mV, KRudVector4(0, 0, 0, 0));
    s.mNormals.assign(size_t(s.mU) * s.mV, KRudVector4(0, 0, 0, 0));
    s.mEvaluator->SetPointOutput(s.mPoints.data());
    s.mEvaluator->SetNormalOutput(s.mNormals.data());
    ASSERT_TRUE(s.mEvaluator->Evaluate(mapping));
    EXPECT_EQ(s.mEvaluator->GetUPointCount(), s.mU);
    EXPECT_EQ(s.mEvaluator->GetVPointCount(), s.mV);
}

Sampled Patch(int uType, int vType, Points control)
{
    Sampled s;
    s.mEvaluator.reset(CreatePatchEvaluator(uType, vType));
    s.mControl = std::move(control);
    return s;
}

TEST(PatchEvaluator, CubicBezierPatchPassesThroughItsCorners)
{
    Sampled s = Patch(KRUDSurfaceEvaluator::eBEZIER, KRUDSurfaceEvaluator::eBEZIER, Grid(4, 4, Bumpy));
    KRudWeightedMapping mapping(16, 169);
    Evaluate(s, 4, 4, &mapping);
    ASSERT_EQ(s.mU, 13);
    ASSERT_EQ(s.mV, 13);
    ExpectNear(s.Point(0, 0), Bumpy(0, 0));
    ExpectNear(s.Point(12, 0), Bumpy(3, 0));
    ExpectNear(s.Point(0, 12), Bumpy(0, 3));
    ExpectNear(s.Point(12, 12), Bumpy(3, 3));

    // A corner takes its control point alone: the zero products of the
    // other fifteen give no relation. An inner point takes all sixteen.
    ASSERT_EQ(mapping.GetLinkCount(KRudWeightedMapping::eDESTINATION, 0), 1);
    EXPECT_EQ(mapping.GetLink(KRudWeightedMapping::eDESTINATION, 0, 0).mIndex, 0);
    EXPECT_EQ(mapping.GetLink(KRudWeightedMapping::eDESTINATION, 0, 0).mWeight, 1.0);
    const int corner = 12 * 13 + 12;
    ASSERT_EQ(mapping.GetLinkCount(KRudWeightedMapping::eDESTINATION, corner), 1);
    EXPECT_EQ(mapping.GetLink(KRudWeightedMapping::eDESTINATION, corner, 0).mIndex, 15);
    const int inner = 6 * 13 + 5;
    EXPECT_EQ(mapping.GetLinkCount(KRudWeightedMapping::eDESTINATION, inner), 16);
    EXPECT_NEAR(mapping.GetWeightSum(KRudWeightedMapping::eDESTINATION, inner, false), 1.0, 1e-12);
}

// Each basis along U over seven control points whose x is their index: the
// grid size open and closed, and the grid samples at which the open curve
// passes through a control point.
TEST(PatchEvaluator, BasisTypesCutTheirSegments)
{
    struct Case {
        int mType;
        int mOpenPoints;
        int mClosedPoints;
        std::vector<std::pair<int, int>> mInterpolated;  // (grid sample, control point)
    };
    const Case cases[] = {
        {KRUDSurfaceEvaluator::eBEZIER, 25, 60, {{0, 0}, {12, 3}, {24, 6}}},
        {KRUDSurfaceEvaluator::eBEZIER_QUADRIC, 25, 40, {{0, 0}, {8, 2}, {16, 4}, {24, 6}}},
        {KRUDSurfaceEvaluator::eCARDINAL, 17, 28, {{0, 1}, {4, 2}, {8, 3}, {12, 4}, {16, 5}}},
        {KRUDSurfaceEvaluator::eBSPLINE, 17, 28, {}},
        {KRUDSurfaceEvaluator::eLINEAR, 25, 28, {{0, 0}, {4, 1}, {8, 2}, {12, 3}, {16, 4}, {20, 5}, {24, 6}}},
    };
    const auto curve = [](int u, int v) { return KRudVector4(u * u, v, 0.0, 1.0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mType);
        Sampled s = Patch(c.mType, KRUDSurfaceEvaluator::eBSPLINE, Grid(7, 4, curve));
        Evaluate(s, 7, 4);
        EXPECT_EQ(s.mU, c.mOpenPoints);
        for (const auto& [sample, control] : c.mInterpolated)
            EXPECT_NEAR(s.Point(sample, 2)[0], control * control, 1e-12) << "sample " << sample;
        s.mEvaluator->SetUClosed(true);
        Evaluate(s, 7, 4);
        EXPECT_EQ(s.mU, c.mClosedPoints);
    }
}

TEST(PatchEvaluator, ClosedBSplineWrapsItsWindows)
{
    const int n = 5;
    const double x[n] = {0.0, 3.0, 1.0, 7.0, -2.0};
    Sampled s = Patch(KRUDSurfaceEvaluator::eBSPLINE, KRUDSurfaceEvaluator::eBSPLINE,
                      Grid(n, 4, [&](int u, int v) { return KRudVector4(x[u], v, 0.0, 1.0); }));
    s.mEvaluator->SetUClosed(true);
    s.mEvaluator->SetUStep(3);
    Evaluate(s, n, 4);
    ASSERT_EQ(s.mU, 3 * n);
    // Segment k starts at (P[k] + 4 P[k + 1] + P[k + 2]) / 6, indices wrapped.
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(s.Point(3 * k, 1)[0], (x[k] + 4 * x[(k + 1) % n] + x[(k + 2) % n]) / 6, 1e-12) << k;
}

TEST(PatchEvaluator, CardinalTensionShapesTheCurveBetweenItsPoints)
{
    const auto curve = [](int u, int v) { return KRudVector4(u * u, v, 0.0, 1.0); };
    Sampled unit = Patch(KRUDSurfaceEvaluator::eCARDINAL, KRUDSurfaceEvaluator::eBSPLINE, Grid(6, 4, curve));
    Evaluate(unit, 6, 4);
    Sampled tense = Patch(KRUDSurfaceEvaluator::eBSPLINE, KRUDSurfaceEvaluator::eBSPLINE, Grid(6, 4, curve));
    tense.mEvaluator->SetUCardinalTension(1.0);
    Evaluate(tense, 6, 4);
    ASSERT_EQ(tense.mU, unit.mU);
    for (int u = 0; u < unit.mU; ++u) ExpectNear(tense.Point(u, 1), unit.Point(u, 1));

    tense.mEvaluator->SetUCardinalTension(0.5);
    Evaluate(tense, 6, 4);
    EXPECT_NEAR(tense.Point(4, 1)[0], 4.0, 1e-12);  // still through the points
    EXPECT_GT(std::fabs(tense.Point(2, 1)[0] - unit.Point(2, 1)[0]), 1e-3);
}

TEST(PatchEvaluator, FlatPatchHasUnscaledZNormals)
{
    Sampled s = Patch(KRUDSurfaceEvaluator::eBEZIER, KRUDSurfaceEvaluator::eBEZIER,
                      Grid(4, 4, [](int u, int v) { return KRudVector4(u, v, 0.0, 1.0); }));
    Evaluate(s, 4, 4);
    for (const KRudVector4& normal : s.mNormals) {
        EXPECT_EQ(normal[0], 0.0);
        EXPECT_EQ(normal[1], 0.0);
        // Tv x Tu of the tangents per half sample, V first: -Z.
        EXPECT_NEAR(normal[2], -1.0 / 64, 1e-15);
    }
}

TEST(PatchEvaluator, PoleRowTakesOneNormal)
{
    // Row 0 of the control points is one point, the apex of a dome.
    const auto dome = [](int u, int v) {
        const double r = v;
        return KRudVector4(r * std::cos(u * 0.7), r * std::sin(u * 0.7), 3.0 - r, 1.0);
    };
    Sampled s = Patch(KRUDSurfaceEvaluator::eBSPLINE, KRUDSurfaceEvaluator::eBEZIER, Grid(5, 4, dome));
    Evaluate(s, 5, 4);
    EXPECT_TRUE(s.mEvaluator->IsVStartCollapsed());
    EXPECT_FALSE(s.mEvaluator->IsVEndCollapsed());
    EXPECT_FALSE(s.mEvaluator->IsUStartCollapsed());
    EXPECT_FALSE(s.mEvaluator->IsUEndCollapsed());
    const KRudVector4 pole = s.Normal(0, 0);
    EXPECT_GT(pole.Length(), 1e-6);
    for (int u = 1; u < s.mU; ++u) ExpectNear(s.Normal(u, 0), pole, 0.0);
    EXPECT_GT((s.Normal(1, 1) - s.Normal(s.mU - 1, 1)).Length(), 1e-6);
}

TEST(PatchEvaluator, GridFollowsNewControlPoints)
{
    Sampled s = Patch(KRUDSurfaceEvaluator::eBSPLINE, KRUDSurfaceEvaluator::eBSPLINE, Grid(4, 4, Bumpy));
    Evaluate(s, 4, 4);
    EXPECT_EQ(s.mU * s.mV, 25);

    // Same counts (a shape): the tables stay, the points are the new ones.
    const auto raised = [](int u, int v) { return Bumpy(u, v) + KRudVector4(0.0, 0.0, 2.0, 0.0); };
    s.mControl = Grid(4, 4, raised);
    const Points before = s.mPoints;
    Evaluate(s, 4, 4);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(s.mPoints[i][2], before[i][2] + 2.0, 1e-12);

    // More points than the first grid: everything is sized from the grid
    // evaluated.
    s.mControl = Grid(9, 7, Bumpy);
    Evaluate(s, 9, 7);
    EXPECT_EQ(s.mU, 25);
    EXPECT_EQ(s.mV, 17);
    Sampled fresh = Patch(KRUDSurfaceEvaluator::eBSPLINE, KRUDSurfaceEvaluator::eBSPLINE, Grid(9, 7, Bumpy));
    Evaluate(fresh, 9, 7);
    for (size_t i = 0; i < fresh.mPoints.size(); ++i) ExpectNear(s.mPoints[i], fresh.mPoints[i]);
}

TEST(PatchEvaluator, ClosedCubicBezierWrapsPastItsFourPoints)
{
    // Four segments of four points each over four control points: windows
    // wrap more than once, and the grid outgrows the control points.
    Sampled s = Patch(KRUDSurfaceEvaluator::eBEZIER, KRUDSurfaceEvaluator::eBEZIER, Grid(4, 4, Bumpy));
    s.mEvaluator->SetUClosed(true);
    KRudWeightedMapping mapping(16, 48 * 13);
    Evaluate(s, 4, 4, &mapping);
    ASSERT_EQ(s.mU, 48);
    ASSERT_EQ(s.mV, 13);
    for (int u = 0; u < s.mU; ++u)
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(s.Point(u, 6)[c]));
    // The second segment starts at control column 3 again, wrapped.
    ExpectNear(s.Point(12, 0), Bumpy(3, 0));
}

TEST(PatchEvaluator, NoControlPointsGiveAnEmptyGrid)
{
    for (int type : {KRUDSurfaceEvaluator::eBEZIER, KRUDSurfaceEvaluator::eBSPLINE, KRUDSurfaceEvaluator::eLINEAR}) {
        SCOPED_TRACE(type);
        std::unique_ptr<KRUDSurfaceEvaluator> evaluator(CreatePatchEvaluator(type, type));
        evaluator->SetUClosed(true);
        evaluator->SetVClosed(true);
        KRudVector4 point;
        evaluator->SetControlPoints(&point, 0, 0);
        EXPECT_EQ(evaluator->GetUPointCount(), 0);
        EXPECT_EQ(evaluator->GetVPointCount(), 0);
        evaluator->SetControlPoints(nullptr, 4, 4);
        EXPECT_EQ(evaluator->GetUPointCount(), 0);
        EXPECT_TRUE(evaluator->Evaluate());
        EXPECT_FALSE(evaluator->IsUStartCollapsed());
    }
    std::unique_ptr<KRUDSurfaceEvaluator> evaluator(CreatePatchEvaluator(0, 0));
    Points control = Grid(4, 4, Bumpy);
    evaluator->SetControlPoints(control.data(), 4, 4);
    evaluator->SetUStep(0);
    EXPECT_EQ(evaluator->GetUPointCount(), 0);
    EXPECT_TRUE(evaluator->Evaluate());
    EXPECT_FALSE(evaluator->SetUBasisType(5));
}

}  // namespace
