#ifndef RUDFILESDK_OBJECTMODEL_RUDDISTANCE_H
#define RUDFILESDK_OBJECTMODEL_RUDDISTANCE_H

// rudDistance: a length as a float value in a system unit.

#include "rudfilesdk/objectmodel/krudsystemunit.h"

namespace rudsdk_20102 {

class KString;

class rudDistance
{
public:
    // 0 centimetres.
    rudDistance() : mValue(0.0f), mUnit(1.0, 1.0) {}
    rudDistance(float value, const KRudSystemUnit& unit) : mValue(value), mUnit(unit) {}

    // The value in the unit named by unitName, compared without case: "mm",
    // "cm", "dm", "m", "km" with their singular and plural names in both
    // spellings ("meter", "metres" ...), "in", "inch", "inches", "\"", "ft",
    // "foot", "feet", "'", "yd", "yard", "yards", "mi", "mile", "miles".
    // Any other name, and a null one, gives the centimetre.
    static rudDistance rudDistanceFromText(float value, const char* unitName);

    float GetValue() const { return mValue; }
    const KRudSystemUnit& GetUnit() const { return mUnit; }

    // The unit's abbreviation ("m", "in" ...) or "custom unit".
    KString GetUnitText() const;
    // The value expressed in unit.
    float ValueAs(const KRudSystemUnit& unit) const;
    float GetValueInInches() const;

    // Equal values and equal units (KRudSystemUnit::operator==).
    bool operator==(const rudDistance& other) const;
    bool operator!=(const rudDistance& other) const { return !(*this == other); }

private:
    float mValue;
    KRudSystemUnit mUnit;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_RUDDISTANCE_H
