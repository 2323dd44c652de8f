// The polygon mesh against plain std::vector arrays holding the same data,
// built, read and normal-summed alike in the same run.
//
// The mesh is a grid of quads with one UV per grid point, UVs by polygon
// vertex (IndexToDirect) and materials by polygon. Building is control
// points, then BeginPolygon and AddPolygon per quad; reading is the demo
// loader's walk (polygon size, corners, control point, typed GetAt of the
// normal and the UV, GetTextureUVIndex, the floats written out as the
// loader does) and a summing walk over borrowed blocks (GetLocked /
// Release). Goals: reads and normals within 2x of the floor,
// building within 3x. ComputeMeshEdges is printed on its own.

#include "bench/benchcompare.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

using namespace rudsdk_20102;

using bench::Compare;
using bench::Escape;

namespace {

constexpr int kColumns = 1500;
constexpr int kRows = 1400;  // 2.1 million quads
// With these sizes there are 2,100,000 quads, 1501 * 1401 = 2,102,901 points and 8,400,000
// corners. Indices and corner counts are kept in int throughout, so a larger grid must still keep
// kCorners in int range.
constexpr int kQuads = kColumns * kRows;
constexpr int kPoints = (kColumns + 1) * (kRows + 1);
constexpr int kCorners = 4 * kQuads;
constexpr int kMaterials = 7;

// Points are numbered row by row, and a row holds one more point than it has quads, so Point(0, 1)
// is 1501.
int Point(int column, int row)
{
    return row * (kColumns + 1) + column;
}

// The grid point at (column, row), gently curved so that normals vary.
KRudVector4 Position(int point)
{
    // Undoes Point(): index 1501 gives column 0, row 1. The divisor has to stay the same kColumns
    // + 1.
    const int column = point % (kColumns + 1);
    const int row = point / (kColumns + 1);
    // The height cycles through 97 steps from 0 to 0.096, small against the unit spacing in x and
    // y. The product column * row peaks at 2,100,000, well inside int.
    return KRudVector4(column, row, 0.001 * ((column * row) % 97), 1.0);
}

// One UV per grid point in the order of Position(), so a single index serves as both control point
// and UV index. Both coordinates reach exactly 1: point 1500, the last of the first row, gives (1,
// 0).
KRudVector2 UV(int point)
{
    const int column = point % (kColumns + 1);
    const int row = point / (kColumns + 1);
    return KRudVector2(double(column) / kColumns, double(row) / kRows);
}

// The corners of a quad, counter-clockwise.
void QuadCorners(int quad, int corners[4])
{
    // Quads are numbered by kColumns, not kColumns + 1 as points are. Quad 1500 is column 0, row
    // 1, and its corners are points 1501, 1502, 3003 and 3002.
    const int column = quad % kColumns;
    const int row = quad / kColumns;
    corners[0] = Point(column, row);
    corners[1] = Point(column + 1, row);
    corners[2] = Point(column + 1, row + 1);
    corners[3] = Point(column, row + 1);
}

// The same data in plain arrays.
struct PlainMesh {
    std::vector<KRudVector4> mPoints;
    // Polygon p owns mSizes[p] entries of mCorners from mStarts[p] on. mUVIndices runs parallel to
    // mCorners, while mNormals is indexed by control point and stays empty until PlainNormals()
    // fills it.
    std::vector<int> mStarts;
    std::vector<int> mSizes;
    std::vector<int> mCorners;
    std::vector<int> mMaterials;
    std::vector<KRudVector2> mUVs;
    std::vector<int> mUVIndices;
    std::vector<KRudVector4> mNormals;
};

void BuildPlain(PlainMesh& mesh)
{
    // Each run starts from empty arrays; otherwise push_back would append a second grid behind the
    // first.
    mesh = PlainMesh();
    mesh.mPoints.resize(kPoints);
    for (int i = 0; i < kPoints; ++i) mesh.mPoints[i] = Position(i);
    for (int i = 0; i < kPoints; ++i) mesh.mUVs.push_back(UV(i));
    for (int quad = 0; quad < kQuads; ++quad) {
        mesh.mStarts.push_back(static_cast<int>(mesh.mCorners.size()));
        // The size is counted up corner by corner rather than set to 4, matching the mesh side,
        // which also receives its corners one call at a time.
        mesh.mSizes.push_back(0);
        mesh.mMaterials.push_back(quad % kMaterials);
        int corners[4];
        QuadCorners(quad, corners);
        for (int corner : corners) {
            mesh.mCorners.push_back(corner);
            mesh.mUVIndices.push_back(corner);
            ++mesh.mSizes.back();
        }
    }
}

void BuildMesh(KRudMesh& mesh)
{
    // The mesh is reused between runs, so the previous grid has to go before the points and UVs
    // are added again.
    mesh.Reset();
    mesh.InitControlPoints(kPoints);
    for (int i = 0; i < kPoints; ++i) mesh.SetControlPointAt(Position(i), i);
    mesh.InitMaterialIndices(KRudLayerElement::eBY_POLYGON);
    // The mapping modes are set before the first polygon, as the loop below passes a material with
    // every BeginPolygon and a UV index with every AddPolygon. The 13 must be the same in all the
    // UV calls, here and in the read walks.
    mesh.InitTextureUVMappingMode(KRudLayerElement::eBY_POLYGON_VERTEX, 13);
    for (int i = 0; i < kPoints; ++i) mesh.AddTextureUV(UV(i), 13);
    for (int quad = 0; quad < kQuads; ++quad) {
        mesh.BeginPolygon(quad % kMaterials);
        int corners[4];
        QuadCorners(quad, corners);
        // The corner is passed twice, as control point and as UV index, because both are numbered
        // alike.
        for (int corner : corners) mesh.AddPolygon(corner, corner);
    }
}

// Per-point normals: the normalised mean of the corner normals.
void PlainNormals(PlainMesh& mesh)
{
    std::vector<KRudVector4> sums(kPoints, KRudVector4(0, 0, 0, 0));
    std::vector<int> counts(kPoints, 0);
    for (size_t p = 0; p < mesh.mStarts.size(); ++p) {
        const int start = mesh.mStarts[p];
        const int size = mesh.mSizes[p];
        for (int k = 0; k < size; ++k) {
            const int c = mesh.mCorners[start + k];
            // Adding size before the remainder keeps the index from going negative: for corner 0
            // of a quad it gives 3. The next corner wraps the other way, from 3 to 0.
            const int previous = mesh.mCorners[start + (k + size - 1) % size];
            const int next = mesh.mCorners[start + (k + 1) % size];
            if (c < 0 || c >= kPoints || previous < 0 || previous >= kPoints || next < 0 || next >= kPoints)
                continue;
            // Edge to the next corner crossed with edge to the previous one. The counter-clockwise
            // winding makes z positive: at a quad's first corner the edges run along +x and +y,
            // giving z = 1. Swapping the operands would flip every normal.
            sums[c] += (mesh.mPoints[next] - mesh.mPoints[c]).CrossProduct(mesh.mPoints[previous] - mesh.mPoints[c]);
            ++counts[c];
        }
    }
    mesh.mNormals.assign(kPoints, KRudVector4(0, 0, 0, 1));
    for (int i = 0; i < kPoints; ++i) {
        // A point no polygon uses keeps the default assigned above and avoids a division by zero.
        // In this grid counts run from 1 at the four outer corners to 4 inside.
        if (counts[i] == 0) continue;
        KRudVector4 normal = sums[i] / counts[i];
        normal.Normalize();
        mesh.mNormals[i] = normal;
    }
}

// Draws on all three arguments, so a walk has to fetch point, normal and UV for every corner.
double Sum(const KRudVector4& point, const KRudVector4& normal, const KRudVector2& uv)
{
    return point[0] + point[1] + normal[2] + uv[0] + uv[1];
}

}  // namespace

