// An object keeps no value of its own for a property until something
// writes one: a node, a camera and a material read their class's values
// until then, a write gives the written property alone an entry, and a
// class default changed later reaches every object without a value of its
// own, also through copies and clones. Every write is announced alike,
// whether it changes the value or not.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudobjectpropertychanged.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

// Counts the property changes an object announces.
struct ChangeCount : krudevents::KRudEventHandler {
    explicit ChangeCount(int* count) : mCount(count) {}
    int GetHandlerEventType() const override { return KRudObjectPropertyChanged::GetStaticTypeId(); }
    void FunctionCall(const krudevents::KRudEventBase&) override { ++*mCount; }
    int* mCount;
};

// A value of any of the plain types the classes below use, with another
// value of the same type to write over it.
struct Value {
    explicit Value(int type) : mType(type == eRUD_ENUM ? eRUD_INTEGER : type) {}
    bool Get(const KRudProperty& property) { return property.Get(Storage(), mType); }
    bool Set(KRudProperty& property) { return property.Set(Storage(), mType); }
    // Turns the value into another one.
    void Change()
    {
        switch (mType) {
        case eRUD_BOOL: mBool = !mBool; break;
        case eRUD_INTEGER: ++mInteger; break;
        case eRUD_KSTRING: mText += "+"; break;
        default: mNumbers[0] += 1.0; break;
        }
    }
    void* Storage()
    {
        switch (mType) {
        case eRUD_BOOL: return &mBool;
        case eRUD_INTEGER: return &mInteger;
        case eRUD_KSTRING: return &mText;
        default: return mNumbers;
        }
    }
    static bool IsPlain(int type)
    {
        switch (type) {
        case eRUD_BOOL: case eRUD_INTEGER: case eRUD_ENUM: case eRUD_NUMBER: case eRUD_VECTOR2:
        case eRUD_VECTOR: case eRUD_VECTOR4: case eRUD_KSTRING: return true;
        default: return false;
        }
    }

    int mType;
    bool mBool = false;
    int mInteger = 0;
    double mNumbers[4] = {};
    KString mText;
};

struct Class {
    const char* mName;
    const KRudClassId& mId;
};
const Class kClasses[] = {
    {"node", KRudNode::ClassId}, {"camera", KRudCamera::ClassId}, {"material", KRudSurfacePhong::ClassId}};

class InstanceStorageTest : public NodeTest {
protected:
    KRudObject* Make(const Class& c, const char* name = "object")
    {
        return c.mId.CreateObject(mManager, name, nullptr);
    }
    // The names of the properties an object of the class has that hold a
    // plain value, made on an object of its own.
    std::vector<std::string> PlainProperties(const Class& c)
    {
        std::vector<std::string> names;
        KRudObject* probe = Make(c, "probe");
        for (KRudProperty p = probe->GetFirstProperty(); p.IsValid(); p = probe->GetNextProperty(p)) {
            if (Value::IsPlain(p.GetPropertyDataType().GetType()))
                names.push_back(p.GetName().Buffer());
        }
        probe->Destroy();
        return names;
    }
    // The ids for which the object's page holds an entry of its own.
    static std::set<int> OwnEntries(const KRudObject& object)
    {
        std::set<int> ids;
        const KRudPropertyPage* page = object.GetRootProperty().GetPage();
        for (int id = 0; page && id < page->GetIdEnd(); ++id) {
            if (page->GetLocalEntry(id))
                ids.insert(id);
        }
        return ids;
    }
    // The same property on the object's class root page.
    static KRudProperty OnClass(const KRudObject& object, const KRudProperty& property)
    {
        return KRudProperty(
            KRudPropertyHandle(object.GetClassRootProperty().GetPage(), property.GetHandle().GetId()));
    }
};

