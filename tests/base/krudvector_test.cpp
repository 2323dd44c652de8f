/*
 * Checks the small value types: vectors of four and two components, the colour and the vector
 * arrays. For the four-component vector, arithmetic includes w while geometry and comparison leave
 * it out. The vector types also differ in how strictly they compare, which matters when a search
 * or an equality test depends on it.
 */
#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/krudvectorarray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rudsdk_20102 {
namespace {

TEST(KRudVector4, ConstructionAndAssignment)
{
    const KRudVector4 zero;
    const KRudVector4 point(1, 2, 3);
    EXPECT_EQ(zero[3], 0.0);
    // Three arguments make w 1, while the default constructor leaves it 0. Assigning a plain
    // triple below also sets w to 1, replacing the old 8.
    EXPECT_EQ(point[3], 1.0);
    KRudVector4 v(5, 6, 7, 8);
    const double triple[3] = {-1, -2, -3};
    v = triple;
    EXPECT_EQ(v[0], -1.0);
    EXPECT_EQ(v[2], -3.0);
    EXPECT_EQ(v[3], 1.0);
}

TEST(KRudVector4, ArithmeticCoversAllFourComponents)
{
    const KRudVector4 a(1, 2, 3, 4);
    const KRudVector4 b(10, 20, 30, 40);
    const KRudVector4 sum = a + b;
    const KRudVector4 difference = b - a;
    const KRudVector4 scaled = a * 2.0;
    const KRudVector4 divided = b / 10.0;
    const KRudVector4 negated = -a;
    EXPECT_EQ(sum[3], 44.0);
    EXPECT_EQ(difference[3], 36.0);
    EXPECT_EQ(scaled[3], 8.0);
    EXPECT_EQ(divided[3], 4.0);
    EXPECT_EQ(negated[3], -4.0);
    EXPECT_EQ(sum[1], 22.0);
    EXPECT_EQ(divided[0], 1.0);
}

TEST(KRudVector4, GeometryUsesXYZOnly)
{
    const KRudVector4 x(1, 0, 0, 7);
    const KRudVector4 y(0, 1, 0, 9);
    const KRudVector4 cross = x.CrossProduct(y);
    EXPECT_EQ(cross[2], 1.0);
    // The w of a cross product is set to 1 and does not come from the 7 and 9 of the operands.
    EXPECT_EQ(cross[3], 1.0);
    EXPECT_EQ(KRudVector4(1, 2, 3, 100).DotProduct(KRudVector4(4, 5, 6, 100)), 32.0);
    EXPECT_EQ(KRudVector4(3, 4, 12, 100).Length(), 13.0);

    KRudVector4 v(3, 4, 0, 5);
    v.Normalize();
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_DOUBLE_EQ(v[1], 0.8);
    EXPECT_EQ(v[3], 5.0);
    KRudVector4 zero(0, 0, 0, 5);
    // A vector of no length is left as it is, since dividing by its length would give NaN.
    zero.Normalize();
    EXPECT_EQ(zero[0], 0.0);
    EXPECT_FALSE(std::isnan(zero[1]));
    EXPECT_EQ(zero[3], 5.0);
}

TEST(KRudVector4, EqualityIgnoresWAndToleratesOneMillionth)
{
    const KRudVector4 a(1, 2, 3, 4);
    EXPECT_TRUE(a == KRudVector4(1 + 9e-7, 2 - 9e-7, 3, -50));
    EXPECT_TRUE(a != KRudVector4(1, 2, 3 + 2e-6, 4));
}

TEST(Vector3Compare, ExactComparisonIsByLittleEndianBytes)
{
    const KRudVector4 a(1, 2, 3, 4);
    EXPECT_EQ(Vector3Compare(a, KRudVector4(1, 2, 3, 99), 0.0), 0);
    // The larger z has the smaller first (lowest) byte.
    const double larger = 3.0 + 512 * std::numeric_limits<double>::epsilon();
    // Doubles near 3 are 2 epsilon apart, so this value is one step above 3 and its lowest byte is
    // 1. The larger one is 256 steps up, which leaves its lowest byte 0 and sets the second. The
    // bytes therefore order the two the opposite way from their values.
    const double smaller = 3.0 + 2 * std::numeric_limits<double>::epsilon();
    EXPECT_EQ(Vector3Compare(KRudVector4(1, 2, larger, 0), KRudVector4(1, 2, smaller, 0), 0.0), -1);
    EXPECT_EQ(Vector3Compare(KRudVector4(1, 2, smaller, 0), KRudVector4(1, 2, larger, 0), 0.0), 1);
    // The two zeros are equal as numbers but differ in the sign bit, which lies in the last byte.
    EXPECT_EQ(Vector3Compare(KRudVector4(0.0, 0, 0, 0), KRudVector4(-0.0, 0, 0, 0), 0.0), -1);
    // The difference of 0.5 exceeds the tolerance and gives 1 even though 3 is below 3.5, so the
    // result is not to be read as "greater".
    EXPECT_EQ(Vector3Compare(a, KRudVector4(1, 2, 3.5, 4), 0.4), 1);
    EXPECT_EQ(Vector3Compare(a, KRudVector4(1, 2, 3.5, 4), 0.6), 0);
}

TEST(KRudVector2, InequalityIsExact)
{
    KRudVector2 uv;
    EXPECT_FALSE(uv != KRudVector2(0, 0));
    uv.Set(0.5, 0.25);
    EXPECT_EQ(uv[1], 0.25);
    // Unlike the four-component vector, this type has no tolerance: 1e-12 already counts as
    // different.
    EXPECT_TRUE(uv != KRudVector2(0.5, 0.25 + 1e-12));
    EXPECT_FALSE(uv != KRudVector2(0.5, 0.25));
}

TEST(KRudColor, ComponentsAreClampedToUnitRange)
{
    const KRudColor white;
    EXPECT_EQ(white.GetAlpha(), 1.0);
    const KRudColor clamped(1.5, -2, 0.25, 3);
    EXPECT_EQ(clamped.GetRed(), 1.0);
    EXPECT_EQ(clamped.GetGreen(), 0.0);
    EXPECT_EQ(clamped.GetBlue(), 0.25);
    EXPECT_EQ(clamped.GetAlpha(), 1.0);
    KRudColor color;
    // NaN compares false with both ends of the range and so is kept, while 7 is cut to 1 just as
    // in the constructor.
    color.Set(std::nan(""), 0.5, 7, -0.0);
    EXPECT_TRUE(std::isnan(color.GetRed()));
    EXPECT_EQ(color.GetBlue(), 1.0);
    color = clamped;
    EXPECT_EQ(color.GetGreen(), 0.0);
}

TEST(KRudVector4Array, FindAfterStartWithTolerance)
{
    KRudVector4Array points;
    points.Add(KRudVector4(1, 2, 3, 0));
    points.Add(KRudVector4(4, 5, 6, 0));
    points.Add(KRudVector4(1, 2, 3 + 5e-7, 9));
    EXPECT_EQ(FindVector4After(points, -1, KRudVector4(1, 2, 3, 1)), 0);
    // The search begins one past the start index, so passing the last hit finds the next one. Item
    // 2 matches although its z is off by 5e-7 and its w differs.
    EXPECT_EQ(FindVector4After(points, 0, KRudVector4(1, 2, 3, 1)), 2);
    EXPECT_EQ(FindVector4After(points, 2, KRudVector4(1, 2, 3, 1)), -1);
    // A start far below zero searches from the first item, and one past the end finds nothing.
    EXPECT_EQ(FindVector4After(points, -100, KRudVector4(4, 5, 6, 1)), 1);
    EXPECT_EQ(FindVector4After(points, 50, KRudVector4(4, 5, 6, 1)), -1);
}

TEST(KRudVector2Array, AppendedItemsAreZero)
{
    KRudVector2Array uvs;
    uvs.Add(KRudVector2(0.5, 0.5));
    // The return value is the index of the first new item, here 1, right after the existing one.
    ASSERT_EQ(uvs.AddMultiple(6), 1);
    ASSERT_EQ(uvs.GetCount(), 7);
    EXPECT_FALSE(uvs[6] != KRudVector2(0, 0));
    EXPECT_FALSE(uvs[0] != KRudVector2(0.5, 0.5));
}

} // namespace
} // namespace rudsdk_20102
