/*
 * Holds a 3DS chunk tree from load or creation through to writing, and answers look-ups by name or
 * position through three lists derived from it. A look-up first runs its list's update, which
 * rebuilds the list from the tree if it is dirty or chunks have been released since it was built,
 * and then asks a per-list index made on demand. Adding a chunk can extend a list in place, while
 * other changes leave a dirty flag for the next look-up. The error stack is shared state that
 * steers the control flow: load, write and rebuild skip their remaining steps once it holds an
 * error, so an error left from an earlier call stops them too.
 */
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dshier.h"
#include "rudfilesdk/formats/3ds/ftk/3dskey.h"
#include "rudfilesdk/formats/3ds/ftk/3dsprim.h"
#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/internal/3dshash.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {

// Hash and selection are built separately: mNamesBuilt vouches for the hash, mFilter for the
// selection. Both store positions in the list's mEntries, so neither may outlive those entries.
struct NameListIndex3ds {
    ~NameListIndex3ds() { FreeMemory3ds(mSelected); }

    // Every entry under the hash of its name, made on the first look-up.
    HashIndex3ds mNames;
    // Stays false when filling the hash fails, so the next look-up starts it again.
    bool mNamesBuilt = false;
    // The positions of the entries of the last kind asked for; none kept
    // while mFilter is null.
    ChunkFilter3ds mFilter = nullptr;
    // Part of the selection's key together with mFilter: the same filter with another argument is
    // another selection.
    uint32_t mArgument = 0;
    // Allocated with one slot per list entry, of which the first mSelectedCount hold positions in
    // rising order.
    uint32_t* mSelected = nullptr;
    uint32_t mSelectedCount = 0;
};

