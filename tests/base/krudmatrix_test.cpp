/*
 * Pins down the conventions of the matrix classes: row 3 holds the translation, and in a product
 * the right operand acts first. General matrices are tested first, then affine ones, whose column
 * 3 is left out of assignment and comparison. The later tests build matrices from translation,
 * Euler angles in degrees and scaling, read the parts back, and check the setters and products
 * against these conventions.
 */
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudquaternion.h"
#include "rudfilesdk/base/krudrotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rudsdk_20102 {
namespace {

// Ignores the fourth component, so tests that care about it check it separately.
void ExpectVectorNear(const KRudVector4& actual, double x, double y, double z, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual[0], x, tolerance);
    EXPECT_NEAR(actual[1], y, tolerance);
    EXPECT_NEAR(actual[2], z, tolerance);
}

// The comparison is the tolerant one of KRudMatrix and covers column 3 as well.
bool IsIdentity(const rudDouble44& m)
{
    return KRudMatrix(m) == KRudMatrix();
}

TEST(KRudMatrix, DefaultsAndConversions)
{
    // A bare rudDouble44 starts as all zeros, unlike the matrix classes, which start as the
    // identity.
    EXPECT_EQ(rudDouble44()[3][3], 0.0);
    EXPECT_TRUE(IsIdentity(KRudMatrix()));
    EXPECT_EQ(Matrix44Compare(KRudPlainMatrix().Data(), KRudMatrix().Data(), 0.0), 0);
    const KRudPlainMatrix turned(KRudVector4(0, 0, 90));
    EXPECT_NEAR(turned.Data()[1], 1.0, 1e-15);
    EXPECT_EQ(turned.Data()[15], 1.0);
    KRudAffineMatrix affine;
    affine[0][3] = 5.0; // column 3 travels with the general copy
    const KRudMatrix general(affine);
    EXPECT_EQ(general[0][3], 5.0);
}

TEST(KRudMatrix, ProductAppliesRightOperandFirst)
{
    KRudMatrix translate;
    // Assigning the whole row also overwrites [3][3], hence the explicit 1.
    translate[3] = KRudVector4(10, 0, 0, 1);
    KRudMatrix scale;
    scale[0][0] = 2.0;
    // scale first, then translate: (1, 0, 0) -> (2, 0, 0) -> (12, 0, 0)
    const KRudMatrix product = translate * scale;
    // The translation stays 10 because scaling came first; the opposite order would double it to
    // 20.
    EXPECT_EQ(product[3][0], 10.0);
    EXPECT_EQ(product[0][0], 2.0);
    const KRudMatrix transposed = product.Transpose();
    EXPECT_EQ(transposed[0][3], 10.0);
    EXPECT_EQ(transposed[3][0], 0.0);
    EXPECT_TRUE(product.Transpose().Transpose() == product);
    KRudMatrix almost = product;
    // The tolerance lies between these two steps: 5e-7 still counts as equal, 2e-6 does not.
    almost[2][1] += 5e-7;
    EXPECT_TRUE(almost == product);
    almost[3][3] += 2e-6;
    EXPECT_TRUE(almost != product);
}

TEST(KRudAffineMatrix, CopyResetsColumn3AndAssignmentKeepsIt)
{
    KRudAffineMatrix source(KRudVector4(1, 2, 3), KRudVector4(10, 20, 30), KRudVector4(1, 2, 3));
    source[1][3] = 8.0;
    const KRudAffineMatrix copy(source);
    EXPECT_EQ(copy[1][3], 0.0);
    EXPECT_EQ(copy[3][3], 1.0);
    KRudAffineMatrix target;
    target[2][3] = 4.0;
    // Assignment writes the other twelve elements only: the 4.0 stays, the source's 8.0 does not
    // arrive, and the comparison below still finds the two equal.
    target = source;
    EXPECT_EQ(target[2][3], 4.0);
    EXPECT_EQ(target[1][3], 0.0);
    EXPECT_FALSE(target != source);
    target[3][2] += 1e-5;
    EXPECT_TRUE(target != source);
}

