// Internal header: the object model's layout and value stamps.
#ifndef RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDLAYOUTSTAMP_H
#define RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDLAYOUTSTAMP_H

// A look-up through the object model (an object's parent among the
// destinations of its root property, the value record a property shows
// through its page chain) walks connection lists and page entries. A cache
// of what such a look-up found stays right for as long as nothing it walked
// has changed, and the layout stamp says whether something may have: it
// advances on every change of a connection list, of the records a page
// entry holds, of a page chain, of an object's runtime class, of an
// object's list of takes or current take and of a curve node's children. A
// cache of
// values read through kept records (KRudPropertyValueRef) also needs the
// value stamp, which advances on every value written through a property.
//
// Each stamp is one counter for the process, so a cache filled at stamp s
// is valid while the stamp is still s, whatever manager it belongs to. Both
// start above 0, which no cache ever holds as filled.

#include <atomic>
#include <cstdint>

namespace rudsdk_20102 {

// One counter per tag.
template <class Tag>
class KRudStamp {
public:
    static uint64_t Current() { return sStamp.load(std::memory_order_relaxed); }
    // Called where what the stamp covers changes, before anything can look
    // or read again.
    static void Advance() { sStamp.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> sStamp{1};
};

using KRudLayoutStamp = KRudStamp<struct KRudLayoutStampTag>;
using KRudValueStamp = KRudStamp<struct KRudValueStampTag>;

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_INTERNAL_KRUDLAYOUTSTAMP_H
