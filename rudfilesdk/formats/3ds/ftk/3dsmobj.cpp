/*
 * Converts a triangle mesh between a NAMED_OBJECT chunk and a flat MeshObject3ds record, and
 * manages the arrays that record owns. Reading resets the record, then walks the N_TRI_OBJECT
 * children and the object's flag chunks, moving each array block into the record where it can.
 * Writing builds the object, its flags and then the child chunks; the constness of the record
 * decides whether arrays are copied or moved into the chunks. Failures are pushed on a shared
 * error stack, which many steps test before going on, so an error left there from earlier also
 * stops later work.
 */
#include "rudfilesdk/formats/3ds/ftk/3dsmobj.h"

#include <cstring>
#include <type_traits>

#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {
namespace {

// The flag chunks of a NAMED_OBJECT and the record's flags, in the order
// a put writes them.
struct ObjectFlag {
    ChunkTag3ds mTag;
    bool MeshObject3ds::*mFlag;
};

// Resetting, reading and writing all loop over this table, so a new plain flag needs only a row
// here. OBJ_PROCEDURAL is left out because a put writes it under an extra condition, that
// procedural data is present.
constexpr ObjectFlag kObjectFlags[] = {
    {OBJ_HIDDEN, &MeshObject3ds::mHidden},           {OBJ_VIS_LOFTER, &MeshObject3ds::mVisibleInLofter},
    {OBJ_MATTE, &MeshObject3ds::mMatte},             {OBJ_DOESNT_CAST, &MeshObject3ds::mDoesntCastShadows},
    {OBJ_FAST, &MeshObject3ds::mFast},               {OBJ_DONT_RCVSHADOW, &MeshObject3ds::mDoesntGetShadows},
    {OBJ_FROZEN, &MeshObject3ds::mFrozen}};

// One array of count items: none for 0; one there resized, its entries
// kept up to the smaller size; a new one filled with fresh, or left unset
// without it.
template <typename Item>
void SizeArray(Item*& block, size_t count, const Item* fresh)
{
    if (count == 0) {
        FreeMemory3ds(block);
        block = nullptr;
        return;
    }
    if (block) {
        // The result goes to a separate pointer first, so a failed resize leaves the caller's
        // block in place and still owned by the record.
        Item* resized = static_cast<Item*>(ReallocMemory3ds(block, count * sizeof(Item)));
        if (resized)
            block = resized;
        else
            PushError3ds(ERR_NO_MEM);
        return;
    }
    // Fresh entries of zero bytes come zeroed from the allocator.
    const Item zero{};
    // The fresh entry is compared byte by byte with a zero one. A Point3ds of zeros matches and
    // takes the zeroed allocation, while Face3ds{0, 1, 2, 0} does not and is written by the loop
    // below.
    const bool zeroed = fresh && std::memcmp(fresh, &zero, sizeof(Item)) == 0;
    block = static_cast<Item*>(zeroed ? AllocZeroed3ds(count, sizeof(Item)) : AllocMemory3ds(count * sizeof(Item)));
    if (!block) {
        PushError3ds(ERR_NO_MEM);
        return;
    }
    // Runs only for a fresh entry that is not all zeros; without a fresh entry the new block stays
    // unset and the caller must fill it.
    for (size_t i = 0; fresh && !zeroed && i < count; ++i)
        block[i] = *fresh;
}

// The faces pointer is not cleared, so a caller has to drop or overwrite the entry afterwards.
void FreeMatGroup(MeshMatGroup3ds& group)
{
    FreeName3ds(group.mName);
    FreeMemory3ds(group.mFaces);
}

// The material groups, sized by their count: groups dropped free their
// face indices, groups added start empty.
void SizeMatGroups(MeshObject3ds& mesh)
{
    // mMatGroupCount is the number wanted, mMatGroupsMade the number of entries that really exist.
    // With 5 made and 2 wanted, groups 2, 3 and 4 are freed here; with 2 made and 5 wanted, the
    // loop does nothing and entries 2 to 4 are zeroed further down.
    const uint16_t count = mesh.mMatGroupCount;
    for (uint16_t i = count; i < mesh.mMatGroupsMade; ++i)
        FreeMatGroup(mesh.mMatGroups[i]);
    // Lowered before the resize: should that fail, the groups just freed are no longer counted and
    // cannot be freed a second time.
    if (mesh.mMatGroupsMade > count)
        mesh.mMatGroupsMade = count;
    if (count == 0) {
        FreeMemory3ds(mesh.mMatGroups);
        mesh.mMatGroups = nullptr;
        return;
    }
    auto* groups = static_cast<MeshMatGroup3ds*>(
        ReallocMemory3ds(mesh.mMatGroups, size_t{count} * sizeof(MeshMatGroup3ds)));
    if (!groups) {
        PushError3ds(ERR_NO_MEM);
        return;
    }
    // Added entries must start as zeros, because later code frees whatever face pointer it finds
    // in a group before storing a new one.
    std::memset(groups + mesh.mMatGroupsMade, 0,
                static_cast<size_t>(count - mesh.mMatGroupsMade) * sizeof(MeshMatGroup3ds));
    mesh.mMatGroups = groups;
    mesh.mMatGroupsMade = count;
}

void FreeMatGroups(MeshObject3ds& mesh)
{
    // Goes by the groups made, not by mMatGroupCount, which may already have been set to a new
    // size. That count is left as it is, so the caller has to bring it into line.
    for (uint16_t i = 0; i < mesh.mMatGroupsMade; ++i)
        FreeMatGroup(mesh.mMatGroups[i]);
    FreeMemory3ds(mesh.mMatGroups);
    mesh.mMatGroups = nullptr;
    mesh.mMatGroupsMade = 0;
}

// The defaults that are not zero, over a mapping that is all zeros.
void SetNonZeroDefaults(MeshObject3ds& mesh)
{
    mesh.mMapping.mTileX = mesh.mMapping.mTileY = 1.0f;
    mesh.mMapping.mIconScaling = 1.0f;
    mesh.mMapping.mMatrix[0] = mesh.mMapping.mMatrix[4] = 1.0f;
    mesh.mMapping.mPlanarIconWidth = mesh.mMapping.mPlanarIconHeight = 1.0f;
    mesh.mMapping.mCylinderIconHeight = 1.0f;
}

// The defaults of every field but the arrays and their counts.
void SetScalarDefaults(MeshObject3ds& mesh)
{
    FreeName3ds(mesh.mName);
    for (const ObjectFlag& flag : kObjectFlags)
        mesh.*flag.mFlag = false;
    mesh.mHasMapping = false;
    // The mapping has to be cleared before SetNonZeroDefaults, which sets only the fields that
    // differ from zero.
    mesh.mMapping = MeshTextureInfo3ds{};
    SetNonZeroDefaults(mesh);
    mesh.mLocalAxes = MeshMatrix3ds{};
    mesh.mHasBoxMap = false;
    std::memset(mesh.mBoxMaps, 0, sizeof mesh.mBoxMaps);
    mesh.mMeshColor = 0;
    mesh.mProcedural = false;
    std::memset(mesh.mProcName, 0, sizeof mesh.mProcName);
}

// Moves a block a chunk record held into a record field, freeing the
// field's old block.
template <typename Item>
void Adopt(Item*& field, Item*& taken)
{
    FreeMemory3ds(field);
    // Taking the block empties the source pointer, so the chunk's record does not free it as well
    // when it goes out of scope.
    field = TakeBlock3ds(taken);
}

// An array chunk's count and items into a mesh's fields, the field's old
// block freed: straight from the file's bytes where that can be done, else
// through the chunk's record. False, the fields as they were, when the
// chunk cannot be read.
template <typename Record, typename Item>
bool ReadArray(Chunk3ds* chunk, uint16_t& count, Item*& items, Item* Record::*recordItems)
{
    // The count and block are held in locals until the read has succeeded, which keeps the
    // caller's count and array matched if it fails.
    uint16_t read = 0;
    void* block = nullptr;
    if (ReadArrayInPlace3ds(chunk, &read, &block)) {
        count = read;
        FreeMemory3ds(items);
        items = static_cast<Item*>(block);
        return true;
    }
    // The slower way: the chunk's record is built first, and its array is then moved out rather
    // than copied.
    const TakenRecord3ds<Record> record(chunk);
    if (!record)
        return false;
    count = record->mCount;
    Adopt(items, (*record).*recordItems);
    return true;
}

// The material groups from the first one on: it and its following
// siblings of the tag.
uint16_t CountMatGroupsFrom(Chunk3ds* group)
{
    uint16_t count = 0;
    // Stops at 65535, since one more step would wrap the 16-bit count to 0 and the groups would be
    // sized as none.
    for (; group && count < 0xFFFF; group = NextWithTag3ds(group, MSH_MAT_GROUP))
        ++count;
    return count;
}

// The faces' children: material groups, smoothing groups, box map.
void ReadFaceChildren(Chunk3ds* faces, MeshObject3ds& mesh)
{
    // Called only once the face array has been read, because the smoothing masks below are fitted
    // to mFaceCount. Existing groups are replaced only when the chunk has groups of its own.
    if (Chunk3ds* first = FindTag3ds(faces, MSH_MAT_GROUP)) {
        FreeMatGroups(mesh);
        mesh.mMatGroupCount = CountMatGroupsFrom(first);
        SizeMatGroups(mesh);
        uint16_t i = 0;
        // The bound is the number of groups made, so nothing is written when SizeMatGroups could
        // not allocate them.
        for (Chunk3ds* chunk = first; chunk && i < mesh.mMatGroupsMade && !HasErrors3ds();
             chunk = NextWithTag3ds(chunk, MSH_MAT_GROUP), ++i) {
            const TakenRecord3ds<MshMatGroup3ds> group(chunk);
            // The loop still advances i, so a group that cannot be read keeps its empty entry and
            // the later groups keep their positions.
            if (!group)
                continue;
            MeshMatGroup3ds& into = mesh.mMatGroups[i];
            SetName3ds(into.mName, group->mMaterialName);
            into.mFaceCount = group->mCount;
            Adopt(into.mFaces, group->mFaces);
        }
    }
    const auto [smoothing, boxMap] = FirstChildren3ds(faces, {SMOOTH_GROUP, MSH_BOXMAP});
    if (smoothing) {
        // One mask per face whatever the chunk holds: missing ones are 0,
        // extra ones are dropped.
        FreeMemory3ds(mesh.mSmoothing);
        // Cleared at once so that a failed read leaves no masks rather than a freed pointer.
        mesh.mSmoothing = nullptr;
        uint16_t count = 0;
        uint32_t* masks = nullptr;
        const bool read = ReadArray(smoothing, count, masks, &SmoothGroup3ds::mGroups);
        // With a matching count the block is moved without copying. Otherwise a zeroed array of
        // mFaceCount masks is made: for 12 faces, a chunk of 10 masks fills the first 10 and
        // leaves two at 0, and a chunk of 15 gives only its first 12.
        if (read && count == mesh.mFaceCount) {
            mesh.mSmoothing = TakeBlock3ds(masks);
        } else if (read && mesh.mFaceCount > 0) {
            mesh.mSmoothing = static_cast<uint32_t*>(AllocZeroed3ds(mesh.mFaceCount, sizeof(uint32_t)));
            if (!mesh.mSmoothing)
                PushError3ds(ERR_NO_MEM);
            else if (masks)
                std::memcpy(mesh.mSmoothing, masks, (count < mesh.mFaceCount ? count : mesh.mFaceCount) * sizeof(uint32_t));
        }
        // Frees the chunk's masks after the copy; when they were moved into the mesh, TakeBlock3ds
        // has already emptied this pointer.
        FreeMemory3ds(masks);
    }
    if (boxMap) {
        const ChunkRecord3ds<MshBoxmap3ds> names(boxMap);
        if (names) {
            mesh.mHasBoxMap = true;
            for (int i = 0; i < 6; ++i)
                CopyName3ds(mesh.mBoxMaps[i], names->mMaterials[i]);
        }
    }
}

// Handles one child of N_TRI_OBJECT and ignores tags it does not know. When an array chunk occurs
// twice, the later one that can be read replaces the earlier, as the old block is freed on the way
// in.
void ReadMeshChild(Chunk3ds* child, MeshObject3ds& mesh)
{
    switch (child->mTag) {
    case POINT_ARRAY:
        ReadArray(child, mesh.mVertexCount, mesh.mVertices, &PointArray3ds::mPoints);
        return;
    case POINT_FLAG_ARRAY:
        ReadArray(child, mesh.mPointFlagCount, mesh.mPointFlags, &PointFlagArray3ds::mFlags);
        return;
    case FACE_ARRAY:
        // The faces' children are skipped when the array itself cannot be read, since their masks
        // would then be fitted to a stale face count.
        if (ReadArray(child, mesh.mFaceCount, mesh.mFaces, &FaceArray3ds::mFaces))
            ReadFaceChildren(child, mesh);
        return;
    case TEX_VERTS:
        ReadArray(child, mesh.mTexVertexCount, mesh.mTexVertices, &TexVerts3ds::mTexVerts);
        return;
    case MESH_MATRIX: {
        const ChunkRecord3ds<MeshMatrix3ds> axes(child);
        if (axes)
            mesh.mLocalAxes = *axes;
        return;
    }
    case MESH_COLOR: {
        const ChunkRecord3ds<ByteValue3ds> color(child);
        if (color)
            mesh.mMeshColor = color->mValue;
        return;
    }
    case MESH_TEXTURE_INFO: {
        const ChunkRecord3ds<MeshTextureInfo3ds> mapping(child);
        if (mapping) {
            // Remembered separately from the values, because a put writes MESH_TEXTURE_INFO only
            // when this is set.
            mesh.mHasMapping = true;
            mesh.mMapping = *mapping;
        }
        return;
    }
    case PROC_NAME: {
        const ChunkRecord3ds<Text3ds> name(child);
        if (name)
            CopyName3ds(mesh.mProcName, name->mText);
        return;
    }
    case PROC_DATA: {
        const TakenRecord3ds<RawData3ds> data(child);
        if (data) {
            mesh.mProcDataSize = data->mSize;
            Adopt(mesh.mProcData, data->mBytes);
        }
        return;
    }
    default:
        return;
    }
}

// A counted array that is missing cannot be put: ERR_INVALID_DATA.
bool IsBacked(const void* items, size_t count)
{
    if (count > 0 && !items) {
        PushError3ds(ERR_INVALID_DATA);
        return false;
    }
    return true;
}

// A record's array for a chunk's record: a const record's is copied, the
// block of a record the put may take from moves to the chunk, leaving the
// field empty.
template <typename Item>
Item* ArrayForChunk(Item* const& items, size_t count)
{
    return IsBacked(items, count) ? static_cast<Item*>(CopyBlock3ds(items, count, sizeof(Item))) : nullptr;
}

// Chosen when the record is not const: its pointer field then binds to this plain reference in
// preference to the const one above. A const record's field can bind only to the copying overload.
template <typename Item>
Item* ArrayForChunk(Item*& items, size_t count)
{
    // With a count of 0 nothing is taken, so the block stays with the record and is freed with it.
    return IsBacked(items, count) && count > 0 ? TakeBlock3ds(items) : nullptr;
}

// AllocMeshArrays3ds, the arrays made filled with their fresh entries or
// left unset.
void SizeMeshArrays(MeshObject3ds* mesh, uint32_t mask, bool filled)
{
    if (!mesh) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // The fresh entry when filled, else none.
    const auto fresh = [filled](const auto& entry) { return filled ? &entry : nullptr; };
    // The fresh entry is a temporary that lives to the end of this statement, so SizeArray may use
    // its address only during the call.
    if (mask & eMESH3DS_VERTICES)
        SizeArray(mesh->mVertices, mesh->mVertexCount, fresh(Point3ds{0, 0, 0}));
    // From here on each array waits for an empty error stack, so the first failure stops the rest.
    // An error already there on entry stops every array but the vertices.
    if ((mask & eMESH3DS_TEX_VERTICES) && !HasErrors3ds())
        SizeArray(mesh->mTexVertices, mesh->mTexVertexCount, fresh(TexVert3ds{0, 0}));
    if ((mask & eMESH3DS_FACES) && !HasErrors3ds())
        SizeArray(mesh->mFaces, mesh->mFaceCount, fresh(Face3ds{0, 1, 2, 0}));
    // Groups take no fresh entry: added ones are zeroed whether or not the caller asked for filled
    // arrays.
    if ((mask & eMESH3DS_MAT_GROUPS) && !HasErrors3ds())
        SizeMatGroups(*mesh);
    if ((mask & eMESH3DS_SMOOTHING) && !HasErrors3ds())
        SizeArray(mesh->mSmoothing, mesh->mFaceCount, fresh(uint32_t{0}));
    if ((mask & eMESH3DS_PROC_DATA) && !HasErrors3ds())
        SizeArray(mesh->mProcData, mesh->mProcDataSize, fresh(uint8_t{0}));
    if ((mask & eMESH3DS_POINT_FLAGS) && !HasErrors3ds()) {
        SizeArray(mesh->mPointFlags, mesh->mVertexCount, fresh(uint16_t{0}));
        // The flag count follows the vertex count only once the array has that size, so the two
        // never disagree after a failed allocation.
        if (!HasErrors3ds())
            mesh->mPointFlagCount = mesh->mVertexCount;
    }
}

// Record is MeshObject3ds, const for a put that copies.
template <typename Record>
void PutFaces(Chunk3ds* mesh, Record& record)
{
    Chunk3ds* facesChunk = nullptr;
    FaceArray3ds* faces = AddRecord3ds<FaceArray3ds>(mesh, FACE_ARRAY, &facesChunk);
    if (!faces)
        return;
    faces->mFaces = ArrayForChunk(record.mFaces, record.mFaceCount);
    // The count is taken from what was actually handed over, so a chunk cannot announce items it
    // has no block for.
    faces->mCount = faces->mFaces ? record.mFaceCount : 0;
    // Guards the loop below: raising mMatGroupCount without sizing the groups would make it read
    // past the end of the array.
    if (record.mMatGroupCount > 0 && (!record.mMatGroups || record.mMatGroupCount > record.mMatGroupsMade))
        PushError3ds(ERR_INVALID_DATA);
    for (uint16_t i = 0; i < record.mMatGroupCount && !HasErrors3ds(); ++i) {
        // The groups hang from a pointer: constness is not passed on.
        std::conditional_t<std::is_const_v<Record>, const MeshMatGroup3ds, MeshMatGroup3ds>& group =
            record.mMatGroups[i];
        MshMatGroup3ds* chunk = AddRecord3ds<MshMatGroup3ds>(facesChunk, MSH_MAT_GROUP);
        if (!chunk)
            break;
        // The name is fitted to a fixed buffer first and then duplicated, as the chunk record
        // needs a string of its own.
        char name[kMatGroupNameSize3ds];
        CopyName3ds(name, group.mName);
        chunk->mMaterialName = DuplicateString3ds(name);
        chunk->mFaces = ArrayForChunk(group.mFaces, group.mFaceCount);
        chunk->mCount = chunk->mFaces ? group.mFaceCount : 0;
        if (!chunk->mMaterialName)
            PushError3ds(ERR_NO_MEM);
    }
    // The masks have no count of their own, so the array must hold at least mFaceCount entries.
    // Whoever changes the face count has to resize the smoothing array along with the faces.
    if (record.mSmoothing) {
        if (SmoothGroup3ds* smoothing = AddRecord3ds<SmoothGroup3ds>(facesChunk, SMOOTH_GROUP)) {
            smoothing->mGroups = ArrayForChunk(record.mSmoothing, record.mFaceCount);
            smoothing->mCount = smoothing->mGroups ? record.mFaceCount : 0;
        }
    }
    if (record.mHasBoxMap) {
        if (MshBoxmap3ds* boxMap = AddRecord3ds<MshBoxmap3ds>(facesChunk, MSH_BOXMAP)) {
            // All six names are written, empty ones too.
            for (int i = 0; i < 6; ++i) {
                char name[kMatGroupNameSize3ds];
                CopyName3ds(name, record.mBoxMaps[i]);
                boxMap->mMaterials[i] = DuplicateString3ds(name);
                if (!boxMap->mMaterials[i])
                    PushError3ds(ERR_NO_MEM);
            }
        }
    }
}

template <typename Record>
void PutMeshChildren(Chunk3ds* mesh, Record& record)
{
    // Vertices that are counted but missing are skipped without an error, and so are point flags
    // below. Texture vertices in that state reach ArrayForChunk and give ERR_INVALID_DATA.
    if (record.mVertexCount > 0 && record.mVertices) {
        if (PointArray3ds* points = AddRecord3ds<PointArray3ds>(mesh, POINT_ARRAY)) {
            points->mPoints = ArrayForChunk(record.mVertices, record.mVertexCount);
            points->mCount = points->mPoints ? record.mVertexCount : 0;
        }
    }
    if (record.mTexVertexCount > 0) {
        if (TexVerts3ds* vertices = AddRecord3ds<TexVerts3ds>(mesh, TEX_VERTS)) {
            vertices->mTexVerts = ArrayForChunk(record.mTexVertices, record.mTexVertexCount);
            vertices->mCount = vertices->mTexVerts ? record.mTexVertexCount : 0;
        }
    }
    if (record.mHasMapping)
        if (MeshTextureInfo3ds* mapping = AddRecord3ds<MeshTextureInfo3ds>(mesh, MESH_TEXTURE_INFO))
            *mapping = record.mMapping;
    if (record.mPointFlagCount > 0 && record.mPointFlags) {
        if (PointFlagArray3ds* flags = AddRecord3ds<PointFlagArray3ds>(mesh, POINT_FLAG_ARRAY)) {
            flags->mFlags = ArrayForChunk(record.mPointFlags, record.mPointFlagCount);
            flags->mCount = flags->mFlags ? record.mPointFlagCount : 0;
        }
    }
    // The axes and the colour are written for every mesh, whatever their values, unlike the chunks
    // above, which depend on a count or a switch.
    if (MeshMatrix3ds* axes = AddRecord3ds<MeshMatrix3ds>(mesh, MESH_MATRIX))
        *axes = record.mLocalAxes;
    if (ByteValue3ds* color = AddRecord3ds<ByteValue3ds>(mesh, MESH_COLOR))
        color->mValue = record.mMeshColor;
    // Material groups, smoothing masks and the box map hang from the face chunk, so a mesh without
    // faces writes none of them.
    if (record.mFaceCount > 0)
        PutFaces(mesh, record);
    // The procedural name goes out only together with its data; a name alone is not written.
    if (record.mProcData && record.mProcDataSize > 0) {
        char name[kProcNameSize3ds];
        CopyName3ds(name, record.mProcName);
        AddTextChunk3ds(mesh, PROC_NAME, name);
        if (RawData3ds* data = AddRecord3ds<RawData3ds>(mesh, PROC_DATA)) {
            data->mBytes = ArrayForChunk(record.mProcData, record.mProcDataSize);
            data->mSize = data->mBytes ? record.mProcDataSize : 0;
        }
    }
}

// The mesh's named object with its N_TRI_OBJECT, which is returned, and
// the record's flags; the extra data of an object it replaces comes back
// through keptXData.
Chunk3ds* PutObjectAndFlags(Database3ds* database, const MeshObject3ds& mesh, Chunk3ds** keptXData)
{
    char name[kObjectNameSize3ds];
    CopyName3ds(name, mesh.mName);
    Chunk3ds* object = PutNamedObject3ds(database, name, true, keptXData);
    if (!object)
        return nullptr;
    Chunk3ds* triangles = AddEmptyChild3ds(N_TRI_OBJECT, object);
    for (const ObjectFlag& flag : kObjectFlags)
        if (mesh.*flag.mFlag)
            AddEmptyChild3ds(flag.mTag, object);
    // Looks at mProcData, so the flags must be put before PutMeshChildren, which may move that
    // block out of the record.
    if (mesh.mProcedural && mesh.mProcData && mesh.mProcDataSize > 0)
        AddEmptyChild3ds(OBJ_PROCEDURAL, object);
    // A null result means the caller must not add children, even though the object may already
    // stand in the database.
    return HasErrors3ds() ? nullptr : triangles;
}

template <typename Record>
void PutMesh(Database3ds* database, Record* mesh)
{
    if (!database || !mesh) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    Chunk3ds* keptXData = nullptr;
    Chunk3ds* triangles = PutObjectAndFlags(database, *mesh, &keptXData);
    if (triangles)
        PutMeshChildren(triangles, *mesh);
    // The extra data saved from the replaced object is attached again only after a complete put.
    // In every other case it is still owned here and has to be released.
    if (keptXData && triangles && !HasErrors3ds())
        AddChildOrdered3ds(triangles, keptXData);
    else
        ReleaseChunk3ds(&keptXData);
}

}  // namespace

