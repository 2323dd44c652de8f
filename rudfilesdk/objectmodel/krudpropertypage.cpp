#include "rudfilesdk/objectmodel/krudpropertypage.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "rudfilesdk/objectmodel/internal/krudlayoutstamp.h"
#include "rudfilesdk/objectmodel/krudpropertyconnect.h"
#include "rudfilesdk/objectmodel/krudpropertyinfo.h"

namespace rudsdk_20102 {

namespace {

// An object's page mostly holds no more ids than this: they are scanned in
// turn, which takes fewer steps than a search among so few.
constexpr int kScannedEntryCount = 4;

// The position of the first pair whose id is at least id. A class's root
// page holds its ids mostly in one unbroken run from its first, so the pair
// at the id's distance from the first is tried before searching.
template <class Pairs>
[[gnu::always_inline]] inline int LowerBound(const Pairs& entries, int id) {
    const int count = entries.GetCount();
    if (count <= kScannedEntryCount) {
        int index = 0;
        while (index < count && entries[index].mKey < id) ++index;
        return index;
    }
    if (id > entries[count - 1].mKey) return count;
    const long long guess = static_cast<long long>(id) - entries[0].mKey;
    if (guess >= 0 && guess < count && entries[static_cast<int>(guess)].mKey == id) {
        return static_cast<int>(guess);
    }
    bool found = false;
    return entries.Search([id](int key) { return id < key ? -1 : (id > key ? 1 : 0); }, found);
}

template <class Pairs>
KRudPropertyPageEntry* EntryAt(const Pairs& entries, int index) {
    return static_cast<KRudPropertyPageEntry*>(entries[index].mValue);
}

}  // namespace

// The index a root page keeps for its instances, built at one revision of
// the page and never changed afterwards: the root page and every instance
// reading it hold a reference, so an instance keeps the index it began
// with when the root page moves on to a newer one.
struct KRudPropertyPage::SharedNameIndex {
    int mRefCount = 1;
    uint64_t mRevision = 0;
    KArrayTemplate<NameIndexEntry> mIndex;
    // The slots met by the look-ups of the first burst over the index, in
    // turn; for a name that was absent, -1 - the slot it would take. At
    // most one per indexed name.
    KArrayTemplate<int> mLookUpSlots;
};

// Walks the ids held along a page's chain in increasing order, one cursor
// per page, giving for each id the entry found through the chain.
class KRudPropertyPage::ChainWalk {
public:
    // Starts above the id after.
    ChainWalk(const KRudPropertyPage& page, int after) {
        for (const KRudPropertyPage* p = &page; p; p = p->mInstanceOf) ++mCount;
        if (mCount > eINLINE_CURSORS) mCursors = new Cursor[mCount];
        int i = 0;
        for (const KRudPropertyPage* p = &page; p; p = p->mInstanceOf) {
            mCursors[i++] = Cursor{&p->mEntries, LowerBound(p->mEntries, after + 1)};
        }
    }
    ~ChainWalk() {
        if (mCursors != mInline) delete[] mCursors;
    }
    ChainWalk(const ChainWalk&) = delete;
    ChainWalk& operator=(const ChainWalk&) = delete;

    // The next id, or -1 at the end.
    int Next(const KRudPropertyPageEntry** entry) {
        int best = -1;
        for (int i = 0; i < mCount; ++i) {
            const Cursor& cursor = mCursors[i];
            if (cursor.mIndex < cursor.mEntries->GetCount()) {
                const int id = (*cursor.mEntries)[cursor.mIndex].mKey;
                // Nearest page first, so on equal ids its entry wins.
                if (best < 0 || id < best) {
                    best = id;
                    *entry = EntryAt(*cursor.mEntries, cursor.mIndex);
                }
            }
        }
        for (int i = 0; best >= 0 && i < mCount; ++i) {
            Cursor& cursor = mCursors[i];
            if (cursor.mIndex < cursor.mEntries->GetCount() &&
                (*cursor.mEntries)[cursor.mIndex].mKey == best) {
                ++cursor.mIndex;
            }
        }
        return best;
    }

private:
    struct Cursor {
        const EntryPairs* mEntries;
        int mIndex;
    };
    enum { eINLINE_CURSORS = 8 };  // chains are object, class and rarely more

