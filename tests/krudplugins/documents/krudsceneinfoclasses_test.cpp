/*
 * Checks how three scene information classes are registered: each is found by the type name used
 * in files, created through the registrar from its class id, and asked for its prefix.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudthumbnail.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

using SceneInfoClassesTest = SceneManagerTest;

TEST_F(SceneInfoClassesTest, ClassesAreRegisteredUnderTheirFileTypes)
{
    // The class name and the file's type name are separate and need not match: KRudDocumentInfo is
    // stored as "SceneInfo".
    struct Case {
        const KRudClassId* classId;
        const char* name;
        const char* rudType;
        const char* prefix;
    };
    const Case cases[] = {
        {&KRudThumbnail::ClassId, "KRudThumbnail", "Thumbnail", "Thumbnail::"},
        {&KRudDocumentInfo::ClassId, "KRudDocumentInfo", "SceneInfo", ""},
        {&KRudGlobalSettings::ClassId, "KRudGlobalSettings", "GlobalSettings", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.classId->IsValid()) << c.name;
        EXPECT_STREQ(c.classId->GetName(), c.name);
        EXPECT_EQ(c.classId->GetParent(), KRudObject::ClassId) << c.name;
        EXPECT_EQ(mManager->FindRudFileClass(c.rudType, ""), *c.classId) << c.name;
        EXPECT_STREQ(c.classId->GetObjectTypePrefix(), c.prefix) << c.name;
        KRudObject* object = KRudObjectRegistrar::CreateClass(mManager, *c.classId, "object");
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_EQ(object->GetClassId(), *c.classId) << c.name;
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(object->GetTypePrefix().Buffer(), std::string(c.prefix)) << c.name;
    }
}
