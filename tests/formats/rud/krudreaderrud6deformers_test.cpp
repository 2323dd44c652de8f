// Skins, clusters and weighted maps read by the RUD 6 reader from files
// written with the field-file writer.

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "tests/formats/rud/krudrud6linkscene.h"
#include "tests/formats/rud/krudrud6readfixture.h"

namespace rudsdk_20102 {
namespace {

using KReaderRud6DeformersTest = rud6test::KReaderRud6ReadFixture;
using rud6test::Doubles;
using rud6test::Ints;
using rud6test::Translation;

// Writes a skin and one cluster joined to it, where the caller's writer supplies the fields of the
// cluster. Both tests below find the cluster as SubDeformer::Arm.
rud6test::Writer Deformers(const rud6test::Writer& cluster)
{
    // The cluster writer is copied into the lambda, since the returned writer may run after the
    // caller's temporary is gone.
    return [cluster](KRud& rud) {
        // The count is 2 because the skin and the cluster are both objects of the type Deformer,
        // although the cluster's name starts with SubDeformer.
        rud6test::Block(rud, "Definitions",
                        [](KRud& r) { rud6test::ObjectType(r, "Deformer", 2); });
        rud6test::Block(rud, "Objects", [&](KRud& r) {
            rud6test::Object(r, "Deformer", "Deformer::Skin", "Skin", [](KRud& s) {
                s.FieldWriteNamedInt("Version", 100);
                // The field name is spelled just so in the file; the test gets 25.0 back through
                // GetDeformAccuracy().
                s.FieldWriteNamedDouble("Link_DeformAcuracy", 25.0);
            });
            rud6test::Object(r, "Deformer", "SubDeformer::Arm", "Cluster", cluster);
        });
        rud6test::Block(rud, "Connections", [](KRud& r) {
            // The cluster is the source and the skin the destination. This connection is what
            // gives the skin its cluster count of 1.
            rud6test::Connect(r, {"OO", "SubDeformer::Arm", "Deformer::Skin"});
        });
    };
}

TEST_F(KReaderRud6DeformersTest, SkinAndClusterReadBack)
{
    ASSERT_TRUE(Read(Deformers([](KRud& c) {
        c.FieldWriteNamedInt("Version", 100);
        c.FieldWriteNamedString("Mode", "total1");
        // UserData is one field of two strings, first the ID and then the data, so it cannot go
        // through the helpers that write a single named value.
        c.FieldWriteBegin("UserData");
        c.FieldWriteString("Id");
        c.FieldWriteString("Data");
        c.FieldWriteEnd();
        // Indexes and Weights are parallel lists: control point 4 has weight 0.5, 7 has 0.25 and 9
        // has 1.0.
        Ints(c, "Indexes", {4, 7, 9});
        Doubles(c, "Weights", {0.5, 0.25, 1.0});
        // Each of the three matrices moves along an axis of its own, so the checks can tell which
        // of them went into a result.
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
    // x = 1 comes from Transform and y = 2 from TransformLink, so the cluster's matrix holds the
    // product of the two. The link matrix itself keeps its own y = 2.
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
    // mExpectedWeights has one entry for each index kept, so its size is also the expected count
    // of indices.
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
            // No link mode has this name; the cluster is expected to end with eNORMALIZE and the
            // read to succeed.
            k.FieldWriteNamedString("Mode", "Sideways");
            // An empty list leaves the field out altogether, which is the case under test, instead
            // of writing a field without values.
            if (!c.mIndexes.empty())
                Ints(k, "Indexes", c.mIndexes);
            Doubles(k, "Weights", c.mWeights);
            // Three values are too few for a 4 by 4 matrix, so the transform must stay as a
            // default matrix has it and not be filled in part.
            Doubles(k, "Transform", {1, 2, 3});
        })));
        KRudCluster* cluster = KRudCast<KRudCluster>(mReader->FindObject("SubDeformer::Arm"));
        ASSERT_NE(cluster, nullptr);
        EXPECT_EQ(cluster->GetLinkMode(), KRudCluster::eNORMALIZE);
        ASSERT_EQ(cluster->GetControlPointIndicesCount(),
                  static_cast<int>(c.mExpectedWeights.size()));
        // With indices {1, 2, 3} and the single weight 0.5 the rest are padded to 0.5, 0, 0.
        // Without indices the expected list is empty and the loop does not run.
        for (size_t i = 0; i < c.mExpectedWeights.size(); ++i)
            EXPECT_DOUBLE_EQ(cluster->GetControlPointWeights()[i], c.mExpectedWeights[i]);
        EXPECT_FALSE(cluster->GetTransformMatrix() != KRudAffineMatrix());
    }
}

// A weighted map of the stated counts whose "IndexMapping" fields hold the
// values given.
rud6test::Writer WeightedMap(int sources, int destinations, std::vector<std::vector<double>> mappings)
{
    // Everything is captured by value because the writer runs after WeightedMap() has returned and
    // its arguments are gone.
    return [=](KRud& rud) {
        rud6test::Block(rud, "Definitions",
                        [](KRud& r) { rud6test::ObjectType(r, "GeometryWeightedMap", 1); });
        rud6test::Block(rud, "Objects", [&](KRud& r) {
            rud6test::Object(r, "GeometryWeightedMap", "GeometryWeightedMap::Map", "", [&](KRud& m) {
                m.FieldWriteNamedInt("Version", 100);
                m.FieldWriteNamedInt("SourceCount", sources);
                m.FieldWriteNamedInt("DestinationCount", destinations);
                // One field per row: the source, the number of links, then a destination and a
                // weight for each link. {0, 2, 1, 0.5, 2, 0.25} links source 0 to destination 1
                // with 0.5 and to 2 with 0.25.
                for (const std::vector<double>& mapping : mappings) {
                    m.FieldWriteBegin("IndexMapping");
                    for (size_t i = 0; i < mapping.size(); ++i) {
                        // Indices and counts are ints, weights doubles.
                        if (i < 2 || i % 2 == 0)
                            m.FieldWriteInt(static_cast<int>(mapping[i]));
                        else
                            m.FieldWriteDouble(mapping[i]);
                    }
                    m.FieldWriteEnd();
                }
            });
        });
    };
}

// Links whose ends lie outside the counts, and link counts past the values
// there are, are left out; the rest of the map is read.
TEST_F(KReaderRud6DeformersTest, AWeightedMapKeepsOnlyTheLinksInsideItsCounts)
{
    // With 2 sources and 3 destinations the valid indices are 0 to 1 and 0 to 2.
    ASSERT_TRUE(Read(WeightedMap(2, 3,
                                 {{0, 2, 1, 0.5, 2, 0.25},  // kept
                                  {1, 2, 7, 0.5, 0, 0.75},  // destination 7 left out
                                  {5, 1, 0, 1.0},           // source 5 left out
                                  {-1, 1, 0, 1.0},          // source -1 left out
                                  {1, 9, 2, 0.125}})))      // one link of the nine stated
        << mReader->GetLastErrorString();
    auto* map = KRudCast<KRudGeometryWeightedMap>(mReader->FindObject("GeometryWeightedMap::Map"));
    ASSERT_TRUE(map && map->GetMapping());
    const KRudWeightedMapping& mapping = *map->GetMapping();
    // The sides have the sizes the file states, whatever the rows name: the rows with source 5 and
    // source -1 add no items.
    EXPECT_EQ(mapping.GetItemCount(KRudWeightedMapping::eSOURCE), 2);
    EXPECT_EQ(mapping.GetItemCount(KRudWeightedMapping::eDESTINATION), 3);
    ASSERT_EQ(mapping.GetLinkCount(KRudWeightedMapping::eSOURCE, 0), 2);
    EXPECT_EQ(mapping.GetLink(KRudWeightedMapping::eSOURCE, 0, 1).mIndex, 2);
    EXPECT_EQ(mapping.GetLink(KRudWeightedMapping::eSOURCE, 0, 1).mWeight, 0.25);
    // Two rows name source 1 and their links add up. The second row gives destination 0 after 7 is
    // dropped, and the last row gives destination 2.
    ASSERT_EQ(mapping.GetLinkCount(KRudWeightedMapping::eSOURCE, 1), 2);
    EXPECT_EQ(mapping.GetLink(KRudWeightedMapping::eSOURCE, 1, 0).mIndex, 0);
    EXPECT_EQ(mapping.GetLink(KRudWeightedMapping::eSOURCE, 1, 1).mIndex, 2);
    EXPECT_EQ(mapping.GetLink(KRudWeightedMapping::eSOURCE, 1, 1).mWeight, 0.125);
    // Destination 2 is reached from source 0 with 0.25 and from source 1 with 0.125, so the links
    // are recorded on this side too.
    EXPECT_EQ(mapping.GetLinkCount(KRudWeightedMapping::eDESTINATION, 2), 2);
}

// Counts below 0 give the map no mapping; counts that would size sides past
// the import's limit fail the read before any is made.
TEST_F(KReaderRud6DeformersTest, AWeightedMapsCountsAreCheckedBeforeItsSidesAreMade)
{
    // A negative count is no reason to fail: the read succeeds and the map object exists, only
    // without a mapping.
    ASSERT_TRUE(Read(WeightedMap(-1, 3, {{0, 1, 0, 1.0}})));
    auto* map = KRudCast<KRudGeometryWeightedMap>(mReader->FindObject("GeometryWeightedMap::Map"));
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->GetMapping());

    // Each count fits a 32-bit int, but their sum, 4000000000, does not. The limit has to hold for
    // such counts too.
    EXPECT_FALSE(Read(WeightedMap(2000000000, 2000000000, {{0, 1, 0, 1.0}})));
    EXPECT_EQ(mReader->GetLastErrorID(), KRudReader::eFIELD_FILE_ERROR);
}

}  // namespace
}  // namespace rudsdk_20102
