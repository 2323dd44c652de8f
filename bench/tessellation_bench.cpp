// Patch and NURBS tessellation against a plain loop doing the core of the
// same work in the same run.
//
// TriangulatePatch (open cubic B-spline) and TriangulateNurb (clamped
// cubic, weights other than 1) of 100 x 100 control points at step 4:
// about 150,000 grid points and 300,000 triangles with four UVs per cell,
// and a skin of 4 clusters rebuilt on the grid. The floor samples the same
// grid from precomputed basis values into plain arrays and writes the same
// triangle corners and UVs into plain arrays. Goal: within 5x. Each is
// measured again without the skin, to show what the skin transfer costs.

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/surfacedirections.h"

#include <cstdio>
#include <vector>

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurfaceevaluator.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

using bench::Compare;
using bench::Escape;
using bench::PlainDirection;
using bench::SurfaceControlPoint;

namespace {

// Times the converter's triangulation of two square surfaces, a patch and a rational one, against
// a plain loop that must produce as many triangles. The benchmark body fills each surface and,
// beside it, a control array for the loop, both with point (u, v) at v * kControl + u.
// CompareTessellation then checks the counts and times the two sides. One PlainDirection table
// serves u and v alike, which holds only because both directions share kControl and kStep.
constexpr int kControl = 100;
// Samples per segment. 100 control points make 97 segments, so a direction has 97 * 4 + 1 = 389
// samples, the extra one closing the last segment.
constexpr int kStep = 4;
constexpr int kClusters = 4;

// Cluster c holds the control points of quarter c of the grid, and the
// point after it with half the weight.
void AddSkin(KRudSdkManager* manager, KRudGeometry& surface)
{
    KRudSkin* skin = KRudSkin::Create(manager, "skin");
    surface.AddDeformer(skin);
    const int points = kControl * kControl;
    for (int c = 0; c < kClusters; ++c) {
        KRudCluster* cluster = KRudCluster::Create(manager, "cluster");
        // Multiplying before dividing leaves no gap between the quarters: of 10,000 points cluster
        // 1 takes 2500 to 4999, and then point 5000 at weight 0.5, which cluster 2 also holds at
        // 1.
        const int first = c * points / kClusters;
        const int last = (c + 1) * points / kClusters;
        for (int i = first; i < last; ++i) cluster->AddControlPointIndex(i, 1.0);
        // The last cluster ends with the grid, so there is no point after it; without the test
        // index 10,000 would be added.
        if (last < points) cluster->AddControlPointIndex(last, 0.5);
        KRudProperty(skin->GetRootProperty()).ConnectSrcObject(cluster);
    }
}

// The floor's output. mCorners holds three point indices per triangle; the UVs of a cell are not
// shared with its neighbours. One instance is filled again and again, so later fills reuse the
// storage of the first.
struct PlainMesh {
    std::vector<KRudVector4> mPoints;
    std::vector<KRudVector4> mNormals;
    std::vector<int> mCorners;
    std::vector<KRudVector2> mUVs;
};

// The floor: the rational grid from the basis values, then two triangles
// and four UVs per cell.
void TessellatePlain(const PlainDirection& d, const std::vector<KRudVector4>& control, PlainMesh& out)
{
    const int n = d.Samples();
    out.mPoints.resize(size_t(n) * n);
    out.mNormals.resize(size_t(n) * n);
    size_t at = 0;
    for (int gv = 0; gv < n; ++gv) {
        const double* bv = &d.mValues[4 * size_t(gv)];
        const double* dv = &d.mDerivatives[4 * size_t(gv)];
        for (int gu = 0; gu < n; ++gu, ++at) {
            const double* bu = &d.mValues[4 * size_t(gu)];
            const double* du = &d.mDerivatives[4 * size_t(gu)];
            double p[4] = {0, 0, 0, 0}, tu[4] = {0, 0, 0, 0}, tv[4] = {0, 0, 0, 0};
            for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b) {
                    // Rows follow v and columns follow u. Sample gu = 5 lies in segment 1 and
                    // reads columns 1 to 4; the last sample, 388, starts at 96 and reads columns
                    // 96 to 99, so the window stays inside the grid.
                    const KRudVector4& x = control[size_t(d.mStarts[gv] + a) * kControl + d.mStarts[gu] + b];
                    const double w = x[3];
                    // The weight enters all three products, so component 3 of p, tu and tv gathers
                    // the sum of the weights and its two derivatives, which the division below
                    // needs.
                    const double weights[3] = {bv[a] * bu[b] * w, bv[a] * du[b] * w, dv[a] * bu[b] * w};
                    for (int c = 0; c < 3; ++c) {
                        p[c] += weights[0] * x[c];
                        tu[c] += weights[1] * x[c];
                        tv[c] += weights[2] * x[c];
                    }
                    p[3] += weights[0];
                    tu[3] += weights[1];
                    tv[3] += weights[2];
                }
            }
            for (int c = 0; c < 3; ++c) {
                // The point is divided first because the tangents use the finished value: by the
                // quotient rule the slope of P / W is (P' - (P / W) * W') / W. With P = 4, W = 2,
                // P' = 6 and W' = 1 that is (6 - 2 * 1) / 2 = 2.
                p[c] /= p[3];
                tu[c] = (tu[c] - p[c] * tu[3]) / p[3];
                tv[c] = (tv[c] - p[c] * tv[3]) / p[3];
            }
            out.mPoints[at] = KRudVector4(p[0], p[1], p[2], 1.0);
            // The cross product of tv and tu, in that order, to agree with the corner order below,
            // which goes along v before u. It is not scaled to unit length.
            out.mNormals[at] = KRudVector4(tv[1] * tu[2] - tv[2] * tu[1], tv[2] * tu[0] - tv[0] * tu[2],
                                           tv[0] * tu[1] - tv[1] * tu[0], 1.0);
        }
    }
    out.mCorners.clear();
    out.mUVs.clear();
    // A double, so that the UV divisions below are not integer divisions, which would give 0
    // everywhere but at the far edge.
    const double denominator = n - 1;
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            const int p00 = j * n + i;
            // The cell is split along the diagonal from p00 + n to p00 + 1, and both triangles
            // turn the same way. With n = 389 the first cell gives 0, 389, 1 and 1, 389, 390.
            const int cell[6] = {p00, p00 + n, p00 + 1, p00 + 1, p00 + n, p00 + n + 1};
            out.mCorners.insert(out.mCorners.end(), cell, cell + 6);
            out.mUVs.emplace_back(i / denominator, j / denominator);
            out.mUVs.emplace_back((i + 1) / denominator, j / denominator);
            out.mUVs.emplace_back(i / denominator, (j + 1) / denominator);
            out.mUVs.emplace_back((i + 1) / denominator, (j + 1) / denominator);
        }
    }
}

template <typename Triangulate>
void CompareTessellation(const char* name, Triangulate triangulate,
                         const PlainDirection& direction, const std::vector<KRudVector4>& control)
{
    // An untimed trial run on both sides. A null mesh counts as 0 triangles and so fails the
    // comparison below, which keeps the timed code, where the mesh is used unchecked, from being
    // reached.
    KRudMesh* check = triangulate();
    const int triangles = check ? check->GetPolygonCount() : 0;
    if (check) check->Destroy(true);
    PlainMesh plain;
    TessellatePlain(direction, control, plain);
    if (triangles != int(plain.mCorners.size() / 3)) {
        std::printf("%s: %d triangles, floor %d\n", name, triangles, int(plain.mCorners.size() / 3));
        return;
    }
    // The measured side includes destroying the mesh, since a new one is made in each call; the
    // floor overwrites the same arrays.
    Compare(name, triangles,
            [&] {
                KRudMesh* mesh = triangulate();
                Escape(mesh);
                mesh->Destroy(true);
            },
            [&] {
                TessellatePlain(direction, control, plain);
                Escape(plain);
            },
            3);
    std::printf("%-34s %d triangles, %d grid points\n", "", triangles, int(plain.mPoints.size()));
}

}  // namespace

RUD_BENCHMARK("tessellation")
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudGeometryConverter converter(manager);

    std::vector<KRudVector4> plainControl;
    KRudPatch* patch = KRudPatch::Create(manager, "patch");
    patch->InitControlPoints(kControl, KRudPatch::eBSPLINE, kControl, KRudPatch::eBSPLINE);
    patch->SetStep(kStep, kStep);
    for (int v = 0; v < kControl; ++v)
        for (int u = 0; u < kControl; ++u) {
            // The patch gets weight 0, but the floor's copy takes the default 1: the floor
            // multiplies by the weight and divides by the sum, so zeros there would end in 0 / 0.
            patch->SetControlPointAt(SurfaceControlPoint(u, v, 0.0), v * kControl + u);
            plainControl.push_back(SurfaceControlPoint(u, v));
        }
    AddSkin(manager, *patch);
    const auto triangulatePatch = [&] { return converter.TriangulatePatch(patch); };
    const PlainDirection patchDirection = bench::PatchDirection(kControl, kStep);
    CompareTessellation("TriangulatePatch (per triangle)", triangulatePatch, patchDirection, plainControl);
    // The lambda holds the patch by reference, so once its only deformer is gone the same call
    // measures the bare surface.
    patch->GetDeformer(0)->Destroy(true);
    CompareTessellation("  the same without the skin", triangulatePatch, patchDirection, plainControl);

    std::vector<KRudVector4> weighted;
    KRudNurb* nurb = KRudNurb::Create(manager, "nurb");
    nurb->SetOrder(4, 4);
    nurb->InitControlPoints(kControl, KRudNurbsParameters::eOPEN, kControl, KRudNurbsParameters::eOPEN);
    nurb->SetStep(kStep, kStep);
    const std::vector<double> knots = bench::ClampedCubicKnots(kControl);
    // The vector holds 3 + 98 + 3 = 104 knots, which is 100 control points plus the order 4. They
    // are written straight into the surface's own arrays, so the order and the control point
    // counts have to be set before this.
    std::copy(knots.begin(), knots.end(), nurb->GetUKnotVector());
    std::copy(knots.begin(), knots.end(), nurb->GetVKnotVector());
    for (int v = 0; v < kControl; ++v)
        for (int u = 0; u < kControl; ++u) {
            // Weights run from 1.0 to 1.4. As a row has 100 points, a multiple of 5, the weight
            // depends on u alone: column 7 has 1.2 in every row. The floor expects x, y and z not
            // yet multiplied by it.
            const KRudVector4 point = SurfaceControlPoint(u, v, 1.0 + 0.1 * ((v * kControl + u) % 5));
            nurb->SetControlPointAt(point, v * kControl + u);
            weighted.push_back(point);
        }
    AddSkin(manager, *nurb);
    const auto triangulateNurb = [&] { return converter.TriangulateNurb(nurb); };
    // Built from the same knot vector that was copied into the surface. Its 96 spans of 4 samples
    // and a last one of 5 give 389 again, so the triangle counts can match.
    const PlainDirection nurbsDirection = bench::NurbsDirection(knots, kControl, kStep);
    CompareTessellation("TriangulateNurb (per triangle)", triangulateNurb, nurbsDirection, weighted);
    nurb->GetDeformer(0)->Destroy(true);
    CompareTessellation("  the same without the skin", triangulateNurb, nurbsDirection, weighted);

    manager->Destroy();
    return 0;
}
