#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYINFO_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYINFO_H

// The shared records behind a property page entry: the definition
// (KRudPropertyInfo) and the value (KRudPropertyValue). Both are counted
// references, shared between a page and the pages that inherit from it,
// and free themselves when the last reference goes.

#include <cstddef>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstringpool.h"

namespace rudsdk_20102 {

class KRudPropertyPage;

// Name, label, type, limits and enumeration texts of a property.
class KRudPropertyInfo {
public:
    enum { eLIMIT_SLOT_COUNT = 4, eMIN_LIMIT = 0, eMAX_LIMIT = 2 };

    // With a data-type page the type is the one of that page's root; without
    // one it is ownType. Starts with one reference.
    static KRudPropertyInfo* Create(const char* name, KRudPropertyPage* dataTypePage, int ownType);
    // A copy of the name and the type only, as data-type children and
    // detached pages get it.
    static KRudPropertyInfo* CreateBare(const KRudPropertyInfo& source);

    void AddRef() { ++mRefCount; }
    void Release();

    const char* GetName() const { return mName.Buffer(); }
    size_t GetNameLength() const { return mNameLength; }
    // Null when no label was set.
    const char* GetLabel() const { return mLabel.IsNull() ? nullptr : mLabel.Buffer(); }
    void SetLabel(const char* label) { mLabel.Assign(label); }
    int GetType() const { return mType; }
    KRudPropertyPage* GetDataTypePage() const { return mDataTypePage; }

    int mUserTag = 0;
    void* mUserData = nullptr;  // never freed here

    // Appends text unless the type is not Enum or the text is present:
    // its index, else -1.
    int AddEnumValue(const char* text);
    int GetEnumCount() const;
    // Null outside 0..count - 1.
    const char* GetEnumValue(int index) const;

    bool HasLimit(int slot) const;
    // The slot takes value converted into the property's type; false for a
    // bad slot, a type without storage or a failed conversion.
    bool SetLimit(int slot, const void* value, int type);
    bool GetLimit(int slot, void* value, int type) const;

private:
    KRudPropertyInfo() = default;
    ~KRudPropertyInfo();
    KRudPropertyInfo(const KRudPropertyInfo&) = delete;
    KRudPropertyInfo& operator=(const KRudPropertyInfo&) = delete;

    int mRefCount = 1;
    KPooledString mName;
    size_t mNameLength = 0;  // spares look-ups a text comparison per child
    KPooledString mLabel;
    int mType = 0;
    KRudPropertyPage* mDataTypePage = nullptr;
    void* mLimits[eLIMIT_SLOT_COUNT] = {};
    // Interned, so that a word is present exactly when its pointer is.
    KArrayTemplate<KPooledString> mEnumValues;
};

// One value of an ERudType; the record and its storage are one block.
class KRudPropertyValue {
public:
    // A default value of the type; the undefined type has no storage.
    // Starts with one reference.
    static KRudPropertyValue* Create(int type);
    // A new value holding a copy of source's contents.
    static KRudPropertyValue* CreateCopy(const KRudPropertyValue& source);

    void AddRef() { ++mRefCount; }
    void Release();

    int GetType() const { return mType; }
    // Null for a type without storage.
    void* GetStorage() const { return mStorage; }

private:
    KRudPropertyValue() = default;
    ~KRudPropertyValue() = default;
    KRudPropertyValue(const KRudPropertyValue&) = delete;
    KRudPropertyValue& operator=(const KRudPropertyValue&) = delete;

    int mRefCount = 1;
    int mType = 0;
    void* mStorage = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYINFO_H
