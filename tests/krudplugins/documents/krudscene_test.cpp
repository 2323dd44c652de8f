/*
 * Exercises a scene as the holder of nodes, materials, takes and global settings: what a new one
 * contains, what clearing, destroying and cloning leave behind, and what its searches return. The
 * fixture makes one scene per test on the manager of the node fixture, and tests add nodes through
 * a helper that makes them scene members without placing them below the root node. Several results
 * hang on that difference between membership and parenthood. Teardown is checked through object
 * counts kept by the manager and a static counter of live meshes.
 */
#include "rudfilesdk/krudplugins/documents/krudscene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudglobalsettings.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudpropertyflags.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "tests/krudplugins/nodes/krudnode_test_support.h"

using namespace rudsdk_20102;

namespace {

using Strings = std::vector<std::string>;

class SceneTest : public NodeTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first, since the scene is created on mManager, which nothing here
        // sets up.
        NodeTest::SetUp();
        mScene = KRudScene::Create(mManager, "Scene");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use mScene without
        // checking it again.
        ASSERT_NE(mScene, nullptr);
    }

    // A node of the scene, with attribute (when given) as its default.
    KRudNode* SceneNode(const char* name, KRudNodeAttribute* attribute = nullptr)
    {
        // The new node is a member of the scene but has no parent yet; a test that needs it in the
        // hierarchy must call AddChild as well.
        KRudNode* node = KRudNode::CreateInScene(mScene, name);
        if (attribute) {
            // EXPECT is needed here because the ASSERT macros return without a value, which a
            // function returning a pointer can't do.
            EXPECT_TRUE(node->AddNodeAttribute(attribute));
        }
        return node;
    }

    // Keeps the order of the array, so comparing the result with a list checks the order of the
    // nodes as well as which ones were found.
    static Strings Names(const KArrayTemplate<KRudNode*>& nodes)
    {
        Strings names;
        for (const KRudNode* node : nodes)
            names.push_back(node->GetName());
        return names;
    }

    // Dangles once a test has destroyed the scene; there is no TearDown here that touches it
    // afterwards.
    KRudScene* mScene = nullptr;
};

TEST_F(SceneTest, FreshScene)
{
    KRudNode* root = mScene->GetRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "RootNode");
    EXPECT_EQ(root->GetChildCount(), 0);
    // The root node counts as a member of its scene, so the count is 1 even though the root has no
    // children.
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(mScene), 1);
    EXPECT_EQ(KRudObject::GetSrcObject<KRudNode>(mScene, 0), root);
    EXPECT_EQ(root->GetScene(), mScene);
    EXPECT_EQ(root->GetDocument(), mScene);
    ASSERT_NE(mScene->GetGlobalSettings(), nullptr);
    EXPECT_STREQ(mScene->GetGlobalSettings()->GetName(), "GlobalSettings");
    EXPECT_NE(mScene->GetDocumentInfo(), nullptr);
    EXPECT_EQ(mScene->GetTakeInfoCount(), 0);
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "");
    EXPECT_EQ(mScene->FindNodeByName(KString("RootNode")), root);
    // The search by name is case-sensitive.
    EXPECT_EQ(mScene->FindNodeByName(KString("rootnode")), nullptr);
    EXPECT_EQ(mManager->FindRudFileClass("Scene", ""), KRudScene::ClassId);
    EXPECT_STREQ(KRudScene::ClassId.GetObjectTypePrefix(), "Scene::");
    EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager), 1);
}

