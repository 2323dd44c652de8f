// Internal header of the geometry builders: storing a layer element item by
// index, growing the array to reach it, or all the items at once, or
// borrowing the block of an array resized to be filled; and copying all
// the items out.
#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDLAYERELEMENTSETGROWING_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDLAYERELEMENTSETGROWING_H

// Builders that record one item per polygon, corner or point store item i
// into an array of i items, again and again. SetCount(i + 1) there would
// resize the block to the exact new size each time; the append below takes
// the array's doubling growth instead. Every other case keeps the plain
// SetCount and SetAt, so counts, values, zeroed gaps and the refusals of a
// locked array stay what they were.

#include <algorithm>
#include <cstring>
#include <vector>

#include "rudfilesdk/krudplugins/geometry/krudlayerelementarraytemplate.h"

namespace rudsdk_20102 {

// Stores item at index (>= 0), first growing a shorter array to index + 1
// items with zero items between. A longer array keeps its count, or with
// cut is cut to index + 1 items.
template <typename T>
void KRudSetLayerElementItemGrowing(KRudLayerElementArrayTemplate<T>& array, int index, const T& item, bool cut)
{
    const int count = array.GetCount();  // -1 while write locked: the plain path
    if (index == count) {
        array.Add(item);
        return;
    }
    if (index > count || cut) array.SetCount(index + 1);
    array.SetAt(index, item);
}

// The array resized to count items and its block borrowed in lockMode,
// for the caller to fill and Release; null for no items, or when the
// array cannot be resized or borrowed (it is locked, or memory ran out: a
// failed resize leaves the old, shorter block, which must not be filled).
template <typename T>
T* KRudResizeAndLock(KRudLayerElementArrayTemplate<T>& array, int count, int lockMode)
{
    array.Resize(count);
    if (count <= 0 || array.GetCount() != count)
        return nullptr;
    return array.GetLocked(lockMode);
}

// The array becomes count items copied from items, in one block; false
// when it cannot be borrowed (it is locked, or memory ran out).
template <typename T>
bool KRudSetLayerElementItems(KRudLayerElementArrayTemplate<T>& array, const T* items, int count)
{
    T* block = KRudResizeAndLock(array, count, KRudLayerElementArray::eLOCK_READ_WRITE);
    if (count <= 0)
        return true;
    if (!block)
        return false;
    std::memcpy(block, items, sizeof(T) * static_cast<size_t>(count));
    array.Release(&block);
    return true;
}

// The array's items copied into items, whose room serves the next copy;
// none when it has none or cannot be borrowed (it is write locked). The
// room is made before the array is locked: memory that runs out leaves no
// lock behind on the array, which would keep it from being written again.
template <typename T>
void KRudCopyLayerElementItems(KRudLayerElementArrayTemplate<T>& array, std::vector<T>& items)
{
    const int count = array.GetCount();
    items.resize(count > 0 ? static_cast<size_t>(count) : 0);
    T* block = count > 0 ? array.GetLocked(KRudLayerElementArray::eLOCK_READ) : nullptr;
    if (!block) {
        items.clear();
        return;
    }
    std::copy(block, block + count, items.begin());
    array.Release(&block);
}

template <typename T>
std::vector<T> KRudLayerElementItems(KRudLayerElementArrayTemplate<T>& array)
{
    std::vector<T> items;
    KRudCopyLayerElementItems(array, items);
    return items;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDLAYERELEMENTSETGROWING_H
