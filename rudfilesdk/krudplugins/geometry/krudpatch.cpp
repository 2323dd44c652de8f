/*
 * Keeps the grid description of a patch (counts, basis types, steps, flags, surface mode) in step
 * with the control points held by the geometry, and copies, saves and loads the two together.
 * InitControlPoints sets the grid and makes its points, while ContentReadFrom sets the grid and
 * lets the geometry's record bring them. Both check the counts first and compare the number of
 * points with the grid last. Assignment goes through InitControlPoints before the geometry copies
 * its own data, and cloning relies on assignment.
 */
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"

#include <cstdint>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudgeometryclone.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudsurfacegrid.h"

namespace rudsdk_20102 {

KRudClassId KRudPatch::ClassId;

namespace {

// The record's fields move as raw little-endian bytes; a short transfer
// fails.
template <typename T>
bool WriteField(KFile& stream, const T& value)
{
    return stream.Write(&value, sizeof value) == sizeof value;
}

template <typename T>
bool ReadField(KFile& stream, T& value)
{
    return stream.Read(&value, sizeof value) == sizeof value;
}

// Reads through a 32-bit local, so the field is four bytes wide and value keeps its old content
// when the read fails.
bool ReadInt(KFile& stream, int& value)
{
    int32_t field = 0;
    if (!ReadField(stream, field)) return false;
    value = field;
    return true;
}

bool ReadFlag(KFile& stream, bool& flag)
{
    uint8_t field = 0;
    if (!ReadField(stream, field)) return false;
    // Any non-zero byte counts as true. The byte is not read straight into the bool, which may
    // only hold 0 or 1.
    flag = field != 0;
    return true;
}

}  // namespace

KRudPatch::KRudPatch(KRudObjectRegistrar* manager, const char* name) : KRudGeometry(manager, name) {}

KRudPatch::~KRudPatch() = default;

void KRudPatch::Reset()
{
    mUType = mVType = eLINEAR;
    mUCount = mVCount = 0;
    mUStep = mVStep = 0;
    mUClosed = mVClosed = false;
    mUCapped[0] = mUCapped[1] = false;
    mVCapped[0] = mVCapped[1] = false;
    mSurfaceMode = 4;
}

void KRudPatch::Destruct(bool recursive, bool dependents)
{
    Reset();
    KRudGeometry::Destruct(recursive, dependents);
}

bool KRudPatch::InitControlPoints(int uCount, int uType, int vCount, int vType)
{
    int points = 0;
    // Checked before anything is stored, so a refused grid leaves the patch as it was: 65536 x
    // 32768 is 2147483648 points, one more than INT_MAX.
    if (!KRudGridPointCount(uCount, vCount, points)) return false;
    SetGrid(uCount, uType, vCount, vType);
    KRudGeometry::InitControlPoints(points);
    // Tells the caller when the geometry did not end up with the full grid, for example fewer than
    // 12 points for 4 x 3.
    return GetControlPointsCount() == points;
}

void KRudPatch::SetGrid(int uCount, int uType, int vCount, int vType)
{
    mUCount = uCount;
    mVCount = vCount;
    mUType = uType;
    mVType = vType;
}

void KRudPatch::SetStep(int uStep, int vStep)
{
    mUStep = uStep;
    mVStep = vStep;
}

void KRudPatch::SetClosed(bool u, bool v)
{
    mUClosed = u;
    mVClosed = v;
}

void KRudPatch::SetUCapped(bool first, bool second)
{
    mUCapped[0] = first;
    mUCapped[1] = second;
}

void KRudPatch::SetVCapped(bool first, bool second)
{
    mVCapped[0] = first;
    mVCapped[1] = second;
}

KRudPatch& KRudPatch::operator=(const KRudPatch& other)
{
    // Without this test a self-assignment would have Reset clear the very fields that are copied
    // next.
    if (&other == this) return *this;
    Reset();
    mSurfaceMode = other.mSurfaceMode;
    SetStep(other.mUStep, other.mVStep);
    SetClosed(other.mUClosed, other.mVClosed);
    SetUCapped(other.mUCapped[0], other.mUCapped[1]);
    SetVCapped(other.mVCapped[0], other.mVCapped[1]);
    InitControlPoints(other.mUCount, other.mUType, other.mVCount, other.mVType);
    KRudGeometry::operator=(other);
    return *this;
}

KRudObject* KRudPatch::Clone(KRudObject* container, int cloneType) const
{
    return KRudCloneAndCopy(*this, container, cloneType);
}

KRudPatch* KRudPatch::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

KRudNodeAttribute::EAttributeType KRudPatch::GetAttributeType() const
{
    return ePATCH;
}

KString KRudPatch::GetTypeName() const
{
    return KString("Patch");
}

bool KRudPatch::ContentWriteTo(KFile& stream) const
{
    // The order and widths here are the format, and ContentReadFrom must match them: 24 bytes of
    // integers, 4 of flags and 4 of surface mode precede the geometry's record.
    const int32_t ints[] = {mUType, mVType, mUCount, mVCount, mUStep, mVStep};
    for (int32_t value : ints) {
        if (!WriteField(stream, value)) return false;
    }
    const uint8_t flags[] = {mUCapped[0], mUCapped[1], mVCapped[0], mVCapped[1]};
    for (uint8_t flag : flags) {
        if (!WriteField(stream, flag)) return false;
    }
    return WriteField(stream, int32_t{mSurfaceMode}) && KRudGeometry::ContentWriteTo(stream);
}

bool KRudPatch::ContentReadFrom(KFile& stream)
{
    // Counts and types wait in locals until the grid is accepted, so a failure up to that point
    // keeps the old ones. Steps, flags and surface mode go straight into the members.
    int uType = 0, vType = 0, uCount = 0, vCount = 0;
    if (!ReadInt(stream, uType) || !ReadInt(stream, vType) || !ReadInt(stream, uCount) ||
        !ReadInt(stream, vCount))
        return false;
    if (!ReadInt(stream, mUStep) || !ReadInt(stream, mVStep) || !ReadFlag(stream, mUCapped[0]) ||
        !ReadFlag(stream, mUCapped[1]) || !ReadFlag(stream, mVCapped[0]) || !ReadFlag(stream, mVCapped[1]) ||
        !ReadInt(stream, mSurfaceMode))
        return false;
    // The grid is checked, not allocated: the geometry's record that follows
    // brings the points, read only as far as the stream supplies them. They
    // must then fill the grid, which the surface evaluators index.
    int points = 0;
    if (!KRudGridPointCount(uCount, vCount, points)) return false;
    SetGrid(uCount, uType, vCount, vType);
    // The geometry is read first, since only then is its point count known: a 4 x 3 grid followed
    // by 10 points returns false.
    return KRudGeometry::ContentReadFrom(stream) && GetControlPointsCount() == points;
}

}  // namespace rudsdk_20102
