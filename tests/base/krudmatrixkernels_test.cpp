#include "rudfilesdk/base/krudmatrixkernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace rudsdk_20102 {
namespace {

using Matrix = std::array<double, 16>;

// Marks the elements a kernel must leave alone.
constexpr double kU = 99.0;

// Two affine matrices with small integers, so that every expected value
// below is exact. The SDK product A * B is the ordinary product B . A.
constexpr Matrix kA = {1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 5, 6, 7, 1};
constexpr Matrix kB = {2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 2, 0, -1, 2, 3, 1};
// Mutually orthogonal rows of lengths 2, 3 and 1, translation (1, 2, 3).
constexpr Matrix kOrthogonal = {2, 0, 0, 0, 0, 0, 3, 0, 0, -1, 0, 0, 1, 2, 3, 1};
constexpr double kPoint[3] = {1, -2, 0.5};
constexpr double kScale[3] = {2, -1, 0.5};

struct KernelCase
{
    const char* name;
    std::function<void(double*)> run; // writes into a matrix filled with kU
    Matrix expected;
};

TEST(MatrixKernels, ReferenceValues)
{
    const KernelCase cases[] = {
        {"Matrix44Copy", [](double* out) { Matrix44Copy(out, kA.data()); }, kA},
        {"Matrix44Transpose", [](double* out) { Matrix44Transpose(out, kA.data()); },
         {1, 0, 4, 5, 2, 1, 0, 6, 0, 3, 1, 7, 0, 0, 0, 1}},
        {"Matrix44Multiply", [](double* out) { Matrix44Multiply(out, kA.data(), kB.data()); },
         {6, 4, 1, 0, 1, 5, 9, 0, 8, 1, 5, 0, 16, 6, 16, 1}},
        {"AffineMatrixMultiply", [](double* out) { AffineMatrixMultiply(out, kA.data(), kB.data()); },
         {6, 4, 1, kU, 1, 5, 9, kU, 8, 1, 5, kU, 16, 6, 16, kU}},
        {"AffineMatrixOrthogonalInverse", [](double* out) { AffineMatrixOrthogonalInverse(out, kOrthogonal.data()); },
         {0.5, 0, 0, kU, 0, 0, -1, kU, 0, 1.0 / 3.0, 0, kU, -0.5, -1, 2, kU}},
        {"AffineMatrixCopy", [](double* out) { AffineMatrixCopy(out, kB.data()); },
         {2, 0, 1, kU, 1, 3, 0, kU, 0, 1, 2, kU, -1, 2, 3, kU}},
        {"Matrix33Copy", [](double* out) { Matrix33Copy(out, kB.data()); },
         {2, 0, 1, kU, 1, 3, 0, kU, 0, 1, 2, kU, kU, kU, kU, kU}},
        {"MatrixTransformPoint", [](double* out) { MatrixTransformPoint(out, kA.data(), kPoint); },
         {8, 6, 1.5, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU}},
        {"MatrixTransformVector", [](double* out) { MatrixTransformVector(out, kA.data(), kPoint); },
         {3, 0, -5.5, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU}},
        {"MatrixScaleRows", [](double* out) { MatrixScaleRows(out, kA.data(), kScale); },
         {2, 4, 0, kU, 0, -1, -3, kU, 2, 0, 0.5, kU, kU, kU, kU, kU}},
        {"MatrixFromScaledRotation", [](double* out) { MatrixFromScaledRotation(out, kPoint, kA.data(), kScale); },
         {2, 4, 0, kU, 0, -1, -3, kU, 2, 0, 0.5, kU, 1, -2, 0.5, kU}},
        // X turned by 90 degrees first, then Z: the axes go X -> Y, Y -> Z,
        // Z -> X; rows then scaled, translation stored.
        {"AffineMatrixFromTRS",
         [](double* out) {
             const double euler[3] = {90, 0, 90};
             AffineMatrixFromTRS(out, kPoint, euler, kScale);
         },
         {0, 2, 0, kU, 0, 0, -1, kU, 0.5, 0, 0, kU, 1, -2, 0.5, kU}},
        // An unnormalised quarter turn about Y: X -> -Z, Z -> X.
        {"AffineMatrixFromTQS",
         [](double* out) {
             const double aboutY[4] = {0, 1, 0, 1};
             AffineMatrixFromTQS(out, kPoint, aboutY, kScale);
         },
         {0, 0, -2, kU, 0, -1, 0, kU, 0.5, 0, 0, kU, 1, -2, 0.5, kU}},
        {"MatrixFromTranslation", [](double* out) { MatrixFromTranslation(out, kPoint); },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, -2, 0.5, 1}},
        {"MatrixGetScaling", [](double* out) { MatrixGetScaling(out, kA.data()); },
         {std::sqrt(5.0), std::sqrt(10.0), std::sqrt(17.0), kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU}},
        {"Vector4Scale", [](double* out) { Vector4Scale(out, kB.data() + 12, -2.0); },
         {2, -4, -6, -2, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU}},
        {"Vector4Add", [](double* out) { Vector4Add(out, kA.data() + 12, kB.data() + 12); },
         {4, 8, 10, 2, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU, kU}},
        {"RotationMatrixMultiply", [](double* out) { RotationMatrixMultiply(out, kA.data(), kB.data()); },
         {6, 4, 1, kU, 1, 5, 9, kU, 8, 1, 5, kU, kU, kU, kU, kU}},
        {"RotationMatrixTranspose", [](double* out) { RotationMatrixTranspose(out, kA.data()); },
         {1, 0, 4, kU, 2, 1, 0, kU, 0, 3, 1, kU, kU, kU, kU, kU}},
        {"RotationMatrixTransposeMultiply",
         [](double* out) { RotationMatrixTransposeMultiply(out, kA.data(), kB.data()); },
         {2, 3, 9, kU, 7, 3, 4, kU, 2, 7, 2, kU, kU, kU, kU, kU}},
        // Each row is orthogonal to the other two rows of kA, and its dot
        // product with its own is the determinant, 25.
        {"Matrix33Cofactors", [](double* out) { Matrix33Cofactors(out, kA.data()); },
         {1, 12, -4, kU, -2, 1, 8, kU, 6, -3, 1, kU, kU, kU, kU, kU}},
    };
    for (const KernelCase& test : cases) {
        SCOPED_TRACE(test.name);
        Matrix out;
        out.fill(kU);
        test.run(out.data());
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(out[i], test.expected[i], 1e-12) << "element " << i;
        }
    }
}

TEST(MatrixKernels, ScalarResults)
{
    EXPECT_EQ(QuaternionDot(kA.data() + 12, kB.data() + 12), 29.0);
    EXPECT_TRUE(RotationMatrixDeterminantPositive(kA.data()));
    // Swapping two rows flips the sign of the determinant (25 -> -25).
    const Matrix mirrored = {0, 1, 3, 0, 1, 2, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_FALSE(RotationMatrixDeterminantPositive(mirrored.data()));
    double scaling[3];
    MatrixGetScaling(scaling, mirrored.data());
    EXPECT_DOUBLE_EQ(scaling[0], -std::sqrt(10.0));
    EXPECT_DOUBLE_EQ(scaling[1], -std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(scaling[2], -std::sqrt(17.0));
    const Matrix singular = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(RotationMatrixDeterminantPositive(singular.data()));
}

TEST(MatrixKernels, OutputsMayAliasInputs)
{
    const Matrix product = {6, 4, 1, 0, 1, 5, 9, 0, 8, 1, 5, 0, 16, 6, 16, 1};
    using Kernel = void (*)(double*, const double*, const double*);
    const Kernel kernels[] = {Matrix44Multiply, AffineMatrixMultiply, RotationMatrixMultiply};
    for (Kernel kernel : kernels) {
        Matrix intoA = kA;
        kernel(intoA.data(), intoA.data(), kB.data());
        Matrix intoB = kB;
        kernel(intoB.data(), kA.data(), intoB.data());
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
            EXPECT_EQ(intoA[i], product[i]) << i;
            EXPECT_EQ(intoB[i], product[i]) << i;
        }
    }
    Matrix transposed = kA;
    RotationMatrixTranspose(transposed.data(), transposed.data());
    EXPECT_EQ(transposed[1], 0.0);
    EXPECT_EQ(transposed[2], 4.0);
    EXPECT_EQ(transposed[8], 0.0);
    double point[3] = {1, -2, 0.5};
    MatrixTransformPoint(point, kA.data(), point);
    EXPECT_EQ(point[0], 8.0);
    EXPECT_EQ(point[2], 1.5);
}

TEST(MatrixKernels, TolerantComparisons)
{
    Matrix near = kA;
    near[15] += 5e-7;
    EXPECT_EQ(Matrix44Compare(kA.data(), near.data(), 1e-6), 0);
    near[15] += 1e-6;
    EXPECT_NE(Matrix44Compare(kA.data(), near.data(), 1e-6), 0);
    // Column 3 is not one of the affine elements.
    Matrix column3 = kA;
    column3[3] = 7.0;
    column3[15] = 7.0;
    EXPECT_EQ(AffineMatrixCompare(kA.data(), column3.data(), 1e-6), 0);
    Matrix translated = kA;
    translated[14] += 1e-5;
    EXPECT_NE(AffineMatrixCompare(kA.data(), translated.data(), 1e-6), 0);
}

TEST(MatrixKernels, ExactComparisonsUseLittleEndianBytes)
{
    // 0x3ff0000000000100 is the larger number, but its lowest byte (the
    // first in little-endian order) is the smaller one.
    const double larger = 1.0 + 256 * std::numeric_limits<double>::epsilon();
    const double smaller = 1.0 + std::numeric_limits<double>::epsilon();
    Matrix a = kA;
    Matrix b = kA;
    a[0] = larger;
    b[0] = smaller;
    EXPECT_EQ(Matrix44Compare(a.data(), b.data(), 0.0), -1);
    EXPECT_EQ(Matrix44Compare(b.data(), a.data(), 0.0), 1);
    EXPECT_EQ(Matrix44Compare(a.data(), a.data(), 0.0), 0);
    // 0.0 and -0.0 differ only in the sign byte, the last one.
    const Matrix& zero = kA;
    Matrix negativeZero = kA;
    negativeZero[3] = -0.0;
    EXPECT_EQ(Matrix44Compare(zero.data(), negativeZero.data(), 0.0), -1);
    EXPECT_EQ(Matrix44Compare(zero.data(), negativeZero.data(), 1e-6), 0);
    // The exact affine comparison covers the first 120 bytes: element 3 but
    // not element 15.
    EXPECT_EQ(AffineMatrixCompare(zero.data(), negativeZero.data(), 0.0), -1);
    Matrix last = kA;
    last[15] = 2.0;
    EXPECT_EQ(AffineMatrixCompare(kA.data(), last.data(), 0.0), 0);
    EXPECT_NE(Matrix44Compare(kA.data(), last.data(), 0.0), 0);
}

} // namespace
} // namespace rudsdk_20102
