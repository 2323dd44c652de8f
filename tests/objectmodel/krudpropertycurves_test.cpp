/*
 * Checks that curve look-ups on an object without a take container, or on an invalid property,
 * give neutral answers: curve nodes and curves are null, even from the create call, and evaluating
 * or setting defaults returns false.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/base/ktime.h"
#include "tests/objectmodel/krudservicestestclasses.h"

using namespace rudsdk_20102;

namespace {

using CurveLookUpTest = ServicesTest;

}  // namespace

TEST_F(CurveLookUpTest, OwnersWithoutTakesHaveNoCurves)
{
    KRudObject* plain = KRudObject::Create(&mManager, "Plain");
    KRudProperty speed = Add(plain, "Speed", mNumber);
    EXPECT_EQ(speed.GetKFCurveNode(true, "Walk"), nullptr);
    EXPECT_EQ(speed.CreateKFCurveNode("Walk"), nullptr);
    EXPECT_EQ(speed.GetKFCurve(nullptr, "Walk"), nullptr);
    EXPECT_EQ(KRudProperty().GetKFCurveNode(true, "Walk"), nullptr);
    EXPECT_EQ(plain->GetTakeNodeContainer(), nullptr);
    EXPECT_FALSE(plain->EvaluateProperty(speed, KTime(0)));
    EXPECT_FALSE(plain->SetTakeNodeDefaultsFromProperties(nullptr));
}
