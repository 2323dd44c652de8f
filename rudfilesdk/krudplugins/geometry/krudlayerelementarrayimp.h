// LayerElementArrayImp: the item storage of the layer element arrays.
#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTARRAYIMP_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTARRAYIMP_H

// LayerElementArrayImp: the item block behind a KRudLayerElementArray.
//
// The block is a dynamic array of fixed-size plain items (kept in blocks of
// four, doubling when an insertion finds it full). The array takes no lock
// of its own: KRudLayerElementArray guards every access and runs the two
// hooks around its locks. Refresh runs before a lock is taken, so the
// storage may fill itself from elsewhere; Commit runs when a write lock is
// dropped, so the storage may push its content elsewhere. Both do nothing
// here; the material element's storage mirrors a node's materials through
// them.

#include <cstddef>
#include <cstring>

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class LayerElementArrayImp {
public:
    explicit LayerElementArrayImp(size_t itemSize) : mItems(itemSize) {}
    virtual ~LayerElementArrayImp() = default;
    LayerElementArrayImp(const LayerElementArrayImp&) = delete;
    LayerElementArrayImp& operator=(const LayerElementArrayImp&) = delete;

    virtual void Commit() {}
    virtual void Refresh() {}

    // The item count, read without any lock or hook.
    int GetCount() const { return mItems.GetCount(); }
    int GetCapacity() const { return mItems.GetCapacity(); }
    size_t GetItemSize() const { return mItems.GetItemSize(); }
    // The first item; null while there is no block.
    char* GetBlock() const { return mItems.Items(); }
    // Item index (0 <= index < count).
    char* GetItem(int index) const { return GetItem(index, GetItemSize()); }
    // The same with the item size known to the caller.
    char* GetItem(int index, size_t itemSize) const { return mItems.Item(index, itemSize); }

    // Inserts one item before index (0 <= index <= count); its index, or -1
    // when the block cannot grow. An append into a free slot, the common
    // case of arrays built item by item, skips the general insertion.
    int InsertAt(int index, const void* item)
    {
        if (index == GetCount()) {
            if (char* slot = mItems.TakeFreeSlot()) {
                std::memcpy(slot, item, GetItemSize());
                return index;
            }
        }
        return mItems.InsertAt(index, item);
    }
    // Exactly ceil(count / 4) blocks (at least one); slots past the kept
    // items are zeroed. False when the block cannot be resized.
    bool Resize(int count) { return mItems.SetCount(count, GetItemSize()); }
    // Grows with zeroed items (capacity enlarged to exactly what is needed)
    // or lowers the count, keeping the capacity. False when it cannot grow.
    bool SetCount(int count)
    {
        const int current = GetCount();
        if (count < 0) return false;
        if (count < current) {
            mItems.Truncate(count);
            return true;
        }
        return mItems.AddMultiple(count - current, GetItemSize()) >= 0;
    }
    // Zeroes the items in place.
    void ZeroItems()
    {
        if (char* block = GetBlock()) std::memset(block, 0, static_cast<size_t>(GetCount()) * GetItemSize());
    }
    // Frees the block.
    void Clear() { mItems.Clear(); }
    // Trades blocks with items, an array of items of this size.
    void Swap(KBaseArray& items) { mItems.Swap(items); }
    // Replaces the items with a copy of other's (of the same item size).
    bool CopyFrom(const LayerElementArrayImp& other) { return mItems.CopyFrom(other.mItems, GetItemSize()); }

private:
    class Block : public KBaseArraySize {
    public:
        using KBaseArraySize::KBaseArraySize;
        char* Items() const { return GetCapacity() ? RawItems() : nullptr; }
        char* Item(int index, size_t itemSize) const { return static_cast<char*>(ItemAt(index, itemSize)); }
        char* TakeFreeSlot() { return static_cast<char*>(KBaseArray::TakeFreeSlot(GetItemSize())); }
    };

    Block mItems;
};

class KRudLayerContainer;

// The storage of the material element's view (krudlayerelementmaterial.h):
// its hooks mirror the materials of the instance-th node that holds the
// container it is bound to.
class LayerElementArrayProxyImp : public LayerElementArrayImp {
public:
    LayerElementArrayProxyImp();

    void Bind(KRudLayerContainer* container, int instance)
    {
        mContainer = container;
        mInstance = instance;
    }
    int GetInstance() const { return mInstance; }

    void Refresh() override;
    void Commit() override;

private:
    KRudLayerContainer* mContainer = nullptr;
    int mInstance = 0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERELEMENTARRAYIMP_H
