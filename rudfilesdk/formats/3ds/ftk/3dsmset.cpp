/*
 * Moves the scene-wide settings between a flat record and the chunks directly under MDATA. A get
 * resets the record to its defaults and then overwrites the fields whose chunks it finds, so the
 * defaults must be set before the first read. A put works on MDATA in place, one setting after
 * another. Helpers report failure through the shared error stack, which is why it is tested
 * between steps.
 */
#include "rudfilesdk/formats/3ds/ftk/3dsmset.h"

#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"

namespace rudsdk_20102 {
namespace {

constexpr float kDefaultAmbient = 0.39216f;
// The ambient light's bytes count a 256th each (255 gives 0.99609375).
constexpr float kAmbientByteSteps = 256.0f;

}  // namespace

// The braces fill the fields by position, so a change to the field order of MeshSettings3ds must
// be matched here. The whole record is assigned, and a reused one keeps nothing of its earlier
// values.
void InitMeshSettings3ds(MeshSettings3ds** settings)
{
    if (!MakeRecord3ds(settings))
        return;
    **settings = MeshSettings3ds{1.0f, 1.0f, 1.0f, 512, 3.0f,
                                 ColorF3ds{kDefaultAmbient, kDefaultAmbient, kDefaultAmbient},
                                 Point3ds{0.0f, 0.0f, 0.0f}};
}

// The record holds plain values only, so nothing inside it has to be freed first.
void ReleaseMeshSettings3ds(MeshSettings3ds** settings)
{
    FreeRecordSlot3ds(settings);
}

void GetMeshSettings3ds(Database3ds* database, MeshSettings3ds** settings)
{
    if (!database || !settings) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // MDATA is looked for before the record is made, so that an empty slot stays empty when there
    // is none.
    Chunk3ds* meshData = FindTag3ds(database->mTop, MDATA);
    if (!meshData)
        return;
    InitMeshSettings3ds(settings);
    // Init returns nothing, so a failed allocation shows only on the error stack; the slot must
    // not be dereferenced before this test.
    if (HasErrors3ds())
        return;
    MeshSettings3ds& record = **settings;
    // The settings are direct children of MDATA, among a chunk for every
    // object of the file: one walk of them finds all.
    const auto [masterScale, shadowBias, rayBias, shadowMapSize, shadowFilter, ambient, constPoint] =
        FirstChildren3ds(meshData, {MASTER_SCALE, LO_SHADOW_BIAS, RAY_BIAS, SHADOW_MAP_SIZE, SHADOW_FILTER,
                                    AMBIENT_LIGHT, O_CONSTS});
    // A setting the file lacks comes as a null chunk, and its default stays.
    ReadFloatChunk3ds(masterScale, &record.mMasterScale);
    ReadFloatChunk3ds(shadowBias, &record.mShadowBias);
    ReadFloatChunk3ds(rayBias, &record.mRayBias);
    {
        // The chunk holds an unsigned word and the field is signed: 40000 reads as -25536, and the
        // cast back in the put restores 40000.
        const ChunkRecord3ds<WordValue3ds> mapSize(shadowMapSize);
        if (mapSize)
            record.mShadowMapSize = static_cast<int16_t>(mapSize->mValue);
    }
    ReadFloatChunk3ds(shadowFilter, &record.mShadowFilter);
    if (ambient) {
        // The order matters: the linear colour is read second so that it wins. A byte of 128 gives
        // 128 / 256 = 0.5.
        FindColor3ds(ambient, COLOR_F, COLOR_24, kAmbientByteSteps, &record.mAmbientLight);
        FindColor3ds(ambient, LIN_COLOR_F, LIN_COLOR_24, kAmbientByteSteps, &record.mAmbientLight);
    }
    const ChunkRecord3ds<Point3ds> point(constPoint);
    if (point)
        record.mConstPoint = *point;
}

void PutMeshSettings3ds(Database3ds* database, const MeshSettings3ds* settings)
{
    if (!database || !settings) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // The kind of database is tested before the next step, which may add an MDATA to the tree.
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    Chunk3ds* meshData = FindOrAddMeshData3ds(database);
    if (!meshData)
        return;
    // The version itself is set when the database is written.
    Chunk3ds* version = nullptr;
    ReplaceOrAddChild3ds(meshData, MESH_VERSION, &version);
    // A null record only skips its own value; the puts after it are still called.
    const auto putFloat = [meshData](ChunkTag3ds tag, float value) {
        if (FloatValue3ds* record = ReplaceRecord3ds<FloatValue3ds>(meshData, tag))
            record->mValue = value;
    };
    putFloat(MASTER_SCALE, settings->mMasterScale);
    putFloat(LO_SHADOW_BIAS, settings->mShadowBias);
    if (WordValue3ds* mapSize = ReplaceRecord3ds<WordValue3ds>(meshData, SHADOW_MAP_SIZE))
        mapSize->mValue = static_cast<uint16_t>(settings->mShadowMapSize);
    putFloat(SHADOW_FILTER, settings->mShadowFilter);
    putFloat(RAY_BIAS, settings->mRayBias);
    // The colours are children of AMBIENT_LIGHT, so that chunk has to be there first. Both get the
    // same value, and a get, which prefers the linear one, reads back what was put.
    Chunk3ds* ambient = nullptr;
    if (!HasErrors3ds())
        ReplaceOrAddChild3ds(meshData, AMBIENT_LIGHT, &ambient);
    if (ambient && !HasErrors3ds()) {
        AddColorChunk3ds(ambient, COLOR_F, settings->mAmbientLight);
        AddColorChunk3ds(ambient, LIN_COLOR_F, settings->mAmbientLight);
    }
    if (Point3ds* point = ReplaceRecord3ds<Point3ds>(meshData, O_CONSTS))
        *point = settings->mConstPoint;
}

}  // namespace rudsdk_20102
