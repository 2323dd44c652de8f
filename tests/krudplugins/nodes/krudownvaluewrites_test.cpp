// Writes an object makes of its own defaults (a node's visibility, a null's
// size and look) take a short way when they change nothing: each case is
// compared with the same writes through the full write path, on a twin
// object in the same state, or with an object of a derived class that is
// asked and so always takes the full path.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/objectmodel/krudobjectpropertychanged.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

namespace rudsdk_20102 {

// A null that is asked about every write, and answers as a null does.
class AskedNull : public KRudNull {
    KRUD_OBJECT_DECLARE(AskedNull)

public:
    bool PropertyNotify(EPropertyNotifyType type, KRudProperty* property) override
    {
        return KRudNull::PropertyNotify(type, property);
    }

protected:
    AskedNull(KRudObjectRegistrar* manager, const char* name) : KRudNull(manager, name) {}
};
// OwnValueWritesTest::SetUp assigns this anew for each test, because the class is registered with
// that test's manager.
inline KRudClassId AskedNull::ClassId;

}  // namespace rudsdk_20102

using namespace rudsdk_20102;

namespace {

// Records the names of the properties whose changes an object announces.
struct ChangedNames : krudevents::KRudEventHandler {
    explicit ChangedNames(std::vector<std::string>* names) : mNames(names) {}
    int GetHandlerEventType() const override { return KRudObjectPropertyChanged::GetStaticTypeId(); }
    void FunctionCall(const krudevents::KRudEventBase& event) override
    {
        // The cast relies on GetHandlerEventType above, which names the one event type this
        // handler is for; change the two together.
        mNames->push_back(
            static_cast<const KRudObjectPropertyChanged&>(event).GetProperty().GetName().Buffer());
    }
    // Not owned: Watch points this at the mAnnounced of the Observed it is filling.
    std::vector<std::string>* mNames;
};

// What a write left behind that a caller can see.
struct Observed {
    // Kept as a difference, not as the id itself, so that objects which had different ids before
    // the write can still be compared.
    int mUpdateIdGrowth = 0;
    std::vector<std::string> mAnnounced;
    double mVisibility = -1.0;
    bool mShow = false;
    bool mVisibilityInherited = false;
    bool mShowInherited = false;
    int mTakeCount = 0;

    // Takes in every field, so a field added to Observed has to be added here too, or the
    // comparisons between twins will pass over it. The announced names are compared in order: the
    // same two names the other way round count as a difference.
    bool operator==(const Observed& other) const
    {
        return mUpdateIdGrowth == other.mUpdateIdGrowth && mAnnounced == other.mAnnounced &&
               mVisibility == other.mVisibility && mShow == other.mShow &&
               mVisibilityInherited == other.mVisibilityInherited &&
               mShowInherited == other.mShowInherited && mTakeCount == other.mTakeCount;
    }
};

class OwnValueWritesTest : public NodeTest {
protected:
    void SetUp() override
    {
        NodeTest::SetUp();
        // Both derived classes have to be registered before a test calls their Create. Each is
        // registered directly below the class it is compared with, so it inherits the same class
        // defaults.
        RefusingNode::ClassId = mManager->RegisterClass("AskedNode", KRudNode::ClassId,
                                                        KRudAllocateObject<RefusingNode>, nullptr, nullptr);
        AskedNull::ClassId = mManager->RegisterClass("AskedNull", KRudNull::ClassId,
                                                     KRudAllocateObject<AskedNull>, nullptr, nullptr);
        ASSERT_TRUE(RefusingNode::ClassId.IsValid());
        ASSERT_TRUE(AskedNull::ClassId.IsValid());
    }

    // Runs write on node and reports what it left behind.
    static Observed Watch(KRudNode& node, const std::function<void(KRudNode&)>& write)
    {
        Observed seen;
        // The handler goes on just before the write, so what was announced while the node was made
        // or prepared is not in the record.
        EXPECT_TRUE(node.AddHandler(new ChangedNames(&seen.mAnnounced)));
        const int before = node.GetUpdateId(0);
        write(node);
        seen.mUpdateIdGrowth = node.GetUpdateId(0) - before;
        seen.mVisibility = node.mVisibility.Get();
        seen.mShow = node.mShow.Get();
        // Whether the value is still inherited is recorded beside the value, since a local 1.0 and
        // an inherited 1.0 read the same through Get.
        seen.mVisibilityInherited = node.mVisibility.GetHandle().IsValueInherited(false);
        seen.mShowInherited = node.mShow.GetHandle().IsValueInherited(false);
        // Tells apart two ways that leave equal values when only one of them has made a take along
        // the way.
        seen.mTakeCount = node.GetTakeNodeCount();
        return seen;
    }

