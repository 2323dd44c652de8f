#ifndef RUDFILESDK_OBJECTMODEL_KRUDPROPERTYPAGE_H
#define RUDFILESDK_OBJECTMODEL_KRUDPROPERTYPAGE_H

// KRudPropertyPage: the store of an object's (or a class's, or a data
// type's) properties.
//
// Entries are addressed by integer ids and form a tree below the root entry,
// id 0. A page may instantiate another page: it then sees, id by id, the
// entries of the pages up its chain and holds only the entries that differ
// locally. All pages of one chain draw ids from one shared counter, so ids
// never collide along a chain and a child always has a larger id than its
// parent.
//
// Lookups "through the chain" take this page's entry, else the entry of the
// page it instantiates, and so on; a definition or a value is the first one
// held along the chain.
//
// Pages are taken from creation-order slabs (krudcreationorderslabs.h): an
// object's page is made with it, so the pages of a scene's objects lie side
// by side, and taking one costs less than a block from the heap. The slabs
// are numbered: a page's 32-bit number (NumberOf) names it in property
// handles, which every object keeps one of for each of its property
// members.
//
// Most code reaches a page through KRudPropertyHandle.

#include <cstddef>
#include <cstdint>

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudcreationorderslabs.h"
#include "rudfilesdk/base/ksortedpairarray.h"

namespace rudsdk_20102 {

class KRudPropertyInfo;
class KRudPropertyOwner;
class KRudPropertyValue;
struct KRudPropertyConnect;

// What a page holds for one id itself. Null elements are inherited.
// Entries beyond a page's own slots are taken from creation-order slabs:
// an entry lives with its page, mostly, and a slot costs a fraction of a
// heap block, without the block's header.
struct KRudPropertyPageEntry : KRudCreationOrderAllocated<KRudPropertyPageEntry> {
    KRudPropertyInfo* mInfo = nullptr;
    KRudPropertyValue* mValue = nullptr;
    KRudPropertyConnect* mConnect = nullptr;
    int mParentId = -1;
    // Low half: flag values; high half: the flags this entry sets.
    uint32_t mFlags = 0;
};

class KRudPropertyPage final : public KRudCreationOrderAllocated<KRudPropertyPage, true> {
public:
    // The page's number, 0 for none; the page of a number, while the page
    // lives, null for 0.
    static uint32_t NumberOf(const KRudPropertyPage* page);
    static KRudPropertyPage* OfNumber(uint32_t number);

    enum : uint32_t {
        eDEFINED_FLAGS = 0x1FFF,
        eALL_SET_HERE = eDEFINED_FLAGS << 16
    };

    // A root page whose root entry (id 0) has name and type and a default
    // value of that type.
    KRudPropertyPage(const char* name, int type);
    // An empty page that inherits everything from instanceOf, which must
    // not be null.
    explicit KRudPropertyPage(KRudPropertyPage* instanceOf);
    // Pages that instantiate this one first become root pages holding
    // copies of what they inherited (names and types, values, flags).
    ~KRudPropertyPage();
    KRudPropertyPage(const KRudPropertyPage&) = delete;
    KRudPropertyPage& operator=(const KRudPropertyPage&) = delete;

    // Adds an entry below parentId with a fresh id, taking a reference on
    // each element given; all defined flags are set here, cleared. With
    // copyDataTypeChildren the children of the definition's data type are
    // copied below it. Returns the new id, or -1 when the page cannot grow.
    int AddProperty(int parentId, KRudPropertyInfo* info, KRudPropertyValue* value,
                    KRudPropertyConnect* connect, bool copyDataTypeChildren);

    // This page's own entry, or null.
    KRudPropertyPageEntry* GetLocalEntry(int id) const;
    // With remove: drops this page's own entry (null). Without: this page's
    // own entry, else a new empty one when some page up the chain has the
    // id, else null (also when the page cannot grow).
    KRudPropertyPageEntry* GetOrCreateLocalEntry(int id, bool remove);
    // What a write of id's value finds in one walk up the chain, so that
    // making this page's own entry for it (CreateLocalEntry) searches
    // nothing again: this page's entry or where it would sit among its ids,
    // and the first entry up the chain, the one a new entry takes its
    // parent from.
    struct WriteSite {
        KRudPropertyPageEntry* mLocal = nullptr;
        int mLocalIndex = 0;
        const KRudPropertyPageEntry* mInherited = nullptr;
    };
    // FindValue, filling site on the way. The site holds while the page
    // does not change.
    KRudPropertyValue* FindValueToWrite(int id, const KRudPropertyPage** holder,
                                        WriteSite& site) const;
    // GetOrCreateLocalEntry(id, false) for the site FindValueToWrite gave.
    KRudPropertyPageEntry* CreateLocalEntry(int id, const WriteSite& site);
    // The entry found through the chain, or null.
    const KRudPropertyPageEntry* FindEntry(int id) const;
    KRudPropertyInfo* FindInfo(int id) const;
    // The value found through the chain; holder receives its page.
    KRudPropertyValue* FindValue(int id, const KRudPropertyPage** holder = nullptr) const;
    // values[i] = FindValue(first + i) for every id from first to last
    // (last - first + 1 values; none when last < first), found in one walk
    // over each page's entries in that range rather than a search per id.
    void FindValues(int first, int last, KRudPropertyValue** values) const;
    // The effective flags (low 16 bits) of id.
    uint32_t GetFlags(int id) const;
    // The type of the root definition.
    int GetRootType() const;

