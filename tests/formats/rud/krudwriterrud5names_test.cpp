// Nodes that share a name, or have none, through the RUD 5 writer and
// back: the file names the nodes it connects, so it holds each under a
// name of its own; read back, every node hangs where it hung, stands where
// it stood and has its name, and so does every node a skin, a target, a
// pose, a character or a take names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolset.h"
#include "rudfilesdk/krudplugins/characters/krudcontrolsetplug.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "tests/formats/rud/krudnodeplace.h"
#include "tests/formats/rud/krudrud5writefixture.h"
#include "tests/formats/rud/krudrud6writescene.h"
#include "tests/formats/support/kruddescribescene.h"

namespace rudsdk_20102 {
namespace rud6test {
namespace {

using ::testing::IsEmpty;

constexpr char kTake[] = "Move";
constexpr int kChainLength = 30;
const KTime kInTake(kSecond);

// The places of every node below the root: equal names apart by their
// world translation.
std::vector<KPlace> Places(KRudScene& scene, const KTime* time)
{
    std::vector<KPlace> places;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(&scene); ++i) {
        KRudNode* node = KRudObject::GetSrcObject<KRudNode>(&scene, i);
        if (node != scene.GetRootNode())
            places.push_back(PlaceOf(*node, time));
    }
    std::sort(places.begin(), places.end(), [](const KPlace& a, const KPlace& b) {
        return std::make_tuple(a.mPath, a.mWorld[3][0], a.mWorld[3][1], a.mWorld[3][2]) <
               std::make_tuple(b.mPath, b.mWorld[3][0], b.mWorld[3][1], b.mWorld[3][2]);
    });
    return places;
}

void ExpectSamePlaces(KRudScene& source, KRudScene& read, const KTime* time)
{
    const std::vector<KPlace> expected = Places(source, time);
    const std::vector<KPlace> actual = Places(read, time);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(SamePlace(expected[i], actual[i])) << Show(expected[i]) << " read back as " << Show(actual[i]);
}

// A node a connection names, compared by its place.
void ExpectSameNode(KRudNode* source, KRudNode* read, const char* what)
{
    ASSERT_TRUE(source && read) << what;
    EXPECT_TRUE(SamePlace(PlaceOf(*source, nullptr), PlaceOf(*read, nullptr)))
        << what << ": " << Show(PlaceOf(*source, nullptr)) << " read back as " << Show(PlaceOf(*read, nullptr));
}

int LinkOf(int group, int index) { return KRudCharacter::GetCharacterGroupElementByIndex(group, index); }

struct KNamesForm {
    const char* mName;
    int mMode;
};

void PrintTo(const KNamesForm& form, std::ostream* out) { *out << form.mName; }

class KWriterRud5Names : public KWriterRud5Fixture, public ::testing::WithParamInterface<KNamesForm> {
protected:
    KRudNode* Add(KRudNode* parent, const char* name, KRudNodeAttribute* attribute, const KRudVector4& at)
    {
        KRudNode* node = AddNode(mManager, parent, name, attribute);
        node->SetDefaultTranslation(at);
        return node;
    }

    // A dummy that holds, as instanced objects are named, the cubes
    // "Cube.01" to "Cube.04" and a part in a name space, scaled as a file
    // in inches is.
    KRudNode* AddDummy(const KRudVector4& at, double turn)
    {
        KRudNode* dummy = Add(mSource->GetRootNode(), "Dummy", KRudNull::Create(mManager, ""), at);
        dummy->SetDefaultScaling(KRudVector4(2.54, 2.54, 2.54));
        dummy->SetDefaultRotation(KRudVector4(0.0, 0.0, turn));
        double x = 1.0;
        for (const char* name : {"Cube.01", "Cube.02", "Cube.03", "Cube.04", "ns:Bolt"}) {
            KRudMesh* mesh = KRudMesh::Create(mManager, "");
            mesh->InitControlPoints(3);
            Add(dummy, name, mesh, KRudVector4(x++, 0.5, 0.0));
        }
        return dummy;
    }

    // An unnamed skeleton root holding "Hip", which holds "Knee", which
    // holds a chain of unnamed joints.
    KRudNode* AddSkeleton(const KRudVector4& at, double turn)
    {
        const auto joint = [this](KRudSkeleton::ESkeletonType type) {
            KRudSkeleton* skeleton = KRudSkeleton::Create(mManager, "");
            skeleton->SetSkeletonType(type);
            return skeleton;
        };
        KRudNode* root = Add(mSource->GetRootNode(), "", joint(KRudSkeleton::eROOT), at);
        root->SetDefaultRotation(KRudVector4(0.0, turn, 0.0));
        KRudNode* hip = Add(root, "Hip", joint(KRudSkeleton::eLIMB_NODE), KRudVector4(0.0, 10.0, 0.0));
        KRudNode* chain = Add(hip, "Knee", joint(KRudSkeleton::eLIMB_NODE), KRudVector4(0.0, 10.0, 2.0));
        for (int i = 0; i < kChainLength; ++i)
            chain = Add(chain, "", joint(KRudSkeleton::eLIMB_NODE), KRudVector4(0.0, 1.0, 0.5));
        return root;
    }

