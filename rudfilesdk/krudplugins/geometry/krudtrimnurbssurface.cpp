/*
 * Maintains the region table that groups the connected boundaries, and hands control point and
 * shape calls on to the connected surface. AddBoundary extends the table one boundary at a time
 * and writes the boundary's flag to match, while RebuildRegions goes the other way and derives the
 * table from flags already set. GetBoundaryCount and GetBoundary turn a region number into a run
 * of source indices through that table. Assignment draws on these: it clones the boundaries,
 * copies the table, then rewrites the flags from it.
 */
#include "rudfilesdk/krudplugins/geometry/krudtrimnurbssurface.h"

#include "rudfilesdk/krudplugins/geometry/internal/krudgeometryclone.h"
#include "rudfilesdk/krudplugins/geometry/krudboundary.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

KRudClassId KRudTrimNurbsSurface::ClassId;

namespace {

const char kOuterBoundary[] = "OuterBoundary";

}  // namespace

KRudTrimNurbsSurface::KRudTrimNurbsSurface(KRudObjectRegistrar* manager, const char* name)
    : KRudGeometry(manager, name)
{
}

KRudTrimNurbsSurface::~KRudTrimNurbsSurface() = default;

KRudNurbsSurface* KRudTrimNurbsSurface::GetNurbsSurface() const
{
    return GetSrcObject<KRudNurbsSurface>(this, 0);
}

KRudNurbsSurface* KRudTrimNurbsSurface::SurfaceOrError() const
{
    KRudNurbsSurface* surface = GetNurbsSurface();
    // The error object is the geometry's state of the last operation, kept
    // by const operations too.
    if (!surface) const_cast<KRudTrimNurbsSurface*>(this)->GetError().SetLastErrorID(eUNKNOWN_ERROR);
    // A surface that is found leaves the error object as it was, so an error from an earlier call
    // is not cleared here.
    return surface;
}

// --- Boundaries and regions --------------------------------------------------

bool KRudTrimNurbsSurface::AddBoundary(KRudBoundary* boundary)
{
    if (!boundary) return false;
    KRudProperty outer = boundary->FindProperty(kOuterBoundary);
    // The connection is tried only once the property is known to exist, and the flag and table
    // change only after it succeeds, so a refused boundary alters neither.
    if (!outer.IsValid() || !KRudProperty(GetRootProperty()).ConnectSrcObject(boundary)) return false;
    const bool opensRegion = mNewRegion;
    // Overwrites whatever the flag held before: true for the boundary that opens a region, false
    // for those that follow it.
    outer.Set(&opensRegion, eRUD_BOOL);
    if (mNewRegion) {
        // A new region starts from the previous region's last index, or from -1 in an empty table,
        // and the increment below makes it count this boundary. With (1) in the table the entry
        // goes in as 1 and becomes 2, giving (1, 2); in an empty table -1 becomes 0.
        mRegions.Add(mRegions.GetCount() > 0 ? mRegions[mRegions.GetCount() - 1] : -1);
        mNewRegion = false;
    }
    ++mRegions[mRegions.GetCount() - 1];
    return true;
}

int KRudTrimNurbsSurface::GetBoundaryCount(int region) const
{
    if (region < 0 || region >= mRegions.GetCount()) return -1;
    // Entries are last indices, so region 0 needs one added and later regions are differences: (1,
    // 4) gives 1 + 1 = 2 boundaries in region 0 and 4 - 1 = 3 in region 1.
    return region == 0 ? mRegions[0] + 1 : mRegions[region] - mRegions[region - 1];
}

KRudBoundary* KRudTrimNurbsSurface::GetBoundary(int index, int region) const
{
    if (region < 0 || region >= mRegions.GetCount()) return nullptr;
    // A region begins right after the last boundary of the region before it; in (1, 4) region 1
    // begins at boundary 2.
    const int first = region == 0 ? 0 : mRegions[region - 1] + 1;
    return GetSrcObject<KRudBoundary>(this, first + index);
}

void KRudTrimNurbsSurface::RebuildRegions()
{
    mRegions.Clear();
    for (int i = 0; i < GetSrcObjectCount<KRudBoundary>(this); ++i) {
        const KRudBoundary* boundary = GetSrcObject<KRudBoundary>(this, i);
        KRudProperty outer = boundary ? boundary->FindProperty(kOuterBoundary) : KRudProperty();
        if (!outer.IsValid()) continue;
        bool isOuter = false;
        outer.Get(&isOuter, eRUD_BOOL);
        // For flags true, false, true, false, false the table grows as (0), (1), (1, 2), (1, 3),
        // (1, 4): an outer boundary appends an entry, a hole moves the last entry up by one.
        if (mRegions.GetCount() == 0) {
            if (!isOuter) {
                // A region's first boundary counts as its outer one, so the flag is brought into
                // line with the entry about to be added.
                const bool flag = true;
                outer.Set(&flag, eRUD_BOOL);
            }
            mRegions.Add(0);
        } else if (isOuter) {
            mRegions.Add(mRegions[mRegions.GetCount() - 1] + 1);
        } else {
            ++mRegions[mRegions.GetCount() - 1];
        }
    }
}

int KRudTrimNurbsSurface::GetTableBoundaryCount() const
{
    return mRegions.GetCount() > 0 ? mRegions[mRegions.GetCount() - 1] + 1 : 0;
}

// --- Passed on to the surface ------------------------------------------------

