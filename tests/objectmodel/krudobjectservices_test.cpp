/*
 * Exercises the services an object offers beyond plain property access: update ids, bulk property
 * copying, URLs, localization, messages and the link from an instance clone to its source. Each
 * test makes its own objects on the fixture's manager and reads the effect back through the public
 * calls. The copy tests matter most for changes, because they fix which properties are reused,
 * which are skipped and in what order new ones appear.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudmessage.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/objectmodel/krudservicestestclasses.h"

using namespace rudsdk_20102;

namespace {

using ObjectServicesTest = ServicesTest;

}  // namespace

TEST_F(ObjectServicesTest, ConnectingAndDisconnectingRaiseTheUpdateIdOnce)
{
    KRudObject* a = KRudObject::Create(&mManager, "A");
    KRudObject* b = KRudObject::Create(&mManager, "B");
    const int aBefore = a->GetUpdateId(0);
    const int bBefore = b->GetUpdateId(0);
    ASSERT_TRUE(Root(a).ConnectSrcObject(b));
    // One connection counts once on each side, although both ends are touched by it.
    EXPECT_EQ(a->GetUpdateId(0), aBefore + 1);
    EXPECT_EQ(b->GetUpdateId(0), bBefore + 1);
    ASSERT_TRUE(Root(a).DisconnectSrcObject(b));
    // Disconnecting is a further change and not an undo: the id goes from before + 1 to before +
    // 2, never back.
    EXPECT_EQ(a->GetUpdateId(0), aBefore + 2);
    EXPECT_EQ(b->GetUpdateId(0), bBefore + 2);
}

TEST_F(ObjectServicesTest, CopyPropertiesFromCopiesNestedValuesAndSkipsReferences)
{
    KRudObject* source = KRudObject::Create(&mManager, "Source");
    KRudObject* target = KRudObject::Create(&mManager, "Target");
    KRudProperty group = Add(source, "Group", mCompound);
    KRudProperty inner = KRudProperty::Create(group, "Inner", mNumber);
    const double innerValue = 4.5;
    ASSERT_TRUE(inner.Set(&innerValue, eRUD_NUMBER));
    KRudProperty link = Add(source, "Link", mReference);
    // A plain number below a reference. It could be copied by itself, so its absence later proves
    // that skipping a reference skips the whole branch under it.
    KRudProperty::Create(link, "BelowLink", mNumber);
    // The target already has a "Group" without children, so the copy has to fill this one and not
    // add a second.
    KRudProperty existing = Add(target, "Group", mCompound);

    target->CopyPropertiesFrom(*source);
    // Comparing handles, not names, proves that the property is the same one as before the copy.
    EXPECT_EQ(target->FindProperty("Group", true).GetHandle(), existing.GetHandle());
    KRudProperty copied(target->FindPropertyHierarchical("Group|Inner"));
    ASSERT_TRUE(copied.IsValid());
    EXPECT_EQ(KRudGet<rudDouble1>(copied), 4.5);
    EXPECT_FALSE(target->FindProperty("Link", true).IsValid());
    EXPECT_FALSE(target->FindPropertyHierarchical("Link|BelowLink").IsValid());
}

// A copy makes the properties it lacks in the source's depth-first order,
// whether or not any property has children.
TEST_F(ObjectServicesTest, CopyPropertiesFromMakesPropertiesInTheSourceOrder)
{
    struct Case {
        const char* mName;
        bool mNested;
        const char* mExpected;
    };
    // In the nested case the source makes A, Link, B, Inner, Other in that order. Depth first,
    // Inner moves up behind its parent A, and Link drops out as a reference, which leaves "A Inner
    // B Other".
    const Case cases[] = {
        {"flat", false, "A B Other"},
        {"nested", true, "A Inner B Other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        KRudObject* source = KRudObject::Create(&mManager, "Source");
        KRudObject* target = KRudObject::Create(&mManager, "Target");
        KRudProperty a = Add(source, "A", mCompound);
        Add(source, "Link", mReference);
        Add(source, "B", mNumber);
        // Made after B: its id is larger, its place in the copy earlier.
        if (c.mNested)
            KRudProperty::Create(a, "Inner", mNumber);
        Add(source, "Other", mString);

        target->CopyPropertiesFrom(*source);
        // The names are joined with single spaces, so one comparison catches a wrong order, a
        // missing property and a stray Link.
        KString names;
        for (KRudProperty p = target->GetFirstProperty(); p.IsValid(); p = target->GetNextProperty(p)) {
            if (!names.IsEmpty())
                names += " ";
            names += p.GetName();
        }
        EXPECT_STREQ(names.Buffer(), c.mExpected);
    }
}

TEST_F(ObjectServicesTest, UrlLocalizeAndMessages)
{
    KRudObject* plain = KRudObject::Create(&mManager, "Plain");
    EXPECT_STREQ(plain->GetUrl().Buffer(), "");
    // Without a "Url" property there is nothing to write to, so the call reports false. The second
    // object gets that property first and then accepts the same kind of call.
    EXPECT_FALSE(plain->SetUrl("file.rud"));

    KRudObject* withUrl = KRudObject::Create(&mManager, "WithUrl");
    Add(withUrl, "Url", mString);
    EXPECT_TRUE(withUrl->SetUrl("media/file.rud"));
    EXPECT_STREQ(withUrl->GetUrl().Buffer(), "media/file.rud");

    // The test registrar has no SDK manager behind it.
    const char* id = "id";
    EXPECT_STREQ(plain->Localize(id, "default"), "default");
    // With no default text the id itself comes back. Both sides are plain char pointers, so this
    // compares addresses and not characters.
    EXPECT_EQ(plain->Localize(id, nullptr), id);
    plain->EmitMessage(new KRudMessage("Note"));  // destroyed, not leaked
    plain->EmitMessage(nullptr);
}

TEST_F(ObjectServicesTest, ReferenceToTheSourceOfAnInstanceClone)
{
    KRudObject* source = KRudObject::Create(&mManager, "Source");
    // Passing a source object is what makes the new object an instance clone. The link runs one
    // way: the clone knows its source, while the source reports no reference.
    KRudObject* clone = mManager.CreateClassFrom(KRudObject::ClassId, "Clone", source);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsAReferenceTo());
    EXPECT_EQ(clone->GetReferenceTo(), source);
    EXPECT_FALSE(source->IsAReferenceTo());
    EXPECT_EQ(source->GetReferenceTo(), nullptr);
}
