/*
 * Follows objects from creation to destruction, with their inherited properties, names, user data,
 * connections and events. The fixture registers a small tree of test classes anew for each test,
 * and its registrar destroys the objects left at the end. The first object of a registered class
 * builds the properties, which move to a class root page that later objects inherit from. The
 * number data type must exist before a TestLight is made, as its construction uses it. Name
 * records are tested on their own, without a registrar.
 */
#include "rudfilesdk/objectmodel/krudobject.h"

#include <gtest/gtest.h>

#include "rudfilesdk/objectmodel/kname.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "tests/objectmodel/krudpropertychangedcounter.h"
#include "tests/objectmodel/krudtestregistrar.h"

using namespace rudsdk_20102;

namespace {

// Set by SetUp and destroyed by TearDown, so a TestLight may be built just between the two.
KRudDataType sNumber;

// A class with one property, "Intensity", counting how often it had to make
// it rather than find it.
class TestLight : public KRudObject {
    KRUD_OBJECT_DECLARE(TestLight)

public:
    // Static, so it outlives a single test; SetUp puts it back to 0.
    static int sPropertiesMade;

protected:
    TestLight(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}

    // Runs while the object is being made. The base class goes first, before the root property is
    // asked for.
    bool ConstructProperties(bool forceSet) override {
        KRudObject::ConstructProperties(forceSet);
        KRudPropertyHandle root = GetRootProperty();
        // Find also sees what the page inherits. Once the class root page holds "Intensity",
        // further objects of the class skip the Add, so the counter tells how often the property
        // had to be built.
        if (!root.Find("Intensity", true).IsValid()) {
            root.Add("Intensity", sNumber);
            ++sPropertiesMade;
        }
        return true;
    }
};
KRudClassId TestLight::ClassId;
int TestLight::sPropertiesMade = 0;

// Takes over ConstructProperties from TestLight, so it has "Intensity" too. It stands for a
// derived class that registers no type name or prefix of its own.
class TestSpotLight : public TestLight {
    KRUD_OBJECT_DECLARE(TestSpotLight)

protected:
    using TestLight::TestLight;
};
KRudClassId TestSpotLight::ClassId;

// Stands outside the light branch and has no "Intensity"; the tests use it wherever an unrelated
// class is needed.
class TestCamera : public KRudObject {
    KRUD_OBJECT_DECLARE(TestCamera)

protected:
    using KRudObject::KRudObject;
};
KRudClassId TestCamera::ClassId;

// A class that is never registered: its class id stays null.
class TestUnregistered : public TestLight {
    KRUD_OBJECT_DECLARE(TestUnregistered)

protected:
    using TestLight::TestLight;
};
KRudClassId TestUnregistered::ClassId;

class ObjectTest : public ::testing::Test {
protected:
    // Parents are registered before their children, because RegisterClass is given the parent's id
    // and that id is valid only after its own registration.
    void SetUp() override {
        sNumber = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
        KRudClassRegistry& classes = mManager.mClasses;
        TestLight::ClassId = classes.RegisterClass("TestLight", KRudObject::ClassId,
                                                   KRudAllocateObject<TestLight>, "Light", nullptr);
        // Set on TestLight alone; the test of type prefixes relies on TestSpotLight finding it
        // through its parent.
        TestLight::ClassId.SetObjectTypePrefix("Light::");
        TestSpotLight::ClassId = classes.RegisterClass("TestSpotLight", TestLight::ClassId,
                                                       KRudAllocateObject<TestSpotLight>, nullptr, nullptr);
        TestCamera::ClassId = classes.RegisterClass("TestCamera", KRudObject::ClassId,
                                                    KRudAllocateObject<TestCamera>, nullptr, nullptr);
        TestLight::sPropertiesMade = 0;
    }
    // Objects go before the data type, since their properties were made with it.
    void TearDown() override {
        mManager.DestroyAllObjects();
        sNumber.Destroy();
    }

    // GetInstanceOf on this page tells which page the object inherits from: the class root page, a
    // source object's page, or none.
    static const KRudPropertyPage* PageOf(const KRudObject* object) {
        return object->GetRootProperty().GetPage();
    }