namespace {

// Used both as the capacity of a string list made for 0 entries and as the growth when one is
// full.
constexpr uint32_t kStringListStep = 5;
constexpr uint32_t kFirstListCapacity = 8;
// How far behind a list's last entry a new chunk is looked for before the
// list counts as out of tree order.
constexpr int kOrderLookAhead = 64;

bool IsFileTop(uint16_t tag)
{
    return tag == M3DMAGIC || tag == CMAGIC || tag == MLIBMAGIC;
}

// Leaves the lists allocated, with entries that may point into a tree already released. The flags
// are what keeps those entries from being read, so this goes with every replacement of mTop.
void MarkAllListsDirty(Database3ds* database)
{
    database->mObjectsDirty = true;
    database->mMaterialsDirty = true;
    database->mNodesDirty = true;
}

// The index was made by placement new in a toolkit block, so its destructor is called by hand,
// which frees the selection and the hash, before the block itself goes back.
void DropIndex(NameList3ds* list)
{
    if (list->mIndex) {
        list->mIndex->~NameListIndex3ds();
        FreeMemory3ds(list->mIndex);
        list->mIndex = nullptr;
    }
}

// Empties the list but keeps its record, so the caller's pointer stays good. The chunks are left
// alone. The index has to go before the record is reset, since the reset clears the last pointer
// to it.
void FreeEntries(NameList3ds* list)
{
    for (uint32_t i = 0; i < list->mCount; ++i)
        FreeMemory3ds(list->mEntries[i].mName);
    FreeMemory3ds(list->mEntries);
    DropIndex(list);
    *list = NameList3ds{};
}

// Makes an empty index on first use. Null means out of memory, with the error already pushed.
NameListIndex3ds* IndexOf(NameList3ds* list)
{
    if (!list->mIndex) {
        void* block = AllocMemory3ds(sizeof(NameListIndex3ds));
        if (!block) {
            PushError3ds(ERR_NO_MEM);
            return nullptr;
        }
        list->mIndex = new (block) NameListIndex3ds;
    }
    return list->mIndex;
}

// An entry without a name still gets a hash, 0, so that it can be filed and the numbering of the
// hash stays in step with the list.
uint32_t NameHash(const char* name)
{
    return name ? HashText3ds(name) : 0;
}

// The index with every entry filed under its name; null when memory ran
// out.
NameListIndex3ds* NamesOf(NameList3ds* list)
{
    NameListIndex3ds* index = IndexOf(list);
    if (!index || index->mNamesBuilt)
        return index;
    // Add is given no position: entries are numbered by the order of the calls. Leaving out an
    // unnamed entry would shift every later one, and Find would then hand back the wrong position.
    for (uint32_t i = 0; i < list->mCount; ++i) {
        if (!index->mNames.Add(NameHash(list->mEntries[i].mName))) {
            // A half-filled hash must be emptied, or the next attempt would file the first entries
            // a second time and their numbers would no longer match the list.
            index->mNames.Release();
            return nullptr;
        }
    }
    index->mNamesBuilt = true;
    return index;
}

// The index keeping the positions of the entries that the filter accepts.
const NameListIndex3ds* Select(NameList3ds* list, ChunkFilter3ds filter, uint32_t argument)
{
    NameListIndex3ds* index = IndexOf(list);
    // A repeated question is answered from the kept positions, which makes a loop over all indexes
    // of one kind linear.
    if (!index || (index->mFilter == filter && index->mArgument == argument))
        return index;
    FreeMemory3ds(index->mSelected);
    index->mSelected = nullptr;
    index->mSelectedCount = 0;
    // Cleared before the allocation below, so that a failure leaves the index marked as holding no
    // selection rather than claiming the old one.
    index->mFilter = nullptr;
    // Entries may have a null chunk, as a node without NODE_HDR has after a rebuild, so filters
    // can rely on getting a real one.
    const auto accepted = [&](uint32_t i) {
        const Chunk3ds* chunk = list->mEntries[i].mChunk;
        return chunk && filter(chunk, argument);
    };
    // Room for every entry, so that the filter runs once per entry.
    uint32_t count = 0;
    if (list->mCount > 0) {
        // For four entries with tags A, B, A, B and a filter for B, the block has room for 4
        // positions and ends up holding 1 and 3, with a count of 2.
        index->mSelected = static_cast<uint32_t*>(AllocMemory3ds(size_t{list->mCount} * sizeof(uint32_t)));
        if (!index->mSelected) {
            PushError3ds(ERR_NO_MEM);
            return nullptr;
        }
        for (uint32_t i = 0; i < list->mCount; ++i)
            if (accepted(i))
                index->mSelected[count++] = i;
    }
    // Set last, once the positions are complete. An empty list gets here too, with a null
    // mSelected and a count of 0, which is a valid selection.
    index->mSelectedCount = count;
    index->mFilter = filter;
    index->mArgument = argument;
    return index;
}

// A copy of a text field of a chunk's record. The record stays with the
// chunk: the families that read an entry's chunk read its name again.
template <typename Record>
char* CopyRecordText(Chunk3ds* chunk, char* Record::*text)
{
    // The caller owns the copy. Null can mean no record, no text or no memory, so callers that
    // must tell these apart look at the error stack.
    const Record* record = static_cast<const Record*>(ReadChunkData3ds(chunk));
    char* copy = nullptr;
    if (record && record->*text) {
        copy = DuplicateString3ds(record->*text);
        if (!copy)
            PushError3ds(ERR_NO_MEM);
    }
    return copy;
}

// True when the database's list must be rebuilt.
// True when the list may hold chunks released since it was built: a chunk
// that a list indexes can stand inside a chunk that another list's family
// clears.
bool MayHoldReleasedChunks(const NameList3ds* list)
{
    return list && list->mReleasedChunks != GetReleasedChunkCount3ds();
}

// A null database pushes the error and answers false, so the update functions simply return on it.
bool NeedsRebuild(const Database3ds* database, bool Database3ds::*dirty,
                  NameList3ds* Database3ds::*listMember)
{
    if (!database)
        PushError3ds(ERR_INVALID_ARG);
    return database && (database->*dirty || MayHoldReleasedChunks(database->*listMember));
}

// Rebuilds a list from the chunks that accept takes among first and its
// following siblings, children of container, each entry filled by
// fill(chunk, entry), and clears the dirty flag; after a failure the list
// is left partly filled and dirty.
template <typename Accept, typename Fill>
void BuildNameList(Database3ds* database, NameList3ds* Database3ds::*listMember,
                   bool Database3ds::*dirty, Chunk3ds* container, Chunk3ds* first, Accept accept,
                   Fill fill)
{
    // Works in two passes, counting and then filling. accept must give the same answer for a chunk
    // both times, because the entries are allocated for exactly the number counted.
    NameList3ds** list = &(database->*listMember);
    ReleaseNameList3ds(list);
    uint32_t count = 0;
    for (Chunk3ds* chunk = first; chunk; chunk = chunk->mNext)
        count += accept(chunk) ? 1 : 0;
    // The entries come back zeroed, so a fill that returns early leaves a valid empty entry. The
    // return below keeps the dirty flag set, so the rebuild is tried again on the next use.
    InitNameList3ds(list, count);
    if (HasErrors3ds())
        return;
    (*list)->mContainer = container;
    (*list)->mReleasedChunks = GetReleasedChunkCount3ds();
    uint32_t index = 0;
    for (Chunk3ds* chunk = first; chunk && !HasErrors3ds(); chunk = chunk->mNext)
        if (accept(chunk))
            fill(chunk, (*list)->mEntries[index++]);
    // The flag is cleared only after every entry was filled without error.
    if (!HasErrors3ds())
        database->*dirty = false;
}

// A chunk found in a tree and the chunk whose child it is.
struct Found {
    Chunk3ds* mChunk;
    Chunk3ds* mParent;
};

// Depth first below root: the first chunk with the tag and its parent.
bool FindBelow(Chunk3ds* root, ChunkTag3ds tag, Found& found)
{
    // root itself is not tested. Each child is compared before its own children are searched, and
    // the recursion goes as deep as the chunks are nested. found is written only on success.
    for (Chunk3ds* child = root->mChildren; child; child = child->mNext) {
        if (child->mTag == tag) {
            found = Found{child, root};
            return true;
        }
        if (FindBelow(child, tag, found))
            return true;
    }
    return false;
}

// The first chunk with the tag found depth first inside the first of the
// containers found depth first from the top, and its parent. Without such
// a chunk, the parent is that container; without a container, both are
// null.
Found FirstInside(Chunk3ds* top, std::initializer_list<ChunkTag3ds> containers, ChunkTag3ds tag)
{
    Chunk3ds* container = nullptr;
    // The containers are tried in the order given, and a later one counts only when the earlier
    // ones are not in the tree.
    for (ChunkTag3ds candidate : containers)
        if (top && !container)
            FindChunk3ds(top, candidate, &container);
    // The container is recorded even when nothing is found in it. An empty list then still knows
    // its parent, and AppendToList can accept the first chunk put there instead of forcing a
    // rebuild.
    Found found{nullptr, container};
    if (container)
        FindBelow(container, tag, found);
    return found;
}

// parent must not be null, since its children are read at once.
Chunk3ds* DirectChild(Chunk3ds* parent, ChunkTag3ds tag)
{
    Chunk3ds* found = nullptr;
    FindNextChunk3ds(parent->mChildren, tag, &found);
    return found;
}

// Gives a node entry its node's name: the object name of its NODE_HDR, with
// an object node's instance name behind a full stop.
void FillNodeEntry(Chunk3ds* node, NameListEntry3ds& entry)
{
    Chunk3ds* header = DirectChild(node, NODE_HDR);
    // The entry stays as the caller zeroed it, without name or chunk.
    if (!header)
        return;
    char* name = CopyRecordText(header, &NodeHdr3ds::mObjectName);
    Chunk3ds* instance = node->mTag == OBJECT_NODE_TAG ? DirectChild(node, INSTANCE_NAME) : nullptr;
    char* instanceName = instance ? CopyRecordText(instance, &Text3ds::mText) : nullptr;
    if (name && instanceName) {
        const size_t length = std::strlen(name);
        // The 2 covers the full stop and the terminating zero: "box" and "1" need 3 + 1 + 2 = 6
        // bytes for "box.1".
        char* joined = static_cast<char*>(AllocMemory3ds(length + std::strlen(instanceName) + 2));
        if (joined) {
            std::memcpy(joined, name, length);
            joined[length] = '.';
            std::strcpy(joined + length + 1, instanceName);
        } else {
            PushError3ds(ERR_NO_MEM);
        }
        // The plain name is freed whether or not the joined one could be made. After a failure the
        // name becomes null and the pushed error stops the rebuild.
        FreeMemory3ds(name);
        name = joined;
    }
    FreeMemory3ds(instanceName);
    entry.mName = name;
    entry.mChunk = node;
}

// Gives a material entry its material's name, that of its MAT_NAME.
void FillMaterialEntry(Chunk3ds* entry, NameListEntry3ds& listEntry)
{
    // Unlike a node without its header, a material without MAT_NAME still gets its chunk, so it
    // can be reached by index though not by name.
    Chunk3ds* name = DirectChild(entry, MAT_NAME);
    listEntry.mName = name ? CopyRecordText(name, &Text3ds::mText) : nullptr;
    listEntry.mChunk = entry;
}

// The chunk of the first entry with the name (and the tag, unless
// NULL_CHUNK), or null.
Chunk3ds* FindInList(NameList3ds* list, const char* name, ChunkTag3ds tag = NULL_CHUNK)
{
    if (!list || !name)
        return nullptr;
    // The hash narrows the candidates and strcmp decides, so names with equal hashes are told
    // apart. Running out of memory looks like a name not found here.
    const NameListIndex3ds* index = NamesOf(list);
    if (!index)
        return nullptr;
    const uint32_t found = index->mNames.Find(HashText3ds(name), [&](uint32_t i) {
        const NameListEntry3ds& entry = list->mEntries[i];
        // Unnamed entries are filed under hash 0 and can be offered for a name that hashes to 0,
        // so the null test has to come before strcmp.
        return entry.mName && entry.mChunk && (tag == NULL_CHUNK || entry.mChunk->mTag == tag) &&
               std::strcmp(entry.mName, name) == 0;
    });
    return found == HashIndex3ds::kNone ? nullptr : list->mEntries[found].mChunk;
}

// The list, rebuilt by update when it is dirty or, where its order
// matters, out of tree order; null after a failure.
NameList3ds* CurrentList(Database3ds* database, NameList3ds* Database3ds::*listMember,
                         bool Database3ds::*dirty, void (*update)(Database3ds*), bool inOrder)
{
    // Setting the flag is what makes update rebuild, since update itself does not look at
    // mOutOfOrder. Look-ups by name skip this step because order does not matter to them.
    if (inOrder && database->*listMember && (database->*listMember)->mOutOfOrder)
        database->*dirty = true;
    update(database);
    return HasErrors3ds() ? nullptr : database->*listMember;
}

// Enters a chunk just added under parent at the end of its list (see
// AddObjectToList3ds); name is the entry's own copy.
void AppendToList(Database3ds* database, NameList3ds* Database3ds::*listMember,
                  bool Database3ds::*dirty, Chunk3ds* parent, Chunk3ds* chunk, char* name)
{
    // Takes over name on every path: it ends up in the new entry or is freed here.
    NameList3ds* list = database->*listMember;
    // In these cases the list cannot simply be extended, so the work is left to the next rebuild.
    // The error test also covers a name whose copy has just failed.
    if (database->*dirty || !list || list->mContainer != parent || MayHoldReleasedChunks(list) ||
        HasErrors3ds()) {
        FreeMemory3ds(name);
        database->*dirty = true;
        return;
    }
    if (list->mCount == list->mCapacity) {
        // An empty list goes to 8, then 16 and so on, while one rebuilt with 3 entries goes to 6.
        // Above 0x7FFFFFFF the doubling would overflow 32 bits, which the test below turns into an
        // allocation failure.
        const uint32_t capacity = list->mCapacity ? list->mCapacity * 2 : kFirstListCapacity;
        auto* entries = list->mCapacity > 0x7FFFFFFFu
                            ? nullptr
                            : static_cast<NameListEntry3ds*>(ReallocMemory3ds(
                                  list->mEntries, size_t{capacity} * sizeof(NameListEntry3ds)));
        if (!entries) {
            PushError3ds(ERR_NO_MEM);
            FreeMemory3ds(name);
            return;
        }
        list->mEntries = entries;
        list->mCapacity = capacity;
    }
    // Follows the siblings from the last entry's chunk to the new one. With the last entry A
    // followed by an unlisted X and then the new chunk, one step finds it and the order holds. If
    // it stands before A, or too far behind, the list is marked; a needless mark costs one
    // rebuild, while a missed one would give wrong positions. The first entry of an empty list
    // needs no check.
    if (list->mCount > 0) {
        const Chunk3ds* behind = list->mEntries[list->mCount - 1].mChunk;
        const Chunk3ds* next = behind ? behind->mNext : nullptr;
        for (int step = 0; next && next != chunk && step < kOrderLookAhead; ++step)
            next = next->mNext;
        if (next != chunk)
            list->mOutOfOrder = true;
    }
    list->mEntries[list->mCount++] = NameListEntry3ds{name, chunk};
    if (NameListIndex3ds* index = list->mIndex) {
        // The new entry is last in the list and last in the hash, so the numbers still agree. If
        // Add fails, the hash is dropped and the next look-up builds it afresh.
        if (index->mNamesBuilt && !index->mNames.Add(NameHash(name))) {
            index->mNames.Release();
            index->mNamesBuilt = false;
        }
        // The new chunk may belong to the kept selection, so the selection is dropped and made
        // again when next asked for.
        FreeMemory3ds(index->mSelected);
        index->mSelected = nullptr;
        index->mSelectedCount = 0;
        index->mFilter = nullptr;
    }
}

// The filter for node look-ups. Counting and reading by index both pass this same function, so
// they share one selection per tag.
bool HasTag(const Chunk3ds* chunk, uint32_t tag)
{
    return chunk->mTag == tag;
}

// The material lists need a database with a file's top chunk.
bool CheckMaterialDatabase(const Database3ds* database)
{
    if (!database)
        PushError3ds(ERR_INVALID_ARG);
    else if (!database->mTop)
        PushError3ds(ERR_INVALID_DATABASE);
    else if (!IsFileTop(database->mTop->mTag))
        PushError3ds(ERR_WRONG_DATABASE);
    // Tests the whole error stack, so an error from an earlier call also makes this false.
    return !HasErrors3ds();
}

}  // namespace

