#ifndef TESTS_ANIMATION_KRUDTAKENODE_TEST_SUPPORT_H
#define TESTS_ANIMATION_KRUDTAKENODE_TEST_SUPPORT_H

// Fixture of the take tests: the object-model test registrar (which
// registers the built-in classes, the take-node container among them), an
// animated class with an error object of its own, a scene that names the
// current take, and the property data types.

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/objectmodel/krudcurrenttake.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "tests/objectmodel/krudtestregistrar.h"

namespace rudsdk_20102 {

// A take-node container that keeps the container's messages.
class TestAnimated : public KRudTakeNodeContainer {
    KRUD_OBJECT_DECLARE(TestAnimated)

public:
    KError& GetError() { return mError; }

protected:
    TestAnimated(KRudObjectRegistrar* manager, const char* name)
        : KRudTakeNodeContainer(manager, name, &mError)
    {
    }

private:
    KError mError{nullptr, 0};
};

class TestScene : public KRudObject, public KRudCurrentTake {
    KRUD_OBJECT_DECLARE(TestScene)

public:
    const char* GetCurrentTakeName() const override { return mTake.c_str(); }
    std::string mTake = "Take 001";

protected:
    using KRudObject::KRudObject;
};

inline KRudClassId TestAnimated::ClassId;
inline KRudClassId TestScene::ClassId;

class TakesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestAnimated::ClassId =
            mManager.mClasses.RegisterClass("TestAnimated", KRudTakeNodeContainer::ClassId,
                                            KRudAllocateObject<TestAnimated>, nullptr, nullptr);
        TestScene::ClassId = mManager.mClasses.RegisterClass(
            "KRudScene", KRudObject::ClassId, KRudAllocateObject<TestScene>, nullptr, nullptr);
        mBool = KRudDataType::KRudDataTypeFromName("Bool", eRUD_BOOL);
        mNumber = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
        mVector = KRudDataType::KRudDataTypeFromName("Vector", eRUD_VECTOR);
        mVector2 = KRudDataType::KRudDataTypeFromName("Vector2D", eRUD_VECTOR2);
        mMatrix = KRudDataType::KRudDataTypeFromName("Matrix", eRUD_MATRIX);
        mString = KRudDataType::KRudDataTypeFromName("KString", eRUD_KSTRING);
        mCompound = KRudDataType::KRudDataTypeFromName("Compound", eRUD_UNDEFINED);
    }
    void TearDown() override
    {
        mManager.DestroyAllObjects();
        for (KRudDataType* type : {&mBool, &mNumber, &mVector, &mVector2, &mMatrix, &mString,
                                   &mCompound})
            type->Destroy();
    }

    // A property of object; animatable unless asked otherwise.
    KRudProperty Add(KRudObject* object, const char* name, const KRudDataType& type,
                     bool animatable = true)
    {
        KRudProperty property = KRudProperty::CreateOnObject(object, name, type);
        property.ModifyFlag(eFLAG_ANIMATABLE, animatable);
        return property;
    }
    KRudProperty Root(const KRudObject* object) { return KRudProperty(object->GetRootProperty()); }

    KRudTestRegistrar mManager;
    KRudDataType mBool, mNumber, mVector, mVector2, mMatrix, mString, mCompound;
};

}  // namespace rudsdk_20102

#endif  // TESTS_ANIMATION_KRUDTAKENODE_TEST_SUPPORT_H
