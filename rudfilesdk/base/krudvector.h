#ifndef RUDFILESDK_BASE_KRUDVECTOR_H
#define RUDFILESDK_BASE_KRUDVECTOR_H

namespace rudsdk_20102 {

// Four doubles x, y, z, w: control points, normals, translation, rotation
// and scaling vectors, matrix rows. Arithmetic works on all four components;
// the geometric operations (dot, cross, length, equality) on x, y, z only.
class KRudVector4
{
public:
    KRudVector4() : mData{0.0, 0.0, 0.0, 0.0} {}
    KRudVector4(double x, double y, double z, double w) : mData{x, y, z, w} {}
    // A point: w is 1.
    KRudVector4(double x, double y, double z) : mData{x, y, z, 1.0} {}

    // Takes x, y, z from a triple and sets w to 1.
    KRudVector4& operator=(const double (&xyz)[3]);

    void Set(double x, double y, double z, double w);
    void SetAt(int index, double value) { mData[index] = value; }

    // Component 0 to 3; the index is not checked.
    double& operator[](int index) { return mData[index]; }
    double operator[](int index) const { return mData[index]; }
    double* Data() { return mData; }
    const double* Data() const { return mData; }

    KRudVector4& operator+=(const KRudVector4& other);
    KRudVector4& operator-=(const KRudVector4& other);
    KRudVector4& operator*=(double factor);
    KRudVector4& operator/=(double divisor);
    KRudVector4 operator+(const KRudVector4& other) const { return KRudVector4(*this) += other; }
    KRudVector4 operator-(const KRudVector4& other) const { return KRudVector4(*this) -= other; }
    KRudVector4 operator*(double factor) const { return KRudVector4(*this) *= factor; }
    KRudVector4 operator/(double divisor) const { return KRudVector4(*this) /= divisor; }
    KRudVector4 operator-() const { return KRudVector4(-mData[0], -mData[1], -mData[2], -mData[3]); }

    // x, y, z only.
    double DotProduct(const KRudVector4& other) const;
    // x, y, z cross product; w of the result is 1.
    KRudVector4 CrossProduct(const KRudVector4& other) const;
    double Length() const;
    // Scales x, y, z to unit length; a zero vector keeps x = y = z = 0. w is unchanged.
    void Normalize();

    // x, y, z within 1e-6 each; w is ignored.
    bool operator==(const KRudVector4& other) const;
    bool operator!=(const KRudVector4& other) const { return !(*this == other); }

private:
    double mData[4];
};

// Compares x, y, z of two vectors. With a tolerance above 0: non-zero when a
// component differs by more than the tolerance. Otherwise an exact comparison
// of the 24 bytes (little-endian) of x, y, z: 0, -1 or 1 by the first
// differing byte taken as unsigned.
int Vector3Compare(const KRudVector4& a, const KRudVector4& b, double tolerance);

// Two doubles x, y: texture coordinates.
class KRudVector2
{
public:
    KRudVector2() : mData{0.0, 0.0} {}
    KRudVector2(double x, double y) : mData{x, y} {}

    void Set(double x, double y)
    {
        mData[0] = x;
        mData[1] = y;
    }

    // Component 0 or 1; the index is not checked.
    double& operator[](int index) { return mData[index]; }
    double operator[](int index) const { return mData[index]; }

    // Exact: true when x or y differs at all.
    bool operator!=(const KRudVector2& other) const
    {
        return mData[0] != other.mData[0] || mData[1] != other.mData[1];
    }

private:
    double mData[2];
};

inline void KRudVector4::Set(double x, double y, double z, double w)
{
    mData[0] = x;
    mData[1] = y;
    mData[2] = z;
    mData[3] = w;
}

inline KRudVector4& KRudVector4::operator=(const double (&xyz)[3])
{
    Set(xyz[0], xyz[1], xyz[2], 1.0);
    return *this;
}

inline KRudVector4& KRudVector4::operator+=(const KRudVector4& other)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] += other.mData[i];
    }
    return *this;
}

inline KRudVector4& KRudVector4::operator-=(const KRudVector4& other)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] -= other.mData[i];
    }
    return *this;
}

inline KRudVector4& KRudVector4::operator*=(double factor)
{
    for (double& component : mData) {
        component *= factor;
    }
    return *this;
}

inline KRudVector4& KRudVector4::operator/=(double divisor)
{
    for (double& component : mData) {
        component /= divisor;
    }
    return *this;
}

inline double KRudVector4::DotProduct(const KRudVector4& other) const
{
    return mData[1] * other.mData[1] + mData[0] * other.mData[0] + mData[2] * other.mData[2];
}

inline KRudVector4 KRudVector4::CrossProduct(const KRudVector4& other) const
{
    return KRudVector4(mData[1] * other.mData[2] - mData[2] * other.mData[1],
                       mData[2] * other.mData[0] - mData[0] * other.mData[2],
                       mData[0] * other.mData[1] - mData[1] * other.mData[0], 1.0);
}

} // namespace rudsdk_20102

#endif
