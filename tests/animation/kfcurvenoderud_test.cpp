// Channel-node storage: "Channel" trees with layers, user names and time
// warps, the matching of file channels to existing children and the layer
// type fix-ups.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurveutilities.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/ksortedpointermap.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "tests/animation/kfcurve_rud_support.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

// Stores the node under the field name "Channel", the same name the tests later pass to
// FieldReadBegin to find it again. The binary flag picks one of the two file forms; a test that
// searches the bytes for readable text needs it to be false.
std::vector<unsigned char> StoreChannel(const KFCurveNode& node, bool binary,
                                        bool shortNames = false)
{
    return MakeFieldFile(binary, [&](KRud& rud) {
        node.RudStore(rud, false, shortNames, false, "Channel");
    });
}

// The root channel of the bytes, read as a new node.
std::unique_ptr<KFCurveNode> ReadNew(std::vector<unsigned char> bytes)
{
    OpenedFieldFile file(std::move(bytes));
    // Null means the file did not open, so callers assert on the result before they follow it.
    if (!file.IsOpened())
        return nullptr;
    // The file object ends with this function while the tree lives on: the caller's pointer owns
    // the root.
    return std::unique_ptr<KFCurveNode>(KFCurveNode::RudRetrieveChannelNew(file.Rud(), false, true));
}

// A field file with one "Channel" block under the name whose content fill
// writes.
std::vector<unsigned char> ChannelFile(const std::string& name,
                                       const std::function<void(KRud&)>& fill)
{
    return MakeFieldFile(true, [&](KRud& rud) {
        // The channel's name goes between the start of the field and the start of its block, and
        // the two end calls close them in reverse order. Whatever fill writes, nested channels
        // included, thus lands inside the block.
        rud.FieldWriteBegin("Channel");
        rud.FieldWriteString(name.c_str());
        rud.FieldWriteBlockBegin();
        fill(rud);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    });
}

// Gives a channel a curve through its value alone, without any key. The numbers the tests pass,
// such as 4 and 7, are exact in float, so they can be compared with EXPECT_EQ after the read.
void WriteDefault(KRud& rud, double value)
{
    rud.FieldWriteNamedDouble("Default", value);
}

// The registry is global state that points at a map local to a test. A failed ASSERT returns from
// the test body at once, so the reset sits in a destructor, which runs on that way out too.
struct RegistryGuard {
    ~RegistryGuard() { KFCurveNodeSetTimeWarpRegistry(nullptr); }
};

// A time warp held by a node of its own, as a take's time-warp set holds
// it, so that it outlives the trees of a test (warps are shared by count
// and the last holder deletes them).
struct HeldTimeWarp {
    HeldTimeWarp() : mWarp(KFCurveNode::Create("Warp", KDataTypeFindByName("TimeWarp")))
    {
        // The constructor body runs after both members are built, so mHolder can already take its
        // share of the warp here.
        mHolder.SetTimeWarp(mWarp);
    }
    KFCurveNode* Get() const { return mWarp; }

    // A plain pointer that owns nothing: the share that keeps the warp alive is the one in
    // mHolder.
    KFCurveNode* mWarp;
    KFCurveNode mHolder{"Holder", "", nullptr};
};

// Compares the curve's value and the time and value of each key, all exactly. Interpolation and
// tangents are not compared, so a test that cares about them needs checks of its own.
void ExpectSameCurve(const KFCurve* expected, const KFCurve* actual, const std::string& where)
{
    // Both curves must be null or neither; after this, testing expected alone is enough to know
    // that both can be followed.
    ASSERT_EQ(expected == nullptr, actual == nullptr) << where;
    if (!expected)
        return;
    EXPECT_EQ(actual->GetValue(), expected->GetValue()) << where;
    // The counts are asserted before the loop because expected's count also indexes the keys of
    // actual.
    ASSERT_EQ(actual->KeyGetCount(), expected->KeyGetCount()) << where;
    for (int i = 0; i < expected->KeyGetCount(); ++i) {
        EXPECT_EQ(actual->KeyGetTime(i), expected->KeyGetTime(i)) << where;
        EXPECT_EQ(actual->KeyGetValue(i), expected->KeyGetValue(i)) << where;
    }
}

