#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYCONNECT_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYCONNECT_H

// KRudPropertyConnect: the connection record of a property. It holds the
// property's connection point and says which property the point stands
// for: {GetPage(), mId}. Counted; deleting it disconnects the point.
//
// Records are taken from creation-order slabs: a scene's objects connect
// in the order they are read, and their records then lie side by side, as
// the long connection lists that hold them file them (by serial), so a
// walk over such a list reads them as a stream; a record also costs a slot
// rather than a heap block.

#include <atomic>
#include <cstdint>

#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/objectmodel/krudconnectionpoint.h"
#include "rudfilesdk/objectmodel/krudpropertyhandle.h"
#include "rudfilesdk/objectmodel/krudpropertypage.h"

namespace rudsdk_20102 {

struct KRudPropertyConnect : KRudCreationOrderAllocated<KRudPropertyConnect> {
    KRudPropertyConnect(KRudPropertyPage* page, int id)
        : mPageNumber(KRudPropertyPage::NumberOf(page)), mId(id) {}
    KRudPropertyConnect(const KRudPropertyConnect&) = delete;
    KRudPropertyConnect& operator=(const KRudPropertyConnect&) = delete;

    void AddRef() { ++mRefCount; }
    void Release() {
        if (--mRefCount == 0) delete this;
    }

    int mRefCount = 1;
    // Counts up as records are made, so that the points of records made
    // one after another, connected in that order, are filed side by side
    // in the tables of long connection lists. Declared before the point:
    // it is still there while the point leaves those lists.
    const uint32_t mSerial = sSerials.fetch_add(1, std::memory_order_relaxed);
    KRudConnectionPoint mPoint{this};
    // The page by its number, as handles name it: with the point's
    // entries of 12 bytes and its views and filter in its side record, a
    // record then takes 96 bytes rather than 128.
    const uint32_t mPageNumber;
    int mId;

    KRudPropertyPage* GetPage() const { return KRudPropertyPage::OfNumber(mPageNumber); }

private:
    static inline std::atomic<uint32_t> sSerials{0};
};

// Tells the object whose page is page, if any, the serial of its root
// property's record, just made: a hint for its teardown (krudobject.cpp).
void KRudNoteRootConnection(const KRudPropertyPage& page, const KRudPropertyConnect& record);

// The property a connection point stands for, or an invalid handle for a
// point without a connection record.
inline KRudPropertyHandle PropertyOfPoint(const KRudConnectionPoint* point)
{
    const KRudPropertyConnect* record = point ? point->GetOwner() : nullptr;
    return record ? KRudPropertyHandle(record->GetPage(), record->mId) : KRudPropertyHandle();
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYCONNECT_H
