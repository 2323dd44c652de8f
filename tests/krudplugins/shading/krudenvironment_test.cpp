/*
 * Tests the environment and swatch scene classes: their registered file names, the swatch scene's
 * five string properties and how both classes are cloned. Objects come from the manager of the
 * shared fixture, and property values are written with a typed Set and read back with KRudGet.
 * Comparing several objects of one class shows that a value set on one does not leak into the
 * others.
 */
#include "rudfilesdk/krudplugins/shading/krudenvironment.h"

#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/shading/krudswatchscene.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

using EnvironmentTest = SceneManagerTest;

// Property names used for lookup at run time; a name the class does not provide fails the IsValid
// check.
const char* const kSwatchProperties[] = {"Scene", "Settings", "description", "asset_type", "asset_render"};

TEST_F(EnvironmentTest, ClassesAreRegisteredUnderTheirFileNames)
{
    EXPECT_EQ(mManager->FindRudFileClass("KRudEnvironment", ""), KRudEnvironment::ClassId);
    EXPECT_EQ(mManager->FindRudFileClass("KRudSwatchScene", ""), KRudSwatchScene::ClassId);
    KRudEnvironment* environment = KRudEnvironment::Create(mManager, "Sky");
    ASSERT_NE(environment, nullptr);
    EXPECT_STREQ(environment->GetNameWithTypePrefix().Buffer(), "KRudEnvironment::Sky");
}

TEST_F(EnvironmentTest, ASwatchSceneKeepsItsFivePropertiesAsItsOwn)
{
    KRudSwatchScene* first = KRudSwatchScene::Create(mManager, "First");
    KRudSwatchScene* second = KRudSwatchScene::Create(mManager, "Second");
    ASSERT_TRUE(first && second);
    for (const char* name : kSwatchProperties) {
        const KRudProperty property = first->FindProperty(name);
        // Checked before the read below, so a missing property ends the test with its name instead
        // of being read.
        ASSERT_TRUE(property.IsValid()) << name;
        EXPECT_STREQ(KRudGet<KString>(property).Buffer(), "") << name;
    }
    EXPECT_STREQ(first->Scene.GetPropertyDataType().GetName(), "XRefUrl");
    EXPECT_STREQ(first->AssetType.GetPropertyDataType().GetName(), "KString");

    const KString url("studio.rud");
    // The second scene existed before this write and the third is created after it. Both must
    // still read empty, so the value is stored on the first object and not in a default that the
    // class shares.
    ASSERT_TRUE(first->Scene.Set(&url, eRUD_KSTRING));
    EXPECT_STREQ(KRudGet<KString>(second->Scene).Buffer(), "");
    KRudSwatchScene* third = KRudSwatchScene::Create(mManager, "Third");
    EXPECT_STREQ(KRudGet<KString>(third->Scene).Buffer(), "");
}

TEST_F(EnvironmentTest, ClonesTakeTheNameAndForTypeTwoTheValues)
{
    KRudObject* container = KRudObject::Create(mManager, "Container");
    KRudEnvironment* environment = KRudEnvironment::Create(mManager, "Sky");
    // Passing a container connects the clone to it as a source object, which is checked below; the
    // other clones pass null and have no container.
    KRudObject* environmentClone = environment->Clone(container, 2);
    ASSERT_NE(environmentClone, nullptr);
    EXPECT_EQ(environmentClone->GetClassId(), KRudEnvironment::ClassId);
    EXPECT_STREQ(environmentClone->GetName(), "Sky");
    EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(environmentClone));
    // Clone type 0 is not supported here and yields null, so callers have to check the result.
    EXPECT_EQ(environment->Clone(nullptr, 0), nullptr);

    KRudSwatchScene* swatch = KRudSwatchScene::Create(mManager, "Swatch");
    const KString text("marble");
    ASSERT_TRUE(swatch->Description.Set(&text, eRUD_KSTRING));
    // The cast is null if the clone has another class, so the assertion after it covers both a
    // failed clone and a wrong type.
    auto* swatchClone = KRudCast<KRudSwatchScene>(swatch->Clone(nullptr, 2));
    ASSERT_NE(swatchClone, nullptr);
    EXPECT_STREQ(swatchClone->GetName(), "Swatch");
    EXPECT_STREQ(KRudGet<KString>(swatchClone->Description).Buffer(), "marble");
    // A type 1 clone must read "marble" as well, although the value was never set on the instance
    // itself.
    auto* instance = KRudCast<KRudSwatchScene>(swatch->Clone(nullptr, 1));
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(KRudGet<KString>(instance->Description).Buffer(), "marble");
}

}  // namespace
