// Skins and clusters read by the RUD 6 reader from files written with the
// field-file writer.

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "tests/formats/rud/krudrud6linkscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using KReaderRud6DeformersTest = rud6test::KReaderRud6ReadFixture;
using rud6test::Doubles;
using rud6test::Ints;
using rud6test::Translation;

rud6test::Writer Deformers(const rud6test::Writer& cluster)
{
    return [cluster](KRud& rud) {
        rud6test::Block(rud, "Definitions",
                        [](KRud& r) { rud6test::ObjectType(r, "Deformer", 2); });
        rud6test::Block(rud, "Objects", [&](KRud& r) {
            rud6test::Object(r, "Deformer", "Deformer::Skin", "Skin", [](KRud& s) {
                s.FieldWriteNamedInt("Version", 100);
                s.FieldWriteNamedDouble("Link_DeformAcuracy", 25.0);
            });
            rud6test::Object(r, "Deformer", "SubDeformer::Arm", "Cluster", cluster);
        });
        rud6test::Block(rud, "Connections", [](KRud& r) {
            rud6test::Connect(r, {"OO", "SubDeformer::Arm", "Deformer::Skin"});
        });
    };
}

TEST_F(KReaderRud6DeformersTest, SkinAndClusterReadBack)
{
    ASSERT_TRUE(Read(Deformers([](KRud& c) {
        c.FieldWriteNamedInt("Version", 100);
        c.FieldWriteNamedString("Mode", "total1");
        c.FieldWriteBegin("UserData");
        c.FieldWriteString("Id");
        c.FieldWriteString("Data");
        c.FieldWriteEnd();
        Ints(c, "Indexes", {4, 7, 9});
        Doubles(c, "Weights", {0.5, 0.25, 1.0});
        Doubles(c, "Transform", Translation(1, 0, 0));
        Doubles(c, "TransformLink", Translation(0, 2, 0));
        Doubles(c, "TransformParent", Translation(0, 0, 3));
    }))) << mReader->GetLastErrorString();
    KRudSkin* skin = KRudCast<KRudSkin>(mReader->FindObject("Deformer::Skin"));
    KRudCluster* cluster = KRudCast<KRudCluster>(mReader->FindObject("SubDeformer::Arm"));
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(cluster, nullptr);
    EXPECT_DOUBLE_EQ(skin->GetDeformAccuracy(), 25.0);
    ASSERT_EQ(skin->GetClusterCount(), 1);
    EXPECT_EQ(skin->GetCluster(0), cluster);

    EXPECT_EQ(cluster->GetLinkMode(), KRudCluster::eTOTAL1);
    EXPECT_EQ(cluster->GetUserDataID(), KString("Id"));
    EXPECT_EQ(cluster->GetUserData(), KString("Data"));
    ASSERT_EQ(cluster->GetControlPointIndicesCount(), 3);
    const int expectedIndices[] = {4, 7, 9};
    const double expectedWeights[] = {0.5, 0.25, 1.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cluster->GetControlPointIndices()[i], expectedIndices[i]);
        EXPECT_DOUBLE_EQ(cluster->GetControlPointWeights()[i], expectedWeights[i]);
    }
    // The transform is the link's applied to the cluster's own.
    const KRudVector4 t = cluster->GetTransformMatrix().GetT();
    EXPECT_DOUBLE_EQ(t[0], 1.0);
    EXPECT_DOUBLE_EQ(t[1], 2.0);
    EXPECT_DOUBLE_EQ(cluster->GetTransformLinkMatrix().GetT()[1], 2.0);
    EXPECT_TRUE(cluster->IsTransformParentSet());
    EXPECT_DOUBLE_EQ(cluster->GetTransformParentMatrix().GetT()[2], 3.0);
}

// Weights are counted against the indices present; short matrices and
// unknown modes fall back to their defaults.
TEST_F(KReaderRud6DeformersTest, ClusterCountsFollowTheValuesPresent)
{
    struct Case {
        const char* mLabel;
        std::vector<int> mIndexes;  // empty: no "Indexes" field
        std::vector<double> mWeights;
        std::vector<double> mExpectedWeights;
    } const cases[] = {
        {"more weights than indices", {1, 2}, {0.5, 0.75, 0.9, 0.1}, {0.5, 0.75}},
        {"fewer weights than indices", {1, 2, 3}, {0.5}, {0.5, 0.0, 0.0}},
        {"weights without indices", {}, {0.5, 0.75}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLabel);
        ASSERT_TRUE(Read(Deformers([&c](KRud& k) {
            k.FieldWriteNamedString("Mode", "Sideways");
            if (!c.mIndexes.empty())
                Ints(k, "Indexes", c.mIndexes);
            Doubles(k, "Weights", c.mWeights);
            Doubles(k, "Transform", {1, 2, 3});
        })));
        KRudCluster* cluster = KRudCast<KRudCluster>(mReader->FindObject("SubDeformer::Arm"));
        ASSERT_NE(cluster, nullptr);
        EXPECT_EQ(cluster->GetLinkMode(), KRudCluster::eNORMALIZE);
        ASSERT_EQ(cluster->GetControlPointIndicesCount(),
                  static_cast<int>(c.mExpectedWeights.size()));
        for (size_t i = 0; i < c.mExpectedWeights.size(); ++i)
            EXPECT_DOUBLE_EQ(cluster->GetControlPointWeights()[i], c.mExpectedWeights[i]);
        EXPECT_FALSE(cluster->GetTransformMatrix() != KRudAffineMatrix());
    }
}

}  // namespace
}  // namespace rudsdk_20102
