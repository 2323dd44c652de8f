#ifndef TESTS_OBJECTMODEL_KRUDSERVICESTESTCLASSES_H
#define TESTS_OBJECTMODEL_KRUDSERVICESTESTCLASSES_H

// Stand-ins for the object-service tests: an object that records (and can
// refuse) connect events, documents and scenes with a content handler, and
// an object with takes whose curve nodes are a small tree of names.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"
#include "rudfilesdk/objectmodel/krudcontenthandler.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtakenodeaccess.h"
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

// Curve nodes of TestTakes: names in a tree, each with an optional value.
struct TestCurveNode {
    std::string mName;
    double mValue = 0.0;
    std::vector<std::unique_ptr<TestCurveNode>> mChildren;

    TestCurveNode* Add(const std::string& name, double value = 0.0)
    {
        mChildren.push_back(std::make_unique<TestCurveNode>());
        mChildren.back()->mName = name;
        mChildren.back()->mValue = value;
        return mChildren.back().get();
    }
    static TestCurveNode* Of(KFCurveNode* node) { return reinterpret_cast<TestCurveNode*>(node); }
    KFCurveNode* Opaque() { return reinterpret_cast<KFCurveNode*>(this); }
};

// An object with takes, each a root curve node named "Defaults".
class TestTakes : public KRudObject, public KRudTakeNodeAccess {
    KRUD_OBJECT_DECLARE(TestTakes)

public:
    struct Take {
        std::string mName;
        TestCurveNode mRoot;
    };

    Take& AddTake(const std::string& name)
    {
        mTakes.push_back(std::make_unique<Take>());
        mTakes.back()->mName = name;
        mTakes.back()->mRoot.mName = "Defaults";
        return *mTakes.back();
    }

    int GetTakeNodeCount() const override { return int(mTakes.size()); }
    const char* GetTakeNodeName(int index) const override
    {
        return index >= 0 && index < GetTakeNodeCount() ? mTakes[index]->mName.c_str() : nullptr;
    }
    KFCurveNode* GetTakeNodeCurveNode(int index) const override
    {
        return index >= 0 && index < GetTakeNodeCount() ? mTakes[index]->mRoot.Opaque() : nullptr;
    }
    bool CreateTakeNode(const char* takeName) override
    {
        AddTake(takeName);
        return true;
    }
    bool SetCurrentTakeNodeByName(const char* takeName) override
    {
        mCurrent = takeName;
        return true;
    }
    bool CreateCurveNode(const KRudProperty& property, const char* takeName) override
    {
        for (auto& take : mTakes) {
            if (take->mName == takeName)
                take->mRoot.Add(property.GetName().Buffer());
        }
        return true;
    }
    bool SetTakeNodeDefaultsFromProperty(KRudTakeNode*, const KRudProperty& property) override
    {
        mDefaultsWritten.push_back(property.GetName().Buffer());
        return true;
    }
    KRudObject* GetTakeNodeContainer() override { return this; }
    KFCurveNode* FindCurveNode(KFCurveNode* node, const char* name) const override
    {
        TestCurveNode* start = TestCurveNode::Of(node);
        if (!start)
            return nullptr;
        if (start->mName == name)
            return node;
        for (auto& child : start->mChildren) {
            if (KFCurveNode* found = FindCurveNode(child->Opaque(), name))
                return found;
        }
        return nullptr;
    }
    KFCurve* GetCurve(KFCurveNode* node) const override
    {
        // The stand-in's curve is the node itself, when it has a value.
        TestCurveNode* curveNode = TestCurveNode::Of(node);
        return curveNode && curveNode->mValue != 0.0 ? reinterpret_cast<KFCurve*>(node) : nullptr;
    }
    // Every channel evaluates to the node's value plus the time in seconds
    // times its index.
    int EvaluateCurveNode(KFCurveNode* node, const KTime& time, double* values,
                          int capacity) const override
    {
        for (int index = 0; index < capacity; ++index)
            values[index] = TestCurveNode::Of(node)->mValue + index * time.GetSecondDouble();
        return capacity;
    }

    std::vector<std::unique_ptr<Take>> mTakes;
    std::string mCurrent;
    std::vector<std::string> mDefaultsWritten;

protected:
    using KRudObject::KRudObject;
};

inline KRudClassId TestRecorder::ClassId;
inline KRudClassId TestDocument::ClassId;
inline KRudClassId TestScene::ClassId;
inline KRudClassId TestTakes::ClassId;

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
        TestTakes::ClassId = classes.RegisterClass("TestTakes", KRudObject::ClassId,
                                                   KRudAllocateObject<TestTakes>, nullptr, nullptr);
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
