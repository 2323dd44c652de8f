/*
 * Checks the conversions between Euler angles in degrees, quaternions stored as x, y, z, w, and
 * row-vector rotation matrices. Expected matrices are either chained from single-axis turns with
 * Then, whose first argument is the turn applied first, or come from converting to the other form
 * and back. The axis orders are driven by the kSequences table, which the round-trip test also
 * uses to find the middle angle of an order. Comparisons look at the 3 x 3 part of the matrices,
 * so the rest of a matrix is checked separately where it matters.
 */
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudquaternion.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/krudrotationorder.h"
#include "rudfilesdk/base/krudvector.h"
#include "tests/base/krudmatrix_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace rudsdk_20102 {
namespace {

// Rotation about one axis as a row-vector matrix, written out from the
// definition rather than through the code under test.
Matrix AxisRotation(int axis, double degrees)
{
    const double c = std::cos(degrees * M_PI / 180.0);
    const double s = std::sin(degrees * M_PI / 180.0);
    // The turn goes from axis a towards axis b, the two that follow the given axis in cyclic
    // order. For axis 1 they are 2 and 0, so the cosine lands in m[10] and m[0], the sine in m[8]
    // and its negative in m[2]. Swapping a and b would reverse the direction of the turn.
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    Matrix m = Identity();
    m[4 * a + a] = c;
    m[4 * a + b] = s;
    m[4 * b + a] = -s;
    m[4 * b + b] = c;
    return m;
}

TEST(QuaternionToRotationMatrix, NormalisesAndHandlesZero)
{
    // A quaternion of no length cannot be normalised and has to give the identity, not NaN. One of
    // length 2 along w gives the identity only once its length is divided out.
    const double zero[4] = {0, 0, 0, 0};
    const double doubled[4] = {0, 0, 0, 2};
    for (const double* q : {zero, doubled}) {
        Matrix m;
        // A filler value that no rotation contains shows both that the nine rotation entries get
        // written and that the others are left alone.
        m.fill(5.0);
        QuaternionToRotationMatrix(m.data(), q);
        EXPECT_EQ(MaxDifference33(m, Identity()), 0.0);
        EXPECT_EQ(m[3], 5.0); // outside the 3 x 3 part nothing is written
        EXPECT_EQ(m[15], 5.0);
    }
    // A quaternion holds half the turn, so 15 degrees here stands for 30 about X. The factor 3
    // below gives it length 3, which must not change the matrix.
    const double half = 15.0 * M_PI / 180.0;
    const double aboutX[4] = {3 * std::sin(half), 0, 0, 3 * std::cos(half)};
    Matrix m = Identity();
    QuaternionToRotationMatrix(m.data(), aboutX);
    EXPECT_LT(MaxDifference33(m, EulerXYZ(30, 0, 0)), 1e-15);
}

TEST(RotationMatrixToQuaternion, IdentityAndHalfTurns)
{
    struct Case
    {
        double diagonal[3];
        double expected[4];
    };
    // At a half turn the diagonal sums to -1, and since 4w² is 1 plus that sum, w is 0 and the
    // other components cannot be found by dividing by it. They have to come from the largest
    // diagonal entry: for {1, -1, -1}, 4x² is 1 + 1 + 1 + 1, so x is 1. The exact comparison also
    // fixes the sign as positive.
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 0, 1}},
        {{1, -1, -1}, {1, 0, 0, 0}},
        {{-1, 1, -1}, {0, 1, 0, 0}},
        {{-1, -1, 1}, {0, 0, 1, 0}},
    };
    for (const Case& test : cases) {
        Matrix m = Identity();
        for (int i = 0; i < 3; ++i) {
            // The diagonal of the 3 x 3 part sits at indices 0, 5 and 10.
            m[5 * i] = test.diagonal[i];
        }
        double q[4];
        RotationMatrixToQuaternion(q, m.data());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(q[i], test.expected[i]) << "diagonal " << test.diagonal[0] << test.diagonal[1] << " component " << i;
        }
    }
}