TEST(KRudAffineMatrix, TRSRoundTrip)
{
    const KRudAffineMatrix m(KRudVector4(1, -2, 3), KRudVector4(10, -20, 30), KRudVector4(2, 3, 4));
    ExpectVectorNear(m.GetT(), 1, -2, 3);
    ExpectVectorNear(m.GetR(), 10, -20, 30);
    ExpectVectorNear(m.GetS(), 2, 3, 4);
    EXPECT_EQ(m[0][3], 0.0);
    EXPECT_EQ(m[3][3], 1.0);
    EXPECT_EQ(m.GetT()[3], 0.0);
    EXPECT_EQ(m.GetS()[3], 0.0);
    // Scaled first, then rotated, then translated.
    const KRudAffineMatrix quarterTurn(KRudVector4(5, 0, 0), KRudVector4(0, 0, 90), KRudVector4(2, 1, 1));
    ExpectVectorNear(quarterTurn.MultT(KRudVector4(1, 0, 0)), 5, 2, 0);
    EXPECT_EQ(quarterTurn.MultT(KRudVector4(1, 0, 0))[3], 0.0);
}

TEST(KRudAffineMatrix, InverseUndoesTheTransform)
{
    // The negative Y scaling makes this a mirroring matrix, so the inverse is tested with a
    // negative determinant.
    const KRudAffineMatrix m(KRudVector4(1, -2, 3), KRudVector4(10, -20, 30), KRudVector4(2, -3, 4));
    const KRudAffineMatrix inverse = m.Inverse();
    EXPECT_FALSE(m * inverse != KRudAffineMatrix());
    EXPECT_FALSE(inverse * m != KRudAffineMatrix());
    EXPECT_EQ(inverse[3][3], 1.0);
    ExpectVectorNear(inverse.MultT(m.MultT(KRudVector4(7, 8, 9))), 7, 8, 9);
}

TEST(KRudAffineMatrix, InverseOfSingularMatrixIsIdentity)
{
    // The last scaling has no zero, but its product, 1e-11, is small enough to count as singular
    // too.
    const KRudVector4 scalings[] = {KRudVector4(0, 1, 1), KRudVector4(1, 1, 0), KRudVector4(1e-4, 1e-4, 1e-3)};
    for (const KRudVector4& scaling : scalings) {
        const KRudAffineMatrix flat(KRudVector4(4, 5, 6), KRudVector4(10, 20, 30), scaling);
        // The translation (4, 5, 6) is dropped as well, not just the rotation and scaling.
        EXPECT_TRUE(IsIdentity(flat.Inverse()));
    }
}

// A determinant's sign can't tell which axis was mirrored, so the read-back puts the minus on all
// three and the rotation makes up for it.
TEST(KRudAffineMatrix, NegativeDeterminantGivesNegativeScalingOnAllAxes)
{
    KRudAffineMatrix m(KRudVector4(0, 0, 0), KRudVector4(10, 20, 30), KRudVector4(2, 3, 4));
    for (int c = 0; c < 3; ++c) {
        m[1][c] = -m[1][c]; // mirror the Y axis
    }
    ExpectVectorNear(m.GetS(), -2, -3, -4);
    // The rows divided by the negative lengths: X and Z flip, Y comes back
    // unflipped, which is the rotation (10, 20, 30) turned half about Y.
    KRudAffineMatrix expected;
    double rows[16];
    EulerXYZToRotationMatrix(rows, 10, 20, 30);
    for (int r = 0; r < 3; ++r) {
        // Row X is 2x / -2 = -x, while the mirrored row Y is -3y / -3 = y.
        const double sign = (r == 1) ? 1.0 : -1.0;
        for (int c = 0; c < 3; ++c) {
            expected[r][c] = sign * rows[4 * r + c];
        }
    }
    const KRudVector4 one(1, 1, 1);
    // Rotations are compared as matrices, since different Euler angles can describe the same turn.
    EXPECT_FALSE(KRudAffineMatrix(KRudVector4(0, 0, 0), m.GetR(), one) != expected);
    // Rebuilding from the read-back parts gives the mirrored matrix again.
    KRudAffineMatrix rebuilt = m;
    // A setter rebuilds the matrix from its parts, so the negative scalings and the flipped
    // rotation rows must multiply back to the original.
    rebuilt.SetT(KRudVector4(0, 0, 0));
    EXPECT_FALSE(rebuilt != m);
}

