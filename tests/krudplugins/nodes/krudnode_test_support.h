#ifndef TESTS_KRUDPLUGINS_NODES_KRUDNODE_TEST_SUPPORT_H
#define TESTS_KRUDPLUGINS_NODES_KRUDNODE_TEST_SUPPORT_H

// Fixture of the node tests: an SDK manager with the built-in classes, and
// small attribute classes that report the attribute types of classes the
// tests need (camera, light) and count their live objects, beside a mesh
// that counts its own; helpers for root properties and vector values.

#include <gtest/gtest.h>

#include <initializer_list>

#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

namespace rudsdk_20102 {

template <int Type>
class TestAttribute : public KRudNodeAttribute {
    KRUD_OBJECT_DECLARE(TestAttribute)

public:
    EAttributeType GetAttributeType() const override { return EAttributeType(Type); }
    inline static int sLive = 0;

protected:
    TestAttribute(KRudObjectRegistrar* manager, const char* name) : KRudNodeAttribute(manager, name)
    {
        ++sLive;
    }
    ~TestAttribute() override { --sLive; }
};
template <int Type>
KRudClassId TestAttribute<Type>::ClassId;

// A real mesh that counts its live objects.
class TestMesh : public KRudMesh {
    KRUD_OBJECT_DECLARE(TestMesh)

public:
    inline static int sLive = 0;

protected:
    TestMesh(KRudObjectRegistrar* manager, const char* name) : KRudMesh(manager, name) { ++sLive; }
    ~TestMesh() override { --sLive; }
};
inline KRudClassId TestMesh::ClassId;

// A node of a derived class, so that every read and write asks it first;
// it refuses, on demand, one kind of question about one property.
class RefusingNode : public KRudNode {
    KRUD_OBJECT_DECLARE(RefusingNode)

public:
    // Refuses questions of this type about the property held by refused.
    void Refuse(EPropertyNotifyType type, const KRudProperty& refused)
    {
        mRefusedType = type;
        mRefused = refused.GetHandle();
    }
    void RefuseNothing() { mRefused = KRudPropertyHandle(); }

    bool PropertyNotify(EPropertyNotifyType type, KRudProperty* property) override
    {
        if (mRefused.IsValid() && type == mRefusedType && property &&
            property->GetHandle() == mRefused)
            return false;
        return KRudNode::PropertyNotify(type, property);
    }

protected:
    RefusingNode(KRudObjectRegistrar* manager, const char* name) : KRudNode(manager, name) {}

private:
    EPropertyNotifyType mRefusedType = eVALUE_GETTING;
    KRudPropertyHandle mRefused;
};
inline KRudClassId RefusingNode::ClassId;

using TestCamera = TestAttribute<KRudNodeAttribute::eCAMERA>;
using TestLight = TestAttribute<KRudNodeAttribute::eLIGHT>;

inline KRudProperty Root(const KRudObject* object)
{
    return KRudProperty(object->GetRootProperty());
}

inline rudDouble3 Triple(double x, double y, double z)
{
    rudDouble3 value;
    value[0] = x;
    value[1] = y;
    value[2] = z;
    return value;
}

class NodeTest : public SceneManagerTest {
protected:
    void SetUp() override
    {
        SceneManagerTest::SetUp();
        TestMesh::ClassId =
            mManager->RegisterClass("TestMesh", KRudMesh::ClassId, KRudAllocateObject<TestMesh>, nullptr, nullptr);
        ASSERT_TRUE(TestMesh::ClassId.IsValid());
        Register<KRudNodeAttribute::eCAMERA>("TestCamera");
        Register<KRudNodeAttribute::eLIGHT>("TestLight");
    }

    KRudNode* Node(const char* name = "node") { return KRudNode::Create(mManager, name); }
    template <class T = TestMesh>
    T* Attribute(const char* name = "attribute")
    {
        return T::Create(mManager, name);
    }
    // A new node with these children, in order.
    KRudNode* Parent(const char* name, std::initializer_list<KRudNode*> children)
    {
        KRudNode* parent = Node(name);
        for (KRudNode* child : children)
            EXPECT_TRUE(parent->AddChild(child));
        return parent;
    }

private:
    template <int Type>
    void Register(const char* name)
    {
        TestAttribute<Type>::ClassId = mManager->RegisterClass(
            name, KRudNodeAttribute::ClassId, KRudAllocateObject<TestAttribute<Type>>, nullptr, nullptr);
        ASSERT_TRUE(TestAttribute<Type>::ClassId.IsValid());
    }
};

}  // namespace rudsdk_20102

#endif  // TESTS_KRUDPLUGINS_NODES_KRUDNODE_TEST_SUPPORT_H
