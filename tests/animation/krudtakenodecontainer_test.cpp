/*
 * Checks how an animated object keeps its list of takes. A default take sits at index 0 and cannot
 * be removed; further takes start as copies of its channels, and one take is current at any time.
 * The tests create, select, remove, copy and reset takes, then look at the count, the current
 * take, the channel trees and the animation interval. Failing calls are told apart by the last
 * message in the error object that TestAnimated adds to the container.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "tests/animation/kfcurvenode_test_support.h"
#include "tests/animation/krudtakenode_test_support.h"

using namespace rudsdk_20102;
using kfcurvetest::Seconds;

namespace {

using TakeNodeContainerTest = TakesTest;

TEST_F(TakeNodeContainerTest, ConstructedContainerHasTheDefaultTakeForGood)
{
    KRudTakeNodeContainer* bare = KRudTakeNodeContainer::Create(&mManager, "Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetTakeNodeContainer(), bare);
    // Nothing has created a take explicitly, yet one is counted.
    ASSERT_EQ(bare->GetTakeNodeCount(), 1);
    EXPECT_STREQ(bare->GetCurrentTakeNodeName(), "Default");
    EXPECT_STREQ(bare->GetDefaultTakeNode()->GetKFCurveNode()->GetName(), "Defaults");
    EXPECT_FALSE(bare->RemoveTakeNode(0));  // no error object: nothing reported
    EXPECT_EQ(bare->GetTakeNodeCount(), 1);

    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    // Index 0 exists but is protected, while index 1 does not exist, so the two refusals leave
    // different messages.
    EXPECT_FALSE(object->RemoveTakeNode(0));
    EXPECT_STREQ(object->GetError().GetLastErrorString(), "Cannot remove default take node");
    EXPECT_FALSE(object->RemoveTakeNode(1));
    EXPECT_STREQ(object->GetError().GetLastErrorString(), "Index out of range");
    // Looking up a missing index returns null and has its own message, unlike removing at the same
    // index.
    EXPECT_EQ(object->GetTakeNode(1), nullptr);
    EXPECT_STREQ(object->GetError().GetLastErrorString(), "Take node does not exist");
}

// Whatever asks for a new container's takes first, its default take reads
// as one made with the container: "Default" at index 0, current, with the
// root channel alone.
TEST_F(TakeNodeContainerTest, TheDefaultTakeIsTheSameWhateverUsesItFirst)
{
    // mFirstUse runs on a container nobody has asked about takes yet, and mTakeCount is the number
    // of takes expected afterwards.
    struct Case {
        const char* mUse;
        std::function<void(TestAnimated&)> mFirstUse;
        int mTakeCount;
    };
    const Case cases[] = {
        {"name", [](TestAnimated& o) { EXPECT_STREQ(o.GetTakeNodeName(0), "Default"); }, 1},
        {"select", [](TestAnimated& o) { EXPECT_TRUE(o.SetCurrentTakeNodeByName("Default")); }, 1},
        {"create", [](TestAnimated& o) { EXPECT_NE(o.CreateTakeNode("Walk"), nullptr); }, 2},
        {"create again",
         [](TestAnimated& o) {
             // The default take counts as existing even when this is the first call about takes,
             // so making it again is an error.
             o.CreateDefaultTakeNode();
             EXPECT_STREQ(o.GetError().GetLastErrorString(), "Take node already exists");
         },
         1},
        {"copy", [this](TestAnimated& o) { o.Copy(*TestAnimated::Create(&mManager, "Fresh")); }, 1},
        {"reset", [](TestAnimated& o) { o.ResetTakeNodes(); }, 1},
        {"interval",
         [](TestAnimated& o) {
             // Start and stop begin at opposite extremes, the usual seed for a growing interval.
             // With no keys the call answers false and must leave them as they are.
             KTime start(KTime::kInfinite), stop(KTime::kMinusInfinite);
             EXPECT_FALSE(o.GetAnimationInterval(start, stop));
             EXPECT_EQ(start, KTime(KTime::kInfinite));
         },
         1},
        {"find",
         [this](TestAnimated& o) {
             EXPECT_EQ(o.FindPropertyCurveNode(Add(&o, "Speed", mNumber), "Default"), nullptr);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mUse);
        TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
        // Nothing about takes may be asked between Create and this call, or that question would be
        // the first use and every case would test the same thing.
        c.mFirstUse(*object);
        ASSERT_EQ(object->GetTakeNodeCount(), c.mTakeCount);
        EXPECT_EQ(object->GetCurrentTakeNodeIndex(), 0);
        EXPECT_STREQ(object->GetTakeNodeName(0), "Default");
        KRudTakeNode* take = object->GetDefaultTakeNode();
        ASSERT_NE(take, nullptr);
        EXPECT_EQ(object->GetTakeNode(0), take);
        EXPECT_STREQ(take->GetKFCurveNode()->GetName(), "Defaults");
        EXPECT_EQ(take->GetKFCurveNode()->GetCount(), 0);
        EXPECT_EQ(take->GetKFCurveNode()->GetCurve(), nullptr);
        // Runs only for the "create" case, where the second take must be an object of its own and
        // not the default take again.
        for (int i = 1; i < c.mTakeCount; ++i)
            EXPECT_NE(object->GetTakeNode(i), take);
    }
}

TEST_F(TakeNodeContainerTest, TakeNamesAreUniqueAndCaseSensitive)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    EXPECT_EQ(object->CreateTakeNode("Default"), nullptr);
    // A recorded error carries ID 0 here, so tests for failure cannot rely on a non-zero ID.
    EXPECT_EQ(object->GetError().GetLastErrorID(), 0);
    EXPECT_STREQ(object->GetError().GetLastErrorString(), "Take node already exists");
    // Differs from "Default" only in its first letter, which is enough for a separate take at
    // index 1.
    KRudTakeNode* lower = object->CreateTakeNode("default");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(object->GetTakeNode(1), lower);
    EXPECT_EQ(object->GetCurrentTakeNodeIndex(), 0);  // creating selects nothing
}

TEST_F(TakeNodeContainerTest, NewTakesCopyTheDefaultTakesChannels)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KRudProperty speed = Add(object, "Speed", mNumber);
    const double value = 2.5;
    speed.Set(&value, eRUD_NUMBER);
    // The channel has to exist in the default take before "Run" is created, because a new take
    // copies the channels present at that moment.
    ASSERT_NE(speed.CreateKFCurveNode("Default"), nullptr);

    KRudTakeNode* run = object->CreateTakeNode("Run");
    KFCurveNode* copied = run->GetKFCurveNode()->FindRecursive("Speed");
    ASSERT_NE(copied, nullptr);
    // The copy is a node of its own, so later edits in one take do not show in the other.
    EXPECT_NE(copied, object->GetDefaultTakeNode()->GetKFCurveNode()->FindRecursive("Speed"));
    // The 2.5 was set on the property before any channel existed. It reached the default take's
    // curve when the channel was made, and "Run" through the copy.
    EXPECT_EQ(copied->GetCurve()->GetValue(), 2.5f);
}

TEST_F(TakeNodeContainerTest, RemovingTakesKeepsTheCurrentTake)
{
    // Both indices count the default take as 0, so "A" is 1 and "B" is 2 before the removal.
    struct Case {
        int current;
        int removed;
        const char* expectedCurrent;
    };
    const Case cases[] = {
        {2, 2, "A"},  // the current take goes: the one before becomes current
        {1, 2, "A"},  // a later take goes
        {2, 1, "B"},  // an earlier take goes: the current one moves down
    };
    for (const Case& c : cases) {
        TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
        object->CreateTakeNode("A");
        object->CreateTakeNode("B");
        ASSERT_TRUE(object->SetCurrentTakeNodeByIndex(c.current));
        EXPECT_TRUE(object->RemoveTakeNode(c.removed));
        EXPECT_EQ(object->GetTakeNodeCount(), 2);
        // Compares names and not indices, because removing an earlier take shifts the later ones:
        // after {2, 1} the current take is still "B", now at index 1.
        EXPECT_STREQ(object->GetCurrentTakeNodeName(), c.expectedCurrent)
            << c.current << " " << c.removed;
    }
}

TEST_F(TakeNodeContainerTest, UnknownSelectionsFallBackToTheDefaultTake)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    object->CreateTakeNode("Walk");
    EXPECT_TRUE(object->SetCurrentTakeNodeByName("Walk"));
    EXPECT_EQ(object->GetCurrentTakeNodeIndex(), 1);
    // A failed selection is not a no-op: it moves the current take from "Walk" back to index 0.
    EXPECT_FALSE(object->SetCurrentTakeNodeByName("missing"));
    EXPECT_EQ(object->GetCurrentTakeNodeIndex(), 0);
    EXPECT_STREQ(object->GetError().GetLastErrorString(), "Unknown take node name");
    // "Walk" is selected again so that the fall back after the bad index shows as a change from 1
    // to 0.
    object->SetCurrentTakeNodeByName("Walk");
    EXPECT_FALSE(object->SetCurrentTakeNodeByIndex(7));
    EXPECT_EQ(object->GetCurrentTakeNodeIndex(), 0);
    EXPECT_STREQ(object->GetError().GetLastErrorString(), "Index out of range");
}

TEST_F(TakeNodeContainerTest, AnimationIntervalOfTheCurrentTake)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KFCurveNode* root = object->GetDefaultTakeNode()->GetKFCurveNode();
    root->FindOrCreateChild("Speed", true);
    // The two times are both input and output. A channel with a curve but no keys adds nothing, so
    // the call answers false and keeps 3 s and 4 s.
    KTime start = Seconds(3.0), stop = Seconds(4.0);
    EXPECT_FALSE(object->GetAnimationInterval(start, stop));
    EXPECT_EQ(start, Seconds(3.0));
    EXPECT_EQ(stop, Seconds(4.0));

    kfcurvetest::AddKeysAt(*root->FindRecursive("Speed")->GetCurve(), {1.0, 3.5});
    EXPECT_TRUE(object->GetAnimationInterval(start, stop));
    // The keys widen the interval passed in and do not replace it: the start becomes the smaller
    // of 3 and 1, while the stop stays at 4 because the last key is at 3.5.
    EXPECT_EQ(start, Seconds(1.0));
    EXPECT_EQ(stop, Seconds(4.0));
}

TEST_F(TakeNodeContainerTest, TakeNodeCurvesAndAnimation)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KFCurveNode* root = object->GetDefaultTakeNode()->GetKFCurveNode();
    KFCurveNode* transform = root->FindOrCreateChild("Transform", false);
    // X gets two keys; Y and Z get none, which the HasAnimation checks below rely on.
    transform->Add(kfcurvetest::TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {1.0, 2.0}, {}, {}));
    KRudTakeNode* take = object->GetDefaultTakeNode();
    // "T" lies below "Transform", so the look-up searches the whole tree and needs no path.
    EXPECT_NE(take->GetCurve("T", "X"), nullptr);
    const KDataType* visibilityType = KDataTypeFindByName("Visibility");
    KFCurveNode* visibility = KFCurveNode::Create("Visibility", visibilityType);
    // The channel is created without a curve here, so one is put in before the look-up by type can
    // return it.
    visibility->FCurveReplace(KFCurve::Create());
    root->Add(visibility);
    EXPECT_EQ(take->GetCurveByDataType(nullptr, nullptr, visibilityType), visibility->GetCurve());
    // Naming "T" limits the search to that channel, so the visibility channel elsewhere in the
    // tree is not found.
    EXPECT_EQ(take->GetCurveByDataType("T", nullptr, visibilityType), nullptr);
    EXPECT_EQ(take->GetCurve("T", "W"), nullptr);
    EXPECT_STREQ(take->GetError().GetLastErrorString(), "Curve not found");
    EXPECT_EQ(take->GetCurve(nullptr), nullptr);  // the root has no curve
    EXPECT_TRUE(take->HasAnimation("T", "X"));
    EXPECT_FALSE(take->HasAnimation("T", "Y"));

    // Keys in the default take do not make the object animated.
    EXPECT_FALSE(object->IsAnimated("T", "X"));
    // "Walk" receives the keys of "T" with its copy of the default channels. Being a take other
    // than the default, it makes the object count as animated.
    KRudTakeNode* walk = object->CreateTakeNode("Walk");
    EXPECT_TRUE(object->IsAnimated("T", "X"));
    // Clearing the copied keys is enough to end the animation, although the default take still has
    // its own.
    walk->GetCurve("T", "X")->KeyClear();
    EXPECT_FALSE(object->IsAnimated("T", "X"));
}

TEST_F(TakeNodeContainerTest, CopyTakesTheSourcesTakes)
{
    TestAnimated* source = TestAnimated::Create(&mManager, "Source");
    source->CreateTakeNode("Walk");
    source->GetTakeNode(1)->GetKFCurveNode()->FindOrCreateChild("Speed", true);
    source->SetCurrentTakeNodeByName("Walk");
    TestAnimated* target = TestAnimated::Create(&mManager, "Target");
    // This take must vanish in the copy: the count below is 2, not 3, since the source's takes
    // replace the target's own.
    target->CreateTakeNode("Other");

    target->Copy(*source);
    ASSERT_EQ(target->GetTakeNodeCount(), 2);
    EXPECT_STREQ(target->GetTakeNodeName(1), "Walk");
    // The selection is copied with the takes; "Walk" was made current in the source only.
    EXPECT_STREQ(target->GetCurrentTakeNodeName(), "Walk");
    EXPECT_STREQ(target->GetName(), "Source");
    KFCurveNode* speed = target->GetTakeNode(1)->GetKFCurveNode()->FindRecursive("Speed");
    ASSERT_NE(speed, nullptr);
    // The channels are duplicated, so source and target share no curve nodes.
    EXPECT_NE(speed, source->GetTakeNode(1)->GetKFCurveNode()->FindRecursive("Speed"));

    // Resetting drops "Walk" and leaves an empty default take, without the channels copied before.
    target->ResetTakeNodes();
    EXPECT_EQ(target->GetTakeNodeCount(), 1);
    EXPECT_EQ(target->GetTakeNode(0)->GetKFCurveNode()->GetCount(), 0);
}

}  // namespace