// The unnamed parameter is there so that the function fits as the test passed to
// CountNamedObjects3ds and GetNamedObjectByIndex3ds.
bool IsMeshObject3ds(const Chunk3ds* object, uint32_t)
{
    return object && object->mTag == NAMED_OBJECT && HasChildWithTag3ds(object, N_TRI_OBJECT);
}

void InitMeshObject3ds(MeshObject3ds** mesh, uint16_t vertexCount, uint16_t faceCount, uint32_t mask)
{
    // A record made here comes zeroed, without arrays: every reader of a
    // mesh makes one, and only the defaults that are not zero need setting.
    const bool made = mesh && !*mesh;
    // Whether the slot was empty has to be noted before this call, because the call fills it.
    if (!MakeRecord3ds(mesh))
        return;
    MeshObject3ds& record = **mesh;
    if (made)
        SetNonZeroDefaults(record);
    else
        SetScalarDefaults(record);
    record.mVertexCount = vertexCount;
    record.mFaceCount = faceCount;
    // The optional arrays take their size from the vertices: with 8 vertices and
    // eMESH3DS_TEX_VERTICES in the mask there are 8 texture vertices, without it none.
    record.mTexVertexCount = (mask & eMESH3DS_TEX_VERTICES) ? vertexCount : 0;
    record.mPointFlagCount = (mask & eMESH3DS_POINT_FLAGS) ? vertexCount : 0;
    record.mMatGroupCount = 0;
    record.mProcDataSize = 0;
    // Material groups and procedural data are never kept, whatever the mask says, which matches
    // their counts being set to 0 above.
    const uint32_t kept = eMESH3DS_VERTICES | eMESH3DS_FACES |
                          (mask & (eMESH3DS_TEX_VERTICES | eMESH3DS_SMOOTHING | eMESH3DS_POINT_FLAGS));
    if (!made)
        FreeMeshArrays3ds(&record, eMESH3DS_ALL_ARRAYS & ~kept);
    // A new record with no vertices and no faces has nothing to size. A reused one goes through
    // even then, because sizing an array to 0 is what frees its old block.
    if (vertexCount > 0 || faceCount > 0 || !made)
        AllocMeshArrays3ds(&record, kept);
}

void AllocMeshArrays3ds(MeshObject3ds* mesh, uint32_t mask)
{
    SizeMeshArrays(mesh, mask, true);
}

// For callers that overwrite every entry at once, such as a bulk fill; entries of new arrays hold
// no defined values until then. Material groups still come out zeroed.
void AllocMeshArraysUnset3ds(MeshObject3ds* mesh, uint32_t mask)
{
    SizeMeshArrays(mesh, mask, false);
}

// Only the blocks go; the counts stay as they were. A caller that goes on using the record must
// reset them or allocate again, since a put treats a count without its array as missing data.
void FreeMeshArrays3ds(MeshObject3ds* mesh, uint32_t mask)
{
    if (!mesh) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    const auto release = [](auto*& block) {
        FreeMemory3ds(block);
        block = nullptr;
    };
    if (mask & eMESH3DS_VERTICES)
        release(mesh->mVertices);
    if (mask & eMESH3DS_TEX_VERTICES)
        release(mesh->mTexVertices);
    if (mask & eMESH3DS_FACES)
        release(mesh->mFaces);
    if (mask & eMESH3DS_MAT_GROUPS)
        FreeMatGroups(*mesh);
    if (mask & eMESH3DS_SMOOTHING)
        release(mesh->mSmoothing);
    if (mask & eMESH3DS_PROC_DATA)
        release(mesh->mProcData);
    if (mask & eMESH3DS_POINT_FLAGS)
        release(mesh->mPointFlags);
}