    Cursor mInline[eINLINE_CURSORS];
    Cursor* mCursors = mInline;
    int mCount = 0;
};

// Parent first, then the name's unsigned bytes, a prefix before the longer
// text: <0, 0 or >0. Most names of one parent differ in their first byte.
int KRudPropertyPage::NameKeyLess::Compare(const NameKey& a, const NameKey& b) {
    if (a.mParentId != b.mParentId) return a.mParentId < b.mParentId ? -1 : 1;
    const size_t common = a.mLength < b.mLength ? a.mLength : b.mLength;
    if (common > 0 && a.mName[0] != b.mName[0]) {
        return static_cast<unsigned char>(a.mName[0]) < static_cast<unsigned char>(b.mName[0]) ? -1 : 1;
    }
    const int order = std::memcmp(a.mName, b.mName, common);
    if (order != 0) return order;
    return a.mLength < b.mLength ? -1 : (a.mLength > b.mLength ? 1 : 0);
}

int KRudPropertyPage::NameSlot(const KArrayTemplate<NameIndexEntry>& index, const NameKey& key,
                               bool& found) {
    int low = 0;
    int high = index.GetCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int order = NameKeyLess::Compare(index[middle].mKey, key);
        if (order == 0) {
            found = true;
            return middle;
        }
        if (order < 0) low = middle + 1;
        else high = middle;
    }
    found = false;
    return low;
}

// The index never changes: a key between the keys either side of the slot
// a name missed at is missing too.
bool KRudPropertyPage::FallsInGap(const KArrayTemplate<NameIndexEntry>& index, int gap,
                                  const NameKey& key) {
    return (gap == 0 || NameKeyLess::Compare(index[gap - 1].mKey, key) < 0) &&
           (gap == index.GetCount() || NameKeyLess::Compare(key, index[gap].mKey) < 0);
}

int KRudPropertyPage::LookUpName(int parentId, const char* name, size_t length) const {
    bool found = false;
    if (!mNameIndex->mShared) {
        if (length == kUnmeasured) length = std::strlen(name);
        const int slot = NameSlot(mNameIndex->mOwn, NameKey{parentId, name, length}, found);
        if (!found) mNameIndex->mMissedSlot = slot;
        return found ? mNameIndex->mOwn[slot].mId : -1;
    }
    const KArrayTemplate<NameIndexEntry>& index = mNameIndex->mShared->mIndex;
    KArrayTemplate<int>& turns = mNameIndex->mShared->mLookUpSlots;
    const int turn = mNameIndex->mLookUpTurn++;
    const bool recorded = turn < turns.GetCount();
    if (recorded && turns[turn] >= 0) {
        const NameKey& met = index[turns[turn]].mKey;
        // Unmeasured, name ends where the name met does when they match.
        const bool same = length == kUnmeasured
                              ? std::strncmp(met.mName, name, met.mLength) == 0 &&
                                    name[met.mLength] == '\0'
                              : met.mLength == length && std::memcmp(met.mName, name, length) == 0;
        if (same && met.mParentId == parentId) return index[turns[turn]].mId;
    }
    if (length == kUnmeasured) length = std::strlen(name);
    const NameKey key{parentId, name, length};
    if (recorded && turns[turn] < 0 && FallsInGap(index, -1 - turns[turn], key)) return -1;
    const int slot = NameSlot(index, key, found);
    // A failed addition only leaves the later turns to the search.
    if (turn == turns.GetCount() && turn < index.GetCount()) turns.Add(found ? slot : -1 - slot);
    return found ? index[slot].mId : -1;
}

// ---------------------------------------------------------------- life

