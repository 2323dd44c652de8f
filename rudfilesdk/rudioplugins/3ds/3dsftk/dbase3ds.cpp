/*
 * Creates, loads, writes and releases a chunk tree, and answers lookups by name or index through
 * three cached lists. A load or a new tree marks the lists dirty; a lookup calls the matching
 * Update function, which rebuilds through BuildNameList only when its flag is set, and then
 * searches the entries. Entries borrow their chunks from the tree, so code that removes or renames
 * a chunk must mark the list before the next lookup. The error stack is shared and is not cleared
 * here, so an error left by earlier work makes lookups find nothing.
 */
#include "rudfilesdk/rudioplugins/3ds/3dsftk/dbase3ds.h"

#include <cstring>
#include <initializer_list>

#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dserr.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dskey.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dsprim.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/chunkdata3ds.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/strdup.h"

namespace rudsdk_20102 {
namespace {

constexpr uint32_t kStringListStep = 5;

bool IsFileTop(uint16_t tag)
{
    return tag == M3DMAGIC || tag == CMAGIC || tag == MLIBMAGIC;
}

// Needed whenever the tree is replaced, because the list entries still point to chunks of the old
// one.
void MarkAllListsDirty(Database3ds* database)
{
    database->mObjectsDirty = true;
    database->mMaterialsDirty = true;
    database->mNodesDirty = true;
}

// Frees the names and the array but leaves the chunks alone, so it works even after the tree has
// gone. The record stays usable as an empty list.
void FreeEntries(NameList3ds* list)
{
    for (uint32_t i = 0; i < list->mCount; ++i)
        FreeMemory3ds(list->mEntries[i].mName);
    FreeMemory3ds(list->mEntries);
    list->mEntries = nullptr;
    list->mCount = 0;
}

// A copy of a text field of a chunk's record. A record read for it is
// dropped again when its file can give it anew.
template <typename Record>
char* CopyRecordText(Chunk3ds* chunk, char* Record::*text)
{
    // Data already in memory may differ from the file, so only a record read by this call is
    // dropped. The text is copied first because it belongs to that record.
    const bool held = chunk->mData != nullptr;
    const Record* record = static_cast<const Record*>(ReadChunkData3ds(chunk));
    char* copy = nullptr;
    if (record && record->*text) {
        copy = DuplicateString3ds(record->*text);
        if (!copy)
            PushError3ds(ERR_NO_MEM);
    }
    if (!held)
        FreeFileChunkData3ds(chunk);
    return copy;
}

// True when the database's list must be rebuilt.
bool NeedsRebuild(const Database3ds* database, bool Database3ds::*dirty)
{
    if (!database)
        PushError3ds(ERR_INVALID_ARG);
    return database && database->*dirty;
}

// Rebuilds a list from the chunks that accept takes among first and its
// following siblings, each entry filled by fill(chunk, entry), and clears
// the dirty flag; after a failure the list is left partly filled and dirty.
template <typename Accept, typename Fill>
void BuildNameList(Database3ds* database, NameList3ds* Database3ds::*listMember,
                   bool Database3ds::*dirty, Chunk3ds* first, Accept accept, Fill fill)
{
    NameList3ds** list = &(database->*listMember);
    ReleaseNameList3ds(list);
    uint32_t count = 0;
    // The first pass sizes the array and the second fills it, so accept must give the same answers
    // both times, or index would run past the entries.
    for (Chunk3ds* chunk = first; chunk; chunk = chunk->mNext)
        count += accept(chunk) ? 1 : 0;
    InitNameList3ds(list, count);
    uint32_t index = 0;
    // The error test also covers a failed InitNameList3ds, which may leave no list or no entries
    // to fill.
    for (Chunk3ds* chunk = first; chunk && !HasErrors3ds(); chunk = chunk->mNext)
        if (accept(chunk))
            fill(chunk, (*list)->mEntries[index++]);
    if (!HasErrors3ds())
        database->*dirty = false;
}

// The first chunk with the tag found depth first inside the first of the
// containers found depth first from the top; null when there is none.
Chunk3ds* FirstInside(Chunk3ds* top, std::initializer_list<ChunkTag3ds> containers,
                      ChunkTag3ds tag)
{
    Chunk3ds* found = nullptr;
    // The containers are tried in order and the search stops at the first one present, so with
    // {MDATA, MLIBMAGIC} the second counts only for a tree without MDATA.
    for (ChunkTag3ds container : containers)
        if (top && !found)
            FindChunk3ds(top, container, &found);
    if (found)
        FindChunk3ds(found, tag, &found);
    return found;
}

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
    // Without a header the entry stays zeroed, chunk included, so FindInList and GetNodeByIndex3ds
    // both pass over it.
    if (!header)
        return;
    char* name = CopyRecordText(header, &NodeHdr3ds::mObjectName);
    Chunk3ds* instance = node->mTag == OBJECT_NODE_TAG ? DirectChild(node, INSTANCE_NAME) : nullptr;
    char* instanceName = instance ? CopyRecordText(instance, &Text3ds::mText) : nullptr;
    if (name && instanceName) {
        const size_t length = std::strlen(name);
        // The two extra bytes hold the full stop and the terminator: "box" and "1" need 3 + 1 + 2
        // = 6 bytes, with the stop at index 3 and the instance name from index 4.
        char* joined = static_cast<char*>(AllocMemory3ds(length + std::strlen(instanceName) + 2));
        if (joined) {
            std::memcpy(joined, name, length);
            joined[length] = '.';
            std::strcpy(joined + length + 1, instanceName);
        } else {
            PushError3ds(ERR_NO_MEM);
        }
        // After a failed allocation the name becomes null, so the entry keeps its chunk but
        // matches no name.
        FreeMemory3ds(name);
        name = joined;
    }
    FreeMemory3ds(instanceName);
    entry.mName = name;
    entry.mChunk = node;
}

// The chunk of the first entry with the name, or null.
Chunk3ds* FindInList(const NameList3ds* list, const char* name, ChunkTag3ds tag = NULL_CHUNK)
{
    if (!list || !name)
        return nullptr;
    // The search runs in tree order, so of two entries with the same name the first wins.
    // NULL_CHUNK as the tag accepts any chunk; another tag passes over same-named nodes of a
    // different kind.
    for (uint32_t i = 0; i < list->mCount; ++i) {
        const NameListEntry3ds& entry = list->mEntries[i];
        if (entry.mName && entry.mChunk && (tag == NULL_CHUNK || entry.mChunk->mTag == tag) &&
            std::strcmp(entry.mName, name) == 0)
            return entry.mChunk;
    }
    return nullptr;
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
    // Also false when an older error is pending, not just after one of the checks above.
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
    // A reused record gives up its old entries here. The count is set again only once the new
    // array exists, so a failure leaves a valid empty list.
    FreeEntries(*list);
    if (count == 0)
        return;
    (*list)->mEntries = static_cast<NameListEntry3ds*>(AllocZeroed3ds(count, sizeof(NameListEntry3ds)));
    if (!(*list)->mEntries) {
        PushError3ds(ERR_NO_MEM);
        return;
    }
    (*list)->mCount = count;
}

void ReleaseNameList3ds(NameList3ds** list)
{
    if (!list || !*list)
        return;
    FreeEntries(*list);
    FreeMemory3ds(*list);
    *list = nullptr;
}

// The slot is overwritten without a look at what it held, so an earlier list must be released
// first; on failure the slot is left unchanged.
void InitStringList3ds(StringList3ds** list, uint32_t count)
{
    if (!list) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    const uint32_t capacity = count ? count : kStringListStep;
    StringList3ds* made = static_cast<StringList3ds*>(AllocZeroed3ds(1, sizeof(StringList3ds)));
    char** items = static_cast<char**>(AllocZeroed3ds(capacity, sizeof(char*)));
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
        // The result goes to a local first, so that a failed growth leaves the list with its old
        // array and capacity.
        char** items = static_cast<char**>(ReallocMemory3ds(list->mItems, capacity * sizeof(char*)));
        if (!items) {
            PushError3ds(ERR_NO_MEM);
            return;
        }
        // ReleaseStringList3ds frees every slot up to the capacity, so the new slots must be null.
        std::memset(items + list->mCapacity, 0, kStringListStep * sizeof(char*));
        list->mItems = items;
        list->mCapacity = capacity;
    }
    char* copy = DuplicateString3ds(text);
    if (!copy) {
        PushError3ds(ERR_NO_MEM);
        return;
    }
    // Appends behind the initial count, not into its empty slots: a list made with count 3 is
    // already full, grows to 8 and stores the first added text at index 3.
    list->mItems[list->mCount++] = copy;
}

