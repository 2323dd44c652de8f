#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCOLLECTION_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCOLLECTION_H

// KRudCollection: the simplest container object.
//
// A collection's members are the objects connected as sources to its root
// property, in connection order; nothing else is kept. Documents, scenes,
// libraries and selection sets build on it.

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

class KRudCollection : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudCollection)

public:
    // Empties the collection as far as its class defines; nothing for a
    // plain collection.
    virtual void Clear();
    // Connects member as a source of the root property; the connection's
    // result.
    virtual bool AddMember(KRudObject* member);
    virtual bool RemoveMember(KRudObject* member);
    virtual bool IsMember(KRudObject* member) const;
    // SetMemberSelected for every member, in connection order.
    virtual void SetSelectedAll(bool selected);
    // The member's own selection flag; a null member is ignored (false).
    virtual void SetMemberSelected(KRudObject* member, bool selected);
    virtual bool GetMemberSelected(KRudObject* member) const;

    // Type 1: an instance sharing this collection's properties; type 2: a
    // new collection of this one's class and name. Other types: null.
    // Members are not cloned.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudCollection* TypedClone(KRudObject* container, int cloneType) const;

protected:
    KRudCollection(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
    ~KRudCollection() override = default;

    KRudProperty Members() const { return KRudProperty(GetRootProperty()); }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDCOLLECTION_H
