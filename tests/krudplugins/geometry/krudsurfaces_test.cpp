/*
 * Checks control-point geometry (grids, curves, subdivision and procedural shapes) through a
 * shared fixture that supplies the manager, nodes, meshes and the helpers that write and read a
 * record. A typical test sets the orders, then initialises the grid, because the knot counts
 * depend on both, and then looks at counts, arrays or a clone. The patch record tests write a
 * patch to bytes, in some cases damage them, and read them into a new patch. Refused input has to
 * show as a false or null result, and the tests pin down what the object still holds afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudproceduralgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudsubdiv.h"
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"

using namespace rudsdk_20102;

namespace {

using SurfaceTest = GeometryTest;

// T is deduced from both the array and the value, so the literal has to match the element type:
// 0.0 for knots, 1 for multiplicities. A null array is accepted when count is 0, as an empty
// vector has no storage.
template <class T>
void ExpectAll(const T* items, int count, T value)
{
    // A failure here returns from this helper alone, before a null array is read; the calling test
    // carries on with its next line.
    ASSERT_TRUE(count == 0 || items);
    for (int i = 0; i < count; ++i) EXPECT_EQ(items[i], value) << i;
}

TEST_F(SurfaceTest, ClassesRegisterUnderTheGeometryWithTheirTypes)
{
    struct Row {
        KRudGeometry* object;
        const char* className;
        KRudNodeAttribute::EAttributeType type;
        const char* typeName;
    };
    // Each class is looked up by its registered name. The procedural geometry has no attribute
    // type of its own: it reports eUNIDENTIFIED and the general name NodeAttribute.
    const Row rows[] = {
        {KRudPatch::Create(mManager, "p"), "KRudPatch", KRudNodeAttribute::ePATCH, "Patch"},
        {KRudNurb::Create(mManager, "n"), "KRudNurb", KRudNodeAttribute::eNURB, "Nurb"},
        {KRudNurbsSurface::Create(mManager, "s"), "KRudNurbsSurface", KRudNodeAttribute::eNURBS_SURFACE,
         "NurbsSurface"},
        {KRudNurbsCurve::Create(mManager, "c"), "KRudNurbsCurve", KRudNodeAttribute::eNURBS_CURVE, "NurbsCurve"},
        {KRudTrimNurbsSurface::Create(mManager, "t"), "KRudTrimNurbsSurface",
         KRudNodeAttribute::eTRIM_NURBS_SURFACE, "TrimNurbsSurface"},
        {KRudBoundary::Create(mManager, "b"), "KRudBoundary", KRudNodeAttribute::eBOUNDARY, "Boundary"},
        {KRudProceduralGeometry::Create(mManager, "g"), "KRudProceduralGeometry", KRudNodeAttribute::eUNIDENTIFIED,
         "NodeAttribute"},
        {KRudSubdiv::Create(mManager, "d"), "KRudSubdiv", KRudNodeAttribute::eSUBDIV, "Subdiv"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        ASSERT_NE(row.object, nullptr);
        EXPECT_EQ(row.object->GetClassId(), KRudClassRegistry::FindClass(row.className));
        // The parent must be KRudGeometry itself, not a class between the two.
        EXPECT_EQ(row.object->GetClassId().GetParent(), KRudGeometry::ClassId);
        EXPECT_EQ(row.object->GetAttributeType(), row.type);
        EXPECT_STREQ(row.object->GetTypeName().Buffer(), row.typeName);
    }
}

TEST_F(SurfaceTest, NurbKnotAndMultiplicityVectorsFollowOrdersCountsAndTypes)
{
    KRudNurb* nurb = KRudNurb::Create(mManager, "nurb");
    EXPECT_EQ(nurb->GetUType(), KRudNurb::eOPEN);
    EXPECT_EQ(nurb->GetVType(), KRudNurb::eOPEN);
    EXPECT_EQ(nurb->GetSurfaceMode(), 4);

    // The orders go in first because the knot counts are built from them. Open gives n + k, so 5
    // points of order 4 make 9 knots; periodic gives n + 2k - 1, so 6 points make 6 + 8 - 1 = 13.
    nurb->SetOrder(4, 4);
    ASSERT_TRUE(nurb->InitControlPoints(5, KRudNurb::eOPEN, 6, KRudNurb::ePERIODIC));
    EXPECT_EQ(nurb->GetControlPointsCount(), 30);
    EXPECT_EQ(nurb->GetUKnotCount(), 9);
    EXPECT_EQ(nurb->GetVKnotCount(), 13);
    ExpectAll(nurb->GetUKnotVector(), 9, 0.0);
    ExpectAll(nurb->GetVKnotVector(), 13, 0.0);
    // Multiplicities run one per control point of a direction, not one per knot, and start at 1.
    ExpectAll(nurb->GetUMultiplicityVector(), 5, 1);
    ExpectAll(nurb->GetVMultiplicityVector(), 6, 1);

    // Initialising again with another type changes the knot count: closed needs one more than
    // open, 5 + 4 + 1 = 10.
    ASSERT_TRUE(nurb->InitControlPoints(5, KRudNurb::eCLOSED, 6, KRudNurb::ePERIODIC));
    EXPECT_EQ(nurb->GetUKnotCount(), 10);
}

TEST_F(SurfaceTest, KnotCountsBeforeTheOrdersAndWithNoPointsNeverTurnNegative)
{
    KRudNurb* nurb = KRudNurb::Create(mManager, "nurb");
    // No order has been set, so k counts as 0 and the open direction has 5 + 0 = 5 knots. A count
    // of 0 points is valid input, and the call succeeds.
    ASSERT_TRUE(nurb->InitControlPoints(5, KRudNurb::eOPEN, 0, KRudNurb::ePERIODIC));
    EXPECT_EQ(nurb->GetUKnotCount(), 5);
    ExpectAll(nurb->GetUKnotVector(), 5, 0.0);
    // Periodic with no points and order 0 is n + 2k - 1 = -1 by the rule.
    EXPECT_EQ(nurb->GetVKnotCount(), 0);
    // Empty vectors come back as null, so a caller has to test the count before indexing.
    EXPECT_EQ(nurb->GetVKnotVector(), nullptr);
    EXPECT_EQ(nurb->GetVMultiplicityVector(), nullptr);

    // The curve's order is -1 until it is set.
    KRudNurbsCurve* curve = KRudNurbsCurve::Create(mManager, "curve");
    EXPECT_EQ(curve->GetOrder(), -1);
    // With no points the open rule gives 0 + (-1) = -1, which has to come out as 0 knots.
    ASSERT_TRUE(curve->InitControlPoints(0, KRudNurbsCurve::eOPEN));
    EXPECT_EQ(curve->GetKnotCount(), 0);
    EXPECT_EQ(curve->GetKnotVector(), nullptr);
}

TEST_F(SurfaceTest, GridsWithANegativeCountOrAnOverflowingProductAreRefused)
{
    KRudNurb* nurb = KRudNurb::Create(mManager, "nurb");
    KRudNurbsSurface* surface = KRudNurbsSurface::Create(mManager, "surface");
    KRudPatch* patch = KRudPatch::Create(mManager, "patch");
    nurb->SetOrder(2, 2);
    surface->SetOrder(2, 2);
    // Valid 2 x 3 grids go in first, so that the loop can tell a refused call that leaves the
    // object alone from one that clears it.
    ASSERT_TRUE(nurb->InitControlPoints(2, 2, 3, 2));
    ASSERT_TRUE(surface->InitControlPoints(2, 2, 3, 2));
    ASSERT_TRUE(patch->InitControlPoints(2, 4, 3, 4));

    // -1 x -1 would be one point; 65536 x 65536 wraps to 0 in an int.
    const int cases[][2] = {{-1, -1}, {-1, 4}, {4, -1}, {65536, 65536}, {INT_MAX, 2}};
    // In 32-bit arithmetic INT_MAX x 2 wraps to -2 and -1 x 4 is -4, so the sign of the product
    // would give those away, but not -1 x -1. The counts have to be tested one by one as well as
    // the product.
    for (const auto& counts : cases) {
        SCOPED_TRACE(testing::Message() << counts[0] << " x " << counts[1]);
        EXPECT_FALSE(nurb->InitControlPoints(counts[0], 2, counts[1], 2));
        EXPECT_FALSE(surface->InitControlPoints(counts[0], 2, counts[1], 2));
        EXPECT_FALSE(patch->InitControlPoints(counts[0], 4, counts[1], 4));
        // The casts give the braced list a single element type, which the range-for needs. The 2 x
        // 3 = 6 points must survive the refusal.
        for (KRudGeometry* geometry : {static_cast<KRudGeometry*>(nurb), static_cast<KRudGeometry*>(surface),
                                       static_cast<KRudGeometry*>(patch)})
            EXPECT_EQ(geometry->GetControlPointsCount(), 6);
        // The grid counts are checked apart from the points, since a call could store new counts
        // before it refuses.
        EXPECT_EQ(nurb->GetUCount(), 2);
        EXPECT_EQ(patch->GetVCount(), 3);
    }
}

TEST_F(SurfaceTest, NurbCopyTakesSettingsGridKnotsAndGeometry)
{
    KRudNurb* nurb = KRudNurb::Create(mManager, "nurb");
    nurb->SetOrder(3, 2);
    nurb->SetStep(7, 8);
    nurb->SetSurfaceMode(2);
    nurb->SetWriteSwapUV(true);
    // Closed in U with 3 points of order 3 gives 3 + 3 + 1 = 7 knots, so index 6 is the last knot,
    // and point 5 is the last of the 3 x 2 grid. Marking last entries shows that the copy runs to
    // the end of the arrays.
    ASSERT_TRUE(nurb->InitControlPoints(3, KRudNurb::eCLOSED, 2, KRudNurb::eOPEN));
    nurb->GetUKnotVector()[6] = 6.5;
    nurb->GetVMultiplicityVector()[1] = 3;
    nurb->SetControlPointAt(KRudVector4(1, 2, 3, 1), 5);

    auto* clone = static_cast<KRudNurb*>(nurb->Clone(nullptr, 2));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, nurb);
    EXPECT_EQ(clone->GetUOrder(), 3);
    EXPECT_EQ(clone->GetVStep(), 8);
    EXPECT_EQ(clone->GetSurfaceMode(), 2);
    EXPECT_TRUE(clone->GetWriteSwapUV());
    // This flag is not set on the source, so the check fails if the copy mixes up the two swap
    // flags.
    EXPECT_FALSE(clone->GetWriteSwapClusters());
    EXPECT_EQ(clone->GetUType(), KRudNurb::eCLOSED);
    ASSERT_EQ(clone->GetUKnotCount(), 7);
    EXPECT_EQ(clone->GetUKnotVector()[6], 6.5);
    EXPECT_EQ(clone->GetVMultiplicityVector()[1], 3);
    ASSERT_EQ(clone->GetControlPointsCount(), 6);
    EXPECT_EQ(clone->GetControlPoints()[5][1], 2.0);
    // Distinct addresses show that the clone has its own knots, so a change in one does not reach
    // the other.
    EXPECT_NE(clone->GetUKnotVector(), nurb->GetUKnotVector());

    // Clone type 3 is refused with null, while 1 and 2 both give an object.
    EXPECT_EQ(nurb->Clone(nullptr, 3), nullptr);
    EXPECT_NE(nurb->TypedClone(nullptr, 1), nullptr);
}

TEST_F(SurfaceTest, NewPatchIsLinearAndItsRecordRoundTrips)
{
    KRudPatch* patch = KRudPatch::Create(mManager, "patch");
    EXPECT_EQ(patch->GetUType(), KRudPatch::eLINEAR);
    EXPECT_EQ(patch->GetVType(), KRudPatch::eLINEAR);
    EXPECT_EQ(patch->GetSurfaceMode(), 4);

    // The two directions get different types, counts, steps and caps, so that a swap of U and V in
    // writing or reading fails the test.
    ASSERT_TRUE(patch->InitControlPoints(3, KRudPatch::eBEZIER, 2, KRudPatch::eBSPLINE));
    patch->SetStep(5, 6);
    patch->SetUCapped(true, false);
    patch->SetVCapped(false, true);
    patch->SetClosed(true, true);
    patch->SetSurfaceMode(1);
    patch->SetControlPointAt(KRudVector4(1, 2, 3, 4), 4);
    bool written = false;
    const Bytes bytes = WriteContent(*patch, &written);
    ASSERT_TRUE(written);

    KRudPatch* read = KRudPatch::Create(mManager, "read");
    // The reading patch starts with a U flag that differs from the written one, so a flag taken
    // from the record would turn it to true.
    read->SetClosed(false, true);
    ASSERT_TRUE(ReadContent(*read, bytes));
    EXPECT_EQ(read->GetUType(), KRudPatch::eBEZIER);
    EXPECT_EQ(read->GetVType(), KRudPatch::eBSPLINE);
    EXPECT_EQ(read->GetUCount(), 3);
    EXPECT_EQ(read->GetVCount(), 2);
    EXPECT_EQ(read->GetUStep(), 5);
    EXPECT_EQ(read->GetVStep(), 6);
    EXPECT_TRUE(read->GetUCappedFirst());
    EXPECT_FALSE(read->GetUCappedSecond());
    EXPECT_FALSE(read->GetVCappedFirst());
    EXPECT_TRUE(read->GetVCappedSecond());
    EXPECT_EQ(read->GetSurfaceMode(), 1);
    // The closed flags are no part of the record.
    EXPECT_FALSE(read->GetUClosed());
    EXPECT_TRUE(read->GetVClosed());
    ASSERT_EQ(read->GetControlPointsCount(), 6);
    EXPECT_EQ(read->GetControlPoints()[4][3], 4.0);
}

TEST_F(SurfaceTest, PatchRecordCutShortOrWithABadCountIsRefused)
{
    KRudPatch* patch = KRudPatch::Create(mManager, "patch");
    ASSERT_TRUE(patch->InitControlPoints(2, KRudPatch::eLINEAR, 2, KRudPatch::eLINEAR));
    const Bytes bytes = WriteContent(*patch);
    ASSERT_GT(bytes.size(), 32u);
    // Each size cuts a valid record short. Size 12 ends right before the V count, and the last
    // size lacks a single byte.
    for (size_t size : {size_t(0), size_t(3), size_t(12), size_t(27), size_t(31), size_t(32), bytes.size() - 1}) {
        KRudPatch* read = KRudPatch::Create(mManager, "short");
        EXPECT_FALSE(ReadContent(*read, bytes, size)) << size;
    }
    // U count (offset 8) of -1, and V count (offset 12) that makes the grid
    // overflow an int.
    const struct {
        size_t offset;
        int32_t value;
    } counts[] = {{8, -1}, {12, -1}, {8, 0x10000}};
    for (const auto& count : counts) {
        Bytes bad = bytes;
        std::memcpy(&bad[count.offset], &count.value, sizeof count.value);
        // The overflow case needs both counts: 65536 x 65536 is 2^32, which wraps to 0 in 32 bits
        // and would look like an empty grid.
        if (count.value == 0x10000) std::memcpy(&bad[12], &count.value, sizeof count.value);
        KRudPatch* read = KRudPatch::Create(mManager, "bad");
        EXPECT_FALSE(ReadContent(*read, bad)) << count.offset << " " << count.value;
        // Neither count nor points may be kept from a bad record, or the patch would describe a
        // grid with no points behind it.
        EXPECT_EQ(read->GetControlPointsCount(), 0);
        EXPECT_EQ(read->GetUCount(), 0);
    }
}

TEST_F(SurfaceTest, PatchRecordMustBringThePointsOfItsGrid)
{
    // The grid's counts are checked against the points that follow, so a
    // large grid in a small stream allocates nothing.
    const struct {
        // 2 x 0x2000000 is 67108864, which fits an int, so an overflow check lets it pass and the
        // missing points have to give it away. The other two cases bring one point too few and one
        // too many for a grid of 4.
        int32_t uCount, vCount, points;
    } cases[] = {{2, 0x2000000, 0}, {2, 2, 3}, {2, 2, 5}};
    for (const auto& c : cases) {
        KRudPatch* written = KRudPatch::Create(mManager, "written");
        // The base class call sets the points without going through the patch's grid, so the
        // record can carry a point count that disagrees with the U and V counts patched in below.
        written->KRudGeometry::InitControlPoints(c.points);
        Bytes bytes = WriteContent(*written);
        std::memcpy(&bytes[8], &c.uCount, sizeof c.uCount);
        std::memcpy(&bytes[12], &c.vCount, sizeof c.vCount);
        KRudPatch* read = KRudPatch::Create(mManager, "read");
        EXPECT_FALSE(ReadContent(*read, bytes)) << c.uCount << " x " << c.vCount << ", " << c.points;
        // Unlike a bad count, this mismatch is refused with the points already read, and they stay
        // in the patch.
        EXPECT_EQ(read->GetControlPointsCount(), c.points);
    }
}

TEST_F(SurfaceTest, PatchCopyTakesFlagsGridAndPoints)
{
    KRudPatch* patch = KRudPatch::Create(mManager, "patch");
    ASSERT_TRUE(patch->InitControlPoints(2, KRudPatch::eCARDINAL, 3, KRudPatch::eBEZIER_QUADRIC));
    patch->SetClosed(true, false);
    patch->SetVCapped(true, true);
    patch->SetControlPointAt(KRudVector4(1, 1, 1, 1), 5);
    // TypedClone returns the patch type itself, so the cast that Clone needs falls away.
    KRudPatch* copy = patch->TypedClone(nullptr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetUType(), KRudPatch::eCARDINAL);
    EXPECT_EQ(copy->GetVCount(), 3);
    EXPECT_TRUE(copy->GetUClosed());
    EXPECT_TRUE(copy->GetVCappedSecond());
    ASSERT_EQ(copy->GetControlPointsCount(), 6);
    EXPECT_EQ(copy->GetControlPoints()[5][0], 1.0);
}

TEST_F(SurfaceTest, SubdivLevelsHoldTheBaseAndFinestMeshes)
{
    KRudSubdiv* subdiv = KRudSubdiv::Create(mManager, "subdiv");
    KRudMesh* base = Mesh("base");
    KRudMesh* finest = Mesh("finest");
    // The three levels start as empty slots. The finest mesh goes to the last one, index 2, while
    // index 3 is past the end and reads as null.
    subdiv->InitSubdivLevel(3, 0, 3);
    ASSERT_EQ(subdiv->GetLevelCount(), 3);
    for (int level = 0; level < 3; ++level) EXPECT_EQ(subdiv->GetMesh(level), nullptr);
    EXPECT_TRUE(subdiv->SetFinestMesh(finest));
    EXPECT_EQ(subdiv->GetMesh(2), finest);
    EXPECT_EQ(subdiv->GetFinestMesh(), finest);
    EXPECT_TRUE(subdiv->SetBaseMesh(base));
    EXPECT_EQ(subdiv->GetBaseMesh(), base);
    EXPECT_EQ(subdiv->GetMesh(3), nullptr);

    // A level count of 0 or less, as a file may give, leaves no level.
    for (int count : {0, -2}) {
        // The meshes set earlier must go with their levels. With no slot left, count - 1 is no
        // valid index, so the setters have to report false.
        subdiv->InitSubdivLevel(count, 0, 3);
        EXPECT_EQ(subdiv->GetLevelCount(), 0);
        EXPECT_EQ(subdiv->GetBaseMesh(), nullptr);
        EXPECT_EQ(subdiv->GetFinestMesh(), nullptr);
        EXPECT_FALSE(subdiv->SetFinestMesh(finest));
        EXPECT_FALSE(subdiv->SetBaseMesh(base));
    }
}

TEST_F(SurfaceTest, SubdivAndProceduralClonesCarryTheGeometry)
{
    KRudSubdiv* subdiv = KRudSubdiv::Create(mManager, "subdiv");
    subdiv->InitControlPoints(2);
    // The source has two levels and the copy none: cloning carries the control points but not the
    // levels, so code that needs them has to set them up again.
    subdiv->InitSubdivLevel(2, 0, 3);
    KRudSubdiv* subdivCopy = subdiv->TypedClone(nullptr, 2);
    ASSERT_NE(subdivCopy, nullptr);
    EXPECT_EQ(subdivCopy->GetControlPointsCount(), 2);
    EXPECT_EQ(subdivCopy->GetLevelCount(), 0);

    KRudProceduralGeometry* procedural = KRudProceduralGeometry::Create(mManager, "procedural");
    procedural->InitControlPoints(4);
    KRudProceduralGeometry* copy = procedural->TypedClone(nullptr, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetControlPointsCount(), 4);
    EXPECT_EQ(procedural->TypedClone(nullptr, 0), nullptr);
}

TEST_F(SurfaceTest, NodeGettersTakeTheDefaultOrTheFirstAttributeOfTheirType)
{
    KRudNode* node = Node();
    EXPECT_EQ(node->GetNurb(), nullptr);
    KRudMesh* mesh = Mesh();
    KRudNurb* nurb = KRudNurb::Create(mManager, "nurb");
    KRudPatch* patch = KRudPatch::Create(mManager, "patch");
    KRudNurbsCurve* curve = KRudNurbsCurve::Create(mManager, "curve");
    KRudNurbsSurface* surface = KRudNurbsSurface::Create(mManager, "surface");
    KRudSubdiv* subdiv = KRudSubdiv::Create(mManager, "subdiv");
    KRudPatch* laterPatch = KRudPatch::Create(mManager, "later");
    // The list names its element type because the pointers are of different classes. The order
    // matters: the mesh takes index 0 and laterPatch index 6.
    for (KRudNodeAttribute* attribute :
         std::initializer_list<KRudNodeAttribute*>{mesh, nurb, patch, curve, surface, subdiv, laterPatch})
        ASSERT_TRUE(node->AddNodeAttribute(attribute));

    // The default is the mesh: each getter falls back to its first match.
    EXPECT_EQ(node->GetNurb(), nurb);
    EXPECT_EQ(node->GetPatch(), patch);
    EXPECT_EQ(node->GetNurbsCurve(), curve);
    EXPECT_EQ(node->GetNurbsSurface(), surface);
    EXPECT_EQ(node->GetSubdiv(), subdiv);
    // Once laterPatch is the default it wins over the patch added earlier, so the default is
    // preferred whenever its type fits.
    ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(6));
    EXPECT_EQ(node->GetPatch(), laterPatch);
}

}  // namespace
