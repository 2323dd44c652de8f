// Internal header of the DXF plug-in: the vertices and polygons gathered
// for one mesh, with the welding of equal vertices.
#ifndef RUDFILESDK_FORMATS_DXF_INTERNAL_KRUDDXFGEOMETRY_H
#define RUDFILESDK_FORMATS_DXF_INTERNAL_KRUDDXFGEOMETRY_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"

namespace rudsdk_20102 {

// The vertices and polygons are gathered in the mesh's own layout, so that
// the mesh takes them over without a copy.
//
// Welding gives a vertex the index of the first one gathered before whose
// x, y and z each lie within 1e-6 of it (the answer of FindVector4After
// from the start), found through a hash of the points' cells instead of a
// search of the whole list. Neighbouring faces come one after another and
// name the same points: the answers for the last few points are kept, and
// a point equal to one of them, bit for bit, has the same answer (vertices
// gathered since come later).
//
// The hash is a table of slots, each a vertex's index with its cell's
// hash, probed in turn from the hash's own: a look-up reads one or two
// cache lines of it and a vertex only where the cell's hash is the same,
// never the vertices of other cells. Which slots are taken is told by a
// bit each, kept apart in a block small enough to stay in the cache: a
// point not gathered yet, whose slot is mostly free, is told so without
// a read of the table. Its own slot is written a few new points later,
// its cache line fetched meanwhile: look-ups see the points waiting.
class KRudDxfGeometry {
public:
    // A slot of the weld's hash table: the cell's hash in the high half,
    // the vertex's index + 1 in the low one, 0 when free.
    using WeldSlot = uint64_t;

    // With spareSlots, the geometries of one read pass their weld's table
    // on through it (see PauseWelding).
    explicit KRudDxfGeometry(bool weld, KArrayTemplate<WeldSlot>* spareSlots = nullptr)
        : mWeld(weld), mSpareSlots(spareSlots)
    {
    }

    // Whether a and b lie within 1e-6 of each other on every axis (as
    // Vector3Compare tells it, inline): the test of welding, and of the
    // corners of one face.
    static bool SamePoint(const KRudVector4& a, const KRudVector4& b)
    {
        return !(std::fabs(a[0] - b[0]) > kTolerance) && !(std::fabs(a[1] - b[1]) > kTolerance) &&
               !(std::fabs(a[2] - b[2]) > kTolerance);
    }

    // The index of the point vertex (w 1): an equal one's when welding,
    // else a new one's; -1 when memory runs out.
    int AddVertex(const KRudVector4& vertex);
    // Appends the point without welding.
    int AppendVertex(const KRudVector4& vertex);
    // A polygon of count corners and a colour index, whose corners follow
    // with AddCorner. False when memory runs out.
    bool BeginPolygon(int color);
    bool AddCorner(int vertex)
    {
        if (mCorners.Add(vertex) < 0)
            return false;
        ++mPolygons.GetLast().mSize;
        return true;
    }

    // Gives the weld's table up while other geometries gather vertices
    // (the reader has gone on to another layer): to the spare, where the
    // next geometry whose table grows takes it over, memory already
    // written. The next vertex fills the table again from the vertices.
    // After two pauses a geometry keeps its table, so that layers read in
    // turns are hashed again at most twice each.
    void PauseWelding();

    int GetVertexCount() const { return mVertices.GetCount(); }
    int GetPolygonCount() const { return mPolygons.GetCount(); }
    // The polygons' colour indices, in runs: a run's colour holds from its
    // first polygon up to the next run's. Faces of one entity or layer
    // come one after another, so there are few.
    struct ColorRun {
        int mFirstPolygon;
        int mColor;
    };
    const KArrayTemplate<ColorRun>& GetColorRuns() const { return mColorRuns; }
    bool HasColor() const { return mHasColor; }

    // The storage, handed over to a mesh; the geometry is empty after, and
    // welds no more.
    KArrayTemplate<KRudVector4> TakeVertices();
    KArrayTemplate<KRudMesh::KPolygon> TakePolygons() { return std::move(mPolygons); }
    KArrayTemplate<int> TakeCorners() { return std::move(mCorners); }

private:
    static constexpr double kTolerance = 1e-6;
    static constexpr int kFirstSlots = 1024;
    static constexpr int kMaxSlots = 1 << 30;
    // Cells of 2^-16 along each axis: a point's neighbours within 1e-6 lie
    // in its own cell or the next one, so at most 8 cells are looked at.
    static int64_t Cell(double coordinate);
    static uint32_t HashCell(int64_t x, int64_t y, int64_t z);
    static uint32_t HashPoint(const KRudVector4& vertex);
    // The first vertex within the tolerance of the point of the cell's hash.
    int FindWelded(const KRudVector4& vertex, uint32_t hash) const;
    // The first vertex of the cell within the tolerance of the point, or
    // best when it comes first.
    int FindInCell(const KRudVector4& vertex, uint32_t cellHash, int best) const;
    // Appends the finite point of the cell's hash, when welding.
    int Append(const KRudVector4& vertex, uint32_t hash);
    bool IsTaken(uint32_t slot) const { return (mTaken.GetArray()[slot >> 6] >> (slot & 63)) & 1; }
    // Puts the vertex of the cell's hash into the table, which has room.
    void Insert(uint32_t hash, int vertex);
    // The waiting points into the table, or left out (the table is made
    // anew from the vertices).
    void InsertWaiting();
    void DropWaiting() { std::memset(mWaiting, 0, sizeof mWaiting); }
    // The table anew with slotCount slots (a power of two), holding every
    // finite vertex; false when memory runs out.
    bool Rehash(int slotCount);

    static constexpr int kRecentPoints = 4;
    struct RecentPoint {
        double mXyz[3];
        int mIndex = -1;
    };
    int FindRecent(const KRudVector4& vertex) const
    {
        for (const RecentPoint& recent : mRecent) {
            if (recent.mIndex >= 0 && std::memcmp(recent.mXyz, vertex.Data(), sizeof recent.mXyz) == 0)
                return recent.mIndex;
        }
        return -1;
    }

    bool mWeld;
    bool mHasColor = false;
    RecentPoint mRecent[kRecentPoints];
    int mRecentNext = 0;  // the slot the next answer takes
    KArrayTemplate<KRudVector4> mVertices;
    KArrayTemplate<KRudMesh::KPolygon> mPolygons;
    KArrayTemplate<int> mCorners;
    KArrayTemplate<ColorRun> mColorRuns;
    KArrayTemplate<WeldSlot> mSlots;  // a power of two, at most half full
    KArrayTemplate<uint64_t> mTaken;  // a bit per slot, set where it holds a vertex
    // Points appended, as slots, before their slot is written (0 when
    // none), oldest at mWaitingNext.
    static constexpr int kWaitingPoints = 4;
    WeldSlot mWaiting[kWaitingPoints] = {};
    int mWaitingNext = 0;
    int mHashed = 0;  // vertices in the table or waiting for it
    KArrayTemplate<WeldSlot>* mSpareSlots;
    int mPausedSlots = 0;  // the slot count to fill again, 0 unpaused
    int mPauses = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_DXF_INTERNAL_KRUDDXFGEOMETRY_H