// Names, user names, layer settings, curves and time warps of two trees
// and their layer chains.
void ExpectSameTree(const KFCurveNode& expected, const KFCurveNode& actual,
                    const std::string& where)
{
    // The path grows with each level and is printed on failure: a mismatch in the first channel of
    // the round trip reads "binary/Transform/Move", and one in its layer goes on with "+layer".
    const std::string here = where + "/" + expected.GetName();
    EXPECT_STREQ(actual.GetName(), expected.GetName()) << here;
    EXPECT_STREQ(actual.GetUserName(), expected.GetUserName()) << here;
    EXPECT_EQ(actual.GetLayerID(), expected.GetLayerID()) << here;
    EXPECT_EQ(actual.GetLayerType(), expected.GetLayerType()) << here;
    // Compared by address: a stored id has to lead back to the very same warp node, not to an
    // equal copy.
    EXPECT_EQ(actual.GetTimeWarp(), expected.GetTimeWarp()) << here;
    ExpectSameCurve(expected.GetCurve(), actual.GetCurve(), here);
    // A differing count ends the comparison of this node here, before Get(i) could go past the
    // children of actual.
    ASSERT_EQ(actual.GetCount(), expected.GetCount()) << here;
    for (int i = 0; i < expected.GetCount(); ++i)
        ExpectSameTree(*expected.Get(i), *actual.Get(i), here);
    ASSERT_EQ(actual.GetLayer() == nullptr, expected.GetLayer() == nullptr) << here;
    if (expected.GetLayer()) {
        // The link back must lead to the node just read, not to the base in the expected tree.
        EXPECT_EQ(actual.GetLayer()->GetLayerBase(), &actual) << here;
        ExpectSameTree(*expected.GetLayer(), *actual.GetLayer(), here + "+layer");
    }
}

TEST(KFCurveNodeRud, TreeWithLayersUserNamesAndTimeWarpsRoundTrips)
{
    RegistryGuard guard;
    HeldTimeWarp warp;
    warp.Get()->FCurveReplace(LinearCurve({0, 2}));
    KSortedPointerMap timeWarps;
    timeWarps.Add(3, warp.Get());
    // The registry serves both directions: the store turns the warp's pointer into id 3, and the
    // read turns 3 back into the pointer. It must therefore be set before the first StoreChannel
    // and stay set through ReadNew.
    KFCurveNodeSetTimeWarpRegistry(&timeWarps);

    KFCurveNode root("Transform", "My transform", nullptr);
    KFCurveNode* translation = TransformChannel("Move", 1, {1, 2}, {3}, {});
    translation->SetTimeWarp(warp.Get());
    root.Add(translation);
    // The layer gets id 2 and its own keys on the first channel, 5 and 6 against 1 and 2 in the
    // base, so a read that mixed up layer and base would show in the key values.
    KFCurveNode* layer = translation->CreateLayer(2, true);
    AddKeys(*layer->Get(0)->GetCurve(), {{0, 5}, {1, 6}});
    KFCurveNode* visibility = KFCurveNode::Create("Visibility");
    visibility->FCurveReplace(LinearCurve({1, 0, 1}));
    root.Add(visibility);

    for (bool binary : {true, false}) {
        std::unique_ptr<KFCurveNode> read = ReadNew(StoreChannel(root, binary));
        ASSERT_TRUE(read) << binary;
        ExpectSameTree(root, *read, binary ? "binary" : "ascii");
        // A layer's channels share the name records of the base's.
        const KFCurveNode* readLayer = read->Get(0)->GetLayer();
        ASSERT_TRUE(readLayer);
        EXPECT_EQ(readLayer->Get(0)->GetInfo(), read->Get(0)->Get(0)->GetInfo());
    }

    // Outside a read the registry is null: no id is stored or resolved.
    KFCurveNodeSetTimeWarpRegistry(nullptr);
    std::unique_ptr<KFCurveNode> unwarped = ReadNew(StoreChannel(root, true));
    ASSERT_TRUE(unwarped);
    // The root still holds the warp at this point, so the null comes from the missing id and not
    // from a tree without a warp.
    EXPECT_EQ(unwarped->Get(0)->GetTimeWarp(), nullptr);
}

