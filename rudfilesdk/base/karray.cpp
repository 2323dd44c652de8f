#include "rudfilesdk/base/karray.h"

#include <cstring>

#include "rudfilesdk/base/kmemory.h"

namespace rudsdk_20102 {

namespace {

constexpr int32_t kItemsPerBlock = 4;
constexpr int32_t kMaxBlocks = INT32_MAX / kItemsPerBlock;

int32_t BlocksFor(int64_t items) {
    return static_cast<int32_t>((items + kItemsPerBlock - 1) / kItemsPerBlock);
}

}  // namespace

KBaseArray& KBaseArray::operator=(KBaseArray&& other) noexcept {
    if (this != &other) {
        Clear();
        Swap(other);
    }
    return *this;
}

void KBaseArray::Clear() {
    KArrayFree(mBlock);
    mBlock = nullptr;
}

void KBaseArray::Swap(KBaseArray& other) noexcept {
    Header* block = mBlock;
    mBlock = other.mBlock;
    other.mBlock = block;
}

bool KBaseArray::Resize(int32_t blocks, size_t itemSize, bool zeroFresh) {
    if (blocks <= 0 || blocks > kMaxBlocks || itemSize == 0) return false;
    const size_t items = static_cast<size_t>(blocks) * kItemsPerBlock;
    if (items > (SIZE_MAX - sizeof(Header)) / itemSize) return false;
    // A first block comes zeroed unless its slots are all written at once:
    // large ones straight from the system's zero pages, so that zeroing its
    // slots again is left out below.
    const bool fresh = mBlock == nullptr;
    void* block = fresh && zeroFresh ? KArrayCalloc(sizeof(Header) + items * itemSize)
                                     : KArrayRealloc(mBlock, sizeof(Header) + items * itemSize);
    // On failure the old block is still valid and still ours.
    if (!block) return false;
    mBlock = static_cast<Header*>(block);
    if (fresh) mBlock->mCount = 0;
    mBlock->mCapacity = blocks;
    return true;
}

int KBaseArray::InsertAt(int index, const void* item, size_t itemSize) {
    const int32_t count = GetCount();
    const int32_t blocks = mBlock ? mBlock->mCapacity : 0;
    // Indices beyond the count (and negative ones) append.
    if (static_cast<uint32_t>(index) > static_cast<uint32_t>(count)) index = count;

    // An item inside this array moves with the block and with the shift
    // below, so it is tracked by its offset rather than its address.
    const uintptr_t itemAddress = reinterpret_cast<uintptr_t>(item);
    const uintptr_t itemsAddress = mBlock ? reinterpret_cast<uintptr_t>(RawItems()) : 0;
    const bool inside = mBlock && itemAddress >= itemsAddress &&
                        itemAddress < itemsAddress + static_cast<size_t>(count) * itemSize;
    size_t itemOffset = inside ? itemAddress - itemsAddress : 0;

    if (count >= kItemsPerBlock * blocks) {
        if (blocks == kMaxBlocks) return -1;
        const int32_t grown = blocks == 0 ? 1 : blocks > kMaxBlocks / 2 ? kMaxBlocks : 2 * blocks;
        if (!Resize(grown, itemSize)) return -1;
    }
    char* slot = static_cast<char*>(ItemAt(index, itemSize));
    if (index < count) {
        std::memmove(slot + itemSize, slot, static_cast<size_t>(count - index) * itemSize);
        if (inside && itemOffset >= static_cast<size_t>(index) * itemSize) itemOffset += itemSize;
    }
    std::memcpy(slot, inside ? RawItems() + itemOffset : item, itemSize);
    mBlock->mCount = count + 1;
    return index;
}

int KBaseArray::AddMultiple(int count, size_t itemSize) {
    const int32_t oldCount = GetCount();
    if (count <= 0) return count == 0 ? oldCount : -1;
    if (count > INT32_MAX - oldCount) return -1;
    const int32_t needed = BlocksFor(int64_t{oldCount} + count);
    const bool fresh = !mBlock;
    if (fresh || mBlock->mCapacity < needed) {
        if (!Resize(needed, itemSize)) return -1;
    }
    // Only the needed blocks are zeroed: appends into room reserved ahead
    // would otherwise clear all of it again at every call.
    const size_t slots = static_cast<size_t>(needed) * kItemsPerBlock;
    if (!fresh) std::memset(ItemAt(oldCount, itemSize), 0, (slots - oldCount) * itemSize);
    mBlock->mCount = oldCount + count;
    return oldCount;
}

bool KBaseArray::SetCount(int count, size_t itemSize) {
    if (count < 0) return false;
    const int32_t oldCount = GetCount();
    int32_t blocks = BlocksFor(count);
    if (blocks < 1) blocks = 1;
    const bool fresh = !mBlock;
    if (fresh || mBlock->mCapacity != blocks) {
        if (!Resize(blocks, itemSize)) return false;
    }
    const int32_t keep = oldCount < count ? oldCount : count;
    const size_t slots = static_cast<size_t>(blocks) * kItemsPerBlock;
    if (!fresh) std::memset(ItemAt(keep, itemSize), 0, (slots - keep) * itemSize);
    mBlock->mCount = count;
    return true;
}

void KBaseArray::Truncate(int count) {
    assert(count >= 0 && count <= GetCount());
    if (mBlock) mBlock->mCount = count;
}

int KBaseArray::SetCapacity(int capacity, size_t itemSize) {
    if (capacity <= 0) return GetCapacity();
    const int32_t oldCount = GetCount();
    const int32_t blocks = BlocksFor(capacity);
    const bool fresh = !mBlock;
    if (fresh || mBlock->mCapacity != blocks) {
        if (!Resize(blocks, itemSize)) return -1;
    }
    const int32_t count = oldCount < capacity ? oldCount : capacity;
    const int32_t slots = blocks * kItemsPerBlock;
    // Slots freed by a cut count and slots gained by growth read as zero.
    if (!fresh) std::memset(ItemAt(count, itemSize), 0, static_cast<size_t>(slots - count) * itemSize);
    mBlock->mCount = count;
    return slots;
}

void KBaseArray::RemoveAt(int index, size_t itemSize) {
    const int32_t count = GetCount();
    assert(index >= 0 && index < count);
    char* slot = static_cast<char*>(ItemAt(index, itemSize));
    std::memmove(slot, slot + itemSize, static_cast<size_t>(count - index - 1) * itemSize);
    mBlock->mCount = count - 1;
}

int KBaseArray::Find(const void* item, size_t itemSize) const {
    const int32_t count = GetCount();
    // Most arrays that are searched hold pointers: their items compare as
    // words, without a call per item.
    if (itemSize == sizeof(uint64_t)) {
        uint64_t wanted;
        std::memcpy(&wanted, item, sizeof wanted);
        for (int32_t i = 0; i < count; ++i) {
            uint64_t held;
            std::memcpy(&held, ItemAt(i, itemSize), sizeof held);
            if (held == wanted) return i;
        }
        return -1;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (std::memcmp(ItemAt(i, itemSize), item, itemSize) == 0) return i;
    }
    return -1;
}

bool KBaseArray::CopyFrom(const KBaseArray& other, size_t itemSize) {
    if (this == &other) return true;
    Clear();
    const int32_t count = other.GetCount();
    if (count == 0) return true;
    // One block sized for the items, filled at once: only the slots past
    // them are zeroed.
    if (!Resize(BlocksFor(count), itemSize, false)) return false;
    const size_t slots = static_cast<size_t>(mBlock->mCapacity) * kItemsPerBlock;
    std::memcpy(RawItems(), other.RawItems(), static_cast<size_t>(count) * itemSize);
    std::memset(ItemAt(count, itemSize), 0, (slots - static_cast<size_t>(count)) * itemSize);
    mBlock->mCount = count;
    return true;
}

}  // namespace rudsdk_20102
