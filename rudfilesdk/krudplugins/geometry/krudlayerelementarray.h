#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTARRAY_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTARRAY_H

// KRudLayerElementArray: the lockable item array inside every layer element.
//
// Items have one value type (ERudType), fixed at construction, and are
// moved as plain bytes. Access follows a small one-thread locking
// discipline, not thread synchronisation:
//
//   - read locks nest (a count); the write lock excludes them;
//   - a caller may borrow the whole item block with GetLocked, for reading,
//     writing or both, and gives it back with Release. A block asked for in
//     another value type is a converted copy, converted back on Release when
//     it was borrowed for writing;
//   - while a block is out, operations that would conflict with it (a lock
//     of the opposite kind, anything that could move or free the items)
//     are refused.
//
// Every operation leaves a status code (EStatus) that describes its
// outcome; failures are the result (-1, false, null) plus that code. A
// value type argument of 0 means the item type; any other value must equal
// it.
//
// The items live in a storage object whose hooks run around the locks: a
// read or write lock refreshes the storage first and dropping the write
// lock commits it, which lets the material element's array mirror a node's
// materials. A storage without hooks lies inside the array: every element
// holds two arrays, and a reader makes elements for every mesh.

#include <cstring>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementarrayimp.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

// Bytes of one value of an ERudType in a layer element array (a pointer for
// the reference type); 0 for the undefined type and unknown codes.
constexpr int KRudLayerElementItemSize(int type)
{
    constexpr int kSizes[eRUD_TYPE_COUNT] = {0, 1, 1, 2, 2, 4, 8, 8, 2, 1, 4, 4,
                                             8, 16, 24, 32, 128, 4, 12, 8, sizeof(void*), 12, 24, 10};
    return type >= 0 && type < eRUD_TYPE_COUNT ? kSizes[type] : 0;
}

class KRudLayerElementArray {
public:
    enum ELockMode { eLOCK_NONE = 0, eLOCK_READ = 1, eLOCK_WRITE = 2, eLOCK_READ_WRITE = 3 };

    enum EStatus {
        eSTATUS_OK = 0,
        eSTATUS_TYPE_MISMATCH = 1,      // a value type other than the item type was given
        eSTATUS_CONVERSION_FAILED = 2,  // an item did not convert back on Release
        eSTATUS_NO_STORAGE = 3,         // null argument or index out of range; set first by most operations
        eSTATUS_LOCK_CONFLICT = 4,      // GetLocked asked for a mode that the current locks forbid
        eSTATUS_READ_LOCKED = 5,        // a write was refused because read locks are held
        eSTATUS_WRITE_LOCKED = 6,       // a read was refused because the write lock is held
        eSTATUS_UNKNOWN_POINTER = 7,    // Release was given a block this array never handed out
        eSTATUS_DATA_OUT = 8            // the operation conflicts with a borrowed block
    };

    explicit KRudLayerElementArray(ERudType itemType);
    virtual ~KRudLayerElementArray();
    KRudLayerElementArray(const KRudLayerElementArray&) = delete;
    KRudLayerElementArray& operator=(const KRudLayerElementArray&) = delete;

    ERudType GetDataType() const { return mItemType; }
    // The outcome of the last operation (EStatus).
    int GetStatus() const { return mStatus; }

    // Locks. ReadLock returns the new read lock count, 0 when refused (write
    // locked; status 8 while a block borrowed for writing is out).
    // ReadUnlock returns the remaining count, -1 when there was none or the
    // array is write locked. WriteLock is refused while read locks are held
    // (status 8 while a block borrowed for reading is out). WriteUnlock
    // keeps the lock while a block is out (status 8). WriteLockReset takes
    // the write lock and zeroes every item.
    int ReadLock();
    int ReadUnlock();
    bool WriteLock();
    void WriteUnlock();
    bool WriteLockReset();
    bool IsWriteLocked() const { return mWriteLocked; }
    int GetReadLockCount() const { return mReadLockCount; }

    // The item count under a read lock; -1 while write locked (status 6).
    int GetCount();
    // Exact resize to count items: the capacity becomes ceil(count / 4)
    // blocks and every slot past the kept items is zero.
    void Resize(int count);
    // Grows with zeroed items, or lowers the count keeping the capacity.
    void SetCount(int count);
    // Frees the items.
    void Clear();