    // A member, so each test starts with an empty registrar and a class registry of its own.
    KRudTestRegistrar mManager;
};

}  // namespace

TEST_F(ObjectTest, NewObjectStartsLoadedUnselectedWithUpdateIdMinusOne) {
    KRudObject* object = KRudObject::Create(&mManager, "Cube");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(mManager.mObjects.Find(object), 0);
    EXPECT_EQ(object->GetObjectRegistrar(), &mManager);
    EXPECT_EQ(object->GetRuntimeClassId(), KRudObject::ClassId);
    EXPECT_FALSE(object->IsRuntimePlug());
    EXPECT_EQ(object->GetObjectFlags(), 0x100000u);
    EXPECT_TRUE(object->ContentIsLoaded());
    EXPECT_FALSE(object->GetSelected());
    EXPECT_STREQ(object->GetName(), "Cube");
    EXPECT_STREQ(object->GetInitialName(), "Cube");
    EXPECT_EQ(object->GetReferenceTo(), nullptr);
    EXPECT_STREQ(object->GetClassRootProperty().GetName(), "KRudObject");
    EXPECT_EQ(PageOf(object)->GetInstanceOf(), object->GetClassRootProperty().GetPage());
    EXPECT_EQ(PageOf(object)->GetOwner(), object);

    // The argument 1 gives -1 and leaves the counter of argument 0 alone: the next call takes that
    // one from its starting -1 to 0.
    EXPECT_EQ(object->IncrementUpdateId(1), -1);
    EXPECT_EQ(object->IncrementUpdateId(0), 0);
    EXPECT_EQ(object->GetUpdateId(0), 0);

    // Unique ids follow one another, so no other object may be made between these two. A null name
    // is kept as an empty text.
    KRudObject* next = KRudObject::Create(&mManager, nullptr);
    EXPECT_EQ(next->GetUniqueID(), object->GetUniqueID() + 1);
    EXPECT_STREQ(next->GetName(), "");
}

TEST_F(ObjectTest, FirstObjectOfAClassPushesItsPropertiesToTheClassRootPage) {
    TestLight* first = TestLight::Create(&mManager, "first");
    ASSERT_NE(first, nullptr);
    // Copied now, so that it can be compared with the class root once the object it came from is
    // gone.
    const KRudPropertyHandle classRoot = first->GetClassRootProperty();
    ASSERT_TRUE(classRoot.IsValid());
    EXPECT_STREQ(classRoot.GetName(), "TestLight");
    const KRudPropertyHandle intensity = classRoot.Find("Intensity", true);
    ASSERT_TRUE(intensity.IsValid());
    // The first object keeps nothing of its own: it inherits the defaults.
    EXPECT_EQ(PageOf(first)->GetLocalEntry(intensity.GetId()), nullptr);
    EXPECT_EQ(first->FindProperty("Intensity", true).GetHandle().GetId(), intensity.GetId());

    // Finds "Intensity" by inheritance, so the counter stays at 1 and both objects see the same
    // property id.
    TestLight* second = TestLight::Create(&mManager, "second");
    EXPECT_EQ(TestLight::sPropertiesMade, 1);
    EXPECT_EQ(second->FindProperty("Intensity", true).GetHandle().GetId(), intensity.GetId());
    EXPECT_EQ(TestLight::ClassId.GetInstanceCount(), 2);

    // The class root page does not depend on the object that built it: it outlives the first light
    // and goes with the last one, when the instance count falls to 0.
    first->Destroy();
    EXPECT_EQ(*TestLight::ClassId.GetClassRootProperty(), classRoot);
    second->Destroy();
    EXPECT_FALSE(TestLight::ClassId.GetClassRootProperty()->IsValid());
    EXPECT_EQ(TestLight::ClassId.GetInstanceCount(), 0);
    EXPECT_EQ(mManager.mObjects.GetCount(), 0);

    // The next object builds the class root page anew.
    TestLight* third = TestLight::Create(&mManager, "third");
    EXPECT_EQ(TestLight::sPropertiesMade, 2);
    EXPECT_TRUE(third->GetClassRootProperty().Find("Intensity", true).IsValid());
}

