#ifndef RUDFILESDK_FORMATS_3DS_FTK_DBASE3DS_H
#define RUDFILESDK_FORMATS_3DS_FTK_DBASE3DS_H

// The 3DS toolkit's database: one file's chunk tree in memory, with three
// name lists that index it for the record families.
//
// Loading reads the chunk headers only (one node per chunk); each chunk's
// data stays in the file until asked for (chunkdata3ds.h), so the file must
// stay open, in the file table, until the database is released. The
// records read to number the keyframe nodes' parents and to name the
// lists' entries stay with their chunks, since the record families read
// them again. A database
// built in memory starts from CreateNewDatabase3ds. Writing measures every
// chunk's length as it goes and adds the version chunks of release 2
// (3dskey.h) first. In memory a keyframe node names its parent by text;
// the load turns the file's parent numbers into such names and the write
// turns them back (3dshier.h).
//
// The lists (named objects, materials, keyframe nodes) are rebuilt on use
// after a change marks them dirty; every family that changes the tree marks
// the list it touches, or, when it only adds a chunk, enters the chunk in
// the list. A list finds an entry by name, and the entries of one kind by
// their position among that kind, without walking its entries, so records
// are put and read by index in time linear in the file. Names compare
// exactly, case included.
//
// Life of a database: InitDatabase3ds, then CreateDatabase3ds (load) or
// CreateNewDatabase3ds (new), use and change, WriteDatabase3ds any number of
// times, ReleaseDatabase3ds. Failures go to the error stack (3dserr.h): a
// load adds ERR_CREATING_DATABASE, a write ERR_WRITING_DATABASE behind the
// first cause. A file that is not open in the mode needed is no error: load
// and write then do nothing.

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/chunk3ds.h"

