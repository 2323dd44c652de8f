// The RUD 5 writer's places as readers evaluate them: the local values
// found for a place hang a model there from any parent, whichever of the
// Euler solutions of its rotation lies nearest to the angles asked for,
// a place of no size keeps none, and along an axis the parent keeps
// nothing of the node keeps its own values.

#include <gtest/gtest.h>

#include <cmath>

#include "rudfilesdk/formats/rud/write/internal/krudwriterrudfileplace.h"

namespace rudsdk_20102 {
namespace {

TEST(KRudWriterRudFilePlace, LocalValuesHangTheModelAtTheTargetNearTheAnglesAsked)
{
    KRudFilePlace parent = KRudHangPlace(KRudFilePlace(), {KRudVector4(1.0, -2.0, 0.5), KRudVector4(10.0, 20.0, 30.0),
                                                           KRudVector4(1.5, 0.5, 2.0)});
    const struct {
        KRudVector4 mRotation;
        KRudVector4 mNear;
    } kCases[] = {
        // Past half a turn, near the angles a previous key went to.
        {KRudVector4(0.0, 0.0, 170.0), KRudVector4(0.0, 0.0, 200.0)},
        {KRudVector4(0.0, 0.0, -170.0), KRudVector4(0.0, 0.0, -540.0)},
        // The other solution: the first and last angles turned by half a
        // turn, the middle one mirrored.
        {KRudVector4(30.0, 80.0, -20.0), KRudVector4(210.0, 100.0, 160.0)},
        {KRudVector4(-45.0, 10.0, 60.0), KRudVector4(0.0, 0.0, 0.0)},
    };
    for (const auto& each : kCases) {
        const KRudAffineMatrix turned(KRudVector4(3.0, 1.0, -1.0), each.mRotation, KRudVector4(2.0, 1.0, 1.0));
        KRudLocalFit fit;
        const KRudLocalValues local = KRudLocalValuesFor(parent, turned, KRudLocalValues{}, fit, &each.mNear);
        EXPECT_TRUE(fit.mExact);
        EXPECT_FALSE(fit.mVanished);
        const KRudAffineMatrix hung = KRudHangPlace(parent, local).mMatrix;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(hung[row][column], turned[row][column], 1e-9) << row << column;
        }
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_LE(std::fabs(local.mRotation[axis] - each.mNear[axis]), 180.0) << axis;
    }
}

// A place scaled to nothing keeps its size, none, and the turn asked near:
// no decomposition of a matrix without axes.
TEST(KRudWriterRudFilePlace, APlaceOfNoSizeKeepsNoSizeAndTheTurnNearIt)
{
    const KRudFilePlace parent =
        KRudHangPlace(KRudFilePlace(), {KRudVector4(1.0, -2.0, 0.5), KRudVector4(10.0, 20.0, 30.0),
                                        KRudVector4(1.5, 0.5, 2.0)});
    const KRudAffineMatrix hidden(KRudVector4(3.0, 1.0, -1.0), KRudVector4(0.0, 45.0, 0.0), KRudVector4(0.0, 0.0, 0.0));
    const KRudVector4 near(5.0, 60.0, -20.0);
    KRudLocalFit fit;
    const KRudLocalValues local = KRudLocalValuesFor(parent, hidden, KRudLocalValues{}, fit, &near);
    EXPECT_TRUE(fit.mVanished);
    const KRudAffineMatrix hung = KRudHangPlace(parent, local).mMatrix;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(local.mScaling[axis], 0.0) << axis;
        EXPECT_EQ(local.mRotation[axis], near[axis]) << axis;
        EXPECT_NEAR(hung[3][axis], hidden[3][axis], 1e-9) << axis;
    }
}

// A parent scaled to nothing along x: the target's translation and scaling
// along y and z are found, along x, which any value meets, the node's own.
TEST(KRudWriterRudFilePlace, AlongAnAxisItsParentFlattensTheNodeKeepsItsOwnValues)
{
    const KRudFilePlace parent =
        KRudHangPlace(KRudFilePlace(), {KRudVector4(1.0, 2.0, 3.0), KRudVector4(0.0, 30.0, 0.0),
                                        KRudVector4(0.0, 1.0, 2.0)});
    const KRudLocalValues placed{KRudVector4(4.0, -1.0, 0.5), KRudVector4(0.0, 0.0, 0.0), KRudVector4(2.0, 3.0, 0.5)};
    const KRudLocalValues own{KRudVector4(7.0, 8.0, 9.0), KRudVector4(0.0, 0.0, 0.0), KRudVector4(5.0, 6.0, 7.0)};
    const KRudAffineMatrix target = KRudHangPlace(parent, placed).mMatrix;
    KRudLocalFit fit;
    const KRudLocalValues local = KRudLocalValuesFor(parent, target, own, fit, &own.mRotation);
    EXPECT_DOUBLE_EQ(local.mTranslation[0], own.mTranslation[0]);
    EXPECT_DOUBLE_EQ(local.mScaling[0], own.mScaling[0]);
    for (int axis = 1; axis < 3; ++axis) {
        EXPECT_NEAR(local.mTranslation[axis], placed.mTranslation[axis], 1e-12) << axis;
        EXPECT_NEAR(local.mScaling[axis], placed.mScaling[axis], 1e-12) << axis;
    }
    const KRudAffineMatrix hung = KRudHangPlace(parent, local).mMatrix;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(hung[row][column], target[row][column], 1e-12) << row << column;
    }
}

}  // namespace
}  // namespace rudsdk_20102