// Each setting is first moved off its default, so that the checks after Clear can't pass merely
// because nothing was ever changed.
TEST_F(SceneTest, ClearKeepsTheRootNodeOnly)
{
    KRudNode* root = mScene->GetRootNode();
    KRudNode* child = SceneNode("Child", Attribute("Mesh"));
    ASSERT_TRUE(root->AddChild(child));
    ASSERT_TRUE(mScene->AddMember(KRudSurfacePhong::Create(mManager, "Material")));
    ASSERT_NE(root->CreateTakeNode("Take 001"), nullptr);
    ASSERT_NE(child->CreateTakeNode("Take 001"), nullptr);
    mScene->SetCurrentTakeName("Take 001");  // not every member has it
    KRudTakeInfo info;
    info.mName = "Take 001";
    ASSERT_TRUE(mScene->SetTakeInfo(info));
    mScene->GetGlobalLightSettings().SetFogEnable(true);
    mScene->GetGlobalTimeSettings().SetSnapOnFrameMode(2);
    mScene->GetGlobalCameraSettings().SetDefaultViewingMode(3);
    // The id is kept rather than the pointer: the settings object is replaced, and a new one could
    // be allocated at the old address.
    const int oldSettingsId = mScene->GetGlobalSettings()->GetUniqueID();

    mScene->Clear();
    EXPECT_EQ(mScene->GetRootNode(), root);
    EXPECT_EQ(root->GetChildCount(), 0);
    // The root node survives as the same object but loses its own takes too: "Take 001" is gone
    // and a single "Default" take node is left.
    EXPECT_EQ(root->GetTakeNodeCount(), 1);
    EXPECT_STREQ(root->GetTakeNodeName(0), "Default");
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudObject>(mScene), 2);  // root and settings
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudGlobalSettings>(mScene), 1);
    ASSERT_NE(mScene->GetGlobalSettings(), nullptr);
    EXPECT_NE(mScene->GetGlobalSettings()->GetUniqueID(), oldSettingsId);
    EXPECT_STREQ(mScene->GetGlobalSettings()->GetName(), "GlobalSettings");
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "");
    EXPECT_EQ(mScene->GetTakeInfoCount(), 0);
    // A new scene has a document info but a cleared one does not, so code that runs after Clear
    // must expect null here.
    EXPECT_EQ(mScene->GetDocumentInfo(), nullptr);
    EXPECT_EQ(KRudSdkManager::GetMaterialCount(mManager), 0);
    EXPECT_EQ(TestMesh::sLive, 0);
    EXPECT_FALSE(mScene->GetGlobalLightSettings().GetFogEnable());
    EXPECT_EQ(mScene->GetGlobalTimeSettings().GetSnapOnFrameMode(), 0);
    EXPECT_EQ(mScene->GetGlobalCameraSettings().GetDefaultViewingMode(), 0);
    EXPECT_STREQ(mScene->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Perspective");
}

TEST_F(SceneTest, DestroyingASceneTakesItsMembers)
{
    KRudNode* node = SceneNode("Node", Attribute("Mesh"));
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(node));
    // Created on the manager without joining the scene. Its name is read after the scene is gone
    // to show that destruction stops at the members.
    KRudObject* outsider = KRudObject::Create(mManager, "Outsider");
    // The root, the node and the nodes of the seven producer cameras.
    ASSERT_EQ(KRudSdkManager::GetNodeCount(mManager), 2 + 7);
    mScene->Destroy();
    // All nine nodes go, the seven of the producer cameras included, although a new scene lists
    // just its root node among its source nodes.
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), 0);
    EXPECT_EQ(KRudSdkManager::GetSceneCount(mManager), 0);
    EXPECT_EQ(TestMesh::sLive, 0);
    EXPECT_STREQ(outsider->GetName(), "Outsider");
}

TEST_F(SceneTest, CameraSettingsKnowTheScenesNodes)
{
    KRudGlobalCameraSettings& cameras = mScene->GetGlobalCameraSettings();
    EXPECT_FALSE(cameras.SetDefaultCamera("Shot"));
    EXPECT_EQ(cameras.GetError().GetLastErrorID(), KRudGlobalCameraSettings::eUNKNOWN_CAMERA_NAME);
    // The node has no attribute, so the name is accepted because a node of the scene bears it, not
    // because that node carries a camera.
    SceneNode("Shot");
    EXPECT_TRUE(cameras.SetDefaultCamera("Shot"));
    EXPECT_STREQ(cameras.GetDefaultCamera(), "Shot");
    // Producer camera names are accepted without the test adding any node for them.
    EXPECT_TRUE(cameras.SetDefaultCamera("Producer Top"));
}

