/*
 * Checks a 4x4 float matrix, held column by column in the sixteen elements of m, against values
 * worked out by hand or summed independently. Each operation changes the matrix it is called on,
 * so the tests build one up call by call, then read its elements directly or send points through
 * transformPoint. Tolerances are zero where the numbers are exact and small where trigonometry or
 * division rounds.
 */
#include "demo/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Applies a column-major matrix to the point (x, y, z, 1).
void transformPoint(const Matrix4& matrix, const float in[3], float out[4]) {
  // The fourth input coordinate is 1, so the last column is added unscaled. There is no division
  // by out[3].
  for (int r = 0; r < 4; ++r)
    out[r] = matrix.m[r] * in[0] + matrix.m[4 + r] * in[1] + matrix.m[8 + r] * in[2] +
             matrix.m[12 + r];
}

void expectElements(const Matrix4& matrix, const float expected[16], float tolerance) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(matrix.m[i], expected[i], tolerance) << "element " << i;
}

TEST(Matrix4, StartsAsIdentityAndCopiesElements) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  expectElements(Matrix4(), identity, 0);
  float elements[16];
  for (int i = 0; i < 16; ++i)
    elements[i] = static_cast<float>(i);
  Matrix4 copy(elements);
  // Changing the source afterwards shows that the matrix holds its own copy.
  elements[3] = 99;
  EXPECT_EQ(copy.m[3], 3.0f);
}

TEST(Matrix4, MultiplyIsRowByColumnAndAllowsSelf) {
  float a[16], b[16];
  for (int i = 0; i < 16; ++i) {
    a[i] = static_cast<float>(i + 1);
    // Neither matrix is symmetric, so swapped operands or a transposed layout would show. Element
    // (0, 0) is 1*16 + 5*15 + 9*14 + 13*13 = 386.
    b[i] = static_cast<float>(16 - i);
  }
  Matrix4 product(a);
  product.multiply(Matrix4(b));
  // (r, c) = sum_k A(r, k) B(k, c), with (r, c) at m[4c + r].
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k)
        sum += a[4 * k + r] * b[4 * c + k];
      EXPECT_FLOAT_EQ(product.m[4 * c + r], sum);
    }

  Matrix4 square(a);
  // The operand is also the target: writing results before all inputs are read would spoil later
  // sums.
  square.multiply(square);
  Matrix4 reference(a);
  reference.multiply(Matrix4(a));
  expectElements(square, reference.m, 0);
}

TEST(Matrix4, LastTransformActsFirst) {
  // translate then scale: the point is scaled, then moved.
  Matrix4 matrix;
  matrix.translate(1, 2, 3);
  matrix.scale(2, 3, 4);
  const float point[3] = {1, 1, 1};
  float out[4];
  transformPoint(matrix, point, out);
  // x is 1*2 + 1 = 3; in the opposite order it would be (1 + 1)*2 = 4.
  EXPECT_FLOAT_EQ(out[0], 3);
  EXPECT_FLOAT_EQ(out[1], 5);
  EXPECT_FLOAT_EQ(out[2], 7);
  EXPECT_FLOAT_EQ(out[3], 1);
}

TEST(Matrix4, RotationsAreRightHanded) {
  struct Case {
    int axis;
    float in[3];
    float out[3];
  };
  const Case cases[] = {
      {0, {0, 1, 0}, {0, 0, 1}}, // X takes Y to Z
      {1, {0, 0, 1}, {1, 0, 0}}, // Y takes Z to X
      {2, {1, 0, 0}, {0, 1, 0}}, // Z takes X to Y
      {3, {1, 2, 3}, {1, 2, 3}}, // unknown axis: unchanged
      {-1, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Matrix4 matrix;
    // The angle is in degrees. The cosine of a rounded quarter turn is not exactly zero, hence the
    // tolerance below.
    matrix.rotate(90, c.axis);
    float out[4];
    transformPoint(matrix, c.in, out);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(out[i], c.out[i], 1e-6) << "axis " << c.axis << " component " << i;
  }
}

TEST(Matrix4, PerspectiveReferenceValues) {
  Matrix4 matrix;
  matrix.translate(5, 5, 5); // overwritten entirely
  matrix.perspective(45, 4.0f / 3.0f, 0.01f, 105);
  const float f = static_cast<float>(1 / std::tan(22.5 * M_PI / 180));
  EXPECT_NEAR(matrix.m[5], 2.41421f, 1e-5);
  EXPECT_NEAR(matrix.m[0], f * 3 / 4, 1e-5);
  EXPECT_NEAR(matrix.m[10], -(105 + 0.01) / (105 - 0.01), 1e-6);
  EXPECT_NEAR(matrix.m[14], -2 * 105 * 0.01 / (105 - 0.01), 1e-6);
  EXPECT_EQ(matrix.m[11], -1);
  EXPECT_EQ(matrix.m[15], 0);
  EXPECT_EQ(matrix.m[12], 0);
  // Had the perspective been multiplied onto the translation, this would be 5 * -1 = -5.
  EXPECT_EQ(matrix.m[8], 0);
}

TEST(Matrix4, FrustumOffCentre) {
  Matrix4 matrix;
  matrix.frustum(-1, 3, -2, 2, 1, 11);
  // With width 3 - -1 = 4 and near 1, m[0] is 2/4 and m[8] is (3 - 1)/4; m[10] is -12/10 and m[14]
  // is -22/10.
  const float expected[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, -1.2f, -1, 0, 0, -2.2f, 0};
  expectElements(matrix, expected, 1e-6f);
}

TEST(Matrix4, LookAtMapsEyeToOriginAndCenterOntoMinusZ) {
  const float eye[3] = {1, 2, 10};
  const float center[3] = {1, 2, 0};
  const float up[3] = {0, 1, 0};
  Matrix4 view;
  view.lookAt(eye, center, up);
  float out[4];
  transformPoint(view, eye, out);
  EXPECT_NEAR(out[0], 0, 1e-6);
  EXPECT_NEAR(out[1], 0, 1e-6);
  EXPECT_NEAR(out[2], 0, 1e-6);
  transformPoint(view, center, out);
  EXPECT_NEAR(out[0], 0, 1e-6);
  EXPECT_NEAR(out[1], 0, 1e-6);
  EXPECT_NEAR(out[2], -10, 1e-5);
  const float above[3] = {1, 3, 10};
  transformPoint(view, above, out);
  EXPECT_NEAR(out[1], 1, 1e-6);
}

TEST(Matrix4, LookAtWithEyeOnCenterIsDegenerateButFinite) {
  const float point[3] = {3, 4, 5};
  const float up[3] = {0, 1, 0};
  Matrix4 view;
  // The viewing direction is the zero vector, and dividing by its length would give NaN.
  view.lookAt(point, point, up);
  for (float element : view.m)
    EXPECT_TRUE(std::isfinite(element));
  // The rotation part collapses to zero; only m[15] survives.
  EXPECT_EQ(view.m[0], 0);
  EXPECT_EQ(view.m[15], 1);
}

TEST(Matrix4, Normalize3) {
  float v[3] = {3, 0, 4};
  normalize3(v);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[2], 0.8f);
  float zero[3] = {0, 0, 0};
  normalize3(zero);
  EXPECT_EQ(zero[0], 0);
  EXPECT_EQ(zero[1], 0);
  EXPECT_EQ(zero[2], 0);
}

} // namespace