TEST(RotationMatrixToQuaternion, InvertsQuaternionToRotationMatrix)
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> component(-1.0, 1.0);
    for (int n = 0; n < 500; ++n) {
        double q[4] = {component(random), component(random), component(random), component(random)};
        // The dot product below reaches 1 in size only between unit quaternions, so q is brought
        // to length 1 first, in place.
        QuaternionNormalize(q, q);
        Matrix m = Identity();
        QuaternionToRotationMatrix(m.data(), q);
        double back[4];
        RotationMatrixToQuaternion(back, m.data());
        // q and -q are the same rotation.
        EXPECT_NEAR(std::fabs(QuaternionDot(q, back)), 1.0, 1e-9);
    }
}

TEST(RotationMatrixToQuaternion, KeepsPrecisionNextToHalfTurns)
{
    // Turns a hair short of 180 degrees, where w is too small to divide by.
    const double axes[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.6, 0, 0.8}, {0.48, 0.6, 0.64}};
    for (const auto& axis : axes) {
        for (double w : {1e-5, 3e-6, 1e-8, 0.0}) {
            // The axes have length 1 (0.48² + 0.6² + 0.64² is 1), so this sine makes q a unit
            // quaternion without normalising it. A w of 1e-5 is a turn about 0.00115 degrees short
            // of 180.
            const double sine = std::sqrt(1.0 - w * w);
            const double q[4] = {sine * axis[0], sine * axis[1], sine * axis[2], w};
            Matrix m = Identity();
            QuaternionToRotationMatrix(m.data(), q);
            double back[4];
            RotationMatrixToQuaternion(back, m.data());
            Matrix rebuilt = Identity();
            QuaternionToRotationMatrix(rebuilt.data(), back);
            // The rebuilt matrix is the sharper of the two checks. An error of 1e-5 in the
            // quaternion's direction moves the dot product by only about 5e-11, which its
            // tolerance would let through, but it shifts the matrix entries by an amount of the
            // order of 1e-5.
            EXPECT_LT(MaxDifference33(m, rebuilt), 1e-9) << "w " << w << " axis " << axis[0] << axis[1] << axis[2];
            EXPECT_NEAR(std::fabs(QuaternionDot(q, back)), 1.0, 1e-9);
        }
    }
}

TEST(QuaternionMultiply, RightOperandIsAppliedFirst)
{
    // Half of the 40 degrees about X. Twice this value is 40 degrees, which is half of the 80
    // about Z.
    const double half = 20.0 * M_PI / 180.0;
    const double a[4] = {std::sin(half), 0, 0, std::cos(half)};           // 40 about X
    const double b[4] = {0, 0, std::sin(2 * half), std::cos(2 * half)};   // 80 about Z
    double product[4];
    QuaternionMultiply(product, a, b);
    Matrix m = Identity();
    QuaternionToRotationMatrix(m.data(), product);
    // The turns are about different axes and do not commute, so this holds only if b, the turn
    // about Z, comes before a.
    EXPECT_LT(MaxDifference33(m, Then(AxisRotation(2, 80), AxisRotation(0, 40))), 1e-15);
    // The output may be the same array as the left operand. If a component were stored before the
    // old ones had all been read, the later components would come out wrong, hence the exact
    // comparison.
    double inPlace[4] = {a[0], a[1], a[2], a[3]};
    QuaternionMultiply(inPlace, inPlace, b);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(inPlace[i], product[i]);
    }
}

TEST(EulerXYZ, GimbalCasesFoldZIntoX)
{
    struct Case
    {
        double angles[3];
        double expected[3];
    };
    // With Y at 90 degrees the X and Z turns share one axis and only X - Z can be recovered: 10 -
    // 20 gives -10. At -90 it is the sum, 10 + 20 = 30. Z is reported as 0 in both cases. The last
    // row is an ordinary rotation, whose angles come back as they were.
    const Case cases[] = {
        {{10, 90, 20}, {-10, 90, 0}},
        {{10, -90, 20}, {30, -90, 0}},
        {{10, 20, 30}, {10, 20, 30}},
    };
    for (const Case& test : cases) {
        const Matrix m = EulerXYZ(test.angles[0], test.angles[1], test.angles[2]);
        double out[3];
        RotationMatrixToEulerXYZ(out, m.data());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(out[i], test.expected[i], 1e-9) << test.angles[1] << " component " << i;
        }
    }
}