    // Inserts a copy of item before index (0..count); its index, or -1.
    int InsertAt(int index, const void* item, ERudType type);
    int Add(const void* item, ERudType type);
    // Copies item over the item at index (0..count-1).
    void SetAt(int index, const void* item, ERudType type);
    void SetLast(const void* item, ERudType type);
    // Copies the item at index into buffer (item size bytes). Out of range
    // the buffer is zero-filled and the result false (status 3). The value
    // type is not checked.
    bool GetAt(int index, void* buffer, ERudType type);
    bool GetLast(void* buffer, ERudType type);
    // Index of the first item after index after whose bytes equal item's;
    // -1 when there is none (the status then stays 6).
    int FindAfter(int after, const void* item, ERudType type);
    int Find(const void* item, ERudType type);
    // Same count and item size, both with items, and equal bytes. Arrays
    // that never held items are not equal.
    bool IsEqual(const KRudLayerElementArray& other) const;
    // The address of item index in the storage, after a write lock and
    // unlock cycle (so both hooks run); null out of range, without items,
    // on a type mismatch (status 1), while read locked or while a block
    // borrowed for reading is out (status 8).
    void* GetItemPointer(int index, ERudType type);
    // Only while the write lock is held: stores the address of item index
    // in *out; otherwise stores null (status 5).
    void GetLockedItemPointer(int index, void** out, ERudType type);

    // Borrows the item block with a lock mode (ELockMode). Reading takes a
    // read lock (refused while write locked: status 4); writing takes the
    // write lock and hands out zeroed items (refused while read locked:
    // status 4); read-write keeps the items; mode 0 takes no lock. In the
    // item type the block is the storage itself, in another type a
    // converted copy with GetStride() that type's size. Null, with the
    // lock undone, when there are no items or the conversion fails.
    virtual void* GetLocked(int lockMode, ERudType type);
    // Gives a borrowed block back and releases the lock it was borrowed
    // with; a converted copy borrowed for writing is converted back into
    // the items (status 2 when an item fails; the others still convert).
    // Sets *block to null. A block this array never handed out gives status
    // 7 and leaves *block as it is, the locks released all the same. The
    // type of a converted copy is the one it was borrowed with; the type
    // argument is not needed to convert it back.
    virtual void Release(void** block, ERudType type);
    // Bytes of one item of the block as last handed out.
    virtual int GetStride() const { return mStride; }
    // Makes a converted copy of the items in type: *out the copy (null on
    // failure), *stride that type's size. Strings, blobs, references and
    // the undefined type hold no plain bytes and are refused.
    virtual void ConvertDataType(ERudType type, void** out, int* stride);

protected:
    // For arrays whose storage is a specialised LayerElementArrayImp with
    // hooks of its own, kept by the derived array.
    KRudLayerElementArray(ERudType itemType, LayerElementArrayImp* storage);

    LayerElementArrayImp& Storage() const { return *mStorage; }
    void SetStatus(int status) { mStatus = status; }
    // True when type is 0 or the item type; else status 1.
    bool AcceptsType(ERudType type);
    // GetAt and SetAt past their argument checks, with the item size given
    // (a constant in the typed forms).
    bool ReadItem(int index, void* buffer, size_t itemSize);
    void WriteItem(int index, const void* item, size_t itemSize);
    // Replaces the items with a block copy of source's (of the same item
    // type). False, with nothing done, when either storage has hooks (they
    // copy item by item through the locks) or the items may not move.
    bool CopyPlainItems(const KRudLayerElementArray& source);

private:
    struct ConvertedBlock {
        void* mBlock;
        ERudType mType;
        int mCount;
    };

