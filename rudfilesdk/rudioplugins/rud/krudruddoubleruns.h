// Internal header of the RUD plug-in: geometry items of a few doubles each
// (points, vectors, colors, UVs) read from the current field instance in
// runs, one field-file call per run of items rather than one per item. A
// run lives on the stack, so a large array costs no second copy of itself.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDDOUBLERUNS_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDDOUBLERUNS_H

#include <algorithm>

#include "rudfilesdk/base/krud.h"

namespace rudsdk_20102 {

// Reads count items of PerItem doubles each, handing item i's values to
// take(i, values) in order. Values the instance does not hold read as 0.
template <int PerItem, typename Take>
void KRudReadDoubleItems(KRud& rud, int count, Take take)
{
    constexpr int kRunItems = 128;
    double run[kRunItems * PerItem];
    for (int first = 0; first < count; first += kRunItems) {
        const int items = std::min(kRunItems, count - first);
        rud.FieldReadDoubles(run, items * PerItem);
        for (int i = 0; i < items; ++i)
            take(first + i, run + i * PerItem);
    }
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_KRUDRUDDOUBLERUNS_H