void ReleaseMeshObject3ds(MeshObject3ds** mesh)
{
    if (!mesh || !*mesh)
        return;
    FreeMeshArrays3ds(*mesh, eMESH3DS_ALL_ARRAYS);
    FreeName3ds((*mesh)->mName);
    FreeRecordSlot3ds(mesh);
}

void AllocMatGroupFaces3ds(MeshObject3ds* mesh, uint16_t group, uint16_t count)
{
    if (!mesh || count == 0) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // The group must be both counted and made, so after raising mMatGroupCount the groups have to
    // be sized before their faces can be.
    if (mesh->mFaceCount == 0 || group >= mesh->mMatGroupCount || group >= mesh->mMatGroupsMade) {
        PushError3ds(ERR_INVALID_DATA);
        return;
    }
    // Allocated before the old indices are freed, so a failure leaves the group with its previous
    // faces and count.
    uint16_t* faces = static_cast<uint16_t*>(AllocZeroed3ds(count, sizeof(uint16_t)));
    if (!faces) {
        PushError3ds(ERR_NO_MEM);
        return;
    }
    MeshMatGroup3ds& into = mesh->mMatGroups[group];
    FreeMemory3ds(into.mFaces);
    into.mFaces = faces;
    into.mFaceCount = count;
}

uint32_t GetMeshCount3ds(Database3ds* database)
{
    return HasErrors3ds() ? 0 : CountNamedObjects3ds(database, IsMeshObject3ds, 0);
}

