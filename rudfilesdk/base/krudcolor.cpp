#include "rudfilesdk/base/krudcolor.h"

namespace rudsdk_20102 {

namespace {
// Written with two comparisons so that a not-a-number value passes through.
double ClampToUnit(double value)
{
    if (value < 0.0) {
        return 0.0;
    }
    if (value > 1.0) {
        return 1.0;
    }
    return value;
}
} // namespace

KRudColor::KRudColor(double red, double green, double blue, double alpha)
{
    Set(red, green, blue, alpha);
}

void KRudColor::Set(double red, double green, double blue, double alpha)
{
    mRed = ClampToUnit(red);
    mGreen = ClampToUnit(green);
    mBlue = ClampToUnit(blue);
    mAlpha = ClampToUnit(alpha);
}

} // namespace rudsdk_20102
