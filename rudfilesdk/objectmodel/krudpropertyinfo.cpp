#include "rudfilesdk/objectmodel/krudpropertyinfo.h"

#include <cstring>
#include <new>

#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/objectmodel/krudtypecopy.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "rudfilesdk/objectmodel/krudtypestorage.h"

namespace rudsdk_20102 {

KRudPropertyInfo* KRudPropertyInfo::Create(const char* name, KRudPropertyPage* dataTypePage,
                                           int ownType) {
    KRudPropertyInfo* info = new KRudPropertyInfo();
    info->mName = KPooledString(name);
    info->mNameLength = std::strlen(info->mName.Buffer());
    info->mDataTypePage = dataTypePage;
    info->mType = dataTypePage ? dataTypePage->GetRootType() : ownType;
    return info;
}

KRudPropertyInfo* KRudPropertyInfo::CreateBare(const KRudPropertyInfo& source) {
    KRudPropertyInfo* info = new KRudPropertyInfo();
    info->mName = source.mName;
    info->mNameLength = source.mNameLength;
    info->mDataTypePage = source.mDataTypePage;
    info->mType = source.mType;
    return info;
}

KRudPropertyInfo::~KRudPropertyInfo() {
    for (void* limit : mLimits) {
        KRudTypeDeallocate(mType, limit);
    }
}

void KRudPropertyInfo::Release() {
    if (--mRefCount == 0) delete this;
}

int KRudPropertyInfo::AddEnumValue(const char* text) {
    if (mType != eRUD_ENUM) return -1;
    const KPooledString word(text);
    if (word.IsNull() || mEnumValues.Find(word) >= 0) return -1;
    return mEnumValues.Add(word);
}

int KRudPropertyInfo::GetEnumCount() const { return mEnumValues.GetCount(); }

const char* KRudPropertyInfo::GetEnumValue(int index) const {
    if (mType != eRUD_ENUM || index < 0 || index >= GetEnumCount()) return nullptr;
    return mEnumValues[index].Buffer();
}

bool KRudPropertyInfo::HasLimit(int slot) const {
    return slot >= 0 && slot < eLIMIT_SLOT_COUNT && mLimits[slot];
}

bool KRudPropertyInfo::SetLimit(int slot, const void* value, int type) {
    if (slot < 0 || slot >= eLIMIT_SLOT_COUNT || !value) return false;
    if (mLimits[slot]) return KRudTypeCopy(mLimits[slot], mType, value, type);
    // A new slot exists only once it holds a value, so HasLimit stays false
    // after a refused conversion.
    void* limit = KRudTypeAllocate(mType);
    if (!limit) return false;
    if (!KRudTypeCopy(limit, mType, value, type)) {
        KRudTypeDeallocate(mType, limit);
        return false;
    }
    mLimits[slot] = limit;
    return true;
}

bool KRudPropertyInfo::GetLimit(int slot, void* value, int type) const {
    if (!HasLimit(slot) || !value) return false;
    return KRudTypeCopy(value, type, mLimits[slot], mType);
}

// A value with storage is one KMalloc block: the record, then the storage
// at the first offset the storage type's alignment allows. When that block
// cannot be had the value has no storage, as when the type has none.
KRudPropertyValue* KRudPropertyValue::Create(int type) {
    void* block = nullptr;
    size_t offset = 0;
    KRudVisitStorage(type, [&block, &offset](auto tag) {
        using T = typename decltype(tag)::Type;
        offset = (sizeof(KRudPropertyValue) + alignof(T) - 1) / alignof(T) * alignof(T);
        block = KMalloc(offset + sizeof(T));
        // Value-initialised: numbers and plain records start at zero.
        if (block) new (static_cast<char*>(block) + offset) T();
    });
    KRudPropertyValue* value = block ? new (block) KRudPropertyValue() : new KRudPropertyValue();
    value->mType = type;
    value->mStorage = block ? static_cast<char*>(block) + offset : nullptr;
    return value;
}

KRudPropertyValue* KRudPropertyValue::CreateCopy(const KRudPropertyValue& source) {
    KRudPropertyValue* value = Create(source.mType);
    if (value->mStorage && source.mStorage) {
        KRudTypeCopy(value->mStorage, value->mType, source.mStorage, source.mType);
    }
    return value;
}

void KRudPropertyValue::Release() {
    if (--mRefCount != 0) return;
    if (!mStorage) {
        delete this;
        return;
    }
    void* storage = mStorage;
    KRudVisitStorage(mType, [storage](auto tag) {
        using T = typename decltype(tag)::Type;
        static_cast<T*>(storage)->~T();
    });
    this->~KRudPropertyValue();
    KFree(this);
}

}  // namespace rudsdk_20102
