/*
 * Checks how KRudGeometryConverter samples patches and NURBS surfaces into triangle meshes. The
 * fixture builds 4 x 4 surfaces, open or closed in U; tests triangulate them and derive the
 * expected counts, indices and UVs from the grid, whose points are numbered row by row with U
 * fastest. Skins are checked in two ways: by the weights each mesh point receives in total, and
 * against a second, simpler calculation through KRudWeightedMapping. Further tests cover shapes,
 * surfaces that cannot be sampled, and replacing the geometry of a node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurfaceevaluator.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"
#include "tests/krudplugins/geometry/krudgeometrytestsupport.h"

using namespace rudsdk_20102;

namespace {

using Ints = std::vector<int>;

// Both builders number control point (u, v) as v * 4 + u, the same U-fastest order as the grid of
// the mesh, so points of the two can be matched by arithmetic.
class TessellationTest : public GeometryTest {
protected:
    // A bicubic Bezier patch of 4 x 4 points over a wavy square, steps 4.
    KRudPatch* BezierPatch(bool uClosed = false)
    {
        KRudPatch* patch = KRudPatch::Create(mManager, "patch");
        // The closed form uses a B-spline in U while V stays Bezier, so only the U direction wraps
        // round.
        patch->InitControlPoints(4, uClosed ? KRudPatch::eBSPLINE : KRudPatch::eBEZIER, 4, KRudPatch::eBEZIER);
        patch->SetStep(4, 4);
        patch->SetClosed(uClosed, false);
        for (int v = 0; v < 4; ++v)
            for (int u = 0; u < 4; ++u) {
                // Closed in U: the points go round a circle.
                const double angle = u * M_PI / 2;
                // Four quarter turns place the closed points at 0, 90, 180 and 270 degrees; the
                // start is not repeated, since closing the surface joins the last point to the
                // first.
                const KRudVector4 point = uClosed ? KRudVector4(std::cos(angle), std::sin(angle), v, 0.0)
                                                  : KRudVector4(u, v, (u + v) % 2, 0.0);
                patch->SetControlPointAt(point, v * 4 + u);
            }
        return patch;
    }

    // A bicubic NURBS of 4 x 4 points with the type in U, steps 4, weights
    // 2 (a closed vector has count + order + 1 knots, the others their own
    // rule), uniform knots.
    KRudNurb* Nurb(int uType)
    {
        KRudNurb* nurb = KRudNurb::Create(mManager, "nurb");
        // The orders come before InitControlPoints because the length of the knot vectors depends
        // on them; the loop over U knots uses the resulting count.
        nurb->SetOrder(4, 4);
        EXPECT_TRUE(nurb->InitControlPoints(4, uType, 4, KRudNurbsParameters::eOPEN));
        nurb->SetStep(4, 4);
        for (int i = 0; i < nurb->GetUKnotCount(); ++i) nurb->GetUKnotVector()[i] = i;
        // Four open points of order 4 need 4 + 4 = 8 knots. Four equal knots at each end leave one
        // span, from 0 to 1.
        const double clamped[8] = {0, 0, 0, 0, 1, 1, 1, 1};
        std::copy(clamped, clamped + 8, nurb->GetVKnotVector());
        for (int v = 0; v < 4; ++v)
            for (int u = 0; u < 4; ++u) {
                const double angle = u * M_PI / 2;
                // All weights are 2, so they cancel out in the rational sum. A sampler that forgot
                // to divide by them would give points twice as far out.
                nurb->SetControlPointAt(KRudVector4(std::cos(angle), std::sin(angle), v, 2.0), v * 4 + u);
            }
        return nurb;
    }

    // Goes from a polygon corner through the index array to the UV itself, as the element is
    // indexed per polygon corner.
    static KRudVector2 CornerUV(KRudMesh& mesh, int polygon, int corner)
    {
        KRudLayerElementUV* uvs = mesh.GetLayer(0)->GetUVs();
        return uvs->GetDirectArray().GetAt(mesh.GetTextureUVIndex(polygon, corner));
    }
    // Requires one normal per control point and w = 1 in both. The counts are compared before the
    // loop reads the normals. A failed ASSERT only leaves this helper; the calling test goes on.
    static void ExpectWOne(KRudGeometryBase& geometry)
    {
        KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
        ASSERT_TRUE(geometry.GetNormals(&normals));
        ASSERT_EQ(normals->GetCount(), geometry.GetControlPointsCount());
        for (int i = 0; i < geometry.GetControlPointsCount(); ++i) {
            ASSERT_EQ(geometry.GetControlPoints()[i][3], 1.0) << i;
            ASSERT_EQ(normals->GetAt(i)[3], 1.0) << i;
        }
    }
    // Gives the cluster a bone of its own, so a rebuilt cluster can be matched to its source by
    // the link.
    KRudCluster* AddCluster(KRudSkin& skin, const std::vector<std::pair<int, double>>& weights, int mode)
    {
        KRudCluster* cluster = KRudCluster::Create(mManager, "cluster");
        for (const auto& [index, weight] : weights) cluster->AddControlPointIndex(index, weight);
        cluster->SetLinkMode(mode);
        cluster->SetLink(Node("bone"));
        KRudProperty(skin.GetRootProperty()).ConnectSrcObject(cluster);
        return cluster;
    }
    // Returns null when the geometry has no skin, which the tests assert on before using it.
    static KRudSkin* SkinOf(const KRudGeometry& geometry)
    {
        return KRudCast<KRudSkin>(geometry.GetDeformerOfType(0, KRudDeformer::eSKIN));
    }
};

// The open patch becomes 13 x 13 = 169 points, hence 12 x 12 cells of two triangles, 288 in all.
TEST_F(TessellationTest, OpenBezierPatchGivesAGridOfTrianglesAndUVs)
{
    KRudPatch* patch = BezierPatch();
    KRudGeometryConverter converter(mManager);
    KRudMesh* mesh = converter.TriangulatePatch(patch);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetControlPointsCount(), 169);
    EXPECT_EQ(mesh->GetPolygonCount(), 288);
    ExpectWOne(*mesh);
    // The grid corners are the patch corners.
    for (const auto& [grid, control] : std::map<int, int>{{0, 0}, {12, 3}, {156, 12}, {168, 15}})
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(mesh->GetControlPoints()[grid][axis], patch->GetControlPoints()[control][axis], 1e-9);

    KRudLayerElementUV* uvs = mesh->GetLayer(0)->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetMappingMode(), KRudLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(uvs->GetReferenceMode(), KRudLayerElement::eINDEX_TO_DIRECT);
    // The UVs are stored per cell, four for each: 144 x 4 = 576. That is fewer than the 864
    // triangle corners, because the two triangles of a cell share them.
    ASSERT_EQ(uvs->GetDirectArray().GetCount(), 576);
    double low = 1, high = 0;
    for (int i = 0; i < 576; ++i)
        for (int axis = 0; axis < 2; ++axis) {
            low = std::min(low, uvs->GetDirectArray().GetAt(i)[axis]);
            high = std::max(high, uvs->GetDirectArray().GetAt(i)[axis]);
        }
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 1.0);
    // First cell: (P00, P01, P10) and (P10, P01, P11), UVs of their corners.
    const std::vector<Ints> polygons = Polygons(*mesh);
    // A row has 13 points, so the neighbour in V of point 0 is point 13. The cell's corners are 0,
    // 1, 13 and 14, and its two triangles share the side between 1 and 13.
    EXPECT_EQ(polygons[0], (Ints{0, 13, 1}));
    EXPECT_EQ(polygons[1], (Ints{1, 13, 14}));
    // Corner 2 of the second triangle is point 14, one cell along in U and in V, and there are 12
    // cells each way.
    EXPECT_EQ(CornerUV(*mesh, 1, 2)[0], 1.0 / 12);
    EXPECT_EQ(CornerUV(*mesh, 1, 2)[1], 1.0 / 12);
    // The patch is left as it was.
    EXPECT_EQ(patch->GetControlPointsCount(), 16);
}

// When U is closed a row of nu points has nu cells, since the last cell runs back to the first
// point. V is open, so its 13 points give 12 rows of cells.
TEST_F(TessellationTest, PatchClosedInUJoinsItsLastColumnToTheFirst)
{
    KRudGeometryConverter converter(mManager);
    KRudMesh* mesh = converter.TriangulatePatch(BezierPatch(true));
    ASSERT_NE(mesh, nullptr);
    const int nv = 13;
    // V is sampled as in the open patch, so 13 divides the point count and the quotient is the
    // number of points in a row.
    ASSERT_EQ(mesh->GetControlPointsCount() % nv, 0);
    const int nu = mesh->GetControlPointsCount() / nv;
    ASSERT_GT(nu, 2);
    EXPECT_EQ(mesh->GetPolygonCount(), 2 * nu * (nv - 1));
    // The closing cell of row 0 is the last of the row's cells.
    const int closing = 2 * (nu - 1);
    // The last cell of row 0 starts at point nu - 1. Its neighbour in U is point 0, not nu, which
    // would be the start of the next row.
    EXPECT_EQ(Polygons(*mesh)[closing], (Ints{nu - 1, 2 * nu - 1, 0}));
    EXPECT_NEAR(CornerUV(*mesh, closing, 0)[0], (nu - 1.0) / nu, 1e-12);
    // This corner is point 0, which has U = 0 in the first cell but needs U = 1 here, or the
    // texture would run backwards across the closing cell. Separate UVs per cell make both values
    // possible.
    EXPECT_EQ(CornerUV(*mesh, closing, 2)[0], 1.0);
    // No grid point of a row is repeated at the seam.
    for (int a = 0; a < nu; ++a)
        for (int b = a + 1; b < nu; ++b) {
            const KRudVector4& p = mesh->GetControlPoints()[a];
            const KRudVector4& q = mesh->GetControlPoints()[b];
            EXPECT_GT(std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]), 1e-6) << a << " " << b;
        }
}

// In a 2 x 2 grid the points are 0 and 1 in the first row, 2 and 3 in the second. Reversing
// exchanges the last two corners of each triangle: (0, 2, 1) becomes (0, 1, 2), and (1, 2, 3)
// becomes (1, 3, 2).
TEST_F(TessellationTest, ReverseWindingFlipsBothTrianglesOfACell)
{
    KRudGeometryConverter converter(mManager);
    const std::vector<std::pair<bool, std::vector<Ints>>> cases = {
        {false, {{0, 2, 1}, {1, 2, 3}}},
        {true, {{0, 1, 2}, {1, 3, 2}}},
    };
    for (const auto& [reverse, expected] : cases) {
        KRudMesh* mesh = Mesh();
        mesh->InitControlPoints(4);
        converter.BuildMeshFromGrid(mesh, 2, 2, false, false, reverse);
        EXPECT_EQ(Polygons(*mesh), expected) << reverse;
        // One cell gives four UVs, whichever way its triangles wind.
        EXPECT_EQ(mesh->GetTextureUVCount(), 4);
    }
}

TEST_F(TessellationTest, NurbsPointsAndNormalsHaveWOneAndClosedTypesCloseTheGrid)
{
    // Periodic and closed close U; the closed cubic's vector holds only
    // count + order + 1 knots, which the closed sampling must not read
    // past (ASan watches the vector). A type outside the three has an open
    // vector and is sampled open.
    KRudGeometryConverter converter(mManager);
    for (int type : Ints{KRudNurbsParameters::ePERIODIC, KRudNurbsParameters::eCLOSED, KRudNurbsParameters::eOPEN, 7}) {
        KRudNurb* nurb = Nurb(type);
        KRudMesh* mesh = converter.TriangulateNurb(nurb);
        ASSERT_NE(mesh, nullptr) << type;
        ExpectWOne(*mesh);
        const int nv = 5;  // one clamped span, open: 4 + 1
        ASSERT_EQ(mesh->GetControlPointsCount() % nv, 0) << type;
        // The number of columns depends on the U type, so it is taken from the point count and not
        // written as a constant.
        const int nu = mesh->GetControlPointsCount() / nv;
        const bool closed = type == KRudNurbsParameters::ePERIODIC || type == KRudNurbsParameters::eCLOSED;
        // A closed U has as many cells as points in a row, an open one has one less. With 5 x 5
        // open points that makes 2 x 4 x 4 = 32 triangles.
        EXPECT_EQ(mesh->GetPolygonCount(), 2 * (nu - (closed ? 0 : 1)) * (nv - 1)) << type;
        if (closed) {
            // Corner 2 of the first triangle in the closing cell of row 0 must lead back to point
            // 0.
            EXPECT_EQ(Polygons(*mesh)[2 * (nu - 1)][2], 0) << type;
        }
        // Weights of 2 everywhere give the points of the plain B-spline:
        // within the unit cylinder's hull.
        for (int i = 0; i < mesh->GetControlPointsCount(); ++i)
            ASSERT_LE(std::hypot(mesh->GetControlPoints()[i][0], mesh->GetControlPoints()[i][1]), 1.0 + 1e-9);
    }
}

// The weights of each mesh point over the clusters of the mesh's skin,
// checking that every cluster lists its points once, in increasing order.
std::map<int, double> WeightSums(const KRudSkin& skin, int points)
{
    // Only points listed by some cluster get an entry, so the size of the map is the number of
    // skinned points.
    std::map<int, double> sums;
    for (int c = 0; c < skin.GetClusterCount(); ++c) {
        const KRudCluster* cluster = skin.GetCluster(c);
        // Starting at -1 lets point 0 pass while a negative index fails. The strict comparison
        // below also catches a point listed twice.
        int previous = -1;
        for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k) {
            const int point = cluster->GetControlPointIndices()[k];
            EXPECT_GT(point, previous);
            EXPECT_LT(point, points);
            previous = point;
            sums[point] += cluster->GetControlPointWeights()[k];
        }
    }
    return sums;
}

// Weights under eNORMALIZE are relative, so the rebuilt clusters hold the shares already worked
// out and are marked eTOTAL1. Point 6 has 7.0 in one cluster and 0.5 in the other, which makes
// shares of 7.0 / 7.5 and 0.5 / 7.5.
TEST_F(TessellationTest, NormalizeSkinBecomesTotalOneClustersSummingToOne)
{
    KRudPatch* patch = BezierPatch();
    KRudSkin* skin = KRudSkin::Create(mManager, "skin");
    skin->SetDeformAccuracy(20);
    patch->AddDeformer(skin);
    // Every point skinned, point 6 by both; index 99 names no point.
    std::vector<std::pair<int, double>> first, second;
    for (int i = 0; i <= 6; ++i) first.emplace_back(i, 1.0 + i);
    for (int i = 6; i < 16; ++i) second.emplace_back(i, 0.5);
    // The large weight on a point that does not exist would upset the sums if it were counted.
    second.emplace_back(99, 7.0);
    AddCluster(*skin, first, KRudCluster::eNORMALIZE);
    AddCluster(*skin, second, KRudCluster::eNORMALIZE);

    KRudGeometryConverter converter(mManager);
    KRudMesh* mesh = converter.TriangulatePatch(patch);
    ASSERT_NE(mesh, nullptr);
    KRudSkin* rebuilt = SkinOf(*mesh);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, skin);
    EXPECT_EQ(rebuilt->GetDeformAccuracy(), 20);
    ASSERT_EQ(rebuilt->GetClusterCount(), 2);
    for (int c = 0; c < 2; ++c) {
        // The order of the clusters is kept, so the links can be compared by position.
        EXPECT_EQ(rebuilt->GetCluster(c)->GetLinkMode(), KRudCluster::eTOTAL1);
        EXPECT_EQ(rebuilt->GetCluster(c)->GetLink(), skin->GetCluster(c)->GetLink());
    }
    const std::map<int, double> sums = WeightSums(*rebuilt, 169);
    // All 16 control points are skinned, so none of the 169 mesh points may be missing from the
    // map.
    EXPECT_EQ(sums.size(), 169u);
    for (const auto& [point, sum] : sums) EXPECT_NEAR(sum, 1.0, 1e-9) << point;
    // The patch keeps its skin and clusters.
    EXPECT_EQ(SkinOf(*patch), skin);
    // Ten points from 6 to 15 and the stray index 99 make 11 entries, so the source list was not
    // tidied up.
    EXPECT_EQ(skin->GetCluster(1)->GetControlPointIndicesCount(), 11);
}

// On an edge of a Bezier patch the inner control points have no influence. The border points of
// the mesh should therefore be missing from the cluster, not listed with weight 0.
TEST_F(TessellationTest, MeshPointsNoClusterReachesAreInNone)
{
    KRudPatch* patch = BezierPatch();
    KRudSkin* skin = KRudSkin::Create(mManager, "skin");
    patch->AddDeformer(skin);
    // Interior points only: the grid's border depends on border points.
    AddCluster(*skin, {{5, 1.0}, {6, 1.0}, {9, 1.0}, {10, 1.0}}, KRudCluster::eADDITIVE);

    KRudGeometryConverter converter(mManager);
    KRudMesh* mesh = converter.TriangulatePatch(patch);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(SkinOf(*mesh), nullptr);
    ASSERT_EQ(SkinOf(*mesh)->GetClusterCount(), 1);
    EXPECT_EQ(SkinOf(*mesh)->GetCluster(0)->GetLinkMode(), KRudCluster::eADDITIVE);
    const std::map<int, double> sums = WeightSums(*SkinOf(*mesh), 169);
    // These are the four grid corners, the middle of the first row (6) and the middle of the first
    // column (6 x 13 = 78).
    for (int point : {0, 6, 12, 78, 156, 168}) EXPECT_EQ(sums.count(point), 0u) << point;
    // Point 84 is 6 x 13 + 6, the centre of the grid, which the inner control points do reach.
    EXPECT_EQ(sums.count(84), 1u);
}

// Per cluster of the skin the weights its mesh points get, the plain way:
// the surface evaluated into a weighted mapping normalised per mesh point,
// then for each cluster point and each of its links |w x v| summed.
std::vector<std::map<int, double>> WeightsThroughMapping(KRUDSurfaceEvaluator& evaluator, const KRudSkin& skin,
                                                         int controlPoints, int gridPoints)
{
    // Control points are the source side and grid points the destination side; the loops below
    // rely on that to walk from a control point to the mesh points it affects.
    KRudWeightedMapping mapping(controlPoints, gridPoints);
    EXPECT_TRUE(evaluator.Evaluate(&mapping));
    // Makes the links arriving at each mesh point add up to one, which turns them into fractions
    // of the control points.
    mapping.Normalize(KRudWeightedMapping::eDESTINATION, true);
    // The first cluster decides the mode for the whole skin, so the skin must have at least one
    // cluster.
    const bool normalize = skin.GetCluster(0)->GetLinkMode() == KRudCluster::eNORMALIZE;
    // The total of |w| per control point over all clusters, which is the divisor in normalize
    // mode. Indices outside the surface are left out here and again below.
    std::vector<double> sums(size_t(controlPoints), 0.0);
    for (int c = 0; c < skin.GetClusterCount(); ++c) {
        const KRudCluster* cluster = skin.GetCluster(c);
        for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k) {
            const int point = cluster->GetControlPointIndices()[k];
            if (point >= 0 && point < controlPoints)
                sums[size_t(point)] += std::fabs(cluster->GetControlPointWeights()[k]);
        }
    }
    std::vector<std::map<int, double>> weights(size_t(skin.GetClusterCount()));
    for (int c = 0; c < skin.GetClusterCount(); ++c) {
        const KRudCluster* cluster = skin.GetCluster(c);
        for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k) {
            const int point = cluster->GetControlPointIndices()[k];
            if (point < 0 || point >= controlPoints) continue;
            const double given = cluster->GetControlPointWeights()[k];
            // Point 9 is listed in one cluster with 1.0 and 0.25, so its total is 1.25 and the
            // entries become 0.8 and 0.2. Adding them up gives 1 again, so listing a point twice
            // does no harm.
            const double weight = normalize ? given / sums[size_t(point)] : given;
            for (int m = 0; m < mapping.GetLinkCount(KRudWeightedMapping::eSOURCE, point); ++m) {
                const KRudWeightedLink& link = mapping.GetLink(KRudWeightedMapping::eSOURCE, point, m);
                // Absolute values are summed, so a weight of -1.5 counts as 1.5 in additive mode;
                // as the only entry of its point it counts as 1 in normalize mode.
                weights[size_t(c)][link.mIndex] += std::fabs(weight * link.mWeight);
            }
        }
    }
    return weights;
}

TEST_F(TessellationTest, SkinWeightsAreThoseOfTheEvaluationMapping)
{
    // A patch closed in U and a periodic NURBS of uneven weights, whose
    // windows wrap round the seam, each with a shape evaluated before the
    // skin; clusters listing their points out of order, one twice, one
    // past the surface, with a negative weight; both link modes.
    KRudGeometryConverter converter(mManager);
    for (bool nurbs : {false, true}) {
        for (int mode : Ints{KRudCluster::eNORMALIZE, KRudCluster::eADDITIVE}) {
            SCOPED_TRACE(testing::Message() << (nurbs ? "NURBS" : "patch") << " mode " << mode);
            KRudGeometry* surface = nullptr;
            std::unique_ptr<KRUDSurfaceEvaluator> evaluator;
            // These buffers are declared outside the branch because the evaluator is given their
            // addresses and only runs later, in WeightsThroughMapping.
            std::vector<double> weights(16), homogeneous(3 * 16);
            if (nurbs) {
                KRudNurb* nurb = Nurb(KRudNurbsParameters::ePERIODIC);
                // The weights 1.0, 1.25 and 1.5 repeat along the points and are written to the
                // surface and to the evaluator's buffer alike, so both calculations start from the
                // same numbers.
                for (int i = 0; i < 16; ++i) nurb->GetControlPoints()[i][3] = weights[size_t(i)] = 1.0 + 0.25 * (i % 3);
                std::unique_ptr<KRUDNURBSurfaceEvaluator> nurbsEvaluator(CreateNurbsEvaluator(4, 4));
                nurbsEvaluator->SetData(KRUDNURBSurfaceEvaluator::eU_KNOTS, nurb->GetUKnotVector());
                nurbsEvaluator->SetData(KRUDNURBSurfaceEvaluator::eV_KNOTS, nurb->GetVKnotVector());
                nurbsEvaluator->SetData(KRUDNURBSurfaceEvaluator::eWEIGHTS, weights.data());
                nurbsEvaluator->SetData(KRUDNURBSurfaceEvaluator::eHOMOGENEOUS_POINTS, homogeneous.data());
                evaluator = std::move(nurbsEvaluator);
                surface = nurb;
            } else {
                surface = BezierPatch(true);
                evaluator.reset(CreatePatchEvaluator(KRudPatch::eBSPLINE, KRudPatch::eBEZIER));
            }
            evaluator->SetUClosed(true);
            // The evaluator reads the control points of the very surface that is converted, so any
            // difference in the weights comes from the skin calculation.
            evaluator->SetControlPoints(surface->GetControlPoints(), 4, 4);
            KRudShape* shape = KRudShape::Create(mManager, "shape");
            shape->InitControlPoints(16);
            // The shape has the full 16 points, so it is sampled and not skipped; this puts
            // another evaluation before the skin is rebuilt.
            ASSERT_EQ(surface->AddShape(shape, "Shape"), 0);
            KRudSkin* skin = KRudSkin::Create(mManager, "skin");
            surface->AddDeformer(skin);
            // Point 2 is in both clusters, with 0.5 and 0.75, so in normalize mode the shares are
            // 0.4 and 0.6. Index 20 is past the 16 points and must have no effect.
            AddCluster(*skin, {{9, 1.0}, {2, 0.5}, {15, 2.0}, {0, 1.0}, {9, 0.25}, {20, 3.0}}, mode);
            AddCluster(*skin, {{5, -1.5}, {3, 1.0}, {12, 1.0}, {2, 0.75}}, mode);

            KRudMesh* mesh = nurbs ? converter.TriangulateNurb(static_cast<KRudNurb*>(surface))
                                   : converter.TriangulatePatch(static_cast<KRudPatch*>(surface));
            ASSERT_NE(mesh, nullptr);
            ASSERT_EQ(mesh->GetShapeCount(), 1);
            ASSERT_NE(SkinOf(*mesh), nullptr);
            const KRudSkin& rebuilt = *SkinOf(*mesh);
            ASSERT_EQ(rebuilt.GetClusterCount(), 2);
            const int gridPoints = mesh->GetControlPointsCount();
            const std::vector<std::map<int, double>> expected =
                WeightsThroughMapping(*evaluator, *skin, 16, gridPoints);
            for (int c = 0; c < 2; ++c) {
                const KRudCluster& cluster = *rebuilt.GetCluster(c);
                std::map<int, double> got;
                for (int k = 0; k < cluster.GetControlPointIndicesCount(); ++k) {
                    const int* points = cluster.GetControlPointIndices();
                    ASSERT_TRUE(k == 0 || points[k - 1] < points[k]);
                    got[cluster.GetControlPointIndices()[k]] = cluster.GetControlPointWeights()[k];
                }
                // The reference may hold entries of weight zero, while the converter lists only
                // points it reaches, so zeros are dropped before the sizes are compared.
                std::map<int, double> reached;
                for (const auto& [point, weight] : expected[size_t(c)])
                    if (weight != 0.0) reached[point] = weight;
                ASSERT_EQ(got.size(), reached.size()) << c;
                EXPECT_GT(got.size(), 0u);
                for (const auto& [point, weight] : reached) {
                    ASSERT_EQ(got.count(point), 1u) << c << " " << point;
                    // The tolerance is relative to the weight, so small weights are checked as
                    // strictly as large ones.
                    EXPECT_NEAR(got[point], weight, 1e-12 * weight) << c << " " << point;
                }
            }
        }
    }
}

// A shape is sampled like the surface itself, and must have as many control points as the surface
// to be used.
TEST_F(TessellationTest, ShapesAreSampledUnderTheirNamesAndShortOnesSkipped)
{
    KRudPatch* patch = BezierPatch();
    KRudShape* raised = KRudShape::Create(mManager, "raised");
    raised->InitControlPoints(16);
    for (int i = 0; i < 16; ++i)
        raised->SetControlPointAt(patch->GetControlPoints()[i] + KRudVector4(0, 0, 5, 0), i);
    KRudShape* shortShape = KRudShape::Create(mManager, "short");
    // One point short of the 16 the patch has, so this shape is left out and Flat moves up from
    // index 2 to index 1.
    shortShape->InitControlPoints(15);
    KRudShape* flat = KRudShape::Create(mManager, "flat");
    flat->InitControlPoints(16);
    ASSERT_EQ(patch->AddShape(raised, "Raised"), 0);
    ASSERT_EQ(patch->AddShape(shortShape, "Short"), 1);
    ASSERT_EQ(patch->AddShape(flat, "Flat"), 2);

    KRudGeometryConverter converter(mManager);
    KRudMesh* mesh = converter.TriangulatePatch(patch);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetShapeCount(), 2);
    EXPECT_STREQ(mesh->GetShapeName(0), "Raised");
    EXPECT_STREQ(mesh->GetShapeName(1), "Flat");
    for (int s = 0; s < 2; ++s) {
        KRudShape* shape = mesh->GetShape(s);
        ASSERT_EQ(shape->GetControlPointsCount(), 169);
        ExpectWOne(*shape);
    }
    for (int i = 0; i < 169; ++i) {
        // The influences on a sampled point add up to one, so raising all control points by 5
        // raises each sampled point by exactly 5, apart from rounding.
        EXPECT_NEAR(mesh->GetShape(0)->GetControlPoints()[i][2], mesh->GetControlPoints()[i][2] + 5, 1e-9) << i;
        EXPECT_EQ(mesh->GetShape(1)->GetControlPoints()[i][2], 0.0) << i;
    }
}

// A surface that cannot be sampled is answered with null, the same result as for a null surface.
TEST_F(TessellationTest, SurfacesThatCannotBeSampledGiveNoMesh)
{
    KRudGeometryConverter converter(mManager);
    EXPECT_EQ(converter.TriangulatePatch(nullptr), nullptr);
    EXPECT_EQ(converter.TriangulateNurb(nullptr), nullptr);
    KRudPatch* patch = BezierPatch();
    patch->SetControlPointCount(15);  // short of its 4 x 4 grid
    EXPECT_EQ(converter.TriangulatePatch(patch), nullptr);
    KRudNurb* nurb = Nurb(KRudNurbsParameters::eOPEN);
    nurb->SetOrder(5, 4);  // four basis functions per direction at most
    // InitControlPoints is repeated because the order changed after Nurb had set up the points and
    // knots. It accepts order 5, so it is the triangulation that refuses.
    ASSERT_TRUE(nurb->InitControlPoints(4, KRudNurbsParameters::eOPEN, 4, KRudNurbsParameters::eOPEN));
    EXPECT_EQ(converter.TriangulateNurb(nurb), nullptr);
}

TEST_F(TessellationTest, TriangulateInPlaceTakesPatchesNurbsAndNurbsSurfaces)
{
    KRudGeometryConverter converter(mManager);
    KRudNode* patchNode = Node("patch");
    patchNode->SetNodeAttribute(BezierPatch());
    KRudNode* nurbNode = Node("nurb");
    nurbNode->SetNodeAttribute(Nurb(KRudNurbsParameters::eOPEN));
    KRudNode* surfaceNode = Node("surface");
    KRudNurbsSurface* surface = KRudNurbsSurface::Create(mManager, "surface");
    // Order 2 is linear, which keeps the count easy to follow: 2 points need 2 + 2 = 4 knots in U,
    // and 3 points need 5 in V.
    surface->SetOrder(2, 2);
    surface->InitControlPoints(2, KRudNurbsParameters::eOPEN, 3, KRudNurbsParameters::eOPEN);
    surface->SetStep(1, 1);
    const double u[4] = {0, 0, 1, 1};
    // The inner knot at 1 splits V into two spans, while U has one. With a step of 1 that makes 1
    // x 2 cells, or 4 triangles, and the number is the same if U and V change places on the way.
    const double v[5] = {0, 0, 1, 2, 2};
    std::copy(u, u + 4, surface->GetUKnotVector());
    std::copy(v, v + 5, surface->GetVKnotVector());
    surfaceNode->SetNodeAttribute(surface);

    // The triangles expected per node: 12 x 12 x 2 for the patch, 4 x 4 x 2 for the nurb and 1 x 2
    // x 2 for the surface.
    const std::vector<std::pair<KRudNode*, int>> cases = {{patchNode, 288}, {nurbNode, 32}, {surfaceNode, 4}};
    for (const auto& [node, triangles] : cases) {
        ASSERT_TRUE(converter.TriangulateInPlace(node)) << node->GetName();
        ASSERT_NE(node->GetMesh(), nullptr) << node->GetName();
        // The mesh must replace the old geometry on the node, so there is still a single
        // attribute.
        EXPECT_EQ(node->GetNodeAttributeCount(), 1);
        EXPECT_EQ(node->GetMesh()->GetPolygonCount(), triangles) << node->GetName();
    }
}

}  // namespace
