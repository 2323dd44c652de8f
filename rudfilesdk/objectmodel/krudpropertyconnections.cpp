// Connections of KRudProperty: every change brackets the handle operation
// with the owners' ConnectNotify (request, during, after; the source owner
// first), and counts and look-ups go through queries and their cached views.

#include <cstring>

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/krudconnectevent.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudpropertyowner.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "rudfilesdk/objectmodel/krudquery.h"

namespace rudsdk_20102 {

namespace {

// Two separate fields of the connection type: bits 0 and 1, and bits 2 to 4. Each default is a
// single bit inside its own field.
enum : uint8_t {
    eTYPE_LOW_FIELD = 0x03,
    eTYPE_LOW_DEFAULT = 0x02,
    eTYPE_HIGH_FIELD = 0x1C,
    eTYPE_HIGH_DEFAULT = 0x04
};

// Fills each empty field with its default and leaves set fields and higher bits as they are: 0
// becomes 0x06, 0x01 becomes 0x05 and 0x08 becomes 0x0A.
uint8_t CompleteType(uint8_t type)
{
    if (!(type & eTYPE_LOW_FIELD))
        type |= eTYPE_LOW_DEFAULT;
    if (!(type & eTYPE_HIGH_FIELD))
        type |= eTYPE_HIGH_DEFAULT;
    return type;
}

// The owner of the property's page as KRudProperty::GetRudObject gives it,
// read inline: each connect asks it of both ends.
KRudObject* ObjectOf(const KRudPropertyHandle& property)
{
    // Null at either step gives null, so a property whose page has no owner object cannot be
    // connected by ChangeConnection.
    const KRudPropertyPage* page = property.GetPage();
    KRudPropertyOwner* owner = page ? page->GetOwner() : nullptr;
    return owner ? owner->GetOwnerObject() : nullptr;
}

KRudProperty RootOf(const KRudObject* object)
{
    return object ? KRudProperty(object->GetRootProperty()) : KRudProperty();
}

// Connects (or disconnects) source to destination, asking and telling both
// owners. A refused request ends the exchange.
bool ChangeConnection(const KRudProperty& source, const KRudProperty& destination,
                      KRudConnectEvent::EDirection direction, bool connect, uint8_t type)
{
    if (!source.IsValid() || !destination.IsValid())
        return false;
    KRudObject* sourceOwner = ObjectOf(source.GetHandle());
    KRudObject* destinationOwner = ObjectOf(destination.GetHandle());
    // Both ends need an owner object, since each is asked and told below.
    if (!sourceOwner || !destinationOwner)
        return false;

    // The later stages are reached by adding 1 and 2 to the request, so the event enum must keep
    // request, during and after next to each other in that order, for connecting and for
    // disconnecting.
    const int first = connect ? KRudConnectEvent::eCONNECT_REQUEST
                              : KRudConnectEvent::eDISCONNECT_REQUEST;
    KRudConnectEvent event{KRudConnectEvent::EType(first), direction, source, destination};
    // When the source owner refuses, the destination owner is not asked at all. After a refusal by
    // either, neither hears of a later stage, so an owner must not count on a request being
    // followed up.
    if (!sourceOwner->ConnectNotify(event) || !destinationOwner->ConnectNotify(event))
        return false;
    // Only the requests can stop the change; what the owners return from here on is not looked at.
    event.mType = KRudConnectEvent::EType(first + 1);
    sourceOwner->ConnectNotify(event);
    destinationOwner->ConnectNotify(event);

    // The link is made and undone from the destination's side, whichever end the caller asked. The
    // direction in the event only tells the owners which end that was.
    KRudPropertyHandle handle = destination.GetHandle();
    const bool result = connect ? handle.ConnectSrc(source.GetHandle(), CompleteType(type))
                                : handle.DisconnectSrc(source.GetHandle());

    // Sent whether or not the handle operation worked: the outcome goes to the caller through the
    // return value, and the event does not carry it.
    event.mType = KRudConnectEvent::EType(first + 2);
    sourceOwner->ConnectNotify(event);
    destinationOwner->ConnectNotify(event);
    return result;
}

// The index-th source or destination through filter (all of them for null).
KRudProperty SrcAt(const KRudProperty& property, KRudConnectionPointFilter* filter, int index)
{
    return KRudProperty(property.GetHandle().GetSrc(filter, index));
}

KRudProperty DstAt(const KRudProperty& property, KRudConnectionPointFilter* filter, int index)
{
    return KRudProperty(property.GetHandle().GetDst(filter, index));
}

}  // namespace

KRudObject* KRudConnectEvent::GetDstObjectOfClass(const KRudClassId& classId) const
{
    // Only a root property, id 0 on its page, stands for its object. A connection to another
    // property of an object gives null, even when that object is of the class.
    if (!mDst.GetHandle().GetPage() || mDst.GetHandle().GetId() != 0)
        return nullptr;
    KRudObject* owner = ObjectOf(mDst.GetHandle());
    return owner && owner->Is(classId) ? owner : nullptr;
}

// ---------------------------------------------------------------- properties

bool KRudProperty::ConnectSrcProperty(const KRudProperty& source, uint8_t type)
{
    return IsValid() &&
           ChangeConnection(source, *this, KRudConnectEvent::eASKED_OF_DESTINATION, true, type);
}

// The mirror of ConnectSrcProperty: this property is the source, so its own owner is the first to
// be asked.
bool KRudProperty::ConnectDstProperty(const KRudProperty& destination, uint8_t type)
{
    return IsValid() &&
           ChangeConnection(*this, destination, KRudConnectEvent::eASKED_OF_SOURCE, true, type);
}

bool KRudProperty::DisconnectSrcProperty(const KRudProperty& source)
{
    // The type 0 is not used: ChangeConnection reads the type only when it connects.
    return IsValid() &&
           ChangeConnection(source, *this, KRudConnectEvent::eASKED_OF_DESTINATION, false, 0);
}

bool KRudProperty::DisconnectDstProperty(const KRudProperty& destination)
{
    return IsValid() &&
           ChangeConnection(*this, destination, KRudConnectEvent::eASKED_OF_SOURCE, false, 0);
}

bool KRudProperty::IsConnectedSrcProperty(const KRudProperty& source) const
{
    return IsValid() && GetHandle().IsConnectedSrc(source.GetHandle());
}

bool KRudProperty::IsConnectedDstProperty(const KRudProperty& destination) const
{
    return IsValid() && GetHandle().IsConnectedDst(destination.GetHandle());
}

int KRudProperty::GetSrcPropertyCount() const
{
    KRudQueryRef query = KRudQueryProperty::Make();
    return GetHandle().GetSrcCount(query->GetFilter());
}

KRudProperty KRudProperty::GetSrcPropertyByIndex(int index) const
{
    // The index counts in this query's view, so it goes with GetSrcPropertyCount. GetSrcProperty
    // passes no filter and counts over all sources, so the two kinds of index must not be mixed.
    KRudQueryRef query = KRudQueryProperty::Make();
    return SrcAt(*this, query->GetFilter(), index);
}

KRudProperty KRudProperty::GetSrcProperty(int index) const
{
    return SrcAt(*this, nullptr, index);
}

KRudProperty KRudProperty::GetDstProperty(int index) const
{
    return DstAt(*this, nullptr, index);
}

int KRudProperty::GetSrcPropertyCountFiltered(KRudQuery& query) const
{
    return GetHandle().GetSrcCount(query.GetFilter());
}

KRudProperty KRudProperty::GetSrcPropertyFiltered(KRudQuery& query, int index) const
{
    return SrcAt(*this, query.GetFilter(), index);
}

int KRudProperty::GetDstPropertyCountFiltered(KRudQuery& query) const
{
    return GetHandle().GetDstCount(query.GetFilter());
}

KRudProperty KRudProperty::GetDstPropertyFiltered(KRudQuery& query, int index) const
{
    return DstAt(*this, query.GetFilter(), index);
}

// Returns the first source in the query's view, from startIndex on, whose name matches exactly,
// case included. A negative start counts as 0; a null name, or a start at or past the count, gives
// an invalid property.
KRudProperty KRudProperty::FindSrcProperty(KRudQuery& query, const char* name,
                                           int startIndex) const
{
    if (!name)
        return KRudProperty();
    const int count = GetSrcPropertyCountFiltered(query);
    for (int index = startIndex < 0 ? 0 : startIndex; index < count; ++index) {
        KRudProperty source = GetSrcPropertyFiltered(query, index);
        if (std::strcmp(source.GetName().Buffer(), name) == 0)
            return source;
    }
    return KRudProperty();
}

// True when every source was let go, and also when there was none. A refused source stays
// connected and the walk goes on with the rest.
bool KRudProperty::DisconnectAllSrcProperty()
{
    bool all = true;
    // Walks from the last index down, so that taking a source out does not move those still to be
    // visited. Going up over three sources, removing 0 would bring the old 1 to index 0 and the
    // walk would step over it.
    for (int index = GetHandle().GetSrcCount(nullptr) - 1; index >= 0; --index)
        all = DisconnectSrcProperty(GetSrcProperty(index)) && all;
    return all;
}

bool KRudProperty::DisconnectAllSrcPropertyFiltered(KRudQuery& query)
{
    bool all = true;
    // Count and index both come from the query's view, so sources outside it are neither touched
    // nor reflected in the result. The call stands left of && so that it still runs after an
    // earlier refusal.
    for (int index = GetSrcPropertyCountFiltered(query) - 1; index >= 0; --index)
        all = DisconnectSrcProperty(GetSrcPropertyFiltered(query, index)) && all;
    return all;
}

bool KRudProperty::DisconnectAllDstProperty()
{
    bool all = true;
    // The same downward walk over destinations. Each goes through DisconnectDstProperty, so both
    // owners can still refuse.
    for (int index = GetHandle().GetDstCount(nullptr) - 1; index >= 0; --index)
        all = DisconnectDstProperty(GetDstProperty(index)) && all;
    return all;
}

// ---------------------------------------------------------------- objects

bool KRudProperty::ConnectSrcObject(KRudObject* object, uint8_t type)
{
    // An object is connected through its root property; a null object returns false before any
    // owner is asked.
    return object && ConnectSrcProperty(RootOf(object), type);
}

bool KRudProperty::ConnectDstObject(KRudObject* object, uint8_t type)
{
    return object && ConnectDstProperty(RootOf(object), type);
}

bool KRudProperty::DisconnectSrcObject(KRudObject* object)
{
    return object && DisconnectSrcProperty(RootOf(object));
}

bool KRudProperty::DisconnectDstObject(KRudObject* object)
{
    return object && DisconnectDstProperty(RootOf(object));
}

bool KRudProperty::IsConnectedSrcObject(const KRudObject* object) const
{
    // Tells only of a link to the object's root property. A link to another of its properties does
    // not count.
    return object && IsConnectedSrcProperty(RootOf(object));
}

bool KRudProperty::IsConnectedDstObject(const KRudObject* object) const
{
    return object && IsConnectedDstProperty(RootOf(object));
}

int KRudProperty::GetSrcObjectCount() const
{
    // Counts through the class query with the base class of objects, so the index of GetSrcObject,
    // which uses the same class, fits this count.
    return GetSrcObjectCountOfClass(KRudObject::ClassId);
}

KRudObject* KRudProperty::GetSrcObject(int index) const
{
    return GetSrcObjectOfClass(KRudObject::ClassId, index);
}

bool KRudProperty::DisconnectAllSrcObject()
{
    return DisconnectAllSrcObjectOfClass(KRudObject::ClassId);
}

int KRudProperty::GetSrcObjectCountOfClass(const KRudClassId& classId) const
{
    KRudQueryRef query = KRudQueryClassId::Make(classId);
    return GetSrcPropertyCountFiltered(*query);
}

KRudObject* KRudProperty::GetSrcObjectOfClass(const KRudClassId& classId, int index) const
{
    KRudQueryRef query = KRudQueryClassId::Make(classId);
    // The property found is turned into the object that owns its page; a property without a page
    // gives null.
    return ObjectOf(GetSrcPropertyFiltered(*query, index).GetHandle());
}

bool KRudProperty::DisconnectAllSrcObjectOfClass(const KRudClassId& classId)
{
    // Most properties asked hold no source of the class: a walk of their
    // few sources tells so without the query's view, which stays on the
    // property.
    KRudObject* found = nullptr;
    // Only a result of 0 ends here, as there is nothing to disconnect. Any other result goes on to
    // the query, which does the work; the object found is not used.
    if (KRudWalkObjectsOfClass<true>(KRudConnectionPointOf(GetHandle()), classId, -1, found) == 0)
        return true;
    KRudQueryRef query = KRudQueryClassId::Make(classId);
    return DisconnectAllSrcPropertyFiltered(*query);
}

KRudObject* KRudProperty::FindSrcObjectOfClass(const KRudClassId& classId, const char* name,
                                               int startIndex) const
{
    KRudQueryRef query = KRudQueryClassId::Make(classId);
    // The name is compared with that of the source property, as FindSrcProperty reads it; only
    // then is the property turned into its owner.
    return ObjectOf(FindSrcProperty(*query, name, startIndex).GetHandle());
}

int KRudProperty::GetDstObjectCountOfClass(const KRudClassId& classId) const
{
    KRudQueryRef query = KRudQueryClassId::Make(classId);
    return GetDstPropertyCountFiltered(*query);
}

KRudObject* KRudProperty::GetDstObjectOfClass(const KRudClassId& classId, int index) const
{
    // The index counts among the destinations of this class only, as in GetDstObjectCountOfClass.
    KRudQueryRef query = KRudQueryClassId::Make(classId);
    return ObjectOf(GetDstPropertyFiltered(*query, index).GetHandle());
}

}  // namespace rudsdk_20102