TEST(KRudAffineMatrix, SettersReplaceOnePartAndLoseShear)
{
    KRudAffineMatrix m(KRudVector4(1, 2, 3), KRudVector4(10, 20, 30), KRudVector4(2, 3, 4));
    m.SetT(KRudVector4(-1, -2, -3));
    ExpectVectorNear(m.GetT(), -1, -2, -3);
    ExpectVectorNear(m.GetR(), 10, 20, 30);
    m.SetR(KRudVector4(0, 45, 0));
    ExpectVectorNear(m.GetR(), 0, 45, 0);
    ExpectVectorNear(m.GetS(), 2, 3, 4);
    m.SetS(KRudVector4(5, 5, 5));
    ExpectVectorNear(m.GetS(), 5, 5, 5);
    ExpectVectorNear(m.GetT(), -1, -2, -3);
    // A quaternion holds the sine and cosine of half the angle, so 45 degrees here means a quarter
    // turn.
    KRudQuaternion quarterAboutZ(0, 0, std::sin(M_PI / 4), std::cos(M_PI / 4));
    m.SetQ(quarterAboutZ);
    ExpectVectorNear(m.GetR(), 0, 0, 90);
    ExpectVectorNear(m.GetS(), 5, 5, 5);

    KRudAffineMatrix sheared;
    sheared[1][0] = 0.5; // Y axis leans towards X
    // Asking for the scaling (1, 1, 1) forces a rebuild from rotation and scaling, which cannot
    // express the lean: the dot product of rows X and Y falls from 0.5 to 0.
    sheared.SetS(KRudVector4(1, 1, 1));
    EXPECT_NEAR(sheared[0][1] * sheared[0][1] + sheared[0][0] * sheared[0][0], 1.0, 1e-12);
    const double dot = sheared[0][0] * sheared[1][0] + sheared[0][1] * sheared[1][1] + sheared[0][2] * sheared[1][2];
    EXPECT_NEAR(dot, 0.0, 1e-12);
    EXPECT_EQ(sheared[3][3], 1.0);
}

TEST(KRudAffineMatrix, SetterKeepsMatrixWithOneZeroScalingAxis)
{
    // The Y row is all zeros, but the two remaining perpendicular rows still determine the
    // rotation, so the angles must survive the rebuild.
    KRudAffineMatrix flat(KRudVector4(1, 2, 3), KRudVector4(10, 20, 30), KRudVector4(2, 0, 4));
    const KRudAffineMatrix before = flat;
    flat.SetT(KRudVector4(1, 2, 3));
    EXPECT_FALSE(flat != before);
    ExpectVectorNear(flat.GetR(), 10, 20, 30);
}

TEST(KRudAffineMatrix, MultRComposesRotations)
{
    // The translation and the even scaling must not influence the resulting angles. Uneven scaling
    // would shear the product below, and its GetR would no longer be a plain composition.
    const KRudAffineMatrix m(KRudVector4(9, 9, 9), KRudVector4(0, 0, 30), KRudVector4(2, 2, 2));
    // The argument's rotation is applied first.
    ExpectVectorNear(m.MultR(KRudVector4(0, 0, 15)), 0, 0, 45);
    const KRudAffineMatrix expected = m * KRudAffineMatrix(KRudVector4(0, 0, 0), KRudVector4(40, 0, 0),
                                                           KRudVector4(1, 1, 1));
    const KRudVector4 composed = expected.GetR();
    ExpectVectorNear(m.MultR(KRudVector4(40, 0, 0)), composed[0], composed[1], composed[2]);
}

TEST(KRudAffineMatrix, ProductMatchesGeneralProduct)
{
    const KRudAffineMatrix a(KRudVector4(1, 2, 3), KRudVector4(10, 20, 30), KRudVector4(2, 3, 4));
    // The negative Y scaling brings a mirror into the product, and the uneven scaling of a brings
    // shear, so elements are compared rather than parts.
    const KRudAffineMatrix b(KRudVector4(-4, 0, 2), KRudVector4(-50, 5, 60), KRudVector4(1, -1, 0.5));
    const KRudAffineMatrix affine = a * b;
    const KRudMatrix general = KRudMatrix(a) * KRudMatrix(b);
    EXPECT_EQ(AffineMatrixCompare(affine.Data(), general.Data(), 1e-12), 0);
    // Applying b and then a by hand confirms the order independently of both product operators.
    const KRudVector4 bFirst = a.MultT(b.MultT(KRudVector4(1, 1, 1)));
    ExpectVectorNear(affine.MultT(KRudVector4(1, 1, 1)), bFirst[0], bFirst[1], bFirst[2]);
}

} // namespace
} // namespace rudsdk_20102