TEST(KFCurveNodeRud, AxisTimeWarpGoesToItsParent)
{
    RegistryGuard guard;
    HeldTimeWarp warp;
    KSortedPointerMap timeWarps;
    timeWarps.Add(9, warp.Get());
    KFCurveNodeSetTimeWarpRegistry(&timeWarps);
    auto bytes = ChannelFile("T", [](KRud& rud) {
        rud.FieldWriteBegin("Channel");
        rud.FieldWriteString("X");
        rud.FieldWriteBlockBegin();
        WriteDefault(rud, 1);
        // The id stands in the block of "X", inside "T", and must equal the key given to timeWarps
        // above. The read resolves it to the warp but sets it on "T", leaving the axis without
        // one.
        rud.FieldWriteNamedInt("TimeWarpID", 9);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    });
    std::unique_ptr<KFCurveNode> read = ReadNew(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetTimeWarp(), warp.Get());
    EXPECT_EQ(read->Get(0)->GetTimeWarp(), nullptr);
}

TEST(KFCurveNodeRud, LayerTypeFollowsNameAndDataType)
{
    // "R" with three children, stored without a layer type.
    std::unique_ptr<KFCurveNode> rotation(TransformChannel("R", 0, {1}, {2}, {3}));
    std::unique_ptr<KFCurveNode> read = ReadNew(StoreChannel(*rotation, true));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetLayerType(), KFCurveNode::eLAYER_EULER_ROTATION);

    // "R" with two children loses a stored type 2.
    rotation->Delete(2);
    // Set by hand after the delete, so that the file does carry a rotation type for the read to
    // discard.
    rotation->SetLayerType(KFCurveNode::eLAYER_EULER_ROTATION);
    read = ReadNew(StoreChannel(*rotation, true));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetLayerType(), KFCurveNode::eLAYER_NONE);

    // "Lcl Translation" of that data type, read in place into a node of
    // the same name and type.
    KFCurveNode parent("Transform", "Transform", nullptr);
    KFCurveNode* translation =
        KFCurveNode::Create("Lcl Translation", KDataTypeFindByName("Lcl Translation"));
    parent.Add(translation);
    KFCurveNode stored("Transform", "Transform", nullptr);
    stored.Add(KFCurveNode::Create("Lcl Translation", KDataTypeFindByName("Lcl Translation")));
    OpenedFieldFile file(StoreChannel(stored, true));
    ASSERT_TRUE(file.IsOpened());
    // RudRetrieve reads the content of a field that is already open, so the field is opened here
    // first. RudRetrieveChannel and RudRetrieveNamed are called on a freshly opened file without
    // this step.
    ASSERT_TRUE(file.Rud().FieldReadBegin("Channel"));
    parent.RudRetrieve(file.Rud(), false, false, true);
    EXPECT_EQ(parent.GetCount(), 1);
    // The pointer taken before the read is still the node to look at: the stored channel was
    // merged into it, as the unchanged count of 1 shows.
    EXPECT_EQ(translation->GetLayerType(), KFCurveNode::eLAYER_TRANSLATION);
    // A name holding "Scaling" implies scaling.
    KFCurveNode scaling("GeometricScaling", "GeometricScaling", nullptr);
    read = ReadNew(StoreChannel(scaling, false));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetLayerType(), KFCurveNode::eLAYER_SCALING);
}

// A tree under "Transform" whose channels the file names differently.
struct MatchCase {
    std::string mFileName;
    std::string mChildName;
    // Null gives the child no data type, which leaves the name as the way to match it.
    const char* mChildType;
    bool mMatches;
};

