// Node walks: the order in which they meet a hierarchy, what they hand
// down, where a find and a pruned node stop them, a ring they do not walk
// round; and a chain far deeper than a recursive walk could go joining a
// scene and leaving it with its top node.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

class NodeWalkTest : public NodeTest {
protected:
    // a (b (d, e), c (f)).
    void SetUp() override
    {
        NodeTest::SetUp();
        mTop = Parent("a", {Parent("b", {Node("d"), Node("e")}), Parent("c", {Node("f")})});
    }

    // The names visit is called with, in order.
    template <class Walk>
    static std::string Names(Walk walk)
    {
        std::string names;
        walk([&names](KRudNode& node) { names += node.GetName(); });
        return names;
    }

    KRudNode* mTop = nullptr;
};

TEST_F(NodeWalkTest, WalksMeetNodesDepthFirstInChildOrder)
{
    EXPECT_EQ(Names([this](auto visit) { KRudVisitNodes(*mTop, visit); }), "abdecf");
    EXPECT_EQ(Names([this](auto visit) { KRudVisitNodesAfter(*mTop, visit); }), "debfca");

    // Entered and left around each subtree; a node not gone below is not
    // left, and its subtree is not met.
    std::string trace;
    KRudWalkNodes(
        *mTop,
        [&trace](KRudNode& node) {
            trace += std::string("+") + node.GetName();
            return std::string(node.GetName()) != "b";
        },
        [&trace](KRudNode& node) { trace += std::string("-") + node.GetName(); });
    EXPECT_EQ(trace, "+a+b+c+f-f-c-a");

    // Each node is handed what its parent's visit returned.
    std::string depths;
    KRudVisitNodes(*mTop, 0, [&depths](KRudNode& node, int depth) {
        depths += node.GetName() + std::to_string(depth);
        return depth + 1;
    });
    EXPECT_EQ(depths, "a0b1d2e2c1f2");

    // A find meets no node after the first that matches.
    std::string met;
    KRudNode* found = KRudFindNode(*mTop, [&met](KRudNode& node) {
        met += node.GetName();
        return met.size() > 1 && node.GetChildCount() == 0;
    });
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetName(), "d");
    EXPECT_EQ(met, "abd");
    EXPECT_EQ(KRudFindNode(*mTop, [](KRudNode&) { return false; }), nullptr);
}

TEST_F(NodeWalkTest, ARingOfConnectionsIsNotWalkedRound)
{
    // a below f, connected past AddChild, which refuses it.
    KRudNode* f = mTop->FindChild("f");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->AddChild(mTop));
    ASSERT_TRUE(Root(f).ConnectSrcObject(mTop));
    EXPECT_EQ(Names([this](auto visit) { KRudVisitNodes(*mTop, visit); }), "abdecf");
    EXPECT_EQ(mTop->GetChildCount(true), 6);
}

TEST_F(NodeTest, AChainJoinsASceneAndLeavesWithItsTopNodeWhateverItsDepth)
{
    // Made outside any document, the chain joins the scene when its top
    // node is hung below the root: every node a member, parents first.
    constexpr int kDepth = 30000;
    KRudScene* scene = KRudScene::Create(mManager, "scene");
    std::vector<KRudNode*> chain{Node("0")};
    for (int i = 1; i < kDepth; ++i) {
        chain.push_back(Node(std::to_string(i).c_str()));
        ASSERT_TRUE(chain[i - 1]->AddChild(chain[i]));
    }
    ASSERT_TRUE(scene->GetRootNode()->AddChild(chain[0]));
    std::vector<KRudNode*> members;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(scene); ++i)
        members.push_back(KRudObject::GetSrcObject<KRudNode>(scene, i));
    members.erase(members.begin());  // the root node
    EXPECT_EQ(members, chain);

    const int nodes = KRudSdkManager::GetNodeCount(mManager);
    chain[0]->Destroy(true);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), nodes - kDepth);
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(scene), 1);
}

}  // namespace
