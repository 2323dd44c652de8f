/*
 * Checks that global settings keep their axis system and units in properties, and that these
 * properties are what the getters answer from. The tests write through the setters and read single
 * properties, or edit a property and read the assembled axis system back. Small helpers get and
 * set properties by name, and one list of integer names is shared, so its order matters to the
 * expected arrays. Copies, both kinds of clone and creation inside a scene are covered as well.
 */
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "rudfilesdk/objectmodel/krudpropertyiterator.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using GlobalSettingsTest = SceneManagerTest;

// The assertion returns from this helper only, so after a failed Set the calling test still runs
// on.
void SetInt(const KRudObject* object, const char* name, int value)
{
    ASSERT_TRUE(object->FindProperty(name).Set(&value, eRUD_INTEGER)) << name;
}

int GetInt(const KRudObject* object, const char* name)
{
    return KRudGet<rudInteger1>(object->FindProperty(name));
}

double GetDouble(const KRudObject* object, const char* name)
{
    return KRudGet<rudDouble1>(object->FindProperty(name));
}

// Axes are counted from zero here: up is 1 (Y), front is 2 (Z) and the coordinate axis is 0 (X),
// all with positive signs. Coordinate system 0 is the right-handed one.
void ExpectYUpRightHanded(const KRudAxisSystem& system)
{
    EXPECT_EQ(system.mUpAxis, 1);
    EXPECT_EQ(system.mUpSign, 1);
    EXPECT_EQ(system.mFrontAxis, 2);
    EXPECT_EQ(system.mFrontSign, 1);
    EXPECT_EQ(system.mCoorAxis, 0);
    EXPECT_EQ(system.mCoorSign, 1);
    EXPECT_EQ(system.GetCoorSystem(), 0);
}

// The first six names describe the axis system and the last two the original up axis. Tests index
// this array alongside their expected values, so a new name must not disturb that order.
const char* const kIntNames[] = {"UpAxis",        "UpAxisSign",     "FrontAxis",
                                 "FrontAxisSign", "CoordAxis",      "CoordAxisSign",
                                 "OriginalUpAxis", "OriginalUpAxisSign"};

}  // namespace

TEST_F(GlobalSettingsTest, FreshSettingsAreYUpRightHandedInCentimetres)
{
    // The first object builds the class defaults, the second inherits them.
    for (const char* name : {"first", "second"}) {
        KRudGlobalSettings* settings = KRudGlobalSettings::Create(mManager, name);
        ASSERT_NE(settings, nullptr);
        ExpectYUpRightHanded(settings->GetAxisSystem());
        EXPECT_EQ(settings->GetSystemUnit(), KRudSystemUnit::cm) << name;

        std::vector<std::string> names;
        KRudPropertyIterator iterator(settings);
        for (iterator.First(); iterator.GetProperty().IsValid(); iterator.Next())
            names.push_back(iterator.GetProperty().GetName().Buffer());
        const std::vector<std::string> expected = {
            "UpAxis",         "UpAxisSign",         "FrontAxis",       "FrontAxisSign",
            "CoordAxis",      "CoordAxisSign",      "OriginalUpAxis",  "OriginalUpAxisSign",
            "UnitScaleFactor", "OriginalUnitScaleFactor"};
        EXPECT_EQ(names, expected) << name;
        // Listed in the order of kIntNames. The -1 belongs to OriginalUpAxis, which unlike UpAxis
        // starts without a real axis index.
        const int defaults[] = {1, 1, 2, 1, 0, 1, -1, 1};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(GetInt(settings, kIntNames[i]), defaults[i]) << name << " " << kIntNames[i];
        EXPECT_EQ(GetDouble(settings, "UnitScaleFactor"), 1.0);
        EXPECT_EQ(GetDouble(settings, "OriginalUnitScaleFactor"), 1.0);
    }
}

TEST_F(GlobalSettingsTest, PropertyEditsWinOverTheStoredSystem)
{
    KRudGlobalSettings* settings = KRudGlobalSettings::Create(mManager, "GlobalSettings");
    SetInt(settings, "UpAxis", 2);
    int sign = 0;
    // The property counts axes from 0 and GetUpVector from 1, so the value 2 written above comes
    // back as 3.
    EXPECT_EQ(settings->GetAxisSystem().GetUpVector(sign), 3);  // Z up
    EXPECT_EQ(sign, 1);

    // Up 3 is stored as axis 2 with sign 1, front -2 as axis 1 with sign -1, and coordinate system
    // 1 as axis 0 with sign -1.
    settings->SetAxisSystem(KRudAxisSystem(3, -2, 1));
    SetInt(settings, "OriginalUpAxis", 2);
    // Covers only the six axis system properties; OriginalUpAxis is checked on its own below.
    const int expected[] = {2, 1, 1, -1, 0, -1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GetInt(settings, kIntNames[i]), expected[i]) << kIntNames[i];
    EXPECT_EQ(settings->GetAxisSystem().GetCoorSystem(), 1);
    // SetAxisSystem leaves the original axis alone.
    settings->SetAxisSystem(KRudAxisSystem::SceneDefault);
    EXPECT_EQ(GetInt(settings, "OriginalUpAxis"), 2);

    // Signs a file may hold are read without overflow.
    for (const char* name : {"UpAxisSign", "FrontAxisSign", "CoordAxisSign"})
        SetInt(settings, name, INT_MAX);
    // Multiplying just two signs of 2147483647 would overflow an int, yet the handedness still has
    // to come out as 1.
    EXPECT_EQ(settings->GetAxisSystem().GetCoorSystem(), 1);
}

