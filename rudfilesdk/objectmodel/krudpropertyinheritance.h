#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYINHERITANCE_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYINHERITANCE_H

// How an instance page gives back what it holds locally, so that it
// inherits again. Shared by value writes, flag changes and the push of a
// class's first object into the class root page.

namespace rudsdk_20102 {

class KRudPropertyPage;
struct KRudPropertyPageEntry;

enum ERudLocalElement : unsigned {
    eLOCAL_INFO = 1,
    eLOCAL_VALUE = 2,
    eLOCAL_FLAGS = 4,
};

// Drops the named local elements of id from page, each only when the page
// that page instantiates can show that element for id in its place (a
// dropped flags word becomes 0). An entry left with no definition, value,
// connection record or set-here flag is removed.
void KRudDropLocalElements(KRudPropertyPage& page, int id, unsigned elements);

// The same on entry, the entry of id that a page instantiating above holds
// itself, without removing it: whether it is left with nothing (no
// definition, value, connection record or set-here flag).
bool KRudDropInheritedElements(const KRudPropertyPage& above, int id,
                               KRudPropertyPageEntry& entry, unsigned elements);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYINHERITANCE_H