void ReleaseStringList3ds(StringList3ds** list)
{
    if (!list || !*list)
        return;
    for (uint32_t i = 0; i < (*list)->mCapacity; ++i)
        FreeMemory3ds((*list)->mItems[i]);
    FreeMemory3ds((*list)->mItems);
    FreeMemory3ds(*list);
    *list = nullptr;
}

// A record already in the slot is reset without releasing what it points to, so one that holds a
// tree or lists must go through ReleaseDatabase3ds first.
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
    // This return and the next come before the old tree is released, so the database keeps it.
    if (file->mMode != eFILE3DS_READ || !file->mStream)
        return;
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
    top->mReadIndex = file->mIndex;
    // The top joins the database before anything is read, so a failed load leaves its partial tree
    // where ReleaseDatabase3ds can free it.
    database->mTop = top;
    SetCurrentFile3ds(file);
    SetFilePosition3ds(0);
    uint16_t tag = 0;
    if (!HasErrors3ds())
        ReadHeader3ds(&tag, &top->mLength);
    top->mTag = static_cast<ChunkTag3ds>(tag);
    // A chunk's length counts its own header, a 2-byte tag and a 4-byte length, so 6 is the least
    // a valid chunk can state.
    if (!HasErrors3ds() && top->mLength < 6)
        PushError3ds(ERR_INVALID_CHUNK);
    if (!HasErrors3ds() && IsFileTop(tag))
        ReadChildren3ds(top);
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
    const ChunkTag3ds tags[] = {NULL_CHUNK, M3DMAGIC, CMAGIC, MLIBMAGIC};
    // The enum value is the index into tags, so eDB3DS_PROJECT_FILE (2) gives CMAGIC; the range
    // test keeps other values from reading outside the array.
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