TEST_F(SceneTest, TypeTwoClonesShareTimeWarpSets)
{
    KRudTimeWarpSet* set = mScene->AddTakeTimeWarpSet("Take 001");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mReferenceCount, 1);
    // The fixture's address serves as an arbitrary value under key 7; finding it again later
    // proves that the contents of the set survived.
    ASSERT_TRUE(set->mTimeWarps.Add(7, this));
    mScene->GetGlobalLightSettings().SetShadowIntensity(42.0);
    mScene->GetGlobalSettings()->SetSystemUnit(KRudSystemUnit(2.54, 1.0));

    KRudScene* clone = mScene->TypedClone(nullptr, 2);
    ASSERT_NE(clone, nullptr);
    // The name is not carried over to the clone, while the light and system unit settings checked
    // below are.
    EXPECT_STREQ(clone->GetName(), "");
    EXPECT_NE(clone->GetRootNode(), mScene->GetRootNode());
    // The clone refers to the same set instead of copying it: one reference for the original
    // scene, one for the clone.
    EXPECT_EQ(set->mReferenceCount, 2);
    EXPECT_EQ(clone->GetGlobalLightSettings().GetShadowIntensity(), 42.0);
    EXPECT_EQ(clone->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 2.54);

    // Destroying the original gives up its reference, taking the count from 2 to 1, and the
    // clone's reference keeps the set alive.
    mScene->Destroy();
    EXPECT_EQ(set->mReferenceCount, 1);
    EXPECT_EQ(set->mTimeWarps.Find(7), this);  // still alive under ASan
    clone->Destroy();
}

TEST_F(SceneTest, CopyingSettingsAgainCountsEachSetOnce)
{
    // A set held by two scenes is let go by the one that copies the
    // settings again; it must then leave that scene's map as well, or the
    // entry would outlive the set.
    KRudTimeWarpSet* set = mScene->AddTakeTimeWarpSet("Take 001");
    KRudScene* clone = mScene->TypedClone(nullptr, 2);
    ASSERT_NE(clone, nullptr);
    clone->CopySettings(*mScene);
    clone->CopySettings(*mScene);
    // The count is 1 after the set is added and 2 after cloning. Both further copies leave it at
    // 2, one per scene, where counting each copy would give 4.
    EXPECT_EQ(set->mReferenceCount, 2);
    mScene->Destroy();
    EXPECT_EQ(set->mReferenceCount, 1);
    clone->Destroy();  // frees the set exactly once
}

TEST_F(SceneTest, TypeOneCloneAndOtherTypes)
{
    KRudObject* container = KRudObject::Create(mManager, "Container");
    // Type 1 makes an instance that refers back to the original and is connected to the container
    // as a source object.
    KRudScene* instance = mScene->TypedClone(container, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->GetName(), "");
    EXPECT_EQ(instance->GetReferenceTo(), mScene);
    EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(instance));
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(instance), 1);  // its own root node
    // Types other than 1 and 2 are refused with null, even with a valid container.
    for (int type : {0, 3})
        EXPECT_EQ(mScene->Clone(container, type), nullptr);
}

TEST_F(SceneTest, FillNodeArrayByAttributeClass)
{
    KRudNode* root = mScene->GetRootNode();
    KRudNode* cameraNode = SceneNode("Camera", Attribute<TestCamera>(""));
    // "Named" never gets a parent, so a walk down from the root can't reach it, while a scan of
    // the scene's members can.
    KRudNode* named = SceneNode("Named", Attribute<TestCamera>("Lens"));
    KRudNode* plain = SceneNode("Plain", Attribute("Mesh"));
    KRudNode* below = SceneNode("Below", Attribute<TestCamera>(""));
    ASSERT_TRUE(root->AddChild(plain));
    ASSERT_TRUE(plain->AddChild(below));
    ASSERT_TRUE(root->AddChild(cameraNode));

    KArrayTemplate<KRudNode*> nodes;
    // A leftover entry shows that the array is emptied before it is filled: the root is in neither
    // result.
    nodes.Add(root);
    mScene->FillNodeArrayByAttributeClass(nodes, TestCamera::ClassId, true);
    // "Plain" is the first child of the root, so "Below" beneath it comes before "Camera". A walk
    // level by level would find "Camera" first.
    EXPECT_EQ(Names(nodes), (Strings{"Below", "Camera"}));  // parents first, child order
    EXPECT_STREQ(cameraNode->GetNodeAttribute()->GetName(), "");

    mScene->FillNodeArrayByAttributeClass(nodes, TestCamera::ClassId, false);
    EXPECT_EQ(Names(nodes), (Strings{"Camera", "Named", "Below"}));  // members in order
    // The scan of members has a side effect that the walk lacks: a matching attribute without a
    // name takes the name of its node, while "Lens" keeps its own.
    EXPECT_STREQ(cameraNode->GetNodeAttribute()->GetName(), "Camera");
    EXPECT_STREQ(named->GetNodeAttribute()->GetName(), "Lens");
    EXPECT_STREQ(below->GetNodeAttribute()->GetName(), "Below");
}

