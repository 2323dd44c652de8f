/*
 * Length, normalisation and comparison of vectors by x, y, z, where equality is Vector3Compare
 * with a fixed tolerance.
 */
#include "rudfilesdk/base/krudvector.h"

#include "rudfilesdk/base/krudvectorbytes.h"

#include <cmath>

namespace rudsdk_20102 {

namespace {
constexpr double kVectorTolerance = 1e-6;
}

double KRudVector4::Length() const
{
    return std::sqrt(mData[0] * mData[0] + mData[1] * mData[1] + mData[2] * mData[2]);
}

void KRudVector4::Normalize()
{
    const double length = Length();
    // Avoids 0 / 0. Components whose squares underflow, such as 1e-200, also give length 0 and
    // become 0.
    if (length == 0.0) {
        mData[0] = mData[1] = mData[2] = 0.0;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        mData[i] /= length;
    }
}

bool KRudVector4::operator==(const KRudVector4& other) const
{
    return Vector3Compare(*this, other, kVectorTolerance) == 0;
}

int Vector3Compare(const KRudVector4& a, const KRudVector4& b, double tolerance)
{
    if (tolerance > 0.0) {
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(a[i] - b[i]) > tolerance) {
                return 1;
            }
        }
        return 0;
    }
    // Compares bits, so 0.0 and -0.0 differ, and the sign of the result does not tell which number
    // is larger.
    return CompareLittleEndianBytes(a.Data(), b.Data(), 3);
}

} // namespace rudsdk_20102
