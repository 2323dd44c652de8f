#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYHANDLE_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYHANDLE_H

// KRudPropertyHandle: {page, id}, the way into one property of a property
// page. Id 0 is the page's root, -1 invalid; the default handle is
// {null, -1}. The page is held by its number (KRudPropertyPage::NumberOf),
// so that a handle takes 8 bytes: objects keep one for each property
// member.
//
// Every operation on an invalid handle changes nothing and returns a
// neutral result: "" for texts, -1 for ids and indices, 0 for counts, false,
// null, or the invalid handle. Definitions (name, label, type, user tag,
// user data, limits, enumeration texts) are the ones found through the
// page's chain and are shared: changing one through an object's page
// changes it for every page of the chain that has no definition of its own.

#include <cstdint>

#include "rudfilesdk/objectmodel/krudpropertypage.h"

namespace rudsdk_20102 {

class KRudConnectionPointFilter;
class KRudDataType;
class KRudPropertyOwner;

class KRudPropertyHandle {
public:
    KRudPropertyHandle() = default;
    KRudPropertyHandle(KRudPropertyPage* page, int id)
        : mPage(KRudPropertyPage::NumberOf(page)), mId(id) {}
    // Root handle of a new page instantiating instanceOf's page; with no
    // page there, a new root page whose root has an empty name and type 0.
    static KRudPropertyHandle CreatePage(const KRudPropertyHandle& instanceOf);
    // Root handle of a new root page whose root has name and type.
    static KRudPropertyHandle CreatePage(const char* name, int type);

    KRudPropertyPage* GetPage() const { return KRudPropertyPage::OfNumber(mPage); }
    int GetId() const { return mId; }
    bool IsValid() const { return mPage && mId != -1; }
    bool operator==(const KRudPropertyHandle& other) const {
        return mPage == other.mPage && mId == other.mId;
    }
    bool operator!=(const KRudPropertyHandle& other) const { return !(*this == other); }

    // Hierarchy, in increasing id order (creation order).
    KRudPropertyHandle GetParent() const;
    KRudPropertyHandle GetChild() const;
    KRudPropertyHandle GetSibling() const;
    KRudPropertyHandle GetFirstDescendent() const;
    KRudPropertyHandle GetNextDescendent(const KRudPropertyHandle& after) const;

    // Children by name. While the name index exists the look-up is exact
    // and ignores the data type and caseSensitive.
    KRudPropertyHandle Find(const char* name, bool caseSensitive) const;
    KRudPropertyHandle FindTyped(const char* name, const KRudDataType& dataType,
                                 bool caseSensitive) const;
    // A descendant by a path whose parts are split at any character of
    // separators.
    KRudPropertyHandle FindHierarchical(const char* path, const char* separators,
                                        bool caseSensitive) const;

    // A new child with a default value of dataType's type and copies of
    // dataType's children. Duplicate names are accepted.
    KRudPropertyHandle Add(const char* name, const KRudDataType& dataType);

    // The name index of the page, for bursts of create-or-find look-ups.
    void BeginCreateOrFindProperty();
    void EndCreateOrFindProperty();

    const char* GetName() const;
    const char* GetLabel() const;
    bool SetLabel(const char* label);
    int GetType() const;
    // {definition's data-type page, 0}, or invalid.
    KRudPropertyHandle GetDataType() const;
    int GetUserTag() const;
    bool SetUserTag(int tag);
    void* GetUserDataPtr() const;
    bool SetUserDataPtr(void* data);

    // Enum properties only: the index of the new text, -1 for a text that
    // is present or a property of another type.
    int AddEnumValue(const char* text);
    int GetEnumCount() const;
    // Null for a bad index or a property that is not an enum.
    const char* GetEnumValue(int index) const;

    // Slots 0 (minimum) to 3; values are converted from and to type.
    bool HasLimit(int slot) const;
    bool GetLimit(int slot, void* value, int type) const;
    bool SetLimit(int slot, const void* value, int type);

    KRudPropertyOwner* GetOwner() const;
    void SetOwner(KRudPropertyOwner* owner);
    // The page instantiates another object's page.
    bool IsInstanceOfObjectPage() const;

    // Connections, without owner notifications (krudpropertyhandleconnections.cpp).
    // Connecting gives both properties an entry and a connection record of
    // their own pages; records are never inherited. Counts and entries come
    // from the filter's view when a filter is given; 0 or an invalid handle
    // for an index outside 0..count - 1.
    bool ConnectSrc(const KRudPropertyHandle& source, uint8_t type);
    bool ConnectDst(const KRudPropertyHandle& destination, uint8_t type);
    bool DisconnectSrc(const KRudPropertyHandle& source);
    bool DisconnectDst(const KRudPropertyHandle& destination);
    bool IsConnectedSrc(const KRudPropertyHandle& source) const;
    bool IsConnectedDst(const KRudPropertyHandle& destination) const;
    int GetSrcCount(KRudConnectionPointFilter* filter) const;
    KRudPropertyHandle GetSrc(KRudConnectionPointFilter* filter, int index) const;
    int GetDstCount(KRudConnectionPointFilter* filter) const;
    KRudPropertyHandle GetDst(KRudConnectionPointFilter* filter, int index) const;
    // The filters' views made at once, in one walk over the connections
    // (KRudConnectionPoint::MakeSubConnectionPoints); nothing to make for a
    // property without connections. False when one could not be made.
    bool MakeViews(KRudConnectionPointFilter* const* filters, int count) const;

    // Values and flags through the chain, with copy on write.
    bool Get(void* value, int type) const;
    bool Set(const void* value, int type, bool checkInherited);
    bool IsValueInherited(bool deep) const;
    uint32_t GetFlags() const;
    bool ModifyFlag(uint32_t mask, bool value);
    bool IsFlagInherited(uint32_t mask, bool deep) const;
    // On a root handle: moves this page's properties into the page it
    // instantiates.
    bool PushPropertiesToInstanceOf();

    // Id 0: destroys the page. Otherwise removes the page's own entry for
    // the id (an inherited one stays). The handle becomes invalid once
    // something was removed; the result is always false.
    bool Destroy();

private:
    KRudPropertyInfo* FindInfo() const;
    // The same page's property id.
    KRudPropertyHandle WithId(int id) const {
        KRudPropertyHandle handle(*this);
        handle.mId = id;
        return handle;
    }

    uint32_t mPage = 0;  // the page's number, 0 for none
    int mId = -1;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYHANDLE_H