void InitNameList3ds(NameList3ds** list, uint32_t count)
{
    if (!list) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!*list) {
        *list = static_cast<NameList3ds*>(AllocZeroed3ds(1, sizeof(NameList3ds)));
        if (!*list) {
            PushError3ds(ERR_NO_MEM);
            return;
        }
    }
    // Reusing a record frees its old names, entries and index first. A record just made is all
    // zero, so nothing is walked.
    FreeEntries(*list);
    // Leaves null entries and a capacity of 0, which AppendToList grows from.
    if (count == 0)
        return;
    (*list)->mEntries = static_cast<NameListEntry3ds*>(AllocZeroed3ds(count, sizeof(NameListEntry3ds)));
    // The counts are set only after this test, so a failure leaves a proper empty list.
    if (!(*list)->mEntries) {
        PushError3ds(ERR_NO_MEM);
        return;
    }
    (*list)->mCount = count;
    (*list)->mCapacity = count;
}

void ReleaseNameList3ds(NameList3ds** list)
{
    if (!list || !*list)
        return;
    FreeEntries(*list);
    FreeMemory3ds(*list);
    *list = nullptr;
}

void InitStringList3ds(StringList3ds** list, uint32_t count)
{
    if (!list) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // For a count of 3 the list starts with 3 empty slots already counted, so the first text added
    // goes to slot 3 after growing to 8. For 0 it starts with 5 free slots and the first text goes
    // to slot 0.
    const uint32_t capacity = count ? count : kStringListStep;
    StringList3ds* made = static_cast<StringList3ds*>(AllocZeroed3ds(1, sizeof(StringList3ds)));
    char** items = static_cast<char**>(AllocZeroed3ds(capacity, sizeof(char*)));
    // Both blocks are requested before either is tested, so the one that did succeed is given back
    // here, and the caller's slot is left unchanged.
    if (!made || !items) {
        FreeMemory3ds(made);
        FreeMemory3ds(items);
        PushError3ds(ERR_NO_MEM);
        return;
    }
    made->mCount = count;
    made->mCapacity = capacity;
    made->mItems = items;
    *list = made;
}

