/*
 * Checks how property values and the channels of takes follow each other in both directions.
 * Setting an animatable property writes into its channel in the current take and in the default
 * take. Links on the default take's curves carry a changed curve default back into the property
 * when the curve sends a change event. The tests build channels by hand or let a property create
 * them, then compare curve values, property values and the number of links, also after a curve, a
 * property or the container is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "rudfilesdk/objectmodel/krudpropertyget.h"
#include "tests/animation/kfcurvenode_test_support.h"
#include "tests/animation/krudtakenode_test_support.h"
#include "tests/objectmodel/krudpropertychangedcounter.h"

using namespace rudsdk_20102;
using kfcurvetest::Seconds;

namespace {

using TakePropertiesTest = TakesTest;

// Returns null when the take has no such channel, but the take index itself must exist because its
// node is dereferenced unchecked.
KFCurveNode* ChannelOf(KRudTakeNodeContainer* object, int take, const char* name)
{
    return object->GetTakeNode(take)->GetKFCurveNode()->FindRecursive(name);
}

// Reads the curve's own value, the one used without keys. The child must exist and have a curve.
float DefaultOf(KFCurveNode* channel, int child)
{
    return channel->Get(child)->GetCurve()->GetValue();
}

// A change event with bit 0x1 after the curve's default value changed.
void ChangeDefault(KFCurve* curve, float value)
{
    // The value has to be in place before the event goes out, because the event carries no value
    // and the linked property takes it from the curve.
    curve->SetValue(value);
    curve->AddChangeEvent(0x1, -1);
}

TEST_F(TakePropertiesTest, CurveLookUpsUseTheChannelNames)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KFCurveNode* root = object->CreateTakeNode("Walk")->GetKFCurveNode();
    KFCurveNode* transform = root->FindOrCreateChild("Transform", false);
    // Short name with the data type "Lcl Translation": a property of that long name must find this
    // channel. The rotation channel below bears its long name instead and must be found too.
    KFCurveNode* t = KFCurveNode::Create("T", KDataTypeFindByName("Lcl Translation"));
    KFCurveNode* r = KFCurveNode::Create("Lcl Rotation", KDataTypeFindByName("Lcl Rotation"));
    transform->Add(t);
    transform->Add(r);
    root->FindOrCreateChild("Lcl Scaling", false);  // untyped: not "S"
    // Placed below "T" and not directly under the root, so finding it needs a search through the
    // tree.
    KFCurveNode* speed = t->FindOrCreateChild("Speed", true);

    struct Case {
        const char* property;
        KFCurveNode* expected;
    };
    const Case cases[] = {
        {"Lcl Rotation", r}, {"Lcl Translation", t}, {"Lcl Scaling", nullptr}, {"Speed", speed}};
    for (const Case& c : cases) {
        KRudProperty property = Add(object, c.property, mVector);
        EXPECT_EQ(property.GetKFCurveNode(false, "Walk"), c.expected) << c.property;
        // Asking without the create flag for a take that does not exist gives null and makes no
        // take.
        EXPECT_EQ(property.GetKFCurveNode(false, "Run"), nullptr) << c.property;
    }
    KRudProperty speedProperty = object->FindProperty("Speed");
    // A null name means the curve of the property's own channel; a given name is looked up below
    // that channel, as the next check does with "Speed" under "T".
    EXPECT_EQ(speedProperty.GetKFCurve(nullptr, "Walk"), speed->GetCurve());
    EXPECT_EQ(KRudProperty(object->FindProperty("Lcl Translation")).GetKFCurve("Speed", "Walk"),
              speed->GetCurve());
    EXPECT_EQ(speedProperty.GetKFCurve("Missing", "Walk"), nullptr);
}

TEST_F(TakePropertiesTest, CreateMakesAndSelectsAMissingTake)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KRudProperty speed = Add(object, "Speed", mNumber);
    // The create flag makes the take as well as the channel, and also makes that take current,
    // unlike CreateTakeNode, which selects nothing.
    KFCurveNode* made = speed.GetKFCurveNode(true, "Run");
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(object->GetTakeNodeCount(), 2);
    EXPECT_STREQ(object->GetTakeNodeName(1), "Run");
    EXPECT_STREQ(object->GetCurrentTakeNodeName(), "Run");
    EXPECT_STREQ(made->GetName(), "Speed");
    EXPECT_NE(made->GetCurve(), nullptr);
    EXPECT_TRUE(speed.GetFlag(eFLAG_ANIMATED));
    EXPECT_EQ(speed.GetKFCurveNode(true, "Run"), made);  // found, nothing made
    EXPECT_EQ(object->GetTakeNodeCount(), 2);
    EXPECT_EQ(object->GetCurveLinkCount(), 0);  // links belong to the default take

    KRudProperty fixed = Add(object, "Fixed", mNumber, false);
    // The create flag does not override the property's flags: a property that is not animatable
    // gets no channel and is not marked as animated.
    EXPECT_EQ(fixed.GetKFCurveNode(true, "Run"), nullptr);
    EXPECT_FALSE(fixed.GetFlag(eFLAG_ANIMATED));

    // The new take works alone: values reach its channel, its keys make
    // its interval, and the default take keeps its root alone.
    const double value = 4.0;
    // "Run" is current since the call above, so the value goes into its channel although the
    // default take has none for "Speed".
    ASSERT_TRUE(speed.Set(&value, eRUD_NUMBER));
    EXPECT_EQ(made->GetCurve()->GetValue(), 4.0f);
    kfcurvetest::AddKeysAt(*made->GetCurve(), {2.0, 3.0});
    KTime start(KTime::kInfinite), stop(KTime::kMinusInfinite);
    ASSERT_TRUE(object->GetAnimationInterval(start, stop));
    EXPECT_EQ(start, Seconds(2.0));
    EXPECT_EQ(stop, Seconds(3.0));
    KFCurveNode* defaultRoot = object->GetDefaultTakeNode()->GetKFCurveNode();
    EXPECT_EQ(defaultRoot->GetCount(), 0);
    EXPECT_EQ(defaultRoot->GetCurve(), nullptr);
    EXPECT_EQ(object->GetTakeNodeCount(), 2);
}

// A take's root channel ("Defaults") takes the value of a property that
// bears its name in any case of its letters; any other name is looked for
// below it.
TEST_F(TakePropertiesTest, ValuesReachTheRootChannelByItsNameInAnyCase)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KFCurveNode* root = object->GetDefaultTakeNode()->GetKFCurveNode();
    ASSERT_STREQ(root->GetName(), "Defaults");
    KFCurveNode* below = root->FindOrCreateChild("Default", true);
    struct Case {
        const char* property;
        double value;
        KFCurveNode* channel;
    };
    // The first name matches the root but for case, the second is a channel below it, and the
    // third is close to the root's name but has no channel.
    const Case cases[] = {{"dEFAULTS", 2.5, root}, {"Default", -4.0, below}, {"Defaults2", 9.0, nullptr}};
    for (const Case& c : cases) {
        KRudProperty property = Add(object, c.property, mNumber);
        ASSERT_TRUE(property.Set(&c.value, eRUD_NUMBER)) << c.property;
        // A null channel means the value has no place to go; the check after the loop shows that
        // it did not land in the root.
        if (c.channel) {
            EXPECT_EQ(c.channel->GetCurve()->GetValue(), float(c.value)) << c.property;
        }
    }
    // The -4 and the 9 written after the 2.5 must not have changed the root.
    EXPECT_EQ(root->GetCurve()->GetValue(), 2.5f);
}

// Values written before anything asked for the default take reach it as
// they reach one already asked for: only the root's own name has a channel,
// and only an animatable property writes into it. So with another take
// made and current, which takes the value too.
TEST_F(TakePropertiesTest, ValuesReachADefaultTakeNotAskedForYet)
{
    const struct {
        const char* mProperty;
        bool mAnimatable;
        bool mReachesRoot;
    } cases[] = {{"dEFAULTS", true, true},  {"Defaults", false, false}, {"Defaultz", true, false},
                 {"Speed", true, false},    {"T", true, false},         {"Lcl Translation", true, false}};
    for (const bool withWalk : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.mProperty) + (withWalk ? " with Walk" : ""));
            TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
            if (withWalk) {
                // Creating a take does not select it, so "Walk" is also made current by name.
                ASSERT_TRUE(object->CreateTakeNode("Walk") && object->SetCurrentTakeNodeByName("Walk"));
            }
            KRudProperty property = Add(object, c.mProperty, mNumber, c.mAnimatable);
            const double value = 2.5;
            // In the runs without "Walk" this is reached before any call about takes, which is the
            // situation under test.
            ASSERT_TRUE(property.Set(&value, eRUD_NUMBER));
            ASSERT_EQ(object->GetTakeNodeCount(), withWalk ? 2 : 1);
            // With "Walk" current both takes are checked, as the value has to reach the default
            // take too.
            for (int take = 0; take < object->GetTakeNodeCount(); ++take) {
                KFCurveNode* root = object->GetTakeNode(take)->GetKFCurveNode();
                EXPECT_EQ(root->GetCount(), 0);
                // A root starts without a curve, so having one shows that a value was written
                // there.
                ASSERT_EQ(root->GetCurve() != nullptr, c.mReachesRoot) << take;
                if (c.mReachesRoot) {
                    EXPECT_EQ(root->GetCurve()->GetValue(), 2.5f);
                }
            }
        }
    }
}

TEST_F(TakePropertiesTest, TranslationValuesReachTheCurrentAndTheDefaultTake)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KRudProperty translation = Add(object, "Lcl Translation", mVector);
    // The property's long name gives a channel "T" under "Transform". It has no curve itself,
    // since the values live in its three children.
    KFCurveNode* t = translation.CreateKFCurveNode("Default");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->GetName(), "T");
    EXPECT_STREQ(t->GetParent()->GetName(), "Transform");
    EXPECT_EQ(t->GetLayerType(), KFCurveNode::eLAYER_TRANSLATION);
    EXPECT_EQ(t->GetCurve(), nullptr);
    // One link for each of the three axis curves.
    EXPECT_EQ(object->GetCurveLinkCount(), 3);
    // Both takes are made after the channel, so each has its own copy of "T", and only "Walk" is
    // then selected.
    object->CreateTakeNode("Walk");
    object->CreateTakeNode("Run");
    object->SetCurrentTakeNodeByName("Walk");

    const rudDouble3 value{{1.0, 2.0, 3.0}};
    ASSERT_TRUE(translation.Set(&value, eRUD_VECTOR));
    // Index 0 is the default take and index 1 is "Walk"; each axis holds its number plus one, so
    // swapped axes would show.
    for (int take : {0, 1}) {
        KFCurveNode* channel = ChannelOf(object, take, "T");
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(DefaultOf(channel, axis), float(axis + 1)) << take << " " << axis;
    }
    EXPECT_EQ(DefaultOf(ChannelOf(object, 2, "T"), 0), 0.0f);  // not current

    // A property that may not be animated touches no curve.
    KRudProperty plain = Add(object, "Plain", mVector, false);
    EXPECT_EQ(plain.CreateKFCurveNode("Default"), nullptr);
    // The channel is made by hand with 7 in X, a value the property never holds, so a wrongly
    // passed 1 would be seen.
    KFCurveNode* manual = object->GetDefaultTakeNode()->GetKFCurveNode()->FindOrCreateChild("Plain", false);
    manual->FindOrCreateChild("X", true)->GetCurve()->SetValue(7.0f);
    plain.Set(&value, eRUD_VECTOR);
    EXPECT_EQ(DefaultOf(manual, 0), 7.0f);

    // Values written into the take do not come back through the links.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(KRudGet<rudDouble3>(translation)[axis], axis + 1.0);
}

TEST_F(TakePropertiesTest, LinkedCurvesWriteTheirDefaultsIntoTheProperty)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KRudProperty visibility = Add(object, "Visibility", mBool);
    const rudBool1 on = true;
    visibility.Set(&on, eRUD_BOOL);
    KFCurveNode* channel = visibility.CreateKFCurveNode("Default");
    ASSERT_NE(channel, nullptr);
    EXPECT_STREQ(channel->GetDataType()->GetName(), "Visibility");
    KFCurve* curve = channel->GetCurve();
    // The property was set before its channel was made, so the new curve starts from the
    // property's value and not from 0.
    EXPECT_EQ(curve->GetValue(), 1.0f);

    ChangeDefault(curve, 0.0f);
    EXPECT_FALSE(KRudGet<rudBool1>(visibility));
    ChangeDefault(curve, 1.0f);
    EXPECT_TRUE(KRudGet<rudBool1>(visibility));
    curve->SetValue(0.0f);
    curve->AddChangeEvent(eKFCURVEEVENT_KEY_VALUE, 0);  // no bit 0x1: no write
    EXPECT_TRUE(KRudGet<rudBool1>(visibility));

    KRudProperty position = Add(object, "Position", mVector);
    KFCurveNode* positionChannel = position.CreateKFCurveNode("Default");
    // Child 1 is the Y component, so only element 1 of the vector may change and X keeps its 0.
    ChangeDefault(positionChannel->Get(1)->GetCurve(), 4.5f);
    const rudDouble3 moved = KRudGet<rudDouble3>(position);
    EXPECT_EQ(moved[0], 0.0);
    EXPECT_EQ(moved[1], 4.5);

    // Integers truncate and hold curve values beyond their range.
    KRudDataType integerType = KRudDataType::KRudDataTypeFromName("Integer", eRUD_INTEGER);
    KRudProperty count = Add(object, "Count", integerType);
    KFCurve* countCurve = count.CreateKFCurveNode("Default")->GetCurve();
    // -2.75 becomes -2, cut towards zero and not rounded down to -3. Values of 3e9 and -3e9 lie
    // outside 32 bits and stop at the limits, and a NaN gives 0.
    const struct {
        float curve;
        int expected;
    } cases[] = {{-2.75f, -2}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        ChangeDefault(countCurve, c.curve);
        EXPECT_EQ(KRudGet<rudInteger1>(count), c.expected) << c.curve;
    }
    // The object goes first because its "Count" property uses the type destroyed on the next line,
    // which the fixture does not know about.
    object->Destroy();
    integerType.Destroy();
}

TEST_F(TakePropertiesTest, MatrixPropertiesHaveSixteenComponentCurves)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KRudProperty matrix = Add(object, "Transform Matrix", mMatrix);
    rudDouble44 value{};
    value.Data()[11] = 7.0;  // row 2, column 3
    matrix.Set(&value, eRUD_MATRIX);
    KFCurveNode* channel = matrix.CreateKFCurveNode("Default");
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->GetCount(), 16);
    // Components are named by one hexadecimal digit in storage order, so element 11 is the child
    // "B".
    const char* names = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(channel->Get(i)->GetName()[0], names[i]);
        EXPECT_NE(channel->Get(i)->GetCurve(), nullptr);
    }
    EXPECT_EQ(DefaultOf(channel, 11), 7.0f);
    // A link for each component, so a change in any one of the curves can reach the matrix.
    EXPECT_EQ(object->GetCurveLinkCount(), 16);
    // Element 4 is row 1, column 0, and checks the way back from the curve into the matrix.
    ChangeDefault(channel->Get(4)->GetCurve(), 2.0f);
    EXPECT_EQ(KRudGet<rudDouble44>(matrix).Data()[4], 2.0);
}

TEST_F(TakePropertiesTest, LinksEndWithTheirCurvesAndWithTheContainer)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KRudProperty speed = Add(object, "Speed", mNumber);
    KFCurveNode* channel = speed.CreateKFCurveNode("Default");
    ASSERT_EQ(object->GetCurveLinkCount(), 1);
    EXPECT_EQ(object->GetCurveLink(0)->mCurve, channel->GetCurve());
    // Taking the curve out of the channel must also drop the link, or the container would keep a
    // pointer to a curve that is gone.
    channel->FCurveReplace(nullptr);
    EXPECT_EQ(object->GetCurveLinkCount(), 0);

    // A curve outside the takes outlives the container: the container
    // unhooked itself (ASan reports a use after free otherwise).
    KFCurve* outside = KFCurve::Create();
    // Links a curve that belongs to no take, with 0 as the component index of the single-valued
    // property.
    object->AddCurveLink(speed, 0, outside);
    object->Destroy();
    ChangeDefault(outside, 3.0f);
    // The curve was never handed to a channel, so the test still owns it and deletes it.
    delete outside;
}

TEST_F(TakePropertiesTest, RemovingAPropertyDestroysItsChannels)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KRudProperty speed = Add(object, "Speed", mNumber);
    speed.CreateKFCurveNode("Default");
    // "Walk" copies the "Speed" channel, so removing the property has to clean up two takes. The
    // count stays at one link, as only the default take's curve is linked.
    object->CreateTakeNode("Walk");
    ASSERT_NE(ChannelOf(object, 1, "Speed"), nullptr);
    ASSERT_EQ(object->GetCurveLinkCount(), 1);
    speed.Destroy();
    EXPECT_EQ(ChannelOf(object, 0, "Speed"), nullptr);
    EXPECT_EQ(ChannelOf(object, 1, "Speed"), nullptr);
    EXPECT_EQ(object->GetCurveLinkCount(), 0);  // ASan reports the channels if they leak
}

// A value written to an animatable property reaches its channel in the
// current take: the take's root itself when the names match but for letter
// case, else the channel of that name below it.
TEST_F(TakePropertiesTest, WrittenValuesReachTheRootOrTheNamedChannel)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    // No other take has been made, so the current one is the default take.
    KFCurveNode* root = object->GetTakeNode(object->GetCurrentTakeNodeIndex())->GetKFCurveNode();
    ASSERT_STREQ(root->GetName(), "Defaults");
    KFCurveNode* speed = root->FindOrCreateChild("Speed", true);
    KRudProperty rootNamed = Add(object, "dEFAULTS", mNumber);
    // As long as the root's name and different only in the last letter, so a comparison of length
    // or beginning alone would take it for the root.
    KRudProperty sameLength = Add(object, "Defaultz", mNumber);
    KRudProperty named = Add(object, "Speed", mNumber);
    const double values[] = {2.0, 3.0, 4.0};
    rootNamed.Set(&values[0], eRUD_NUMBER);
    // The root gets a curve through the write itself; nothing here created one for it.
    ASSERT_NE(root->GetCurve(), nullptr);
    EXPECT_EQ(root->GetCurve()->GetValue(), 2.0f);
    sameLength.Set(&values[1], eRUD_NUMBER);
    // The 3 found no channel, so the root keeps the 2 from before.
    EXPECT_EQ(root->GetCurve()->GetValue(), 2.0f);
    named.Set(&values[2], eRUD_NUMBER);
    EXPECT_EQ(speed->GetCurve()->GetValue(), 4.0f);
}

TEST_F(TakePropertiesTest, TakeNodeDefaultsComeFromEveryProperty)
{
    TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
    KRudProperty group = Add(object, "Group", mCompound);
    // Nested in a compound, so the defaults are only complete if the walk over the properties goes
    // below the top level.
    KRudProperty inner = KRudProperty::Create(group, "Inner", mNumber);
    // Not animatable, yet it must give its value below: filling a take's defaults does not ask for
    // that flag, while an ordinary write does.
    KRudProperty position = Add(object, "Position", mVector, false);
    const double innerValue = 6.0;
    inner.Set(&innerValue, eRUD_NUMBER);
    const rudDouble3 value{{1.0, 2.0, 3.0}};
    position.Set(&value, eRUD_VECTOR);
    KRudTakeNode* take = object->CreateTakeNode("Walk");
    KFCurveNode* root = take->GetKFCurveNode();
    // The channels are made after the values were set and in a take that is not current, so only
    // the explicit call below can fill them.
    KFCurveNode* innerChannel = root->FindOrCreateChild("Inner", true);
    KFCurveNode* positionChannel = root->FindOrCreateChild("Position", false);

    EXPECT_TRUE(object->SetTakeNodeDefaultsFromProperties(take));
    EXPECT_EQ(innerChannel->GetCurve()->GetValue(), 6.0f);
    ASSERT_EQ(positionChannel->GetCount(), 3);  // components made as needed
    EXPECT_EQ(DefaultOf(positionChannel, 2), 3.0f);
}

// A container answers its notifications itself: reads and writes are
// never refused, and a write that was made raises the update id and tells
// the listeners, whether its value reaches a take or not.
TEST_F(TakePropertiesTest, NotificationsAreAnsweredAndWritesAnnounced)
{
    using Owner = KRudPropertyOwner;
    // mAnswer is the expected return value, mUpdates the rise of the update id and mEvents the
    // number of calls to the listener.
    struct Case {
        const char* mProperty;  // null: no property given
        bool mAnimatable;
        Owner::EPropertyNotifyType mType;
        bool mAnswer;
        int mUpdates;
        int mEvents;
    };
    // Requests before a read or write are granted without a trace. A finished write counts once in
    // both numbers, but without a property the answer is false and no listener is told, although
    // the update id still rises.
    const Case cases[] = {{"Speed", true, Owner::eVALUE_SETTING, true, 0, 0},
                          {"Speed", true, Owner::eVALUE_GETTING, true, 0, 0},
                          {"Speed", true, Owner::eVALUE_SET, true, 1, 1},
                          {"Speed", false, Owner::eVALUE_SET, true, 1, 1},
                          {"dEFAULTS", true, Owner::eVALUE_SET, true, 1, 1},
                          {"dEFAULTS", false, Owner::eVALUE_SET, true, 1, 1},
                          {nullptr, true, Owner::eVALUE_SET, false, 1, 0},
                          {nullptr, true, Owner::eVALUE_SETTING, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mProperty ? c.mProperty : "(none)");
        SCOPED_TRACE(int(c.mType));
        // Each case runs before and after the default take has been asked for, since the outcome
        // must not depend on it.
        for (const bool takeAskedFor : {false, true}) {
            TestAnimated* object = TestAnimated::Create(&mManager, "Cube");
            if (takeAskedFor)
                object->GetDefaultTakeNode();
            KRudProperty property =
                c.mProperty ? Add(object, c.mProperty, mNumber, c.mAnimatable) : KRudProperty();
            int events = 0;
            // The counter keeps the address of the local events, so the object is destroyed before
            // that variable goes out of scope at the end of the pass.
            ASSERT_TRUE(object->AddHandler(new PropertyChangedCounter(&events)));
            // Read after the property and the handler were added, so that only the notification
            // below counts in the difference.
            const int before = object->GetUpdateId(0);
            // The notification is sent directly, without writing a value, so its effects are seen
            // apart from those of Set.
            EXPECT_EQ(object->PropertyNotify(c.mType, c.mProperty ? &property : nullptr), c.mAnswer);
            EXPECT_EQ(object->GetUpdateId(0) - before, c.mUpdates);
            EXPECT_EQ(events, c.mEvents);
            object->Destroy();
        }
    }
}

}  // namespace
