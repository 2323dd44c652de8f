/*
 * Lends out and edits a typed item array under a small lock scheme. Resizing, inserting, clearing
 * and plain copying pass through MayReshape, which takes the write lock, and end in WriteUnlock,
 * which commits a hooked storage. GetLocked lends the whole block, either the storage itself or a
 * converted copy recorded in mConverted; Release then needs the same pointer to drop the lock,
 * convert a written copy back and free it. The write lock is a flag, not a count, so one
 * WriteUnlock ends it however often it was taken.
 */
#include "rudfilesdk/krudplugins/geometry/krudlayerelementarray.h"

#include <cstring>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/objectmodel/krudtypecopy.h"

namespace rudsdk_20102 {

namespace {

// Types whose values are plain bytes of their table size, so that a
// converted copy may live in a raw block.
bool HoldsPlainBytes(int type)
{
    // Converted blocks are freed with KFree and no destructor runs, so these three types are
    // refused even with a nonzero table size.
    return KRudLayerElementItemSize(type) > 0 && type != eRUD_KSTRING && type != eRUD_REFERENCE &&
           type != eRUD_BLOB;
}

}  // namespace

KRudLayerElementArray::KRudLayerElementArray(ERudType itemType)
    : mItemType(itemType),
      mStorage(&mPlainStorage),
      mHooked(false),
      mStride(KRudLayerElementItemSize(itemType)),
      mPlainStorage(KRudLayerElementItemSize(itemType))
{
}

// A storage that is a member of the derived array is constructed after this base, so the
// constructor may keep the pointer but must not call through it.
KRudLayerElementArray::KRudLayerElementArray(ERudType itemType, LayerElementArrayImp* storage)
    : mItemType(itemType),
      mStorage(storage),
      mHooked(true),
      mStride(KRudLayerElementItemSize(itemType)),
      mPlainStorage(KRudLayerElementItemSize(itemType))
{
}

KRudLayerElementArray::~KRudLayerElementArray()
{
    // Copies still in mConverted were not given back through Release; this array owns them, so
    // pointers to them end here.
    for (const ConvertedBlock& converted : mConverted) KFree(converted.mBlock);
}

bool KRudLayerElementArray::WriteLockReset()
{
    if (!WriteLock()) return false;
    // The lock has just refreshed the storage, so values a hook loaded are zeroed too.
    mStorage->ZeroItems();
    return true;
}

int KRudLayerElementArray::GetCount()
{
    // ReadLock refuses silently while write locked, so that status is set beforehand; a block out
    // for writing replaces it with eSTATUS_DATA_OUT.
    mStatus = eSTATUS_WRITE_LOCKED;
    if (!ReadLock()) return -1;
    const int count = mStorage->GetCount();
    ReadUnlock();
    mStatus = eSTATUS_OK;
    return count;
}

// On true the write lock is held and the caller must call WriteUnlock. Read locks are tested here
// because WriteLock would refuse them without setting a status.
bool KRudLayerElementArray::MayReshape()
{
    if (mReadLockCount > 0) {
        mStatus = eSTATUS_READ_LOCKED;
        return false;
    }
    // A borrowed block must stay where it was handed out.
    if (mHandedOutMode != eLOCK_NONE) {
        mStatus = eSTATUS_DATA_OUT;
        return false;
    }
    return WriteLock();
}

void KRudLayerElementArray::Reshape(int count, bool (LayerElementArrayImp::*change)(int))
{
    mStatus = eSTATUS_NO_STORAGE;
    if (count < 0 || !MayReshape()) return;
    mStatus = (mStorage->*change)(count) ? eSTATUS_OK : eSTATUS_NO_STORAGE;
    WriteUnlock();
}

void KRudLayerElementArray::Resize(int count)
{
    Reshape(count, &LayerElementArrayImp::Resize);
}

void KRudLayerElementArray::SetCount(int count)
{
    Reshape(count, &LayerElementArrayImp::SetCount);
}

bool KRudLayerElementArray::CopyPlainItems(const KRudLayerElementArray& source)
{
    // CopyFrom uses this array's item size for both blocks, so the item types must match; that is
    // not checked here.
    if (mHooked || source.mHooked || !MayReshape()) return false;
    const bool copied = mStorage->CopyFrom(*source.mStorage);
    WriteUnlock();
    return copied;
}

void KRudLayerElementArray::Clear()
{
    mStatus = eSTATUS_NO_STORAGE;
    if (!MayReshape()) return;
    mStorage->Clear();
    mStatus = eSTATUS_OK;
    WriteUnlock();
}

int KRudLayerElementArray::InsertAt(int index, const void* item, ERudType type)
{
    mStatus = eSTATUS_NO_STORAGE;
    // Insert reads a negative index as an append, so one from the caller has to stop here.
    if (index < 0) return -1;
    return Insert(index, item, type);
}

int KRudLayerElementArray::Add(const void* item, ERudType type)
{
    mStatus = eSTATUS_NO_STORAGE;
    return Insert(-1, item, type);
}

int KRudLayerElementArray::Insert(int index, const void* item, ERudType type)
{
    if (!item || !AcceptsType(type) || !MayReshape()) return -1;
    // The range is known once the lock has refreshed the storage.
    const int count = mStorage->GetCount();
    int inserted = -1;
    // With 4 items, index 4 appends and index 5 is refused with -1.
    if (index <= count) inserted = mStorage->InsertAt(index < 0 ? count : index, item);
    mStatus = inserted >= 0 ? eSTATUS_OK : eSTATUS_NO_STORAGE;
    WriteUnlock();
    return inserted;
}

void KRudLayerElementArray::SetLast(const void* item, ERudType type)
{
    // An empty array gives index -1 and a write-locked one -2; SetAt refuses both as negative.
    SetAt(GetCount() - 1, item, type);
}

bool KRudLayerElementArray::GetLast(void* buffer, ERudType type)
{
    return GetAt(GetCount() - 1, buffer, type);
}

int KRudLayerElementArray::FindAfter(int after, const void* item, ERudType type)
{
    mStatus = eSTATUS_NO_STORAGE;
    if (!item || !AcceptsType(type)) return -1;
    mStatus = eSTATUS_WRITE_LOCKED;
    if (!ReadLock()) return -1;
    int found = -1;
    const size_t itemSize = mStorage->GetItemSize();
    // Starts at 0 for after = -1 and at 3 for after = 2.
    for (int i = after < 0 ? 0 : after + 1; i < mStorage->GetCount(); ++i) {
        // Bytes are compared, not values, so a floating-point 0.0 does not match -0.0.
        if (std::memcmp(mStorage->GetItem(i), item, itemSize) == 0) {
            found = i;
            break;
        }
    }
    ReadUnlock();
    if (found >= 0) mStatus = eSTATUS_OK;
    return found;
}

int KRudLayerElementArray::Find(const void* item, ERudType type)
{
    return FindAfter(-1, item, type);
}

bool KRudLayerElementArray::IsEqual(const KRudLayerElementArray& other) const
{
    // No lock is taken and no hook runs, so a hooked storage is compared as it was last refreshed.
    const LayerElementArrayImp& mine = *mStorage;
    const LayerElementArrayImp& theirs = *other.mStorage;
    if (mine.GetCount() != theirs.GetCount() || mine.GetItemSize() != theirs.GetItemSize()) return false;
    if (!mine.GetBlock() || !theirs.GetBlock()) return false;
    return std::memcmp(mine.GetBlock(), theirs.GetBlock(), mine.GetCount() * mine.GetItemSize()) == 0;
}

void* KRudLayerElementArray::GetItemPointer(int index, ERudType type)
{
    mStatus = eSTATUS_NO_STORAGE;
    if (!AcceptsType(type) || mReadLockCount > 0) return nullptr;
    if (mHandedOutMode & eLOCK_READ) {
        mStatus = eSTATUS_DATA_OUT;
        return nullptr;
    }
    // The refresh may change the count or move the block, so the range test and the address come
    // after the cycle. Later writes through the pointer are not covered by this commit.
    if (!WriteLock()) return nullptr;
    WriteUnlock();
    if (!InRange(index)) return nullptr;
    mStatus = eSTATUS_OK;
    return mStorage->GetItem(index);
}

void KRudLayerElementArray::GetLockedItemPointer(int index, void** out, ERudType type)
{
    mStatus = eSTATUS_NO_STORAGE;
    if (!out) return;
    *out = nullptr;
    if (!AcceptsType(type)) return;
    if (!mWriteLocked) {
        mStatus = eSTATUS_READ_LOCKED;
        return;
    }
    if (!InRange(index)) return;
    *out = mStorage->GetItem(index);
    mStatus = eSTATUS_OK;
}

void* KRudLayerElementArray::GetLocked(int lockMode, ERudType type)
{
    mStatus = eSTATUS_NO_STORAGE;
    switch (lockMode) {
    case eLOCK_NONE:
        break;
    case eLOCK_READ:
        if (mWriteLocked) {
            mStatus = eSTATUS_LOCK_CONFLICT;
            return nullptr;
        }
        if (!ReadLock()) return nullptr;
        break;
    case eLOCK_WRITE:
        if (mReadLockCount > 0) {
            mStatus = eSTATUS_LOCK_CONFLICT;
            return nullptr;
        }
        if (!WriteLockReset()) return nullptr;
        break;
    case eLOCK_READ_WRITE:
        if (!WriteLock()) return nullptr;
        break;
    default:
        return nullptr;
    }
    // Set only after locking: with read-write recorded first, WriteLock would see the read bit and
    // refuse its own request.
    mHandedOutMode = lockMode;

    void* block = nullptr;
    if (type == eRUD_UNDEFINED || type == mItemType) {
        block = mStorage->GetBlock();
    } else {
        int stride = 0;
        ConvertDataType(type, &block, &stride);
        if (block) mStride = stride;
    }
    if (!block) {
        // Cleared before unlocking, because WriteUnlock keeps the lock while a mode is recorded.
        mHandedOutMode = eLOCK_NONE;
        if (lockMode == eLOCK_READ) ReadUnlock();
        else if (lockMode != eLOCK_NONE) WriteUnlock();
        return nullptr;
    }
    mStatus = eSTATUS_OK;
    return block;
}

void KRudLayerElementArray::Release(void** block, ERudType)
{
    mStatus = eSTATUS_OK;
    // The mode is copied because the steps below clear the member, yet it still decides on the
    // conversion back. The write lock must end first, since WriteBack calls GetCount, which fails
    // while it is held.
    const int mode = mHandedOutMode;
    if (mode & eLOCK_WRITE) {
        mHandedOutMode = eLOCK_NONE;
        Commit();
        mWriteLocked = false;
    }
    if (mode & eLOCK_READ) {
        // After a read-write loan the read count is 0, so this changes nothing.
        ReadUnlock();
        // With other read locks left, the read bit stays and keeps refusing writers.
        if (mReadLockCount == 0) mHandedOutMode &= ~eLOCK_READ;
    }
    if (!block) return;
    if (*block && *block != mStorage->GetBlock()) {
        int index = 0;
        while (index < mConverted.GetCount() && mConverted[index].mBlock != *block) ++index;
        if (index == mConverted.GetCount()) {
            mStatus = eSTATUS_UNKNOWN_POINTER;
            return;
        }
        const ConvertedBlock converted = mConverted.RemoveAt(index);
        if (mode & eLOCK_WRITE) WriteBack(converted);
        KFree(converted.mBlock);
    }
    *block = nullptr;
    mStride = KRudLayerElementItemSize(mItemType);
}

void KRudLayerElementArray::WriteBack(const ConvertedBlock& converted)
{
    const int count = GetCount();
    if (count < 0 || !WriteLockReset()) return;
    // The items are zero at this point. If 6 items exist now and 4 were converted, items 0 to 3
    // are filled and 4 and 5 stay zero.
    mStatus = mStorage->Resize(count) ? eSTATUS_OK : eSTATUS_NO_STORAGE;
    // Items added since the block was handed out have no converted value.
    const int convertible = count < converted.mCount ? count : converted.mCount;
    const size_t stride = KRudLayerElementItemSize(converted.mType);
    const char* source = static_cast<const char*>(converted.mBlock);
    for (int i = 0; mStatus != eSTATUS_NO_STORAGE && i < convertible; ++i) {
        if (!KRudTypeCopy(mStorage->GetItem(i), mItemType, source + i * stride, converted.mType))
            mStatus = eSTATUS_CONVERSION_FAILED;
    }
    WriteUnlock();
}

void KRudLayerElementArray::ConvertDataType(ERudType type, void** out, int* stride)
{
    if (!out || !stride) return;
    *out = nullptr;
    *stride = KRudLayerElementItemSize(type);
    if (!HoldsPlainBytes(type)) return;
    const int count = mStorage->GetCount();
    // Multiplied as size_t because the int product could overflow. Three items of 12 bytes need
    // 36, with item 2 at offset 24.
    const size_t size = static_cast<size_t>(count) * static_cast<size_t>(*stride);
    // An empty array still gets one byte, so null keeps meaning failure.
    char* block = static_cast<char*>(KMalloc(size ? size : 1));
    if (!block) return;
    for (int i = 0; i < count; ++i) {
        if (!KRudTypeCopy(block + static_cast<size_t>(i) * *stride, type, mStorage->GetItem(i), mItemType)) {
            KFree(block);
            return;
        }
    }
    // Release and the destructor find copies through this record, so a block that cannot be
    // recorded is freed at once.
    if (mConverted.Add({block, type, count}) < 0) {
        KFree(block);
        return;
    }
    *out = block;
}

}  // namespace rudsdk_20102
