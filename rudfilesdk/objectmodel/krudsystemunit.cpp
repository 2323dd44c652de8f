#include "rudfilesdk/objectmodel/krudsystemunit.h"

#include <cmath>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

namespace {

constexpr double kTolerance = 1e-6;
constexpr double kSmallestScale = 2.220446049250313e-16;

struct NamedUnit {
    const KRudSystemUnit* mUnit;
    const char* mAbbreviation;
    const char* mName;
};

constexpr NamedUnit kNamedUnits[] = {
    {&KRudSystemUnit::mm, "mm", "millimeter"}, {&KRudSystemUnit::cm, "cm", "centimeter"},
    {&KRudSystemUnit::dm, "dm", "decimeter"},  {&KRudSystemUnit::m, "m", "meter"},
    {&KRudSystemUnit::km, "km", "kilometer"},  {&KRudSystemUnit::Inch, "in", "inch"},
    {&KRudSystemUnit::Foot, "ft", "foot"},     {&KRudSystemUnit::Yard, "yd", "yard"},
    {&KRudSystemUnit::Mile, "mi", "mile"},
};

}  // namespace

bool KRudSystemUnit::operator==(const KRudSystemUnit& other) const
{
    return std::fabs(mScaleFactor - other.mScaleFactor) <= kTolerance &&
           std::fabs(mMultiplier - other.mMultiplier) <= kTolerance;
}

double KRudSystemUnit::GetConversionFactorTo(const KRudSystemUnit& target) const
{
    double scale = mScaleFactor;
    if (std::fabs(scale) <= kSmallestScale) scale = scale > 0.0 ? kSmallestScale : -kSmallestScale;
    return scale / target.mScaleFactor;
}

KString KRudSystemUnit::GetScaleFactorAsString(bool abbreviated) const
{
    for (const NamedUnit& named : kNamedUnits)
        if (*this == *named.mUnit) return abbreviated ? named.mAbbreviation : named.mName;
    return "custom unit";
}

}  // namespace rudsdk_20102