void GetMeshByIndex3ds(Database3ds* database, uint32_t index, MeshObject3ds** mesh)
{
    if (!mesh) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    // When no object comes back for the index, the caller's slot is not touched.
    if (Chunk3ds* object = GetNamedObjectByIndex3ds(database, index, IsMeshObject3ds, 0))
        ReadMeshEntry3ds(object, mesh);
}

uint16_t CountMatGroups3ds(Chunk3ds* chunk)
{
    return CountMatGroupsFrom(FindTag3ds(chunk, MSH_MAT_GROUP));
}

void ReadMeshEntry3ds(Chunk3ds* object, MeshObject3ds** mesh)
{
    if (!object || !mesh) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!IsMeshObject3ds(object)) {
        PushError3ds(ERR_WRONG_OBJECT);
        return;
    }
    // Zero sizes and an empty mask strip a reused record of its old arrays, so nothing of the
    // previous mesh is left in chunks this one lacks.
    InitMeshObject3ds(mesh, 0, 0, 0);
    if (HasErrors3ds())
        return;
    MeshObject3ds& record = **mesh;
    {
        // The inner braces release the name's record before the children are read.
        const ChunkRecord3ds<Text3ds> name(object);
        if (name)
            SetName3ds(record.mName, name->mText);
    }
    // Needs no null test, because IsMeshObject3ds has already found this child.
    Chunk3ds* triangles = ChildWithTag3ds(object, N_TRI_OBJECT);
    // Children are taken in file order and the walk ends at the first error, leaving the record
    // with what was read so far. The flags below are read even then.
    for (Chunk3ds* child = triangles->mChildren; child && !HasErrors3ds(); child = child->mNext)
        ReadMeshChild(child, record);
    // The flags start cleared; one walk of the object's children sets them.
    for (const Chunk3ds* child = object->mChildren; child; child = child->mNext) {
        for (const ObjectFlag& flag : kObjectFlags)
            if (child->mTag == flag.mTag)
                record.*flag.mFlag = true;
        if (child->mTag == OBJ_PROCEDURAL)
            record.mProcedural = true;
    }
}

