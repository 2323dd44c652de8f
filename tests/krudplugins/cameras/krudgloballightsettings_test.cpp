/*
 * Checks the scene-wide light settings: ambient colour, fog, shadow intensity and a list of shadow
 * planes. The settings are plain values that need no manager, so each test makes its own object on
 * the stack. ExpectDefaults describes the default state once and is applied to a new object and to
 * a restored one, which must therefore agree. The other tests cover the limits that the setters
 * keep, access to planes by index, and assignment, which gives the target planes of its own.
 */
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"

#include <gtest/gtest.h>

#include "rudfilesdk/base/kerror.h"

using namespace rudsdk_20102;

namespace {

void ExpectColor(const KRudColor& color, double red, double green, double blue, double alpha)
{
    EXPECT_EQ(color.GetRed(), red);
    EXPECT_EQ(color.GetGreen(), green);
    EXPECT_EQ(color.GetBlue(), blue);
    EXPECT_EQ(color.GetAlpha(), alpha);
}

void ExpectDefaults(const KRudGlobalLightSettings& settings)
{
    ExpectColor(settings.GetAmbientColor(), 0.4, 0.4, 0.4, 0.0);
    EXPECT_FALSE(settings.GetFogEnable());
    ExpectColor(settings.GetFogColor(), 1.0, 1.0, 1.0, 0.0);
    EXPECT_EQ(settings.GetFogMode(), 0);
    EXPECT_EQ(settings.GetFogStart(), 0.3);
    EXPECT_EQ(settings.GetFogEnd(), 1000.0);
    EXPECT_EQ(settings.GetFogDensity(), 0.002);
    EXPECT_FALSE(settings.GetShadowEnable());
    EXPECT_EQ(settings.GetShadowIntensity(), 0.0);
    EXPECT_EQ(settings.GetShadowPlaneCount(), 0);
}

// The height goes only into the Y part of the origin, where mOrigin[1] later tells which plane was
// stored at an index.
KRudShadowPlane Plane(double height)
{
    KRudShadowPlane plane;
    plane.mOrigin = KRudVector4(0.0, height, 0.0, 0.0);
    return plane;
}

}  // namespace

TEST(KRudGlobalLightSettings, FogRangeStaysOrdered)
{
    KRudGlobalLightSettings settings;
    ExpectDefaults(settings);
    struct Case {
        double start, end;    // before
        bool setStart;        // else the end is set
        double value;
        double startAfter, endAfter;
    };
    // Only the value being set is adjusted, never the other end of the range: a start of 2000
    // becomes 1000, and the end stays at 1000.
    const Case cases[] = {
        {0.3, 1000.0, true, 2000.0, 1000.0, 1000.0},  // start past the end stops at it
        {0.3, 1000.0, true, -5.0, 0.0, 1000.0},       // negative start is 0
        {0.3, 1000.0, true, 500.0, 500.0, 1000.0},
        {0.3, 1000.0, false, 0.1, 0.3, 0.3},          // end before the start stops at it
        {0.3, 1000.0, false, 50.0, 0.3, 50.0},
    };
    for (const Case& c : cases) {
        // Puts the range back to 0.3 and 1000 before each row. Otherwise the start of 500 from the
        // third row would stop the fourth row's end at 500 instead of 0.3.
        settings.RestoreDefaultSettings();
        if (c.setStart)
            settings.SetFogStart(c.value);
        else
            settings.SetFogEnd(c.value);
        EXPECT_EQ(settings.GetFogStart(), c.startAfter) << c.value;
        EXPECT_EQ(settings.GetFogEnd(), c.endAfter) << c.value;
    }
}

TEST(KRudGlobalLightSettings, ShadowIntensityStaysWithinRange)
{
    KRudGlobalLightSettings settings;
    // Pairs of the value set and the value read back. The range is 0 to 300 with both ends
    // included: 500 comes down to 300 and -1 goes up to 0.
    const double cases[][2] = {{500.0, 300.0}, {-1.0, 0.0}, {300.0, 300.0}, {42.5, 42.5}};
    for (const auto& c : cases) {
        settings.SetShadowIntensity(c[0]);
        EXPECT_EQ(settings.GetShadowIntensity(), c[1]) << c[0];
    }
}

