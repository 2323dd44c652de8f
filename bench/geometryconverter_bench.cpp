// The geometry converter and the surface evaluators against plain loops
// doing the same work in the same run.
//
// TriangulateMesh cuts a grid of a million quads (normals by polygon
// vertex, UVs by polygon vertex with IndexToDirect, materials by polygon)
// into triangles; its floor writes the same corners, normals, UV indices
// and materials into plain arrays. Goal: within 5x.
//
// Each evaluator samples 100 x 100 control points at step 4 (about 150,000
// grid points) a second time, its tables built; the floor computes the
// same points and normals from the same basis values in a plain loop.
// Goal: within 2x.

#include "bench/benchcompare.h"
#include "bench/benchregistry.h"
#include "bench/surfacedirections.h"

#include <cstdio>
#include <vector>

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurfaceevaluator.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

using bench::Compare;
using bench::Escape;
using bench::PlainDirection;

namespace {

// --- Mesh triangulation ------------------------------------------------------------

constexpr int kColumns = 1000;
constexpr int kRows = 1000;  // a million quads
constexpr int kQuads = kColumns * kRows;
// A grid has one more point than quads along each side, so this is 1001 * 1001 = 1,002,001 points,
// and neighbouring quads share them.
constexpr int kPoints = (kColumns + 1) * (kRows + 1);
constexpr int kMaterials = 7;

// Points are numbered row by row, kColumns + 1 to a row, and the corners go round the quad's edge
// rather than row by row. Quad 1000 is column 0 of row 1, so its first point is 1001 and its
// corners are 1001, 1002, 2003, 2002.
void QuadCorners(int quad, int corners[4])
{
    const int column = quad % kColumns;
    const int row = quad / kColumns;
    const int first = row * (kColumns + 1) + column;
    corners[0] = first;
    corners[1] = first + 1;
    corners[2] = first + kColumns + 2;
    corners[3] = first + kColumns + 1;
}

// The source in plain arrays.
struct PlainQuads {
    // Four entries per quad: corner c of quad q is at 4 * q + c, here and in the other per-corner
    // arrays.
    std::vector<int> mCorners;
    std::vector<KRudVector4> mNormals;  // per corner
    std::vector<int> mUVIndices;        // per corner
    std::vector<int> mMaterials;        // per polygon
};

// The triangles in plain arrays.
struct PlainTriangles {
    // Index into the per-corner arrays below where each triangle begins: 0, 3, 6 and so on.
    std::vector<int> mStarts;
    std::vector<int> mCorners;
    std::vector<KRudVector4> mNormals;
    std::vector<int> mUVIndices;
    // One entry per triangle, so both halves of a quad repeat its material.
    std::vector<int> mMaterials;
};

// Takes a polygon vertex index (0 to 4 * kQuads - 1), not a control point index, so quads that
// share a point can have different normals there. The y part repeats every 13 corners: corner 14
// gives 0.001.
KRudVector4 CornerNormal(int corner)
{
    return KRudVector4(0.0, 0.001 * (corner % 13), 1.0, 0.0);
}

// Fills the mesh and the plain arrays in the same loops, so that both sides of the comparison
// start from identical data. A change to one side needs the same change to the other.
void BuildQuads(KRudMesh& mesh, PlainQuads& plain)
{
    mesh.InitControlPoints(kPoints);
    for (int i = 0; i < kPoints; ++i) mesh.SetControlPointAt(KRudVector4(i % (kColumns + 1), i / (kColumns + 1), 0), i);
    mesh.InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
    mesh.InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    // One UV per control point, so a corner's point index can serve as its UV index as well.
    for (int i = 0; i < kPoints; ++i) mesh.AddTextureUV(KRudVector2(i % 17, i % 19));
    for (int quad = 0; quad < kQuads; ++quad) {
        mesh.BeginPolygon(quad % kMaterials);
        plain.mMaterials.push_back(quad % kMaterials);
        int corners[4];
        QuadCorners(quad, corners);
        for (int corner : corners) {
            // The first argument is the control point, the second the UV index.
            mesh.AddPolygon(corner, corner);
            plain.mCorners.push_back(corner);
            plain.mUVIndices.push_back(corner);
        }
    }
    KRudLayerElementNormal* normals = KRudLayerElementNormal::Create(&mesh, "");
    normals->SetMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX);
    KRudLayerElementArrayTemplate<KRudVector4>& items = normals->GetDirectArray();
    // The array gets its full size of 4,000,000 entries before it is locked, because the loop
    // writes through a raw pointer that cannot grow it.
    items.Resize(4 * kQuads);
    KRudVector4* block = items.GetLocked(KRudLayerElementArray::eLOCK_WRITE);
    for (int corner = 0; corner < 4 * kQuads; ++corner) {
        block[corner] = CornerNormal(corner);
        plain.mNormals.push_back(CornerNormal(corner));
    }
    // The block pointer is good only between GetLocked and this call, so all writes have to be
    // done by now.
    items.Release(&block);
    mesh.GetLayer(0)->SetNormals(normals);
}

