#ifndef RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGEROBJECTLIST_H
#define RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGEROBJECTLIST_H

// KRudSdkManagerObjectList: one of the manager's object lists, in the order
// the objects were filed.
//
// A manager files every object of a scene, and tears the lists down one
// object at a time, oldest first (DestroyAllObjects) or in any order (each
// Destroy), so removal is what this list is made for: an index counts how
// often each object is listed, so that an object listed once is searched
// from both ends at once, and a removal moves the objects on its shorter
// side only.

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KRudObject;

class KRudSdkManagerObjectList {
public:
    KRudSdkManagerObjectList();
    ~KRudSdkManagerObjectList();
    KRudSdkManagerObjectList(const KRudSdkManagerObjectList&) = delete;
    KRudSdkManagerObjectList& operator=(const KRudSdkManagerObjectList&) = delete;

    int GetCount() const { return mItems.GetCount() - mHead; }
    // 0 <= index < GetCount().
    KRudObject* operator[](int index) const { return mItems[mHead + index]; }
    KRudObject* const* begin() const { return mItems.GetArray() + mHead; }
    KRudObject* const* end() const { return mItems.GetArray() + mItems.GetCount(); }

    // False when the list cannot grow.
    bool Add(KRudObject* object);
    // Removes the first occurrence of object; false when it is not listed.
    bool Remove(KRudObject* object);
    // Takes back the last Add; the list must not be empty.
    void DropLast();

private:
    struct Index;

    KArrayTemplate<KRudObject*> mItems;  // after mHead unused slots
    int mHead = 0;
    Index* mIndex;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDSDKMANAGEROBJECTLIST_H
