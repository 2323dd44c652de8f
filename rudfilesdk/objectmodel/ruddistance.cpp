/*
 * Makes distances from a number and a unit name and expresses them in other units. A name is
 * looked up in a fixed table of spellings, and the value is stored as given beside its unit.
 * Conversion happens only when ValueAs is called.
 */
#include "rudfilesdk/objectmodel/ruddistance.h"

#include <strings.h>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

namespace {

struct UnitNames {
    // Holds the unit's address, so the table does not depend on the unit having been constructed
    // first.
    const KRudSystemUnit* mUnit;
    // Rows with fewer than five names end in null pointers, which the search skips.
    const char* mNames[5];
};

const UnitNames kUnitNames[] = {
    {&KRudSystemUnit::mm, {"mm", "millimeter", "millimetre", "millimeters", "millimetres"}},
    {&KRudSystemUnit::cm, {"cm", "centimeter", "centimetre", "centimeters", "centimetres"}},
    {&KRudSystemUnit::dm, {"dm", "decimeter", "decimetre", "decimeters", "decimetres"}},
    {&KRudSystemUnit::m, {"m", "meter", "metre", "meters", "metres"}},
    {&KRudSystemUnit::km, {"km", "kilometer", "kilometre", "kilometers", "kilometres"}},
    {&KRudSystemUnit::Inch, {"in", "inch", "\"", "inches"}},
    {&KRudSystemUnit::Foot, {"ft", "foot", "'", "feet"}},
    {&KRudSystemUnit::Yard, {"yd", "yard", "yards"}},
    {&KRudSystemUnit::Mile, {"mi", "mile", "miles"}},
};

const KRudSystemUnit& UnitFromName(const char* name)
{
    if (name) {
        for (const UnitNames& entry : kUnitNames)
            for (const char* candidate : entry.mNames)
                if (candidate && strcasecmp(name, candidate) == 0) return *entry.mUnit;
    }
    return KRudSystemUnit::cm;
}

}  // namespace

rudDistance rudDistance::rudDistanceFromText(float value, const char* unitName)
{
    return rudDistance(value, UnitFromName(unitName));
}

KString rudDistance::GetUnitText() const { return mUnit.GetScaleFactorAsString(true); }

float rudDistance::ValueAs(const KRudSystemUnit& unit) const
{
    // The stored value is left alone; 2 feet asked for in inches gives 24, up to float rounding.
    return static_cast<float>(mValue * mUnit.GetConversionFactorTo(unit));
}

float rudDistance::GetValueInInches() const
{
    return ValueAs(KRudSystemUnit::Inch);
}

bool rudDistance::operator==(const rudDistance& other) const
{
    // Nothing is converted here: 1 m and 100 cm differ, because the values 1 and 100 do.
    return mValue == other.mValue && mUnit == other.mUnit;
}

}  // namespace rudsdk_20102
