/*
 * Checks the NURBS side of KRudGeometryConverter: exchanging U and V of a surface, turning a
 * KRudNurbsSurface into a KRudNurb, and doing the latter in place on a node. The fixture builds a
 * small surface whose counts, orders, steps, types and knots differ between U and V, so a value
 * left on the wrong side shows up. The tests compare results through copied lists of x
 * coordinates, knots and cluster indices, and several read the source again to show that it did
 * not change. The last test follows a shape's animation curves from the old geometry to the new.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"

using namespace rudsdk_20102;

namespace {

using Doubles = std::vector<double>;
using Ints = std::vector<int>;

// One coordinate is enough to identify a point here: point i of the grid and of the shapes has x =
// i, so the helpers compare lists of x and need no whole points.
class NurbsConversionTest : public GeometryTest {
protected:
    // A 4 x 3 grid (orders 4 and 3, steps 5 and 6, U periodic, V open),
    // point i at (i, 10 i, 0, w), with distinct knots per direction.
    template <class T>
    T* Grid(const char* name, double weight = 1.0, int uType = KRudNurbsParameters::ePERIODIC)
    {
        T* surface = T::Create(mManager, name);
        surface->SetOrder(4, 3);
        // The orders are set first because the knot counts depend on them: 11 knots for four
        // periodic points of order 4, 6 for three open points of order 3. The two knot loops below
        // run over those sizes.
        EXPECT_TRUE(surface->InitControlPoints(4, uType, 3, KRudNurbsParameters::eOPEN));
        surface->SetStep(5, 6);
        for (int i = 0; i < surface->GetUKnotCount(); ++i) surface->GetUKnotVector()[i] = i;
        // V knots start at 100 and U knots at 0, so the two vectors share no value and one cannot
        // pass for the other.
        for (int i = 0; i < surface->GetVKnotCount(); ++i) surface->GetVKnotVector()[i] = 100 + i;
        // U runs fastest, so point (u, v) has index u + 4 v, and 12 is the full 4 x 3.
        for (int i = 0; i < 12; ++i) surface->SetControlPointAt(KRudVector4(i, 10 * i, 0, weight), i);
        return surface;
    }
    // A shape whose point i is (i, 0, 0).
    KRudShape* Shape(int points)
    {
        KRudShape* shape = KRudShape::Create(mManager, "shape");
        shape->InitControlPoints(points);
        for (int i = 0; i < points; ++i) shape->SetControlPointAt(KRudVector4(i, 0, 0, 0), i);
        return shape;
    }
    // The cluster becomes part of the skin by being connected as a source object of the skin's
    // root property; ClusterIndices relies on that link. Indices are passed on unchecked, so a
    // test can name a point past the grid.
    KRudCluster* SkinWithCluster(KRudGeometry& geometry, const Ints& indices)
    {
        KRudSkin* skin = KRudSkin::Create(mManager, "skin");
        geometry.AddDeformer(skin);
        KRudCluster* cluster = KRudCluster::Create(mManager, "cluster");
        for (int index : indices) cluster->AddControlPointIndex(index, 0.5);
        KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster);
        return cluster;
    }
    // Reads the first cluster of the first skin in its stored order. A missing skin or cluster
    // gives an empty list, so a lost skin fails the comparison instead of ending in a null access.
    static Ints ClusterIndices(const KRudGeometry& geometry)
    {
        const KRudSkin* skin = KRudCast<KRudSkin>(geometry.GetDeformerOfType(0, KRudDeformer::eSKIN));
        if (!skin || skin->GetClusterCount() == 0) return {};
        const KRudCluster* cluster = skin->GetCluster(0);
        return Ints(cluster->GetControlPointIndices(),
                    cluster->GetControlPointIndices() + cluster->GetControlPointIndicesCount());
    }
    // Copies the values, so knots taken before a conversion can still be compared after it.
    static Doubles Knots(const double* knots, int count) { return Doubles(knots, knots + count); }
    static Doubles Xs(const KRudGeometryBase& geometry)
    {
        Doubles xs;
        for (int i = 0; i < geometry.GetControlPointsCount(); ++i) xs.push_back(geometry.GetControlPoints()[i][0]);
        return xs;
    }
    static const Doubles kTransposed;  // x of the 3 x 4 transpose of 0..11
};

// Old point u + 4 v moves to v + 3 u. The first three entries are therefore the old column u = 0,
// which is 0, 4, 8, and entry 4 (u = 1, v = 1) holds old point 5.
const Doubles NurbsConversionTest::kTransposed = {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11};

TEST_F(NurbsConversionTest, FlipExchangesEveryPairTransposesPointsAndRenumbersClusters)
{
    KRudNurb* nurb = Grid<KRudNurb>("nurb");
    // One uneven multiplicity per direction makes the exchange visible: {1, 2, 1, 1} in U and {1,
    // 1, 3} in V have to change places.
    nurb->GetUMultiplicityVector()[1] = 2;
    nurb->GetVMultiplicityVector()[2] = 3;
    // Index 12 is one past the last point. Index 11 is (3, 2) and goes to 2 + 3 x 3 = 11, so like
    // 0 it maps to itself; only 5 should change.
    SkinWithCluster(*nurb, {5, 0, 11, 12});
    ASSERT_EQ(nurb->AddShape(Shape(12), "Twelve"), 0);
    // Five points do not fill the 4 x 3 grid, so this shape cannot be transposed and is expected
    // to keep its order.
    ASSERT_EQ(nurb->AddShape(Shape(5), "Short"), 1);
    const Doubles uKnots = Knots(nurb->GetUKnotVector(), nurb->GetUKnotCount());
    const Doubles vKnots = Knots(nurb->GetVKnotVector(), nurb->GetVKnotCount());

    KRudGeometryConverter converter(mManager);
    KRudNurb* flipped = converter.FlipNurb(nurb, true, true);
    ASSERT_NE(flipped, nullptr);
    EXPECT_NE(flipped, nurb);
    EXPECT_EQ(flipped->GetUCount(), 3);
    EXPECT_EQ(flipped->GetVCount(), 4);
    EXPECT_EQ(flipped->GetUOrder(), 3);
    EXPECT_EQ(flipped->GetVOrder(), 4);
    EXPECT_EQ(flipped->GetUStep(), 6);
    EXPECT_EQ(flipped->GetVStep(), 5);
    EXPECT_EQ(flipped->GetUType(), KRudNurbsParameters::eOPEN);
    EXPECT_EQ(flipped->GetVType(), KRudNurbsParameters::ePERIODIC);
    EXPECT_EQ(Knots(flipped->GetUKnotVector(), flipped->GetUKnotCount()), vKnots);
    EXPECT_EQ(Knots(flipped->GetVKnotVector(), flipped->GetVKnotCount()), uKnots);
    EXPECT_EQ(Ints(flipped->GetUMultiplicityVector(), flipped->GetUMultiplicityVector() + 3), (Ints{1, 1, 3}));
    EXPECT_EQ(Ints(flipped->GetVMultiplicityVector(), flipped->GetVMultiplicityVector() + 4), (Ints{1, 2, 1, 1}));
    EXPECT_EQ(Xs(*flipped), kTransposed);
    EXPECT_EQ(flipped->GetControlPoints()[4][0], 5.0);  // old (1, 1)
    // 5 -> 5 / 4 + 3 x 1 = 4; an index naming no point stays as it is.
    EXPECT_EQ(ClusterIndices(*flipped), (Ints{4, 0, 11, 12}));
    ASSERT_EQ(flipped->GetShapeCount(), 2);
    EXPECT_EQ(Xs(*flipped->GetShape(0)), kTransposed);
    EXPECT_EQ(Xs(*flipped->GetShape(1)), (Doubles{0, 1, 2, 3, 4}));
    // The source is untouched.
    EXPECT_EQ(nurb->GetUCount(), 4);
    EXPECT_EQ(ClusterIndices(*nurb), (Ints{5, 0, 11, 12}));
    // Point 4 tells the two surfaces apart: x is 4 in the source and 5 in the flipped one.
    EXPECT_EQ(nurb->GetControlPoints()[4][0], 4.0);
}

// With both flags off nothing is exchanged: counts, order, points, U knots and cluster index 5
// come out as they went in.
TEST_F(NurbsConversionTest, FlipWithoutFlagsIsAPlainCopyAndNullGivesNull)
{
    KRudNurbsSurface* surface = Grid<KRudNurbsSurface>("surface");
    SkinWithCluster(*surface, {5});
    KRudGeometryConverter converter(mManager);
    KRudNurbsSurface* copy = converter.FlipNurbsSurface(surface, false, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "surface");
    EXPECT_EQ(copy->GetUCount(), 4);
    EXPECT_EQ(copy->GetVCount(), 3);
    EXPECT_EQ(copy->GetUOrder(), 4);
    EXPECT_EQ(Xs(*copy), Xs(*surface));
    EXPECT_EQ(Knots(copy->GetUKnotVector(), 11), Knots(surface->GetUKnotVector(), 11));
    EXPECT_EQ(ClusterIndices(*copy), (Ints{5}));
    EXPECT_EQ(converter.FlipNurbsSurface(nullptr, true, true), nullptr);
    EXPECT_EQ(converter.FlipNurb(nullptr, true, true), nullptr);
}

TEST_F(NurbsConversionTest, SurfaceFlipLeavesTheCurvesOfTheSourceNodesAlone)
{
    // The flipped surface connects copies of the source's nodes; the
    // source's own two-dimensional curves keep their parameters.
    KRudNurbsSurface* surface = Grid<KRudNurbsSurface>("surface");
    KRudNode* node = Node("trim");
    KRudNurbsCurve* curve = KRudNurbsCurve::Create(mManager, "curve");
    curve->SetDimension(2);
    curve->InitControlPoints(1);
    curve->SetControlPointAt(KRudVector4(1, 2, 3, 1), 0);
    // The curve is reached from the surface only through this node, so copying the node is what
    // decides whether the source's curve gets involved.
    node->SetNodeAttribute(curve);
    KRudProperty(surface->GetRootProperty()).ConnectSrcObject(node);

    KRudGeometryConverter converter(mManager);
    KRudNurbsSurface* flipped = converter.FlipNurbsSurface(surface, true, false);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(flipped), 1);
    EXPECT_NE(KRudObject::GetSrcObject<KRudNode>(flipped, 0), node);
    // The two parameters differ, so an exchange made on the source's own curve would give (2, 1)
    // and fail here.
    EXPECT_EQ(curve->GetControlPoints()[0][0], 1.0);
    EXPECT_EQ(curve->GetControlPoints()[0][1], 2.0);
}

// Here the flag works the opposite way to what one might expect: set, U and V arrive as they were;
// clear, they are exchanged, and the nurb takes the surface's 6 V knots as its U knots.
TEST_F(NurbsConversionTest, SurfaceConvertsToANurbExchangedUnlessFlipNormals)
{
    KRudGeometryConverter converter(mManager);
    for (bool flipNormals : {true, false}) {
        KRudNurbsSurface* surface = Grid<KRudNurbsSurface>("surface", 2.5);
        surface->SetFlipNormals(flipNormals);
        surface->SetWriteSwapUV(true);
        KRudNurb* nurb = converter.ConvertNurbsSurfaceToNurb(surface);
        ASSERT_NE(nurb, nullptr);
        EXPECT_STREQ(nurb->GetName(), "surface");
        EXPECT_EQ(nurb->GetUCount(), flipNormals ? 4 : 3) << flipNormals;
        EXPECT_EQ(nurb->GetUOrder(), flipNormals ? 4 : 3) << flipNormals;
        EXPECT_EQ(nurb->GetUStep(), flipNormals ? 5 : 6) << flipNormals;
        EXPECT_EQ(Xs(*nurb), flipNormals ? Xs(*surface) : kTransposed) << flipNormals;
        EXPECT_EQ(Knots(nurb->GetUKnotVector(), nurb->GetUKnotCount()),
                  flipNormals ? Knots(surface->GetUKnotVector(), 11) : Knots(surface->GetVKnotVector(), 6));
        EXPECT_TRUE(nurb->GetWriteSwapUV());
        // The weight of 2.5 does not carry over; w is expected to be 1 at each point of the nurb.
        for (int i = 0; i < nurb->GetControlPointsCount(); ++i) EXPECT_EQ(nurb->GetControlPoints()[i][3], 1.0);
        EXPECT_EQ(surface->GetControlPoints()[0][3], 2.5);  // the surface is left alone
    }
    EXPECT_EQ(converter.ConvertNurbsSurfaceToNurb(nullptr), nullptr);
}

TEST_F(NurbsConversionTest, SurfaceTypesOutsideTheThreeArriveOpen)
{
    KRudGeometryConverter converter(mManager);
    // Pairs of the U type given and the U type expected: 0, 1 and 2 pass through, while 7 and -1
    // both become 2.
    const std::vector<std::pair<int, int>> types = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}};
    for (const auto& [type, expected] : types) {
        KRudNurbsSurface* surface = Grid<KRudNurbsSurface>("surface", 1.0, type);
        // With the flag set U stays U, so GetUType reads the type under test and GetVType the
        // grid's open V.
        surface->SetFlipNormals(true);
        KRudNurb* nurb = converter.ConvertNurbsSurfaceToNurb(surface);
        ASSERT_NE(nurb, nullptr);
        EXPECT_EQ(nurb->GetUType(), expected) << type;
        EXPECT_EQ(nurb->GetVType(), KRudNurbsParameters::eOPEN) << type;
    }
}

TEST_F(NurbsConversionTest, InPlaceConversionKeepsShapeCurvesPerTake)
{
    KRudNode* node = Node();
    KRudNurbsSurface* surface = Grid<KRudNurbsSurface>("surface");
    ASSERT_EQ(surface->AddShape(Shape(12), "smile"), 0);
    node->SetNodeAttribute(surface);
    ASSERT_NE(node->CreateTakeNode("Walk"), nullptr);
    ASSERT_NE(node->CreateTakeNode("Run"), nullptr);
    // Passing true creates the missing curve for Walk. The false used for Run below only looks it
    // up, so that take stays without a curve until the conversion.
    KFCurve* walk = surface->GetShapeChannel(0, true, "Walk");
    ASSERT_NE(walk, nullptr);
    walk->KeySet(walk->KeyAddAtTime(KTime(0)), KTime(0), 0.75f);
    ASSERT_EQ(surface->GetShapeChannel(0, false, "Run"), nullptr);
    KRudProperty channel = surface->FindProperty("smile");
    ASSERT_TRUE(channel.IsValid());
    const double value = 40.0;
    ASSERT_TRUE(channel.Set(&value, eRUD_NUMBER));

    KRudGeometryConverter converter(mManager);
    ASSERT_TRUE(converter.ConvertNurbsSurfaceToNurbInPlace(node));
    KRudNurb* nurb = node->GetNurb();
    ASSERT_NE(nurb, nullptr);
    EXPECT_EQ(node->GetNurbsSurface(), nullptr);
    // A count of one shows that the nurb took the surface's place and was not added beside it.
    EXPECT_EQ(node->GetNodeAttributeCount(), 1);
    ASSERT_EQ(nurb->GetShapeCount(), 1);
    KFCurve* carried = nurb->GetShapeChannel(0, false, "Walk");
    ASSERT_NE(carried, nullptr);
    ASSERT_EQ(carried->KeyGetCount(), 1);
    EXPECT_EQ(carried->KeyGetValue(0), 0.75f);
    // Run had no curve before, so the conversion supplied one: no keys, and a plain value equal to
    // the 40 set on the channel.
    KFCurve* run = nurb->GetShapeChannel(0, false, "Run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->KeyGetCount(), 0);
    EXPECT_EQ(run->GetValue(), 40.0f);

    // Nothing to convert any more, and nodes without geometry.
    EXPECT_FALSE(converter.ConvertNurbsSurfaceToNurbInPlace(node));
    EXPECT_EQ(node->GetNurb(), nurb);
    EXPECT_FALSE(converter.ConvertNurbsSurfaceToNurbInPlace(Node("empty")));
    // Replacing needs geometry that is already there; an empty node is refused even when a usable
    // nurb is offered.
    EXPECT_FALSE(converter.ReplaceNodeGeometry(Node("empty"), Grid<KRudNurb>("spare")));
    EXPECT_FALSE(converter.ReplaceNodeGeometry(nullptr, nullptr));
}

}  // namespace
