/*
 * Builds and combines 4 x 4 transforms in place. translate, rotate and scale each put their few
 * elements into an identity matrix and hand it to multiply, which replaces this matrix by the
 * product. frustum, perspective and lookAt discard what was there before, so they must come ahead
 * of the transforms meant to build on them.
 */
#include "demo/matrix4.h"

#include <cmath>
#include <cstring>

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
} // namespace

Matrix4::Matrix4() { setIdentity(); }

Matrix4::Matrix4(const float elements[16]) { std::memcpy(m, elements, sizeof m); }

void Matrix4::setIdentity() { std::memcpy(m, kIdentity, sizeof m); }

void Matrix4::multiply(const Matrix4& b) {
  // Collected apart because m is still read for the later columns, and b may be this same matrix.
  float product[16];
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      float sum = m[r] * b.m[4 * c];
      sum = sum + m[4 + r] * b.m[4 * c + 1];
      sum = sum + m[8 + r] * b.m[4 * c + 2];
      sum = sum + m[12 + r] * b.m[4 * c + 3];
      product[4 * c + r] = sum;
    }
  }
  std::memcpy(m, product, sizeof m);
}

void Matrix4::translate(float x, float y, float z) {
  Matrix4 t;
  t.m[12] = x;
  t.m[13] = y;
  t.m[14] = z;
  multiply(t);
}

void Matrix4::rotate(float degrees, int axis) {
  const float radians = static_cast<float>(degrees * 6.2831854820251465 / 360);
  const float c = static_cast<float>(std::cos(radians));
  const float s = static_cast<float>(std::sin(radians));
  Matrix4 r;
  switch (axis) {
  case 0: r.m[5] = c; r.m[6] = s; r.m[9] = -s; r.m[10] = c; break;
  // At 90 degrees c is about 0 and s is 1, so the third column becomes (1, 0, 0): z turns onto x.
  case 1: r.m[0] = c; r.m[2] = -s; r.m[8] = s; r.m[10] = c; break;
  case 2: r.m[0] = c; r.m[1] = s; r.m[4] = -s; r.m[5] = c; break;
  default: break;
  }
  multiply(r);
}

void Matrix4::scale(float x, float y, float z) {
  Matrix4 s;
  s.m[0] = x;
  s.m[5] = y;
  s.m[10] = z;
  multiply(s);
}

void Matrix4::frustum(float l, float r, float b, float t, float n, float f) {
  std::memset(m, 0, sizeof m);
  m[0] = 2 * n / (r - l);
  m[5] = 2 * n / (t - b);
  m[8] = (r + l) / (r - l);
  m[9] = (t + b) / (t - b);
  // A point at z = -n gets z = -n and w = n, hence depth -1, and one at z = -f gets depth 1. This
  // needs n and f to be positive and different.
  m[10] = -(f + n) / (f - n);
  m[11] = -1;
  m[14] = -2 * f * n / (f - n);
}

void Matrix4::perspective(float fov, float aspect, float n, float f) {
  // Dividing by 360 instead of 180 halves the angle: a fov of 90 gives 45 degrees, whose tangent
  // is 1, so top equals n.
  const float half = static_cast<float>(fov * 3.1415927410125732 / 360);
  const float top = static_cast<float>(std::tan(half)) * n;
  const float right = top * aspect;
  frustum(-right, right, -top, top, n, f);
}

void Matrix4::lookAt(const float eye[3], const float center[3], const float up[3]) {
  float forward[3] = {center[0] - eye[0], center[1] - eye[1], center[2] - eye[2]};
  normalize3(forward);
  float side[3];
  cross(forward, up, side);
  normalize3(side);
  float upward[3];
  // Both inputs are unit vectors at right angles, so the result has unit length without another
  // normalize3.
  cross(side, forward, upward);

  Matrix4 l;
  for (int i = 0; i < 3; ++i) {
    l.m[4 * i] = side[i];
    l.m[4 * i + 1] = upward[i];
    l.m[4 * i + 2] = -forward[i];
  }
  setIdentity();
  multiply(l);
  translate(-eye[0], -eye[1], -eye[2]);
}

void normalize3(float v[3]) {
  const float squares = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  const float length = static_cast<float>(std::sqrt(squares));
  if (length != 0) {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
}