    // Two dummies and two skeletons alike, the second skeleton far off; of
    // each pair the second is the one the skin, the target, the pose, the
    // character and the take name.
    // A node, its mesh and its material share the name "Steel".
    void BuildScene()
    {
        AddDummy(KRudVector4(100.0, 0.0, 0.0), 0.0);
        KRudNode* dummy = AddDummy(KRudVector4(-100.0, 0.0, 0.0), 90.0);
        AddSkeleton(KRudVector4(0.0, 0.0, 0.0), 0.0);
        KRudNode* root = AddSkeleton(KRudVector4(50000.0, 0.0, 0.0), 45.0);
        KRudNode* hip = root->GetChild(0);
        KRudNode* knee = hip->GetChild(0);

        KRudMesh* skinned = AddMeshNode(mManager, mSource->GetRootNode(), "Skinned", 3, {{0, 1, 2}});
        KRudSkin* skin = KRudSkin::Create(mManager, "");
        KRudCluster* cluster = KRudCluster::Create(mManager, "");
        cluster->SetLink(knee);
        cluster->AddControlPointIndex(1, 1.0);
        cluster->SetTransformLinkMatrix(knee->EvaluateDefaultGlobalTransform());
        ASSERT_TRUE(KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster));
        skinned->AddDeformer(skin);

        KRudNode* watcher = Add(mSource->GetRootNode(), "Watcher", KRudNull::Create(mManager, ""),
                                KRudVector4(0.0, 30.0, 0.0));
        ASSERT_TRUE(watcher->SetTarget(dummy->GetChild(2)));
        ASSERT_TRUE(watcher->SetTargetUp(root));

        KRudPose* bind = KRudPose::Create(mManager, "Bind");
        bind->SetIsBindPose(true);
        for (KRudNode* node : {root, hip, knee})
            ASSERT_GE(bind->Add(node, KRudMatrix(node->EvaluateDefaultGlobalTransform())), 0);
        mSource->AddMember(bind);

        KRudCharacter* walker = KRudCharacter::Create(mSource, "Walker");
        ASSERT_TRUE(walker);
        KRudCharacterLink link;
        link.mNode = root;
        ASSERT_TRUE(walker->SetCharacterLink(LinkOf(KRudCharacter::eGROUP_BASE, 0), link));
        link.mNode = hip;
        ASSERT_TRUE(walker->SetCharacterLink(LinkOf(KRudCharacter::eGROUP_SPINE, 0), link));

        ASSERT_TRUE(Animate(*dummy->GetChild(1), "Lcl Translation", kTake, "X", {{0.0, 2.0f}, {2.0, 6.0f}}));
        KRudTakeInfo move;
        move.mName = kTake;
        ASSERT_TRUE(mSource->SetTakeInfo(move));

        KRudMesh* steel = KRudMesh::Create(mManager, "Steel");
        steel->InitControlPoints(3);
        Add(mSource->GetRootNode(), "Steel", steel, KRudVector4(0.0, -5.0, 0.0))
            ->AddMaterial(KRudSurfacePhong::Create(mManager, "Steel"));
        mSecondDummy = dummy;
        mSecondRoot = root;
    }

