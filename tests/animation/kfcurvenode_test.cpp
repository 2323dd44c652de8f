/*
 * Checks the node tree that holds animation curves: lookup by name and type, sorted insertion,
 * copies and clones, layers, shared time warps, and queries over the keys of a node's children.
 * Ownership runs through most of it. A node normally frees its children, removal hands a child
 * back to the caller, reference mode leaves children to others, and info records and time warps
 * are counted among their users. Several tests have no direct check for a leak or a double free
 * and depend on the address sanitizer to report one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "tests/animation/kfcurvenode_test_support.h"

using namespace rudsdk_20102;
using namespace kfcurvetest;

namespace {

TEST(KFCurveNodeTree, FindRecursiveMatchesNamesAndTransformTypes)
{
    // The root lives on the stack while its children are made on the heap and handed over by Add,
    // so they go with it unless they are removed first.
    KFCurveNode root("Defaults", "Defaults", nullptr);
    KFCurveNode* transform = KFCurveNode::Create("Transform");
    root.Add(transform);
    // Named like the type but typed otherwise: not "T".
    KFCurveNode* impostor = KFCurveNode::Create("Lcl Translation", KDataTypeFindByName("Vector"));
    transform->Add(impostor);
    KFCurveNode* translation =
        KFCurveNode::Create("Lcl Translation", KDataTypeFindByName("Lcl Translation"));
    transform->Add(translation);
    KFCurveNode* lower = KFCurveNode::Create("t");
    // Add returns the index of the new child, here 1 because transform came first.
    EXPECT_EQ(root.Add(lower), 1);

    EXPECT_EQ(root.FindRecursive("T"), translation);  // by type, before "t" by name
    EXPECT_EQ(transform->FindRecursive("t"), nullptr);  // the short names are exact
    // The longer name is matched without regard to case or type, so the first node of that name is
    // found, which is the one typed otherwise.
    EXPECT_EQ(root.FindRecursive("lcl translation"), impostor);
    EXPECT_EQ(root.FindRecursive("R"), nullptr);
    EXPECT_EQ(lower->GetParent(), &root);
    // Remove takes the node out and clears its parent but does not delete it, so from here on the
    // test owns it and its subtree.
    root.Remove(root.FindIndex(transform));
    EXPECT_EQ(root.FindRecursive("T"), lower);  // by name, case ignored
    EXPECT_EQ(transform->GetParent(), nullptr);
    delete transform;
    EXPECT_EQ(root.GetCount(), 1);
}

TEST(KFCurveNodeTree, AddSortedAndFindOrCreate)
{
    KFCurveNode root("Defaults", "Defaults", nullptr);
    // Each goes before the first of those already there that is not
    // smaller, the list outgrowing the room kept in the node.
    const int at[] = {0, 1, 0, 2};
    // Case is ignored in the order: b goes to 0, D after it to 1, a before both to 0, and C
    // between b and D to 2.
    int added = 0;
    for (const char* name : {"b", "D", "a", "C"})
        EXPECT_EQ(root.AddSorted(KFCurveNode::Create(name)), at[added++]);
    const char* expected[] = {"a", "b", "C", "D"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(root.Get(i)->GetName(), expected[i]);
    // An index past the end or below zero gives null instead of reading outside the list.
    EXPECT_EQ(root.Get(4), nullptr);
    EXPECT_EQ(root.Get(-1), nullptr);

    KFCurveNode* made = root.FindOrCreateChild("Visibility", false);
    EXPECT_EQ(made->GetCurve(), nullptr);
    // The name differs just in case, so the existing child is returned, and the curve it lacked is
    // made on this second call. Its user name keeps the spelling it was created with.
    EXPECT_EQ(root.FindOrCreateChild("visibility", true), made);
    EXPECT_NE(made->GetCurve(), nullptr);
    EXPECT_STREQ(made->GetUserName(), "Visibility");
    EXPECT_TRUE(root.IsChild(made));
}

TEST(KFCurveNodeTree, ReferenceModeKeepsChildrenOnClear)
{
    // The array owns the two nodes and is declared before the holder, so the holder is destroyed
    // first, while the nodes it refers to still exist.
    std::unique_ptr<KFCurveNode> owned[2] = {std::unique_ptr<KFCurveNode>(KFCurveNode::Create("X")),
                                            std::unique_ptr<KFCurveNode>(KFCurveNode::Create("Y"))};
    KFCurveNode holder("Holder", "Holder", nullptr);
    // The flag must be set before the first Add, since it also keeps the holder from becoming the
    // parent of what is added.
    holder.SetFlags(holder.GetFlags() | KFCurveNode::eREFERENCE_CHILDREN);
    for (auto& child : owned)
        holder.Add(child.get());
    EXPECT_EQ(owned[0]->GetParent(), nullptr);
    holder.Clear();
    EXPECT_EQ(holder.GetCount(), 0);
    // Still alive (ASan would report a use after free).
    EXPECT_STREQ(owned[1]->GetName(), "Y");
}

TEST(KFCurveNodeTree, CopiesShareTheInfoRecord)
{
    const KDataType* number = KDataTypeFindByName("Number");
    std::unique_ptr<KFCurveNode> node(KFCurveNode::Create("Speed", number));
    EXPECT_STREQ(node->GetUserName(), "Speed");
    std::unique_ptr<KFCurveNode> copy(KFCurveNode::CreateCopy(*node));
    EXPECT_EQ(copy->GetInfo(), node->GetInfo());
    // The node and its copy are the two users of one record.
    EXPECT_EQ(node->GetInfo()->mReferenceCount, 2);
    // Dropping the node lowers the count but must not free the record, which the copy still reads
    // its name and type from.
    node.reset();
    EXPECT_STREQ(copy->GetName(), "Speed");
    EXPECT_EQ(copy->GetDataType(), number);

    // A node of this type gets an empty user name, unlike the Number node above, which takes it
    // from its name.
    std::unique_ptr<KFCurveNode> warp(KFCurveNode::Create("Warp", KDataTypeFindByName("TimeWarp")));
    EXPECT_STREQ(warp->GetUserName(), "");
}

// Names up to 15 characters stay in place, longer ones on the heap; a name
// may be given its own text, and each assignment replaces the last (under
// the address sanitizer a lost or doubly freed copy is reported).
TEST(KFCurveNodeTree, NamesOfEveryLengthReadBackAsGiven)
{
    const std::string fifteen(15, 'f'), sixteen(16, 's'), longer(300, 'l');
    KFCurveNodeName name;
    EXPECT_STREQ(name.Buffer(), "");
    // 15 and 16 characters lie on either side of the limit, and the order of the texts moves the
    // name from in-place to heap storage and back again.
    for (const std::string& text :
         {std::string("T"), fifteen, sixteen, longer, std::string(), fifteen, longer}) {
        name = text.c_str();
        EXPECT_EQ(name.Buffer(), text);
        // The source is the name's own buffer, so the text has to be kept until it is copied;
        // freeing the old storage first would read freed memory.
        name = name.Buffer();
        EXPECT_EQ(name.Buffer(), text);
        name = KString(name.Buffer());
        EXPECT_EQ(name.Buffer(), text);
    }
    // The cast picks the overload for character pointers; null leaves an empty name, not the last
    // text.
    name = static_cast<const char*>(nullptr);
    EXPECT_STREQ(name.Buffer(), "");
}

TEST(KFCurveNodeLayers, QuaternionTypeAddsAndEulerTypeRemovesW)
{
    std::unique_ptr<KFCurveNode> r(RotationNode({0.0}, {0.0}, {0.0}));
    r->SetLayerType(KFCurveNode::eLAYER_QUATERNION);
    // Changing the type adds a fourth channel with a curve of its own, and changing it back
    // removes that channel again, so child counts read earlier are out of date after either call.
    ASSERT_EQ(r->GetCount(), 4);
    EXPECT_STREQ(r->Get(3)->GetName(), "W");
    EXPECT_STREQ(r->Get(3)->GetDataType()->GetName(), "Number");
    EXPECT_NE(r->Get(3)->GetCurve(), nullptr);
    r->SetLayerType(KFCurveNode::eLAYER_EULER_ROTATION);
    EXPECT_EQ(r->GetCount(), 3);
    EXPECT_EQ(r->FindIndexByName("W"), -1);
}

TEST(KFCurveNodeLayers, CreateLayerMakesAnIdentityCopyAndInsertKeepsIdOrder)
{
    std::unique_ptr<KFCurveNode> s(TransformChannel("S", KFCurveNode::eLAYER_SCALING, {2.0}, {2.0}, {2.0}));
    KFCurveNode* layer = s->CreateLayer(3, true);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetLayerID(), 3);
    EXPECT_EQ(layer->GetLayerBase(), s.get());
    EXPECT_EQ(layer->GetCurve(), nullptr);  // only where the base has a curve
    ASSERT_EQ(layer->GetCount(), 3);
    // The layer has the base's three channels but not its keys. Its curves rest at 1, the value
    // for scaling that changes nothing.
    EXPECT_EQ(layer->Get(1)->GetCurve()->KeyGetCount(), 0);
    EXPECT_EQ(layer->Get(1)->GetCurve()->GetValue(), 1.0f);

    // Layer 3 exists already, so it is returned and no second one with the same id is made.
    EXPECT_EQ(s->InsertLayer(3), layer);
    // Ids 1 and 7 are added after 3, yet the chain from the base reads 1, 3, 7.
    KFCurveNode* first = s->InsertLayer(1);
    KFCurveNode* last = s->InsertLayer(7);
    EXPECT_EQ(s->GetLayer(), first);
    EXPECT_EQ(first->GetLayer(), layer);
    EXPECT_EQ(layer->GetLayer(), last);
    EXPECT_EQ(s->GetLayerNode(7), last);
    EXPECT_EQ(s->GetLayerNode(5), nullptr);

    // With the layer flag cleared the node refuses to create layers and returns null.
    s->SetFlags(s->GetFlags() & ~KFCurveNode::eLAYERS);
    EXPECT_EQ(s->CreateLayer(9, false), nullptr);
}

TEST(KFCurveNodeLayers, CopyFromWithLayersFollowsTheSourceChain)
{
    std::unique_ptr<KFCurveNode> source(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {1.0}, {2.0}, {3.0}));
    KFCurveNode* sourceLayer = source->CreateLayer(2, true);
    // The layer curve has no keys, so this value is what later shows that the layer's content was
    // copied and not just its id.
    sourceLayer->Get(0)->GetCurve()->SetValue(5.0f);
    // The clone has the same channels with empty curves, as the check below confirms, so a key
    // found later must come from the copy.
    std::unique_ptr<KFCurveNode> target(source->CloneRecursive(false, false, true, -1));
    // A layer the source does not have, there to be dropped by the copy.
    target->CreateLayer(1, true);
    ASSERT_EQ(target->Get(0)->GetCurve()->KeyGetCount(), 0);

    target->CopyFromWithLayers(*source, false);
    EXPECT_EQ(target->Get(0)->GetCurve()->KeyGetCount(), 1);
    ASSERT_NE(target->GetLayer(), nullptr);
    EXPECT_EQ(target->GetLayer()->GetLayerID(), 2);  // layer 1 dropped, 2 made
    EXPECT_EQ(target->GetLayer()->GetLayer(), nullptr);
    EXPECT_EQ(target->GetLayer()->Get(0)->GetCurve()->GetValue(), 5.0f);
    EXPECT_NE(source->Get(0)->GetCurve(), nullptr);

    target->CopyFromWithLayers(*source, true);  // moving takes the curves
    // The curves change hands, so the source keeps its nodes but loses the curves; anyone still
    // using it must expect null here.
    EXPECT_EQ(source->Get(0)->GetCurve(), nullptr);
    EXPECT_EQ(target->Get(0)->GetCurve()->KeyGetCount(), 1);
}

TEST(KFCurveNodeLayers, ClonesCopyKeysOrMakeEmptyCurves)
{
    std::unique_ptr<KFCurveNode> t(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {1.0, 2.0}, {0.0}, {0.0}));
    t->SetRotationOrder(4);
    // A full clone has its own curves with the keys copied and its own info record; the shared
    // form uses the source's record instead.
    std::unique_ptr<KFCurveNode> full(t->Clone(false));
    std::unique_ptr<KFCurveNode> shared(t->Clone(true));
    std::unique_ptr<KFCurveNode> empty(t->CloneRecursive(false, false, true, 6));
    EXPECT_EQ(full->Get(0)->GetCurve()->KeyGetCount(), 2);
    EXPECT_NE(full->Get(0)->GetCurve(), t->Get(0)->GetCurve());
    EXPECT_EQ(full->GetRotationOrder(), 4);
    EXPECT_NE(full->GetInfo(), t->GetInfo());
    EXPECT_EQ(shared->GetInfo(), t->GetInfo());
    EXPECT_EQ(empty->Get(0)->GetCurve()->KeyGetCount(), 0);
    // The layer id given to the recursive clone reaches the children as well as the top node.
    EXPECT_EQ(empty->Get(0)->GetLayerID(), 6);
}

TEST(KFCurveNodeWarps, TimeWarpsAreSharedByCount)
{
    // No smart pointer holds the warp: the nodes it is set on count as its users, and the last of
    // them to go frees it. Deleting it by hand as well would free it twice.
    KFCurveNode* warp = KFCurveNode::Create("Warp", KDataTypeFindByName("TimeWarp"));
    warp->FCurveReplace(KFCurve::Create());
    {
        std::unique_ptr<KFCurveNode> a(KFCurveNode::Create("A"));
        std::unique_ptr<KFCurveNode> b(KFCurveNode::Create("B"));
        a->SetTimeWarp(warp);
        b->SetTimeWarp(warp);
        a.reset();
        EXPECT_EQ(b->GetTimeWarp(), warp);
        EXPECT_NE(warp->GetCurve(), nullptr);  // alive while b holds it
    }  // b goes, and with it the warp (ASan reports a leak otherwise)
}

TEST(KFCurveNodeQueries, IntervalsAndNeighbourKeyTimes)
{
    std::unique_ptr<KFCurveNode> t(TransformChannel("T", KFCurveNode::eLAYER_TRANSLATION, {0.0, 1.0, 2.0}, {0.0}, {0.0}));
    AddKeysAt(*t->Get(1)->GetCurve(), {0.5, 4.0});
    // X has three keys, Y one at 0 and two added at 0.5 and 4 s, and Z one, which makes 7.
    EXPECT_EQ(t->KeyGetCount(), 7);

    // Both times lie within the range of the keys, so each has to change, to 0 and to 4 s.
    KTime start = Seconds(1.0), stop = Seconds(1.5);
    EXPECT_TRUE(t->GetAnimationInterval(start, stop));
    EXPECT_EQ(start, Seconds(0.0));
    EXPECT_EQ(stop, Seconds(4.0));

    std::unique_ptr<KFCurveNode> bare(TransformChannel("S", KFCurveNode::eLAYER_SCALING, {}, {}, {}));
    start = Seconds(1.0), stop = Seconds(1.5);
    // Without any key the call returns false and leaves the caller's two times as they were.
    EXPECT_FALSE(bare->GetAnimationInterval(start, stop));
    EXPECT_EQ(start, Seconds(1.0));
    EXPECT_EQ(stop, Seconds(1.5));

    // The search covers all channels and excludes the given time: X has a key at 1 s, but the
    // nearest earlier one is Y's at 0.5 s.
    EXPECT_EQ(t->KeyGetPrevTime(Seconds(1.0)), Seconds(0.5));
    EXPECT_EQ(t->KeyGetNextTime(Seconds(1.0)), Seconds(2.0));
    // The mask limits the search to X, whose last key is at 2 s. With nothing after it, the given
    // time itself comes back, so a caller has to compare in order to tell that no key was found.
    const bool onlyX[3] = {true, false, false};
    EXPECT_EQ(t->KeyGetNextTime(Seconds(2.0), onlyX), Seconds(2.0));  // none after
    EXPECT_EQ(t->KeyGetNextTime(Seconds(2.0)), Seconds(4.0));
    EXPECT_EQ(t->KeyGetPrevTime(Seconds(0.0)), Seconds(0.0));
}

TEST(KFCurveNodeQueries, KeyAppendFastUnrollsRotations)
{
    std::unique_ptr<KFCurveNode> r(RotationNode({}, {}, {}));
    const double first[3] = {0.0, 0.0, 170.0};
    const double second[3] = {0.0, 0.0, -170.0};  // 190 continues the turn
    EXPECT_EQ(r->KeyAppendFast(Seconds(0.0), first, 3, true), 3);
    // The return value counts the channels that got a key. For z, -170 becomes 190, which is 20
    // degrees on from 170 instead of 340 back.
    EXPECT_EQ(r->KeyAppendFast(Seconds(1.0), second, 3, true), 3);
    EXPECT_FLOAT_EQ(r->Get(2)->GetCurve()->KeyGetValue(1), 190.0f);

    const double third[3] = {0.0, 0.0, -170.0};
    std::unique_ptr<KFCurveNode> plain(RotationNode({}, {}, {}));
    plain->KeyAppendFast(Seconds(0.0), first, 3, false);
    // Without the unroll flag the value is stored as given, jump included.
    plain->KeyAppendFast(Seconds(1.0), third, 3, false);
    EXPECT_FLOAT_EQ(plain->Get(2)->GetCurve()->KeyGetValue(1), -170.0f);

    // Fewer values than channels: the rest is left alone.
    EXPECT_EQ(plain->KeyAppendFast(Seconds(2.0), first, 2, false), 2);
    // Two values reach X and Y, so Z still has the two keys from before and now has one fewer than
    // the others.
    EXPECT_EQ(plain->Get(2)->GetCurve()->KeyGetCount(), 2);
}

}  // namespace
