#ifndef RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGEROBJECTLIST_H
#define RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGEROBJECTLIST_H

// KRudSdkManagerObjectList: one of the manager's object lists, in the order
// the objects were filed.
//
// A manager files every object of a scene, and tears the lists down one
// object at a time, oldest first (DestroyAllObjects) or in any order (each
// Destroy), so removal is what this list is made for: an object is found
// at once, and a removal anywhere moves nothing (see KRudSparseList).

#include <cstdint>

#include "rudfilesdk/objectmodel/krudsparselist.h"

namespace rudsdk_20102 {

class KRudObject;

class KRudSdkManagerObjectList {
    struct ObjectKey {
        const void* operator()(const KRudObject* object) const { return object; }
        static void MakeHole(KRudObject*& object) { object = nullptr; }
        // The filing number counts up as objects are filed, which is the
        // order the lists take them in: they are found by it in the list
        // itself. (The unique id counts in the order objects are made, and
        // an object made while another is built, a scene's root node, is
        // filed first.)
        static uint32_t Hash(const void* object);
    };
    using Items = KRudSparseList<KRudObject*, ObjectKey>;

public:
    KRudSdkManagerObjectList() = default;
    KRudSdkManagerObjectList(const KRudSdkManagerObjectList&) = delete;
    KRudSdkManagerObjectList& operator=(const KRudSdkManagerObjectList&) = delete;

    // Gives object the next filing number, unless it has one: an object's
    // number never changes while a list holds it.
    static void Number(KRudObject* object);

    int GetCount() const { return mItems.GetCount(); }
    // 0 <= index < GetCount().
    KRudObject* operator[](int index) const { return mItems.At(index); }
    // The list must not change during a walk.
    Items::Iterator begin() const { return mItems.begin(); }
    Items::Iterator end() const { return mItems.end(); }

    // False when the list cannot grow.
    bool Add(KRudObject* object) { return mItems.Append(object); }
    // Removes the first occurrence of object; false when it is not listed.
    bool Remove(KRudObject* object);
    // Asks the processor for the slot Remove(object) reads (a hint).
    void PrefetchSlotOf(const KRudObject* object) const { mItems.PrefetchSlotOf(object); }
    // Takes back the last Add; the list must not be empty.
    void DropLast() { mItems.RemoveAt(mItems.GetCount() - 1); }

private:
    Items mItems;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGEROBJECTLIST_H