void AddToStringList3ds(StringList3ds* list, const char* text)
{
    if (!list || !text) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (list->mCount == list->mCapacity) {
        const uint32_t capacity = list->mCapacity + kStringListStep;
        char** items = static_cast<char**>(ReallocMemory3ds(list->mItems, capacity * sizeof(char*)));
        if (!items) {
            PushError3ds(ERR_NO_MEM);
            return;
        }
        // The new slots must be null, because ReleaseStringList3ds frees every slot up to the
        // capacity. Growing from 5 to 10 clears slots 5 to 9.
        std::memset(items + list->mCapacity, 0, kStringListStep * sizeof(char*));
        list->mItems = items;
        list->mCapacity = capacity;
    }
    char* copy = DuplicateString3ds(text);
    if (!copy) {
        PushError3ds(ERR_NO_MEM);
        return;
    }
    // Counted only once the copy exists, so a failed copy leaves the list as it was, apart from
    // spare capacity.
    list->mItems[list->mCount++] = copy;
}

void ReleaseStringList3ds(StringList3ds** list)
{
    if (!list || !*list)
        return;
    // Goes to the capacity rather than the count, which relies on unused slots being null.
    for (uint32_t i = 0; i < (*list)->mCapacity; ++i)
        FreeMemory3ds((*list)->mItems[i]);
    FreeMemory3ds((*list)->mItems);
    FreeMemory3ds(*list);
    *list = nullptr;
}