    KRudNode* mSecondDummy = nullptr;
    KRudNode* mSecondRoot = nullptr;
};

TEST_P(KWriterRud5Names, ReadsBackEveryNodeInItsPlace)
{
    BuildScene();
    ASSERT_FALSE(HasFailure()) << "the scene was not built as written";
    const std::vector<std::string> described = DescribeScene(*mSource);
    std::vector<std::string> nameSpaces;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mSource); ++i)
        nameSpaces.emplace_back(KRudObject::GetSrcObject<KRudNode>(mSource, i)->GetNameSpaceOnly().Buffer());

    const std::string path = Path((std::string("names_") + GetParam().mName + ".rud").c_str());
    ASSERT_TRUE(WriteRud5(path, GetParam().mMode)) << mWriteErrorText;
    EXPECT_THAT(DiffDescriptions(described, DescribeScene(*mSource), 0.0), IsEmpty());
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudNode>(mSource); ++i)
        EXPECT_STREQ(KRudObject::GetSrcObject<KRudNode>(mSource, i)->GetNameSpaceOnly().Buffer(),
                     nameSpaces[size_t(i)].c_str());
    // The nodes of a name met before, or of none, and the material named
    // as a node, in one warning.
    EXPECT_THAT(NamesNotWarnedTogether(
                    {{"Dummy", "Cube.01", "Cube.02", "Cube.03", "Cube.04", "ns:Bolt", "", "Hip", "Knee", "Steel"}},
                    mWriteWarnings),
                IsEmpty())
        << mWriteWarnings;

    ASSERT_TRUE(Import(path)) << mImportError;
    ExpectSamePlaces(*mSource, *mScene, nullptr);
    mSource->SetCurrentTakeName(kTake);
    mScene->SetCurrentTakeName(kTake);
    ExpectSamePlaces(*mSource, *mScene, &kInTake);

    KRudNode* readSkinned = Read("Skinned");
    ASSERT_TRUE(readSkinned && readSkinned->GetGeometry());
    auto* skin = static_cast<KRudSkin*>(readSkinned->GetGeometry()->GetDeformerOfType(0, KRudDeformer::eSKIN));
    ASSERT_TRUE(skin && skin->GetClusterCount() == 1);
    KRudNode* hip = mSecondRoot->GetChild(0);
    ExpectSameNode(hip->GetChild(0), skin->GetCluster(0)->GetLink(), "skin link");
    ExpectSameNode(mSecondDummy->GetChild(2), Read("Watcher")->GetTarget(), "target");
    ExpectSameNode(mSecondRoot, Read("Watcher")->GetTargetUp(), "up vector");
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudPose>(mScene), 1);
    const KRudPose* bind = KRudObject::GetSrcObject<KRudPose>(mScene, 0);
    ASSERT_EQ(bind->GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        ExpectSameNode(KRudObject::GetSrcObject<KRudPose>(mSource, 0)->GetNode(i), bind->GetNode(i), "pose node");
    const KRudCharacter* walker = KRudObject::GetSrcObject<KRudCharacter>(mScene, 0);
    ASSERT_TRUE(walker);
    for (const auto& [group, source] : {std::make_pair(KRudCharacter::eGROUP_BASE, mSecondRoot),
                                        std::make_pair(KRudCharacter::eGROUP_SPINE, hip)}) {
        KRudCharacterLink link;
        ASSERT_TRUE(walker->GetCharacterLink(LinkOf(group, 0), &link));
        ExpectSameNode(source, link.mNode, "character link");
    }
    // A material the file names apart from the nodes, under its own name.
    KRudNode* steel = Read("Steel");
    ASSERT_TRUE(steel && steel->GetMaterialCount() == 1);
    EXPECT_STREQ(steel->GetMaterial(0)->GetName(), "Steel");
}

TEST_P(KWriterRud5Names, AControlSetPlugIsNamedAfterItsCharacterAsItReadsBack)
{
    // Readers give a character with a control set a plug of their own,
    // named after it: after the name the character reads back with, never
    // after the one the file holds it by.
    const char* const names[] = {"Hero(1)", "Hero(1)", "Rig_ncl1_1", ""};
    for (const char* name : names) {
        KRudCharacter* character = KRudCharacter::Create(mSource, name);
        ASSERT_TRUE(character);
        character->GetControlSet().SetType(KRudControlSet::eFK_IK);
    }
    const std::string path = Path((std::string("plugs_") + GetParam().mName + ".rud").c_str());
    ASSERT_TRUE(WriteRud5(path, GetParam().mMode)) << mWriteErrorText;
    ASSERT_TRUE(Import(path)) << mImportError;

    std::vector<std::string> characters;
    std::vector<std::string> plugs;
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudCharacter>(mScene); ++i)
        characters.emplace_back(KRudObject::GetSrcObject<KRudCharacter>(mScene, i)->GetName());
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudControlSetPlug>(mScene); ++i)
        plugs.emplace_back(KRudObject::GetSrcObject<KRudControlSetPlug>(mScene, i)->GetName());
    EXPECT_THAT(characters, ::testing::ElementsAre("Hero(1)", "Hero(1)", "Rig_ncl1_1", ""));
    EXPECT_THAT(plugs, ::testing::ElementsAre("Hero(1)_Ctrl", "Hero(1)_Ctrl", "Rig_ncl1_1_Ctrl", "_Ctrl"));
}

INSTANTIATE_TEST_SUITE_P(Forms, KWriterRud5Names,
                         ::testing::Values(KNamesForm{"binary", KRudWriterRud::eBINARY},
                                           KNamesForm{"ascii", KRudWriterRud::eASCII}),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace rud6test
}  // namespace rudsdk_20102
