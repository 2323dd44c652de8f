// Internal header of the object model: the objects connected to a property,
// found on its plain connection lists.
#ifndef RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDCONNECTEDOBJECTS_H
#define RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDCONNECTEDOBJECTS_H

// A class query lists exactly the connected properties that are the root
// property of an object of its class, in connection order. Looking at the
// plain list gives the same objects in the same order, without the query
// and the filtered view it looks up, or makes and keeps, on the property:
// the cheaper way for a walk that visits every member once, and for the
// few destinations an object has.

#include <vector>

#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertyowner.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "rudfilesdk/objectmodel/krudquery.h"

namespace rudsdk_20102 {

// The object whose root property end is, or null.
inline KRudObject* KRudObjectAtRoot(const KRudPropertyHandle& end)
{
    KRudPropertyOwner* owner = end.GetId() == 0 ? end.GetOwner() : nullptr;
    return owner ? owner->GetOwnerObject() : nullptr;
}

// The connection point of property, or null while it has no connection
// record. Connections are read on it: the handle's count and item calls
// each look the record up again.
inline KRudConnectionPoint* KRudConnectionPointOf(const KRudPropertyHandle& property)
{
    const KRudPropertyPage* page = property.GetPage();
    KRudPropertyPageEntry* entry = page ? page->GetLocalEntry(property.GetId()) : nullptr;
    return entry && entry->mConnect ? &entry->mConnect->mPoint : nullptr;
}

// The object whose root property point stands for, or null. Read on the
// record's page directly: walks call this for every end they pass.
inline KRudObject* KRudObjectAtRoot(const KRudConnectionPoint* point)
{
    const KRudPropertyConnect* record = point ? point->GetOwner() : nullptr;
    KRudPropertyOwner* owner =
        record && record->mId == 0 && record->GetPage() ? record->GetPage()->GetOwner() : nullptr;
    return owner ? owner->GetOwnerObject() : nullptr;
}

// Calls visit with each object connected to property as a source, in the
// order of the sources (those a class query of KRudObject lists), reading
// the sources afresh after every step that changed a connection, so visit
// may connect and disconnect.
template <class Visit>
void KRudForEachSourceObject(const KRudPropertyHandle& property, Visit&& visit)
{
    const KRudConnectionPoint* point = nullptr;
    uint64_t readAt = 0;
    for (int index = 0;; ++index) {
        const uint64_t now = KRudLayoutStamp::Current();
        if (now != readAt) {
            readAt = now;
            point = KRudConnectionPointOf(property);
        }
        if (!point || index >= point->GetSrcCount())
            return;
        KRudObject* object = KRudObjectAtRoot(point->GetSrc(index));
        if (object && object->IsRuntime(KRudObject::ClassId))
            visit(object);
    }
}

// Calls visit with each source of property that is a T, as KRudCast<T>
// takes it: the objects a class query of T lists, in its order, without the
// view of them all that the query makes and keeps on the property.
template <class T, class Visit>
void KRudForEachSourceObjectOf(const KRudPropertyHandle& property, Visit&& visit)
{
    KRudForEachSourceObject(property, [&visit](KRudObject* object) {
        if (T* typed = KRudCast<T>(object))
            visit(*typed);
    });
}

// The same walk through the view that a class query of T keeps on
// property, when one was made before (readers make those of the member
// classes on the documents they fill); nothing is made. The view lists the
// Ts alone, in the same order: a pass for the few Ts of a long list (a
// scene's geometries among its nodes and nulls) reads no other end. visit
// may connect, not disconnect.
template <class T, class Visit>
void KRudForEachSourceObjectOfViewed(const KRudPropertyHandle& property, Visit&& visit)
{
    const KRudConnectionPoint* point = KRudConnectionPointOf(property);
    const KRudQueryRef query =
        point && point->GetViewCount() > 0 ? KRudQueryClassId::Make(T::ClassId) : KRudQueryRef();
    if (!query.Get() || !point->FindView(query->GetFilter())) {
        KRudForEachSourceObjectOf<T>(property, visit);
        return;
    }
    for (int index = 0;; ++index) {
        // Found afresh at every step, as the plain walk reads its list.
        point = KRudConnectionPointOf(property);
        const KRudConnectionPoint* view = point ? point->FindView(query->GetFilter()) : nullptr;
        if (!view || index >= view->GetSrcCount())
            return;
        if (T* typed = KRudCast<T>(KRudObjectAtRoot(view->GetSrc(index))))
            visit(*typed);
    }
}

// True when a source of property is a T, as KRudCast<T> takes it: a walk
// that rules out an object before a class query looks its member up.
template <class T>
bool KRudHasSourceObject(const KRudPropertyHandle& property)
{
    const KRudConnectionPoint* point = KRudConnectionPointOf(property);
    const int count = point ? point->GetSrcCount() : 0;
    for (int index = 0; index < count; ++index) {
        if (KRudCast<T>(KRudObjectAtRoot(point->GetSrc(index))))
            return true;
    }
    return false;
}

// The first object of classId among the destinations of point, or null.
inline KRudObject* KRudFirstDstObjectOfClass(const KRudConnectionPoint* point,
                                             const KRudClassId& classId)
{
    const int count = point ? point->GetDstCount() : 0;
    for (int index = 0; index < count; ++index) {
        KRudObject* object = KRudObjectAtRoot(point->GetDst(index));
        if (object && object->IsRuntime(classId))
            return object;
    }
    return nullptr;
}

// Connection lists up to this long are walked by the look-ups below rather
// than asked through a class query: the query's filtered view costs more to
// make than a walk of a few ends, and stays on the property. Objects have
// few connections (a node its attributes, materials and a child or two, a
// geometry its node); longer lists (a scene's members) are queried.
constexpr int kRudMostWalkedConnections = 8;

// The objects of classId at the ends of point (its sources, or its
// destinations), as a class query lists them: the index-th of them into
// found, when there is one, where the walk ends, so that finding a node's
// first material does not visit its children. The objects walked (all of
// them for an index of -1), or -1 with nothing found when point has more
// ends than a walk looks at.
template <bool kSources>
int KRudWalkObjectsOfClass(const KRudConnectionPoint* point, const KRudClassId& classId, int index,
                           KRudObject*& found)
{
    const int ends = !point ? 0 : kSources ? point->GetSrcCount() : point->GetDstCount();
    if (ends > kRudMostWalkedConnections)
        return -1;
    int count = 0;
    for (int i = 0; i < ends; ++i) {
        KRudObject* object = KRudObjectAtRoot(kSources ? point->GetSrc(i) : point->GetDst(i));
        if (object && object->IsRuntime(classId) && count++ == index) {
            found = object;
            break;
        }
    }
    return count;
}

// As the class queries of KRudProperty of the same names (kSources picks
// the sources or the destinations): a walk of the plain list where it is
// short, the query otherwise.
template <bool kSources>
int KRudObjectCountOfClass(const KRudPropertyHandle& property, const KRudClassId& classId)
{
    KRudObject* found = nullptr;
    const int count = KRudWalkObjectsOfClass<kSources>(KRudConnectionPointOf(property), classId, -1, found);
    if (count >= 0)
        return count;
    const KRudProperty queried(property);
    return kSources ? queried.GetSrcObjectCountOfClass(classId) : queried.GetDstObjectCountOfClass(classId);
}

template <bool kSources>
KRudObject* KRudObjectOfClass(const KRudPropertyHandle& property, const KRudClassId& classId, int index)
{
    KRudObject* found = nullptr;
    if (KRudWalkObjectsOfClass<kSources>(KRudConnectionPointOf(property), classId, index, found) >= 0)
        return found;
    const KRudProperty queried(property);
    return kSources ? queried.GetSrcObjectOfClass(classId, index) : queried.GetDstObjectOfClass(classId, index);
}

// Into objects, emptied first, the objects of classId at the ends of
// property (kSources picks the sources or the destinations) that a class
// query lists, in its order, each as KRudCast<T> takes it (null where it
// refuses): what a count and a look-up per index give, from one walk of the
// plain list. Passes that read them by index keep the vector.
template <bool kSources, class T>
void KRudObjectsOfClass(const KRudPropertyHandle& property, const KRudClassId& classId, std::vector<T*>& objects)
{
    objects.clear();
    const KRudConnectionPoint* point = KRudConnectionPointOf(property);
    const int ends = !point ? 0 : kSources ? point->GetSrcCount() : point->GetDstCount();
    for (int i = 0; i < ends; ++i) {
        KRudObject* object = KRudObjectAtRoot(kSources ? point->GetSrc(i) : point->GetDst(i));
        if (object && object->IsRuntime(classId))
            objects.push_back(KRudCast<T>(object));
    }
}

inline int KRudSrcObjectCountOfClass(const KRudPropertyHandle& property, const KRudClassId& classId)
{
    return KRudObjectCountOfClass<true>(property, classId);
}

inline KRudObject* KRudSrcObjectOfClass(const KRudPropertyHandle& property, const KRudClassId& classId,
                                        int index)
{
    return KRudObjectOfClass<true>(property, classId, index);
}

inline int KRudDstObjectCountOfClass(const KRudPropertyHandle& property, const KRudClassId& classId)
{
    return KRudObjectCountOfClass<false>(property, classId);
}

inline KRudObject* KRudDstObjectOfClass(const KRudPropertyHandle& property, const KRudClassId& classId,
                                        int index)
{
    return KRudObjectOfClass<false>(property, classId, index);
}

template <class T>
void KRudSrcObjectsOfClass(const KRudPropertyHandle& property, const KRudClassId& classId, std::vector<T*>& objects)
{
    KRudObjectsOfClass<true>(property, classId, objects);
}

template <class T>
void KRudDstObjectsOfClass(const KRudPropertyHandle& property, const KRudClassId& classId, std::vector<T*>& objects)
{
    KRudObjectsOfClass<false>(property, classId, objects);
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDCONNECTEDOBJECTS_H
