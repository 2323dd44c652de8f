#ifndef RUDFILESDK_BASE_KARRAY_H
#define RUDFILESDK_BASE_KARRAY_H

// Dynamic arrays of fixed-size, plain-byte items.
//
// The array object is one pointer to a heap block {count, capacity, items},
// null until the first item arrives. Capacity counts blocks of four items;
// inserting doubles it when full (4, 8, 16, ... items), so appending is
// amortised constant time. Items are moved as bytes: no constructor or
// destructor runs for an item. Blocks come from KArrayRealloc/KArrayFree.
//
// A failed growth leaves the array exactly as it was and is reported by the
// result (-1 or false).
//
// KBaseArray is the untyped core (item size given per call);
// KBaseArraySize fixes the item size at run time; KArrayTemplate<T> is the
// typed form used throughout the SDK.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rudsdk_20102 {

class KBaseArray {
public:
    KBaseArray() noexcept = default;
    KBaseArray(const KBaseArray&) = delete;
    KBaseArray& operator=(const KBaseArray&) = delete;
    KBaseArray(KBaseArray&& other) noexcept : mBlock(other.mBlock) { other.mBlock = nullptr; }
    KBaseArray& operator=(KBaseArray&& other) noexcept;
    ~KBaseArray() { Clear(); }

    int GetCount() const { return mBlock ? mBlock->mCount : 0; }
    // Slots held by the block (4 x blocks), 0 without a block.
    int GetCapacity() const { return mBlock ? 4 * mBlock->mCapacity : 0; }
    // Frees the block.
    void Clear();
    void Swap(KBaseArray& other) noexcept;

    // Inserts the itemSize bytes at item before index (an index beyond the
    // count appends). item may point into this array. Returns the index, or
    // -1 when the block cannot grow.
    int InsertAt(int index, const void* item, size_t itemSize);
    // Appends count zero items, growing to exactly the blocks needed.
    // Returns the index of the first new item, or -1 when the block cannot
    // grow (the array is unchanged).
    int AddMultiple(int count, size_t itemSize);
    // Resizes to exactly ceil(count / 4) blocks (at least one) and sets the
    // count; slots from min(old count, count) on are zeroed. False when the
    // block cannot be resized (the array is unchanged).
    bool SetCount(int count, size_t itemSize);
    // Resizes to exactly max(1, ceil(capacity / 4)) blocks, cutting the
    // count when it no longer fits; new and freed slots are zero. Returns
    // the capacity in items (unchanged for capacity <= 0), or -1 on failure
    // (the array is unchanged).
    int SetCapacity(int capacity, size_t itemSize);
    // Lowers the count to count (0 <= count <= GetCount()); the block keeps
    // its capacity and the dropped slots keep their bytes.
    void Truncate(int count);
    // Removes the item at index (0 <= index < count); later items move down.
    void RemoveAt(int index, size_t itemSize);
    // Index of the first item whose bytes equal item's, or -1.
    int Find(const void* item, size_t itemSize) const;
    // Frees this block, then copies other's items into one block sized for
    // them. False when the block cannot be made (this array is then empty).
    bool CopyFrom(const KBaseArray& other, size_t itemSize);

protected:
    struct Header {
        int32_t mCount;
        int32_t mCapacity;  // in blocks of four items
    };
    static_assert(sizeof(Header) == 8, "the block header is two 32-bit fields");

    // Start of the items; valid only while there is a block.
    char* RawItems() const { return reinterpret_cast<char*>(mBlock + 1); }
    void* ItemAt(int index, size_t itemSize) const {
        return RawItems() + static_cast<size_t>(index) * itemSize;
    }
    // The fast path of an append: the next slot, counted in, when the block
    // has room; null otherwise.
    void* TakeFreeSlot(size_t itemSize) {
        if (!mBlock || mBlock->mCount >= 4 * mBlock->mCapacity) return nullptr;
        return ItemAt(mBlock->mCount++, itemSize);
    }

private:
    // Resizes to exactly blocks blocks; false (nothing changed) on failure.
    // A first block's slots are zero unless zeroFresh is false.
    bool Resize(int32_t blocks, size_t itemSize, bool zeroFresh = true);

    Header* mBlock = nullptr;
};