TEST(KFCurveNodeRud, FileChannelsMatchExistingChildren)
{
    const std::string longName(2000, 'n');
    // The part from the bracket on is ignored, along with up to two blanks before it, and case
    // does not matter. "Visibility  (x)" thus finds "Visibility", while a third blank leaves a
    // name that differs. "S" finds its child through the data type, since the names have nothing
    // in common. The 2000-character names show that length does not spoil the match or the cut.
    const MatchCase cases[] = {
        {"Visibility (deprecated)", "Visibility", nullptr, true},
        {"Visibility  (x)", "Visibility", nullptr, true},
        {"visibility", "Visibility", nullptr, true},
        {"Visibility(x)", "Visibility", nullptr, true},
        {"Visibility   (x)", "Visibility", nullptr, false},  // three blanks stay
        {"S", "Lcl Scaling", "Lcl Scaling", true},
        {"(x", "Visibility", nullptr, false},
        {"(", "", nullptr, false},
        {" (x", "", nullptr, false},
        {longName, "Visibility", nullptr, false},
        {longName + " (x)", longName, nullptr, true},
        {longName + "(" + longName, longName, nullptr, true},
    };
    for (const MatchCase& c : cases) {
        KFCurveNode parent("Transform", "Transform", nullptr);
        KFCurveNode* child = KFCurveNode::Create(
            c.mChildName.c_str(), c.mChildType ? KDataTypeFindByName(c.mChildType) : nullptr);
        parent.Add(child);
        OpenedFieldFile file(ChannelFile(c.mFileName, [](KRud& rud) { WriteDefault(rud, 4); }));
        ASSERT_TRUE(file.IsOpened());
        // Returns the matched child itself, or null when there is none. The parent keeps its
        // single child either way, so a failed match must not add a node.
        KFCurveNode* read = KFCurveNode::RudRetrieveChannel(file.Rud(), &parent, false, false, true);
        // Shortened so that a failure does not print the 2000-character names.
        const std::string name = c.mFileName.substr(0, 20);
        if (c.mMatches) {
            EXPECT_EQ(read, child) << name;
            ASSERT_TRUE(child->GetCurve()) << name;
            EXPECT_EQ(child->GetCurve()->GetValue(), 4.0f) << name;
        } else {
            EXPECT_EQ(read, nullptr) << name;
            EXPECT_EQ(child->GetCurve(), nullptr) << name;
        }
        EXPECT_EQ(parent.GetCount(), 1) << name;
    }
}

TEST(KFCurveNodeRud, ShortNamesAreFoundAgainByDataType)
{
    KFCurveNode root("Transform", "Transform", nullptr);
    KFCurveNode* scaling = TransformChannel("Lcl Scaling", 3, {1, 2}, {1}, {1});
    root.Add(scaling);
    // The text form is needed here because the checks below search the bytes for the written
    // names.
    const auto bytes = StoreChannel(root, false, true);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Channel: \"S\""), std::string::npos);
    EXPECT_EQ(text.find("Lcl Scaling"), std::string::npos);

    KFCurveNode target("Transform", "Transform", nullptr);
    // Same name and type as the stored channel but with no keys, so the keys compared at the end
    // must come from the file.
    KFCurveNode* existing = TransformChannel("Lcl Scaling", 3, {}, {}, {});
    target.Add(existing);
    OpenedFieldFile file(bytes);
    ASSERT_TRUE(file.IsOpened());
    ASSERT_TRUE(file.Rud().FieldReadBegin("Channel"));
    target.RudRetrieve(file.Rud(), false, false, true);
    ASSERT_EQ(target.GetCount(), 1);
    ExpectSameCurve(scaling->Get(0)->GetCurve(), existing->Get(0)->GetCurve(), "X");
}

TEST(KFCurveNodeRud, ParentWithChildrenDropsItsNewCurve)
{
    // "Default" is written before the nested "X", and the order matters: whether the node already
    // has children when "Default" is read decides if its curve stays.
    auto bytes = ChannelFile("T", [](KRud& rud) {
        WriteDefault(rud, 7);
        rud.FieldWriteBegin("Channel");
        rud.FieldWriteString("X");
        rud.FieldWriteBlockBegin();
        WriteDefault(rud, 1);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    });
    std::unique_ptr<KFCurveNode> existing(TransformChannel("T", 1, {}, {}, {}));
    OpenedFieldFile file(bytes);
    ASSERT_TRUE(file.IsOpened());
    ASSERT_TRUE(file.Rud().FieldReadBegin("Channel"));
    // The node has its axis children before the read starts, so the 7 leaves no curve on it, while
    // the 1 still reaches "X".
    existing->RudRetrieve(file.Rud(), false, true, true);
    EXPECT_EQ(existing->GetCurve(), nullptr);
    EXPECT_EQ(existing->Get(0)->GetCurve()->GetValue(), 1.0f);

    // A new node has no children when its "Default" is read: it keeps it.
    std::unique_ptr<KFCurveNode> created = ReadNew(bytes);
    ASSERT_TRUE(created);
    ASSERT_TRUE(created->GetCurve());
    EXPECT_EQ(created->GetCurve()->GetValue(), 7.0f);
}

TEST(KFCurveNodeRud, UnknownChannelsArePassedOverWithoutCreation)
{
    KFCurveNode stored("Transform", "Transform", nullptr);
    for (const char* name : {"A", "B", "C"}) {
        KFCurveNode* child = KFCurveNode::Create(name);
        // Each curve holds its own letter's code, 65, 66 and 67, so the value found later tells
        // which block was read.
        child->FCurveReplace(LinearCurve({double(name[0])}));
        stored.Add(child);
    }
    KFCurveNode target("Transform", "Transform", nullptr);
    // The wanted channel is the last one stored: the read reaches it only if it steps over the
    // whole blocks of "A" and "B".
    KFCurveNode* c = KFCurveNode::Create("C");
    target.Add(c);
    OpenedFieldFile file(StoreChannel(stored, true));
    ASSERT_TRUE(file.IsOpened());
    ASSERT_TRUE(file.Rud().FieldReadBegin("Channel"));
    target.RudRetrieve(file.Rud(), false, false, true);
    ASSERT_EQ(target.GetCount(), 1);
    ASSERT_TRUE(c->GetCurve());
    EXPECT_EQ(c->GetCurve()->KeyGetValue(0), float('C'));
}

TEST(KFCurveNodeRud, NamedAndLayerFieldReads)
{
    std::unique_ptr<KFCurveNode> stored(TransformChannel("Move", 1, {1}, {2}, {3}));
    // The 9 is on the first channel of the layer alone; finding it again below shows that the
    // layer's content was read and not the base's.
    AddKeys(*stored->CreateLayer(4, true)->Get(0)->GetCurve(), {{0, 9}});
    const auto bytes = StoreChannel(*stored, true);

    // Named: the node takes the field's name and its whole content.
    KFCurveNode named("Old", "Old", nullptr);
    {
        OpenedFieldFile file(bytes);
        ASSERT_TRUE(file.IsOpened());
        EXPECT_TRUE(named.RudRetrieveNamed(file.Rud(), false, true, true));
        // The file holds one "Channel" field and the first call has used it up, so the second
        // reports false. The tree comparison that follows also shows that this failed call left
        // the node as it was.
        EXPECT_FALSE(named.RudRetrieveNamed(file.Rud(), false, true, true));
    }
    ExpectSameTree(*stored, named, "named");

    // Layer fields: the layer settings and the next layer, no channels.
    KFCurveNode layered("Move", "Move", nullptr);
    OpenedFieldFile file(bytes);
    ASSERT_TRUE(file.IsOpened());
    ASSERT_TRUE(file.Rud().FieldReadBegin("Channel"));
    // The stored base has three channels, yet none reach this node: the call takes the type and
    // the layer chain. The layer it creates is read in full, with its three channels and their
    // keys.
    layered.RudRetrieveLayerFields(file.Rud(), false, true, true);
    EXPECT_EQ(layered.GetCount(), 0);
    EXPECT_EQ(layered.GetLayerType(), KFCurveNode::eLAYER_TRANSLATION);
    ASSERT_TRUE(layered.GetLayer());
    EXPECT_EQ(layered.GetLayer()->GetLayerID(), 4);
    ASSERT_EQ(layered.GetLayer()->GetCount(), 3);
    EXPECT_EQ(layered.GetLayer()->Get(0)->GetCurve()->KeyGetValue(0), 9.0f);
}


}  // namespace
