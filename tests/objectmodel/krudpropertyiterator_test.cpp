/*
 * Tests the two ways of walking an object: over its properties and over the source objects
 * connected to it. The fixture fills the data types kept at file scope and registers a test class;
 * creating an object of that class runs ConstructProperties, which reads those types, so SetUp has
 * to come before any creation. The property tests compare the walk and the typed members with the
 * known order and defaults, for a first object and for a later one that inherits them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudpropertyiterator.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "tests/objectmodel/krudservicestestclasses.h"

using namespace rudsdk_20102;

namespace {

// At file scope because ConstructProperties receives only forceSet and cannot reach the fixture's
// members. SetUp assigns them again for each test.
KRudDataType sNumber, sBool, sVector, sString, sInteger;

// Creates A, then B, then X below A; typed members with defaults.
class TestOrdered : public KRudObject {
    KRUD_OBJECT_DECLARE(TestOrdered)

public:
    KRudTypedProperty<rudDouble1> mWeight;
    KRudTypedProperty<rudBool1> mVisible;
    KRudTypedProperty<rudDouble3> mOffset;
    KRudTypedProperty<KString> mTag;
    KRudTypedProperty<rudInteger1> mCount;

protected:
    using KRudObject::KRudObject;

    bool ConstructProperties(bool forceSet) override
    {
        KRudProperty a = KRudProperty::CreateOnObject(this, "A", sNumber);
        KRudProperty::CreateOnObject(this, "B", sNumber);
        // X hangs below A but is created after B, so the walk gives A, B, X and not A, X, B. Its
        // parent also decides the path: "A|X" finds it, "B|X" does not.
        KRudProperty::Create(a, "X", sNumber);
        mWeight.StaticInit(this, "Weight", sNumber, 2.5, forceSet, 9);
        mVisible.StaticInit(this, "Visible", sBool, true, forceSet);
        rudDouble3 offset;
        offset[0] = 1.0;
        offset[2] = 3.0;
        mOffset.StaticInit(this, "Offset", sVector, offset, forceSet, 9);
        mTag.StaticInit(this, "Tag", sString, KString("tag"), forceSet);
        mCount.StaticInit(this, "Count", sInteger, 7, forceSet);
        return true;
    }
};
KRudClassId TestOrdered::ClassId;

class IterationTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        sNumber = mNumber;
        sVector = mVector;
        sString = mString;
        sBool = KRudDataType::KRudDataTypeFromName("Bool", eRUD_BOOL);
        sInteger = KRudDataType::KRudDataTypeFromName("Integer", eRUD_INTEGER);
        TestOrdered::ClassId = mManager.mClasses.RegisterClass(
            "TestOrdered", KRudObject::ClassId, KRudAllocateObject<TestOrdered>, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Only the two types made in this fixture's SetUp are destroyed here; sNumber, sVector and
        // sString were assigned from the base fixture's members.
        ServicesTest::TearDown();
        sBool.Destroy();
        sInteger.Destroy();
    }
};

// Collects names until the iterator's property turns invalid, so an object without properties
// gives an empty list.
std::vector<std::string> Walk(const KRudObject* object)
{
    std::vector<std::string> names;
    KRudPropertyIterator iterator(object);
    for (iterator.First(); iterator.GetProperty().IsValid(); iterator.Next())
        names.push_back(iterator.GetProperty().GetName().Buffer());
    return names;
}

}  // namespace

TEST_F(IterationTest, PropertiesComeInCreationOrder)
{
    TestOrdered* object = TestOrdered::Create(&mManager, "first");
    const std::vector<std::string> expected = {"A", "B", "X", "Weight", "Visible",
                                               "Offset", "Tag", "Count"};
    EXPECT_EQ(Walk(object), expected);
    // A second object inherits the same properties in the same order.
    EXPECT_EQ(Walk(TestOrdered::Create(&mManager, "second")), expected);

    KRudPropertyIterator iterator(object);
    iterator.First();
    while (iterator.GetProperty().IsValid())
        iterator.Next();
    iterator.Next();  // past the end it stays invalid
    EXPECT_FALSE(iterator.GetProperty().IsValid());
    EXPECT_TRUE(Walk(KRudObject::Create(&mManager, "plain")).empty());
    EXPECT_STREQ(object->FindPropertyHierarchical("A|X").GetName().Buffer(), "X");
    EXPECT_FALSE(object->FindPropertyHierarchical("B|X").IsValid());
}

TEST_F(IterationTest, StaticInitWritesDefaultsOncePerClass)
{
    TestOrdered* first = TestOrdered::Create(&mManager, "first");
    EXPECT_EQ(first->mWeight.Get(), 2.5);
    EXPECT_TRUE(first->mVisible.Get());
    EXPECT_EQ(first->mOffset.Get()[2], 3.0);
    EXPECT_STREQ(first->mTag.Get().Buffer(), "tag");
    EXPECT_EQ(first->mCount.Get(), 7);
    // Weight's StaticInit passed one more argument after forceSet and Visible's did not, which is
    // why their flags differ.
    EXPECT_TRUE(first->mWeight.GetFlag(eFLAG_ANIMATABLE));
    EXPECT_TRUE(first->mWeight.GetFlag(eFLAG_ANIMATED));
    EXPECT_FALSE(first->mVisible.GetFlag(eFLAG_ANIMATABLE));

    // Later objects find the pushed class properties and write nothing.
    TestOrdered* second = TestOrdered::Create(&mManager, "second");
    const int weightId = second->mWeight.GetHandle().GetId();
    // With no local entry for the id, the 2.5 and the flag read next can only be inherited.
    EXPECT_EQ(second->GetRootProperty().GetPage()->GetLocalEntry(weightId), nullptr);
    EXPECT_EQ(second->mWeight.Get(), 2.5);
    EXPECT_TRUE(second->mWeight.GetFlag(eFLAG_ANIMATED));

    // Forced again, the default is written even though it equals the
    // inherited value.
    second->mVisible.StaticInit(second, "Visible", sBool, true, true);
    EXPECT_FALSE(second->mVisible.IsValueInherited());
    // The repeated StaticInit binds to the existing "Visible" and does not add a second property
    // of that name.
    EXPECT_EQ(second->mVisible.GetHandle(), second->FindProperty("Visible").GetHandle());
}

TEST_F(IterationTest, SourceObjectIteratorYieldsTheSourcesOfItsClass)
{
    KRudObject* object = KRudObject::Create(&mManager, "object");
    KRudSrcObjectIterator empty(object, TestRecorder::ClassId);
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.Next(), nullptr);

    TestRecorder* first = TestRecorder::Create(&mManager, "r1");
    KRudObject* plain = KRudObject::Create(&mManager, "plain");
    TestRecorder* second = TestRecorder::Create(&mManager, "r2");
    // The plain object sits between the two recorders, so the result shows both that other classes
    // are skipped and that connection order is kept: three sources connected, two counted. The
    // casts give the braced list a single element type.
    for (KRudObject* source : {static_cast<KRudObject*>(first), plain, static_cast<KRudObject*>(second)})
        ASSERT_TRUE(Root(object).ConnectSrcObject(source));
    KRudSrcObjectIterator iterator(object, TestRecorder::ClassId);
    std::vector<KRudObject*> seen;
    for (KRudObject* source = iterator.First(); source; source = iterator.Next())
        seen.push_back(source);
    EXPECT_EQ(seen, (std::vector<KRudObject*>{first, second}));
    EXPECT_EQ(iterator.GetCount(), 2);
}
