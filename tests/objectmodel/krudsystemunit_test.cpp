/*
 * Pins down how a unit built from a scale and a multiplier is named, compared and converted. The
 * tests build units directly or read predefined ones, then look at them through their names, the
 * equality operators and the conversion factor. None of them changes a unit, so they can run in
 * any order. Factors are compared exactly, so even a change in rounding makes a test fail.
 */
#include "rudfilesdk/objectmodel/krudsystemunit.h"

#include <gtest/gtest.h>

#include "rudfilesdk/base/kstring.h"

using namespace rudsdk_20102;

TEST(KRudSystemUnit, AMultiplierOtherThanOneMakesACustomUnit)
{
    const KRudSystemUnit inch(2.54, 1.0);
    EXPECT_EQ(inch, KRudSystemUnit::Inch);
    EXPECT_STREQ(inch.GetUnitName().Buffer(), "Inches");
    EXPECT_STREQ(inch.GetScaleFactorAsString(true).Buffer(), "in");

    // The multiplier is stored as 2.54 x 2 = 5.08, which no predefined unit has.
    const KRudSystemUnit doubled(2.54, 2.0);
    // The scale comes back as it was passed in, 2.54 and not the product 5.08, so equal scale
    // factors alone do not make two units equal.
    EXPECT_EQ(doubled.GetScaleFactor(), 2.54);
    EXPECT_NE(doubled, KRudSystemUnit::Inch);
    EXPECT_STREQ(doubled.GetUnitName().Buffer(), "Custom unit");
    EXPECT_STREQ(doubled.GetScaleFactorAsString(true).Buffer(), "custom unit");
    EXPECT_STREQ(doubled.GetScaleFactorAsString(false).Buffer(), "custom unit");
    // Doubling a unit of scale 1 stores 2 as multiplier: still not the centimetre.
    EXPECT_NE(KRudSystemUnit(1.0, 2.0), KRudSystemUnit::cm);
}

TEST(KRudSystemUnit, EqualityToleratesOneMillionth)
{
    // These scales differ by 0.0000005, which is under the tolerance; the next pair differs by
    // 0.00001, ten times over it.
    EXPECT_EQ(KRudSystemUnit(1.0, 1.0), KRudSystemUnit(1.0000005, 1.0));
    EXPECT_NE(KRudSystemUnit(1.0, 1.0), KRudSystemUnit(1.00001, 1.0));
    // The lookup of the name has the same tolerance: 0.0000005 away from 30.48 still counts as a
    // foot.
    EXPECT_STREQ(KRudSystemUnit(30.4800005, 1.0).GetUnitName().Buffer(), "Feet");
}

TEST(KRudSystemUnit, ConversionFactorOfAZeroUnitKeepsItsSign)
{
    // The factor is this unit's scale divided by the target's: 1 / 100 here, 100 / 1 in the next
    // check.
    EXPECT_EQ(KRudSystemUnit::cm.GetConversionFactorTo(KRudSystemUnit::m), 0.01);
    EXPECT_EQ(KRudSystemUnit::m.GetConversionFactorTo(KRudSystemUnit::cm), 100.0);
    // Zero is not greater than 0, so it takes the negative sign.
    EXPECT_EQ(KRudSystemUnit(0.0, 1.0).GetConversionFactorTo(KRudSystemUnit::m),
              -2.220446049250313e-16 / 100.0);
    // A scale this close to zero is replaced by the double epsilon with the scale's sign, then
    // divided by the target's scale, here 1.
    EXPECT_EQ(KRudSystemUnit(-1e-30, 1.0).GetConversionFactorTo(KRudSystemUnit::cm),
              -2.220446049250313e-16);
    EXPECT_EQ(KRudSystemUnit(1e-30, 1.0).GetConversionFactorTo(KRudSystemUnit::dm),
              2.220446049250313e-16 / 10.0);
}

TEST(KRudSystemUnit, PredefinedTableListsNineUnitsByName)
{
    const char* const names[] = {"Millimeters", "Centimeters", "Decimeters", "Meters", "Kilometers",
                                 "Inches",      "Feet",        "Yards",      "Miles"};
    const char* const abbreviations[] = {"mm", "cm", "dm", "m", "km", "in", "ft", "yd", "mi"};
    const char* const singulars[] = {"millimeter", "centimeter", "decimeter", "meter", "kilometer",
                                     "inch",       "foot",       "yard",      "mile"};
    // The name arrays below have nine entries each, so a longer table must stop the build rather
    // than let the loop read past their ends.
    static_assert(KRudSystemUnit::kPredefinedUnitCount == 9, "nine predefined units");
    for (int i = 0; i < KRudSystemUnit::kPredefinedUnitCount; ++i) {
        const KRudSystemUnit& unit = KRudSystemUnit::sPredefinedUnits[i];
        EXPECT_STREQ(unit.GetUnitName().Buffer(), names[i]) << i;
        EXPECT_STREQ(unit.GetScaleFactorAsString(true).Buffer(), abbreviations[i]) << i;
        EXPECT_STREQ(unit.GetScaleFactorAsString(false).Buffer(), singulars[i]) << i;
    }
    EXPECT_EQ(KRudSystemUnit::sPredefinedUnits[8].GetScaleFactor(), 160934.721869444);
}
