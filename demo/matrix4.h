#pragma once
// Single-precision 4 x 4 matrix in the fixed-function conventions: column-major
// storage (element (r, c) is m[4c + r]), column vectors, and every transform
// multiplied on the right, so the last one applied acts on vertices first.

class Matrix4 {
public:
  Matrix4();                        // identity
  explicit Matrix4(const float elements[16]);

  void setIdentity();
  void multiply(const Matrix4& other); // this := this x other; other may be this
  void translate(float x, float y, float z);
  // Right-handed rotation about axis 0 (X), 1 (Y) or 2 (Z); any other axis
  // leaves the matrix unchanged.
  void rotate(float degrees, int axis);
  void scale(float x, float y, float z);
  // These two overwrite all 16 elements.
  void frustum(float left, float right, float bottom, float top, float near, float far);
  void perspective(float fovDegrees, float aspect, float near, float far);
  // this := L x T(-eye), the viewing transform looking from eye at center.
  void lookAt(const float eye[3], const float center[3], const float up[3]);

  float m[16];
};

// Scales v to unit length; a zero vector stays unchanged.
void normalize3(float v[3]);
