/*
 * Stores a geometry's control points, manages the normals of its first layer, and writes and reads
 * both points and layers as a binary stream. Points live in one array that setters grow on demand,
 * while normals live in a layer element that InitNormals must create before the setters that take
 * a normal have any effect. ContentWriteTo and ContentReadFrom mirror each other step by step, so
 * a change to one needs the same change in the other.
 */
#include "rudfilesdk/krudplugins/geometry/krudgeometrybase.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/krudplugins/geometry/internal/krudlayerelementsetgrowing.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelements.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudGeometryBase::ClassId;

namespace {

constexpr int kPointSize = static_cast<int>(sizeof(KRudVector4));
// The stream holds the points as raw memory, so this size is part of the stored layout as well as
// of the arithmetic.
static_assert(kPointSize == 32, "a control point is four doubles");
// Points read per round before the rounds start doubling.
constexpr int kFirstReadPoints = 4096;

bool WriteInt32(KFile& stream, int32_t value)
{
    // The bytes go out as they lie in memory, and a short write counts as failure.
    return stream.Write(&value, sizeof value) == sizeof value;
}

bool ReadInt32(KFile& stream, int32_t& value)
{
    return stream.Read(&value, sizeof value) == sizeof value;
}

}  // namespace

KRudGeometryBase::KRudGeometryBase(KRudObjectRegistrar* manager, const char* name) : KRudLayerContainer(manager, name)
{
}

KRudGeometryBase::~KRudGeometryBase() = default;

bool KRudGeometryBase::ConstructProperties(bool forceSet)
{
    KRudLayerContainer::ConstructProperties(forceSet);
    const rudDouble3 origin{};
    BBoxMin.StaticInit(this, "BBoxMin", KRudGetDataType(eDT_VECTOR), origin, forceSet);
    BBoxMax.StaticInit(this, "BBoxMax", KRudGetDataType(eDT_VECTOR), origin, forceSet);
    return true;
}

void KRudGeometryBase::InitControlPoints(int count)
{
    mControlPoints.Clear();
    // A count of zero or less simply leaves the geometry without points.
    if (count > 0) mControlPoints.AddMultiple(count);
}

void KRudGeometryBase::TakeControlPoints(KArrayTemplate<KRudVector4>&& points)
{
    mControlPoints = std::move(points);
}

void KRudGeometryBase::SetControlPointAt(const KRudVector4& point, int index)
{
    if (index < 0) return;
    const int count = mControlPoints.GetCount();
    if (index == count) {
        mControlPoints.Add(point);
        return;
    }
    // Grows just far enough to make index valid: with 3 points and index 7 it adds 7 + 1 - 3 = 5,
    // giving 8. If the array cannot grow, the point is dropped.
    if (index > count && mControlPoints.AddMultiple(index + 1 - count) < 0) return;
    mControlPoints[index] = point;
}

void KRudGeometryBase::SetControlPointAt(const KRudVector4& point, const KRudVector4& normal, int index, bool search)
{
    // Without a normal element on layer 0 the point is not stored either, so InitNormals has to
    // come first.
    if (!GetLayer0Normals()) return;
    SetControlPointAt(point, index);
    SetControlPointNormalAt(normal, index, search);
}

void KRudGeometryBase::SetControlPointNormalAt(const KRudVector4& normal, int index, bool search)
{
    KRudLayerElementNormal* element = GetLayer0Normals();
    if (!element || index < 0) return;
    KRudLayerElementArrayTemplate<KRudVector4>& direct = element->GetDirectArray();
    const bool indexed = element->GetReferenceMode() != KRudLayerElement::eDIRECT;
    // Searching makes sense only in an indexed mode, where several points can share one normal. In
    // direct mode the position is the index itself and search is ignored.
    int slot = search && indexed ? direct.Find(normal) : -1;
    if (slot < 0) {
        if (!indexed) {
            KRudSetLayerElementItemGrowing(direct, index, normal, false);
            return;
        }
        // Without a match the normal is appended and its new slot goes into the index array: with
        // 2 normals stored and index 5, the normal lands in slot 2 and indices[5] becomes 2.
        slot = direct.Add(normal);
    }
    KRudLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    KRudSetLayerElementItemGrowing(indices, index, slot, false);
}

int KRudGeometryBase::GetControlPointsCount() const
{
    return mControlPoints.GetCount();
}

KRudVector4* KRudGeometryBase::GetControlPoints() const
{
    // Hands out writable access to the live array even from a const geometry. Changing the number
    // of points may move the storage, so fetch the pointer again afterwards.
    return const_cast<KRudVector4*>(mControlPoints.GetArray());
}

void KRudGeometryBase::SetControlPointCount(int count)
{
    SetCountKeepingStorage(mControlPoints, count);
}

