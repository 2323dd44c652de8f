#ifndef TESTS_OBJECTMODEL_KRUDSERVICESTESTCLASSES_H
#define TESTS_OBJECTMODEL_KRUDSERVICESTESTCLASSES_H

// Stand-ins for the object-service tests: an object that records (and can
// refuse) connect events. Documents and scenes are tested with the scene
// classes (tests/krudplugins).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "rudfilesdk/objectmodel/krudconnectevent.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "tests/objectmodel/krudtestregistrar.h"

namespace rudsdk_20102 {

// Records every connect event it hears, then does mOnHeard with it; refuses
// the event type mRefuse.
class TestRecorder : public KRudObject {
    KRUD_OBJECT_DECLARE(TestRecorder)

public:
    struct Heard {
        int mType;
        int mDirection;
        KRudProperty mSrc;
        KRudProperty mDst;
    };
    bool ConnectNotify(const KRudConnectEvent& event) override
    {
        mHeard.push_back({event.mType, event.mDirection, event.mSrc, event.mDst});
        if (mOnHeard)
            mOnHeard(event);
        if (event.mType == mRefuse)
            return false;
        return KRudObject::ConnectNotify(event);
    }

    std::vector<Heard> mHeard;
    std::function<void(const KRudConnectEvent&)> mOnHeard;
    int mRefuse = -1;

protected:
    using KRudObject::KRudObject;
};

inline KRudClassId TestRecorder::ClassId;

// The registrar with the recording class and a few data types.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRudClassRegistry& classes = mManager.mClasses;
        TestRecorder::ClassId = classes.RegisterClass("TestRecorder", KRudObject::ClassId,
                                                      KRudAllocateObject<TestRecorder>, nullptr, nullptr);
        mNumber = KRudDataType::KRudDataTypeFromName("Number", eRUD_NUMBER);
        mVector = KRudDataType::KRudDataTypeFromName("Vector", eRUD_VECTOR);
        mVector2 = KRudDataType::KRudDataTypeFromName("Vector2D", eRUD_VECTOR2);
        mString = KRudDataType::KRudDataTypeFromName("KString", eRUD_KSTRING);
        mReference = KRudDataType::KRudDataTypeFromName("Reference", eRUD_REFERENCE);
        mCompound = KRudDataType::KRudDataTypeFromName("Compound", eRUD_UNDEFINED);
    }
    void TearDown() override
    {
        mManager.DestroyAllObjects();
        for (KRudDataType* type : {&mNumber, &mVector, &mVector2, &mString, &mReference, &mCompound})
            type->Destroy();
    }

    KRudProperty Add(KRudObject* object, const char* name, const KRudDataType& type)
    {
        return KRudProperty::CreateOnObject(object, name, type);
    }
    KRudProperty Root(const KRudObject* object) { return KRudProperty(object->GetRootProperty()); }

    KRudTestRegistrar mManager;
    KRudDataType mNumber, mVector, mVector2, mString, mReference, mCompound;
};

}  // namespace rudsdk_20102

#endif  // TESTS_OBJECTMODEL_KRUDSERVICESTESTCLASSES_H
