#ifndef RUDFILESDK_RUDIOPLUGINS_3DS_3DSFTK_DBASE3DS_H
#define RUDFILESDK_RUDIOPLUGINS_3DS_3DSFTK_DBASE3DS_H

// The 3DS toolkit's database: one file's chunk tree in memory, with three
// name lists that index it for the record families.
//
// Loading reads the chunk headers only (one node per chunk); each chunk's
// data stays in the file until asked for (chunkdata3ds.h), so the file must
// stay open, in the file table, until the database is released. A database
// built in memory starts from CreateNewDatabase3ds. Writing measures every
// chunk's length as it goes and adds the version chunks of release 2
// (3dskey.h) first.
//
// The lists (named objects, materials, keyframe nodes) are rebuilt on use
// after a change marks them dirty; every family that changes the tree marks
// the list it touches. Names compare exactly, case included.
//
// Life of a database: InitDatabase3ds, then CreateDatabase3ds (load) or
// CreateNewDatabase3ds (new), use and change, WriteDatabase3ds any number of
// times, ReleaseDatabase3ds. Failures go to the error stack (3dserr.h): a
// load adds ERR_CREATING_DATABASE, a write ERR_WRITING_DATABASE behind the
// first cause. A file that is not open in the mode needed is no error: load
// and write then do nothing.

#include <cstdint>

#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dsfile.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/chunk3ds.h"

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

struct NameList3ds {
    uint32_t mCount;
    NameListEntry3ds* mEntries;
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
// project file or material library every chunk header below it. Another
// top tag gives a database of that one chunk. An earlier tree is released.
void CreateDatabase3ds(File3ds* file, Database3ds* database);
// A new empty tree of the type (another value gives a NULL_CHUNK top) with
// the version chunks of release 2. An earlier tree is released.
void CreateNewDatabase3ds(Database3ds* database, DatabaseType3ds type);
// From the top tag; unknown for no database or no tree.
DatabaseType3ds GetDatabaseType3ds(const Database3ds* database);
// Adds the version chunks of release 2 and, to a file open for writing,
// writes the tree from offset 0.
void WriteDatabase3ds(File3ds* file, Database3ds* database);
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

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_3DS_3DSFTK_DBASE3DS_H
