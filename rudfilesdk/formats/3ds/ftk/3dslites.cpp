/*
 * Converts lights between NAMED_OBJECT chunk trees and Light3ds records. Whether the
 * N_DIRECT_LIGHT has a DL_SPOTLIGHT child decides the kind everywhere: in the two filters that
 * count and index lights, in the choice of defaults before reading, and in what a put writes.
 * Reading sets defaults first and then lets each child chunk override one field, so absent chunks
 * need no handling. The record owns its name, exclude list and spotlight part, and the init and
 * release functions free those blocks before the record is overwritten or freed.
 */
#include "rudfilesdk/formats/3ds/ftk/3dslites.h"

#include "rudfilesdk/formats/3ds/ftk/internal/3dsrecord.h"
#include "rudfilesdk/formats/3ds/ftk/strdup.h"

namespace rudsdk_20102 {
namespace {

constexpr float kDefaultLightColor = 0.70885f;
constexpr float kByteSteps = 255.0f;

// The N_DIRECT_LIGHT of a named object, or null.
const Chunk3ds* LightOf(const Chunk3ds* object)
{
    // Filters pass objects of other kinds here, such as ones without a light, so a mismatch is an
    // ordinary null result and not an error. With several N_DIRECT_LIGHT children the first one
    // counts.
    if (!object || object->mTag != NAMED_OBJECT)
        return nullptr;
    for (const Chunk3ds* child = object->mChildren; child; child = child->mNext)
        if (child->mTag == N_DIRECT_LIGHT)
            return child;
    return nullptr;
}

void FreeSpot(Spotlight3ds** spot)
{
    // The bitmap name goes first, because the record holds the pointer to it.
    if (*spot)
        FreeMemory3ds((*spot)->mProjectorBitmap);
    FreeRecordSlot3ds(spot);
}

// Expects spot to hold its defaults already, since a child that is absent leaves its field
// untouched. If the DL_SPOTLIGHT data cannot be read, the children are not visited either.
void ReadSpotlight(Chunk3ds* spotChunk, Spotlight3ds& spot)
{
    {
        const ChunkRecord3ds<DlSpotlight3ds> data(spotChunk);
        if (!data)
            return;
        spot.mTarget = data->mTarget;
        spot.mHotspot = data->mHotSpot;
        spot.mFalloff = data->mFallOff;
    }
    for (Chunk3ds* child = spotChunk->mChildren; child && !HasErrors3ds(); child = child->mNext) {
        switch (child->mTag) {
        case DL_RAYSHAD: spot.mRayShadows = true; break;
        // PutSpotlight writes DL_LOCAL_SHADOW together with DL_LOCAL_SHADOW2, so a light put with
        // only mLocalShadow set reads back with mShadowed set too.
        case DL_SHADOWED:
        case DL_LOCAL_SHADOW: spot.mShadowed = true; break;
        case DL_SEE_CONE: spot.mShowCone = true; break;
        case DL_SPOT_RECTANGULAR: spot.mRectangular = true; break;
        case DL_SPOT_OVERSHOOT: spot.mOvershoot = true; break;
        case DL_LOCAL_SHADOW2: {
            const ChunkRecord3ds<DlLocalShadow2_3ds> shadow(child);
            if (shadow) {
                spot.mLocalShadow = true;
                spot.mShadowBias = shadow->mBias;
                spot.mShadowFilter = shadow->mFilter;
                // The chunk holds 16 unsigned bits and the record 16 signed ones. 512 is the same
                // in both; 40000 reads as -25536, and the opposite cast in PutSpotlight writes
                // 40000 again.
                spot.mShadowMapSize = static_cast<int16_t>(shadow->mMapSize);
            }
            break;
        }
        case DL_SPOT_PROJECTOR: {
            const ChunkRecord3ds<Text3ds> bitmap(child);
            if (bitmap) {
                spot.mProjector = true;
                // A second DL_SPOT_PROJECTOR replaces the first, whose text would otherwise leak.
                // The text is duplicated because the spotlight part must own its bitmap name
                // beyond the life of this chunk record.
                FreeMemory3ds(spot.mProjectorBitmap);
                spot.mProjectorBitmap = bitmap->mText ? DuplicateString3ds(bitmap->mText) : nullptr;
                if (bitmap->mText && !spot.mProjectorBitmap)
                    PushError3ds(ERR_NO_MEM);
            }
            break;
        }
        case DL_SPOT_ROLL: ReadFloatChunk3ds(child, &spot.mRoll); break;
        case DL_SPOT_ASPECT: ReadFloatChunk3ds(child, &spot.mAspect); break;
        case DL_RAY_BIAS: ReadFloatChunk3ds(child, &spot.mRayBias); break;
        default: break;
        }
    }
}

void PutSpotlight(Chunk3ds* light, const Spotlight3ds& spot)
{
    Chunk3ds* spotChunk = nullptr;
    DlSpotlight3ds* data = AddRecord3ds<DlSpotlight3ds>(light, DL_SPOTLIGHT, &spotChunk);
    if (!data)
        return;
    *data = DlSpotlight3ds{spot.mTarget, spot.mHotspot, spot.mFalloff};
    AddFloatChunk3ds(spotChunk, DL_SPOT_ROLL, spot.mRoll);
    // An aspect of 1 is what InitSpotlight3ds sets, so leaving the chunk out reads back the same.
    // Roll and ray bias are written whatever their value.
    if (spot.mAspect != 1.0f)
        AddFloatChunk3ds(spotChunk, DL_SPOT_ASPECT, spot.mAspect);
    if (spot.mShadowed)
        AddEmptyChild3ds(DL_SHADOWED, spotChunk);
    if (spot.mRayShadows)
        AddEmptyChild3ds(DL_RAYSHAD, spotChunk);
    AddFloatChunk3ds(spotChunk, DL_RAY_BIAS, spot.mRayBias);
    if (spot.mLocalShadow) {
        AddEmptyChild3ds(DL_LOCAL_SHADOW, spotChunk);
        if (auto* shadow = AddRecord3ds<DlLocalShadow2_3ds>(spotChunk, DL_LOCAL_SHADOW2))
            *shadow = DlLocalShadow2_3ds{spot.mShadowBias, spot.mShadowFilter,
                                         static_cast<uint16_t>(spot.mShadowMapSize)};
    }
    if (spot.mRectangular)
        AddEmptyChild3ds(DL_SPOT_RECTANGULAR, spotChunk);
    if (spot.mShowCone)
        AddEmptyChild3ds(DL_SEE_CONE, spotChunk);
    if (spot.mOvershoot)
        AddEmptyChild3ds(DL_SPOT_OVERSHOOT, spotChunk);
    if (spot.mProjector)
        AddTextChunk3ds(spotChunk, DL_SPOT_PROJECTOR, spot.mProjectorBitmap);
}

// The index-th light that the filter accepts.
void GetLightByIndex(Database3ds* database, uint32_t index, Light3ds** light, ChunkFilter3ds filter)
{
    // Checked before the search, so a missing slot is reported even when no light has this index.
    // A search that finds no object falls through without touching the record.
    if (!light) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    if (Chunk3ds* object = GetNamedObjectByIndex3ds(database, index, filter, 0))
        ReadLightEntry3ds(object, light);
}

}  // namespace

// The unnamed parameter is there to fit the filter signature that the counting and indexing calls
// expect. An object without an N_DIRECT_LIGHT is neither an omni light nor a spotlight.
bool IsOmnilightObject3ds(const Chunk3ds* object, uint32_t)
{
    const Chunk3ds* light = LightOf(object);
    return light && !HasChildWithTag3ds(light, DL_SPOTLIGHT);
}

bool IsSpotlightObject3ds(const Chunk3ds* object, uint32_t)
{
    return HasChildWithTag3ds(LightOf(object), DL_SPOTLIGHT);
}

void InitLight3ds(Light3ds** light)
{
    if (!MakeRecord3ds(light))
        return;
    Light3ds& record = **light;
    // A reused record still owns blocks from its last use, so they are released before the
    // assignment below overwrites their pointers. For a newly made record this relies on those
    // pointers being null.
    ReleaseStringList3ds(&record.mExcludes);
    FreeSpot(&record.mSpot);
    FreeName3ds(record.mName);
    record = Light3ds{Name3ds{}, Point3ds{0, 0, 0},
                      ColorF3ds{kDefaultLightColor, kDefaultLightColor, kDefaultLightColor},
                      1.0f, false, false, 10.0f, 100.0f, nullptr, nullptr};
    // Must follow the assignment, which sets mExcludes to null.
    InitStringList3ds(&record.mExcludes, 0);
}

void InitSpotlight3ds(Light3ds** light)
{
    InitLight3ds(light);
    // InitLight3ds has just freed any old spotlight part and set its pointer to null, so a new one
    // is made here. The error check comes first because the slot or record may be missing after a
    // failure.
    if (HasErrors3ds() || !MakeRecord3ds(&(*light)->mSpot))
        return;
    *(*light)->mSpot = Spotlight3ds{Point3ds{1, 1, 1}, 44.0f, 45.0f, 0.0f, 1.0f, false, false, false,
                                    1.0f, 3.0f, 512, 1.0f, false, false, false, false, nullptr};
}

void ReleaseLight3ds(Light3ds** light)
{
    if (!light || !*light)
        return;
    // The owned blocks are reached through the record, so they go before it does.
    ReleaseStringList3ds(&(*light)->mExcludes);
    FreeSpot(&(*light)->mSpot);
    FreeName3ds((*light)->mName);
    FreeRecordSlot3ds(light);
}

uint32_t GetOmnilightCount3ds(Database3ds* database)
{
    return CountNamedObjects3ds(database, IsOmnilightObject3ds, 0);
}

uint32_t GetSpotlightCount3ds(Database3ds* database)
{
    return CountNamedObjects3ds(database, IsSpotlightObject3ds, 0);
}

void GetOmnilightByIndex3ds(Database3ds* database, uint32_t index, Light3ds** light)
{
    GetLightByIndex(database, index, light, IsOmnilightObject3ds);
}

void GetSpotlightByIndex3ds(Database3ds* database, uint32_t index, Light3ds** light)
{
    GetLightByIndex(database, index, light, IsSpotlightObject3ds);
}

void ReadLightEntry3ds(Chunk3ds* object, Light3ds** light)
{
    if (!object || !light) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    // LightOf takes const chunks to serve the filters. The object passed in here is not const, so
    // the cast only restores the access the caller already gave.
    Chunk3ds* lightChunk = const_cast<Chunk3ds*>(LightOf(object));
    if (!lightChunk) {
        PushError3ds(ERR_WRONG_OBJECT);
        return;
    }
    // The kind is settled before the defaults are set: choosing InitSpotlight3ds here is what
    // guarantees the mSpot dereferenced at the end.
    Chunk3ds* spotChunk = ChildWithTag3ds(lightChunk, DL_SPOTLIGHT);
    if (spotChunk)
        InitSpotlight3ds(light);
    else
        InitLight3ds(light);
    if (HasErrors3ds())
        return;
    Light3ds& record = **light;
    {
        const ChunkRecord3ds<Text3ds> name(object);
        if (name)
            SetName3ds(record.mName, name->mText);
    }
    {
        const ChunkRecord3ds<Point3ds> position(lightChunk);
        if (position)
            record.mPosition = *position;
    }
    // The first error ends the walk and leaves the record partly filled, so callers must look at
    // the error stack before using it.
    for (Chunk3ds* child = lightChunk->mChildren; child && !HasErrors3ds(); child = child->mNext) {
        switch (child->mTag) {
        case COLOR_F:
        // The child is itself the colour chunk, so it is searched for its own tag with no
        // alternative. A COLOR_24 byte of 51 gives 51 / 255 = 0.2. If both kinds are present, the
        // later one stands.
        case COLOR_24: FindColor3ds(child, child->mTag, NULL_CHUNK, kByteSteps, &record.mColor); break;
        case DL_OFF: record.mOff = true; break;
        case DL_ATTENUATE: record.mAttenuate = true; break;
        case DL_EXCLUDE: {
            const ChunkRecord3ds<Text3ds> name(child);
            if (name && name->mText)
                AddToStringList3ds(record.mExcludes, name->mText);
            break;
        }
        case DL_INNER_RANGE: ReadFloatChunk3ds(child, &record.mInnerRange); break;
        case DL_OUTER_RANGE: ReadFloatChunk3ds(child, &record.mOuterRange); break;
        case DL_MULTIPLIER: ReadFloatChunk3ds(child, &record.mMultiplier); break;
        default: break;
        }
    }
    if (spotChunk && !HasErrors3ds())
        ReadSpotlight(spotChunk, *record.mSpot);
}

void PutLight3ds(Database3ds* database, const Light3ds* light)
{
    if (!database || !light) {
        PushError3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckDatabase3ds(database, eACCEPT3DS_MESH_FILE | eACCEPT3DS_PROJECT_FILE))
        return;
    char name[kObjectNameSize3ds];
    CopyName3ds(name, light->mName);
    // Receives the extra data of an object that this put replaces. From then on it belongs to this
    // function, which must attach it or release it.
    Chunk3ds* keptXData = nullptr;
    Chunk3ds* object = PutNamedObject3ds(database, name, true, &keptXData);
    Chunk3ds* lightChunk = nullptr;
    if (Point3ds* position = object ? AddRecord3ds<Point3ds>(object, N_DIRECT_LIGHT, &lightChunk) : nullptr)
        *position = light->mPosition;
    if (lightChunk) {
        AddColorChunk3ds(lightChunk, COLOR_F, light->mColor);
        AddFloatChunk3ds(lightChunk, DL_OUTER_RANGE, light->mOuterRange);
        AddFloatChunk3ds(lightChunk, DL_INNER_RANGE, light->mInnerRange);
        AddFloatChunk3ds(lightChunk, DL_MULTIPLIER, light->mMultiplier);
        if (light->mOff)
            AddEmptyChild3ds(DL_OFF, lightChunk);
        if (light->mAttenuate)
            AddEmptyChild3ds(DL_ATTENUATE, lightChunk);
        const StringList3ds* excludes = light->mExcludes;
        // A null list is accepted and simply writes no DL_EXCLUDE, so a record filled by hand need
        // not have one.
        for (uint32_t i = 0; excludes && i < excludes->mCount && !HasErrors3ds(); ++i)
            AddTextChunk3ds(lightChunk, DL_EXCLUDE, excludes->mItems[i]);
        if (light->mSpot && !HasErrors3ds())
            PutSpotlight(lightChunk, *light->mSpot);
    }
    // The extra data goes back only under a light written without errors. The other branch
    // disposes of it, and also runs when nothing was kept.
    if (keptXData && lightChunk && !HasErrors3ds())
        AddChildOrdered3ds(lightChunk, keptXData);
    else
        ReleaseChunk3ds(&keptXData);
}

}  // namespace rudsdk_20102
