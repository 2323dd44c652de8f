/*
 * Keeps ordered lists of heap-allocated string items and turns them to and from one "~"-joined
 * text. Add, SetText and CopyFrom all insert through the virtual InsertAt, so an override of it
 * sees each new item. The array holds bare pointers, so the list itself must delete an item
 * whenever it drops one.
 */
#include "rudfilesdk/base/kstringlist.h"

#include <cstring>
#include <new>

namespace rudsdk_20102 {

namespace {
// GetText joins without escaping, so a single item "a~b" comes back from SetText as two items.
constexpr char kSeparator = '~';
}  // namespace

template <typename Item>
bool KStringListTemplate<Item>::SetStringAt(int index, const char* text) {
    // The cast turns a negative index into a huge one (-1 becomes 4294967295), so one comparison
    // rejects both ends.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(GetCount())) return false;
    mItems[index]->mString = text;
    return true;
}

template <typename Item>
int KStringListTemplate<Item>::InsertAt(int index, const char* text, KStringListReference reference) {
    Item* item = new (std::nothrow) Item(text, reference);
    if (!item) return -1;
    const int at = mItems.InsertAt(index, item);
    // The array did not take the pointer, so the item still belongs to this function.
    if (at < 0) delete item;
    return at;
}

template <typename Item>
void KStringListTemplate<Item>::RemoveAt(int index) {
    delete mItems.RemoveAt(index);
}

template <typename Item>
void KStringListTemplate<Item>::Clear() {
    for (Item* item : mItems) delete item;
    mItems.Clear();
}

template <typename Item>
int KStringListTemplate<Item>::GetText(KString& out) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0) out.AppendChar(kSeparator);
        out.AppendString(mItems[i]->mString);
    }
    return count;
}

template <typename Item>
int KStringListTemplate<Item>::SetText(const char* text) {
    // One working copy, cut in place at each separator. Taken before the
    // list is cleared: text may be one of this list's own strings.
    KString pieces(text ? text : "");
    Clear();
    if (pieces.IsEmpty()) return text && *text ? -1 : 0;
    char* piece = &pieces.CharAt(0);
    int last = 0;
    // Each separator becomes the terminator of the piece before it, so Add can read straight from
    // the buffer: "a~~b~" adds "a", "" and "b" and returns 2.
    for (char* separator; (separator = std::strchr(piece, kSeparator)) != nullptr;
         piece = separator + 1) {
        *separator = '\0';
        last = Add(piece);
    }
    // A trailing "~" leaves an empty last piece, which is not added.
    if (*piece) last = Add(piece);
    return last;
}

template class KStringListTemplate<KStringListItem>;

void KStringList::CopyFrom(const KStringList& other) {
    // Clearing first would destroy the source of a self-copy.
    if (this == &other) return;
    Clear();
    const int count = other.GetCount();
    for (int i = 0; i < count; ++i) {
        InsertAt(GetCount(), other.GetStringAt(i).Buffer(), other.GetReferenceAt(i));
    }
}

KStringList& KStringList::AssignList(const KStringList& other) {
    CopyFrom(other);
    return *this;
}

int KStringList::Find(const char* text) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        if (GetStringAt(i).IsEqualCString(text)) return i;
    }
    return -1;
}

}  // namespace rudsdk_20102