void InitDatabase3ds(Database3ds** database)
{
    if (!database) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!*database) {
        *database = static_cast<Database3ds*>(AllocZeroed3ds(1, sizeof(Database3ds)));
        if (!*database) {
            PushError3ds(ERR_NO_MEM);
            return;
        }
    }
    **database = Database3ds{};
    MarkAllListsDirty(*database);
}

void CreateDatabase3ds(File3ds* file, Database3ds* database)
{
    if (!file || !database) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (file->mMode != eFILE3DS_READ || !file->mStream)
        return;
    // Tested before the old tree is released, so a load refused for an earlier error leaves the
    // database untouched.
    if (HasErrors3ds()) {
        PushError3ds(ERR_CREATING_DATABASE);
        return;
    }
    ReleaseChunk3ds(&database->mTop);
    MarkAllListsDirty(database);
    Chunk3ds* top = nullptr;
    InitChunk3ds(&top);
    if (!top) {
        PushError3ds(ERR_CREATING_DATABASE);
        return;
    }
    // The file's place in the file table, kept with the chunk so that its data can be read later.
    top->mReadIndex = file->mIndex;
    // The tree belongs to the database from here on, so whatever a failed load has read is
    // released with it.
    database->mTop = top;
    SetCurrentFile3ds(file);
    SetFilePosition3ds(0);
    uint16_t tag = 0;
    if (!HasErrors3ds())
        ReadHeader3ds(&tag, &top->mLength);
    top->mTag = static_cast<ChunkTag3ds>(tag);
    // A chunk's length includes its own header of 6 bytes, a 2-byte tag and a 4-byte length, so a
    // smaller value cannot be right.
    if (!HasErrors3ds() && top->mLength < 6)
        PushError3ds(ERR_INVALID_CHUNK);
    if (!HasErrors3ds() && IsFileTop(tag)) {
        // The top is no KFDATA: the first one read is the one the fix-up
        // would walk the tree for.
        Chunk3ds* keyframer = nullptr;
        // Picks up the first KFDATA while reading, which saves a second walk. It stays null when
        // the file has none.
        ReadChildren3ds(top, KFDATA, &keyframer);
        if (!HasErrors3ds())
            FixHierarchyAfterLoadIn3ds(keyframer);
    }
    if (HasErrors3ds())
        PushError3ds(ERR_CREATING_DATABASE);
}

