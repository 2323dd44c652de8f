#include "rudfilesdk/objectmodel/krudquery.h"

#include <typeinfo>
#include <vector>

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"

namespace rudsdk_20102 {

namespace {

bool IsRootProperty(const KRudPropertyHandle& property)
{
    return property.GetPage() && property.GetId() == 0;
}

// The object whose root property property is; null for any other property.
KRudObject* RootObjectOf(const KRudPropertyHandle& property)
{
    if (!IsRootProperty(property))
        return nullptr;
    KRudPropertyOwner* owner = property.GetPage()->GetOwner();
    return owner ? owner->GetOwnerObject() : nullptr;
}

// The runtime class of the object whose root property the point stands
// for; null for any other point.
const void* RootClassOfPoint(const KRudConnectionPoint* point)
{
    const KRudObject* object = RootObjectOf(PropertyOfPoint(point));
    return object ? object->GetRuntimeClassId().GetInfo() : nullptr;
}

}  // namespace

// ----------------------------------------------------------------------------
// KRudQuery::KRudInternalFilter

KRudConnectionPointFilter* KRudQuery::KRudInternalFilter::AddRef()
{
    mQuery->AddRef();
    return this;
}

void KRudQuery::KRudInternalFilter::Release()
{
    mQuery->Release();
}

int KRudQuery::KRudInternalFilter::GetFilterId() const
{
    return mQuery->GetQueryId();
}

bool KRudQuery::KRudInternalFilter::AcceptsPoint(const KRudConnectionPoint* point) const
{
    if (!point || !point->GetOwner())
        return false;
    return mQuery->AcceptsProperty(PropertyOfPoint(point));
}

bool KRudQuery::KRudInternalFilter::AcceptsConnection(const KRudConnectionPoint* point,
                                                      uint8_t type) const
{
    if (!point || !point->GetOwner())
        return false;
    return mQuery->AcceptsPropertyConnection(PropertyOfPoint(point), type);
}

bool KRudQuery::KRudInternalFilter::AcceptsKey(const void* key, uint8_t) const
{
    return mQuery->AcceptsKey(key);
}

bool KRudQuery::KRudInternalFilter::IsSameFilter(const KRudConnectionPointFilter* filter) const
{
    if (!filter || filter->GetFilterId() != GetFilterId())
        return false;
    // The class is final: an exact type match stands for the cast, without
    // walking the class hierarchy.
    if (typeid(*filter) != typeid(KRudInternalFilter))
        return false;
    const KRudInternalFilter* other = static_cast<const KRudInternalFilter*>(filter);
    return other->mQuery->IsSameQuery(*mQuery);
}

// ----------------------------------------------------------------------------
// KRudQuery

bool KRudQuery::AcceptsPropertyConnection(const KRudPropertyHandle&, uint8_t) const
{
    return true;
}

bool KRudQuery::AcceptsProperty(const KRudPropertyHandle&) const
{
    return true;
}

bool KRudQuery::AcceptsKey(const void*) const
{
    return false;
}

bool KRudQuery::IsSameQuery(const KRudQuery& query) const
{
    // A plain query accepts everything, so one view serves every plain query;
    // without this each filtered call with a new plain query left a view and
    // its query on the point for good.
    return query.GetQueryId() == GetQueryId();
}

void KRudQuery::Release()
{
    if (--mRefCount == 0)
        delete this;
}

// ----------------------------------------------------------------------------
// KRudQueryRef

KRudQueryRef& KRudQueryRef::operator=(KRudQueryRef&& other) noexcept
{
    if (this != &other) {
        if (mQuery)
            mQuery->Release();
        mQuery = other.mQuery;
        other.mQuery = nullptr;
    }
    return *this;
}

KRudQueryRef::~KRudQueryRef()
{
    if (mQuery)
        mQuery->Release();
}

// ----------------------------------------------------------------------------
// KRudQueryClassId

// A few slots per thread, picked by the class: the classes asked about
// in one stretch of work are few. A slot holds no reference; the query
// clears it when its last holder lets it go, and a thread that ends lets
// go of its slots' queries.
struct KRudQueryClassId::KThreadQueries {
    static constexpr uintptr_t kSlotCount = 64;
    KRudQueryClassId* mSlots[kSlotCount] = {};

    KRudQueryClassId*& SlotOf(const KRudClassId& classId)
    {
        const auto key = reinterpret_cast<uintptr_t>(classId.GetInfo());
        return mSlots[(key >> 4 ^ key >> 10) % kSlotCount];
    }
    ~KThreadQueries()
    {
        for (KRudQueryClassId* query : mSlots)
            if (query)
                query->mSlot = nullptr;
    }
};

KRudQueryRef KRudQueryClassId::Make(const KRudClassId& classId)
{
    thread_local KThreadQueries queries;
    KRudQueryClassId*& slot = queries.SlotOf(classId);
    if (slot && slot->mClassId == classId) {
        slot->AddRef();
        return KRudQueryRef(slot);
    }
    auto* query = new KRudQueryClassId(classId);
    if (slot)
        slot->mSlot = nullptr;
    slot = query;
    query->mSlot = &slot;
    return KRudQueryRef(query);
}

void KRudQueryClassId::MakeViews(const KRudPropertyHandle& property, const KRudClassId* classes,
                                 int count)
{
    std::vector<KRudQueryRef> queries;
    std::vector<KRudConnectionPointFilter*> filters;
    for (int i = 0; i < count; ++i) {
        queries.push_back(Make(classes[i]));
        filters.push_back(queries.back()->GetFilter());
    }
    property.MakeViews(filters.data(), count);
}

KRudQueryClassId::KRudQueryClassId(const KRudClassId& classId)
    : KRudQuery(&RootClassOfPoint), mClassId(classId)
{
}

KRudQueryClassId::~KRudQueryClassId()
{
    if (mSlot)
        *mSlot = nullptr;
}

bool KRudQueryClassId::AcceptsPropertyConnection(const KRudPropertyHandle& property,
                                                 uint8_t) const
{
    // Asked for every view at every connect: no second virtual call (the
    // class cannot be derived from, its constructor is private).
    return KRudQueryClassId::AcceptsProperty(property);
}

bool KRudQueryClassId::AcceptsProperty(const KRudPropertyHandle& property) const
{
    const KRudObject* object = RootObjectOf(property);
    return object && object->GetRuntimeClassId().IsA(mClassId);
}

bool KRudQueryClassId::AcceptsKey(const void* key) const
{
    return KRudClassId(static_cast<KRudClassIdInfo*>(const_cast<void*>(key))).IsA(mClassId);
}

bool KRudQueryClassId::IsSameQuery(const KRudQuery& query) const
{
    return query.GetQueryId() == eQUERY_ID &&
           static_cast<const KRudQueryClassId&>(query).mClassId == mClassId;
}

// ----------------------------------------------------------------------------
// KRudQueryProperty

KRudQueryRef KRudQueryProperty::Make()
{
    return KRudQueryRef(new KRudQueryProperty());
}

bool KRudQueryProperty::AcceptsPropertyConnection(const KRudPropertyHandle& property,
                                                  uint8_t) const
{
    return AcceptsProperty(property);
}

bool KRudQueryProperty::AcceptsProperty(const KRudPropertyHandle& property) const
{
    return !IsRootProperty(property);
}

bool KRudQueryProperty::IsSameQuery(const KRudQuery& query) const
{
    return query.GetQueryId() == eQUERY_ID;
}

}  // namespace rudsdk_20102
