/*
 * Checks how an axis system turns three signed codes into axes and signs, and how it works out its
 * handedness from those fields. The constructor stores an axis and a sign for up, front and the
 * third direction; GetCoorSystem and GetUpVector then read these fields, so editing a field later
 * changes their answers. Worked cases, a sweep over the regular codes, the predefined systems and
 * extreme values are covered.
 */
#include "rudfilesdk/krudplugins/documents/krudaxissystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace rudsdk_20102;

namespace {

// Axes are zero-based here, with 0 for X, 1 for Y and 2 for Z, while the constructor's up code and
// GetUpVector count from 1. Signs are 1 or -1.
struct Fields {
    int mUpAxis, mUpSign, mFrontAxis, mFrontSign, mCoorAxis, mCoorSign;
};

void ExpectFields(const KRudAxisSystem& system, const Fields& expected, const char* what)
{
    EXPECT_EQ(system.mUpAxis, expected.mUpAxis) << what;
    EXPECT_EQ(system.mUpSign, expected.mUpSign) << what;
    EXPECT_EQ(system.mFrontAxis, expected.mFrontAxis) << what;
    EXPECT_EQ(system.mFrontSign, expected.mFrontSign) << what;
    EXPECT_EQ(system.mCoorAxis, expected.mCoorAxis) << what;
    EXPECT_EQ(system.mCoorSign, expected.mCoorSign) << what;
}

}  // namespace

TEST(KRudAxisSystem, WorkedSystems)
{
    struct Case {
        int up, front, coord;
        Fields fields;
        int upVector, coorSystem;
    };
    // The front code picks the first or second of the two axes that up leaves free. For 3, -2, 0
    // up is Z, X and Y remain, and 2 picks Y with sign -1. The third axis is X; Z cross -Y gives
    // +X, so its right-handed sign is 1. For a left-handed system that sign is reversed.
    const Case cases[] = {
        {2, 2, 0, {1, 1, 2, 1, 0, 1}, 2, 0},     // Y up, front Z, right-handed
        {3, -2, 0, {2, 1, 1, -1, 0, 1}, 3, 0},   // Z up, front -Y, right-handed
        {2, 2, 1, {1, 1, 2, 1, 0, -1}, 2, 1},    // Y up, front Z, left-handed
        {-1, 1, 0, {0, -1, 1, 1, 2, -1}, 1, 0},  // -X up, front Y
        {3, 1, 7, {2, 1, 0, 1, 1, -1}, 3, 1},    // any non-zero handedness is left
    };
    for (const Case& c : cases) {
        const KRudAxisSystem system(c.up, c.front, c.coord);
        const std::string what = std::to_string(c.up) + "," + std::to_string(c.front) + "," +
                                 std::to_string(c.coord);
        ExpectFields(system, c.fields, what.c_str());
        int sign = 0;
        EXPECT_EQ(system.GetUpVector(sign), c.upVector) << what;
        EXPECT_EQ(sign, c.fields.mUpSign) << what;
        EXPECT_EQ(system.GetCoorSystem(), c.coorSystem) << what;
    }
}

TEST(KRudAxisSystem, EverySystemReportsTheHandednessItWasBuiltWith)
{
    // Six up codes, four front codes and two handedness values make 48 systems.
    for (int up : {-3, -2, -1, 1, 2, 3})
        for (int front : {-2, -1, 1, 2})
            for (int coord : {0, 1}) {
                const KRudAxisSystem system(up, front, coord);
                EXPECT_EQ(system.GetCoorSystem(), coord) << up << "," << front << "," << coord;
                // The three axes are a permutation of X, Y, Z.
                EXPECT_EQ(system.mUpAxis + system.mFrontAxis + system.mCoorAxis, 3);
                // Three axes from 0 to 2 add up to 3 as 0, 1, 2 in some order or as 1, 1, 1.
                // Requiring front and up to differ rules out the second.
                EXPECT_NE(system.mFrontAxis, system.mUpAxis);
            }
}

TEST(KRudAxisSystem, MirroredSystemsHaveOppositeHandedness)
{
    // Flipping the sign of the third axis turns a right-handed system
    // left-handed and back.
    KRudAxisSystem system(3, -2, 0);
    system.mCoorSign = -system.mCoorSign;
    EXPECT_EQ(system.GetCoorSystem(), 1);
    system.mFrontSign = -system.mFrontSign;
    EXPECT_EQ(system.GetCoorSystem(), 0);
}

TEST(KRudAxisSystem, PredefinedSystems)
{
    const Fields zUp{2, 1, 1, -1, 0, 1};
    const Fields yUpRight{1, 1, 2, 1, 0, 1};
    const Fields yUpLeft{1, 1, 2, 1, 0, -1};
    ExpectFields(KRudAxisSystem::ZUpRightHanded, zUp, "ZUpRightHanded");
    ExpectFields(KRudAxisSystem::ZUpRightHandedFrontNegativeY, zUp, "ZUpRightHandedFrontNegativeY");
    ExpectFields(KRudAxisSystem::SceneDefault, yUpRight, "SceneDefault");
    ExpectFields(KRudAxisSystem::ImportDefault, yUpRight, "ImportDefault");
    ExpectFields(KRudAxisSystem::YUpRightHanded, yUpRight, "YUpRightHanded");
    ExpectFields(KRudAxisSystem::YUpLeftHanded, yUpLeft, "YUpLeftHanded");
    ExpectFields(KRudAxisSystem::YUpLeftHandedFrontZ, yUpLeft, "YUpLeftHandedFrontZ");
}

TEST(KRudAxisSystem, CodesAndFieldsOutOfRangeStayDefined)
{
    // Under the sanitizers: no overflow, no index out of bounds.
    const KRudAxisSystem extreme(INT_MIN, INT_MIN, INT_MIN);
    // The magnitude of INT_MIN does not fit an int, but that magnitude less one is exactly
    // INT_MAX, the zero-based axis expected here. Negating the code first would overflow.
    EXPECT_EQ(extreme.mUpAxis, INT_MAX);
    EXPECT_EQ(extreme.mUpSign, -1);
    EXPECT_EQ(extreme.GetCoorSystem(), 1);
    int sign = 0;
    // The stored axis is no real axis, and the reported up vector is then 2, the code for Y.
    EXPECT_EQ(extreme.GetUpVector(sign), 2);
    EXPECT_EQ(KRudAxisSystem(0, 0, 0).mUpAxis, -1);

    KRudAxisSystem edited(2, 2, 0);
    // The fields are public and can hold anything, so the handedness must be found without using
    // them unchecked as indexes or multiplying them into an overflow.
    edited.mUpAxis = INT_MIN;
    edited.mFrontAxis = INT_MAX;
    EXPECT_EQ(edited.GetCoorSystem(), 1);
    edited = KRudAxisSystem(2, 2, 0);
    edited.mUpSign = INT_MAX;
    edited.mFrontSign = INT_MAX;
    edited.mCoorSign = INT_MAX;
    EXPECT_EQ(edited.GetCoorSystem(), 1);
}