void CreateNewDatabase3ds(Database3ds* database, DatabaseType3ds type)
{
    if (!database) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    ReleaseChunk3ds(&database->mTop);
    MarkAllListsDirty(database);
    // Indexed by the value of DatabaseType3ds: type 2, a project file, gives CMAGIC. The order
    // must follow the enum, and the range test below keeps other values from reading outside the
    // array.
    const ChunkTag3ds tags[] = {NULL_CHUNK, M3DMAGIC, CMAGIC, MLIBMAGIC};
    const ChunkTag3ds tag = type >= eDB3DS_MESH_FILE && type <= eDB3DS_MATERIAL_FILE ? tags[type] : NULL_CHUNK;
    InitChunkAs3ds(&database->mTop, tag);
    if (!HasErrors3ds())
        SetDatabaseRelease3ds(database, kDatabaseRelease3ds);
}

DatabaseType3ds GetDatabaseType3ds(const Database3ds* database)
{
    if (!database || !database->mTop)
        return eDB3DS_UNKNOWN;
    switch (database->mTop->mTag) {
    case M3DMAGIC: return eDB3DS_MESH_FILE;
    case CMAGIC: return eDB3DS_PROJECT_FILE;
    case MLIBMAGIC: return eDB3DS_MATERIAL_FILE;
    default: return eDB3DS_UNKNOWN;
    }
}

void WriteDatabase3ds(File3ds* file, Database3ds* database, ChunkMaker3ds* maker)
{
    if (!file || !database) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // Done before the file's mode is looked at, so the tree gets its version chunks even when
    // nothing is written.
    if (!HasErrors3ds())
        SetDatabaseRelease3ds(database, kDatabaseRelease3ds);
    if (file->mMode != eFILE3DS_WRITE || !file->mStream)
        return;
    if (!HasErrors3ds() && !database->mTop)
        PushError3ds(ERR_INVALID_DATABASE);
    // Has to come before the first byte is written, since the node records are written with parent
    // numbers in place of names.
    if (!HasErrors3ds())
        FixHierarchyBeforeWrite3ds(database);
    if (!HasErrors3ds()) {
        SetCurrentFile3ds(file);
        SetFilePosition3ds(0);
    }
    if (!HasErrors3ds()) {
        database->mTop->mWriteIndex = file->mIndex;
        WriteChunk3ds(database->mTop, file->mIndex, maker);
    }
    // What the file still holds must reach the disk for the write to have
    // succeeded.
    if (!HasErrors3ds())
        FlushFile3ds(file);
    if (HasErrors3ds())
        PushError3ds(ERR_WRITING_DATABASE);
}

void ReleaseDatabase3ds(Database3ds** database)
{
    if (!database || !*database)
        return;
    // The tree can go first because releasing a list frees names and arrays and never looks into
    // the chunks.
    ReleaseChunk3ds(&(*database)->mTop);
    ReleaseNameList3ds(&(*database)->mObjects);
    ReleaseNameList3ds(&(*database)->mMaterials);
    ReleaseNameList3ds(&(*database)->mNodes);
    FreeMemory3ds(*database);
    *database = nullptr;
}

void UpdateObjectList3ds(Database3ds* database)
{
    if (!NeedsRebuild(database, &Database3ds::mObjectsDirty, &Database3ds::mObjects))
        return;
    const auto isObject = [](const Chunk3ds* chunk) { return chunk->mTag == NAMED_OBJECT; };
    const auto fill = [](Chunk3ds* chunk, NameListEntry3ds& entry) {
        entry.mName = CopyRecordText(chunk, &Text3ds::mText);
        entry.mChunk = chunk;
    };
    // The siblings after the first NAMED_OBJECT are tested in turn, so the list covers the
    // children of that one parent and no objects elsewhere in the tree.
    const Found first = FirstInside(database->mTop, {MDATA}, NAMED_OBJECT);
    BuildNameList(database, &Database3ds::mObjects, &Database3ds::mObjectsDirty, first.mParent,
                  first.mChunk, isObject, fill);
}

void UpdateMaterialList3ds(Database3ds* database)
{
    if (!NeedsRebuild(database, &Database3ds::mMaterialsDirty, &Database3ds::mMaterials))
        return;
    const auto isMaterial = [](const Chunk3ds* chunk) { return chunk->mTag == MAT_ENTRY; };
    // MDATA is tried first, and MLIBMAGIC serves a material library, where there is no MDATA.
    const Found first = FirstInside(database->mTop, {MDATA, MLIBMAGIC}, MAT_ENTRY);
    BuildNameList(database, &Database3ds::mMaterials, &Database3ds::mMaterialsDirty, first.mParent,
                  first.mChunk, isMaterial, FillMaterialEntry);
}

void UpdateNodeList3ds(Database3ds* database)
{
    if (!NeedsRebuild(database, &Database3ds::mNodesDirty, &Database3ds::mNodes))
        return;
    Chunk3ds* keyframer = nullptr;
    if (database->mTop)
        FindChunk3ds(database->mTop, KFDATA, &keyframer);
    // The children of KFDATA are taken from the first one on, and those that are not nodes are
    // passed over. KFDATA is noted as the container even when it has no nodes yet.
    const auto isNode = [](const Chunk3ds* chunk) { return IsNodeTag3ds(chunk->mTag); };
    BuildNameList(database, &Database3ds::mNodes, &Database3ds::mNodesDirty, keyframer,
                  keyframer ? keyframer->mChildren : nullptr, isNode, FillNodeEntry);
}

void MarkObjectListDirty3ds(Database3ds* database)
{
    if (database)
        database->mObjectsDirty = true;
}

void MarkMaterialListDirty3ds(Database3ds* database)
{
    if (database)
        database->mMaterialsDirty = true;
}

void MarkNodeListDirty3ds(Database3ds* database)
{
    if (database)
        database->mNodesDirty = true;
}

void FindNamedObject3ds(Database3ds* database, const char* name, Chunk3ds** found)
{
    if (!database || !name || !found) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    *found = nullptr;
    // Calls the update directly rather than through CurrentList, so a list that is merely out of
    // order is not rebuilt for a look-up by name.
    UpdateObjectList3ds(database);
    if (!HasErrors3ds())
        *found = FindInList(database->mObjects, name);
}

void FindMaterialEntry3ds(Database3ds* database, const char* name, Chunk3ds** found)
{
    if (!name || !found) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    *found = nullptr;
    // The null test for database is in this check, which is why it is missing from the arguments
    // tested above.
    if (!CheckMaterialDatabase(database))
        return;
    UpdateMaterialList3ds(database);
    if (!HasErrors3ds())
        *found = FindInList(database->mMaterials, name);
}

Chunk3ds* GetMaterialEntryByIndex3ds(Database3ds* database, uint32_t index)
{
    if (!CheckMaterialDatabase(database))
        return nullptr;
    const NameList3ds* list = CurrentList(database, &Database3ds::mMaterials, &Database3ds::mMaterialsDirty,
                                          UpdateMaterialList3ds, true);
    if (!list || index >= list->mCount)
        return nullptr;
    // Every entry is a MAT_ENTRY, so the index is a position in the list itself and no selection
    // is needed.
    return list->mEntries[index].mChunk;
}

