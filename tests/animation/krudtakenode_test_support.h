#ifndef TESTS_ANIMATION_KRUDTAKENODE_TEST_SUPPORT_H
#define TESTS_ANIMATION_KRUDTAKENODE_TEST_SUPPORT_H

// Fixture of the take tests: the object-service fixture, whose registrar
// registers the built-in classes (the take-node container among them),
// with an animated class that keeps the container's messages.

#include <gtest/gtest.h>

#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "tests/objectmodel/krudservicestestclasses.h"

namespace rudsdk_20102 {

// A take-node container that keeps the container's messages.
class TestAnimated : public KRudTakeNodeContainer {
    KRUD_OBJECT_DECLARE(TestAnimated)

public:
    KError& GetError() { return mError; }

protected:
    TestAnimated(KRudObjectRegistrar* manager, const char* name)
        : KRudTakeNodeContainer(manager, name)
    {
    }

private:
    KError* TakeErrors() override { return &mError; }

    KError mError{nullptr, 0};
};

inline KRudClassId TestAnimated::ClassId;

// The object-service fixture with the animated class and two more data
// types.
class TakesTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        TestAnimated::ClassId =
            mManager.mClasses.RegisterClass("TestAnimated", KRudTakeNodeContainer::ClassId,
                                            KRudAllocateObject<TestAnimated>, nullptr, nullptr);
        mBool = KRudDataType::KRudDataTypeFromName("Bool", eRUD_BOOL);
        mMatrix = KRudDataType::KRudDataTypeFromName("Matrix", eRUD_MATRIX);
    }
    void TearDown() override
    {
        ServicesTest::TearDown();
        mBool.Destroy();
        mMatrix.Destroy();
    }

    // A property of object; animatable unless asked otherwise.
    KRudProperty Add(KRudObject* object, const char* name, const KRudDataType& type,
                     bool animatable = true)
    {
        KRudProperty property = ServicesTest::Add(object, name, type);
        property.ModifyFlag(eFLAG_ANIMATABLE, animatable);
        return property;
    }

    KRudDataType mBool, mMatrix;
};

}  // namespace rudsdk_20102

#endif  // TESTS_ANIMATION_KRUDTAKENODE_TEST_SUPPORT_H