TEST_F(ObjectTest, SourceObjectOfARelatedClassLendsItsPageAndFlags) {
    struct Case {
        KRudClassId* sourceClass;
        KRudClassId* newClass;
        bool related;
    };
    // The direction matters: a spot light can be made from a light, because the new class derives
    // from the source's class, but a light made from a spot light counts as unrelated.
    const Case cases[] = {
        {&TestLight::ClassId, &TestLight::ClassId, true},
        {&TestLight::ClassId, &TestSpotLight::ClassId, true},
        {&TestSpotLight::ClassId, &TestLight::ClassId, false},
        {&TestCamera::ClassId, &TestLight::ClassId, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sourceClass->GetName()) + " -> " + c.newClass->GetName());
        KRudObject* source = KRudObjectRegistrar::CreateClass(&mManager, *c.sourceClass, "source");
        // Differs from the flags of a new object, 0x100000, so flags taken from the source can be
        // told from fresh ones.
        source->SetObjectFlags(0x100005);
        KRudObject* object = mManager.CreateClassFrom(*c.newClass, "made", source);
        ASSERT_NE(object, nullptr);
        if (c.related) {
            // The object inherits straight from the source's page, and not from its class root
            // page as in the unrelated cases.
            EXPECT_EQ(PageOf(object)->GetInstanceOf(), PageOf(source));
            EXPECT_EQ(object->GetReferenceTo(), source);
            EXPECT_EQ(object->GetObjectFlags(), 0x100005u);
        } else {
            EXPECT_EQ(PageOf(object)->GetInstanceOf(), object->GetClassRootProperty().GetPage());
            EXPECT_EQ(object->GetReferenceTo(), nullptr);
            EXPECT_EQ(object->GetObjectFlags(), 0x100000u);
        }
        EXPECT_TRUE(object->FindProperty("Intensity", true).IsValid() ||
                    !object->Is(TestLight::ClassId));
        // The source goes first: the object's page keeps what it inherited.
        source->Destroy();
        EXPECT_EQ(object->FindProperty("Intensity", true).IsValid(), object->Is(TestLight::ClassId));
        object->Destroy();
    }
}

// An object made from a source of an unrelated class carries the source's
// runtime class, which class look-ups go by; a cast to a C++ class follows
// the object's real class alone.
TEST_F(ObjectTest, CastsFollowTheRealClassNotTheRuntimeClass) {
    KRudObject* camera = TestCamera::Create(&mManager, "camera");
    KRudObject* made = mManager.CreateClassFrom(TestLight::ClassId, "made", camera);
    ASSERT_NE(made, nullptr);
    // Without this the failed cast below would prove nothing: it must be a light whose runtime
    // class is the camera.
    ASSERT_TRUE(made->IsRuntime(TestCamera::ClassId));
    EXPECT_EQ(KRudCast<TestCamera>(made), nullptr);
    EXPECT_EQ(KRudCast<TestLight>(made), made);

    KRudObject* hub = KRudObject::Create(&mManager, "hub");
    ASSERT_TRUE(KRudProperty(hub->GetRootProperty()).ConnectSrcObject(made));
    // Counting goes by the runtime class, so the light is counted as a camera, while fetching
    // casts by the real class and gives null. A loop up to this count must therefore check each
    // result for null.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<TestCamera>(hub), 1);
    EXPECT_EQ(KRudObject::GetSrcObject<TestCamera>(hub, 0), nullptr);
    EXPECT_EQ(KRudObject::FindSrcObject<TestCamera>(hub, "made"), nullptr);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudObject>(hub, 0), made);
    mManager.DestroyAllObjects();
}

