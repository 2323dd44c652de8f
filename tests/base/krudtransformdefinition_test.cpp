/*
 * Checks how a transform definition's offsets, pivots, pre- and post-rotation, limits and inherit
 * type affect the values computed from it. Flag bits decide whether a stored vector or bound takes
 * part: the setters keep the bits in step with the values, while tests that assign fields directly
 * set the bits themselves. Expected matrices are built separately by chaining Then, leftmost
 * matrix first, with Transposed standing for the inverse of a rotation.
 */
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "tests/base/krudmatrix_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rudsdk_20102 {
namespace {

Matrix Diagonal(double x, double y, double z)
{
    Matrix m = Identity();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

Matrix Transposed(const Matrix& m)
{
    // The result starts as a copy so that reads still come from the unchanged m. Transposing
    // undoes a pure rotation but not a scaling, so the tests use it on rotations alone.
    Matrix t = m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t[4 * r + c] = m[4 * c + r];
        }
    }
    return t;
}

void ExpectXYZ(const KRudVector4& v, double x, double y, double z, double tolerance = 1e-12)
{
    // Only x, y and z are compared; callers that care about w check it themselves.
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}

TEST(KRudTransformDefinition, Defaults)
{
    const KRudTransformDefinition definition;
    EXPECT_EQ(definition.mOffsetFlags, 0);
    EXPECT_EQ(definition.mInheritType, KRudTransformDefinition::eINHERIT_RRSS);
    EXPECT_FALSE(definition.mRotationSpaceForLimitOnly);
    for (const KRudVector4* v : {&definition.mRotationOffset, &definition.mRotationPivot,
                                 &definition.mScalingOffset, &definition.mScalingPivot}) {
        // A tolerance of 0 compares the bytes of x, y and z, so even a negative zero would fail.
        // It ignores w, which is why w has its own check.
        EXPECT_EQ(Vector3Compare(*v, KRudVector4(0, 0, 0), 0.0), 0);
        EXPECT_EQ((*v)[3], 1.0);
    }
    const KRudRotationSpace& space = definition.mRotationSpace;
    EXPECT_EQ(space.mRotationFlags, 0);
    EXPECT_EQ(space.mRotationOrder.GetIndex(), 0);
    EXPECT_EQ(space.mSpare, 0.0);
    EXPECT_EQ(Matrix44Compare(space.mPreRotation.Data(), Identity().data(), 0.0), 0);
    EXPECT_EQ(Matrix44Compare(space.mPostRotation.Data(), Identity().data(), 0.0), 0);
    struct Limits
    {
        const KRudNodeLimitRange* range;
        double bound;
    };
    // With no flags set the bounds have no effect, but they still start at fixed values: 0 for
    // translation and rotation, 1 for scaling.
    for (const Limits& limits : {Limits{&definition.mTranslationLimits, 0.0}, Limits{&space.mRotationLimits, 0.0},
                                 Limits{&definition.mScalingLimits, 1.0}}) {
        EXPECT_EQ(limits.range->mFlags, 0);
        EXPECT_EQ(Vector3Compare(limits.range->mMin, KRudVector4(limits.bound, limits.bound, limits.bound), 0.0), 0);
        EXPECT_EQ(Vector3Compare(limits.range->mMax, KRudVector4(limits.bound, limits.bound, limits.bound), 0.0), 0);
        EXPECT_EQ(limits.range->mMin[3], 1.0);
        EXPECT_EQ(Vector3Compare(limits.range->mSpare, KRudVector4(0, 0, 0), 0.0), 0);
    }
}

