/*
 * Gathers the vertices, polygons and colour runs of a mesh and can weld points that coincide
 * within a tolerance. A point is compared with a small ring of recent points, then looked up in a
 * hash table of grid cells whose chains run through per-vertex links, and is appended when neither
 * finds it. The links keep the hashes, so a pause can drop the buckets and the next addition
 * rebuild them. Taking the vertices ends welding.
 */
#include "rudfilesdk/rudioplugins/dxf/kruddxfgeometry.h"

#include <cmath>
#include <cstring>

namespace rudsdk_20102 {

namespace {

constexpr double kCellsPerUnit = 65536.0;
// From 2^46 on, neighbouring doubles lie further apart than the tolerance:
// a point is within it only of itself, and its bits serve as its cell.
constexpr double kFinestCells = 70368744177664.0;  // 2^46

bool IsFinite(const KRudVector4& vertex)
{
    return std::isfinite(vertex[0]) && std::isfinite(vertex[1]) && std::isfinite(vertex[2]);
}

}  // namespace

int64_t KRudDxfGeometry::Cell(double coordinate)
{
    // Cells are centred on the multiples of their width, so that points on
    // round coordinates, the common case, lie inside one and a search looks
    // at a single cell.
    if (std::fabs(coordinate) < kFinestCells) {
        // The floor, without a call into the maths library: the scaled
        // value lies within 2^62, where the conversion is exact.
        const double scaled = coordinate * kCellsPerUnit + 0.5;
        // The cast truncates towards zero, which is one too high for a negative value with a
        // fraction; the next line takes that one off. A coordinate of -1/65536 scales to -0.5,
        // casts to 0 and ends in cell -1, while 0 scales to 0.5 and stays in cell 0.
        const int64_t cell = static_cast<int64_t>(scaled);
        return cell - (static_cast<double>(cell) > scaled);
    }
    int64_t bits;
    std::memcpy(&bits, &coordinate, sizeof bits);
    return bits;
}

uint32_t KRudDxfGeometry::HashCell(int64_t x, int64_t y, int64_t z)
{
    uint64_t hash = uint64_t(x) * 0x9E3779B97F4A7C15ull;
    hash ^= uint64_t(y) * 0xC2B2AE3D27D4EB4Full + (hash >> 29);
    hash ^= uint64_t(z) * 0x165667B19E3779F9ull + (hash >> 32);
    return uint32_t(hash ^ (hash >> 31));
}

uint32_t KRudDxfGeometry::HashPoint(const KRudVector4& vertex)
{
    return HashCell(Cell(vertex[0]), Cell(vertex[1]), Cell(vertex[2]));
}

int KRudDxfGeometry::AddVertex(const KRudVector4& vertex)
{
    if (!mWeld)
        return mVertices.Add(vertex);
    // Points that are not finite are never welded.
    if (!IsFinite(vertex))
        return AppendVertex(vertex);
    // Exact repeats are answered before a paused table is rebuilt. The comparison is bitwise, so
    // 0.0 and -0.0 differ here and go on to the tolerance search.
    for (const RecentPoint& recent : mRecent) {
        if (recent.mIndex >= 0 && std::memcmp(recent.mXyz, vertex.Data(), sizeof recent.mXyz) == 0)
            return recent.mIndex;
    }
    if (mPausedBuckets > 0 && !ResumeWelding())
        return -1;
    int index = FindWelded(vertex);
    if (index < 0 && (index = AppendVertex(vertex)) < 0)
        return -1;
    RecentPoint& slot = mRecent[mRecentNext];
    std::memcpy(slot.mXyz, vertex.Data(), sizeof slot.mXyz);
    slot.mIndex = index;
    mRecentNext = (mRecentNext + 1) % kRecentPoints;
    return index;
}

int KRudDxfGeometry::AppendVertex(const KRudVector4& vertex)
{
    // A point that is not finite gets here from AddVertex with welding still paused. Without this
    // the cleared table would look like a new one and restart at 1024 buckets.
    if (mWeld && mPausedBuckets > 0 && !ResumeWelding())
        return -1;
    const int index = mVertices.Add(vertex);
    if (index < 0 || !mWeld)
        return index;
    // Every vertex has a link, so that later ones can be welded to it;
    // one that is not finite is in no bucket.
    const bool finite = IsFinite(vertex);
    Link link = finite ? Link{HashPoint(vertex), -1} : Link{0u, kUnlinked};
    // Indices 0 to 1023 fit 1024 buckets; index 1024 doubles them to 2048. The link is stored
    // first because Rehash walks the links, the new vertex's included, to fill the chains.
    if (index >= mBuckets.GetCount()) {
        SetLink(index, link);
        return Rehash(mBuckets.GetCount() ? 2 * mBuckets.GetCount() : 1024) ? index : -1;
    }
    if (finite) {
        int& head = mBuckets[int(link.mHash & uint32_t(mBuckets.GetCount() - 1))];
        link.mNext = head;
        head = index;
    }
    SetLink(index, link);
    return index;
}

KArrayTemplate<KRudVector4> KRudDxfGeometry::TakeVertices()
{
    if (mWeld) {
        for (KRudVector4& vertex : mVertices)
            vertex[3] = 1.0;
        mWeld = false;
        mBuckets.Clear();
        mPausedBuckets = 0;
    }
    return std::move(mVertices);
}

// Drops the buckets but remembers their number for ResumeWelding. After two pauses further calls
// do nothing, which bounds the rebuilds. A spare array of smaller capacity takes the block over.
void KRudDxfGeometry::PauseWelding()
{
    constexpr int kMaxPauses = 2;
    if (!mWeld || mPausedBuckets > 0 || mBuckets.GetCount() == 0 || mPauses == kMaxPauses)
        return;
    ++mPauses;
    mPausedBuckets = mBuckets.GetCount();
    if (mSpareBuckets && mSpareBuckets->GetCapacity() < mBuckets.GetCapacity())
        *mSpareBuckets = std::move(mBuckets);
    mBuckets.Clear();
}

bool KRudDxfGeometry::ResumeWelding()
{
    if (!Rehash(mPausedBuckets))
        return false;
    mPausedBuckets = 0;
    return true;
}

bool KRudDxfGeometry::BeginPolygon(int color)
{
    const int polygon = mPolygons.GetCount();
    // Consecutive polygons of one colour share a run: colours 3, 3, 5 give runs starting at
    // polygons 0 and 2. The run goes in first and is taken back if the polygon cannot be added.
    const bool newRun = mColorRuns.GetCount() == 0 || mColorRuns.GetLast().mColor != color;
    if (newRun && mColorRuns.Add(ColorRun{polygon, color}) < 0)
        return false;
    if (mPolygons.Add(KRudMesh::KPolygon{mCorners.GetCount(), 0, -1}) < 0) {
        if (newRun)
            mColorRuns.RemoveLast();
        return false;
    }
    mHasColor = mHasColor || color > 0;
    return true;
}

int KRudDxfGeometry::FindWelded(const KRudVector4& vertex) const
{
    const int bucketCount = mBuckets.GetCount();
    if (bucketCount == 0)
        return -1;
    int64_t low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        // The loops below jump from low straight to high on each axis. This needs twice kTolerance
        // to be no more than the cell width of 1/65536; a wider tolerance could skip a cell in
        // between.
        low[axis] = Cell(vertex[axis] - kTolerance);
        high[axis] = Cell(vertex[axis] + kTolerance);
    }
    int best = -1;
    for (int64_t x = low[0];; x = high[0]) {
        for (int64_t y = low[1];; y = high[1]) {
            for (int64_t z = low[2];; z = high[2]) {
                const uint32_t hash = HashCell(x, y, z);
                for (int i = mBuckets[int(hash & uint32_t(bucketCount - 1))]; i >= 0;) {
                    const Link link = GetLink(i);
                    const int next = link.mNext;
                    if (link.mHash != hash) {
                        i = next;
                        continue;
                    }
                    // Chains run from the newest vertex back and several cells may hold a match,
                    // so the lowest index is kept.
                    if ((best < 0 || i < best) && SamePoint(mVertices[i], vertex))
                        best = i;
                    i = next;
                }
                if (z == high[2])
                    break;
            }
            if (y == high[1])
                break;
        }
        if (x == high[0])
            break;
    }
    return best;
}

// bucketCount must be a power of two, as a mask picks the bucket.
bool KRudDxfGeometry::Rehash(int bucketCount)
{
    if (bucketCount <= 0)
        return false;
    if (mSpareBuckets && mSpareBuckets->GetCapacity() > mBuckets.GetCapacity() &&
        mSpareBuckets->GetCapacity() >= bucketCount)
        mBuckets = std::move(*mSpareBuckets);
    // Within the capacity the block stays: its old buckets need no copy.
    if (mBuckets.GetCapacity() >= bucketCount) {
        mBuckets.Truncate(0);
        if (mBuckets.AddMultiple(bucketCount) < 0)
            return false;
    } else if (!mBuckets.SetCount(bucketCount)) {
        return false;
    }
    for (int& head : mBuckets)
        head = -1;
    const uint32_t mask = uint32_t(bucketCount - 1);
    for (int i = 0; i < mVertices.GetCount(); ++i) {
        Link link = GetLink(i);
        if (link.mNext != kUnlinked) {
            int& head = mBuckets[int(link.mHash & mask)];
            link.mNext = head;
            head = i;
            SetLink(i, link);
        }
    }
    return true;
}

}  // namespace rudsdk_20102