TEST(EulerXYZ, MatchesElementaryRotationsAndIgnoresScaling)
{
    const Matrix m = EulerXYZ(10, -35, 70);
    const Matrix expected = Then(Then(AxisRotation(0, 10), AxisRotation(1, -35)), AxisRotation(2, 70));
    EXPECT_LT(MaxDifference33(m, expected), 1e-15);
    Matrix scaled = m;
    const double scaling[3] = {2, 3, 4};
    // Scaling the rows changes their lengths but not their directions, so the angles survive if
    // each row's length is taken out again before they are read.
    MatrixScaleRows(scaled.data(), scaled.data(), scaling);
    double angles[3];
    MatrixToEulerXYZ(angles, scaled.data());
    EXPECT_NEAR(angles[0], 10, 1e-12);
    EXPECT_NEAR(angles[1], -35, 1e-12);
    EXPECT_NEAR(angles[2], 70, 1e-12);
    double fromQuaternion[3];
    double q[4];
    RotationMatrixToQuaternion(q, m.data());
    QuaternionToEulerXYZ(fromQuaternion, q);
    EXPECT_NEAR(fromQuaternion[1], -35, 1e-12);
}

// Taken apart with its scaling known, a matrix gives the angles it gives
// alone, and the rotation those angles stand for without turning them back
// into a matrix: for rotations near and at the gimbal points, mirrored and
// flattened ones, and a shear, whose rotation is not its rows'.
TEST(EulerXYZ, TheAnglesComeWithTheirRotation)
{
    Matrix sheared = EulerXYZ(20, 30, 40);
    // Index 4 is row 1, column 0. Adding to it tilts the second row towards X, so the rows are no
    // longer at right angles and do not form a rotation.
    sheared[4] += 0.3;
    const struct {
        Matrix matrix;
        double scaling[3];
    } cases[] = {
        {EulerXYZ(10, -35, 70), {2, 3, 4}},         {EulerXYZ(10, 90, 20), {1, 1, 1}},
        {EulerXYZ(10, -90, 20), {1, 2, 1}},         {EulerXYZ(-170, 89.99, 5), {1, 1, 1}},
        {EulerXYZ(120, 45, -150), {-1, -2, -0.5}}, {EulerXYZ(30, 0, 0), {0, 1, 1}},
        {sheared, {1, 1, 1}},
    };
    for (const auto& test : cases) {
        Matrix m = test.matrix;
        MatrixScaleRows(m.data(), m.data(), test.scaling);
        double scaling[3];
        // The scaling is measured from the matrix itself, since the shear also changes the length
        // of a row and test.scaling would not tell.
        MatrixGetScaling(scaling, m.data());
        double alone[3];
        MatrixToEulerXYZ(alone, m.data());
        double angles[3];
        Matrix turned = Identity();
        MatrixToEulerXYZ(angles, m.data(), scaling, turned.data());
        // The reference is rebuilt from the returned angles and not taken from the input, because
        // the sheared, mirrored and flattened inputs are not rotations themselves.
        Matrix expected = Identity();
        EulerXYZToRotationMatrix(expected.data(), angles[0], angles[1], angles[2]);
        for (int i = 0; i < 3; ++i) {
            // The two overloads must agree to the last bit, so a change to how one of them reads
            // the angles has to be made in the other as well.
            EXPECT_EQ(angles[i], alone[i]) << angles[0] << " " << angles[1] << " " << angles[2];
        }
        EXPECT_LT(MaxDifference33(turned, expected), 1e-12) << angles[0] << " " << angles[1] << " " << angles[2];
    }
}

// The rotations of each order, first to last, as (axis, component of the
// Euler vector holding its angle).
struct OrderSequence
{
    int index;
    int steps[3][2];
};

