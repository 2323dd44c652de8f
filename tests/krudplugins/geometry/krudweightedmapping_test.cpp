/*
 * Tests a table of weighted links between two sets of elements, and the scene object that owns
 * such a table. A link is stored once on each side, so adding or normalising has to update both
 * copies, and most checks read the links from both ends to compare them. The scene object takes
 * over the table it is given and copies it when cloned, which is tested by destroying source and
 * clone in either order.
 */
#include <gtest/gtest.h>

#include "rudfilesdk/krudplugins/geometry/krudgeometryweightedmap.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "tests/krudplugins/common/krudscenetestmanager.h"

using namespace rudsdk_20102;

namespace {

// The links of one element as (index, weight) pairs.
std::vector<std::pair<int, double>> Links(const KRudWeightedMapping& mapping, int side, int element)
{
    std::vector<std::pair<int, double>> links;
    for (int n = 0; n < mapping.GetLinkCount(side, element); ++n) {
        const KRudWeightedLink& link = mapping.GetLink(side, element, n);
        links.emplace_back(link.mIndex, link.mWeight);
    }
    return links;
}

using Pairs = std::vector<std::pair<int, double>>;

TEST(WeightedMapping, LinksAreKeptOnBothSides)
{
    KRudWeightedMapping mapping(2, 3);
    EXPECT_EQ(mapping.GetItemCount(0), 2);
    EXPECT_EQ(mapping.GetItemCount(1), 3);
    // The arguments are the element on side 0, the element on side 1 and the weight. The results 0
    // and 1 are the link's position in the list of element 2 on side 1.
    EXPECT_EQ(mapping.AddWeight(0, 2, 0.5), 0);
    EXPECT_EQ(mapping.AddWeight(1, 2, 1.5), 1);
    EXPECT_EQ(Links(mapping, 1, 2), (Pairs{{0, 0.5}, {1, 1.5}}));
    EXPECT_EQ(Links(mapping, 0, 0), (Pairs{{2, 0.5}}));
    EXPECT_EQ(Links(mapping, 0, 1), (Pairs{{2, 1.5}}));
    EXPECT_EQ(mapping.GetWeightSum(1, 2, false), 2.0);
    EXPECT_EQ(mapping.GetLinkCount(1, 0), 0);

    // The links of element 2 add up to 2, so 0.5 and 1.5 become 0.25 and 0.75. The counterparts on
    // side 0 take the same values, so their own sums are no longer 1 after this.
    mapping.Normalize(1, false);
    EXPECT_EQ(Links(mapping, 1, 2), (Pairs{{0, 0.25}, {1, 0.75}}));
    EXPECT_EQ(Links(mapping, 0, 0), (Pairs{{2, 0.25}}));
    EXPECT_EQ(Links(mapping, 0, 1), (Pairs{{2, 0.75}}));

    // Elements outside a side take no link.
    EXPECT_EQ(mapping.AddWeight(2, 0, 1.0), -1);
    EXPECT_EQ(mapping.AddWeight(0, -1, 1.0), -1);
    EXPECT_EQ(mapping.GetLinkCount(0, 0), 1);

    mapping.Reset(0, 0);
    EXPECT_EQ(mapping.GetItemCount(0), 0);
    EXPECT_EQ(mapping.GetItemCount(1), 0);
    // Elements that come back after a reset must start without their former links.
    mapping.Reset(1, 1);
    EXPECT_EQ(mapping.GetLinkCount(0, 0), 0);
}

TEST(WeightedMapping, SumsAndNormalizationOfSignedWeights)
{
    struct {
        bool mAbsolute;
        double mSum;
        double mFirst;
        // Signed, 2 + (-2) is 0, and the weights become 0 instead of being divided by it.
        // Absolute, the sum is 4 and both weights become 0.5, so -2 loses its sign.
        double mSecond;
    } const cases[] = {{false, 0.0, 0.0, 0.0}, {true, 4.0, 0.5, 0.5}};
    for (const auto& c : cases) {
        KRudWeightedMapping mapping(1, 2);
        mapping.AddWeight(0, 0, 2.0);
        mapping.AddWeight(0, 1, -2.0);
        EXPECT_EQ(mapping.GetWeightSum(0, 0, c.mAbsolute), c.mSum);
        mapping.Normalize(0, c.mAbsolute);
        EXPECT_EQ(Links(mapping, 0, 0), (Pairs{{0, c.mFirst}, {1, c.mSecond}})) << c.mAbsolute;
        EXPECT_EQ(Links(mapping, 1, 0), (Pairs{{0, c.mFirst}}));
        EXPECT_EQ(Links(mapping, 1, 1), (Pairs{{0, c.mSecond}}));
    }
}

// An element linked twice to the same element: each copy of a link keeps
// its own counterpart, so both sides still agree after normalising.
TEST(WeightedMapping, NormalizeKeepsRepeatedLinksPaired)
{
    KRudWeightedMapping mapping(1, 1);
    mapping.AddWeight(0, 0, 1.0);
    mapping.AddWeight(0, 0, 3.0);
    // A counterpart searched by element index alone would find the first link twice; the different
    // weights, 1/4 and 3/4, make that visible.
    mapping.Normalize(0, false);
    EXPECT_EQ(Links(mapping, 0, 0), (Pairs{{0, 0.25}, {0, 0.75}}));
    EXPECT_EQ(Links(mapping, 1, 0), (Pairs{{0, 0.25}, {0, 0.75}}));
}

TEST(WeightedMapping, CopiesOwnTheirLinks)
{
    KRudWeightedMapping mapping(2, 2);
    mapping.AddWeight(1, 0, 0.5);
    KRudWeightedMapping copy(mapping);
    copy.AddWeight(0, 1, 2.0);
    // GetLink gives a reference into one side, so writing through it does not reach the other:
    // side 1 still shows 2.0 below.
    copy.GetLink(0, 1, 0).mWeight = 9.0;
    EXPECT_EQ(Links(mapping, 0, 1), (Pairs{{0, 0.5}}));
    EXPECT_EQ(mapping.GetLinkCount(0, 0), 0);
    EXPECT_EQ(Links(copy, 1, 1), (Pairs{{0, 2.0}}));
    // Assignment has to drop the copy's own links first, including the one with weight 9.
    copy = mapping;
    EXPECT_EQ(Links(copy, 0, 1), (Pairs{{0, 0.5}}));
    EXPECT_EQ(copy.GetLinkCount(0, 0), 0);
}

class WeightedMapTest : public SceneManagerTest {};

TEST_F(WeightedMapTest, MapOwnsItsMappingAndClonesCopyIt)
{
    for (int cloneType : {1, 2}) {
        for (bool sourceFirst : {false, true}) {
            // The number reads as clone type and order: 21 is clone type 2 with the source
            // destroyed first.
            SCOPED_TRACE(cloneType * 10 + sourceFirst);
            KRudGeometryWeightedMap* map = KRudGeometryWeightedMap::Create(mManager, "map");
            ASSERT_NE(map, nullptr);
            EXPECT_EQ(map->GetMapping(), nullptr);
            // The map takes ownership of the mapping, so the test does not delete it.
            map->SetMapping(new KRudWeightedMapping(1, 1));
            map->SetMapping(new KRudWeightedMapping(2, 3));  // the first one goes
            map->GetMapping()->AddWeight(0, 2, 0.5);

            KRudObject* container = KRudObject::Create(mManager, "container");
            // The clone is connected to the container given here, and a null container is accepted
            // too, as the last clone shows.
            auto* clone = static_cast<KRudGeometryWeightedMap*>(map->Clone(container, cloneType));
            ASSERT_NE(clone, nullptr);
            EXPECT_TRUE(clone->Is(KRudGeometryWeightedMap::ClassId));
            EXPECT_STREQ(clone->GetName(), "map");
            EXPECT_TRUE(KRudProperty(container->GetRootProperty()).IsConnectedSrcObject(clone));
            ASSERT_NE(clone->GetMapping(), nullptr);
            EXPECT_NE(clone->GetMapping(), map->GetMapping());
            EXPECT_EQ(Links(*clone->GetMapping(), 1, 2), (Pairs{{0, 0.5}}));

            // Each map frees only its own links, whichever goes first.
            (sourceFirst ? map : clone)->Destroy();
            KRudGeometryWeightedMap* left = sourceFirst ? clone : map;
            EXPECT_EQ(Links(*left->GetMapping(), 0, 0), (Pairs{{2, 0.5}}));
            left->Destroy();
            // The container goes last, after both maps have been destroyed on their own.
            container->Destroy();
        }
    }
    KRudGeometryWeightedMap* map = KRudGeometryWeightedMap::Create(mManager, "empty");
    EXPECT_EQ(map->Clone(nullptr, 3), nullptr);
    auto* clone = static_cast<KRudGeometryWeightedMap*>(map->Clone(nullptr, 2));
    ASSERT_NE(clone, nullptr);
    // A map without a mapping still clones, and the clone has none either.
    EXPECT_EQ(clone->GetMapping(), nullptr);
}

}  // namespace
