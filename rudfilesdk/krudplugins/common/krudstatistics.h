#ifndef RUDFILESDK_KRUDPLUGINS_COMMON_KRUDSTATISTICS_H
#define RUDFILESDK_KRUDPLUGINS_COMMON_KRUDSTATISTICS_H

// KRudStatistics: what a file holds, as (item name, count) pairs, kept by
// the import state and the readers.
//
// The two lists are parallel: entry i of both is one item. A plain
// statistics object takes no items through AddItem; the readers' own
// statistics classes override it to collect what they read, and
// assignment copies the items of any statistics object.

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KString;

class KRudStatistics {
public:
    KRudStatistics() = default;
    KRudStatistics(const KRudStatistics&) = delete;
    // Resets this object, then copies from's items in order.
    KRudStatistics& operator=(const KRudStatistics& from);
    virtual ~KRudStatistics();

    // False: a plain statistics object stores nothing.
    virtual bool AddItem(const KString& name, int count);
    // Deletes every item.
    void Reset();

    // Owned names.
    KArrayTemplate<KString*> mItemName;
    KArrayTemplate<int> mItemCount;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_COMMON_KRUDSTATISTICS_H