TEST(KRudGlobalLightSettings, ShadowPlanesAreCheckedByIndex)
{
    KRudGlobalLightSettings settings;
    // -1 is the id before anything has failed. The refused lookup below replaces it.
    EXPECT_EQ(settings.GetError().GetLastErrorID(), -1);
    EXPECT_EQ(settings.GetShadowPlane(0), nullptr);
    EXPECT_EQ(settings.GetError().GetLastErrorID(), KRudGlobalLightSettings::eINDEX_OUT_OF_RANGE);
    EXPECT_STREQ(settings.GetError().GetLastErrorString(), "Index out of range.");

    const KRudShadowPlane fresh;
    EXPECT_TRUE(fresh.mEnable);
    EXPECT_EQ(fresh.mNormal[1], 1.0);
    EXPECT_EQ(fresh.mNormal[3], 0.0);
    EXPECT_EQ(fresh.mOrigin[3], 0.0);
    // Each plane's height equals its index, so plane 5 is expected at 5.0, and an index of 6,
    // equal to the count, is already outside.
    for (int i = 0; i < 6; ++i)
        settings.AddShadowPlane(Plane(i));
    ASSERT_EQ(settings.GetShadowPlaneCount(), 6);
    for (int index : {-1, 6, 1 << 30})
        EXPECT_EQ(settings.GetShadowPlane(index), nullptr) << index;
    ASSERT_NE(settings.GetShadowPlane(5), nullptr);
    EXPECT_EQ(settings.GetShadowPlane(5)->mOrigin[1], 5.0);
    settings.GetShadowPlane(0)->mEnable = false;  // the stored plane
    EXPECT_FALSE(settings.GetShadowPlane(0)->mEnable);
    settings.RemoveAllShadowPlanes();
    EXPECT_EQ(settings.GetShadowPlaneCount(), 0);
}

TEST(KRudGlobalLightSettings, AssignmentAndRestore)
{
    KRudGlobalLightSettings source;
    source.SetAmbientColor(KRudColor(0.1, 0.2, 0.3, 0.4));
    source.SetFogEnable(true);
    source.SetFogColor(KRudColor(0.5, 0.6, 0.7, 0.8));
    source.SetFogMode(2);
    // Neither value is adjusted on the way: 50 lies above the default start of 0.3, and 10 then
    // lies below 50.
    source.SetFogEnd(50.0);
    source.SetFogStart(10.0);
    source.SetFogDensity(0.5);
    source.SetShadowEnable(true);
    source.SetShadowIntensity(75.0);
    source.AddShadowPlane(Plane(1.0));
    source.AddShadowPlane(Plane(2.0));

    KRudGlobalLightSettings target;
    // The target begins with more planes than the source. Ending up with 2 shows that assignment
    // replaces the list and does not append to it, which would give 7.
    for (int i = 0; i < 5; ++i)
        target.AddShadowPlane(Plane(9.0));
    target = source;
    ExpectColor(target.GetAmbientColor(), 0.1, 0.2, 0.3, 0.4);
    EXPECT_TRUE(target.GetFogEnable());
    ExpectColor(target.GetFogColor(), 0.5, 0.6, 0.7, 0.8);
    EXPECT_EQ(target.GetFogMode(), 2);
    EXPECT_EQ(target.GetFogStart(), 10.0);
    EXPECT_EQ(target.GetFogEnd(), 50.0);
    EXPECT_EQ(target.GetFogDensity(), 0.5);
    EXPECT_TRUE(target.GetShadowEnable());
    EXPECT_EQ(target.GetShadowIntensity(), 75.0);
    ASSERT_EQ(target.GetShadowPlaneCount(), 2);
    EXPECT_EQ(target.GetShadowPlane(1)->mOrigin[1], 2.0);
    EXPECT_NE(target.GetShadowPlane(0), source.GetShadowPlane(0));

    // An assignment that emptied its own list before reading the other one would lose both planes
    // here.
    target = target;
    EXPECT_EQ(target.GetShadowPlaneCount(), 2);
    target.RestoreDefaultSettings();
    ExpectDefaults(target);
}