uint64_t KRudPropertyPage::FirstRevision() {
    // Pages made one after another take starts 2^32 apart, more than any
    // page's own changes count.
    static std::atomic<uint64_t> sPagesMade{0};
    return (sPagesMade.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
}

KRudPropertyPage::KRudPropertyPage(const char* name, int type)
    : mIdCounter(new IdCounter{1, 0}) {
    KRudPropertyInfo* info = KRudPropertyInfo::Create(name, nullptr, type);
    KRudPropertyValue* value = KRudPropertyValue::Create(type);
    AddProperty(-1, info, value, nullptr, true);
    info->Release();
    value->Release();
}

KRudPropertyPage::KRudPropertyPage(KRudPropertyPage* instanceOf)
    : mEntries(kInstanceEntryBlock), mInstanceOf(instanceOf), mIdCounter(instanceOf->mIdCounter) {
    // Made first: when it cannot be, nothing has changed yet.
    if (!instanceOf->mInstances) instanceOf->mInstances = new Instances();
    Instances& instances = *instanceOf->mInstances;
    ++mIdCounter->mRefCount;
    mPreviousInstance = instances.mLast;
    (mPreviousInstance ? mPreviousInstance->mNextInstance : instances.mFirst) = this;
    instances.mLast = this;
}

KRudPropertyPage::~KRudPropertyPage() {
    for (KRudPropertyPage* instance = GetFirstInstance(); instance;) {
        KRudPropertyPage* next = instance->mNextInstance;
        DetachInstance(*instance);
        instance = next;
    }
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        ReleaseEntry(EntryAt(mEntries, i));
    }
    if (mInstanceOf) {
        Instances& instances = *mInstanceOf->mInstances;
        (mPreviousInstance ? mPreviousInstance->mNextInstance : instances.mFirst) = mNextInstance;
        (mNextInstance ? mNextInstance->mPreviousInstance : instances.mLast) = mPreviousInstance;
    }
    if (--mIdCounter->mRefCount == 0) {
        delete mIdCounter;
    }
    EndNameIndex();
    if (mInstances) {
        Release(mInstances->mNameIndex);
        delete mInstances;
    }
}

void KRudPropertyPage::PrefetchRelease() const {
    if (mPreviousInstance) __builtin_prefetch(&mPreviousInstance->mNextInstance, 1);
    if (mNextInstance) __builtin_prefetch(&mNextInstance->mPreviousInstance, 1);
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        const KRudPropertyPageEntry* entry = EntryAt(mEntries, i);
        if (entry->mConnect)
            KRudCreationOrderSlabs::Prefetch(entry->mConnect, sizeof(KRudPropertyConnect), 0,
                                             sizeof(KRudPropertyConnect));
        if (entry->mValue) __builtin_prefetch(entry->mValue);
    }
}

void KRudPropertyPage::Release(SharedNameIndex* index) {
    if (index && --index->mRefCount == 0) delete index;
}

void KRudPropertyPage::DetachInstance(KRudPropertyPage& instance) {
    // The ids held along this page's chain are the ones the instance may
    // inherit from; walking them leaves the instance's own array, which
    // grows below, out of the walk.
    ChainWalk walk(*this, -1);
    const KRudPropertyPageEntry* inherited = nullptr;
    for (int id = walk.Next(&inherited); id >= 0; id = walk.Next(&inherited)) {
        const uint32_t shownFlags = instance.GetFlags(id);
        KRudPropertyInfo* info = instance.FindInfo(id);
        KRudPropertyValue* value = instance.FindValue(id);
        KRudPropertyPageEntry* entry = instance.GetOrCreateLocalEntry(id, false);
        if (!entry) continue;  // out of memory: the id is lost to the instance
        if (!entry->mInfo && info) entry->mInfo = KRudPropertyInfo::CreateBare(*info);
        if (!entry->mValue && value) entry->mValue = KRudPropertyValue::CreateCopy(*value);
        entry->mFlags = eALL_SET_HERE | shownFlags;
    }
    instance.mInstanceOf = nullptr;
    KRudLayoutStamp::Advance();
    instance.mPreviousInstance = nullptr;
    instance.mNextInstance = nullptr;
}