TEST(KRudTransformDefinition, OffsetSettersFlagNonZeroVectors)
{
    using Setter = void (KRudTransformDefinition::*)(const KRudVector4&);
    // Each row pairs a setter with the field it fills and the one bit it may change.
    struct Case
    {
        Setter set;
        KRudVector4 KRudTransformDefinition::*field;
        int flag;
    };
    const Case cases[] = {
        {&KRudTransformDefinition::SetRotationOffset, &KRudTransformDefinition::mRotationOffset, 0x1},
        {&KRudTransformDefinition::SetRotationPivot, &KRudTransformDefinition::mRotationPivot, 0x2},
        {&KRudTransformDefinition::SetScalingOffset, &KRudTransformDefinition::mScalingOffset, 0x4},
        {&KRudTransformDefinition::SetScalingPivot, &KRudTransformDefinition::mScalingPivot, 0x8},
    };
    for (const Case& test : cases) {
        KRudTransformDefinition definition;
        // This bit belongs to none of the four vectors and has to survive each call, so a setter
        // may not simply assign the whole flag word.
        definition.mOffsetFlags = 0x10;
        (definition.*test.set)(KRudVector4(0, 0, 1e-300, 7));
        // The test for zero is exact: even 1e-300 on a single axis sets the bit.
        EXPECT_EQ(definition.mOffsetFlags, 0x10 | test.flag);
        EXPECT_EQ((definition.*test.field)[2], 1e-300);
        EXPECT_EQ((definition.*test.field)[3], 1.0); // w is not stored
        (definition.*test.set)(KRudVector4(0, 0, 0, 7));
        // Going back to zero clears the setter's own bit and no other: for the scaling offset 0x14
        // becomes 0x10 again.
        EXPECT_EQ(definition.mOffsetFlags, 0x10);
    }
}

TEST(KRudRotationSpace, PreAndPostRotationFlags)
{
    KRudRotationSpace space;
    space.SetPreRotation(KRudVector4(0, 0, 0));
    EXPECT_EQ(space.mRotationFlags, 0);
    EXPECT_EQ(Matrix44Compare(space.mPreRotation.Data(), Identity().data(), 1e-300), 0);
    space.SetPreRotation(KRudVector4(0, 0, 1e-300));
    // The flag follows the angles given and not the matrix they lead to, so an angle too small to
    // matter still counts as a pre-rotation.
    EXPECT_EQ(space.mRotationFlags, KRudRotationSpace::ePRE_ROTATION);
    space.SetPostRotation(KRudVector4(0, 30, 0));
    EXPECT_EQ(space.mRotationFlags, KRudRotationSpace::ePRE_ROTATION | KRudRotationSpace::ePOST_ROTATION);
    Matrix post;
    std::copy(space.mPostRotation.Data(), space.mPostRotation.Data() + 16, post.begin());
    EXPECT_EQ(MaxDifference33(post, EulerXYZ(0, 30, 0)), 0.0);
    space.SetPreRotation(KRudVector4(0, 0, 0));
    // Removing the pre-rotation must not disturb the bit of the post-rotation.
    EXPECT_EQ(space.mRotationFlags, KRudRotationSpace::ePOST_ROTATION);
}

TEST(KRudRotationSpace, RotationToMatrixWrapsThePreAndPostRotation)
{
    const KRudVector4 pre(10, 20, 30);
    const KRudVector4 post(-15, 5, 40);
    const KRudVector4 angles(35, -25, 60, 0);
    // The step of 2 visits the orders with three different axes and the spheric order 12. Orders
    // that repeat an axis are left out because their angles need not come back the same.
    for (int index = 0; index <= 12; index += 2) {
        KRudRotationSpace space;
        space.mRotationOrder.SetIndex(index);
        Matrix plain = Identity();
        space.RotationToMatrix(plain.data(), angles);
        Matrix byOrder = Identity();
        space.mRotationOrder.EulerToMatrix(byOrder.data(), angles);
        // Without a pre- or post-rotation the result must be exactly what the rotation order gives
        // alone.
        EXPECT_EQ(MaxDifference33(plain, byOrder), 0.0) << index;

        space.SetPreRotation(pre);
        space.SetPostRotation(post);
        Matrix m = Identity();
        space.RotationToMatrix(m.data(), angles);
        // With row vectors the leftmost matrix acts first: the inverse of the post-rotation, then
        // the angles, then the pre-rotation. The post-rotation enters inverted, so swapping the
        // two settings would not give the same matrix.
        const Matrix expected =
            Then(Then(Transposed(EulerXYZ(post[0], post[1], post[2])), byOrder), EulerXYZ(pre[0], pre[1], pre[2]));
        EXPECT_LT(MaxDifference33(m, expected), 1e-14) << index;

        // MatrixToRotation has to strip both outer rotations before it reads the angles, and it
        // leaves the w of its output alone.
        KRudVector4 back(0, 0, 0, 9);
        space.MatrixToRotation(back, m.data());
        ExpectXYZ(back, angles[0], angles[1], angles[2], 1e-9);
        EXPECT_EQ(back[3], 9.0);
    }
}