TEST_F(SceneTest, FillMaterialArray)
{
    // The two materials have different classes and are both found through their common base type.
    KRudSurfaceMaterial* first = KRudSurfaceLambert::Create(mManager, "First");
    KRudSurfaceMaterial* second = KRudSurfacePhong::Create(mManager, "Second");
    ASSERT_TRUE(mScene->AddMember(first));
    ASSERT_TRUE(mScene->AddMember(second));
    KArrayTemplate<KRudSurfaceMaterial*> materials;
    mScene->FillMaterialArray(materials);
    ASSERT_EQ(materials.GetCount(), 2);
    EXPECT_EQ(materials[0], first);
    EXPECT_EQ(materials[1], second);
    EXPECT_EQ(KRudObject::FindSrcObject<KRudSurfaceMaterial>(mScene, "Second"), second);
    EXPECT_EQ(KRudObject::FindSrcObject<KRudSurfaceMaterial>(nullptr, "Second"), nullptr);
    // An index one past the last material gives null.
    EXPECT_EQ(KRudObject::GetSrcObject<KRudSurfaceMaterial>(mScene, 2), nullptr);
}

TEST_F(SceneTest, SkeletonInheritTypeOfOldModels)
{
    struct Case {
        int modelVersion;
        int expected;
    };
    // The versions lie on either side of the limit: 231 is marked for correction and its bone goes
    // from 2 to 1, while 232 is not marked and stays at 2.
    for (const Case& c : {Case{231, 1}, Case{232, 2}}) {
        KRudNode* parent = SceneNode("Parent", Attribute("Mesh"));
        KRudNode* bone = SceneNode("Bone", Attribute<KRudSkeleton>("Bone"));
        KRudNode* tip = SceneNode("Tip", Attribute<KRudSkeleton>("Tip"));
        ASSERT_TRUE(mScene->GetRootNode()->AddChild(parent));
        ASSERT_TRUE(parent->AddChild(bone));
        ASSERT_TRUE(bone->AddChild(tip));
        for (KRudNode* node : {bone, tip}) {
            node->SetTransformationInheritType(2);
            node->mCorrectInheritType = c.modelVersion < 232;  // as the readers mark it
        }

        KRudScene::CorrectSkeletonInheritType(mScene->GetRootNode());
        // No expected type is -1, so a getter that wrote nothing would fail the check.
        int type = -1;
        bone->GetTransformationInheritType(type);
        EXPECT_EQ(type, c.expected) << c.modelVersion;
        tip->GetTransformationInheritType(type);
        EXPECT_EQ(type, 2) << "a skeleton under a skeleton keeps its type";
        // The branch is removed from the root before the next pass builds nodes with the same
        // names.
        parent->Destroy(true);
    }
}

TEST_F(SceneTest, ObjectIsAnimatedWhenACurveOfTheCurrentTakeHasKeys)
{
    KRudNode* node = SceneNode("Node");
    EXPECT_FALSE(KRudObjectIsAnimated(nullptr));
    EXPECT_FALSE(KRudObjectIsAnimated(node));
    ASSERT_NE(node->CreateTakeNode("Take 001"), nullptr);
    mScene->SetCurrentTakeName("Take 001");  // the root node has no such take
    KRudProperty translation = node->FindProperty("Lcl Translation");
    KFCurveNode* channels = translation.GetKFCurveNode(true, "Take 001");
    ASSERT_NE(channels, nullptr);
    EXPECT_FALSE(KRudObjectIsAnimated(node));  // channels without keys
    KFCurve* curve = translation.GetKFCurve("X", "Take 001");
    ASSERT_NE(curve, nullptr);
    // A single key is enough to count as animated, even at time zero.
    curve->KeyAddAtTime(KTime(0));
    EXPECT_TRUE(KRudObjectIsAnimated(node));
    // The key is still in "Take 001", but the answer follows the current take.
    mScene->SetCurrentTakeName("Default");
    EXPECT_FALSE(KRudObjectIsAnimated(node));
}

}  // namespace
