#ifndef RUDFILESDK_OBJECTMODEL_KRUDSYSTEMUNIT_H
#define RUDFILESDK_OBJECTMODEL_KRUDSYSTEMUNIT_H

// KRudSystemUnit: a length unit, as centimetres per unit and a multiplier.
//
// Nine units are predefined (millimetre to mile, multiplier 1). Units are
// compared, named and converted with a tolerance of 1e-6, so a unit read
// back from a file as 2.5400001 is still the inch.

namespace rudsdk_20102 {

class KString;

class KRudSystemUnit
{
public:
    // A multiplier other than 1 is stored multiplied by the scale factor.
    constexpr KRudSystemUnit(double scaleFactor, double multiplier)
        : mScaleFactor(scaleFactor),
          mMultiplier(multiplier == 1.0 ? multiplier : scaleFactor * multiplier)
    {
    }

    // The predefined units, all with multiplier 1.
    static const KRudSystemUnit mm;
    static const KRudSystemUnit cm;
    static const KRudSystemUnit dm;
    static const KRudSystemUnit m;
    static const KRudSystemUnit km;
    static const KRudSystemUnit Inch;
    static const KRudSystemUnit Foot;
    static const KRudSystemUnit Yard;
    static const KRudSystemUnit Mile;

    // The predefined units in the order unit lists show them: mm, cm, dm,
    // m, km, inch, foot, yard, mile.
    static constexpr int kPredefinedUnitCount = 9;
    static const KRudSystemUnit sPredefinedUnits[kPredefinedUnitCount];

    // Centimetres per unit.
    double GetScaleFactor() const { return mScaleFactor; }

    // Both factors within 1e-6.
    bool operator==(const KRudSystemUnit& other) const;
    bool operator!=(const KRudSystemUnit& other) const { return !(*this == other); }

    // This scale factor over the target's. A scale factor of magnitude
    // 2.220446e-16 or less counts as that value with its sign, so a zero
    // unit never yields 0.
    double GetConversionFactorTo(const KRudSystemUnit& target) const;

    // "mm", "cm", ... "mi" (abbreviated) or "millimeter", "centimeter", ...
    // "mile" for a predefined unit; "custom unit" for any other.
    KString GetScaleFactorAsString(bool abbreviated = true) const;
    // "Millimeters", "Centimeters", ... "Miles" for a predefined unit;
    // "Custom unit" for any other.
    KString GetUnitName() const;

private:
    double mScaleFactor;
    double mMultiplier;
};

inline constexpr KRudSystemUnit KRudSystemUnit::mm{0.1, 1.0};
inline constexpr KRudSystemUnit KRudSystemUnit::cm{1.0, 1.0};
inline constexpr KRudSystemUnit KRudSystemUnit::dm{10.0, 1.0};
inline constexpr KRudSystemUnit KRudSystemUnit::m{100.0, 1.0};
inline constexpr KRudSystemUnit KRudSystemUnit::km{100000.0, 1.0};
inline constexpr KRudSystemUnit KRudSystemUnit::Inch{2.54, 1.0};
inline constexpr KRudSystemUnit KRudSystemUnit::Foot{30.48, 1.0};
inline constexpr KRudSystemUnit KRudSystemUnit::Yard{91.44, 1.0};
inline constexpr KRudSystemUnit KRudSystemUnit::Mile{160934.721869444, 1.0};
inline constexpr KRudSystemUnit KRudSystemUnit::sPredefinedUnits[kPredefinedUnitCount]{
    mm, cm, dm, m, km, Inch, Foot, Yard, Mile};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSYSTEMUNIT_H
