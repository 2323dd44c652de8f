/*
 * Stamps release-dependent version numbers into a database's chunk tree and moves the keyframer
 * settings between that tree and a plain record. SetDatabaseRelease3ds picks the stamps by
 * database type, and each Put function checks its own arguments, so it can also be called alone.
 * Work on KFHDR and KFCURTIME for writing goes through KeyframerRecord, which hands back an
 * existing record or a fresh one to fill. Failures travel through the shared error stack, which
 * later steps consult before they go on.
 */
#include "rudfilesdk/formats/3ds/ftk/3dskey.h"

#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/internal/kfutils.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {
namespace {

struct ReleaseVersions {
    uint32_t mM3dVersion;
    uint32_t mMeshVersion;
    uint16_t mKfRevision;
};

// Indexed by release number, so a row's position is its meaning: release 2 is the third row and
// gives 3, 3 and revision 5. ValidRelease takes its upper bound from the size of this table.
constexpr ReleaseVersions kReleases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 5}, {4, 4, 6}};
constexpr uint32_t kNewKfHdrLength = 30;
constexpr uint32_t kDefaultAnimationLength = 30;

bool ValidRelease(int release)
{
    if (release >= 0 && release < static_cast<int>(sizeof kReleases / sizeof kReleases[0]))
        return true;
    PushError3ds(ERR_INVALID_ARG);
    return false;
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

// The revision a new KFHDR starts with.
constexpr uint16_t kNewKfRevision = 5;

// The record of the chunk with the tag found depth first in KFDATA, or
// added; fresh is set for a new record, which the caller fills. A chunk
// whose record cannot be read (its file closed) gets a new one. Null after
// a failure.
void* KeyframerRecord(Chunk3ds* keyframer, ChunkTag3ds tag, bool* fresh)
{
    // A chunk that was just added has no data to read, so it goes straight to allocation. After a
    // failed read the error check prevents an allocation that would hide the failure behind an
    // empty record.
    bool added = false;
    Chunk3ds* chunk = keyframer ? FindOrAddChunk3ds(keyframer, tag, &added) : nullptr;
    if (!chunk || HasErrors3ds())
        return nullptr;
    void* record = added ? nullptr : ReadChunkData3ds(chunk);
    *fresh = !record;
    if (!record && !HasErrors3ds())
        record = AllocChunkData3ds(chunk);
    return record;
}

// The record of the KFHDR found depth first in KFDATA, or of a new one
// {revision 5, no scene name, 30 frames}; null after a failure.
KfHdr3ds* KfHeaderOf(Chunk3ds* keyframer)
{
    bool fresh = false;
    KfHdr3ds* record = static_cast<KfHdr3ds*>(KeyframerRecord(keyframer, KFHDR, &fresh));
    // Only a fresh record gets these values; an existing KFHDR keeps its scene name and length,
    // and callers change just the field they own.
    if (record && fresh) {
        record->mRevision = kNewKfRevision;
        record->mSceneName = DuplicateString3ds("");
        record->mAnimationLength = kNewKfHdrLength;
        if (!record->mSceneName)
            PushError3ds(ERR_NO_MEM);
    }
    return record;
}

}  // namespace

void SetDatabaseRelease3ds(Database3ds* database, int release)
{
    // A mesh file falls through into the project file's steps. Each later step runs only while the
    // error stack is empty, so the first failure ends the stamping and leaves the earlier chunks
    // already written.
    switch (GetDatabaseType3ds(database)) {
    case eDB3DS_MESH_FILE:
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
    // HasTree must come first, since the tag test dereferences mTop. A top chunk other than
    // M3DMAGIC is passed over without an error.
    if (HasTree(database) && ValidRelease(release) && database->mTop->mTag == M3DMAGIC)
        PutVersionChunk(database->mTop, M3D_VERSION, kReleases[release].mM3dVersion);
}

void PutMeshVersion3ds(Database3ds* database, int release)
{
    if (!HasTree(database))
        return;
    const ChunkTag3ds top = database->mTop->mTag;
    // The release is tested before the tag, so a bad release is reported whatever the top chunk
    // is, while an unsuitable top chunk returns silently.
    if (!ValidRelease(release) || (top != M3DMAGIC && top != CMAGIC))
        return;
    Chunk3ds* meshData = FindOrAddChunk3ds(database->mTop, MDATA);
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
    // A new KFHDR starts at revision 5 and is overwritten here at once: release 3 leaves it at 6.
    if (KfHdr3ds* record = KfHeaderOf(FindOrAddChunk3ds(database->mTop, KFDATA)))
        record->mRevision = kReleases[release].mKfRevision;
}

void InitKfSettings3ds(KfSettings3ds** settings)
{
    if (MakeRecord3ds(settings))
        **settings = KfSettings3ds{kDefaultAnimationLength, 0, KfSegment3ds{false, 0, kDefaultAnimationLength}};
}

void ReleaseKfSettings3ds(KfSettings3ds** settings)
{
    FreeRecordSlot3ds(settings);
}

void GetKfSettings3ds(Database3ds* database, KfSettings3ds** settings)
{
    if (!database) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // Defaults go in before any chunk is read, so a setting whose chunk is absent keeps its
    // default, and values from an earlier use of the record do not survive.
    InitKfSettings3ds(settings);
    Chunk3ds* keyframer = ChildWithTag3ds(database->mTop, KFDATA);
    if (!keyframer || HasErrors3ds())
        return;
    KfSettings3ds& record = **settings;
    if (const ChunkRecord3ds<KfHdr3ds> header(FindTag3ds(keyframer, KFHDR)); header)
        record.mAnimationLength = header->mAnimationLength;
    if (const ChunkRecord3ds<DwordValue3ds> frame(FindTag3ds(keyframer, KFCURTIME)); frame)
        record.mCurrentFrame = frame->mValue;
    if (const ChunkRecord3ds<KfSeg3ds> segment(ChildWithTag3ds(keyframer, KFSEG)); segment)
        record.mSegment = KfSegment3ds{true, segment->mFirst, segment->mLast};
}

void PutKfSettings3ds(Database3ds* database, const KfSettings3ds* settings)
{
    if (!database || !settings) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    Chunk3ds* keyframer = FindOrAddKfData3ds(database->mTop);
    if (KfHdr3ds* header = KfHeaderOf(keyframer))
        header->mAnimationLength = settings->mAnimationLength;
    // The flag is needed only for the call: the frame number is the record's whole content and is
    // written whether the record is new or old.
    bool fresh = false;
    if (auto* frame = static_cast<DwordValue3ds*>(KeyframerRecord(keyframer, KFCURTIME, &fresh)))
        frame->mValue = settings->mCurrentFrame;
    // After a failure the KFSEG stays as it was, neither replaced nor cleared.
    if (!keyframer || HasErrors3ds())
        return;
    if (settings->mSegment.mInUse) {
        if (KfSeg3ds* frames = ReplaceRecord3ds<KfSeg3ds>(keyframer, KFSEG))
            *frames = KfSeg3ds{settings->mSegment.mFirst, settings->mSegment.mLast};
    } else if (Chunk3ds* segment = ChildWithTag3ds(keyframer, KFSEG)) {
        ClearChunk3ds(segment);
    }
}

}  // namespace rudsdk_20102