void WriteDatabase3ds(File3ds* file, Database3ds* database)
{
    if (!file || !database) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // Done before the mode test, so the tree in memory gets its version chunks even when nothing
    // is then written.
    if (!HasErrors3ds())
        SetDatabaseRelease3ds(database, kDatabaseRelease3ds);
    if (file->mMode != eFILE3DS_WRITE || !file->mStream)
        return;
    if (!HasErrors3ds() && !database->mTop)
        PushError3ds(ERR_INVALID_DATABASE);
    if (!HasErrors3ds()) {
        SetCurrentFile3ds(file);
        SetFilePosition3ds(0);
    }
    if (!HasErrors3ds()) {
        database->mTop->mWriteIndex = file->mIndex;
        WriteChunk3ds(database->mTop, file->mIndex);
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
    // The tree can go before the lists because releasing a list does not touch the chunks of its
    // entries.
    ReleaseChunk3ds(&(*database)->mTop);
    ReleaseNameList3ds(&(*database)->mObjects);
    ReleaseNameList3ds(&(*database)->mMaterials);
    ReleaseNameList3ds(&(*database)->mNodes);
    FreeMemory3ds(*database);
    *database = nullptr;
}

void UpdateObjectList3ds(Database3ds* database)
{
    if (!NeedsRebuild(database, &Database3ds::mObjectsDirty))
        return;
    const auto isObject = [](const Chunk3ds* chunk) { return chunk->mTag == NAMED_OBJECT; };
    const auto fill = [](Chunk3ds* chunk, NameListEntry3ds& entry) {
        entry.mName = CopyRecordText(chunk, &Text3ds::mText);
        entry.mChunk = chunk;
    };
    BuildNameList(database, &Database3ds::mObjects, &Database3ds::mObjectsDirty,
                  FirstInside(database->mTop, {MDATA}, NAMED_OBJECT), isObject, fill);
}

void UpdateMaterialList3ds(Database3ds* database)
{
    if (!NeedsRebuild(database, &Database3ds::mMaterialsDirty))
        return;
    const auto isMaterial = [](const Chunk3ds* chunk) { return chunk->mTag == MAT_ENTRY; };
    const auto fill = [](Chunk3ds* chunk, NameListEntry3ds& entry) {
        // A material without MAT_NAME still gets its chunk, so it can be reached by index though
        // not by name.
        Chunk3ds* name = DirectChild(chunk, MAT_NAME);
        entry.mName = name ? CopyRecordText(name, &Text3ds::mText) : nullptr;
        entry.mChunk = chunk;
    };
    BuildNameList(database, &Database3ds::mMaterials, &Database3ds::mMaterialsDirty,
                  FirstInside(database->mTop, {MDATA, MLIBMAGIC}, MAT_ENTRY), isMaterial, fill);
}

void UpdateNodeList3ds(Database3ds* database)
{
    if (!NeedsRebuild(database, &Database3ds::mNodesDirty))
        return;
    // Without KFDATA the walk starts at null, which gives an empty list and, if no error is
    // pending, a cleared flag.
    Chunk3ds* keyframer = nullptr;
    if (database->mTop)
        FindChunk3ds(database->mTop, KFDATA, &keyframer);
    const auto isNode = [](const Chunk3ds* chunk) { return IsNodeTag3ds(chunk->mTag); };
    BuildNameList(database, &Database3ds::mNodes, &Database3ds::mNodesDirty,
                  keyframer ? keyframer->mChildren : nullptr, isNode, FillNodeEntry);
}

// Marking only sets a flag, so several changes in a row lead to one rebuild at the next lookup.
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

// The chunk handed out still belongs to the tree; the caller must not release it or keep it beyond
// the tree's life.
void FindNamedObject3ds(Database3ds* database, const char* name, Chunk3ds** found)
{
    if (!database || !name || !found) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    *found = nullptr;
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
    UpdateMaterialList3ds(database);
    const NameList3ds* list = database->mMaterials;
    if (HasErrors3ds() || !list || index >= list->mCount)
        return nullptr;
    return list->mEntries[index].mChunk;
}

Chunk3ds* FindNodeByName3ds(Database3ds* database, const char* name, ChunkTag3ds tag)
{
    if (!database || !name) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    UpdateNodeList3ds(database);
    return HasErrors3ds() ? nullptr : FindInList(database->mNodes, name, tag);
}

Chunk3ds* GetNodeByIndex3ds(Database3ds* database, uint32_t index, ChunkTag3ds tag)
{
    if (!database) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    UpdateNodeList3ds(database);
    const NameList3ds* list = database->mNodes;
    if (HasErrors3ds() || !list)
        return nullptr;
    for (uint32_t i = 0; i < list->mCount; ++i) {
        Chunk3ds* node = list->mEntries[i].mChunk;
        // The index is counted down only at nodes with the tag, since && stops before the
        // decrement at others. For index 1 and the object tag over object, camera, object, the
        // first node takes the index to 0 and the third is returned.
        if (node && node->mTag == tag && index-- == 0)
            return node;
    }
    return nullptr;
}

}  // namespace rudsdk_20102