// An array whose item size is fixed at construction.
class KBaseArraySize : public KBaseArray {
public:
    explicit KBaseArraySize(size_t itemSize) : mItemSize(itemSize) {}

    size_t GetItemSize() const { return mItemSize; }
    int InsertAt(int index, const void* item) { return KBaseArray::InsertAt(index, item, mItemSize); }
    int Add(const void* item) { return InsertAt(GetCount(), item); }
    void* GetAt(int index) const {
        assert(index >= 0 && index < GetCount());
        return ItemAt(index, mItemSize);
    }
    void RemoveAt(int index) { KBaseArray::RemoveAt(index, mItemSize); }

private:
    size_t mItemSize;
};

template <typename T>
class KArrayTemplate : public KBaseArray {
    static_assert(std::is_trivially_copyable<T>::value, "array items are moved as plain bytes");
    static_assert(alignof(T) <= 8, "items follow an 8-byte header");

public:
    KArrayTemplate() noexcept = default;
    KArrayTemplate(const KArrayTemplate& other) : KBaseArray() { CopyFrom(other); }
    KArrayTemplate& operator=(const KArrayTemplate& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    KArrayTemplate(KArrayTemplate&&) noexcept = default;
    KArrayTemplate& operator=(KArrayTemplate&&) noexcept = default;

    int InsertAt(int index, const T& item) {
        const int count = GetCount();
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(count)) {
            if (void* slot = TakeFreeSlot(sizeof(T))) {
                std::memcpy(slot, &item, sizeof(T));
                return count;
            }
        }
        return KBaseArray::InsertAt(index, &item, sizeof(T));
    }
    int Add(const T& item) { return InsertAt(GetCount(), item); }
    int AddMultiple(int count) { return KBaseArray::AddMultiple(count, sizeof(T)); }
    bool SetCount(int count) { return KBaseArray::SetCount(count, sizeof(T)); }
    int SetCapacity(int capacity) { return KBaseArray::SetCapacity(capacity, sizeof(T)); }
    bool CopyFrom(const KArrayTemplate& other) { return KBaseArray::CopyFrom(other, sizeof(T)); }

    // Removes and returns the item at index (0 <= index < count).
    T RemoveAt(int index) {
        const T item = GetAt(index);
        KBaseArray::RemoveAt(index, sizeof(T));
        return item;
    }
    // The array must not be empty.
    T RemoveLast() { return RemoveAt(GetCount() - 1); }
    // Removes the first item equal (byte for byte) to value.
    bool Remove(const T& value) {
        const int index = Find(value);
        if (index < 0) return false;
        KBaseArray::RemoveAt(index, sizeof(T));
        return true;
    }
    int Find(const T& value) const { return KBaseArray::Find(&value, sizeof(T)); }

    T& GetAt(int index) {
        assert(index >= 0 && index < GetCount());
        return reinterpret_cast<T*>(RawItems())[index];
    }
    const T& GetAt(int index) const {
        assert(index >= 0 && index < GetCount());
        return reinterpret_cast<const T*>(RawItems())[index];
    }
    void SetAt(int index, const T& item) { GetAt(index) = item; }
    T& operator[](int index) { return GetAt(index); }
    const T& operator[](int index) const { return GetAt(index); }
    T& GetLast() { return GetAt(GetCount() - 1); }

    // The items in order; null without a block.
    T* GetArray() { return GetCapacity() ? reinterpret_cast<T*>(RawItems()) : nullptr; }
    const T* GetArray() const { return GetCapacity() ? reinterpret_cast<const T*>(RawItems()) : nullptr; }
    T* begin() { return GetArray(); }
    T* end() { return GetArray() + GetCount(); }
    const T* begin() const { return GetArray(); }
    const T* end() const { return GetArray() + GetCount(); }

    // For arrays of owning pointers: deletes the pointed objects from last to
    // first (null items skipped), then frees the block.
    void DeleteAllAndClear() {
        static_assert(std::is_pointer<T>::value, "only arrays of pointers own their items");
        for (int i = GetCount() - 1; i >= 0; --i) {
            delete GetAt(i);
            GetAt(i) = nullptr;
        }
        Clear();
    }
    // The same, for arrays of heap KStrings.
    void DeleteAndClearStrings() { DeleteAllAndClear(); }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KARRAY_H
