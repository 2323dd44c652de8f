#ifndef TESTS_OBJECTMODEL_KRUDSERVICESTESTCLASSES_H
#define TESTS_OBJECTMODEL_KRUDSERVICESTESTCLASSES_H

// Stand-ins for the object-service tests: an object that records (and can
// refuse) connect events, and documents and scenes with a content handler.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/objectmodel/krudconnectevent.h"
#include "rudfilesdk/objectmodel/krudcontenthandler.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudcurrenttake.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "tests/objectmodel/krudtestregistrar.h"

namespace rudsdk_20102 {

// Records every connect event it hears; refuses the event type mRefuse.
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
        if (event.mType == mRefuse)
            return false;
        return KRudObject::ConnectNotify(event);
    }

    std::vector<Heard> mHeard;
    int mRefuse = -1;

protected:
    using KRudObject::KRudObject;
};

// A document with a content handler that agrees unless told otherwise.
class TestDocument : public KRudObject, public KRudContentHandler {
    KRUD_OBJECT_DECLARE(TestDocument)

public:
    KRudContentHandler* GetContentHandler() override { return mHasHandler ? this : nullptr; }
    bool ContentUnload(KRudObject*) override { return mAgree; }
    bool ContentLoad(KRudObject*) override { return mAgree; }

    bool mHasHandler = true;
    bool mAgree = true;

protected:
    using KRudObject::KRudObject;
};

class TestScene : public TestDocument, public KRudCurrentTake {
    KRUD_OBJECT_DECLARE(TestScene)

public:
    const char* GetCurrentTakeName() const override { return mTake.c_str(); }
    std::string mTake = "Take 001";

protected:
    using TestDocument::TestDocument;
};

inline KRudClassId TestRecorder::ClassId;
inline KRudClassId TestDocument::ClassId;
inline KRudClassId TestScene::ClassId;

// The registrar with the stand-in classes; documents and scenes are
// registered under the names the object services look for.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRudClassRegistry& classes = mManager.mClasses;
        TestRecorder::ClassId = classes.RegisterClass("TestRecorder", KRudObject::ClassId,
                                                      KRudAllocateObject<TestRecorder>, nullptr, nullptr);
        TestDocument::ClassId = classes.RegisterClass("KRudDocument", KRudObject::ClassId,
                                                      KRudAllocateObject<TestDocument>, nullptr, nullptr);
        TestScene::ClassId = classes.RegisterClass("KRudScene", TestDocument::ClassId,
                                                   KRudAllocateObject<TestScene>, nullptr, nullptr);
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
