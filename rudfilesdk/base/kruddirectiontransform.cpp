#include "rudfilesdk/base/kruddirectiontransform.h"

#include <cmath>

#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudnearestplace.h"

namespace rudsdk_20102 {

namespace {

void DivideByLargest(double* m)
{
    double largest = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            largest = std::fmax(largest, std::fabs(m[4 * r + c]));
    if (!(largest > 0.0) || !std::isfinite(largest))
        return;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] /= largest;
}

// direction through the 3 x 3 part of m, of unit length; direction itself
// where m leaves it no length.
KRudVector4 UnitThrough(const double* m, const KRudVector4& direction)
{
    double turned[3];
    MatrixTransformVector(turned, m, direction.Data());
    const double length = std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
    if (!(length > 0.0) || !std::isfinite(length))
        return direction;
    return KRudVector4(turned[0] / length, turned[1] / length, turned[2] / length, direction[3]);
}

}  // namespace

KRudDirectionTransform::KRudDirectionTransform(const KRudAffineMatrix& place)
{
    Matrix44Copy(mLinear, place.Data());
    DivideByLargest(mLinear);
    Matrix33Cofactors(mNormal, mLinear);
    // Decided on the scaled part, whose determinant a tiny or a huge
    // scaling leaves within the doubles.
    mMirrors = KRudDeterminant33(mLinear) < 0.0;
    // The cofactors of a mirror are the inverse transpose turned round.
    if (mMirrors) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mNormal[4 * r + c] = -mNormal[4 * r + c];
    }
    DivideByLargest(mNormal);
}

KRudVector4 KRudDirectionTransform::Normal(const KRudVector4& normal) const
{
    return UnitThrough(mNormal, normal);
}

KRudVector4 KRudDirectionTransform::Tangent(const KRudVector4& tangent) const
{
    return UnitThrough(mLinear, tangent);
}

}  // namespace rudsdk_20102