void TriangulatePlain(const PlainQuads& quads, PlainTriangles& out)
{
    // Drops the arrays of the previous run, so each run pays for fresh memory, just as each
    // TriangulateMesh call yields a new mesh.
    out = PlainTriangles();
    const size_t corners = 6 * size_t(kQuads);
    out.mStarts.resize(2 * size_t(kQuads));
    out.mCorners.resize(corners);
    out.mNormals.resize(corners);
    out.mUVIndices.resize(corners);
    out.mMaterials.resize(2 * size_t(kQuads));
    int pattern[6];
    size_t q = 0;
    for (int quad = 0; quad < kQuads; ++quad) {
        // Fills six corner numbers within the quad, three per triangle. It is called for each quad
        // although the size is always 4, so its cost counts as per-polygon work in the floor.
        BuildTriangleIndexPattern(pattern, 4);
        const size_t start = 4 * size_t(quad);
        for (int t = 0; t < 2; ++t) {
            // Quad 5 owns triangles 10 and 11, which start at corners 30 and 33.
            out.mStarts[2 * size_t(quad) + t] = int(q);
            out.mMaterials[2 * size_t(quad) + t] = quads.mMaterials[quad];
            for (int c = 0; c < 3; ++c, ++q) {
                // The pattern counts within one quad, so the quad's first corner is added: for
                // quad 5 that is 20, and its second triangle reads pattern entries 3 to 5.
                const size_t from = start + pattern[3 * t + c];
                out.mCorners[q] = quads.mCorners[from];
                out.mNormals[q] = quads.mNormals[from];
                out.mUVIndices[q] = quads.mUVIndices[from];
            }
        }
    }
}

// --- Surface evaluation --------------------------------------------------------------

constexpr int kControl = 100;
constexpr int kStep = 4;

// The floor: points and normals of every grid point straight from the
// basis values; with weights the rational surface.
void EvaluatePlain(const PlainDirection& u, const PlainDirection& v, const std::vector<KRudVector4>& control,
                   const std::vector<double>* weights, double derivativeScale, std::vector<KRudVector4>& points,
                   std::vector<KRudVector4>& normals)
{
    // Points are written row by row with u running fastest: (gu, gv) lands at gv * u.Samples() +
    // gu. Both output vectors must already have that many entries, since nothing is resized here.
    size_t out = 0;
    for (int gv = 0; gv < v.Samples(); ++gv) {
        const double* bv = &v.mValues[4 * size_t(gv)];
        const double* dv = &v.mDerivatives[4 * size_t(gv)];
        for (int gu = 0; gu < u.Samples(); ++gu, ++out) {
            const double* bu = &u.mValues[4 * size_t(gu)];
            const double* du = &u.mDerivatives[4 * size_t(gu)];
            // Entries 0 to 2 sum the weighted coordinates and entry 3 sums the weights alone,
            // which the division for the rational surface needs.
            double p[4] = {0, 0, 0, 0};
            double tu[4] = {0, 0, 0, 0};
            double tv[4] = {0, 0, 0, 0};
            for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b) {
                    // Control points also lie row by row with u fastest. With starts of 2 in v and
                    // 5 in u, a = 1 and b = 3 give 3 * 100 + 8 = 308.
                    const size_t index = size_t(v.mStarts[gv] + a) * kControl + u.mStarts[gu] + b;
                    const KRudVector4& x = control[index];
                    const double w = weights ? (*weights)[index] : 1.0;
                    const double point = bv[a] * bu[b] * w;
                    // The scale multiplies both tangents, so the normal grows with its square:
                    // 0.125 makes the normal 1/64 as long. The points do not depend on it.
                    const double alongU = bv[a] * du[b] * w * derivativeScale;
                    const double alongV = dv[a] * bu[b] * w * derivativeScale;
                    for (int c = 0; c < 3; ++c) {
                        p[c] += point * x[c];
                        tu[c] += alongU * x[c];
                        tv[c] += alongV * x[c];
                    }
                    p[3] += point;
                    tu[3] += alongU;
                    tv[3] += alongV;
                }
            }
            // Quotient rule for a surface S = P / W: its derivative is (P' - S * W') / W. The
            // point is divided first because the tangent lines use the finished S.
            if (weights) {
                for (int c = 0; c < 3; ++c) {
                    p[c] /= p[3];
                    tu[c] = (tu[c] - p[c] * tu[3]) / p[3];
                    tv[c] = (tv[c] - p[c] * tv[3]) / p[3];
                }
            }
            points[out] = KRudVector4(p[0], p[1], p[2], 1.0);
            // The cross product of the v tangent with the u tangent, in that order; swapping them
            // would flip the normal. It is not normalized.
            normals[out] = KRudVector4(tv[1] * tu[2] - tv[2] * tu[1], tv[2] * tu[0] - tv[0] * tu[2],
                                       tv[0] * tu[1] - tv[1] * tu[0], 0.0);
        }
    }
}