namespace rudsdk_20102 {

enum DatabaseType3ds : int32_t {
    eDB3DS_UNKNOWN = 0,
    eDB3DS_MESH_FILE = 1,      // M3DMAGIC
    eDB3DS_PROJECT_FILE = 2,   // CMAGIC
    eDB3DS_MATERIAL_FILE = 3   // MLIBMAGIC
};

// An entry's name is its own copy; its chunk belongs to the tree. An entry
// without a name (a material without MAT_NAME, a node without NODE_HDR)
// keeps its place in the list and matches no name.
struct NameListEntry3ds {
    char* mName;
    Chunk3ds* mChunk;
};

// What a list keeps to find entries quickly; internal to the toolkit.
struct NameListIndex3ds;

struct NameList3ds {
    uint32_t mCount;
    NameListEntry3ds* mEntries;
    uint32_t mCapacity;           // entries allocated
    Chunk3ds* mContainer;         // whose children the entries are, or null
    // Entries added since the rebuild may not stand in tree order; a read
    // by position rebuilds the list first.
    bool mOutOfOrder;
    // GetReleasedChunkCount3ds when the list was built: once it has moved
    // on, an entry's chunk may be gone, and the list is rebuilt before use.
    uint64_t mReleasedChunks;
    NameListIndex3ds* mIndex;     // made on demand, dropped with the entries
};

// Owned texts; the slots from mCount to mCapacity are empty.
struct StringList3ds {
    uint32_t mCount;
    uint32_t mCapacity;
    char** mItems;
};

struct Database3ds {
    Chunk3ds* mTop;
    bool mObjectsDirty;
    bool mMaterialsDirty;
    bool mNodesDirty;
    NameList3ds* mObjects;     // one entry per NAMED_OBJECT
    NameList3ds* mMaterials;   // one entry per MAT_ENTRY
    NameList3ds* mNodes;       // one entry per keyframe node under KFDATA
};

// count empty entries, in the list record at the slot (made when empty).
void InitNameList3ds(NameList3ds** list, uint32_t count);
void ReleaseNameList3ds(NameList3ds** list);
// count empty entries; capacity count, or 5 for 0.
void InitStringList3ds(StringList3ds** list, uint32_t count);
// Appends a copy, growing the capacity by 5 when full.
void AddToStringList3ds(StringList3ds* list, const char* text);
void ReleaseStringList3ds(StringList3ds** list);

// Makes the record when the slot is empty; no tree, no lists, all dirty.
void InitDatabase3ds(Database3ds** database);
// Loads a file open for reading: the top chunk, and for a mesh file,
// project file or material library every chunk header below it, then the
// keyframe nodes' parent names. Another top tag gives a database of that
// one chunk. An earlier tree is released.
void CreateDatabase3ds(File3ds* file, Database3ds* database);
// A new empty tree of the type (another value gives a NULL_CHUNK top) with
// the version chunks of release 2. An earlier tree is released.
void CreateNewDatabase3ds(Database3ds* database, DatabaseType3ds type);
// From the top tag; unknown for no database or no tree.
DatabaseType3ds GetDatabaseType3ds(const Database3ds* database);
// Adds the version chunks of release 2 and, to a file open for writing,
// numbers the keyframe nodes and writes the tree from offset 0; the maker
// gives the chunks made on write their children (chunk3ds.h).
void WriteDatabase3ds(File3ds* file, Database3ds* database, ChunkMaker3ds* maker = nullptr);
// Releases the tree, the lists and the record; empties the slot.
void ReleaseDatabase3ds(Database3ds** database);

void UpdateObjectList3ds(Database3ds* database);
void UpdateMaterialList3ds(Database3ds* database);
void UpdateNodeList3ds(Database3ds* database);
void MarkObjectListDirty3ds(Database3ds* database);
void MarkMaterialListDirty3ds(Database3ds* database);
void MarkNodeListDirty3ds(Database3ds* database);

// The NAMED_OBJECT of that name, or null.
void FindNamedObject3ds(Database3ds* database, const char* name, Chunk3ds** found);
// The MAT_ENTRY whose MAT_NAME is name, or null. A database without a tree
// is ERR_INVALID_DATABASE, one that is not a mesh or project file or
// material library ERR_WRONG_DATABASE.
void FindMaterialEntry3ds(Database3ds* database, const char* name, Chunk3ds** found);
// The index-th MAT_ENTRY from 0, or null; checks as FindMaterialEntry3ds.
Chunk3ds* GetMaterialEntryByIndex3ds(Database3ds* database, uint32_t index);
// The keyframe node with the tag and name, or null. An object node with an
// INSTANCE_NAME is named object name, full stop, instance name ("box.1").
Chunk3ds* FindNodeByName3ds(Database3ds* database, const char* name, ChunkTag3ds tag);
// The index-th node with the tag from 0, or null.
Chunk3ds* GetNodeByIndex3ds(Database3ds* database, uint32_t index, ChunkTag3ds tag);
// The number of nodes with the tag.
uint32_t CountNodesOfTag3ds(Database3ds* database, ChunkTag3ds tag);

// A test of the chunk of a list entry, with an argument such as a tag.
using ChunkFilter3ds = bool (*)(const Chunk3ds* chunk, uint32_t argument);
// The named objects the filter accepts, in list order: how many there are,
// and the index-th from 0 (null past the end). The list keeps the positions
// of the last kind asked for until it changes, so that reading every object
// of a kind by index walks the list once.
uint32_t CountNamedObjects3ds(Database3ds* database, ChunkFilter3ds filter, uint32_t argument);
Chunk3ds* GetNamedObjectByIndex3ds(Database3ds* database, uint32_t index, ChunkFilter3ds filter,
                                   uint32_t argument);

// A put that adds a new NAMED_OBJECT, MAT_ENTRY or keyframe node as a child
// of parent enters it in its list with these, in place of marking the list
// dirty, so that a file is built in time linear in its objects. The entry
// goes last; when the chunk does not stand behind the last entry in the
// tree, the list is rebuilt before its next read by position. A list that
// is dirty, or that indexes the children of another parent, is marked dirty
// instead.
void AddObjectToList3ds(Database3ds* database, Chunk3ds* parent, Chunk3ds* object);
void AddMaterialToList3ds(Database3ds* database, Chunk3ds* parent, Chunk3ds* entry);
void AddNodeToList3ds(Database3ds* database, Chunk3ds* parent, Chunk3ds* node);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_DBASE3DS_H
