// Places split into translation, rotation and scaling: the parts give the
// place back, an axis of no length keeps a scaling of 0, and a place of no
// size on any axis (a node scaled to nothing) says it has vanished.

#include "rudfilesdk/base/krudnearestplace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/base/krudmatrix_test_helpers.h"

namespace rudsdk_20102 {
namespace {

TEST(KRudSplitPlace, PartsGiveThePlaceBackAndAPlaceOfNoSizeVanishes)
{
    const KRudVector4 far(1e6, -2e5, 3.5);
    const KRudVector4 turn(30.0, 45.0, 60.0);
    const struct {
        const char* mName;
        KRudVector4 mTranslation;
        KRudVector4 mScaling;
        bool mVanished;
        // The rotation is the place's own: no axis leaves it open.
        bool mTurned;
    } kCases[] = {
        {"scaled", KRudVector4(1, 2, 3), KRudVector4(2, 0.5, 3), false, true},
        {"mirrored", KRudVector4(1, 2, 3), KRudVector4(2, -1, 3), false, false},
        {"tiny", far, KRudVector4(1e-7, 1e-7, 1e-7), false, true},
        {"flat", far, KRudVector4(1, 0, 2), false, true},
        {"a line", KRudVector4(1, 2, 3), KRudVector4(0, 0, 2), false, false},
        {"scaled to nothing", far, KRudVector4(0, 0, 0), true, false},
    };
    for (const auto& each : kCases) {
        SCOPED_TRACE(each.mName);
        const KRudAffineMatrix place(each.mTranslation, turn, each.mScaling);
        const KRudPlaceParts parts = KRudSplitPlace(place);
        EXPECT_EQ(parts.mVanished, each.mVanished);
        EXPECT_TRUE(parts.mExact);
        const double size = std::max({std::fabs(each.mScaling[0]), std::fabs(each.mScaling[1]),
                                      std::fabs(each.mScaling[2])});
        const KRudAffineMatrix back = parts.Place();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(back[row][column], place[row][column],
                            1e-12 * (row < 3 ? size : 1.0 + std::fabs(place[row][column])))
                    << row << column;
        for (int axis = 0; axis < 3; ++axis) {
            if (each.mScaling[axis] == 0.0)
                EXPECT_EQ(parts.mScaling[axis], 0.0) << axis;
            else
                EXPECT_NEAR(std::fabs(parts.mScaling[axis]), std::fabs(each.mScaling[axis]), 1e-12 * size) << axis;
        }
        const Matrix turned = EulerXYZ(turn[0], turn[1], turn[2]);
        const Matrix identity = Identity();
        const Matrix& rotation = each.mTurned ? turned : identity;
        if (each.mTurned || each.mVanished)
            for (int k = 0; k < 16; ++k)
                EXPECT_NEAR(parts.mRotation[k], rotation[k], 1e-9) << k;
    }
}

}  // namespace
}  // namespace rudsdk_20102