void PutMesh3ds(Database3ds* database, const MeshObject3ds* mesh)
{
    // The const pointer makes PutMesh copy each array, so the caller's record is unchanged.
    PutMesh(database, mesh);
}

void PutMeshTakingArrays3ds(Database3ds* database, MeshObject3ds* mesh)
{
    // The record is not const here, so its arrays move into the chunks. Afterwards the moved
    // fields are empty while the counts remain, and a put that fails midway does not give back
    // what it had already moved.
    PutMesh(database, mesh);
}

Chunk3ds* PutMeshMadeOnWrite3ds(Database3ds* database, const MeshObject3ds* mesh)
{
    if (!database || !mesh) {
        PushError3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return nullptr;
    Chunk3ds* keptXData = nullptr;
    Chunk3ds* triangles = PutObjectAndFlags(database, *mesh, &keptXData);
    // Unlike PutMesh, this put drops the extra data of an object it replaces.
    ReleaseChunk3ds(&keptXData);
    // The chunk is left without children and only marked; MakeMeshChildren3ds supplies them later.
    // The object's name and flags are fixed now, so changes to them in the record after this have
    // no effect.
    if (triangles)
        triangles->mMadeOnWrite = true;
    return triangles;
}

void MakeMeshChildren3ds(Chunk3ds* triangles, MeshObject3ds* mesh)
{
    if (!triangles || !mesh || triangles->mTag != N_TRI_OBJECT) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // The arrays move out of the record, so one record can fill one chunk; for another it would
    // need its arrays allocated and filled again.
    PutMeshChildren(triangles, *mesh);
}

}  // namespace rudsdk_20102
