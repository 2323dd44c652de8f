#include "rudfilesdk/formats/3ds/ftk/strdup.h"

#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/internal/kmemorypoison.h"
#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"

namespace rudsdk_20102 {
namespace {

// Small blocks come from slabs instead of a heap block each: reading a file
// of many small objects hands out tens of thousands of records, short
// texts and short arrays, and the heap's work for them was the largest
// share of the read and of the records' release. Blocks are cut from the
// newest slab one after the other; each carries its size and its slab's
// start in front of it, and a slab counts its live blocks. A freed block's
// room is not used again; its slab goes back to the heap once none of its
// blocks is live, so one block kept long holds no more than its slab. The
// newest slab alone is kept when it empties, for the next blocks: given
// back with the others, it let the heap hand its whole top back to the
// system at the end of every read, and a process reading file after file
// faulted all those pages in again (seven times the time of a read).
constexpr size_t kSlabBytes = 32 * 1024;
// Larger blocks are heap blocks of their own.
constexpr size_t kLargestPooled = 512;
// Blocks are aligned as the heap aligns its blocks.
constexpr size_t kAlignment = 16;

struct SlabHeader {
    uint32_t mLive;   // blocks handed out and not freed
};

struct BlockHeader {
    uint32_t mSize;         // bytes asked for
    uint32_t mSlabOffset;   // of the block from its slab's start
};

static_assert(sizeof(SlabHeader) <= kAlignment - sizeof(BlockHeader), "the slab header stands before the first block's");

struct BlockPool {
    uint8_t* mNewest;     // the slab blocks are cut from, or null
    size_t mNext;         // offset in it of the next block
    uintptr_t* mSlabs;    // the start of every slab, ascending
    uintptr_t mLastFound; // the slab SlabOf found last, or 0: blocks are
                          // mostly freed near the one freed before
    size_t mSlabCount;
    size_t mSlabCapacity;
};

BlockPool gPool{};

size_t RoundUp(size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

BlockHeader* HeaderOf(void* block)
{
    return reinterpret_cast<BlockHeader*>(static_cast<uint8_t*>(block) - sizeof(BlockHeader));
}

// The slab holding the block, or null for a heap block.
uint8_t* SlabOf(const void* block)
{
    const auto address = reinterpret_cast<uintptr_t>(block);
    if (gPool.mLastFound && address - gPool.mLastFound < kSlabBytes)
        return reinterpret_cast<uint8_t*>(gPool.mLastFound);
    size_t low = 0;
    size_t high = gPool.mSlabCount;
    // The last slab starting at or before the address.
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (gPool.mSlabs[middle] <= address)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0 || address - gPool.mSlabs[low - 1] >= kSlabBytes)
        return nullptr;
    gPool.mLastFound = gPool.mSlabs[low - 1];
    return reinterpret_cast<uint8_t*>(gPool.mLastFound);
}

bool RegisterSlab(uint8_t* slab)
{
    if (gPool.mSlabCount == gPool.mSlabCapacity) {
        const size_t capacity = gPool.mSlabCapacity ? gPool.mSlabCapacity * 2 : 16;
        void* grown = gPool.mSlabs ? KRealloc(gPool.mSlabs, capacity * sizeof(uintptr_t))
                                   : KMalloc(capacity * sizeof(uintptr_t));
        auto* slabs = static_cast<uintptr_t*>(grown);
        if (!slabs)
            return false;
        gPool.mSlabs = slabs;
        gPool.mSlabCapacity = capacity;
    }
    const auto address = reinterpret_cast<uintptr_t>(slab);
    size_t at = gPool.mSlabCount;
    for (; at > 0 && gPool.mSlabs[at - 1] > address; --at)
        gPool.mSlabs[at] = gPool.mSlabs[at - 1];
    gPool.mSlabs[at] = address;
    ++gPool.mSlabCount;
    return true;
}

void ReleaseSlab(uint8_t* slab)
{
    const auto address = reinterpret_cast<uintptr_t>(slab);
    size_t at = 0;
    while (gPool.mSlabs[at] != address)
        ++at;
    std::memmove(gPool.mSlabs + at, gPool.mSlabs + at + 1, (gPool.mSlabCount - at - 1) * sizeof(uintptr_t));
    if (--gPool.mSlabCount == 0) {
        KFree(gPool.mSlabs);
        gPool.mSlabs = nullptr;
        gPool.mSlabCapacity = 0;
    }
    if (slab == gPool.mNewest)
        gPool.mNewest = nullptr;
    if (address == gPool.mLastFound)
        gPool.mLastFound = 0;
    KSetMemoryPoisoned(slab, kSlabBytes, false);
    KFree(slab);
}

// The offset of the first block in a slab: behind the slab's header and
// its own, aligned.
size_t FirstBlockOffset(const uint8_t* slab)
{
    const auto address = reinterpret_cast<uintptr_t>(slab);
    return RoundUp(address + sizeof(SlabHeader) + sizeof(BlockHeader), kAlignment) - address;
}

[[gnu::noinline]] bool StartSlab()
{
    auto* slab = static_cast<uint8_t*>(KMalloc(kSlabBytes));
    if (!slab)
        return false;
    if (!RegisterSlab(slab)) {
        KFree(slab);
        return false;
    }
    reinterpret_cast<SlabHeader*>(slab)->mLive = 0;
    KSetMemoryPoisoned(slab + sizeof(SlabHeader), kSlabBytes - sizeof(SlabHeader), true);
    gPool.mNewest = slab;
    gPool.mNext = FirstBlockOffset(slab);
    return true;
}

// A block of size bytes (kLargestPooled at most) from the newest slab, or
// a new one when it has no room; null on exhaustion.
inline void* PooledBlock(size_t size)
{
    if (!gPool.mNewest || gPool.mNext + size > kSlabBytes) {
        if (!StartSlab())
            return nullptr;
    }
    uint8_t* slab = gPool.mNewest;
    uint8_t* block = slab + gPool.mNext;
    gPool.mNext += RoundUp(size + sizeof(BlockHeader), kAlignment);
    KSetMemoryPoisoned(block - sizeof(BlockHeader), sizeof(BlockHeader) + size, false);
    *HeaderOf(block) = BlockHeader{static_cast<uint32_t>(size), static_cast<uint32_t>(block - slab)};
    KSetMemoryPoisoned(block - sizeof(BlockHeader), sizeof(BlockHeader), true);
    ++reinterpret_cast<SlabHeader*>(slab)->mLive;
    return block;
}

// The size a pooled block was asked for.
size_t PooledSize(void* block)
{
    BlockHeader* header = HeaderOf(block);
    KSetMemoryPoisoned(header, sizeof *header, false);
    const size_t size = header->mSize;
    KSetMemoryPoisoned(header, sizeof *header, true);
    return size;
}

void FreePooled(void* block, uint8_t* slab)
{
    KSetMemoryPoisoned(block, PooledSize(block), true);
    if (--reinterpret_cast<SlabHeader*>(slab)->mLive != 0)
        return;
    if (slab == gPool.mNewest)
        gPool.mNext = FirstBlockOffset(slab);
    else
        ReleaseSlab(slab);
}

}  // namespace

void* AllocMemory3ds(size_t size)
{
    return size <= kLargestPooled ? PooledBlock(size) : KMalloc(size);
}

void* AllocZeroed3ds(size_t count, size_t size)
{
    if (size != 0 && count > static_cast<size_t>(-1) / size)
        return nullptr;
    const size_t bytes = count * size;
    if (bytes > kLargestPooled)
        return KCalloc(count, size);
    void* block = PooledBlock(bytes);
    if (block)
        std::memset(block, 0, bytes);
    return block;
}

void* ReallocMemory3ds(void* block, size_t size)
{
    if (!block)
        return AllocMemory3ds(size);
    uint8_t* slab = SlabOf(block);
    if (!slab)
        return KRealloc(block, size);
    void* moved = AllocMemory3ds(size);
    if (!moved)
        return nullptr;
    const size_t old = PooledSize(block);
    std::memcpy(moved, block, old < size ? old : size);
    FreePooled(block, slab);
    return moved;
}

void FreeMemory3ds(void* block)
{
    if (!block)
        return;
    if (uint8_t* slab = SlabOf(block))
        FreePooled(block, slab);
    else
        KFree(block);
}

char* DuplicateString3ds(const char* text)
{
    if (!text)
        return nullptr;
    const size_t bytes = std::strlen(text) + 1;
    char* copy = static_cast<char*>(AllocMemory3ds(bytes));
    if (copy)
        std::memcpy(copy, text, bytes);
    return copy;
}

void SetName3ds(Name3ds& name, const char* text)
{
    char* copy = text ? DuplicateString3ds(text) : nullptr;
    if (text && !copy)
        PushError3ds(ERR_NO_MEM);
    FreeName3ds(name);
    name.mText = copy;
}

void FreeName3ds(Name3ds& name)
{
    FreeMemory3ds(name.mText);
    name.mText = nullptr;
}

size_t BoundedStringLength3ds(const char* text, size_t limit)
{
    if (!text) {
        PushError3ds(ERR_INVALID_ARG);
        return 0;
    }
    const size_t length = strnlen(text, limit + 2);
    if (length > limit + 1) {
        PushError3ds(ERR_STRING_TOO_LONG);
        return 0;
    }
    return length;
}

}  // namespace rudsdk_20102
