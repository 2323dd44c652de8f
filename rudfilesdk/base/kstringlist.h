#ifndef RUDFILESDK_BASE_KSTRINGLIST_H
#define RUDFILESDK_BASE_KSTRINGLIST_H

// Ordered lists of strings, each paired with a reference value (a
// pointer-sized word the owner uses as it likes), and the "~"-separated text
// form in which such lists are stored as one property value.

#include <cstdint>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

using KStringListReference = intptr_t;

// One entry of a list, owned by the list.
struct KStringListItem {
    // A null text gives an invalid string, which reads as empty.
    KStringListItem(const char* text, KStringListReference reference)
        : mString(text), mReference(reference) {}

    KString mString;
    KStringListReference mReference;
};

// A list of heap items kept in order. The editing operations are virtual so
// that derived lists can watch or veto changes.
template <typename Item>
class KStringListTemplate {
public:
    KStringListTemplate() = default;
    KStringListTemplate(const KStringListTemplate&) = delete;
    KStringListTemplate& operator=(const KStringListTemplate&) = delete;
    virtual ~KStringListTemplate() { KStringListTemplate::Clear(); }

    // Replaces the string at index (reference kept); false when index is not
    // below the count.
    virtual bool SetStringAt(int index, const char* text);
    // Inserts a new item before index (an index beyond the count appends).
    // Returns the index, or -1 when the list cannot grow.
    virtual int InsertAt(int index, const char* text, KStringListReference reference = 0);
    // Deletes the item at index (0 <= index < count).
    virtual void RemoveAt(int index);
    virtual void Clear();
    // Appends every string to out (not cleared first), "~" between two
    // items. Returns the count.
    virtual int GetText(KString& out) const;
    // Clears the list and adds the "~"-separated pieces of text, all with
    // reference 0. Empty pieces are kept except a trailing one. Returns the
    // index of the last added item, 0 when none, -1 when memory ran out.
    virtual int SetText(const char* text);

    int Add(const char* text, KStringListReference reference = 0) {
        return InsertAt(GetCount(), text, reference);
    }

    int GetCount() const { return mItems.GetCount(); }
    const KString& GetStringAt(int index) const { return mItems[index]->mString; }
    const char* operator[](int index) const { return mItems[index]->mString.Buffer(); }
    KStringListReference GetReferenceAt(int index) const { return mItems[index]->mReference; }
    void SetReferenceAt(int index, KStringListReference reference) {
        mItems[index]->mReference = reference;
    }

protected:
    KArrayTemplate<Item*> mItems;
};

class KStringList : public KStringListTemplate<KStringListItem> {
public:
    KStringList() = default;
    KStringList(const KStringList& other) : KStringListTemplate() { CopyFrom(other); }
    KStringList& operator=(const KStringList& other) { return AssignList(other); }

    // Clears this list, then inserts every item of other in order. An
    // invalid string is copied as a valid empty one.
    void CopyFrom(const KStringList& other);
    KStringList& AssignList(const KStringList& other);

    // Index of the first item whose string equals text byte for byte (null
    // counts as ""), else -1.
    int Find(const char* text) const;
};

// Two strings kept together.
struct KStringPair {
    KString mFirst;
    KString mSecond;
};

extern template class KStringListTemplate<KStringListItem>;

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KSTRINGLIST_H