    // The class's own "Visibility", from which a node without a local value reads. It is looked up
    // by name because a node's mVisibility member stands for that node's property, not for the
    // class's.
    static KRudProperty ClassRootVisibility()
    {
        return KRudProperty(*KRudNode::ClassId.GetClassRootProperty()).Find("Visibility");
    }
};

// The writes SetVisibility makes, each through the full write path.
void SetVisibilityTheFullWay(KRudNode& node, bool visible)
{
    const double value = visible ? 1.0 : 0.0;
    // Visibility is written before Show because the order of the announcements is part of what is
    // compared; swapping the two lines would make the twins differ.
    node.mVisibility.Set(&value, eRUD_NUMBER);
    node.mShow.Set(&visible, eRUD_BOOL);
}

// Runs SetVisibility on one node and the two full writes on its twin, from six starting states
// that differ in what is inherited, what is held locally and whether the default take exists.
TEST_F(OwnValueWritesTest, SetVisibilityLeavesWhatTheFullWritesLeave)
{
    const double one = 1.0;
    const double zero = 0.0;
    const struct {
        const char* mName;
        bool mVisible;
        // Brings a new node into the state the write starts from.
        std::function<void(KRudNode&)> mPrepare;
    } cases[] = {
        {"inherited equal values", true, [](KRudNode&) {}},
        {"inherited other values", false, [](KRudNode&) {}},
        {"a local value equal to the inherited one", true,
         [&](KRudNode& node) { node.mVisibility.Set(&one, eRUD_NUMBER, false); }},
        {"a local other value", true, [&](KRudNode& node) { node.mVisibility.Set(&zero, eRUD_NUMBER); }},
        {"the default take made", true, [](KRudNode& node) { node.GetDefaultTakeNode(); }},
        {"the default take made, other values", false,
         [](KRudNode& node) { node.GetDefaultTakeNode(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        KRudNode* shortWay = Node("short");
        KRudNode* fullWay = Node("full");
        // Both twins are prepared outside Watch, so a write made by the preparation adds nothing
        // to the growth or to the announced names.
        c.mPrepare(*shortWay);
        c.mPrepare(*fullWay);
        const Observed seen = Watch(*shortWay, [&](KRudNode& node) { node.SetVisibility(c.mVisible); });
        const Observed expected =
            Watch(*fullWay, [&](KRudNode& node) { SetVisibilityTheFullWay(node, c.mVisible); });
        EXPECT_TRUE(seen == expected);
        // Comparing the twins would not notice if both went wrong alike, so the outcome is also
        // pinned down directly. Writing 1.0 over an inherited 1.0 changes no value, yet it still
        // counts as one update and is announced; with Show that makes a growth of 2.
        EXPECT_EQ(seen.mUpdateIdGrowth, 2);
        EXPECT_EQ(seen.mAnnounced, (std::vector<std::string>{"Visibility", "Show"}));
        EXPECT_EQ(seen.mVisibility, c.mVisible ? 1.0 : 0.0);
        shortWay->Destroy();
        fullWay->Destroy();
    }
}

TEST_F(OwnValueWritesTest, AClassDefaultThatDiffersIsWrittenOver)
{
    KRudNode* node = Node();
    KRudProperty classVisibility = ClassRootVisibility();
    ASSERT_TRUE(classVisibility.IsValid());
    const double hidden = 0.0;
    // With the class at 0.0, writing 1.0 is no longer a write of the inherited value, so the node
    // must take a local one. The node made before this line and the twin made after it both start
    // from the class's 0.0.
    ASSERT_TRUE(classVisibility.Set(&hidden, eRUD_NUMBER));
    KRudNode* twin = Node("twin");
    const Observed seen = Watch(*node, [](KRudNode& n) { n.SetVisibility(true); });
    const Observed expected = Watch(*twin, [](KRudNode& n) { SetVisibilityTheFullWay(n, true); });
    EXPECT_TRUE(seen == expected);
    EXPECT_EQ(seen.mVisibility, 1.0);
    EXPECT_FALSE(seen.mVisibilityInherited);
    // Only the class's Visibility was changed. Show is written with the value it already inherits,
    // so it stays inherited while Visibility does not.
    EXPECT_TRUE(seen.mShowInherited);
}

TEST_F(OwnValueWritesTest, ADerivedNodeIsStillAskedAndMayRefuse)
{
    RefusingNode* node = RefusingNode::Create(mManager, "asked");
    ASSERT_NE(node, nullptr);
    // Only the setting of Visibility is refused; Show is left free, so the test can see that one
    // refusal does not stop the second write.
    node->Refuse(KRudPropertyOwner::eVALUE_SETTING, node->mVisibility);
    const Observed seen = Watch(*node, [](KRudNode& n) { n.SetVisibility(true); });
    // The refused write is neither made nor announced; "Show" is.
    EXPECT_EQ(seen.mUpdateIdGrowth, 1);
    EXPECT_EQ(seen.mAnnounced, (std::vector<std::string>{"Show"}));
    // This is the value the node already had, so it cannot show the refusal by itself. The growth
    // of 1 instead of 2 and the missing "Visibility" announcement do that.
    EXPECT_EQ(seen.mVisibility, 1.0);
}

TEST_F(OwnValueWritesTest, ConstructionAnnouncesAsAnAskedObjectsDoes)
{
    // The derived objects take the full write path for every default.
    KRudNode* node = Node();
    KRudNode* asked = RefusingNode::Create(mManager, "asked");
    KRudNull* null = KRudNull::Create(mManager, "null");
    KRudNull* askedNull = AskedNull::Create(mManager, "asked null");
    ASSERT_TRUE(node && asked && null && askedNull);
    // No handler can be attached while an object is still being constructed, so the update ids are
    // compared whole: they have to match in the number of writes counted from the object's start.
    EXPECT_EQ(node->GetUpdateId(0), asked->GetUpdateId(0));
    EXPECT_EQ(null->GetUpdateId(0), askedNull->GetUpdateId(0));
    EXPECT_TRUE(node->mVisibility.GetHandle().IsValueInherited(false));
    EXPECT_TRUE(asked->mVisibility.GetHandle().IsValueInherited(false));
    EXPECT_EQ(null->mSize.Get(), 100.0);
    EXPECT_EQ(null->mLook.Get(), askedNull->mLook.Get());
    // The two nulls are compared with each other, without fixing whether the size ends up
    // inherited, because what matters is that both ways agree.
    EXPECT_EQ(null->mSize.GetHandle().IsValueInherited(false),
              askedNull->mSize.GetHandle().IsValueInherited(false));
}

// Here both nodes get the very same call, and only their class differs, whereas the twin test
// above compares SetVisibility with separate writes. That allows SetNodeAttribute to be covered as
// well.
TEST_F(OwnValueWritesTest, APlainNodeSeesWhatAnAskedNodeSees)
{
    const struct {
        const char* mName;
        std::function<void(KRudNode&)> mPrepare;
        std::function<void(KRudNode&)> mWrite;
    } cases[] = {
        {"shown", [](KRudNode&) {}, [](KRudNode& n) { n.SetVisibility(true); }},
        {"hidden", [](KRudNode&) {}, [](KRudNode& n) { n.SetVisibility(false); }},
        {"hidden with the default take made", [](KRudNode& n) { n.GetDefaultTakeNode(); },
         [](KRudNode& n) { n.SetVisibility(false); }},
        {"an attribute set", [](KRudNode&) {},
         [this](KRudNode& n) { n.SetNodeAttribute(KRudNull::Create(mManager, "null")); }},
        {"an attribute set with the default take made", [](KRudNode& n) { n.GetDefaultTakeNode(); },
         [this](KRudNode& n) { n.SetNodeAttribute(KRudNull::Create(mManager, "null")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        KRudNode* plain = Node("plain");
        KRudNode* asked = RefusingNode::Create(mManager, "asked");
        c.mPrepare(*plain);
        c.mPrepare(*asked);
        // The write runs once for each node, so in the attribute cases each node is given a null
        // of its own and the two never share one.
        const Observed seen = Watch(*plain, c.mWrite);
        const Observed expected = Watch(*asked, c.mWrite);
        EXPECT_TRUE(seen == expected);
        // The default attribute index is not part of Observed, so its value and whether it is
        // inherited are compared separately.
        EXPECT_EQ(plain->mDefaultAttributeIndex.Get(), asked->mDefaultAttributeIndex.Get());
        EXPECT_EQ(plain->mDefaultAttributeIndex.GetHandle().IsValueInherited(false),
                  asked->mDefaultAttributeIndex.GetHandle().IsValueInherited(false));
        plain->Destroy();
        asked->Destroy();
    }
}

}  // namespace
