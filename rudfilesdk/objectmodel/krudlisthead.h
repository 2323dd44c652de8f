#ifndef RUDFILESDK_OBJECTMODEL_KRUDLISTHEAD_H
#define RUDFILESDK_OBJECTMODEL_KRUDLISTHEAD_H

// Ordered lists that lose items at both ends (teardowns go oldest first as
// often as newest first) keep their items in a KArrayTemplate after a head
// of unused slots. A removal then moves the items on its shorter side: near
// either end it moves almost nothing, and the order stays as it was.

#include <cstring>

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

// Removes the item at position, counted from the head.
template <typename T>
void KRudRemoveFromShorterSide(KArrayTemplate<T>& items, int& head, int position) {
    const int count = items.GetCount() - head;
    if (position < count - 1 - position) {
        T* first = items.GetArray() + head;
        std::memmove(first + 1, first, static_cast<size_t>(position) * sizeof(T));
        ++head;
    } else {
        items.RemoveAt(head + position);
    }
}

// Moves the items back to the start of the array; the freed slots are then
// at its end, where appending reuses them. Called when the head outgrows
// the items, it costs no more than the removals that made the head.
template <typename T>
void KRudDropListHead(KArrayTemplate<T>& items, int& head) {
    if (head == 0) return;
    const int count = items.GetCount() - head;
    T* array = items.GetArray();
    std::memmove(array, array + head, static_cast<size_t>(count) * sizeof(T));
    for (int slot = head + count - 1; slot >= count; --slot) items.RemoveAt(slot);
    head = 0;
}

// The position among count items from first that matches, for an item
// known to be listed exactly once: searched from both ends at once.
template <typename Matches>
int KRudFindOnlyMatch(int first, int count, Matches matches) {
    for (int low = first, high = first + count - 1; low <= high; ++low, --high) {
        if (matches(high)) return high;
        if (matches(low)) return low;
    }
    return -1;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDLISTHEAD_H
