/*
 * Checks how a KRudPose stores nodes with their matrices, when it refuses an entry, and how poses
 * are found again from a node. Poses are created in the manager and connected to a scene's root
 * property by the fixture, since the comparison of bind poses and the search for a node both go by
 * scenes. Adding returns the entry's index or -1, and bind poses that share a node must agree on
 * its matrix unless the caller allows otherwise. Destroying a node removes its entries, even from
 * a pose that two scenes hold.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

// Builds a matrix that differs from the identity only in the x translation, at row 3, column 0, so
// one number is enough to make two matrices agree or disagree.
KRudMatrix Translation(double x)
{
    KRudMatrix matrix;
    matrix[3][0] = x;
    return matrix;
}

class PoseTest : public SceneManagerTest {
protected:
    void SetUp() override
    {
        SceneManagerTest::SetUp();
        mScene = KRudScene::Create(mManager, "scene");
        ASSERT_NE(mScene, nullptr);
    }
    // A pose of kind 'b' or 'r' in scene (mScene by default).
    KRudPose* Pose(char kind, KRudScene* scene = nullptr)
    {
        KRudPose* pose = KRudPose::Create(mManager, kind == 'b' ? "bind" : "rest");
        // The kind is set before the pose joins the scene and before a test adds nodes, as Add
        // applies stricter rules to bind poses.
        pose->SetIsBindPose(kind == 'b');
        KRudProperty((scene ? scene : mScene)->GetRootProperty()).ConnectSrcObject(pose);
        return pose;
    }
    KRudNode* Node(const char* name) { return KRudNode::Create(mManager, name); }

    KRudScene* mScene = nullptr;
};

TEST_F(PoseTest, NewPoseIsAnEmptyRestPose)
{
    KRudPose* pose = KRudPose::Create(mManager, "pose");
    ASSERT_NE(pose, nullptr);
    EXPECT_TRUE(pose->IsRestPose());
    EXPECT_FALSE(pose->IsBindPose());
    // The type name follows the kind and changes with SetIsBindPose; the prefix "Pose::" is
    // shared.
    EXPECT_STREQ(pose->GetTypeName().Buffer(), "RestPose");
    EXPECT_STREQ(pose->GetTypePrefix().Buffer(), "Pose::");
    EXPECT_EQ(pose->GetCount(), 0);
    pose->SetIsBindPose(true);
    EXPECT_STREQ(pose->GetTypeName().Buffer(), "BindPose");
    // Setting the id directly shows that it selects the message, without having to provoke a real
    // mismatch.
    pose->GetError().SetLastErrorID(KRudPose::eRELATIVE_MATRICES_MISMATCH);
    EXPECT_STREQ(pose->GetError().GetLastErrorString(), "The relative matrices do not match.");
}

TEST_F(PoseTest, AddingANodeAgain)
{
    struct {
        const char* mWhat;
        double mSecondX;
        bool mMultipleBindPose;
        // The result of the second Add: 0 is the index of the existing entry, -1 a refusal.
        int mResult;
    } const cases[] = {
        {"same matrix", 1.0, false, 0},
        {"other matrix", 2.0, false, -1},
        {"other matrix, multiple bind poses", 2.0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        KRudPose* pose = Pose('b');
        KRudNode* node = Node("node");
        EXPECT_EQ(pose->Add(nullptr, Translation(1)), -1);
        EXPECT_EQ(pose->Add(node, Translation(1), true), 0);
        EXPECT_EQ(pose->Add(node, Translation(c.mSecondX), false, c.mMultipleBindPose), c.mResult);
        EXPECT_EQ(pose->GetCount(), 1);
        // The first entry wins in each case. Even when x = 2 is let through by the multiple bind
        // pose flag, the matrix stays at x = 1 and the entry stays local, though the second call
        // passed false.
        EXPECT_EQ(pose->GetMatrix(0), Translation(1));
        EXPECT_TRUE(pose->IsLocalMatrix(0));
        // This destroys mScene along with the pose and node, so a new scene has to be made before
        // the next round calls Pose().
        mManager->DestroyAllObjects(nullptr, false);
        mScene = KRudScene::Create(mManager, "scene");
    }
}

TEST_F(PoseTest, BindPosesOfTheManagerAgree)
{
    KRudScene* otherScene = KRudScene::Create(mManager, "other scene");
    KRudPose* first = Pose('b');
    KRudPose* sameScene = Pose('b');
    KRudPose* second = Pose('b', otherScene);
    KRudPose* rest = Pose('r');
    KRudNode* node = Node("N");
    ASSERT_EQ(first->Add(node, Translation(1)), 0);
    // The first pose has x = 1 for this node, so 2 is refused and 1 is accepted on the next line.
    EXPECT_EQ(sameScene->Add(node, Translation(2)), -1);
    EXPECT_EQ(sameScene->Add(node, Translation(1)), 0);
    // The rule reaches across scenes: this pose is in the other scene and is still compared with
    // the first. The refusal leaves no entry behind.
    EXPECT_EQ(second->Add(node, Translation(2)), -1);
    EXPECT_EQ(second->GetCount(), 0);
    EXPECT_EQ(second->Add(node, Translation(2), false, true), 0);  // multiple bind poses allowed
    // Rest poses take no part in the agreement, so x = 3 is accepted beside bind poses holding 1
    // and 2.
    EXPECT_EQ(rest->Add(node, Translation(3)), 0);
    // x = 1 matches the first pose, but this pose already has the node with x = 2.
    EXPECT_EQ(second->Add(node, Translation(1)), -1);  // its own entry disagrees now
}

TEST_F(PoseTest, EntriesOutsideTheRange)
{
    KRudPose* pose = Pose('r');
    KRudNode* node = Node("ns:node");
    node->SetNameSpace("ns");
    ASSERT_EQ(pose->Add(node, Translation(5)), 0);
    // The pose has one entry, so -1 and 1 lie just outside on either side. The getters answer with
    // an identity matrix, null, false or an empty name.
    for (int index : {-1, 1}) {
        EXPECT_EQ(pose->GetMatrix(index), KRudMatrix());
        EXPECT_EQ(pose->GetNode(index), nullptr);
        EXPECT_FALSE(pose->IsLocalMatrix(index));
        EXPECT_STREQ(pose->GetNodeName(index).GetCurrentName().Buffer(), "");
    }
    EXPECT_EQ(pose->GetNode(0), node);
    const KName name = pose->GetNodeName(0);
    EXPECT_STREQ(name.GetCurrentName().Buffer(), "ns:node");
    EXPECT_STREQ(name.GetInitialName().Buffer(), "ns:node");
    // The name without its namespace drops the "ns:" prefix.
    EXPECT_STREQ(name.GetNameOnly().Buffer(), "node");

    // Removing an index that does not exist changes nothing, which the count confirms.
    pose->Remove(1);
    pose->Remove(-1);
    EXPECT_EQ(pose->GetCount(), 1);
    pose->Remove(0);
    EXPECT_EQ(pose->GetCount(), 0);
    EXPECT_EQ(pose->Find(node), -1);
}

TEST_F(PoseTest, ClonesKeepTheTypeButNoEntries)
{
    for (char kind : {'b', 'r'}) {
        // Both clone types give the same result: a pose of the same kind and name, connected to
        // the container but empty.
        for (int cloneType : {1, 2}) {
            KRudPose* pose = Pose(kind);
            pose->Add(Node("node"), Translation(1));
            KRudObject* container = KRudObject::Create(mManager, "container");
            auto* clone = static_cast<KRudPose*>(pose->Clone(container, cloneType));
            ASSERT_NE(clone, nullptr);
            EXPECT_TRUE(clone->Is(KRudPose::ClassId));
            EXPECT_EQ(clone->IsBindPose(), kind == 'b');
            EXPECT_EQ(clone->GetCount(), 0);
            EXPECT_STREQ(clone->GetName(), pose->GetName());
            EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(clone));
            // Clone type 0 without a container yields null.
            EXPECT_EQ(pose->Clone(nullptr, 0), nullptr);
        }
    }
}

TEST_F(PoseTest, PosesContainingANodeAndTheNodesDestruction)
{
    KRudPose* unrelated = Pose('b');
    KRudPose* bind = Pose('b');
    KRudPose* rest = Pose('r');
    KRudNode* other = Node("other");
    KRudNode* node = Node("node");
    ASSERT_EQ(unrelated->Add(other, Translation(0)), 0);
    ASSERT_EQ(rest->Add(other, Translation(0)), 0);
    ASSERT_EQ(bind->Add(node, Translation(1)), 0);
    // The other node already holds entry 0 of the rest pose, so this one gets index 1. That makes
    // the reported indices differ between the two poses.
    ASSERT_EQ(rest->Add(node, Translation(2)), 1);

    KArrayTemplate<KRudPose*> poses;
    KArrayTemplate<int> indices;
    // The two arrays run in parallel: indices[i] is the node's entry within poses[i]. The
    // unrelated pose is left out because it does not hold the node.
    ASSERT_TRUE(KRudPose::GetPosesContaining(mManager, node, poses, indices));
    ASSERT_EQ(poses.GetCount(), 2);
    EXPECT_EQ(poses[0], bind);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(poses[1], rest);
    EXPECT_EQ(indices[1], 1);

    struct {
        // The value 7 matches neither kind of pose, so the search returns false and leaves the
        // arrays empty.
        int mFilter;
        KRudPose* mPose;  // null: none found
    } const filters[] = {{KRudPose::eBIND_POSES, bind}, {KRudPose::eREST_POSES, rest}, {7, nullptr}};
    for (const auto& f : filters) {
        KArrayTemplate<KRudPose*> found;
        KArrayTemplate<int> at;
        EXPECT_EQ(KRudPose::GetPosesContaining(mScene, node, found, at, f.mFilter), f.mPose != nullptr);
        EXPECT_EQ(found.GetCount(), f.mPose ? 1 : 0);
        if (f.mPose) { EXPECT_EQ(found[0], f.mPose); }
    }
    KArrayTemplate<KRudPose*> bindPoses;
    KArrayTemplate<int> bindIndices;
    // Looks at bind poses only, so the rest pose that also holds the node is not counted.
    EXPECT_TRUE(KRudPose::GetBindPoseContaining(mScene, node, bindPoses, bindIndices));
    EXPECT_EQ(bindPoses.GetCount(), 1);

    // A pose reached through two scenes loses the node's entry all the same.
    KRudScene* second = KRudScene::Create(mManager, "second");
    KRudProperty(second->GetRootProperty()).ConnectSrcObject(rest);

    node->Destroy();
    EXPECT_EQ(bind->GetCount(), 0);
    // Only the destroyed node's entry at index 1 goes; the other node keeps index 0.
    ASSERT_EQ(rest->GetCount(), 1);
    EXPECT_EQ(rest->GetNode(0), other);
    EXPECT_EQ(unrelated->GetCount(), 1);
    KArrayTemplate<KRudPose*> none;
    KArrayTemplate<int> noIndices;
    // The search does not merge duplicates: the unrelated pose counts once and the rest pose
    // twice, which makes 3.
    EXPECT_TRUE(KRudPose::GetPosesContaining(mManager, other, none, noIndices));
    EXPECT_EQ(none.GetCount(), 3);  // rest is in both scenes
}

}  // namespace