KRudPropertyPageEntry* KRudPropertyPage::NewEntry() {
    for (int slot = 0; slot < kEntrySlotCount; ++slot) {
        const uint8_t bit = static_cast<uint8_t>(1u << slot);
        if (!(mUsedEntrySlots & bit)) {
            mUsedEntrySlots |= bit;
            mEntrySlots[slot] = KRudPropertyPageEntry();
            return &mEntrySlots[slot];
        }
    }
    return new KRudPropertyPageEntry();
}

bool KRudPropertyPage::IsSlotEntry(const KRudPropertyPageEntry* entry) const {
    // Compared as addresses: an entry from the heap lies outside the page.
    const auto address = reinterpret_cast<uintptr_t>(entry);
    return address >= reinterpret_cast<uintptr_t>(mEntrySlots) &&
           address < reinterpret_cast<uintptr_t>(mEntrySlots + kEntrySlotCount);
}

void KRudPropertyPage::DeleteEntry(KRudPropertyPageEntry* entry) {
    if (IsSlotEntry(entry)) {
        mUsedEntrySlots &= static_cast<uint8_t>(~(1u << (entry - mEntrySlots)));
    } else {
        delete entry;
    }
}

void KRudPropertyPage::ReleaseEntry(KRudPropertyPageEntry* entry) {
    KRudLayoutStamp::Advance();
    if (entry->mInfo) entry->mInfo->Release();
    if (entry->mValue) entry->mValue->Release();
    if (entry->mConnect) entry->mConnect->Release();
    DeleteEntry(entry);
}

// ---------------------------------------------------------------- entries

int KRudPropertyPage::AddProperty(int parentId, KRudPropertyInfo* info, KRudPropertyValue* value,
                                  KRudPropertyConnect* connect, bool copyDataTypeChildren) {
    const int id = mIdCounter->mNextId++;
    ++mRevision;
    KRudPropertyPageEntry* entry = NewEntry();
    entry->mInfo = info;
    entry->mValue = value;
    entry->mConnect = connect;
    entry->mParentId = parentId;
    entry->mFlags = eALL_SET_HERE;
    if (info) info->AddRef();
    if (value) value->AddRef();
    if (connect) connect->AddRef();
    // Ids only grow, so the new entry is normally the last one.
    if (!mEntries.InsertAt(LowerBound(mEntries, id), id, entry)) {
        ReleaseEntry(entry);
        return -1;
    }

    if (mNameIndex && info) IndexName(parentId, info->GetName(), id);
    if (copyDataTypeChildren && info && info->GetDataTypePage()) {
        CopyDataTypeChildren(id, *info->GetDataTypePage());
    }
    return id;
}

void KRudPropertyPage::CopyDataTypeChildren(int id, const KRudPropertyPage& dataTypePage) {
    // Most data types hold their root alone: nothing to walk.
    if (dataTypePage.GetIdEnd() <= 1) return;
    for (int child = dataTypePage.GetChild(0); child >= 0; child = dataTypePage.GetSibling(child)) {
        const KRudPropertyInfo* childInfo = dataTypePage.FindInfo(child);
        const KRudPropertyValue* childValue = dataTypePage.FindValue(child);
        KRudPropertyInfo* info = childInfo ? KRudPropertyInfo::CreateBare(*childInfo) : nullptr;
        KRudPropertyValue* value = childValue ? KRudPropertyValue::CreateCopy(*childValue) : nullptr;
        AddProperty(id, info, value, nullptr, true);
        if (info) info->Release();
        if (value) value->Release();
    }
}

KRudPropertyPageEntry* KRudPropertyPage::GetLocalEntry(int id) const {
    const int index = LowerBound(mEntries, id);
    if (index < mEntries.GetCount() && mEntries[index].mKey == id) return EntryAt(mEntries, index);
    return nullptr;
}

KRudPropertyPageEntry* KRudPropertyPage::GetOrCreateLocalEntry(int id, bool remove) {
    // The caller may change the records of the entry it gets.
    KRudLayoutStamp::Advance();
    ++mRevision;
    const int index = LowerBound(mEntries, id);
    const bool held = index < mEntries.GetCount() && mEntries[index].mKey == id;
    if (remove) {
        if (held) {
            KRudPropertyPageEntry* entry = EntryAt(mEntries, index);
            // Interned: the name outlives the definition released below.
            const KRudPropertyInfo* info = mNameIndex ? FindInfo(id) : nullptr;
            const char* name = info ? info->GetName() : nullptr;
            const int parentId = entry->mParentId;
            ReleaseEntry(entry);
            mEntries.RemoveAt(index);
            if (name && !FindEntry(id)) UnindexName(parentId, name, id);
        }
        return nullptr;
    }
    if (held) return EntryAt(mEntries, index);
    return InsertLocalEntry(id, index, mInstanceOf ? mInstanceOf->FindEntry(id) : nullptr);
}

KRudPropertyPageEntry* KRudPropertyPage::CreateLocalEntry(int id, const WriteSite& site) {
    // As GetOrCreateLocalEntry: the caller may change the entry's records.
    KRudLayoutStamp::Advance();
    ++mRevision;
    if (site.mLocal) return site.mLocal;
    return InsertLocalEntry(id, site.mLocalIndex, site.mInherited);
}

KRudPropertyPageEntry* KRudPropertyPage::InsertLocalEntry(int id, int index,
                                                          const KRudPropertyPageEntry* inherited) {
    if (!inherited) return nullptr;
    KRudPropertyPageEntry* entry = NewEntry();
    entry->mParentId = inherited->mParentId;
    if (!mEntries.InsertAt(index, id, entry)) {
        DeleteEntry(entry);
        return nullptr;
    }
    return entry;
}

const KRudPropertyPageEntry* KRudPropertyPage::FindEntry(int id) const {
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        if (const KRudPropertyPageEntry* entry = page->GetLocalEntry(id)) return entry;
    }
    return nullptr;
}

KRudPropertyInfo* KRudPropertyPage::FindInfo(int id) const {
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        const KRudPropertyPageEntry* entry = page->GetLocalEntry(id);
        if (entry && entry->mInfo) return entry->mInfo;
    }
    return nullptr;
}

KRudPropertyValue* KRudPropertyPage::FindValue(int id, const KRudPropertyPage** holder) const {
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        const KRudPropertyPageEntry* entry = page->GetLocalEntry(id);
        if (entry && entry->mValue) {
            if (holder) *holder = page;
            return entry->mValue;
        }
    }
    if (holder) *holder = nullptr;
    return nullptr;
}

// Flattened: every write walks here, and the searches of the pages up the
// chain then cost no calls.
[[gnu::flatten]] KRudPropertyValue* KRudPropertyPage::FindValueToWrite(
    int id, const KRudPropertyPage** holder, WriteSite& site) const {
    const int index = LowerBound(mEntries, id);
    site.mLocalIndex = index;
    site.mLocal = index < mEntries.GetCount() && mEntries[index].mKey == id
                      ? EntryAt(mEntries, index)
                      : nullptr;
    site.mInherited = nullptr;
    if (site.mLocal && site.mLocal->mValue) {
        *holder = this;
        return site.mLocal->mValue;
    }
    for (const KRudPropertyPage* page = mInstanceOf; page; page = page->mInstanceOf) {
        const KRudPropertyPageEntry* entry = page->GetLocalEntry(id);
        if (!entry) continue;
        if (!site.mInherited) site.mInherited = entry;
        if (entry->mValue) {
            *holder = page;
            return entry->mValue;
        }
    }
    *holder = nullptr;
    return nullptr;
}