TEST(KRudNodeLimitRange, ApplyClampsEnabledBounds)
{
    using R = KRudNodeLimitRange;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        int flags;
        KRudVector4 min;
        KRudVector4 max;
        KRudVector4 in;
        KRudVector4 expected;
    };
    // A bound counts only if its own bit is set: eLIMIT_ACTIVE alone lets 0, 1, 2 through although
    // they lie outside both bounds. With a minimum of 5 and a maximum of 2, an input of 0 ends at
    // 2, as if raised to 5 first and lowered afterwards. NaN compares false with both bounds and
    // passes through unchanged.
    const Case cases[] = {
        {R::eLIMIT_ACTIVE, {5, 5, 5}, {-5, -5, -5}, {0, 1, 2}, {0, 1, 2}},
        {R::eMIN_X | R::eMAX_X, {5, 0, 0}, {2, 0, 0}, {0, 9, 9}, {2, 9, 9}}, // max wins
        {R::eMIN_Y, {0, 1, 0}, {0, 0, 0}, {-3, -3, -3}, {-3, 1, -3}},
        {R::eMAX_Z, {0, 0, 0}, {0, 0, 1}, {3, 3, 3}, {3, 3, 1}},
        {R::eMIN_X | R::eMIN_Y | R::eMIN_Z | R::eMAX_X | R::eMAX_Y | R::eMAX_Z,
         {-1, -1, -1},
         {1, 1, 1},
         {-2, 0.5, 2},
         {-1, 0.5, 1}},
        {R::eMIN_X | R::eMAX_X, {0, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {nan, 0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.flags);
        KRudNodeLimitRange range(test.min, test.max);
        // The bounds come from the constructor, but the bits that enable them are set separately.
        range.mFlags = test.flags;
        KRudVector4 out(7, 7, 7, 7);
        range.Apply(out, test.in);
        for (int axis = 0; axis < 3; ++axis) {
            if (std::isnan(test.expected[axis])) {
                EXPECT_TRUE(std::isnan(out[axis]));
            } else {
                EXPECT_EQ(out[axis], test.expected[axis]) << axis;
            }
        }
        EXPECT_EQ(out[3], 7.0);
        // Input and output may be the same vector, and the result must not differ from that of
        // separate ones.
        KRudVector4 inPlace = test.in;
        range.Apply(inPlace, inPlace);
        EXPECT_EQ(Vector3Compare(inPlace, out, 0.0), 0); // bit for bit, NaN included
    }
}

TEST(KRudTransformDefinition, PivotOffsets)
{
    // A quarter turn about Z maps (x, y, z) to (-y, x, z); scaling (2, 3, 4).
    const Matrix r = EulerXYZ(0, 0, 90);
    const Matrix s = Diagonal(2, 3, 4);
    struct Case
    {
        int flags;
        double expected[3];
    };
    // Roff (1, 0, 0), Rp (0, 2, 0), Soff (0, 0, 3), Sp (1, 1, 1): the full
    // offset is Roff + Rp + R(Soff + Sp - S Sp - Rp).
    const Case cases[] = {
        {0x0, {0, 0, 0}},  {0x1, {1, 0, 0}}, {0x2, {2, 2, 0}},
        {0x4, {0, 0, 3}},  {0x8, {2, -1, -3}}, {0xf, {5, 1, 0}},
    };
    // Flag 0x8 alone: Sp - S Sp is (-1, -2, -3), which the quarter turn maps to (2, -1, -3). With
    // 0xf the bracket is (-1, -4, 0), turned to (4, -1, 0), and adding Roff + Rp = (1, 2, 0) gives
    // (5, 1, 0).
    for (const Case& test : cases) {
        KRudTransformDefinition definition;
        definition.mRotationOffset = KRudVector4(1, 0, 0);
        definition.mRotationPivot = KRudVector4(0, 2, 0);
        definition.mScalingOffset = KRudVector4(0, 0, 3);
        definition.mScalingPivot = KRudVector4(1, 1, 1);
        // The four vectors are non-zero in each case, so this value alone decides which of them
        // count. Using the setters here would switch on bits that the case wants off.
        definition.mOffsetFlags = test.flags;
        KRudVector4 t(10, 20, 30, 8);
        definition.AddPivotOffsets(t, t, r.data(), s.data());
        ExpectXYZ(t, 10 + test.expected[0], 20 + test.expected[1], 30 + test.expected[2]);
        EXPECT_EQ(t[3], 8.0);
    }
}

TEST(KRudTransformDefinition, InheritScalingByType)
{
    // The off-diagonal entries tell the inherit types apart: some carry them through and one drops
    // them.
    const Matrix a = {2, 0.5, 0.25, 0, 0.1, 3, 0.2, 0, 0.3, 0.4, 4, 0, 0, 0, 0, 1};
    const Matrix b = Diagonal(5, 6, 7);
    const Matrix r = EulerXYZ(10, 20, 30);
    const KRudVector4 parentScaling(2, 4, 0.5);
    KRudTransformDefinition definition;
    Matrix out;

    definition.mInheritType = KRudTransformDefinition::eINHERIT_RRSS;
    out.fill(9.0);
    definition.InheritScaling(out.data(), a.data(), b.data(), r.data(), parentScaling);
    // This type multiplies only the diagonals, 2 x 5, 3 x 6 and 4 x 7. The filler of 9 proves that
    // the off-diagonal entries of the 3 x 3 part are set to 0 and that the corner is not touched.
    EXPECT_EQ(MaxDifference33(out, Diagonal(10, 18, 28)), 0.0);
    EXPECT_EQ(out[15], 9.0);

    definition.mInheritType = KRudTransformDefinition::eINHERIT_RSRS;
    definition.InheritScaling(out.data(), a.data(), b.data(), Identity().data(), parentScaling);
    EXPECT_LT(MaxDifference33(out, Then(b, a)), 1e-15);
    definition.InheritScaling(out.data(), a.data(), b.data(), r.data(), parentScaling);
    // The local scaling is turned by r, multiplied by a and turned back by the transpose. With the
    // identity for r, as above, only b followed by a is left.
    EXPECT_LT(MaxDifference33(out, Then(Then(Then(b, r), a), Transposed(r))), 1e-14);

    definition.mInheritType = KRudTransformDefinition::eINHERIT_RRS;
    definition.InheritScaling(out.data(), a.data(), b.data(), r.data(), parentScaling);
    // The reciprocals of the parent scaling (2, 4, 0.5), which take the parent's own scaling out
    // before a is applied.
    const Matrix d = Diagonal(0.5, 0.25, 2);
    EXPECT_LT(MaxDifference33(out, Then(Then(Then(Then(b, r), d), a), Transposed(r))), 1e-14);
    // A parent scaled to zero on an axis cannot be divided out; that axis is kept.
    definition.InheritScaling(out.data(), a.data(), b.data(), r.data(), KRudVector4(2, 0, 0.5));
    // The factor for Y is 1, where dividing by the parent's 0 would have put an infinity into the
    // result.
    const Matrix keepY = Diagonal(0.5, 1, 2);
    EXPECT_LT(MaxDifference33(out, Then(Then(Then(Then(b, r), keepY), a), Transposed(r))), 1e-14);

    // A value other than the three types tested above leaves the output as it was, so a caller has
    // to fill it beforehand.
    definition.mInheritType = 3;
    const Matrix before = out;
    definition.InheritScaling(out.data(), a.data(), b.data(), r.data(), parentScaling);
    EXPECT_EQ(out, before);
}

} // namespace
} // namespace rudsdk_20102