TEST_F(InstanceStorageTest, ObjectsReadTheClassUntilAWriteGivesThatPropertyAloneAnEntry)
{
    for (const Class& c : kClasses) {
        SCOPED_TRACE(c.mName);
        const std::vector<std::string> names = PlainProperties(c);
        ASSERT_GT(names.size(), 10u);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            KRudObject* object = Make(c);
            ASSERT_NE(object, nullptr);
            EXPECT_TRUE(OwnEntries(*object).empty());
            KRudProperty property = object->FindProperty(name.c_str());
            ASSERT_TRUE(property.IsValid());
            EXPECT_TRUE(property.CompareValue(OnClass(*object, property)));
            EXPECT_TRUE(property.IsValueInherited());

            Value value(property.GetPropertyDataType().GetType());
            ASSERT_TRUE(value.Get(property));
            value.Change();
            ASSERT_TRUE(value.Set(property));
            EXPECT_EQ(OwnEntries(*object), std::set<int>{property.GetHandle().GetId()});
            EXPECT_FALSE(property.IsValueInherited());
            EXPECT_FALSE(property.CompareValue(OnClass(*object, property)));
            object->Destroy();
        }
    }
}

// The held value written again is announced and counted as any write;
// while it is the class's, it gives the property no entry.
TEST_F(InstanceStorageTest, EveryWriteRaisesOneUpdateIdAndOneChangeEvent)
{
    for (const Class& c : kClasses) {
        std::set<int> typesSeen;
        for (const std::string& name : PlainProperties(c)) {
            KRudObject* object = Make(c);
            KRudProperty property = object->FindProperty(name.c_str());
            const int type = property.GetPropertyDataType().GetType();
            // One property of each type.
            if (!typesSeen.insert(type).second) {
                object->Destroy();
                continue;
            }
            SCOPED_TRACE(std::string(c.mName) + " " + name);
            int changes = 0;
            ASSERT_TRUE(object->AddHandler(new ChangeCount(&changes)));
            Value value(type);
            ASSERT_TRUE(value.Get(property));
            const struct {
                const char* mWrite;
                bool mChange;
                bool mResult;
                bool mInherited;
            } writes[] = {
                {"the class's value", false, false, true},
                {"another value", true, true, false},
                {"that value again", false, true, false},
            };
            for (const auto& write : writes) {
                SCOPED_TRACE(write.mWrite);
                if (write.mChange)
                    value.Change();
                const int updateId = object->GetUpdateId(0);
                const int changesBefore = changes;
                EXPECT_EQ(value.Set(property), write.mResult);
                EXPECT_EQ(object->GetUpdateId(0) - updateId, 1);
                EXPECT_EQ(changes - changesBefore, 1);
                EXPECT_EQ(property.IsValueInherited(), write.mInherited);
            }
            object->Destroy();
        }
        EXPECT_GE(typesSeen.size(), 4u) << c.mName;
    }
}

