// Internal header of the RUD plug-in: the numeric lists of RUD blocks
// (points, polygon corners, layer element values and indices, weights,
// knots, matrices) in either form files store them: one array value
// (binary, plain or zlib-compressed, in the file's byte order; ASCII "*N"
// with its element block) or a plain list of values. Every RUD reader takes
// its lists through here, so a list reads the same in each form and in
// each version, and each array's bytes count against the import's limit
// (KRud::SetArrayByteLimit).
#ifndef RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDNUMBERLIST_H
#define RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDNUMBERLIST_H

#include <algorithm>
#include <vector>

#include "rudfilesdk/base/krud.h"

namespace rudsdk_20102 {

class KRudObject;

// The list of the field instance rud has begun, from the instance's first
// value on. T is int or double: an array value must hold elements of that
// type, a value list is read value by value as T. An array that cannot be
// read (damaged, or of another element type) gives an empty list, and the
// field file's error names the field, the owner and the fault: code 0
// (file is corrupted) for damage, 10 (invalid data) for another element
// type, 12 (read error) when its elements find no memory or pass the
// import's limit (the first such array also noted for the read's failure,
// KRud::NoteArrayLimitFault). Read it while the instance is still the field
// file's current one.
template <typename T>
class KRudNumberList {
public:
    KRudNumberList(KRud& rud, const char* field, const KRudObject& owner);
    KRudNumberList(const KRudNumberList&) = delete;
    KRudNumberList& operator=(const KRudNumberList&) = delete;

    int GetCount() const { return mCount; }
    // An array value that could not be read: the list is empty.
    bool IsRefused() const { return mRefused; }
    // The next count elements into values, in order; those past the end
    // of the list read as 0.
    void Read(T* values, int count);

private:
    KRud& mRud;
    // The decoded array, held by the field file; null for a value list.
    const T* mArray = nullptr;
    int mCount = 0;
    int mNext = 0;
    bool mRefused = false;
};

// The next instance of field name in rud's current block: use(list) with
// its list, then the field is ended. False when there is none.
template <typename T, typename Use>
bool KRudReadNumberList(KRud& rud, const char* name, const KRudObject& owner, Use use)
{
    if (!rud.FieldReadBegin(name))
        return false;
    KRudNumberList<T> list(rud, name, owner);
    use(list);
    rud.FieldReadEnd();
    return true;
}

// Charges the bytes of a table the reader sizes by a count the field of
// owner states, before any of its values is read, to the import's limit
// (KRud::ChargeArrayBytes): false, the fault reported as for an array past
// the limit, when they pass it.
bool KRudChargeCountedBytes(KRud& rud, int64_t bytes, const char* field, const KRudObject& owner);

// The next count items of PerItem elements each, handed to take(i, values)
// in order. The items are read in runs on the stack, so a large list costs
// no second copy of itself.
template <int PerItem, typename T, typename Take>
void KRudReadNumberItems(KRudNumberList<T>& list, int count, Take take)
{
    constexpr int kRunItems = 128;
    T run[kRunItems * PerItem];
    for (int first = 0; first < count; first += kRunItems) {
        const int items = std::min(kRunItems, count - first);
        list.Read(run, items * PerItem);
        for (int i = 0; i < items; ++i)
            take(first + i, run + i * PerItem);
    }
}

// What reading a whole list found: no field, its list, or a list refused.
enum class KRudListRead { eABSENT, eREAD, eREFUSED };

// The whole list of field name's next instance in values, which are empty
// unless it was read.
template <typename T>
KRudListRead KRudReadNumbers(KRud& rud, const char* name, const KRudObject& owner,
                             std::vector<T>& values)
{
    values.clear();
    KRudListRead read = KRudListRead::eABSENT;
    KRudReadNumberList<T>(rud, name, owner, [&](KRudNumberList<T>& list) {
        read = list.IsRefused() ? KRudListRead::eREFUSED : KRudListRead::eREAD;
        values.resize(static_cast<size_t>(list.GetCount()));
        list.Read(values.data(), list.GetCount());
    });
    return read;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_BLOCKS_INTERNAL_KRUDRUDNUMBERLIST_H