// Evaluates once to build the tables, then compares the second evaluation
// with the floor.
void CompareEvaluation(const char* name, KRUDSurfaceEvaluator& evaluator, const PlainDirection& direction,
                       const std::vector<KRudVector4>& control, const std::vector<double>* weights,
                       double derivativeScale)
{
    // The same direction serves for u and v, so the floor's grid is square. With a different point
    // count the two bodies would do unequal work and the shared buffers would not fit, so the
    // comparison is left out.
    const int count = evaluator.GetUPointCount() * evaluator.GetVPointCount();
    if (count != direction.Samples() * direction.Samples()) {
        std::printf("%s: grid of %d points, floor of %d\n", name, count, direction.Samples() * direction.Samples());
        return;
    }
    std::vector<KRudVector4> points(count);
    std::vector<KRudVector4> normals(count);
    std::vector<KRudVector4> plainPoints(count);
    std::vector<KRudVector4> plainNormals(count);
    // The evaluator gets raw pointers, so the two vectors must not be resized from here on.
    evaluator.SetPointOutput(points.data());
    evaluator.SetNormalOutput(normals.data());
    if (!evaluator.Evaluate()) {
        std::printf("%s: not evaluated\n", name);
        return;
    }
    Compare(name, count,
            [&] {
                evaluator.Evaluate();
                Escape(points);
            },
            [&] {
                EvaluatePlain(direction, direction, control, weights, derivativeScale, plainPoints, plainNormals);
                Escape(plainPoints);
            });
    // Shows that both sides computed the same surface; it covers the points only, not the normals.
    double difference = 0;
    for (int i = 0; i < count; ++i) difference += (points[i] - plainPoints[i]).Length();
    std::printf("%-34s %d grid points, mean point difference %.3g\n", "", count, difference / count);
}

}  // namespace

RUD_BENCHMARK("geometryconverter")
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudMesh* mesh = KRudMesh::Create(manager, "grid");
    PlainQuads quads;
    BuildQuads(*mesh, quads);
    PlainTriangles triangles;
    KRudGeometryConverter converter(manager);
    std::printf("%d quads, %d control points\n", kQuads, kPoints);
    Compare("TriangulateMesh (per quad)", kQuads,
            [&] {
                KRudMesh* result = converter.TriangulateMesh(mesh);
                Escape(result);
                // Destroyed within the timed body, so results do not pile up in the manager from
                // run to run.
                result->Destroy();
            },
            [&] {
                TriangulatePlain(quads, triangles);
                Escape(triangles);
            },
            3);
    manager->Destroy();

    // Pushed with u in the inner loop, the order EvaluatePlain's index expects.
    std::vector<KRudVector4> control;
    for (int v = 0; v < kControl; ++v)
        for (int u = 0; u < kControl; ++u) control.push_back(bench::SurfaceControlPoint(u, v));

    KRUDSurfaceEvaluator* patch = CreatePatchEvaluator(KRUDSurfaceEvaluator::eBSPLINE, KRUDSurfaceEvaluator::eBSPLINE);
    patch->SetControlPoints(control.data(), kControl, kControl);
    // No step is set on either evaluator here, so kStep has to equal the one they start with;
    // otherwise CompareEvaluation prints the two grid sizes and returns. The derivative scale is
    // 0.5 / 4 = 0.125.
    CompareEvaluation("patch Evaluate again (per point)", *patch, bench::PatchDirection(kControl, kStep), control,
                      nullptr, 0.5 / kStep);
    delete patch;

    std::vector<double> knots = bench::ClampedCubicKnots(kControl);
    std::vector<double> weights(control.size());
    // The weights cycle through 1.0, 1.1, 1.2, 1.3 and 1.4. Equal weights would cancel out and
    // leave a plain, non-rational surface.
    for (size_t i = 0; i < weights.size(); ++i) weights[i] = 1.0 + 0.1 * (i % 5);
    std::vector<double> scratch(3 * control.size());
    // Order 4 means cubic, which matches the four basis values per sample in the floor.
    KRUDNURBSurfaceEvaluator* nurbs = CreateNurbsEvaluator(4, 4);
    nurbs->SetControlPoints(control.data(), kControl, kControl);
    // The evaluator is handed raw pointers into weights, knots and scratch, so these vectors are
    // declared before it and outlive its deletion.
    nurbs->SetData(KRUDNURBSurfaceEvaluator::eWEIGHTS, weights.data());
    nurbs->SetData(KRUDNURBSurfaceEvaluator::eU_KNOTS, knots.data());
    nurbs->SetData(KRUDNURBSurfaceEvaluator::eV_KNOTS, knots.data());
    nurbs->SetData(KRUDNURBSurfaceEvaluator::eHOMOGENEOUS_POINTS, scratch.data());
    CompareEvaluation("NURBS Evaluate again (per point)", *nurbs, bench::NurbsDirection(knots, kControl, kStep),
                      control, &weights, 1.0);
    delete nurbs;
    return 0;
}