void KRudPropertyPage::FindValues(int first, int last, KRudPropertyValue** values) const {
    if (last < first) return;
    // Counted wide: the ids may lie anywhere in the int range.
    const long long count = static_cast<long long>(last) - first + 1;
    KRudPropertyValue** const valuesEnd = values + count;
    // Until a page holds some id of the range, values holds nothing.
    bool written = false;
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        const EntryPairs& entries = page->mEntries;
        const int end = entries.GetCount();
        const int begin = LowerBound(entries, first);
        // An object's page mostly holds nothing in the range.
        if (begin == end || entries[begin].mKey > last) continue;
        // A class's root page mostly holds the whole range in one unbroken
        // run: each id then sits at its distance from the first.
        if (entries[begin].mKey == first && count <= end - begin &&
            entries[begin + static_cast<int>(count) - 1].mKey == last) {
            const EntryPairs::Pair* pair = &entries[begin];
            for (KRudPropertyValue** value = values; value != valuesEnd; ++value, ++pair) {
                if (!written || !*value) *value = static_cast<KRudPropertyPageEntry*>(pair->mValue)->mValue;
            }
        } else {
            if (!written) std::fill(values, valuesEnd, nullptr);
            for (int index = begin; index < end && entries[index].mKey <= last; ++index) {
                KRudPropertyValue*& value = values[static_cast<long long>(entries[index].mKey) - first];
                if (!value) value = EntryAt(entries, index)->mValue;
            }
        }
        written = true;
    }
    if (!written) std::fill(values, valuesEnd, nullptr);
}

// Each page shows what the page above it shows with the bits its word sets
// here replaced by the word's values: so a value shows unless a page below
// its own sets that bit, and one pass up the chain gathers them.
uint32_t KRudPropertyPage::GetFlags(int id) const {
    uint32_t shown = 0;
    uint32_t setBelow = 0;
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        if (const KRudPropertyPageEntry* entry = page->GetLocalEntry(id)) {
            shown |= entry->mFlags & 0xFFFFu & ~setBelow;
            setBelow |= entry->mFlags >> 16;
        }
    }
    return shown;
}

int KRudPropertyPage::GetRootType() const {
    const KRudPropertyInfo* info = FindInfo(0);
    return info ? info->GetType() : 0;
}

// ---------------------------------------------------------------- hierarchy

int KRudPropertyPage::GetIdEnd() const {
    int end = 0;
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        const int count = page->mEntries.GetCount();
        if (count > 0 && page->mEntries[count - 1].mKey >= end) end = page->mEntries[count - 1].mKey + 1;
    }
    return end;
}

int KRudPropertyPage::GetChild(int parentId) const {
    ChainWalk walk(*this, parentId);
    const KRudPropertyPageEntry* entry = nullptr;
    for (int id = walk.Next(&entry); id >= 0; id = walk.Next(&entry)) {
        if (entry->mParentId == parentId) return id;
    }
    return -1;
}

int KRudPropertyPage::GetSibling(int id) const {
    const KRudPropertyPageEntry* self = FindEntry(id);
    if (!self || self->mParentId < 0) return -1;  // the root has no siblings
    const int parentId = self->mParentId;
    ChainWalk walk(*this, id);
    const KRudPropertyPageEntry* entry = nullptr;
    for (int next = walk.Next(&entry); next >= 0; next = walk.Next(&entry)) {
        if (entry->mParentId == parentId) return next;
    }
    return -1;
}

bool KRudPropertyPage::IsDescendentOf(int id, int ancestorId) const {
    if (ancestorId <= 0) return true;
    // Parents have smaller ids, so the walk ends.
    for (const KRudPropertyPageEntry* entry = FindEntry(id); entry && entry->mParentId >= 0;
         entry = FindEntry(entry->mParentId)) {
        if (entry->mParentId == ancestorId) return true;
    }
    return false;
}

int KRudPropertyPage::GetNextDescendent(int ancestorId, int afterId) const {
    ChainWalk walk(*this, afterId);
    const KRudPropertyPageEntry* entry = nullptr;
    for (int id = walk.Next(&entry); id >= 0; id = walk.Next(&entry)) {
        if (entry->mParentId >= 0 && IsDescendentOf(id, ancestorId)) return id;
    }
    return -1;
}