int KRudGeometryBase::MemoryUsage() const
{
    // Three points' worth is added to the real count: 100 points give 103 * 32 = 3296 bytes before
    // the layers.
    int size = (mControlPoints.GetCount() + 3) * kPointSize;
    for (int i = 0; i < GetLayerCount(); ++i) size += GetLayer(i)->GetMemorySize();
    return size;
}

KRudLayerElementNormal* KRudGeometryBase::GetLayer0Normals() const
{
    // Looks without creating, unlike Layer0, so const queries never add a layer.
    const KRudLayer* layer = GetLayer(0);
    return layer ? layer->GetNormals() : nullptr;
}

KRudLayer* KRudGeometryBase::Layer0()
{
    if (GetLayerCount() == 0) CreateLayer();
    return GetLayer(0);
}

bool KRudGeometryBase::GetNormals(KRudLayerElementArrayTemplate<KRudVector4>** normals) const
{
    if (!normals) return false;
    *normals = nullptr;
    if (KRudLayerElementNormal* element = GetLayer0Normals()) *normals = &element->GetDirectArray();
    // True says only that the output pointer was usable; it is null when there are no normals, so
    // callers must test it as well.
    return true;
}

void KRudGeometryBase::InitNormals(int count)
{
    KRudLayer* layer = Layer0();
    if (!layer) return;
    KRudLayerElementNormal* element = layer->GetNormals();
    if (!element) {
        element = KRudLayerElementNormal::Create(this, "");
        if (!element) return;
        layer->SetNormals(element);
    }
    const int points = GetControlPointsCount();
    int size = points;
    KRudLayerElement::EMappingMode mapping = KRudLayerElement::eBY_CONTROL_POINT;
    if (count > 0) {
        size = count;
        // With 8 points, a count of 8 or 0 gives one normal per control point, while 24 switches
        // the mapping to polygon vertices and makes 24 slots.
        if (count != points) mapping = KRudLayerElement::eBY_POLYGON_VERTEX;
    }
    element->SetMappingMode(mapping);
    // Old indices would point at normals that are discarded below, so they are cleared while the
    // element is still in its indexed mode.
    if (element->GetReferenceMode() != KRudLayerElement::eDIRECT) element->GetIndexArray().Clear();
    element->SetReferenceMode(KRudLayerElement::eDIRECT);
    element->GetDirectArray().Clear();
    element->GetDirectArray().SetCount(size);
}

KRudGeometryBase& KRudGeometryBase::operator=(const KRudGeometryBase& other)
{
    if (&other == this) return *this;
    CopyLayers(other);
    mControlPoints.CopyFrom(other.mControlPoints);
    return *this;
}

void KRudGeometryBase::ContentClear()
{
    mControlPoints.Clear();
    KRudLayerContainer::ContentClear();
}

bool KRudGeometryBase::ContentWriteTo(KFile& stream) const
{
    const int count = mControlPoints.GetCount();
    // Layout: 32-bit point count, the points at 32 bytes each, 32-bit layer count, then each
    // layer's own content in order.
    if (!WriteInt32(stream, count)) return false;
    const size_t bytes = static_cast<size_t>(count) * kPointSize;
    if (count > 0 && stream.Write(mControlPoints.GetArray(), bytes) != bytes) return false;
    if (!WriteInt32(stream, GetLayerCount())) return false;
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (!GetLayer(i)->ContentWriteTo(stream)) return false;
    }
    return true;
}

// Reads in growing rounds, so memory follows the data that really arrives and not the stated
// count: 10000 points are read up to 4096, then 8192, then 10000. A stream that ends early fails
// after at most one oversized round. The caller's bound on count also keeps 2 * loaded within an
// int.
bool KRudGeometryBase::ReadControlPoints(KFile& stream, int count)
{
    mControlPoints.Clear();
    int loaded = 0;
    while (loaded < count) {
        int target = loaded == 0 ? kFirstReadPoints : 2 * loaded;
        if (target > count) target = count;
        if (!mControlPoints.SetCount(target)) return false;
        const size_t bytes = static_cast<size_t>(target - loaded) * kPointSize;
        if (stream.Read(mControlPoints.GetArray() + loaded, bytes) != bytes) return false;
        loaded = target;
    }
    return true;
}

bool KRudGeometryBase::ContentReadFrom(KFile& stream)
{
    int32_t count = 0;
    // A count whose bytes do not fit an int cannot have been written.
    if (!ReadInt32(stream, count) || count < 0 || count > INT_MAX / kPointSize) return false;
    if (!ReadControlPoints(stream, count)) return false;
    int32_t layers = 0;
    if (!ReadInt32(stream, layers) || layers < 0) return false;
    for (int i = 0; i < layers; ++i) {
        // Layers already present are read into, and new ones are created only when they run out. A
        // failure midway returns false and keeps whatever was read so far.
        KRudLayer* layer = GetLayer(i);
        if (!layer) layer = GetLayer(CreateLayer());
        if (!layer->ContentReadFrom(stream)) return false;
    }
    return true;
}

}  // namespace rudsdk_20102
