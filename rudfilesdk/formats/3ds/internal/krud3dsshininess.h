// Internal to the 3DS reader and writer: a material's shininess as the file
// holds it and as a Phong material's "ShininessExponent".
//
// The file holds a percentage, 0 to 100 %, which other readers hand on as
// it is. The exponent is 2 to the power of ten times that fraction, so 1 to
// 1024 over the whole range; the writer takes the logarithm back. Each is
// the other's inverse, so that a value read and written again keeps its
// percentage, and an exponent written and read keeps the one its
// percentage gives however often it goes round.
#ifndef RUDFILESDK_FORMATS_3DS_INTERNAL_KRUD3DSSHININESS_H
#define RUDFILESDK_FORMATS_3DS_INTERNAL_KRUD3DSSHININESS_H

#include <algorithm>
#include <cmath>

namespace rudsdk_20102 {

// The exponent of the file's shininess fraction; a fraction outside 0 to 1,
// which no tool writes, is taken as the nearest end, and one that is not a
// number as 0.
inline double K3dsShininessExponent(float shininess)
{
    const double fraction = std::isnan(shininess) ? 0.0 : std::clamp(double(shininess), 0.0, 1.0);
    return std::pow(2.0, 10.0 * fraction);
}

// The shininess fraction of an exponent: within 0 to 1, an exponent below 1
// (or not a number) giving 0 and one above 1024 giving 1.
inline float K3dsShininessOfExponent(double exponent)
{
    const double fraction = std::log2(exponent) / 10.0;
    return fraction > 0.0 ? static_cast<float>(std::min(fraction, 1.0)) : 0.0f;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_INTERNAL_KRUD3DSSHININESS_H
