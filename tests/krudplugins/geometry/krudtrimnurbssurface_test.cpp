/*
 * Exercises trimmed surfaces together with the curves, boundaries and surface they are assembled
 * from. The parts are linked as source objects of each other's root property, so the order of
 * connection sets the index by which a curve or boundary is found. Boundaries are grouped into
 * regions, and a flag on each boundary marks the one that opens a region; the tests keep that flag
 * and the region table in step. Control points and shapes are forwarded to the connected surface,
 * which a copy shares, while boundaries and curves are cloned.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"

using namespace rudsdk_20102;

namespace {

// Adds short ways to create the parts and to read the outer flag and region table, so that the
// tests can compare whole tables at once.
class TrimSurfaceTest : public GeometryTest {
protected:
    KRudBoundary* Boundary(const char* name = "boundary") { return KRudBoundary::Create(mManager, name); }
    KRudTrimNurbsSurface* Trim(const char* name = "trim") { return KRudTrimNurbsSurface::Create(mManager, name); }

    static bool IsOuter(const KRudBoundary* boundary)
    {
        bool outer = false;
        // The value travels through an untyped pointer, so the variable has to be a bool to match
        // eRUD_BOOL.
        boundary->FindProperty("OuterBoundary").Get(&outer, eRUD_BOOL);
        return outer;
    }
    static void SetOuter(KRudBoundary* boundary, bool outer)
    {
        boundary->FindProperty("OuterBoundary").Set(&outer, eRUD_BOOL);
    }
    // The region table read back through the boundary counts.
    static std::vector<int> Regions(const KRudTrimNurbsSurface& trim)
    {
        std::vector<int> table;
        // Each entry is the index of a region's last boundary, counted over the whole surface.
        // Starting at -1 turns counts into indices: counts of 2 and 3 give -1 + 2 = 1 and 1 + 3 =
        // 4, so the table is {1, 4}.
        for (int region = 0, last = -1; region < trim.GetTrimRegionCount(); ++region)
            table.push_back(last += trim.GetBoundaryCount(region));
        return table;
    }
};

TEST_F(TrimSurfaceTest, CurveKnotCountsFollowTheFormNumberedFromOpen)
{
    KRudNurbsCurve* curve = KRudNurbsCurve::Create(mManager, "curve");
    EXPECT_EQ(curve->GetDimension(), 3);
    curve->SetOrder(4);
    const struct {
        KRudNurbsCurve::EForm form;
        int knots;
    } forms[] = {{KRudNurbsCurve::eOPEN, 11}, {KRudNurbsCurve::eCLOSED, 12}, {KRudNurbsCurve::ePERIODIC, 14}};
    // With 7 points of order 4, open gives 7 + 4 = 11 knots, closed one more, and periodic 7 + 8 -
    // 1 = 14. The same curve is initialised each time, so its knot vector has to follow the new
    // form.
    for (const auto& form : forms) {
        ASSERT_TRUE(curve->InitControlPoints(7, form.form));
        EXPECT_EQ(curve->GetForm(), form.form);
        EXPECT_EQ(curve->GetControlPointsCount(), 7);
        EXPECT_EQ(curve->GetKnotCount(), form.knots);
        ASSERT_NE(curve->GetKnotVector(), nullptr);
        EXPECT_EQ(curve->GetKnotVector()[form.knots - 1], 0.0);
    }
}

TEST_F(TrimSurfaceTest, CurveIsRationalWhenSomeWeightIsNotOne)
{
    KRudNurbsCurve* curve = KRudNurbsCurve::Create(mManager, "curve");
    curve->SetOrder(2);
    ASSERT_TRUE(curve->InitControlPoints(3, KRudNurbsCurve::eOPEN));
    // A weight of 1.0000005 is close enough to 1 to count as 1, so rounding noise does not make a
    // curve rational.
    for (int i = 0; i < 3; ++i) curve->SetControlPointAt(KRudVector4(i, 0, 0, 1.0000005), i);
    EXPECT_FALSE(curve->IsRational());
    curve->SetControlPointAt(KRudVector4(1, 0, 0, 2), 1);
    EXPECT_TRUE(curve->IsRational());
    EXPECT_TRUE(curve->GetRational());

    // IsRational looks at the weights, while SetRational stores a flag apart from them. Setting
    // the flag to false here lets the copy show that it keeps its own initial true.
    curve->SetRational(false);
    curve->SetDimension(2);
    // An open curve of 3 points and order 2 has 5 knots, so this marks the last one.
    curve->GetKnotVector()[4] = 9.0;
    KRudNurbsCurve* copy = curve->TypedClone(nullptr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOrder(), 2);
    EXPECT_EQ(copy->GetDimension(), 2);
    ASSERT_EQ(copy->GetKnotCount(), 5);
    EXPECT_EQ(copy->GetKnotVector()[4], 9.0);
    EXPECT_TRUE(copy->IsRational());
    // The file's flag is not copied.
    EXPECT_TRUE(copy->GetRational());
}

TEST_F(TrimSurfaceTest, NurbsSurfaceCopyClonesItsNodeSources)
{
    KRudNurbsSurface* surface = KRudNurbsSurface::Create(mManager, "surface");
    EXPECT_EQ(surface->GetUType(), KRudNurbsSurface::eOPEN);
    surface->SetOrder(2, 3);
    // Periodic in V with 3 points of order 3 gives 3 + 6 - 1 = 8 knots, which makes index 7 the
    // last.
    ASSERT_TRUE(surface->InitControlPoints(2, KRudNurbsSurface::eOPEN, 3, KRudNurbsSurface::ePERIODIC));
    EXPECT_EQ(surface->GetVKnotCount(), 8);
    surface->GetVKnotVector()[7] = 1.5;
    surface->SetFlipNormals(true);
    KRudNode* flipped = Node("flipped");
    ASSERT_TRUE(KRudProperty(surface->GetRootProperty()).ConnectSrcObject(flipped));

    KRudNurbsSurface* copy = surface->TypedClone(nullptr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetFlipNormals());
    EXPECT_EQ(copy->GetVOrder(), 3);
    EXPECT_EQ(copy->GetControlPointsCount(), 6);
    ASSERT_EQ(copy->GetVKnotCount(), 8);
    EXPECT_EQ(copy->GetVKnotVector()[7], 1.5);
    ASSERT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(copy), 1);
    KRudNode* cloned = KRudObject::GetSrcObject<KRudNode>(copy, 0);
    // The copy holds a node of its own with the same name, not a second link to the source's node.
    EXPECT_NE(cloned, flipped);
    EXPECT_STREQ(cloned->GetName(), "flipped");

    // A second copy replaces the first one's node instead of adding to it.
    *copy = *surface;
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNode>(copy), 1);
}

TEST_F(TrimSurfaceTest, BoundaryHasItsFlagAndClonesItsCurves)
{
    KRudBoundary* boundary = Boundary();
    ASSERT_TRUE(boundary->FindProperty("OuterBoundary").IsValid());
    EXPECT_FALSE(IsOuter(boundary));
    KRudNurbsCurve* first = KRudNurbsCurve::Create(mManager, "first");
    KRudNurbsCurve* second = KRudNurbsCurve::Create(mManager, "second");
    // The order is set on the second curve alone, so that the copy's curve 1 can be recognised by
    // it.
    second->SetOrder(3);
    KRudProperty root(boundary->GetRootProperty());
    ASSERT_TRUE(root.ConnectSrcObject(first));
    ASSERT_TRUE(root.ConnectSrcObject(second));
    ASSERT_EQ(boundary->GetCurveCount(), 2);
    EXPECT_EQ(boundary->GetCurve(1), second);
    // An index past the last curve gives null, so a loop has to stop at GetCurveCount.
    EXPECT_EQ(boundary->GetCurve(2), nullptr);

    KRudBoundary* copy = boundary->TypedClone(nullptr, 2);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetCurveCount(), 2);
    EXPECT_NE(copy->GetCurve(1), second);
    EXPECT_EQ(copy->GetCurve(1)->GetOrder(), 3);
}

TEST_F(TrimSurfaceTest, AddedBoundariesFormOneRegionOpenedByTheFirst)
{
    KRudTrimNurbsSurface* trim = Trim();
    // A null boundary is refused and must not open a region, or the table below would differ.
    EXPECT_FALSE(trim->AddBoundary(nullptr));
    KRudBoundary* boundaries[] = {Boundary("a"), Boundary("b"), Boundary("c")};
    for (KRudBoundary* boundary : boundaries) ASSERT_TRUE(trim->AddBoundary(boundary));
    // One region whose last boundary has index 2. The flags were not set by the test: AddBoundary
    // marks the first boundary as outer and leaves the later ones as they are.
    EXPECT_EQ(Regions(*trim), std::vector<int>({2}));
    EXPECT_EQ(trim->GetBoundaryCount(0), 3);
    // A region that does not exist has a count of -1, which keeps it apart from an empty one; its
    // boundaries read as null.
    EXPECT_EQ(trim->GetBoundaryCount(1), -1);
    EXPECT_TRUE(IsOuter(boundaries[0]));
    EXPECT_FALSE(IsOuter(boundaries[1]));
    EXPECT_FALSE(IsOuter(boundaries[2]));
    // The arguments are the index within the region, then the region.
    EXPECT_EQ(trim->GetBoundary(2, 0), boundaries[2]);
    EXPECT_EQ(trim->GetBoundary(0, 1), nullptr);
}

TEST_F(TrimSurfaceTest, RebuildRegionsFollowsTheOuterFlags)
{
    const struct {
        std::vector<bool> flags;
        std::vector<int> regions;
    } cases[] = {
        {{true, false, true, false, false}, {1, 4}},
        {{false, true}, {0, 1}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        KRudTrimNurbsSurface* trim = Trim();
        std::vector<KRudBoundary*> boundaries;
        for (bool outer : c.flags) {
            boundaries.push_back(Boundary());
            // Connecting directly bypasses AddBoundary, so the table depends on RebuildRegions
            // alone.
            ASSERT_TRUE(KRudProperty(trim->GetRootProperty()).ConnectSrcObject(boundaries.back()));
            SetOuter(boundaries.back(), outer);
        }
        trim->RebuildRegions();
        EXPECT_EQ(Regions(*trim), c.regions);
        // The rebuild also turns on the flag of the first boundary, so that flags and table agree
        // afterwards.
        if (!boundaries.empty()) { EXPECT_TRUE(IsOuter(boundaries[0])); }
    }
}

TEST_F(TrimSurfaceTest, WithoutASurfaceTheForwardedOperationsFailWithTheTextlessError)
{
    KRudTrimNurbsSurface* trim = Trim();
    // Asking for the count is no error, and the id stays at -1. This has to come before
    // GetControlPoints, which sets the error.
    EXPECT_EQ(trim->GetControlPointsCount(), 0);
    EXPECT_EQ(trim->GetLastErrorID(), -1);
    EXPECT_EQ(trim->GetControlPoints(), nullptr);
    EXPECT_EQ(trim->GetLastErrorID(), KRudGeometry::eUNKNOWN_ERROR);
    EXPECT_STREQ(trim->GetLastErrorString(), "");
    EXPECT_EQ(trim->AddShape(KRudShape::Create(mManager, "shape"), "smile"), -1);
    EXPECT_EQ(trim->GetShapeCount(), 0);
    EXPECT_EQ(trim->GetShape(0), nullptr);
    EXPECT_EQ(trim->GetShapeName(0), nullptr);
    EXPECT_EQ(trim->GetShapeChannel(0), nullptr);
    // The setter has no result to report, so the call must simply do nothing.
    trim->SetControlPointAt(KRudVector4(1, 1, 1, 1), KRudVector4(0, 0, 1, 0), 0);
    EXPECT_EQ(trim->GetControlPointsCount(), 0);
}

TEST_F(TrimSurfaceTest, ShapesGoToTheSurfaceAndTheirChannelsStayOnTheTrimmedSurface)
{
    KRudTrimNurbsSurface* trim = Trim();
    KRudNurbsSurface* surface = KRudNurbsSurface::Create(mManager, "surface");
    ASSERT_TRUE(KRudProperty(trim->GetRootProperty()).ConnectSrcObject(surface));
    ASSERT_EQ(trim->GetNurbsSurface(), surface);
    surface->SetOrder(2, 2);
    ASSERT_TRUE(surface->InitControlPoints(2, 2, 2, 2));
    EXPECT_EQ(trim->GetControlPointsCount(), 4);
    // Equal pointers show that the trimmed surface hands out the surface's own points and keeps no
    // copy.
    EXPECT_EQ(trim->GetControlPoints(), surface->GetControlPoints());
    ASSERT_TRUE(Node()->AddNodeAttribute(trim));

    KRudShape* shape = KRudShape::Create(mManager, "shape");
    EXPECT_EQ(trim->AddShape(shape, "smile"), 0);
    // A shape that is already there is refused with -1, even under another name.
    EXPECT_EQ(trim->AddShape(shape, "again"), -1);
    EXPECT_EQ(surface->GetShapeCount(), 1);
    EXPECT_EQ(trim->GetShape(0), shape);
    EXPECT_STREQ(trim->GetShapeName(0), "smile");
    // The channel property is created on the trimmed surface, although the shape itself sits on
    // the inner surface.
    EXPECT_TRUE(trim->FindProperty("smile").IsValid());
    EXPECT_FALSE(surface->FindProperty("smile").IsValid());
    // Without a scene there is no current take: the take is named.
    EXPECT_NE(trim->GetShapeChannel("smile", false, "Default"), nullptr);

    trim->ClearShape();
    EXPECT_EQ(surface->GetShapeCount(), 0);
}

TEST_F(TrimSurfaceTest, CopyClonesTheBoundariesOfEveryRegionAndSharesTheSurface)
{
    KRudTrimNurbsSurface* trim = Trim();
    KRudNurbsSurface* surface = KRudNurbsSurface::Create(mManager, "surface");
    ASSERT_TRUE(KRudProperty(trim->GetRootProperty()).ConnectSrcObject(surface));
    trim->SetFlipNormals(true);
    // These flags make the regions {0, 1} and {2, 3, 4}, so the copy has to go beyond region 0 to
    // get all five.
    const bool outer[] = {true, false, true, false, false};
    for (bool isOuter : outer) {
        KRudBoundary* boundary = Boundary();
        ASSERT_TRUE(KRudProperty(trim->GetRootProperty()).ConnectSrcObject(boundary));
        SetOuter(boundary, isOuter);
    }
    trim->RebuildRegions();

    KRudTrimNurbsSurface* copy = trim->TypedClone(nullptr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudBoundary>(copy), 5);
    EXPECT_EQ(Regions(*copy), std::vector<int>({1, 4}));
    for (int region = 0; region < 2; ++region) {
        for (int i = 0; i < copy->GetBoundaryCount(region); ++i) {
            // The index restarts at 0 in each region, so region 1 starts with boundary 2 of the
            // whole surface.
            KRudBoundary* boundary = copy->GetBoundary(i, region);
            ASSERT_NE(boundary, nullptr) << region << " " << i;
            EXPECT_NE(boundary, trim->GetBoundary(i, region));
            // The flags agree with the copied table.
            EXPECT_EQ(IsOuter(boundary), i == 0);
        }
    }
    // The surface is connected to both objects, so a change to its points shows through either of
    // them.
    EXPECT_EQ(copy->GetNurbsSurface(), surface);
    EXPECT_TRUE(copy->GetFlipNormals());

    // Copying again replaces all five boundaries, those of the second
    // region included.
    *copy = *trim;
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudBoundary>(copy), 5);
    EXPECT_EQ(KRudObject::GetSrcObjectCount<KRudNurbsSurface>(copy), 1);
}

}  // namespace