Chunk3ds* FindNodeByName3ds(Database3ds* database, const char* name, ChunkTag3ds tag)
{
    if (!database || !name) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    UpdateNodeList3ds(database);
    // A tag of NULL_CHUNK accepts a node of any kind. Otherwise a node with the same name but
    // another tag is passed over and the search goes on.
    return HasErrors3ds() ? nullptr : FindInList(database->mNodes, name, tag);
}

Chunk3ds* GetNodeByIndex3ds(Database3ds* database, uint32_t index, ChunkTag3ds tag)
{
    if (!database) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    NameList3ds* list = CurrentList(database, &Database3ds::mNodes, &Database3ds::mNodesDirty,
                                    UpdateNodeList3ds, true);
    const NameListIndex3ds* selection = list ? Select(list, HasTag, tag) : nullptr;
    if (!selection || index >= selection->mSelectedCount)
        return nullptr;
    // Two steps: with tags A, B, B and index 1 of B, mSelected holds 1 and 2, so the result is the
    // chunk of entry 2.
    return list->mEntries[selection->mSelected[index]].mChunk;
}

uint32_t CountNodesOfTag3ds(Database3ds* database, ChunkTag3ds tag)
{
    if (!database) {
        PushError3ds(ERR_INVALID_ARG);
        return 0;
    }
    NameList3ds* list = CurrentList(database, &Database3ds::mNodes, &Database3ds::mNodesDirty,
                                    UpdateNodeList3ds, true);
    // Makes the same selection GetNodeByIndex3ds reads, so a count followed by a loop over the
    // indexes runs the filter once per entry.
    const NameListIndex3ds* selection = list ? Select(list, HasTag, tag) : nullptr;
    return selection ? selection->mSelectedCount : 0;
}

uint32_t CountNamedObjects3ds(Database3ds* database, ChunkFilter3ds filter, uint32_t argument)
{
    if (!database || !filter) {
        PushError3ds(ERR_INVALID_ARG);
        return 0;
    }
    NameList3ds* list = CurrentList(database, &Database3ds::mObjects, &Database3ds::mObjectsDirty,
                                    UpdateObjectList3ds, true);
    // The selection is kept by the filter's address and argument, so the filter should depend on
    // nothing else. If a chunk's content changes what the filter answers, the list must be marked
    // dirty or the old positions stay in use.
    const NameListIndex3ds* selection = list ? Select(list, filter, argument) : nullptr;
    return selection ? selection->mSelectedCount : 0;
}

Chunk3ds* GetNamedObjectByIndex3ds(Database3ds* database, uint32_t index, ChunkFilter3ds filter,
                                   uint32_t argument)
{
    if (!database || !filter) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    NameList3ds* list = CurrentList(database, &Database3ds::mObjects, &Database3ds::mObjectsDirty,
                                    UpdateObjectList3ds, true);
    const NameListIndex3ds* selection = list ? Select(list, filter, argument) : nullptr;
    if (!selection || index >= selection->mSelectedCount)
        return nullptr;
    return list->mEntries[selection->mSelected[index]].mChunk;
}

// Call this after linking object under parent: the order check follows the sibling links, and a
// later rebuild sees only what is in the tree.
void AddObjectToList3ds(Database3ds* database, Chunk3ds* parent, Chunk3ds* object)
{
    if (!database || !object) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    AppendToList(database, &Database3ds::mObjects, &Database3ds::mObjectsDirty, parent, object,
                 CopyRecordText(object, &Text3ds::mText));
}

void AddMaterialToList3ds(Database3ds* database, Chunk3ds* parent, Chunk3ds* entry)
{
    if (!database || !entry) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    NameListEntry3ds listEntry{};
    // Uses the same filler as the rebuild, so an entry added here has the name a rebuild would
    // give it. MAT_NAME must therefore already be a child of entry.
    FillMaterialEntry(entry, listEntry);
    AppendToList(database, &Database3ds::mMaterials, &Database3ds::mMaterialsDirty, parent, entry,
                 listEntry.mName);
}

void AddNodeToList3ds(Database3ds* database, Chunk3ds* parent, Chunk3ds* node)
{
    if (!database || !node) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    NameListEntry3ds listEntry{};
    // The name is taken now, so NODE_HDR and any INSTANCE_NAME must already be in place. A later
    // change to either needs MarkNodeListDirty3ds.
    FillNodeEntry(node, listEntry);
    AppendToList(database, &Database3ds::mNodes, &Database3ds::mNodesDirty, parent, node,
                 listEntry.mName);
}

}  // namespace rudsdk_20102