RUD_BENCHMARK("mesh")
{
    KRudSdkManager* manager = KRudSdkManager::Create();
    KRudMesh* mesh = KRudMesh::Create(manager, "grid");
    PlainMesh plain;
    std::printf("grid of %d quads, %d control points, %d corners\n", kQuads, kPoints, kCorners);

    // The steps depend on each other: the mesh and the plain arrays left by the build feed the
    // normals, and both feed the read walks.
    Compare("build (points, polygons)", kCorners, [&] { BuildMesh(*mesh); }, [&] { BuildPlain(plain); }, 3);

    Compare("ComputeVertexNormals", kCorners, [&] { mesh->ComputeVertexNormals(false); },
            [&] { PlainNormals(plain); }, 3);

    // Fetched only after the build and the normals have filled the layer. The references are used
    // by both read walks, so the mesh must not be rebuilt in between.
    KRudLayer* layer = mesh->GetLayer(0);
    KRudLayerElementArrayTemplate<KRudVector4>& normals = layer->GetNormals()->GetDirectArray();
    KRudLayerElementArrayTemplate<KRudVector2>& uvs = layer->GetUVs(13)->GetDirectArray();

    // The demo loader's walk, which writes every corner's position, normal
    // and UV as floats into flat arrays.
    std::vector<float> positions(4 * size_t(kCorners));
    std::vector<float> normalOut(3 * size_t(kCorners));
    std::vector<float> uvOut(2 * size_t(kCorners));
    // Both sides write through this same function into buffers allocated beforehand, so the ratio
    // reflects the lookups. The index f is the running corner number and must stay below kCorners.
    auto emit = [&](int f, const KRudVector4& point, const KRudVector4& normal, const KRudVector2& uv) {
        float* position = &positions[4 * size_t(f)];
        position[0] = float(point[0]);
        position[1] = float(point[1]);
        position[2] = float(point[2]);
        position[3] = 1.0f;
        for (int i = 0; i < 3; ++i) normalOut[3 * size_t(f) + i] = float(normal[i]);
        uvOut[2 * size_t(f)] = float(uv[0]);
        uvOut[2 * size_t(f) + 1] = float(uv[1]);
    };
    Compare("read the loader's way", kCorners,
            [&] {
                const KRudVector4* points = mesh->GetControlPoints();
                const int polygons = mesh->GetPolygonCount();
                // f is not reset per polygon; it numbers corners across the whole mesh and so
                // picks the output slot.
                for (int p = 0, f = 0; p < polygons; ++p) {
                    const int size = mesh->GetPolygonSize(p);
                    for (int k = 0; k < size; ++k, ++f) {
                        const int cp = mesh->GetPolygonVertex(p, k);
                        const int j = mesh->GetTextureUVIndex(p, k, 13);
                        // Normals are looked up by control point, UVs through the corner's own UV
                        // index.
                        emit(f, points[cp], normals.GetAt(cp), uvs.GetAt(j));
                    }
                }
                Escape(positions);
            },
            [&] {
                const int polygons = static_cast<int>(plain.mStarts.size());
                for (int p = 0, f = 0; p < polygons; ++p) {
                    const int size = plain.mSizes[p];
                    for (int k = 0; k < size; ++k, ++f) {
                        const int cp = plain.mCorners[plain.mStarts[p] + k];
                        const int j = plain.mUVIndices[plain.mStarts[p] + k];
                        emit(f, plain.mPoints[cp], plain.mNormals[cp], plain.mUVs[j]);
                    }
                }
                Escape(positions);
            },
            5);

    // The same walk over borrowed blocks.
    Compare("read borrowed blocks", kCorners,
            [&] {
                KRudLayerElementArrayTemplate<int>& uvIndexArray = layer->GetUVs(13)->GetIndexArray();
                const KRudVector4* points = mesh->GetControlPoints();
                const int* corners = mesh->GetPolygonVertices();
                // The three arrays are locked once per run and then read through bare pointers,
                // which spares a GetAt per corner. The pointers are good only until the matching
                // Release calls after the loop.
                KRudVector4* normalBlock = normals.GetLocked(KRudLayerElementArray::eLOCK_READ);
                KRudVector2* uvBlock = uvs.GetLocked(KRudLayerElementArray::eLOCK_READ);
                int* uvIndices = uvIndexArray.GetLocked(KRudLayerElementArray::eLOCK_READ);
                double sum = 0;
                const int count = mesh->GetPolygonVertexCount();
                for (int f = 0; f < count; ++f) {
                    const int cp = corners[f];
                    // One flat index serves corners and uvIndices because UVs are mapped by
                    // polygon vertex, so polygon sizes are not needed here.
                    sum += Sum(points[cp], normalBlock[cp], uvBlock[uvIndices[f]]);
                }
                uvIndexArray.Release(&uvIndices);
                uvs.Release(&uvBlock);
                normals.Release(&normalBlock);
                Escape(sum);
            },
            [&] {
                double sum = 0;
                const int count = static_cast<int>(plain.mCorners.size());
                for (int f = 0; f < count; ++f) {
                    const int cp = plain.mCorners[f];
                    sum += Sum(plain.mPoints[cp], plain.mNormals[cp], plain.mUVs[plain.mUVIndices[f]]);
                }
                Escape(sum);
            },
            3);

    // Timed in a single run with no floor beside it. The grid has 1500 * 1401 + 1501 * 1400 =
    // 4,202,900 distinct edges, a figure to hold the printed count against.
    const auto start = std::chrono::steady_clock::now();
    mesh->ComputeMeshEdges();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%-34s %9.3f ns per corner, %d edges\n", "ComputeMeshEdges", elapsed.count() / kCorners,
                mesh->GetEdgeCount());

    // The mesh was created through this manager and is not destroyed separately; mesh, layer,
    // normals and uvs must not be used after this call.
    manager->Destroy();
    return 0;
}