// What objects read after a class default changes, through a copy or a
// clone of an object with a value of its own for one property and of one
// without.
TEST_F(InstanceStorageTest, ClassDefaultsReachCopiesAndClonesOfObjectsWithoutOwnValues)
{
    for (const Class& c : kClasses) {
        SCOPED_TRACE(c.mName);
        const std::vector<std::string> names = PlainProperties(c);
        // The property given a value of its own: a number, so that the
        // class can change to a third value.
        std::string ownName;
        for (const std::string& name : names) {
            KRudObject* probe = Make(c, "probe");
            if (ownName.empty() && probe->FindProperty(name.c_str()).GetPropertyDataType().GetType() == eRUD_NUMBER)
                ownName = name;
            probe->Destroy();
        }
        ASSERT_FALSE(ownName.empty());

        const bool isNode = &c.mId == &KRudNode::ClassId;
        const struct {
            const char* mName;
            std::function<KRudObject*(KRudObject*)> mDerive;
            // Whether the own value reaches the derived object: a node's
            // new-object clone takes its transform and display settings,
            // not every property.
            bool mKeepsOwnValue;
        } derivations[] = {
            {"the objects", [](KRudObject* source) { return source; }, true},
            {"instance clones", [](KRudObject* source) { return source->Clone(nullptr, 1); }, true},
            {"new-object clones", [](KRudObject* source) { return source->Clone(nullptr, 2); },
             !isNode},
            {"property copies",
             [&](KRudObject* source) {
                 KRudObject* copy = Make(c, "copy");
                 copy->CopyPropertiesFrom(*source);
                 return copy;
             },
             true},
        };
        for (const auto& derivation : derivations) {
            SCOPED_TRACE(derivation.mName);
            KRudObject* plain = Make(c, "plain");
            KRudObject* own = Make(c, "own");
            KRudProperty ownProperty = own->FindProperty(ownName.c_str());
            Value ownValue(eRUD_NUMBER);
            ASSERT_TRUE(ownValue.Get(ownProperty));
            ownValue.Change();
            ASSERT_TRUE(ownValue.Set(ownProperty));
            KRudObject* fromPlain = derivation.mDerive(plain);
            KRudObject* fromOwn = derivation.mDerive(own);
            ASSERT_TRUE(fromPlain && fromOwn);

            for (size_t n = 0; n < names.size(); n += 7) {
                for (const std::string& name : {names[n], ownName}) {
                    SCOPED_TRACE(name);
                    KRudProperty plainDerived = fromPlain->FindProperty(name.c_str());
                    KRudProperty ownDerived = fromOwn->FindProperty(name.c_str());
                    KRudProperty classProperty = OnClass(*plain, plainDerived);
                    Value changed(plainDerived.GetPropertyDataType().GetType());
                    ASSERT_TRUE(changed.Get(classProperty));
                    changed.Change();
                    if (name == ownName)
                        changed.Change();  // neither the former default nor the own value
                    ASSERT_TRUE(changed.Set(classProperty));
                    // A property without a value of its own along its chain
                    // (a material's copies and clones hold their shading
                    // model) follows the class; the own value stays wherever
                    // it went.
                    const auto followsClass = [&](const KRudProperty& property) {
                        return property.CompareValue(classProperty) ||
                               !property.GetHandle().IsValueInherited(true);
                    };
                    EXPECT_TRUE(followsClass(plainDerived));
                    if (name == ownName) {
                        EXPECT_EQ(ownDerived.CompareValue(ownProperty), derivation.mKeepsOwnValue);
                        EXPECT_NE(ownDerived.CompareValue(classProperty), derivation.mKeepsOwnValue);
                    } else {
                        EXPECT_TRUE(followsClass(ownDerived));
                    }
                }
            }
        }
    }
}

// Destroying objects, with values of their own or without, leaves the
// class and the other objects reading as before.
TEST_F(InstanceStorageTest, DestroyedObjectsLeaveTheClassAndTheOthersAsTheyRead)
{
    for (const Class& c : kClasses) {
        SCOPED_TRACE(c.mName);
        const std::vector<std::string> names = PlainProperties(c);
        KRudObject* kept = Make(c, "kept");
        const auto read = [&](const KRudObject& object) {
            std::string values;
            for (const std::string& name : names) {
                Value value(object.FindProperty(name.c_str()).GetPropertyDataType().GetType());
                value.Get(object.FindProperty(name.c_str()));
                values += name + "=" + std::to_string(value.mBool) + std::to_string(value.mInteger) +
                          std::to_string(value.mNumbers[0]) + value.mText.Buffer() + ";";
            }
            return values;
        };
        const std::string before = read(*kept);
        for (int round = 0; round < 3; ++round) {
            KRudObject* written = Make(c, "written");
            KRudProperty property = written->FindProperty(names[round].c_str());
            Value value(property.GetPropertyDataType().GetType());
            ASSERT_TRUE(value.Get(property));
            value.Change();
            ASSERT_TRUE(value.Set(property));
            Make(c, "untouched")->Destroy();
            written->Destroy();
        }
        EXPECT_EQ(read(*kept), before);
        EXPECT_TRUE(OwnEntries(*kept).empty());
    }
}

}  // namespace
