// Property animation that follows the current take of the object's scene:
// the take tests' fixture with a real scene.

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/animation/kfcurvenode_test_support.h"
#include "tests/animation/krudtakenode_test_support.h"

using namespace rudsdk_20102;
using kfcurvetest::Seconds;

namespace {

// The test registrar destroys what is left in the order it was made, and a
// scene's document info is made (and filed) before the scene: each test
// destroys its scene itself, as an SDK manager would, scenes first.
using SceneTakesTest = TakesTest;

TEST_F(SceneTakesTest, WithoutATakeNameTheScenesCurrentTakeIsUsed)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KFCurveNode* speedNode =
        object->CreateTakeNode("Take 001")->GetKFCurveNode()->FindOrCreateChild("Speed", true);
    KRudProperty speed = Add(object, "Speed", mNumber);
    EXPECT_EQ(speed.GetKFCurveNode(), nullptr);  // in no scene: no take name

    KRudScene* scene = KRudScene::Create(&mManager, "Scene");
    scene->SetCurrentTakeName("Take 001");
    ASSERT_TRUE(Root(scene).ConnectSrcObject(object));
    EXPECT_EQ(speed.GetKFCurveNode(), speedNode);
    EXPECT_EQ(speed.GetKFCurveOfCurrentTake(), speedNode->GetCurve());
    scene->SetCurrentTakeName("Take 002");
    EXPECT_EQ(speed.GetKFCurveNode(), nullptr);
    scene->Destroy();
}

TEST_F(SceneTakesTest, EvaluatePropertyStoresByType)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KFCurveNode* root = object->CreateTakeNode("Take 001")->GetKFCurveNode();
    root->FindOrCreateChild("Speed", true)->GetCurve()->SetValue(0.1f);
    root->Add(kfcurvetest::TransformChannel("Position", 0, {0.1, 0.1}, {1.1}, {2.1, 5.0}));
    KFCurveNode* size = root->FindOrCreateChild("Size", false);
    size->FindOrCreateChild("X", true)->GetCurve()->SetValue(3.0f);
    size->FindOrCreateChild("Y", true)->GetCurve()->SetValue(4.0f);
    root->FindOrCreateChild("Label", true);
    KRudScene* scene = KRudScene::Create(&mManager, "Scene");
    scene->SetCurrentTakeName("Take 001");
    ASSERT_TRUE(Root(scene).ConnectSrcObject(object));
    KRudProperty speed = Add(object, "Speed", mNumber);
    KRudProperty position = Add(object, "Position", mVector);
    KRudProperty sizeProperty = Add(object, "Size", mVector2);
    KRudProperty label = Add(object, "Label", mString);
    KRudProperty free = Add(object, "Free", mNumber);

    EXPECT_TRUE(object->EvaluateProperty(speed, Seconds(0.0)));
    EXPECT_EQ(KRudGet<rudDouble1>(speed), double(0.1f));  // through a float
    EXPECT_TRUE(object->EvaluateProperty(position, Seconds(0.5)));
    const rudDouble3 value = KRudGet<rudDouble3>(position);
    EXPECT_FLOAT_EQ(float(value[0]), 0.1f);
    EXPECT_FLOAT_EQ(float(value[1]), 1.1f);
    EXPECT_FLOAT_EQ(float(value[2]), 3.55f);
    EXPECT_TRUE(object->EvaluateProperty(sizeProperty, Seconds(0.0)));
    EXPECT_EQ(KRudGet<rudDouble2>(sizeProperty)[1], 4.0);
    EXPECT_FALSE(object->EvaluateProperty(label, Seconds(0.0)));
    EXPECT_FALSE(object->EvaluateProperty(free, Seconds(0.0)));  // no channel

    // A channel with more values than the property takes fills only the
    // room of a matrix.
    KFCurveNode* wide = root->FindOrCreateChild("Wide", false);
    for (int i = 0; i < 25; ++i)
        wide->FindOrCreateChild(std::to_string(i).c_str(), true)->GetCurve()->SetValue(float(i));
    wide->CreateLayer(1, true);
    KRudProperty wideProperty = Add(object, "Wide", mMatrix);
    EXPECT_TRUE(object->EvaluateProperty(wideProperty, Seconds(0.0)));
    EXPECT_EQ(KRudGet<rudDouble44>(wideProperty).Data()[15], 15.0);
    scene->Destroy();
}

}  // namespace
