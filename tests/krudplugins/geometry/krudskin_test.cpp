/*
 * Checks skin deformers and the clusters that hang under them: defaults, stored influence data,
 * matrices, links to nodes, cloning and destruction. The fixture's helpers create objects in the
 * manager it inherits and join them by source connections made on the destination's root property.
 * Clusters hold parallel arrays of control point indices and weights, and reach their bone and
 * associate model by links. The later tests build small graphs of these objects, then use the
 * manager's cluster and node counts to see what a clone added or a destruction took away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

class SkinTest : public SceneManagerTest {
protected:
    KRudSkin* Skin(const char* name = "skin") { return KRudSkin::Create(mManager, name); }
    KRudCluster* Cluster(const char* name = "cluster") { return KRudCluster::Create(mManager, name); }
    KRudNode* Node(const char* name) { return KRudNode::Create(mManager, name); }
    // The direction matters: the source becomes the dependent of the destination, so a skin is
    // passed first and its cluster second.
    static bool Connect(KRudObject* destination, KRudObject* source)
    {
        return KRudProperty(destination->GetRootProperty()).ConnectSrcObject(source);
    }
    // A cluster without control points hands out a null array, which is read here as an empty
    // vector so that no pointer arithmetic is done on null.
    static std::vector<int> Indices(const KRudCluster& cluster)
    {
        const int* indices = cluster.GetControlPointIndices();
        return indices ? std::vector<int>(indices, indices + cluster.GetControlPointIndicesCount()) : std::vector<int>();
    }
    static std::vector<double> Weights(const KRudCluster& cluster)
    {
        const double* weights = cluster.GetControlPointWeights();
        return weights ? std::vector<double>(weights, weights + cluster.GetControlPointIndicesCount())
                       : std::vector<double>();
    }
    // A default-built matrix stands for the identity, and equality is asked as the negation of the
    // matrix's own inequality operator.
    static bool IsIdentity(const KRudAffineMatrix& matrix)
    {
        return !(matrix != KRudAffineMatrix());
    }
};

TEST_F(SkinTest, NewSkinAndClusterHaveTheirDefaults)
{
    KRudSkin* skin = Skin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetDeformAccuracy(), 50.0);
    EXPECT_EQ(skin->GetClusterCount(), 0);
    // Asking an empty skin for index 0 must give null, so callers can probe without checking the
    // count first.
    EXPECT_EQ(skin->GetCluster(0), nullptr);
    EXPECT_EQ(skin->GetDeformerType(), KRudDeformer::eSKIN);
    EXPECT_STREQ(skin->GetTypeName().Buffer(), "Skin");
    EXPECT_STREQ(skin->GetTypePrefix().Buffer(), "Deformer::");
    EXPECT_EQ(skin->GetTakeNodeCount(), 1);

    KRudCluster* cluster = Cluster();
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->GetLinkMode(), KRudCluster::eADDITIVE);
    EXPECT_EQ(cluster->GetSubDeformerType(), KRudSubDeformer::eCLUSTER);
    EXPECT_STREQ(cluster->GetTypeName().Buffer(), "Cluster");
    EXPECT_EQ(cluster->GetControlPointIndicesCount(), 0);
    EXPECT_EQ(cluster->GetControlPointIndices(), nullptr);
    EXPECT_EQ(cluster->GetControlPointWeights(), nullptr);
    EXPECT_TRUE(IsIdentity(cluster->GetTransformMatrix()));
    EXPECT_TRUE(IsIdentity(cluster->GetTransformLinkMatrix()));
    EXPECT_TRUE(IsIdentity(cluster->GetTransformAssociateModelMatrix()));
    EXPECT_TRUE(IsIdentity(cluster->GetTransformParentMatrix()));
    // The parent matrix reads as identity whether or not it was set, so only this flag tells an
    // unset matrix from one set to identity.
    EXPECT_FALSE(cluster->IsTransformParentSet());
    // Both properties must exist on a fresh cluster, before any link or associate model is given.
    EXPECT_TRUE(cluster->FindProperty("SrcModel").IsValid());
    EXPECT_TRUE(cluster->FindProperty("SrcModelReference").IsValid());
    EXPECT_EQ(cluster->GetLink(), nullptr);
    EXPECT_EQ(cluster->GetAssociateModel(), nullptr);

    // The manager files clusters, and only clusters, in their list.
    EXPECT_EQ(KRudSdkManager::GetClusterCount(mManager), 1);
    EXPECT_EQ(KRudSdkManager::GetCluster(mManager, 0), cluster);
    cluster->Destroy();
    // Destroying the cluster must also take it out of the manager's list, or later counts would
    // include a dead object.
    EXPECT_EQ(KRudSdkManager::GetClusterCount(mManager), 0);
}

TEST_F(SkinTest, ClusterIndicesAndWeightsStayParallel)
{
    KRudCluster* cluster = Cluster();
    // A negative index is refused together with its weight, so neither array grows.
    cluster->AddControlPointIndex(-1, 0.5);
    EXPECT_EQ(cluster->GetControlPointIndicesCount(), 0);
    cluster->AddControlPointIndex(7, 0.5);
    // Growing from 1 entry to 3 keeps the pair (7, 0.5) and pads both arrays with zeros, giving
    // indices 7, 0, 0 and weights 0.5, 0, 0.
    cluster->SetControlPointIWCount(3);
    EXPECT_EQ(Indices(*cluster), (std::vector<int>{7, 0, 0}));
    EXPECT_EQ(Weights(*cluster), (std::vector<double>{0.5, 0, 0}));
    // Shrinking cuts both arrays from the end, so the first pair survives.
    cluster->SetControlPointIWCount(1);
    EXPECT_EQ(Indices(*cluster), (std::vector<int>{7}));
    EXPECT_EQ(Weights(*cluster), (std::vector<double>{0.5}));
}

TEST_F(SkinTest, MatricesComeBackWithoutShear)
{
    const KRudAffineMatrix trs(KRudVector4(1, 2, 3), KRudVector4(10, 20, 30), KRudVector4(2, 3, 4));
    KRudAffineMatrix sheared = trs;
    sheared[1][0] += 0.5;  // Y leans towards X
    KRudCluster* cluster = Cluster();
    cluster->SetTransformMatrix(sheared);
    cluster->SetTransformLinkMatrix(trs);
    cluster->SetTransformParentMatrix(trs);
    const KRudAffineMatrix back = cluster->GetTransformMatrix();
    EXPECT_TRUE(sheared != back);
    // The expected matrix is composed again from the translation, rotation and scale of the
    // sheared one. The getter must return just that, which is why it differs from the input.
    const KRudAffineMatrix rebuilt(sheared.GetT(), sheared.GetR(), sheared.GetS());
    EXPECT_FALSE(rebuilt != back);
    // A matrix built from translation, rotation and scale has no shear to lose, so it comes back
    // unchanged.
    EXPECT_FALSE(trs != cluster->GetTransformLinkMatrix());
    EXPECT_TRUE(cluster->IsTransformParentSet());
    EXPECT_TRUE(IsIdentity(cluster->GetTransformAssociateModelMatrix()));
}

TEST_F(SkinTest, LinkAndAssociateModel)
{
    KRudCluster* cluster = Cluster();
    KRudNode* bone = Node("bone");
    KRudNode* other = Node("other");
    // Clearing a link that was never set must leave the cluster able to take the bone on the next
    // line.
    cluster->SetLink(nullptr);
    cluster->SetLink(bone);
    EXPECT_EQ(cluster->GetLink(), bone);
    EXPECT_STREQ(cluster->GetLinkName().Buffer(), "bone");
    cluster->SetAssociateModel(bone);
    cluster->SetAssociateModel(other);  // replaces the first
    EXPECT_EQ(cluster->GetAssociateModel(), other);
    // The getter alone could hide a leftover connection, so the old model is checked to be
    // disconnected as well.
    EXPECT_FALSE(cluster->FindProperty("SrcModelReference").IsConnectedSrcObject(bone));
    EXPECT_STREQ(cluster->GetAssociateModelName().Buffer(), "other");
    cluster->SetUserData("id", "data");
    cluster->SetLinkMode(KRudCluster::eTOTAL1);
    cluster->AddControlPointIndex(3, 1.0);

    // Link, model, user data, link mode and indices were all moved off their defaults above, so
    // each check below would fail if the reset skipped its part.
    cluster->Reset();
    EXPECT_EQ(cluster->GetLink(), nullptr);
    EXPECT_EQ(cluster->GetAssociateModel(), nullptr);
    EXPECT_STREQ(cluster->GetLinkName().Buffer(), "");
    EXPECT_STREQ(cluster->GetUserDataID().Buffer(), "");
    EXPECT_EQ(cluster->GetLinkMode(), KRudCluster::eADDITIVE);
    EXPECT_EQ(cluster->GetControlPointIndicesCount(), 0);
}

TEST_F(SkinTest, ClusterClones)
{
    KRudCluster* cluster = Cluster("source");
    KRudNode* bone = Node("bone");
    KRudNode* model = Node("model");
    cluster->SetLink(bone);
    cluster->SetAssociateModel(model);
    cluster->SetUserData("id", "data");
    cluster->SetLinkMode(KRudCluster::eNORMALIZE);
    cluster->AddControlPointIndex(4, 0.25);
    const KRudAffineMatrix link(KRudVector4(0, 1, 0), KRudVector4(0, 90, 0), KRudVector4(1, 1, 1));
    cluster->SetTransformLinkMatrix(link);

    // Both clone types copy the influences, link mode, user data and link matrix and share the
    // bone; only type 2 also keeps the associate model.
    for (int cloneType : {1, 2}) {
        SCOPED_TRACE(cloneType);
        KRudCluster* clone = cluster->CloneTyped(nullptr, cloneType);
        ASSERT_NE(clone, nullptr);
        EXPECT_STREQ(clone->GetName(), "source");
        EXPECT_EQ(clone->GetLink(), bone);
        EXPECT_EQ(clone->GetAssociateModel(), cloneType == 1 ? nullptr : model);
        EXPECT_STREQ(clone->GetUserData().Buffer(), "data");
        EXPECT_EQ(clone->GetLinkMode(), KRudCluster::eNORMALIZE);
        EXPECT_EQ(Indices(*clone), (std::vector<int>{4}));
        EXPECT_EQ(Weights(*clone), (std::vector<double>{0.25}));
        EXPECT_FALSE(link != clone->GetTransformLinkMatrix());
    }
    EXPECT_EQ(cluster->GetAssociateModel(), model);  // the source keeps its own
    // Type 0 gives no cluster clone, although a skin accepts it.
    EXPECT_EQ(cluster->CloneTyped(nullptr, 0), nullptr);
}

TEST_F(SkinTest, SkinClones)
{
    KRudSkin* skin = Skin("skin");
    skin->SetDeformAccuracy(12.5);
    KRudNode* bone = Node("bone");
    KRudCluster* cluster = Cluster();
    cluster->SetLink(bone);
    cluster->AddControlPointIndex(2, 0.75);
    ASSERT_TRUE(Connect(skin, cluster));
    ASSERT_EQ(skin->GetClusterCount(), 1);

    KRudObject* container = KRudObject::Create(mManager, "container");
    // Type 0 copies the skin's own settings without its clusters, and the clone is connected to
    // the given container as a source.
    KRudSkin* plain = skin->CloneTyped(container, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetDeformAccuracy(), 12.5);
    EXPECT_EQ(plain->GetClusterCount(), 0);
    EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(plain));

    KRudSkin* instance = skin->CloneTyped(nullptr, 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetDeformAccuracy(), 12.5);
    EXPECT_EQ(instance->GetClusterCount(), 0);

    // Type 2 goes deep: the clusters are cloned too, while the bone they link to stays shared.
    KRudSkin* full = skin->CloneTyped(nullptr, 2);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetDeformAccuracy(), 12.5);
    ASSERT_EQ(full->GetClusterCount(), 1);
    KRudCluster* copy = full->GetCluster(0);
    EXPECT_NE(copy, cluster);
    EXPECT_EQ(copy->GetLink(), bone);
    EXPECT_EQ(Indices(*copy), (std::vector<int>{2}));
    EXPECT_EQ(Weights(*copy), (std::vector<double>{0.75}));
    EXPECT_EQ(skin->CloneTyped(nullptr, 3), nullptr);

    // Clusters go with their skin; a removed cluster stays.
    EXPECT_EQ(full->RemoveCluster(cluster), nullptr);
    EXPECT_EQ(skin->RemoveCluster(cluster), cluster);
    EXPECT_EQ(skin->GetClusterCount(), 0);
    full->Destroy();
    // Two clusters existed, the original and the copy; the copy goes with its skin, leaving 1.
    EXPECT_EQ(KRudSdkManager::GetClusterCount(mManager), 1);
    // The skin let go of its cluster above, so destroying it must leave the count at 1.
    skin->Destroy();
    EXPECT_EQ(KRudSdkManager::GetClusterCount(mManager), 1);
    EXPECT_EQ(KRudSdkManager::GetCluster(mManager, 0), cluster);
}

// The dependent-destroy rule on the real classes: a mesh takes its skin and
// weighted map, the skin its clusters; a bone is no dependent.
TEST_F(SkinTest, DestroyingAMeshDestroysItsSkinAndClusters)
{
    KRudMesh* mesh = KRudMesh::Create(mManager, "mesh");
    KRudSkin* skin = Skin();
    KRudNode* bone = Node("bone");
    ASSERT_GE(mesh->AddDeformer(skin), 0);
    for (int i = 0; i < 3; ++i) {
        KRudCluster* cluster = Cluster();
        cluster->SetLink(bone);
        ASSERT_TRUE(Connect(skin, cluster));
    }
    KRudGeometryWeightedMap* map = KRudGeometryWeightedMap::Create(mManager, "map");
    map->SetMapping(new KRudWeightedMapping(1, 1));
    ASSERT_TRUE(Connect(mesh, map));
    KRudCluster* loose = Cluster("loose");
    KRudSubDeformer* plainSub = KRudSubDeformer::Create(mManager, "sub");
    KRudDeformer* plainDeformer = KRudDeformer::Create(mManager, "deformer");
    // This cluster hangs on a deformer that is not a skin, so that the rule can be seen to depend
    // on the destination's class.
    ASSERT_TRUE(Connect(plainDeformer, loose));

    // Each row pairs a destination and a source with whether destroying the first should take the
    // second. A cluster goes only with a skin, a skin goes even with a plain node, and a bare
    // sub-deformer or a bone stays.
    struct {
        KRudObject* mDestination;
        KRudObject* mSource;
        bool mDestroys;
    } const cases[] = {
        {mesh, skin, true},        {mesh, map, true},          {skin, skin->GetCluster(0), true},
        {skin, plainSub, false},   {plainDeformer, loose, false}, {skin, bone, false},
        {bone, skin, true},        {bone, loose, false},
    };
    for (const auto& c : cases) {
        // The call only answers the question: every object in the table is still alive and used
        // afterwards.
        EXPECT_EQ(mManager->ShouldDestroySource(c.mDestination, c.mSource, false, false), c.mDestroys)
            << c.mDestination->GetName() << " <- " << c.mSource->GetName();
    }

    // Taken before the mesh goes, so that an equal count afterwards shows that the bone linked by
    // three destroyed clusters survived.
    const int objects = KRudSdkManager::GetNodeCount(mManager);
    mesh->Destroy();
    // Four clusters existed, three under the skin and one loose. The mesh takes the skin and the
    // skin its three, so 4 - 3 = 1 remains.
    EXPECT_EQ(KRudSdkManager::GetClusterCount(mManager), 1);  // the loose one
    EXPECT_EQ(KRudSdkManager::GetCluster(mManager, 0), loose);
    EXPECT_EQ(KRudSdkManager::GetNodeCount(mManager), objects);
    plainDeformer->Destroy();  // a deformer that is no skin keeps its clusters
    EXPECT_EQ(KRudSdkManager::GetClusterCount(mManager), 1);
}

}  // namespace