    // The guard of operations that may move or free the items: status 5
    // while read locked, status 8 while a block is out.
    bool MayReshape();
    // Resize or SetCount: the guards, then change applied to the storage.
    void Reshape(int count, bool (LayerElementArrayImp::*change)(int));
    // Inserts before index, or appends for index -1.
    int Insert(int index, const void* item, ERudType type);
    bool InRange(int index) const { return index >= 0 && index < mStorage->GetCount(); }
    // The plain storage's hooks do nothing: only a specialised one is called.
    void Refresh()
    {
        if (mHooked) mStorage->Refresh();
    }
    void Commit()
    {
        if (mHooked) mStorage->Commit();
    }
    void WriteBack(const ConvertedBlock& converted);

    ERudType mItemType;
    int mStatus = eSTATUS_OK;
    int mReadLockCount = 0;
    bool mWriteLocked = false;
    LayerElementArrayImp* mStorage;  // mPlainStorage, or the derived array's specialised one
    bool mHooked;
    int mStride;
    int mHandedOutMode = eLOCK_NONE;
    KArrayTemplate<ConvertedBlock> mConverted;
    LayerElementArrayImp mPlainStorage;
};

// The locks and single-item access are inline: typed item loops run
// through them.

inline int KRudLayerElementArray::ReadLock()
{
    if (mWriteLocked) return 0;
    if (mHandedOutMode & eLOCK_WRITE) {
        mStatus = eSTATUS_DATA_OUT;
        return 0;
    }
    Refresh();
    return ++mReadLockCount;
}

inline int KRudLayerElementArray::ReadUnlock()
{
    if (mWriteLocked) return -1;
    if (mHandedOutMode & eLOCK_WRITE) {
        mStatus = eSTATUS_DATA_OUT;
        return -1;
    }
    return mReadLockCount > 0 ? --mReadLockCount : -1;
}

inline bool KRudLayerElementArray::WriteLock()
{
    if (mReadLockCount > 0) return false;
    if (mHandedOutMode & eLOCK_READ) {
        mStatus = eSTATUS_DATA_OUT;
        return false;
    }
    Refresh();
    mWriteLocked = true;
    return true;
}

inline void KRudLayerElementArray::WriteUnlock()
{
    if (mHandedOutMode != eLOCK_NONE) {
        mStatus = eSTATUS_DATA_OUT;
        return;
    }
    Commit();
    mWriteLocked = false;
}

inline bool KRudLayerElementArray::AcceptsType(ERudType type)
{
    if (type == eRUD_UNDEFINED || type == mItemType) return true;
    mStatus = eSTATUS_TYPE_MISMATCH;
    return false;
}

inline bool KRudLayerElementArray::ReadItem(int index, void* buffer, size_t itemSize)
{
    mStatus = eSTATUS_WRITE_LOCKED;
    // A read lock held for one item only would leave the count as it was:
    // the lock's refusals and its refresh are all that a single read needs,
    // and the count is not written in the item loops that run through here.
    if (mWriteLocked) return false;
    if (mHandedOutMode & eLOCK_WRITE) {
        mStatus = eSTATUS_DATA_OUT;
        return false;
    }
    Refresh();
    // The range is known once the storage is refreshed.
    const bool found = InRange(index);
    if (found) std::memcpy(buffer, mStorage->GetItem(index, itemSize), itemSize);
    else std::memset(buffer, 0, itemSize);
    mStatus = found ? eSTATUS_OK : eSTATUS_NO_STORAGE;
    return found;
}

inline void KRudLayerElementArray::WriteItem(int index, const void* item, size_t itemSize)
{
    mStatus = eSTATUS_READ_LOCKED;
    if (!WriteLock()) return;
    if (InRange(index)) {
        std::memcpy(mStorage->GetItem(index, itemSize), item, itemSize);
        mStatus = eSTATUS_OK;
    } else {
        mStatus = eSTATUS_NO_STORAGE;
    }
    WriteUnlock();
}

inline bool KRudLayerElementArray::GetAt(int index, void* buffer, ERudType)
{
    mStatus = eSTATUS_NO_STORAGE;
    return buffer && ReadItem(index, buffer, mStorage->GetItemSize());
}

inline void KRudLayerElementArray::SetAt(int index, const void* item, ERudType type)
{
    mStatus = eSTATUS_NO_STORAGE;
    if (item && index >= 0 && AcceptsType(type)) WriteItem(index, item, mStorage->GetItemSize());
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTARRAY_H
