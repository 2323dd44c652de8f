/*
 * Checks that the global camera settings take a default camera only by a known name, report why a
 * name was refused, and copy and restore as plain values. A refused call returns false and leaves
 * its reason in the error object that GetError gives.
 */
#include "rudfilesdk/krudplugins/krudglobalcamerasettings.h"

#include <gtest/gtest.h>

#include "rudfilesdk/base/kerror.h"

using namespace rudsdk_20102;

TEST(KRudGlobalCameraSettings, DefaultCameraMustBeAKnownName)
{
    KRudGlobalCameraSettings settings;
    // A new object holds an empty name, which the setter itself refuses; only
    // RestoreDefaultSettings puts "Producer Perspective" there.
    EXPECT_STREQ(settings.GetDefaultCamera(), "");
    EXPECT_EQ(settings.GetDefaultViewingMode(), 0);

    EXPECT_FALSE(settings.SetDefaultCamera(nullptr));
    EXPECT_EQ(settings.GetError().GetLastErrorID(), KRudGlobalCameraSettings::eNULL_PARAMETER);
    EXPECT_STREQ(settings.GetError().GetLastErrorString(), "Null parameter.");

    for (const char* name : {"Producer Perspective", "Producer Top", "Producer Bottom",
                             "Producer Front", "Producer Back", "Producer Right", "Producer Left",
                             "Camera Switcher"}) {
        EXPECT_TRUE(settings.SetDefaultCamera(name)) << name;
        EXPECT_STREQ(settings.GetDefaultCamera(), name);
    }
    // Names match exactly: wrong case, a trailing blank, an empty text and a mere prefix fail. The
    // last accepted name, "Camera Switcher", stays.
    for (const char* name : {"producer top", "Producer Top ", "", "Camera"}) {
        EXPECT_FALSE(settings.SetDefaultCamera(name)) << name;
        EXPECT_EQ(settings.GetError().GetLastErrorID(), KRudGlobalCameraSettings::eUNKNOWN_CAMERA_NAME);
        EXPECT_STREQ(settings.GetError().GetLastErrorString(), "Unknown camera name.");
        EXPECT_STREQ(settings.GetDefaultCamera(), "Camera Switcher");
    }
}

TEST(KRudGlobalCameraSettings, AssignmentAndRestore)
{
    KRudGlobalCameraSettings source;
    ASSERT_TRUE(source.SetDefaultCamera("Producer Top"));
    source.SetDefaultViewingMode(2);
    KRudGlobalCameraSettings target;
    target = source;
    EXPECT_STREQ(target.GetDefaultCamera(), "Producer Top");
    EXPECT_EQ(target.GetDefaultViewingMode(), 2);

    // The copy is independent: restoring the target leaves the source at "Producer Top".
    target.RestoreDefaultSettings();
    EXPECT_STREQ(target.GetDefaultCamera(), "Producer Perspective");
    EXPECT_EQ(target.GetDefaultViewingMode(), 0);
    EXPECT_STREQ(source.GetDefaultCamera(), "Producer Top");
}
