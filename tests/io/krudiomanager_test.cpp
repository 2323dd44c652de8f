/*
 * Tests what managers share and what they own. Each has its own plug-in registry, while the import
 * and export settings are one instance for all: the first manager brings it into being, it
 * outlives that manager as long as another exists, and it ends with the last one. The tests
 * therefore need to start with no manager alive.
 */
#include <gtest/gtest.h>

#include "io_test_support.h"
#include "rudfilesdk/io/krudiopluginregistry.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

namespace {

// Two settings with known defaults, true and 0, so a changed value can be told from a fresh one.
const char kTriangulate[] = "Export|AdvOptGrp|Collada|Triangulate";
const char kCount[] = "Import|AdvOptGrp|FileFormat|Rud|Model_Count";

TEST(KRudIOManagers, EachManagerOwnsARegistry)
{
    KManagerPtr first = MakeManager();
    KManagerPtr second = MakeManager();
    ASSERT_NE(first->GetIOPluginRegistry(), nullptr);
    ASSERT_NE(second->GetIOPluginRegistry(), nullptr);
    EXPECT_NE(first->GetIOPluginRegistry(), second->GetIOPluginRegistry());
    EXPECT_EQ(first->GetIOPluginRegistry()->GetReaderFormatCount(), 5);
}

TEST(KRudIOManagers, SettingsSurviveTheManagerThatMadeThemWhileAnotherLives)
{
    KManagerPtr first = MakeManager();
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    ASSERT_NE(settings, nullptr);
    settings->SetIntProp(kCount, 7);

    KManagerPtr second = MakeManager();
    EXPECT_EQ(KRudIOSettings::GetInstance(), settings);
    EXPECT_EQ(settings->GetIntProp(kCount, 0), 7);  // a second manager changes no value

    // Ends the manager that made the settings while second still lives; the same pointer has to
    // stay valid and writable.
    first.reset();
    ASSERT_EQ(KRudIOSettings::GetInstance(), settings);
    EXPECT_EQ(settings->GetIntProp(kCount, 0), 7);
    settings->SetBoolProp(kTriangulate, false);
    EXPECT_FALSE(settings->GetBoolProp(kTriangulate, true));
    EXPECT_EQ(settings->GetProperty("Export|AdvOptGrp|Rud|ExportFileVersion").GetEnumCount(), 7);
}

TEST(KRudIOManagers, TheLastManagerEndsTheSettingsAndTheNextBuildsThemAfresh)
{
    // Several rounds, because leftovers show from the second one on. Each round leaves false and
    // round + 10 behind, yet the next must read true and 0, and an enum that still has 7 entries.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        KManagerPtr manager = MakeManager();
        KRudIOSettings* settings = KRudIOSettings::GetInstance();
        ASSERT_NE(settings, nullptr);
        // Fresh defaults every time, and the RUD writer's options once.
        EXPECT_TRUE(settings->GetBoolProp(kTriangulate, false));
        EXPECT_EQ(settings->GetIntProp(kCount, -1), 0);
        EXPECT_EQ(settings->GetProperty("Export|AdvOptGrp|Rud|ExportFileVersion").GetEnumCount(), 7);
        settings->SetBoolProp(kTriangulate, false);
        settings->SetIntProp(kCount, round + 10);
        EXPECT_EQ(settings->GetIntProp(kCount, -1), round + 10);
        manager.reset();
        EXPECT_FALSE(KRudIOSettings::HasInstance());
        EXPECT_EQ(KRudIOSettings::GetInstance(), nullptr);
    }
}

TEST(KRudIOManagers, DestroyingAllObjectsKeepsTheSettings)
{
    KManagerPtr manager = MakeManager();
    KRudIOSettings* settings = KRudIOSettings::GetInstance();
    // The settings must not be among the objects this call destroys.
    manager->DestroyAllObjects(nullptr, false);
    ASSERT_EQ(KRudIOSettings::GetInstance(), settings);
    EXPECT_TRUE(settings->GetBoolProp(kTriangulate, false));
}

}  // namespace
