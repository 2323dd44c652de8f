/*
 * Checks how Euler angles are replaced by equal ones nearer to a reference triple: by whole turns,
 * by the equivalent triple of the same rotation, or by sharing the gimbal freedom. The calls take
 * the result, the angles and the reference in that order, and the tests read the returned flag as
 * "the equivalent triple was taken". Where the expected angles are not obvious, the rotation
 * matrices before and after are compared instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rudfilesdk/animation/keulerunroll.h"
#include "rudfilesdk/base/krudrotationorder.h"
#include "rudfilesdk/base/krudvector.h"

using namespace rudsdk_20102;

namespace {

const int kXYZ[3] = {0, 1, 2};

TEST(AngleNearest, MovesByWholeTurnsAndKeepsExactHalves)
{
    struct Case {
        double x, reference, expected;
    };
    // 180 and -180 are both exactly half a turn from 0, so each keeps its sign. The others shift
    // by whole turns: 725 - 720 = 5 and -530 + 360 = -170.
    const Case cases[] = {
        {350.0, 0.0, -10.0}, {180.0, 0.0, 180.0},   {-180.0, 0.0, -180.0},
        {10.0, 360.0, 370.0}, {725.0, 0.0, 5.0},    {-530.0, 0.0, -170.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AngleNearest(c.x, c.reference), c.expected) << c.x << " near " << c.reference;
}

TEST(EulerUnroll, TakesTheNearestTurns)
{
    const double p[3] = {0.0, 0.0, 350.0};
    const double q[3] = {0.0, 0.0, 0.0};
    double r[3];
    EXPECT_FALSE(EulerUnroll(r, p, q, kXYZ));
    EXPECT_DOUBLE_EQ(r[0], 0.0);
    EXPECT_DOUBLE_EQ(r[1], 0.0);
    EXPECT_DOUBLE_EQ(r[2], -10.0);
}

TEST(EulerUnroll, TakesTheEquivalentTripleOnlyWhenStrictlyCloser)
{
    // (180, 180, 180) is the identity's equivalent (0, 0, 0).
    const double p[3] = {180.0, 180.0, 180.0};
    // Whole turns alone leave p 175, 180 and 175 degrees away from q, while (0, 0, 0) is only 5, 0
    // and 5 away.
    const double q[3] = {5.0, 0.0, -5.0};
    double r[3];
    EXPECT_TRUE(EulerUnroll(r, p, q, kXYZ));
    EXPECT_NEAR(r[0], 0.0, 1e-9);
    EXPECT_NEAR(r[1], 0.0, 1e-9);
    EXPECT_NEAR(r[2], 0.0, 1e-9);
}

TEST(EulerUnroll, SharesTheGimbalFreedomBetweenTheOuterAngles)
{
    // With the middle angle at 90 only the difference of the outer two counts. Here it is 20 - 10
    // = 10, which -5 and 5 keep while lying evenly around q's zeros.
    const double p[3] = {10.0, 90.0, 20.0};
    const double q[3] = {0.0, 90.0, 0.0};
    double r[3];
    EulerUnroll(r, p, q, kXYZ);
    EXPECT_DOUBLE_EQ(r[1], 90.0);
    EXPECT_DOUBLE_EQ(r[0], -5.0);
    EXPECT_DOUBLE_EQ(r[2], 5.0);
    // Still the same rotation.
    double before[16], after[16];
    EulerToMatrixByOrder(before, p[0], p[1], p[2], 0);
    EulerToMatrixByOrder(after, r[0], r[1], r[2], 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(before[4 * i + j], after[4 * i + j], 1e-9);
}

TEST(EulerUnrollByOrder, KeepsTheRotationInTheNodeOrdersAndCopiesSpheric)
{
    const double p[3] = {170.0, -80.0, 400.0};
    const double q[3] = {-170.0, 260.0, 30.0};
    for (int order = 0; order < 12; order += 2) {
        double r[3];
        EulerUnrollByOrder(r, p, q, order);
        double before[16], after[16];
        KRudRotationOrder(order).EulerToMatrix(before, KRudVector4(p[0], p[1], p[2]));
        KRudRotationOrder(order).EulerToMatrix(after, KRudVector4(r[0], r[1], r[2]));
        for (int i = 0; i < 3; ++i) {
            // Whole turns alone bring p to (-190, 280, 40), which is 20, 20 and 10 away from q.
            EXPECT_LE(std::fabs(r[i] - q[i]), 180.0 + 1e-9) << "order " << order;
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(before[4 * i + j], after[4 * i + j], 1e-9) << "order " << order;
        }
    }
    double r[3];
    // For the spheric order p comes back unchanged: 400 stays, although 40 would be nearer to q's
    // 30.
    EXPECT_FALSE(EulerUnrollByOrder(r, p, q, KRudRotationOrder::eSPHERIC_XYZ));
    EXPECT_EQ(r[2], 400.0);
}

}  // namespace
