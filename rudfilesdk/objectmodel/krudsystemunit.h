#ifndef RUDFILESDK_OBJECTMODEL_KRUDSYSTEMUNIT_H
#define RUDFILESDK_OBJECTMODEL_KRUDSYSTEMUNIT_H

// KRudSystemUnit: a length unit, as centimetres per unit and a multiplier.

namespace rudsdk_20102 {

class KString;

class KRudSystemUnit
{
public:
    constexpr KRudSystemUnit(double scaleFactor, double multiplier)
        : mScaleFactor(scaleFactor), mMultiplier(multiplier)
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

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSYSTEMUNIT_H