// Both passes start with three objects. When the registrar names the sources, destroying the
// target leaves 0; otherwise 2 remain, and neither camera has a destination any more.
TEST_F(ObjectTest, DestroyTakesTheSourcesTheManagerNamesAndDisconnectsTheOthers) {
    for (bool destroySources : {true, false}) {
        SCOPED_TRACE(destroySources);
        mManager.mDestroySources = destroySources;
        KRudObject* target = TestLight::Create(&mManager, "target");
        KRudObject* sourceA = TestCamera::Create(&mManager, "a");
        KRudObject* sourceB = TestCamera::Create(&mManager, "b");
        KRudPropertyHandle targetRoot = target->GetRootProperty();
        ASSERT_TRUE(targetRoot.ConnectSrc(sourceA->GetRootProperty(), 0));
        ASSERT_TRUE(targetRoot.ConnectSrc(sourceB->GetRootProperty(), 0));

        target->Destroy();
        if (destroySources) {
            EXPECT_EQ(mManager.mObjects.GetCount(), 0);
        } else {
            EXPECT_EQ(mManager.mObjects.GetCount(), 2);
            EXPECT_EQ(sourceA->GetRootProperty().GetDstCount(nullptr), 0);
            EXPECT_EQ(sourceB->GetRootProperty().GetDstCount(nullptr), 0);
        }
        // The checks compare total counts, so a pass must begin with an empty registrar.
        mManager.DestroyAllObjects();
    }
}

TEST_F(ObjectTest, UserDataKeepsOneEntryPerId) {
    KRudObject* object = KRudObject::Create(&mManager, "o");
    // Used for their addresses alone; the values are not read.
    int first = 0, second = 0, other = 0;
    EXPECT_EQ(object->GetUserDataPtr(7), nullptr);
    EXPECT_TRUE(object->SetUserDataPtr(7, &first));
    // The largest 32-bit id is an id like any other and not a mark for "none".
    EXPECT_TRUE(object->SetUserDataPtr(0xFFFFFFFFu, &other));
    // Replaces the pointer kept under 7 and leaves the other entry as it was.
    EXPECT_TRUE(object->SetUserDataPtr(7, &second));
    EXPECT_EQ(object->GetUserDataPtr(7), &second);
    EXPECT_EQ(object->GetUserDataPtr(0xFFFFFFFFu), &other);
    EXPECT_EQ(object->GetUserDataPtr(8), nullptr);
}

TEST_F(ObjectTest, NamesWithNameSpaces) {
    struct Case {
        const char* current;
        const char* nameSpace;
        const char* nameOnly;
    };
    // The name space is cut off with its colon when the current name starts with it. An empty name
    // space cuts nothing, so "ns:Cube" stays whole.
    const Case cases[] = {
        {"ns:Cube", "ns", "Cube"},
        {"ns:Cube", "", "ns:Cube"},
        {"a:b:Cube", "a:b", "Cube"},
        {"Cube", "ns", "Cube"},  // the name does not hold its name space
    };
    KRudObject* object = KRudObject::Create(&mManager, "initial");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        object->SetName(c.current);
        object->SetNameSpace(c.nameSpace);
        EXPECT_STREQ(object->GetNameOnly().Buffer(), c.nameOnly);
        // The stored name is returned as it is: "Cube" in name space "ns" gives "Cube", not
        // "ns:Cube".
        EXPECT_STREQ(object->GetNameWithNameSpacePrefix().Buffer(), c.current);
        EXPECT_STREQ(object->GetNameSpaceOnly().Buffer(), c.nameSpace);
        // One object serves all rows, so this also shows that repeated renaming leaves the initial
        // name alone.
        EXPECT_STREQ(object->GetInitialName(), "initial");
    }
}

TEST_F(ObjectTest, NameSpaceArrayListsThePartsLastFirst) {
    struct Case {
        const char* nameSpace;
        std::vector<std::string> parts;
    };
    // Empty parts between or before separators are kept, so "a::b" gives three parts. A wholly
    // empty name space, however, gives no parts and not a single empty one.
    const Case cases[] = {
        {"a:b:c", {"c", "b", "a"}},
        {"", {}},
        {"abc", {"abc"}},
        {"a::b", {"b", "", "a"}},
        {":a", {"a", ""}},
    };
    KRudObject* object = KRudObject::Create(&mManager, "o");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameSpace);
        object->SetNameSpace(c.nameSpace);
        KArrayTemplate<KString*>* array = object->GetNameSpaceArray(':');
        ASSERT_NE(array, nullptr);
        std::vector<std::string> parts;
        for (KString* part : *array) parts.push_back(part->Buffer());
        EXPECT_EQ(parts, c.parts);
        // The caller owns both the strings and the array. The strings have to go first, as they
        // can be reached through the array alone.
        array->DeleteAndClearStrings();
        delete array;
    }
}

