#include <gtest/gtest.h>

#include "tests/objectmodel/krudservicestestclasses.h"

using namespace rudsdk_20102;

namespace {

using CurveLookUpTest = ServicesTest;

}  // namespace

TEST_F(CurveLookUpTest, TransformPropertiesFindTheirShortChannel)
{
    TestTakes* object = TestTakes::Create(&mManager, "Cube");
    TestTakes::Take& take = object->AddTake("Walk");
    TestCurveNode* r = take.mRoot.Add("R");
    TestCurveNode* t = take.mRoot.Add("T");
    TestCurveNode* rotationNamed = take.mRoot.Add("Lcl Rotation");
    TestCurveNode* speed = t->Add("Speed");
    (void)rotationNamed;

    struct Case {
        const char* property;
        TestCurveNode* expected;
    };
    const Case cases[] = {
        {"Lcl Rotation", r},     // "R", not the node named like the property
        {"Lcl Translation", t},
        {"Lcl Scaling", nullptr},
        {"Speed", speed},        // other properties: the descendant of their name
    };
    for (const Case& c : cases) {
        KRudProperty property = Add(object, c.property, mVector);
        EXPECT_EQ(TestCurveNode::Of(property.GetKFCurveNode(false, "Walk")), c.expected)
            << c.property;
        EXPECT_EQ(property.GetKFCurveNode(false, "Run"), nullptr) << c.property;
    }
}

TEST_F(CurveLookUpTest, CreateMakesAndSelectsAMissingTake)
{
    TestTakes* object = TestTakes::Create(&mManager, "Cube");
    object->AddTake("Default");
    KRudProperty speed = Add(object, "Speed", mNumber);

    KFCurveNode* made = speed.GetKFCurveNode(true, "Run");
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(object->GetTakeNodeCount(), 2);
    EXPECT_STREQ(object->GetTakeNodeName(1), "Run");
    EXPECT_EQ(object->mCurrent, "Run");
    EXPECT_EQ(TestCurveNode::Of(made)->mName, "Speed");
    // Found from now on, without making anything.
    EXPECT_EQ(speed.GetKFCurveNode(true, "Run"), made);
    EXPECT_EQ(object->GetTakeNodeCount(), 2);
}

TEST_F(CurveLookUpTest, WithoutATakeNameTheScenesCurrentTakeIsUsed)
{
    TestTakes* object = TestTakes::Create(&mManager, "Cube");
    TestCurveNode* speedNode = object->AddTake("Take 001").mRoot.Add("Speed", 2.5);
    KRudProperty speed = Add(object, "Speed", mNumber);
    EXPECT_EQ(speed.GetKFCurveNode(), nullptr);  // in no scene: no take name

    TestScene* scene = TestScene::Create(&mManager, "Scene");
    ASSERT_TRUE(Root(scene).ConnectSrcObject(object));
    EXPECT_EQ(TestCurveNode::Of(speed.GetKFCurveNode()), speedNode);
    EXPECT_EQ(speed.GetKFCurveOfCurrentTake(), reinterpret_cast<KFCurve*>(speedNode));
    EXPECT_EQ(speed.GetKFCurve("Missing", "Take 001"), nullptr);
    scene->mTake = "Take 002";
    EXPECT_EQ(speed.GetKFCurveNode(), nullptr);
}

TEST_F(CurveLookUpTest, OwnersWithoutTakesHaveNoCurves)
{
    KRudObject* plain = KRudObject::Create(&mManager, "Plain");
    KRudProperty speed = Add(plain, "Speed", mNumber);
    EXPECT_EQ(speed.GetKFCurveNode(true, "Walk"), nullptr);
    EXPECT_EQ(speed.CreateKFCurveNode("Walk"), nullptr);
    EXPECT_EQ(speed.GetKFCurve(nullptr, "Walk"), nullptr);
    EXPECT_EQ(KRudProperty().GetKFCurveNode(true, "Walk"), nullptr);
}