TEST_F(GlobalSettingsTest, SystemUnitKeepsTheScaleFactorOnly)
{
    KRudGlobalSettings* settings = KRudGlobalSettings::Create(mManager, "GlobalSettings");
    // The multiplier 2.0 is dropped: only the factor 2.54 is stored, so the unit read back equals
    // an inch.
    settings->SetSystemUnit(KRudSystemUnit(2.54, 2.0));
    EXPECT_EQ(GetDouble(settings, "UnitScaleFactor"), 2.54);
    EXPECT_EQ(settings->GetSystemUnit(), KRudSystemUnit::Inch);
    EXPECT_EQ(GetDouble(settings, "OriginalUnitScaleFactor"), 1.0);
}

TEST_F(GlobalSettingsTest, CopyFromAndClonesCarryEveryValue)
{
    KRudGlobalSettings* source = KRudGlobalSettings::Create(mManager, "GlobalSettings");
    source->SetAxisSystem(KRudAxisSystem::ZUpRightHanded);
    // Both original values differ from the defaults -1 and 1, so a copy that skips them is
    // noticed.
    SetInt(source, "OriginalUpAxis", 0);
    SetInt(source, "OriginalUpAxisSign", -1);
    source->SetSystemUnit(KRudSystemUnit::m);
    // The variable has to be a double, because eRUD_NUMBER tells Set to read one.
    const double original = 2.54;
    ASSERT_TRUE(source->FindProperty("OriginalUnitScaleFactor").Set(&original, eRUD_NUMBER));

    // Integers are compared with the source, while the scale factors and the up axis are compared
    // with fixed numbers. A metre is 100 centimetres, hence 100.0, and Z up reads as 3.
    auto expectSourceValues = [&](const KRudGlobalSettings* copy, const char* what) {
        for (const char* name : kIntNames)
            EXPECT_EQ(GetInt(copy, name), GetInt(source, name)) << what << " " << name;
        EXPECT_EQ(GetDouble(copy, "UnitScaleFactor"), 100.0) << what;
        EXPECT_EQ(GetDouble(copy, "OriginalUnitScaleFactor"), 2.54) << what;
        int sign = 0;
        EXPECT_EQ(copy->GetAxisSystem().GetUpVector(sign), 3) << what;
    };

    KRudGlobalSettings* target = KRudGlobalSettings::Create(mManager, "target");
    target->CopyFrom(*source);
    expectSourceValues(target, "CopyFrom");
    EXPECT_STREQ(target->GetName(), "target");

    KRudObject* container = KRudObject::Create(mManager, "container");
    for (int cloneType : {1, 2}) {
        KRudGlobalSettings* clone = source->TypedClone(container, cloneType);
        ASSERT_NE(clone, nullptr) << cloneType;
        EXPECT_STREQ(clone->GetName(), "GlobalSettings");
        // Only type 1 stays tied to the source, yet both types have to show the same values.
        EXPECT_EQ(clone->IsAReferenceTo(), cloneType == 1);
        expectSourceValues(clone, cloneType == 1 ? "instance" : "copy");
        EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(clone));
    }
    // No object comes back for clone type 3, even with a container, nor for type 0 without one.
    EXPECT_EQ(source->Clone(container, 3), nullptr);
    EXPECT_EQ(source->Clone(nullptr, 0), nullptr);
}

TEST_F(GlobalSettingsTest, CreateInSceneJoinsTheScene)
{
    KRudObject* scene = KRudObject::Create(mManager, "scene");
    KRudGlobalSettings* settings = KRudGlobalSettings::CreateInScene(scene, "GlobalSettings");
    ASSERT_NE(settings, nullptr);
    // Looks the settings up by class and name among the sources of the scene's root property,
    // which shows that creation also made the connection.
    EXPECT_EQ(KRudProperty(scene->GetRootProperty()).FindSrcObjectOfClass(KRudGlobalSettings::ClassId,
                                                                          "GlobalSettings"),
              settings);
    EXPECT_EQ(settings->GetRudSdkManager(), mManager);
    EXPECT_EQ(KRudGlobalSettings::CreateInScene(nullptr, "GlobalSettings"), nullptr);
}
