#include "rudfilesdk/formats/dxf/internal/kruddxfgeometry.h"

#include <cmath>
#include <cstring>

namespace rudsdk_20102 {

namespace {

constexpr double kCellsPerUnit = 65536.0;
// From 2^46 on, neighbouring doubles lie further apart than the tolerance:
// a point is within it only of itself, and its bits serve as its cell.
constexpr double kFinestCells = 70368744177664.0;  // 2^46

// Below 2^30, a coordinate within a quarter cell of its cell's centre lies
// in the same cell as the ends of its tolerance: the tolerance moves it by
// 0.066 of a cell, the roundings of Cell by less than 0.02. Points on round
// coordinates, the common case, are found in their own cell without the
// cells of both ends.
constexpr double kNearCentreLimit = 1073741824.0;  // 2^30

bool NearCellCentre(double coordinate)
{
    if (!(std::fabs(coordinate) < kNearCentreLimit))
        return false;
    const double scaled = coordinate * kCellsPerUnit;  // exact
    const double fraction = std::fabs(scaled - static_cast<double>(static_cast<int64_t>(scaled)));
    return fraction <= 0.25 || fraction >= 0.75;
}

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
    const int recent = FindRecent(vertex);
    if (recent >= 0)
        return recent;
    if (mPausedSlots > 0 && !Rehash(mPausedSlots))
        return -1;
    const uint32_t cellHash = HashPoint(vertex);
    int index = FindWelded(vertex, cellHash);
    if (index < 0 && (index = Append(vertex, cellHash)) < 0)
        return -1;
    RecentPoint& slot = mRecent[mRecentNext];
    std::memcpy(slot.mXyz, vertex.Data(), sizeof slot.mXyz);
    slot.mIndex = index;
    mRecentNext = (mRecentNext + 1) % kRecentPoints;
    return index;
}

int KRudDxfGeometry::AppendVertex(const KRudVector4& vertex)
{
    if (!mWeld)
        return mVertices.Add(vertex);
    if (mPausedSlots > 0 && !Rehash(mPausedSlots))
        return -1;
    // A point that is not finite is in no slot: no later one is welded to it.
    if (!IsFinite(vertex))
        return mVertices.Add(vertex);
    return Append(vertex, HashPoint(vertex));
}

int KRudDxfGeometry::Append(const KRudVector4& vertex, uint32_t hash)
{
    if (2 * (mHashed + 1) > mSlots.GetCount()) {
        const int count = mSlots.GetCount();
        if (!Rehash(count == 0 ? kFirstSlots : count <= kMaxSlots / 2 ? 2 * count : 0))
            return -1;
    }
    const int index = mVertices.Add(vertex);
    if (index < 0)
        return index;
    WeldSlot& waiting = mWaiting[mWaitingNext];
    if (waiting != 0)
        Insert(uint32_t(waiting >> 32), int(uint32_t(waiting)) - 1);
    waiting = WeldSlot(hash) << 32 | uint32_t(index + 1);
    mWaitingNext = (mWaitingNext + 1) % kWaitingPoints;
    ++mHashed;
#if defined(__GNUC__)
    __builtin_prefetch(mSlots.GetArray() + (hash & uint32_t(mSlots.GetCount() - 1)), 1);
#endif
    return index;
}

void KRudDxfGeometry::InsertWaiting()
{
    for (WeldSlot& waiting : mWaiting) {
        if (waiting != 0)
            Insert(uint32_t(waiting >> 32), int(uint32_t(waiting)) - 1);
        waiting = 0;
    }
}

KArrayTemplate<KRudVector4> KRudDxfGeometry::TakeVertices()
{
    mWeld = false;
    mSlots.Clear();
    mTaken.Clear();
    DropWaiting();
    mHashed = 0;
    mPausedSlots = 0;
    return std::move(mVertices);
}

void KRudDxfGeometry::PauseWelding()
{
    constexpr int kMaxPauses = 2;
    if (!mWeld || mPausedSlots > 0 || mSlots.GetCount() == 0 || mPauses == kMaxPauses)
        return;
    ++mPauses;
    mPausedSlots = mSlots.GetCount();
    if (mSpareSlots && mSpareSlots->GetCapacity() < mSlots.GetCapacity())
        *mSpareSlots = std::move(mSlots);
    mSlots.Clear();
    DropWaiting();
    mHashed = 0;
}

bool KRudDxfGeometry::BeginPolygon(int color)
{
    const int polygon = mPolygons.GetCount();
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

int KRudDxfGeometry::FindWelded(const KRudVector4& vertex, uint32_t hash) const
{
    if (mSlots.GetCount() == 0)
        return -1;
    if (NearCellCentre(vertex[0]) && NearCellCentre(vertex[1]) && NearCellCentre(vertex[2]))
        return FindInCell(vertex, hash, -1);
    int64_t low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = Cell(vertex[axis] - kTolerance);
        high[axis] = Cell(vertex[axis] + kTolerance);
    }
    int best = -1;
    for (int64_t x = low[0];; x = high[0]) {
        for (int64_t y = low[1];; y = high[1]) {
            for (int64_t z = low[2];; z = high[2]) {
                best = FindInCell(vertex, HashCell(x, y, z), best);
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

int KRudDxfGeometry::FindInCell(const KRudVector4& vertex, uint32_t cellHash, int best) const
{
    const WeldSlot* slots = mSlots.GetArray();
    const uint32_t mask = uint32_t(mSlots.GetCount() - 1);
    for (uint32_t s = cellHash & mask; IsTaken(s); s = (s + 1) & mask) {
        if (uint32_t(slots[s] >> 32) != cellHash)
            continue;
        const int i = int(uint32_t(slots[s])) - 1;
        if ((best < 0 || i < best) && SamePoint(mVertices[i], vertex))
            best = i;
    }
    for (const WeldSlot waiting : mWaiting) {
        if (uint32_t(waiting >> 32) != cellHash || waiting == 0)
            continue;
        const int i = int(uint32_t(waiting)) - 1;
        if ((best < 0 || i < best) && SamePoint(mVertices[i], vertex))
            best = i;
    }
    return best;
}

void KRudDxfGeometry::Insert(uint32_t hash, int vertex)
{
    const uint32_t mask = uint32_t(mSlots.GetCount() - 1);
    uint32_t s = hash & mask;
    while (IsTaken(s))
        s = (s + 1) & mask;
    mTaken.GetArray()[s >> 6] |= uint64_t(1) << (s & 63);
    mSlots.GetArray()[s] = WeldSlot(hash) << 32 | uint32_t(vertex + 1);
}

bool KRudDxfGeometry::Rehash(int slotCount)
{
    if (slotCount <= 0)
        return false;
    // The table held so far gives the hashes without reading the vertices
    // again; after a pause there is none.
    InsertWaiting();
    KArrayTemplate<WeldSlot> old = std::move(mSlots);
    if (mSpareSlots && mSpareSlots->GetCapacity() >= slotCount)
        mSlots = std::move(*mSpareSlots);
    bool made;
    if (mSlots.GetCapacity() >= slotCount) {
        // A larger block, already written, is used whole: the table need
        // not grow again until it is.
        while (slotCount <= mSlots.GetCapacity() / 2)
            slotCount *= 2;
        mSlots.Truncate(0);
        made = mSlots.AddMultiple(slotCount) >= 0;  // zeroes the slots
    } else {
        made = mSlots.SetCount(slotCount);
    }
    if (!made) {
        mSlots = std::move(old);
        return false;
    }
    // The bits keep their block from table to table.
    if (!mTaken.SetCount(mSlots.GetCount() / 64)) {
        mSlots = std::move(old);
        return false;
    }
    std::memset(mTaken.GetArray(), 0, size_t(mTaken.GetCount()) * sizeof(uint64_t));
    mHashed = 0;
    mPausedSlots = 0;
    if (old.GetCount() > 0) {
        for (const WeldSlot slot : old) {
            if (slot != 0) {
                Insert(uint32_t(slot >> 32), int(uint32_t(slot)) - 1);
                ++mHashed;
            }
        }
        // The block outgrown serves the next geometry if none larger waits.
        if (mSpareSlots && mSpareSlots->GetCapacity() < old.GetCapacity())
            *mSpareSlots = std::move(old);
        return true;
    }
    for (int i = 0; i < mVertices.GetCount(); ++i) {
        if (IsFinite(mVertices[i])) {
            Insert(HashPoint(mVertices[i]), i);
            ++mHashed;
        }
    }
    return true;
}

}  // namespace rudsdk_20102
