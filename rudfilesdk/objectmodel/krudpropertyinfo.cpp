#include "rudfilesdk/objectmodel/krudpropertyinfo.h"

#include <cstring>
#include <new>

#include "rudfilesdk/objectmodel/krudpropertypage.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/krudcreationorderslabs.h"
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

namespace {

// The slabs of one size class of value blocks, whichever type asks first.
// Never destroyed: a value may outlive the end of the program's statics.
template <size_t SlotBytes>
KRudCreationOrderSlabs& SlabsOfSize() {
    static KRudCreationOrderSlabs& slabs = *new KRudCreationOrderSlabs(SlotBytes);
    return slabs;
}

// The block of a value with storage of type T: the record, then the
// storage at the first offset T's alignment allows. Blocks of up to 64
// bytes (every type's but the matrix's) are taken from creation-order
// slabs, shared by the types of one 16-byte size class: a slot costs a
// fraction of a heap block and has no header, so a record takes no more
// room than its block did. Larger ones keep the heap.
template <class T>
struct ValueBlock {
    static constexpr size_t kOffset = (sizeof(KRudPropertyValue) + alignof(T) - 1) / alignof(T) * alignof(T);
    static constexpr size_t kBytes = kOffset + sizeof(T);
    static constexpr size_t kSlotBytes = KRudCreationOrderSlabs::SlotBytes(kBytes);
    static constexpr bool kSlotted = kSlotBytes <= 64;

    // Null when memory runs out.
    static void* Allocate() {
        if (!kSlotted) return KMalloc(kBytes);
        try {
            return SizeClass().Allocate(kBytes);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    static void Free(void* block) {
        if (kSlotted) {
            KRudCreationOrderSlabs::Release(block);
        } else {
            KFree(block);
        }
    }

private:
    static_assert(!kSlotted || alignof(T) <= 16, "slots are aligned to 16 bytes");
    static KRudCreationOrderSlabs& SizeClass() { return SlabsOfSize<kSlotBytes>(); }
};

}  // namespace

// When the block cannot be had the value has no storage, as when the type
// has none.
KRudPropertyValue* KRudPropertyValue::Create(int type) {
    void* block = nullptr;
    size_t offset = 0;
    KRudVisitStorage(type, [&block, &offset](auto tag) {
        using Block = ValueBlock<typename decltype(tag)::Type>;
        offset = Block::kOffset;
        block = Block::Allocate();
        // Value-initialised: numbers and plain records start at zero.
        if (block) new (static_cast<char*>(block) + offset) typename decltype(tag)::Type();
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
    KRudPropertyValue* block = this;
    KRudVisitStorage(mType, [storage, block](auto tag) {
        using T = typename decltype(tag)::Type;
        static_cast<T*>(storage)->~T();
        block->~KRudPropertyValue();
        ValueBlock<T>::Free(block);
    });
}

}  // namespace rudsdk_20102
