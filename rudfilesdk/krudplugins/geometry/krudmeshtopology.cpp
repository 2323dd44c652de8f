// KRudMesh: edges, control-point usage, edge adjacency and vertex normals.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"

namespace rudsdk_20102 {

// Derives edges, edge adjacency and smooth normals from the polygon corner list. An edge is stored
// as the index of the corner it starts at; its other end is the next corner of the same polygon.
// ComputeEdgeAdjacency reads the edges ComputeMeshEdges left in mEdges, so those must be current
// first. It also builds the per-point use table (counts, offsets, uses) for its own run and frees
// it at the end. ComputeVertexNormals needs neither edges nor use table, only polygons and
// positions.
void KRudMesh::ComputeMeshEdges()
{
    mEdges.Clear();
    const int points = GetControlPointsCount();
    const int corners = mPolygonVertices.GetCount();
    // Edges keyed by their lower control point: the first edge of each
    // point, then per edge the next one of the same point and its other end.
    std::vector<int> first(static_cast<size_t>(points), -1);
    // Both vectors share one local edge number. It is not an index into mEdges, which also
    // receives the sides kept in the outside set.
    std::vector<int> next;
    std::vector<int> otherEnd;
    next.reserve(static_cast<size_t>(corners));
    otherEnd.reserve(static_cast<size_t>(corners));
    // Sides with an end outside the control points, as packed pairs.
    std::unordered_set<uint64_t> outside;
    for (const KPolygon& polygon : mPolygons) {
        for (int j = 0; j < polygon.mSize; ++j) {
            const int a = mPolygonVertices[polygon.mStart + j];
            const int b = CornerPoint(polygon, j + 1);
            const int low = a < b ? a : b;
            const int high = a < b ? b : a;
            bool known = false;
            if (IsControlPoint(low) && IsControlPoint(high)) {
                // Sides 2-5 and 5-2 both become low 2, high 5, so the second polygon's side is
                // found here and not added again. Only the edges of the lower point are walked,
                // not the whole mesh.
                for (int edge = first[low]; edge >= 0 && !known; edge = next[edge]) known = otherEnd[edge] == high;
                if (!known) {
                    // The old head is saved before first[low] is overwritten; otherwise the
                    // earlier edges of this point would drop out of the chain.
                    next.push_back(first[low]);
                    otherEnd.push_back(high);
                    first[low] = static_cast<int>(next.size()) - 1;
                }
            } else {
                // insert reports false when the pair was already there, hence the negation. Going
                // through uint32_t keeps a negative low from sign-extending over the high half:
                // high 7, low -1 packs as 0x00000007FFFFFFFF.
                known = !outside.insert((uint64_t(uint32_t(high)) << 32) | uint32_t(low)).second;
            }
            if (!known) mEdges.Add(polygon.mStart + j);
        }
    }
}

void KRudMesh::ComputeControlPointUsage()
{
    // The table is kept until ReleaseControlPointUsage; corners changed in between are not noticed
    // here.
    if (mUsageBuilt) return;
    const int points = GetControlPointsCount();
    mUseCounts.Clear();
    mUseOffsets.Clear();
    mUses.Clear();
    if (!mUseCounts.SetCount(points) || !mUseOffsets.SetCount(points + 1)) return;
    for (const int point : mPolygonVertices) {
        if (IsControlPoint(point)) ++mUseCounts[point];
    }
    // Running sums: counts 2, 0, 3 give offsets 0, 2, 2, 5, so point 2 owns uses 2 to 4. Entry 0
    // is not written here, so SetCount has to deliver it as zero.
    for (int point = 0; point < points; ++point) mUseOffsets[point + 1] = mUseOffsets[point] + mUseCounts[point];
    if (!mUses.SetCount(mUseOffsets[points])) return;
    // The counts are refilled as the uses are placed.
    for (int point = 0; point < points; ++point) mUseCounts[point] = 0;
    for (int p = 0; p < mPolygons.GetCount(); ++p) {
        const KPolygon& polygon = mPolygons[p];
        for (int corner = 0; corner < polygon.mSize; ++corner) {
            const int point = mPolygonVertices[polygon.mStart + corner];
            // The count doubles as the fill cursor and ends at its former value, with the uses of
            // a point in polygon order.
            if (IsControlPoint(point)) mUses[mUseOffsets[point] + mUseCounts[point]++] = KCornerUse{p, corner};
        }
    }
    // Set only after all three arrays are filled, so an early return above leaves the table marked
    // as not built.
    mUsageBuilt = true;
}

void KRudMesh::ReleaseControlPointUsage()
{
    mUses.Clear();
    mUseOffsets.Clear();
    mUseCounts.Clear();
    mUsageBuilt = false;
}

void KRudMesh::ComputeEdgeAdjacency(KAdjacency& edgePolygons, KAdjacency& polygonEdges)
{
    // Always rebuilt: polygons may have been added since a cache was made.
    ReleaseControlPointUsage();
    ComputeControlPointUsage();
    const int polygons = mPolygons.GetCount();
    const int corners = mPolygonVertices.GetCount();

    // The polygon of each corner, and the next free edge slot of each polygon.
    std::vector<int> cornerPolygon(static_cast<size_t>(corners));
    std::vector<int> freeSlot(static_cast<size_t>(polygons));
    polygonEdges.mItems.Clear();
    polygonEdges.mOffsets.Clear();
    polygonEdges.mItems.SetCount(corners);
    polygonEdges.mOffsets.SetCount(polygons + 1);
    for (int p = 0; p < polygons; ++p) {
        const KPolygon& polygon = mPolygons[p];
        // Offsets add up sizes while items are placed by mStart; the two agree only if polygons
        // lie back to back from corner 0.
        polygonEdges.mOffsets[p + 1] = polygonEdges.mOffsets[p] + polygon.mSize;
        freeSlot[p] = polygon.mStart;
        for (int corner = 0; corner < polygon.mSize; ++corner) {
            cornerPolygon[polygon.mStart + corner] = p;
            // A slot that no edge claims below keeps -1.
            polygonEdges.mItems[polygon.mStart + corner] = -1;
        }
    }

    const int edges = mEdges.GetCount();
    edgePolygons.mItems.Clear();
    edgePolygons.mOffsets.Clear();
    edgePolygons.mOffsets.SetCount(edges + 1);
    edgePolygons.mItems.SetCapacity(3 * edges);
    for (int k = 0; k < edges; ++k) {
        const int start = mEdges[k];
        // An edge with a start outside the corners still gets its offset below, as an empty range,
        // so edge numbers stay aligned.
        if (start >= 0 && start < corners) {
            const KPolygon& owner = mPolygons[cornerPolygon[start]];
            const int a = mPolygonVertices[start];
            const int b = CornerPoint(owner, start - owner.mStart + 1);
            const int uses = IsControlPoint(a) ? mUseCounts[a] : 0;
            for (int use = 0; use < uses; ++use) {
                const KCornerUse& corner = mUses[mUseOffsets[a] + use];
                const KPolygon& polygon = mPolygons[corner.mPolygon];
                // Neighbours may run the edge either way. For edge 2-5, a polygon going 2, 5 has 5
                // as the next corner, one going 5, 2 has it as the previous.
                if (b != CornerPoint(polygon, corner.mCorner + 1) && b != CornerPoint(polygon, corner.mCorner - 1))
                    continue;
                edgePolygons.mItems.Add(corner.mPolygon);
                int& slot = freeSlot[corner.mPolygon];
                // Slots fill in edge number order, not in side order, and never run into the next
                // polygon's slots.
                if (slot < polygon.mStart + polygon.mSize) polygonEdges.mItems[slot++] = k;
            }
        }
        edgePolygons.mOffsets[k + 1] = edgePolygons.mItems.GetCount();
    }
    ReleaseControlPointUsage();
}

void KRudMesh::ComputeVertexNormals(bool clockwise)
{
    const int points = GetControlPointsCount();
    const KRudVector4* positions = GetControlPoints();
    std::vector<KRudVector4> sums(static_cast<size_t>(points), KRudVector4(0, 0, 0, 0));
    std::vector<int> counts(static_cast<size_t>(points), 0);
    for (const KPolygon& polygon : mPolygons) {
        for (int corner = 0; corner < polygon.mSize; ++corner) {
            const int c = mPolygonVertices[polygon.mStart + corner];
            const int p = CornerPoint(polygon, corner - 1);
            const int n = CornerPoint(polygon, corner + 1);
            if (!IsControlPoint(c) || !IsControlPoint(p) || !IsControlPoint(n)) continue;
            const KRudVector4 toPrevious = positions[p] - positions[c];
            const KRudVector4 toNext = positions[n] - positions[c];
            // The operand order picks the side. With previous (0,1,0) and next (1,0,0) relative to
            // the corner, clockwise gives (0,0,-1), otherwise (0,0,1). The product is not
            // normalized, so larger corner triangles weigh more in the sum.
            sums[c] += clockwise ? toPrevious.CrossProduct(toNext) : toNext.CrossProduct(toPrevious);
            ++counts[c];
        }
    }
    InitNormals(0);
    KRudLayerElementArrayTemplate<KRudVector4>* normals = nullptr;
    GetNormals(&normals);
    // One entry per control point is written through this block, so the array must hold at least
    // that many.
    KRudVector4* block = normals ? normals->GetLocked(KRudLayerElementArray::eLOCK_WRITE) : nullptr;
    if (!block) return;
    for (int point = 0; point < points; ++point) {
        // A point without a usable corner gets a zero vector, which also keeps the division below
        // from dividing by zero.
        if (counts[point] == 0) {
            block[point] = KRudVector4(0, 0, 0, 1);
            continue;
        }
        KRudVector4 normal = sums[point] / counts[point];
        normal.Normalize();
        block[point] = normal;
    }
    normals->Release(&block);
}

}  // namespace rudsdk_20102