int KRudPropertyPage::GetNextConnected(int afterId) const {
    for (int index = LowerBound(mEntries, afterId + 1); index < mEntries.GetCount(); ++index) {
        const KRudPropertyPageEntry* entry = EntryAt(mEntries, index);
        if (entry->mConnect && entry->mParentId >= 0) return mEntries[index].mKey;
    }
    return -1;
}

// ---------------------------------------------------------------- names

int KRudPropertyPage::Find(int parentId, const char* name, const KRudPropertyPage* dataTypePage,
                           bool caseSensitive) const {
    if (!name) return -1;
    if (mNameIndex) return LookUpName(parentId, name, kUnmeasured);
    return Find(parentId, name, std::strlen(name), dataTypePage, caseSensitive);
}

int KRudPropertyPage::Find(int parentId, const char* name, size_t length,
                           const KRudPropertyPage* dataTypePage, bool caseSensitive) const {
    if (!name) return -1;
    if (mNameIndex) {
        return LookUpName(parentId, name, length);
    }
    const NameKey key{parentId, name, length};
    // The first child of that name is the smallest id under its key.
    if (const SharedNameIndex* inherited = caseSensitive ? InheritedNameIndex() : nullptr) {
        bool found = false;
        const int slot = NameSlot(inherited->mIndex, key, found);
        if (!found) return -1;
        const int id = inherited->mIndex[slot].mId;
        if (!dataTypePage || dataTypePage == FindInfo(id)->GetDataTypePage()) return id;
    }
    ChainWalk walk(*this, parentId);
    const KRudPropertyPageEntry* entry = nullptr;
    for (int id = walk.Next(&entry); id >= 0; id = walk.Next(&entry)) {
        if (entry->mParentId != parentId) continue;
        const KRudPropertyInfo* info = entry->mInfo ? entry->mInfo : FindInfo(id);
        if (!info) continue;
        if (dataTypePage && dataTypePage != info->GetDataTypePage()) continue;
        // Interned names are equal exactly when their bytes are; folding
        // letter case keeps the length.
        if (info->GetNameLength() != length) continue;
        const bool same = caseSensitive ? std::memcmp(info->GetName(), name, length) == 0
                                        : strncasecmp(info->GetName(), name, length) == 0;
        if (same) return id;
    }
    return -1;
}

void KRudPropertyPage::IndexName(int parentId, const char* name, int id) {
    if (!OwnNameIndex()) return;
    // An earlier id keeps the key.
    const NameKey key{parentId, name, std::strlen(name)};
    bool found = false;
    // A property is mostly added right after a look-up missed its name:
    // where that look-up stopped is the place when the keys either side
    // agree.
    KArrayTemplate<NameIndexEntry>& own = mNameIndex->mOwn;
    int slot = mNameIndex->mMissedSlot;
    const int count = own.GetCount();
    if (slot < 0 || slot > count ||
        (slot > 0 && NameKeyLess::Compare(own[slot - 1].mKey, key) >= 0) ||
        (slot < count && NameKeyLess::Compare(key, own[slot].mKey) >= 0)) {
        slot = NameSlot(own, key, found);
    }
    if (found || own.InsertAt(slot, NameIndexEntry{key, id}) >= 0) return;
    // An index that misses a name would answer "absent" for a property that
    // exists; without the index look-ups walk the children instead.
    EndNameIndex();
}

// The key goes with the id it names; a later child of the same name and
// parent then takes it, as a fresh build of the index would give it.
void KRudPropertyPage::UnindexName(int parentId, const char* name, int id) {
    if (!OwnNameIndex()) return;
    const NameKey key{parentId, name, std::strlen(name)};
    bool found = false;
    const int slot = NameSlot(mNameIndex->mOwn, key, found);
    if (!found || mNameIndex->mOwn[slot].mId != id) return;
    mNameIndex->mOwn.RemoveAt(slot);
    NameIndex* const index = mNameIndex;
    mNameIndex = nullptr;  // look the name up by walking the children
    const int next = Find(parentId, name, nullptr, true);
    mNameIndex = index;
    if (next >= 0) IndexName(parentId, name, next);
}

