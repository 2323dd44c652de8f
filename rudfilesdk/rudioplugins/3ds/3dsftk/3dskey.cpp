/*
 * Stamps a release's version numbers into a chunk tree. SetDatabaseRelease3ds picks the Put
 * functions by the type of the top chunk; each of them checks the database and the release, finds
 * or creates the parent it needs, then writes its number from the kReleases row. Nothing is
 * returned: failures go to the shared error stack, which SetDatabaseRelease3ds reads to decide
 * whether to go on.
 */
#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dskey.h"

#include "rudfilesdk/rudioplugins/3ds/3dsftk/3dserr.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/chunkdata3ds.h"
#include "rudfilesdk/rudioplugins/3ds/3dsftk/strdup.h"

namespace rudsdk_20102 {
namespace {

struct ReleaseVersions {
    uint32_t mM3dVersion;
    uint32_t mMeshVersion;
    uint16_t mKfRevision;
};

// Indexed by release number, so release 2 gives M3D version 3, mesh version 3 and revision 5;
// ValidRelease must pass before indexing.
constexpr ReleaseVersions kReleases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 5}, {4, 4, 6}};
constexpr uint32_t kNewKfHdrLength = 30;

bool ValidRelease(int release)
{
    if (release >= 0 && release < static_cast<int>(sizeof kReleases / sizeof kReleases[0]))
        return true;
    PushError3ds(ERR_INVALID_ARG);
    return false;
}

// The chunk with the tag found depth first from root, or a new one added to
// root by sort value.
Chunk3ds* FindOrAdd(Chunk3ds* root, ChunkTag3ds tag, bool* added = nullptr)
{
    Chunk3ds* found = nullptr;
    FindChunk3ds(root, tag, &found);
    if (added)
        *added = !found;
    // An error already on the stack stops the adding but not the finding: an existing chunk is
    // still returned, a missing one gives null.
    if (found || HasErrors3ds())
        return found;
    InitChunkAs3ds(&found, tag);
    if (found)
        AddChildOrdered3ds(root, found);
    return found;
}

// The version chunks need a database with a tree.
bool HasTree(const Database3ds* database)
{
    if (!database)
        PushError3ds(ERR_INVALID_ARG);
    else if (!database->mTop)
        PushError3ds(ERR_INVALID_DATA);
    return database && database->mTop;
}

// Replaces or adds a dword version chunk under parent.
void PutVersionChunk(Chunk3ds* parent, ChunkTag3ds tag, uint32_t version)
{
    Chunk3ds* chunk = nullptr;
    ReplaceOrAddChild3ds(parent, tag, &chunk);
    DwordValue3ds* value = chunk ? static_cast<DwordValue3ds*>(AllocChunkData3ds(chunk)) : nullptr;
    if (value)
        value->mValue = version;
}

}  // namespace

void SetDatabaseRelease3ds(Database3ds* database, int release)
{
    switch (GetDatabaseType3ds(database)) {
    case eDB3DS_MESH_FILE:
        // This step runs even with an error already pending, while the two below need an empty
        // stack.
        PutM3dVersion3ds(database, release);
        [[fallthrough]];
    case eDB3DS_PROJECT_FILE:
        if (!HasErrors3ds())
            PutMeshVersion3ds(database, release);
        if (!HasErrors3ds())
            PutKfHeaderRevision3ds(database, release);
        return;
    default:
        return;
    }
}

void PutM3dVersion3ds(Database3ds* database, int release)
{
    if (HasTree(database) && ValidRelease(release) && database->mTop->mTag == M3DMAGIC)
        PutVersionChunk(database->mTop, M3D_VERSION, kReleases[release].mM3dVersion);
}

void PutMeshVersion3ds(Database3ds* database, int release)
{
    if (!HasTree(database))
        return;
    const ChunkTag3ds top = database->mTop->mTag;
    // The release is tested first, so a bad number is reported even for a top chunk that takes no
    // MESH_VERSION; the wrong top itself is passed over silently.
    if (!ValidRelease(release) || (top != M3DMAGIC && top != CMAGIC))
        return;
    Chunk3ds* meshData = FindOrAdd(database->mTop, MDATA);
    if (meshData)
        PutVersionChunk(meshData, MESH_VERSION, kReleases[release].mMeshVersion);
}

void PutKfHeaderRevision3ds(Database3ds* database, int release)
{
    if (!database) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!database->mTop) {
        PushError3ds(ERR_INVALID_DATABASE);
        return;
    }
    if (!ValidRelease(release))
        return;
    Chunk3ds* keyframer = FindOrAdd(database->mTop, KFDATA);
    bool added = false;
    Chunk3ds* header = keyframer ? FindOrAdd(keyframer, KFHDR, &added) : nullptr;
    KfHdr3ds* record = nullptr;
    // An existing header is read before the change so that its scene name and length survive and
    // only the revision is replaced.
    if (header && !added)
        record = static_cast<KfHdr3ds*>(ReadChunkData3ds(header));
    // Reached for a header just added, or for one whose read gave neither a record nor an error. A
    // failed read must not come here, or defaults would replace the file's values.
    if (header && !record && !HasErrors3ds()) {
        record = static_cast<KfHdr3ds*>(AllocChunkData3ds(header));
        if (record) {
            record->mSceneName = DuplicateString3ds("");
            record->mAnimationLength = kNewKfHdrLength;
            if (!record->mSceneName)
                PushError3ds(ERR_NO_MEM);
        }
    }
    if (record)
        record->mRevision = kReleases[release].mKfRevision;
}

}  // namespace rudsdk_20102