TEST(ObjectNameTest, StripAndReplaceTypePrefix) {
    struct Case {
        const char* name;
        const char* stripped;
        const char* newPrefix;
        const char* replaced;
    };
    // The cut comes after the first "::", so "Take::Model::Cube" keeps "Model::Cube". The new
    // prefix is put before what remains; if nothing remains, as with "Model::", the result is
    // empty and the prefix is left out.
    const Case cases[] = {
        {"Model::Cube", "Cube", "Geometry::", "Geometry::Cube"},
        {"Cube", "Cube", "Model::", "Model::Cube"},
        {"Take::Model::Cube", "Model::Cube", "", "Model::Cube"},
        {"Model::", "", "Model::", ""},
        {"", "", nullptr, ""},
        {nullptr, "", "Model::", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_STREQ(KRudObject::StripPrefix(c.name).Buffer(), c.stripped);
        // A KString stands in for the plain pointer here, so the null row is tested as an empty
        // text.
        EXPECT_STREQ(KRudObject::StripPrefixFromString(KString(c.name ? c.name : "")).Buffer(),
                     c.stripped);
        // Starts with other text to show that the result replaces it, also when the name is null.
        KString out("previous");
        KRudObject::ReplaceTypePrefix(out, c.newPrefix, c.name);
        EXPECT_STREQ(out.Buffer(), c.replaced);
    }
}

TEST_F(ObjectTest, TypePrefixAndTypeNameComeFromTheRuntimeClass) {
    TestSpotLight* spot = TestSpotLight::Create(&mManager, "Spot");
    // The prefix is found through the parent class, but the type name is not: it is empty although
    // TestLight was registered with "Light".
    EXPECT_STREQ(spot->GetTypePrefix().Buffer(), "Light::");
    EXPECT_STREQ(spot->GetNameWithTypePrefix().Buffer(), "Light::Spot");
    EXPECT_STREQ(spot->GetTypeName().Buffer(), "");

    KRudObject* object = KRudObject::Create(&mManager, "o");
    // Changes what IsRuntime answers, while Is keeps to the real class. The cast to TestLight
    // further down therefore still fails for this object.
    EXPECT_TRUE(object->SetRuntimeClassId(TestCamera::ClassId));
    EXPECT_TRUE(object->IsRuntimePlug());
    EXPECT_TRUE(object->IsRuntime(TestCamera::ClassId));
    EXPECT_FALSE(object->Is(TestCamera::ClassId));
    // Goes through a base pointer first, so that KRudCast has a real downcast to decide.
    EXPECT_EQ(KRudCast<TestLight>(static_cast<KRudObject*>(spot)), spot);
    EXPECT_EQ(KRudCast<TestLight>(object), nullptr);
    EXPECT_EQ(KRudCast<TestLight>(static_cast<KRudObject*>(nullptr)), nullptr);
}

TEST_F(ObjectTest, AssignmentCopiesTheNamesOnly) {
    KRudObject* a = KRudObject::Create(&mManager, "a");
    KRudObject* b = KRudObject::Create(&mManager, "b");
    a->SetName("ns:a2");
    a->SetNameSpace("ns");
    // Set apart from the default so that copied flags would show in the last check.
    a->SetObjectFlags(0x3);
    *b = *a;
    EXPECT_STREQ(b->GetName(), "ns:a2");
    // The initial name is copied as well: b was created as "b" and now answers "a". Its name space
    // and flags stay its own.
    EXPECT_STREQ(b->GetInitialName(), "a");
    EXPECT_STREQ(b->GetNameSpaceOnly().Buffer(), "");
    EXPECT_EQ(b->GetObjectFlags(), 0x100000u);
}

TEST_F(ObjectTest, SettingAPropertyValueRaisesTheUpdateIdAndEmitsAnEvent) {
    TestLight* light = TestLight::Create(&mManager, "light");
    int events = 0;
    ASSERT_TRUE(light->AddHandler(new PropertyChangedCounter(&events)));
    KRudProperty intensity = light->FindProperty("Intensity");
    ASSERT_TRUE(intensity.IsValid());

    // The read comes first as a control: it must leave the event count at 0 and the update id at
    // -1, so that the changes after Set can be put down to Set.
    double value = 0.0;
    EXPECT_TRUE(intensity.Get(&value, eRUD_NUMBER));  // reads are never refused
    EXPECT_EQ(events, 0);
    EXPECT_EQ(light->GetUpdateId(0), -1);

    value = 5.0;
    // One Set gives one event and takes the update id from -1 to 0.
    EXPECT_TRUE(intensity.Set(&value, eRUD_NUMBER, false));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(light->GetUpdateId(0), 0);
}

TEST_F(ObjectTest, FindPropertyTypedMatchesTheDataType) {
    TestLight* light = TestLight::Create(&mManager, "light");
    // A second type, to show that a matching name is not enough. The fixture does not know it, so
    // the test destroys it itself.
    KRudDataType vector = KRudDataType::KRudDataTypeFromName("Vector", eRUD_VECTOR);
    EXPECT_TRUE(light->FindPropertyTyped("Intensity", sNumber).IsValid());
    // The last argument decides whether case counts: "intensity" is found with false and not with
    // true.
    EXPECT_TRUE(light->FindPropertyTyped("intensity", sNumber, false).IsValid());
    EXPECT_FALSE(light->FindPropertyTyped("intensity", sNumber, true).IsValid());
    EXPECT_FALSE(light->FindPropertyTyped("Intensity", vector).IsValid());
    vector.Destroy();
}

TEST_F(ObjectTest, ObjectOfAnUnregisteredClassKeepsItsPropertiesOnItsOwnPage) {
    // Made without a manager, as nothing files it.
    KRudObject* object = KRudAllocateObject<TestUnregistered>(nullptr, "lonely", nullptr, "", "");
    ASSERT_NE(object, nullptr);
    // Without a valid class id there is no class root page to inherit from, so the page is an
    // instance of nothing and "Intensity" stays on it.
    EXPECT_FALSE(object->GetClassRootProperty().IsValid());
    EXPECT_EQ(PageOf(object)->GetInstanceOf(), nullptr);
    EXPECT_TRUE(object->FindProperty("Intensity").IsValid());
    EXPECT_EQ(object->GetObjectRegistrar(), nullptr);
    EXPECT_EQ(object->GetRudSdkManager(), nullptr);
    // Has to be done by hand: the object belongs to no registrar, so TearDown would not reach it.
    object->Destroy();
    // Create gives null for this class and no manager, which is why the object above comes
    // straight from KRudAllocateObject.
    EXPECT_EQ(TestUnregistered::Create(nullptr, "none"), nullptr);
}

TEST(NameRecordTest, CopiesTakeTheNamesButNotTheNameSpace) {
    KName original("first");
    original.SetCurrentName("ns:second");
    original.SetNameSpace("ns");
    const KName copy(original);
    KName assigned(nullptr);
    // Shows that assignment neither copies the name space nor clears the one already there.
    assigned.SetNameSpace("other");
    assigned = original;
    for (const KName* name : {&copy, static_cast<const KName*>(&assigned)}) {
        EXPECT_STREQ(name->GetInitialName().Buffer(), "first");
        EXPECT_STREQ(name->GetCurrentName().Buffer(), "ns:second");
    }
    EXPECT_STREQ(copy.GetNameSpace().Buffer(), "");
    EXPECT_STREQ(assigned.GetNameSpace().Buffer(), "other");
    // Nothing is cut off, because the copy has the text "ns:second" but not the name space "ns".
    EXPECT_STREQ(copy.GetNameOnly().Buffer(), "ns:second");
}

// The current name reads as the initial one until it is set apart, also
// when the new text is the name record's own and through copies.
TEST(NameRecordTest, CurrentNameFollowsEverySetting) {
    struct Case {
        const char* label;
        // A plain function pointer; the lambdas in the table convert to it because they capture
        // nothing.
        void (*steps)(KName&);
        const char* initial;
        const char* current;
    };
    const Case cases[] = {
        {"made", [](KName&) {}, "a", "a"},
        {"renamed", [](KName& n) { n.SetCurrentName("b"); }, "a", "b"},
        {"renamed to null", [](KName& n) { n.SetCurrentName(nullptr); }, "a", ""},
        {"renamed with its own text",
         [](KName& n) { n.SetCurrentName(n.GetCurrentName().Buffer()); }, "a", "a"},
        {"both set after a rename",
         [](KName& n) {
             n.SetCurrentName("b");
             n.SetInitialAndCurrentName("c");
         },
         "c", "c"},
        {"both set from the current text",
         [](KName& n) {
             n.SetCurrentName("b");
             // The text passed in belongs to the record that the call is about to change, so it
             // must be taken over before the old one is released. The result is "b" for both
             // names.
             n.SetInitialAndCurrentName(n.GetCurrentName().Buffer());
         },
         "b", "b"},
        {"both set from the initial text",
         [](KName& n) {
             n.SetCurrentName("b");
             n.SetInitialAndCurrentName(n.GetInitialName().Buffer());
         },
         "a", "a"},
        {"both set to null", [](KName& n) { n.SetInitialAndCurrentName(nullptr); }, "", ""},
        {"assigned over a renamed one",
         [](KName& n) {
             KName other("x");
             other.SetCurrentName("y");
             KName plain("p");
             // Assigning a record that was not renamed must also drop the earlier "y"; otherwise n
             // would read "y" and not "p".
             other = plain;
             n = other;
         },
         "p", "p"},
        {"copied, then renamed",
         [](KName& n) {
             KName copy(n);
             copy.SetCurrentName("d");
             // The rename travels with the assignment: n keeps the initial "a" and reads "d" as
             // its current name.
             n = copy;
         },
         "a", "d"},
        {"given a name space, then renamed",
         [](KName& n) {
             n.SetNameSpace("ns");
             n.SetCurrentName("ns:b");
         },
         "a", "ns:b"},
        {"renamed with a name space, then assigned a name never renamed",
         [](KName& n) {
             n.SetNameSpace("ns");
             n.SetCurrentName("b");
             // Assigned from a temporary. The earlier rename to "b" must not survive, even though
             // a name space has been set.
             n = KName("p");
         },
         "p", "p"},
        {"renamed with a text handed over", [](KName& n) { n.SetCurrentName(KString("b")); }, "a", "b"},
        {"renamed, then the new name taken out",
         [](KName& n) {
             n.SetCurrentName("b");
             // Taking the name out hands over "b" and undoes the rename, so the current name reads
             // as the initial "a" again.
             EXPECT_STREQ(n.TakeCurrentName().Buffer(), "b");
         },
         "a", "a"},
        {"its name taken out without a rename",
         [](KName& n) { EXPECT_STREQ(n.TakeCurrentName().Buffer(), "a"); }, "a", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KName name("a");
        c.steps(name);
        EXPECT_STREQ(name.GetInitialName().Buffer(), c.initial);
        EXPECT_STREQ(name.GetCurrentName().Buffer(), c.current);
        // Copied after the steps, so each row also shows that a copy carries the same two names.
        const KName copy(name);
        EXPECT_STREQ(copy.GetInitialName().Buffer(), c.initial);
        EXPECT_STREQ(copy.GetCurrentName().Buffer(), c.current);
        // Renaming the original must leave the copy as it was, and must not touch the original's
        // initial name even where the current name was still reading as the initial one.
        name.SetCurrentName("later");
        EXPECT_STREQ(copy.GetCurrentName().Buffer(), c.current);
        EXPECT_STREQ(name.GetInitialName().Buffer(), c.initial);
    }
}