// Even orders turn about three different axes, each with the component of its own number. Odd
// orders end on the axis they began with, and that last turn takes the component left over: order
// 3 turns about X by component 0, Z by component 2, then X by component 1. The spheric order, 12,
// is not a chain of axis turns and has no row here.
const OrderSequence kSequences[] = {
    {0, {{0, 0}, {1, 1}, {2, 2}}},  {1, {{0, 0}, {1, 1}, {0, 2}}},  {2, {{0, 0}, {2, 2}, {1, 1}}},
    {3, {{0, 0}, {2, 2}, {0, 1}}},  {4, {{1, 1}, {2, 2}, {0, 0}}},  {5, {{1, 1}, {2, 2}, {1, 0}}},
    {6, {{1, 1}, {0, 0}, {2, 2}}},  {7, {{1, 1}, {0, 0}, {1, 2}}},  {8, {{2, 2}, {0, 0}, {1, 1}}},
    {9, {{2, 2}, {0, 0}, {2, 1}}},  {10, {{2, 2}, {1, 1}, {0, 0}}}, {11, {{2, 2}, {1, 1}, {2, 0}}},
};

TEST(KRudRotationOrder, EachOrderRotatesInItsSequence)
{
    // Three different angles, so that a component used for the wrong axis shows up in the matrix.
    const KRudVector4 v(25, -40, 65, 0);
    for (const OrderSequence& order : kSequences) {
        Matrix expected = Identity();
        for (const auto& step : order.steps) {
            expected = Then(expected, AxisRotation(step[0], v[step[1]]));
        }
        Matrix m = Identity();
        KRudRotationOrder(order.index).EulerToMatrix(m.data(), v);
        EXPECT_LT(MaxDifference33(m, expected), 1e-14) << "order " << order.index;
    }
}

TEST(KRudRotationOrder, SphericOrderWithOneAngleIsThePlainRotation)
{
    const KRudRotationOrder spheric(KRudRotationOrder::eSPHERIC_XYZ);
    for (int axis = 0; axis < 3; ++axis) {
        KRudVector4 v;
        v[axis] = 50.0;
        Matrix m = Identity();
        spheric.EulerToMatrix(m.data(), v);
        EXPECT_LT(MaxDifference33(m, AxisRotation(axis, 50.0)), 1e-15) << axis;
    }
    // A twist about X, then the swing that carries X to its place.
    KRudQuaternion q;
    q.SetFromSphericXYZ(30, 40, 50);
    EXPECT_NEAR(QuaternionDot(q.Data(), q.Data()), 1.0, 1e-15);
    Matrix fromQuaternion = Identity();
    QuaternionToRotationMatrix(fromQuaternion.data(), q.Data());
    Matrix fromOrder = Identity();
    spheric.EulerToMatrix(fromOrder.data(), KRudVector4(30, 40, 50, 0));
    EXPECT_LT(MaxDifference33(fromQuaternion, fromOrder), 1e-15);
}

TEST(KRudRotationOrder, SphericHalfTurnsGive180OnAllAxes)
{
    const KRudRotationOrder spheric(KRudRotationOrder::eSPHERIC_XYZ);
    for (int axis : {1, 2}) {
        // The preset values show that the three angles are overwritten while w stays as it was. A
        // half turn about Y or Z carries X to its opposite, a point where swing and twist can be
        // split in many ways, so 180 on each axis is the fixed answer to expect.
        KRudVector4 v(1, 2, 3, 4);
        spheric.MatrixToEuler(v, AxisRotation(axis, 180).data());
        EXPECT_EQ(v[0], 180.0);
        EXPECT_EQ(v[1], 180.0);
        EXPECT_EQ(v[2], 180.0);
        EXPECT_EQ(v[3], 4.0);
    }
}

TEST(KRudRotationOrder, SphericAnglesComeBackNearTheirSingularities)
{
    // A small swing angle beside a large one, and twists a hair short of a
    // half turn, are where the decomposition is most fragile.
    const KRudVector4 cases[] = {
        KRudVector4(0.372117, 57.73346, -0.004269, 0), KRudVector4(-175.823462, 10.478146, -0.014925, 0),
        KRudVector4(52.469684, -0.021434, 27.013779, 0), KRudVector4(179.9999, 10, 20, 0),
        KRudVector4(-179.99999, 0, 0, 0),
    };
    const KRudRotationOrder spheric(KRudRotationOrder::eSPHERIC_XYZ);
    for (const KRudVector4& v : cases) {
        Matrix m = Identity();
        spheric.EulerToMatrix(m.data(), v);
        KRudVector4 back;
        spheric.MatrixToEuler(back, m.data());
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(back[axis], v[axis], 1e-9) << v[0] << " " << v[1] << " " << v[2] << " axis " << axis;
        }
    }
}

