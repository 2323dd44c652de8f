/*
 * Recognises a unit by value rather than by identity: both naming methods search one table through
 * FindNamedUnit, which relies on the tolerant operator==, and fall back to a custom text when
 * nothing matches. Conversion does not use the table; it divides the two scale factors directly.
 */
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
    const char* mUnitName;
};

// In the order names are looked up.
constexpr NamedUnit kNamedUnits[] = {
    {&KRudSystemUnit::mm, "mm", "millimeter", "Millimeters"},
    {&KRudSystemUnit::cm, "cm", "centimeter", "Centimeters"},
    {&KRudSystemUnit::m, "m", "meter", "Meters"},
    {&KRudSystemUnit::km, "km", "kilometer", "Kilometers"},
    {&KRudSystemUnit::Inch, "in", "inch", "Inches"},
    {&KRudSystemUnit::Foot, "ft", "foot", "Feet"},
    {&KRudSystemUnit::Yard, "yd", "yard", "Yards"},
    {&KRudSystemUnit::Mile, "mi", "mile", "Miles"},
    {&KRudSystemUnit::dm, "dm", "decimeter", "Decimeters"},
};

const NamedUnit* FindNamedUnit(const KRudSystemUnit& unit)
{
    for (const NamedUnit& named : kNamedUnits)
        if (unit == *named.mUnit) return &named;
    return nullptr;
}

}  // namespace

bool KRudSystemUnit::operator==(const KRudSystemUnit& other) const
{
    // Both stored factors must agree, so 2.54 with multiplier 2, held as 2.54 and 5.08, is not
    // taken for the inch.
    return std::fabs(mScaleFactor - other.mScaleFactor) <= kTolerance &&
           std::fabs(mMultiplier - other.mMultiplier) <= kTolerance;
}

double KRudSystemUnit::GetConversionFactorTo(const KRudSystemUnit& target) const
{
    double scale = mScaleFactor;
    if (std::fabs(scale) <= kSmallestScale) scale = scale > 0.0 ? kSmallestScale : -kSmallestScale;
    // The centimetres cancel out: inch to millimetre is 2.54 / 0.1 = 25.4. The target's factor is
    // used as it is, so it must not be zero.
    return scale / target.mScaleFactor;
}

KString KRudSystemUnit::GetScaleFactorAsString(bool abbreviated) const
{
    const NamedUnit* named = FindNamedUnit(*this);
    if (!named) return "custom unit";
    return abbreviated ? named->mAbbreviation : named->mName;
}

KString KRudSystemUnit::GetUnitName() const
{
    const NamedUnit* named = FindNamedUnit(*this);
    return named ? named->mUnitName : "Custom unit";
}

}  // namespace rudsdk_20102