// Every defined id of the chain, then one sort: of equal keys the smallest
// id, the first a walk meets, stays.
bool KRudPropertyPage::BuildNameIndex(KArrayTemplate<NameIndexEntry>& index) const {
    index.Clear();
    int bound = 0;
    for (const KRudPropertyPage* page = this; page; page = page->mInstanceOf) {
        bound += page->mEntries.GetCount();
    }
    if (index.SetCapacity(bound) < 0) return false;
    ChainWalk walk(*this, -1);
    const KRudPropertyPageEntry* entry = nullptr;
    for (int id = walk.Next(&entry); id >= 0; id = walk.Next(&entry)) {
        if (const KRudPropertyInfo* info = entry->mInfo ? entry->mInfo : FindInfo(id)) {
            const NameKey key{entry->mParentId, info->GetName(), info->GetNameLength()};
            if (index.Add(NameIndexEntry{key, id}) < 0) {
                index.Clear();
                return false;
            }
        }
    }
    NameIndexEntry* first = index.begin();
    NameIndexEntry* last = index.end();
    std::sort(first, last, [](const NameIndexEntry& a, const NameIndexEntry& b) {
        const int order = NameKeyLess::Compare(a.mKey, b.mKey);
        return order != 0 ? order < 0 : a.mId < b.mId;
    });
    last = std::unique(first, last, [](const NameIndexEntry& a, const NameIndexEntry& b) {
        return NameKeyLess::Compare(a.mKey, b.mKey) == 0;
    });
    index.Truncate(static_cast<int>(last - first));
    return true;
}

// A root page's own index, which is also the index of every instance that
// names nothing itself: an instance's entries then only override values,
// flags or connections and keep the parents of the ids they stand for.
KRudPropertyPage::SharedNameIndex* KRudPropertyPage::GetInstanceNameIndex() {
    // Only a page with instances is asked.
    if (mInstanceOf || !mInstances) return nullptr;
    SharedNameIndex*& kept = mInstances->mNameIndex;
    if (kept && kept->mRevision == mRevision) return kept;
    Release(kept);
    kept = new (std::nothrow) SharedNameIndex();
    if (kept && !BuildNameIndex(kept->mIndex)) {
        Release(kept);
        kept = nullptr;
    }
    if (kept) kept->mRevision = mRevision;
    return kept;
}

bool KRudPropertyPage::DefinesNothing() const {
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        if (EntryAt(mEntries, i)->mInfo) return false;
    }
    return true;
}

KRudPropertyPage::SharedNameIndex* KRudPropertyPage::InheritedNameIndex() const {
    if (!mInstanceOf || !DefinesNothing()) return nullptr;
    return mInstanceOf->GetInstanceNameIndex();
}

bool KRudPropertyPage::ShareInstanceNameIndex() {
    SharedNameIndex* index = InheritedNameIndex();
    if (!index) return false;
    ++index->mRefCount;
    mNameIndex->mShared = index;
    mNameIndex->mLookUpTurn = 0;
    return true;
}

bool KRudPropertyPage::OwnNameIndex() {
    SharedNameIndex* const shared = mNameIndex->mShared;
    if (!shared) return true;
    const bool copied = mNameIndex->mOwn.CopyFrom(shared->mIndex);
    Release(shared);
    mNameIndex->mShared = nullptr;
    if (!copied) EndNameIndex();
    return copied;
}

void KRudPropertyPage::BeginNameIndex() {
    if (mNameIndex) return;
    mNameIndex = new (std::nothrow) NameIndex();
    // Without room for it look-ups walk the children, as without an index.
    if (mNameIndex && !ShareInstanceNameIndex() && !BuildNameIndex(mNameIndex->mOwn)) EndNameIndex();
}

void KRudPropertyPage::EndNameIndex() {
    if (!mNameIndex) return;
    Release(mNameIndex->mShared);
    delete mNameIndex;
    mNameIndex = nullptr;
}

}  // namespace rudsdk_20102