TEST(KRudRotationOrder, XYZUsesItsOwnGimbalThreshold)
{
    // Within 0.000001 of the gimbal point the XYZ order snaps to 90 degrees;
    // the generic routine still resolves the angle.
    const Matrix m = EulerXYZ(0, 89.95, 0);
    // The sine of 89.95 degrees is about 3.8e-7 below 1, inside the limit of 0.000001, although
    // the angle itself is 0.05 degrees away.
    KRudVector4 v;
    KRudRotationOrder(KRudRotationOrder::eEULER_XYZ).MatrixToEuler(v, m.data());
    EXPECT_EQ(v[1], 90.0);
    double generic[3];
    MatrixToEulerByOrder(generic, m.data(), 0);
    EXPECT_NEAR(generic[1], 89.95, 1e-9);
}

TEST(KRudRotationOrder, IndexOutsideTheTableActsAsXYZ)
{
    const KRudVector4 v(25, -40, 65, 0);
    Matrix expected = Identity();
    KRudRotationOrder(0).EulerToMatrix(expected.data(), v);
    // One index below the valid range of 0 to 12, one just above it and one far above it.
    for (int index : {-1, 13, 1000}) {
        Matrix m = Identity();
        KRudRotationOrder(index).EulerToMatrix(m.data(), v);
        EXPECT_EQ(MaxDifference33(m, expected), 0.0) << index;
        KRudVector4 back;
        KRudRotationOrder(index).MatrixToEuler(back, m.data());
        EXPECT_NEAR(back[2], 65.0, 1e-9) << index;
        EulerToMatrixByOrder(m.data(), 25, -40, 65, index);
        EXPECT_LT(MaxDifference33(m, expected), 1e-15) << index;
    }
}

// Random angles -> matrix -> angles -> matrix rebuilds the same matrix in
// every order; within the principal ranges the angles themselves come back.
TEST(KRudRotationOrder, RoundTripProperty)
{
    std::mt19937 random(20102);
    // The ranges stop a little short of 180 and 90 degrees, since an angle at the very end could
    // come back with the other sign or fall into a gimbal case.
    std::uniform_real_distribution<double> fullTurn(-179.9, 179.9);
    std::uniform_real_distribution<double> halfTurn(-89.9, 89.9);
    for (int index = 0; index <= 12; ++index) {
        const KRudRotationOrder order(index);
        const bool repeatedAxis = index != 12 && (index & 1);
        double worstMatrix = 0.0;
        double worstAngle = 0.0;
        for (int n = 0; n < 2000; ++n) {
            KRudVector4 v(fullTurn(random), fullTurn(random), fullTurn(random), 0);
            if (index == 12) {
                v[1] = halfTurn(random);
                v[2] = halfTurn(random);
            } else if (!repeatedAxis) {
                // The middle turn has to stay within 90 degrees for the angles to be unique. In
                // order 0, (10, 120, 20) is the same rotation as (-170, 60, -160), and the second
                // form is the one that would come back. The table gives the component to restrict:
                // 2 for order 4, which turns about Y, Z, X.
                const int middleAxis = kSequences[index].steps[1][1];
                v[middleAxis] = halfTurn(random);
            }
            Matrix m = Identity();
            order.EulerToMatrix(m.data(), v);
            KRudVector4 back;
            order.MatrixToEuler(back, m.data());
            Matrix rebuilt = Identity();
            order.EulerToMatrix(rebuilt.data(), back);
            worstMatrix = std::max(worstMatrix, MaxDifference33(m, rebuilt));
            // When the first and last axes are the same, (a, b, c) and (a + 180, -b, c + 180)
            // describe one rotation, so the angles may differ while the matrices still agree.
            if (!repeatedAxis) {
                for (int axis = 0; axis < 3; ++axis) {
                    worstAngle = std::max(worstAngle, std::fabs(back[axis] - v[axis]));
                }
            }
        }
        EXPECT_LE(worstMatrix, 1e-9) << "order " << index;
        EXPECT_LE(worstAngle, 1e-9) << "order " << index;
    }
}

} // namespace
} // namespace rudsdk_20102
