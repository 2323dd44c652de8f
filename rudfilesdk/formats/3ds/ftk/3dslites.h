#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSLITES_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSLITES_H

// The lights of a 3DS file as records: omni lights and spotlights.
//
// A light is a NAMED_OBJECT in MDATA holding an N_DIRECT_LIGHT, which gives
// its position and, in children, its colour, ranges, multiplier, switches
// and the names of the objects it leaves unlit. A light whose
// N_DIRECT_LIGHT holds a DL_SPOTLIGHT is a spotlight: the record then
// carries a spotlight part with its target, cone, shadows and projector.
//
// Omni lights and spotlights are counted and read apart, each by its
// position among its own kind in the order of the named objects; reading
// them all by index costs one walk of the objects per kind. Reading leaves
// the database as it was. A put writes the light in the place of an object
// of the same name (whose extra data it keeps), or as a new object.
//
// Records come from InitLight3ds or InitSpotlight3ds and go back through
// ReleaseLight3ds; a record owns its exclude list and its spotlight part.
// Failures go to the error stack (3dserr.h).

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/3dscamr.h"
#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

struct Spotlight3ds {
    Point3ds mTarget;          // (1, 1, 1)
    float mHotspot;            // degrees; 44
    float mFalloff;            // degrees; 45
    float mRoll;               // DL_SPOT_ROLL; 0
    float mAspect;             // DL_SPOT_ASPECT; 1
    bool mShadowed;            // DL_SHADOWED, or DL_LOCAL_SHADOW when read
    bool mRayShadows;          // DL_RAYSHAD
    bool mLocalShadow;         // DL_LOCAL_SHADOW2, holding the next three
    float mShadowBias;         // 1
    float mShadowFilter;       // 3
    int16_t mShadowMapSize;    // 512
    float mRayBias;            // DL_RAY_BIAS; 1
    bool mRectangular;         // DL_SPOT_RECTANGULAR
    bool mShowCone;            // DL_SEE_CONE
    bool mOvershoot;           // DL_SPOT_OVERSHOOT
    bool mProjector;           // DL_SPOT_PROJECTOR, naming the bitmap
    char* mProjectorBitmap;    // owned, or null
};

struct Light3ds {
    Name3ds mName;                    // ""
    Point3ds mPosition;               // the origin
    ColorF3ds mColor;                 // 0.70885 each
    float mMultiplier;                // DL_MULTIPLIER; 1
    bool mOff;                        // DL_OFF
    bool mAttenuate;                  // DL_ATTENUATE
    float mInnerRange;                // DL_INNER_RANGE; 10
    float mOuterRange;                // DL_OUTER_RANGE; 100
    StringList3ds* mExcludes;         // DL_EXCLUDE names; owned, never null after init
    Spotlight3ds* mSpot;              // owned; null for an omni light
};

// Makes the record when the slot is empty, then sets the omni light's
// defaults: a new empty exclude list, no spotlight part.
void InitLight3ds(Light3ds** light);
// As InitLight3ds, with a new spotlight part holding its defaults.
void InitSpotlight3ds(Light3ds** light);
// Frees the exclude list, the spotlight part and the record and empties
// the slot; an empty slot is left alone.
void ReleaseLight3ds(Light3ds** light);

// The named objects holding an N_DIRECT_LIGHT without, or with, a
// DL_SPOTLIGHT.
uint32_t GetOmnilightCount3ds(Database3ds* database);
uint32_t GetSpotlightCount3ds(Database3ds* database);
// Read the index-th omni light, or spotlight, from 0 into the record (made
// when the slot is empty); an index past the last leaves the record as it
// is. The database must be a mesh or project file (ERR_INVALID_DATABASE,
// ERR_WRONG_DATABASE).
void GetOmnilightByIndex3ds(Database3ds* database, uint32_t index, Light3ds** light);
void GetSpotlightByIndex3ds(Database3ds* database, uint32_t index, Light3ds** light);
// Reads a NAMED_OBJECT holding an N_DIRECT_LIGHT into the record; another
// chunk is ERR_WRONG_OBJECT, the record left as it is. A COLOR_24 colour
// reads as each byte / 255.
void ReadLightEntry3ds(Chunk3ds* object, Light3ds** light);
// Writes the light into a mesh or project file.
void PutLight3ds(Database3ds* database, const Light3ds* light);

// Filters of the named objects (dbase3ds.h).
bool IsOmnilightObject3ds(const Chunk3ds* object, uint32_t unused = 0);
bool IsSpotlightObject3ds(const Chunk3ds* object, uint32_t unused = 0);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSLITES_H
