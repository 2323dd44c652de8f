/*
 * Represents a trimming loop whose curves live only in the object's source connections, so
 * counting, lookup and cloning all query those connections and no curve list is stored. Cloning
 * rebuilds them: curves already on the clone are destroyed, copies of this loop's curves are
 * connected in the same order, and the geometry base is assigned last.
 */
#include "rudfilesdk/krudplugins/geometry/krudboundary.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbscurve.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"

namespace rudsdk_20102 {

KRudClassId KRudBoundary::ClassId;

KRudBoundary::KRudBoundary(KRudObjectRegistrar* manager, const char* name) : KRudGeometry(manager, name) {}

KRudBoundary::~KRudBoundary() = default;

bool KRudBoundary::Construct(KRudObject* source)
{
    const bool constructed = KRudGeometry::Construct(source);
    KRudTypedProperty<rudBool1>().StaticInit(this, "OuterBoundary", KRudGetDataType(eDT_BOOL), rudBool1(false),
                                             false);
    return constructed;
}

int KRudBoundary::GetCurveCount() const
{
    return GetSrcObjectCount<KRudNurbsCurve>(this);
}

KRudNurbsCurve* KRudBoundary::GetCurve(int index) const
{
    return GetSrcObject<KRudNurbsCurve>(this, index);
}

KRudObject* KRudBoundary::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    KRudBoundary* boundary = KRudCast<KRudBoundary>(clone);
    if (!boundary || boundary == this) return clone;
    // Runs from the last index down, so that a destroyed curve leaving the connections does not
    // shift the ones still to be visited.
    for (int i = boundary->GetCurveCount() - 1; i >= 0; --i) {
        if (KRudNurbsCurve* curve = boundary->GetCurve(i)) curve->Destroy();
    }
    KRudProperty root(boundary->GetRootProperty());
    for (int i = 0; i < GetCurveCount(); ++i) {
        const KRudNurbsCurve* curve = GetCurve(i);
        // The curves are cloned with type 2 whatever cloneType is, so even an instance of the
        // boundary owns separate curves. A curve that yields no clone is skipped and the later
        // ones move up one place.
        if (KRudNurbsCurve* clone = curve ? curve->TypedClone(nullptr, 2) : nullptr) root.ConnectSrcObject(clone);
    }
    static_cast<KRudGeometry&>(*boundary) = *this;
    return clone;
}

KRudBoundary* KRudBoundary::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

KRudNodeAttribute::EAttributeType KRudBoundary::GetAttributeType() const
{
    return eBOUNDARY;
}

KString KRudBoundary::GetTypeName() const
{
    return KString("Boundary");
}

}  // namespace rudsdk_20102