int KRudTrimNurbsSurface::GetControlPointsCount() const
{
    const KRudNurbsSurface* surface = GetNurbsSurface();
    return surface ? surface->GetControlPointsCount() : 0;
}

KRudVector4* KRudTrimNurbsSurface::GetControlPoints() const
{
    const KRudNurbsSurface* surface = SurfaceOrError();
    return surface ? surface->GetControlPoints() : nullptr;
}

void KRudTrimNurbsSurface::SetControlPointAt(const KRudVector4& point, const KRudVector4& normal, int index,
                                             bool search)
{
    if (KRudNurbsSurface* surface = GetNurbsSurface()) surface->SetControlPointAt(point, normal, index, search);
}

int KRudTrimNurbsSurface::AddShape(KRudShape* shape, const char* name)
{
    KRudNurbsSurface* surface = SurfaceOrError();
    if (!surface) return -1;
    const int index = surface->AddShape(shape, name);
    // Returning here means no channel is made for a shape the surface did not take.
    if (index < 0) return index;
    if (KRudNode* node = GetNode()) {
        // The channel uses the name the surface reports for the new index, not the name argument,
        // so the property and the curves agree with the surface's own shape list.
        const char* shapeName = surface->GetShapeName(index);
        CreateShapeChannelProperty(shapeName);
        for (int take = 0; take < node->GetTakeNodeCount(); ++take)
            CreateShapeChannelCurve(node->GetTakeNodeName(take), shapeName, index);
    }
    return index;
}

void KRudTrimNurbsSurface::ClearShape()
{
    if (KRudNurbsSurface* surface = SurfaceOrError()) surface->ClearShape();
}

int KRudTrimNurbsSurface::GetShapeCount() const
{
    const KRudNurbsSurface* surface = SurfaceOrError();
    return surface ? surface->GetShapeCount() : 0;
}

KRudShape* KRudTrimNurbsSurface::GetShape(int index)
{
    KRudNurbsSurface* surface = SurfaceOrError();
    return surface ? surface->GetShape(index) : nullptr;
}

const KRudShape* KRudTrimNurbsSurface::GetShape(int index) const
{
    const KRudNurbsSurface* surface = SurfaceOrError();
    return surface ? surface->GetShape(index) : nullptr;
}

const char* KRudTrimNurbsSurface::GetShapeName(int index)
{
    KRudNurbsSurface* surface = SurfaceOrError();
    return surface ? surface->GetShapeName(index) : nullptr;
}

KFCurve* KRudTrimNurbsSurface::GetShapeChannel(int index, bool create, const char* takeName)
{
    KRudNurbsSurface* surface = SurfaceOrError();
    return surface ? surface->GetShapeChannel(index, create, takeName) : nullptr;
}

// --- Copies ------------------------------------------------------------------

KRudTrimNurbsSurface& KRudTrimNurbsSurface::operator=(const KRudTrimNurbsSurface& other)
{
    // Without this check a self-assignment would destroy the very boundaries it is about to clone.
    if (&other == this) return *this;
    // The table counts every region's boundaries, not only the first's.
    for (int i = GetTableBoundaryCount() - 1; i >= 0; --i) {
        // Going down from the last index, a boundary that leaves the source list does not shift
        // the ones still to be visited.
        if (KRudBoundary* boundary = GetSrcObject<KRudBoundary>(this, i)) boundary->Destroy();
    }
    mRegions.Clear();
    // The table is empty now, so the first clone has to open a region: the increment in
    // AddBoundary needs a last entry to work on.
    mNewRegion = true;
    for (int i = 0; i < other.GetTableBoundaryCount(); ++i) {
        const KRudBoundary* boundary = GetSrcObject<KRudBoundary>(&other, i);
        if (KRudBoundary* clone = boundary ? boundary->TypedClone(nullptr, 2) : nullptr) AddBoundary(clone);
    }
    KRudProperty root(GetRootProperty());
    // GetNurbsSurface takes the first surface source, so the old one must go before other's is
    // connected. When other has no surface, this object ends up without one too.
    root.DisconnectAllSrcObjectOfClass(KRudNurbsSurface::ClassId);
    if (KRudNurbsSurface* surface = other.GetNurbsSurface()) root.ConnectSrcObject(surface);
    mFlipNormals = other.mFlipNormals;
    mRegions.CopyFrom(other.mRegions);
    mNewRegion = true;
    // AddBoundary made one region of the clones; their flags follow the
    // copied table again, so that a written copy keeps its regions.
    for (int region = 0; region < mRegions.GetCount(); ++region) {
        for (int i = 0; i < GetBoundaryCount(region); ++i) {
            const bool outer = i == 0;
            if (KRudBoundary* boundary = GetBoundary(i, region))
                boundary->FindProperty(kOuterBoundary).Set(&outer, eRUD_BOOL);
        }
    }
    KRudGeometry::operator=(other);
    return *this;
}

KRudObject* KRudTrimNurbsSurface::Clone(KRudObject* container, int cloneType) const
{
    return KRudCloneAndCopy(*this, container, cloneType);
}

KRudTrimNurbsSurface* KRudTrimNurbsSurface::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

KRudNodeAttribute::EAttributeType KRudTrimNurbsSurface::GetAttributeType() const
{
    return eTRIM_NURBS_SURFACE;
}

KString KRudTrimNurbsSurface::GetTypeName() const
{
    return KString("TrimNurbsSurface");
}

}  // namespace rudsdk_20102