    // Whether this page holds no definition of its own: it then shows the
    // properties of the pages up its chain, as they name them, and nothing
    // besides.
    bool DefinesNothing() const;

    // Counts the changes to this page's entries (properties added or
    // removed, entries made for values, flags or connections). The count
    // starts where no other page of the process started, so a revision kept
    // with a page's address never matches a later page made at that address.
    uint64_t GetRevision() const { return mRevision; }

    // One past the largest id held by this page or a page up its chain.
    int GetIdEnd() const;

    // Tree walks in increasing id order; -1 when there is none.
    int GetChild(int parentId) const;
    int GetSibling(int id) const;
    bool IsDescendentOf(int id, int ancestorId) const;
    int GetNextDescendent(int ancestorId, int afterId) const;
    // The next id above afterId, the root's excepted, for which this page
    // holds a connection record, or -1. Records are never inherited, so
    // only this page's own entries are walked.
    int GetNextConnected(int afterId) const;

    // The child of parentId named name, or -1. While the name index exists
    // it answers alone, by exact name, ignoring dataTypePage and
    // caseSensitive; otherwise the first child of that name (letter case
    // folded unless caseSensitive), in id order, whose definition has
    // dataTypePage when that is not null. An object of a class that names
    // nothing itself finds an exact name through its class root's index
    // rather than walking the children.
    int Find(int parentId, const char* name, const KRudPropertyPage* dataTypePage,
             bool caseSensitive) const;
    // The same for the first length bytes of name, which need no terminator.
    int Find(int parentId, const char* name, size_t length, const KRudPropertyPage* dataTypePage,
             bool caseSensitive) const;
    // Builds the (parent, name) index over every defined id; no-op while it
    // exists. A property that leaves the page leaves the index. When memory
    // runs out the index is dropped and look-ups walk the children. A page
    // that names nothing itself and instantiates a root page (an object of
    // a class) reads the index that page keeps for its instances, built
    // once per change of the root page, and takes a copy of its own only
    // when it names a property itself. The objects of a class look their
    // properties up in the same order, so the look-ups over a kept index
    // try the slots the first object's look-ups met, in turn, before
    // searching.
    void BeginNameIndex();
    void EndNameIndex();
    bool HasNameIndex() const { return mNameIndex != nullptr; }

    KRudPropertyPage* GetInstanceOf() const { return mInstanceOf; }
    // The pages instantiating this one, in the order they were made:
    // GetFirstInstance, then GetNextInstance on each until null.
    KRudPropertyPage* GetFirstInstance() const { return mInstances ? mInstances->mFirst : nullptr; }
    KRudPropertyPage* GetNextInstance() const { return mNextInstance; }
    KRudPropertyOwner* GetOwner() const { return mOwner; }
    void SetOwner(KRudPropertyOwner* owner) { mOwner = owner; }

    // Moves this page's entries into the page it instantiates, which then
    // holds them as defaults for every page below it.
    void PushToInstanceOf();

    // Asks the processor for what deleting this page reads beyond it: its
    // neighbours among its class's instances, its connection records and
    // its values. A hint for teardowns in any order, whose every page lies
    // far from the one before.
    void PrefetchRelease() const;
    // Asks the processor for the line of the owner pointer: a walk from
    // connection points to their objects reads it for each page.
    void PrefetchOwner() const { __builtin_prefetch(&mOwner); }

private:
    class ChainWalk;

    // The revision a new page starts at.
    static uint64_t FirstRevision();

    struct IdCounter {
        int mRefCount;
        int mNextId;
    };
    struct NameKey {
        int mParentId;
        const char* mName;  // interned text, alive while the string pool is
        size_t mLength;
    };
    struct NameKeyLess {
        static int Compare(const NameKey& a, const NameKey& b);
    };
    struct NameIndexEntry {
        NameKey mKey;
        int mId;
    };
    struct SharedNameIndex;
    // What a page with instances keeps of them, made with its first
    // instance: most pages (objects' pages) never have one.
    struct Instances {
        KRudPropertyPage* mFirst = nullptr;
        KRudPropertyPage* mLast = nullptr;
        // A root page's index as its instances read it (GetInstanceNameIndex).
        SharedNameIndex* mNameIndex = nullptr;
    };
    // The name index of a page between BeginNameIndex and EndNameIndex.
    struct NameIndex {
        // Sorted by key, one entry per key: a flat array, built in one
        // sort. Empty while the page reads a shared index.
        KArrayTemplate<NameIndexEntry> mOwn;
        // While not null, the index of the root page this page reads
        // instead of its own, and the number of look-ups made in it so far.
        SharedNameIndex* mShared = nullptr;
        int mLookUpTurn = 0;
        // Where the last look-up in this page's own index found its name
        // missing, a hint for the addition that mostly follows.
        int mMissedSlot = -1;
    };

    void CopyDataTypeChildren(int id, const KRudPropertyPage& dataTypePage);
    // Fills index with the sorted keys of every defined id of the chain;
    // false (index cleared) when memory runs out.
    bool BuildNameIndex(KArrayTemplate<NameIndexEntry>& index) const;
    // The index of a root page as its instances see it, or null.
    SharedNameIndex* GetInstanceNameIndex();
    // The index of the root page this page instantiates, when this page
    // names nothing itself, else null.
    SharedNameIndex* InheritedNameIndex() const;
    bool ShareInstanceNameIndex();
    // Makes the index this page reads its own before it changes; false
    // (index dropped) when memory runs out.
    bool OwnNameIndex();
    static void Release(SharedNameIndex* index);
    void IndexName(int parentId, const char* name, int id);
    void UnindexName(int parentId, const char* name, int id);
    // The id indexed under (parentId, name), name being length bytes long,
    // or NUL-terminated for kUnmeasured; -1 when there is none.
    static constexpr size_t kUnmeasured = static_cast<size_t>(-1);
    int LookUpName(int parentId, const char* name, size_t length) const;
    // The index of key in index, or where it would be inserted.
    static int NameSlot(const KArrayTemplate<NameIndexEntry>& index, const NameKey& key,
                        bool& found);
    // Whether key lies strictly between the keys either side of slot gap;
    // kept out of line so that the look-ups it is not asked for stay short.
    [[gnu::noinline]] static bool FallsInGap(const KArrayTemplate<NameIndexEntry>& index, int gap,
                                             const NameKey& key);
    void DetachInstance(KRudPropertyPage& instance);
    // An empty entry, in one of this page's own slots while one is free.
    KRudPropertyPageEntry* NewEntry();
    // A new empty entry for id at index among this page's ids, below the
    // parent of inherited; null when inherited is or the page cannot grow.
    KRudPropertyPageEntry* InsertLocalEntry(int id, int index,
                                            const KRudPropertyPageEntry* inherited);
    // Gives back the storage of an entry made by NewEntry, whose elements
    // were released or handed on.
    void DeleteEntry(KRudPropertyPageEntry* entry);
    bool IsSlotEntry(const KRudPropertyPageEntry* entry) const;
    // Releases the entry's elements, then deletes it.
    void ReleaseEntry(KRudPropertyPageEntry* entry);

    // Root pages hold every property of their class; an instance holds what
    // its object changed, mostly a few entries: up to the page's own pairs
    // (a node made in code), or about seven (a node read from a file, whose
    // ids then leave the page for one block that holds them all, rather
    // than for a block of four first).
    static constexpr int kRootEntryBlock = 32;
    static constexpr int kInstanceEntryBlock = 8;

    // An object's page mostly holds few entries of its own: a node made in
    // code its root (for its connections) and one value written at
    // construction, a node read from a file one value more, a null its
    // root. Its first entries live in the page rather than in a slot each,
    // and the ids of one more.
    static constexpr int kEntrySlotCount = 2;

    // id -> KRudPropertyPageEntry*; one pair more than entry slots lives in
    // the page, so such a page takes no block from the heap for its ids.
    using EntryPairs = KSortedPairArray<int, kEntrySlotCount + 1>;
    EntryPairs mEntries{kRootEntryBlock};
    KRudPropertyPageEntry mEntrySlots[kEntrySlotCount];
    KRudPropertyPage* mInstanceOf = nullptr;
    // A list threaded through the instances, so that any page leaves it at
    // once however many objects share its class; null while the page has
    // had no instance.
    Instances* mInstances = nullptr;
    KRudPropertyPage* mPreviousInstance = nullptr;
    KRudPropertyPage* mNextInstance = nullptr;
    KRudPropertyOwner* mOwner = nullptr;
    // Null outside BeginNameIndex and EndNameIndex, and when memory ran out.
    NameIndex* mNameIndex = nullptr;
    IdCounter* mIdCounter = nullptr;
    // Counts the changes to this page's entries, from a start of its own
    // in the upper half; a kept instance index is current while it matches.
    uint64_t mRevision = FirstRevision();
    uint8_t mUsedEntrySlots = 0;  // bit i: mEntrySlots[i] holds an entry
};

inline uint32_t KRudPropertyPage::NumberOf(const KRudPropertyPage* page)
{
    return KRudCreationOrderSlabs::NumberOf<KRudCreationOrderSlabs::SlotBytes(sizeof(KRudPropertyPage))>(page);
}

inline KRudPropertyPage* KRudPropertyPage::OfNumber(uint32_t number)
{
    return static_cast<KRudPropertyPage*>(
        KRudCreationOrderSlabs::SlotOf<KRudCreationOrderSlabs::SlotBytes(sizeof(KRudPropertyPage))>(number));
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDPROPERTYPAGE_H
