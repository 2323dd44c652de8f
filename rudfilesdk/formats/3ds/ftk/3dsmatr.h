#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSMATR_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSMATR_H

// The materials of a 3DS file as records.
//
// A material is a MAT_ENTRY, in MDATA of a mesh or project file or directly
// under the top chunk of a material library: its name, colours,
// percentages, switches and up to sixteen maps, each map a chunk holding a
// bitmap's name, strength and settings. Values change form on the way:
// colours are bytes in a file (0 to 255) and fractions in the record,
// percentages whole numbers in a file and fractions in the record (both
// written truncated toward zero), and a map's tiling, filter, switches and
// tint travel as bits of one flags word (MAT_MAP_TILING):
//
//   tiling 1: neither 0x01 nor 0x10    tiling 2: 0x01 and 0x10 (read: 0x10)
//   tiling 3: 0x01 alone               ignore alpha 0x100, filter 0x20,
//   mirror 0x02, negative 0x08         tint 1, 2, 3, 4: 0x40, 0x80, 0xC0, 0x200
//
// A map is written only when its bitmap is named. Reading an entry skips
// the chunks it does not know (MAT_DECAL, MAT_SUPERSMP, newer ones), and
// reading leaves the database as it was. A put replaces the entry of the
// same name in its place, or adds one.
//
// Records come from InitMaterial3ds and go back through
// ReleaseMaterial3ds; a record owns its maps' procedural data. Failures go
// to the error stack (3dserr.h).

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

// The map slots of a material, their map chunks and the chunks of their
// procedural data, which stand beside the map chunk in the entry.
enum MapSlot3ds : int32_t {
    eMAP3DS_TEXTURE,            // MAT_TEXMAP, MAT_SXP_TEXT_DATA
    eMAP3DS_TEXTURE_MASK,       // MAT_TEXMASK, MAT_SXP_TEXT_MASKDATA
    eMAP3DS_TEXTURE2,           // MAT_TEX2MAP, MAT_SXP_TEXT2_DATA
    eMAP3DS_TEXTURE2_MASK,      // MAT_TEX2MASK, MAT_SXP_TEXT2_MASKDATA
    eMAP3DS_OPACITY,            // MAT_OPACMAP, MAT_SXP_OPAC_DATA
    eMAP3DS_OPACITY_MASK,       // MAT_OPACMASK, MAT_SXP_OPAC_MASKDATA
    eMAP3DS_BUMP,               // MAT_BUMPMAP, MAT_SXP_BUMP_DATA
    eMAP3DS_BUMP_MASK,          // MAT_BUMPMASK, MAT_SXP_BUMP_MASKDATA
    eMAP3DS_SPECULAR,           // MAT_SPECMAP, MAT_SXP_SPEC_DATA
    eMAP3DS_SPECULAR_MASK,      // MAT_SPECMASK, MAT_SXP_SPEC_MASKDATA
    eMAP3DS_SHININESS,          // MAT_SHINMAP, MAT_SXP_SHIN_DATA
    eMAP3DS_SHININESS_MASK,     // MAT_SHINMASK, MAT_SXP_SHIN_MASKDATA
    eMAP3DS_SELF_ILLUM,         // MAT_SELFIMAP, MAT_SXP_SELFI_DATA
    eMAP3DS_SELF_ILLUM_MASK,    // MAT_SELFIMASK, MAT_SXP_SELFI_MASKDATA
    eMAP3DS_REFLECTION,         // MAT_REFLMAP: strength and name only; no procedural data
    eMAP3DS_REFLECTION_MASK,    // MAT_REFLMASK, MAT_SXP_REFL_MASKDATA
    kMapSlotCount3ds
};

// A bitmap name of at most 12 characters and its zero.
constexpr size_t kMapNameSize3ds = 13;
// A material name of at most 16 characters and its zero.
constexpr size_t kMaterialNameSize3ds = 17;

// One map slot; defaults as set by InitBitmap3ds.
struct Bitmap3ds {
    Name3ds mName;                 // MAT_MAPNAME; "": no map
    float mStrength;               // INT_PERCENTAGE (FLOAT_PERCENTAGE read too); 0
    int32_t mTiling;               // 1, 2 or 3; 1
    bool mIgnoreAlpha;             // off
    int32_t mFilter;               // 0 or 1; 0
    float mBlur;                   // MAT_MAP_TEXBLUR; 0
    bool mMirror;                  // off
    bool mNegative;                // off
    float mUScale, mVScale;        // MAT_MAP_USCALE, MAT_MAP_VSCALE; 1
    float mUOffset, mVOffset;      // MAT_MAP_UOFFSET, MAT_MAP_VOFFSET; 0
    float mRotation;               // MAT_MAP_ANG; 0
    int32_t mTint;                 // 0 to 4; 0
    ColorF3ds mTint1;              // MAT_MAP_COL1, tints 2 and 3; black
    ColorF3ds mTint2;              // MAT_MAP_COL2, tints 2 and 3; white
    ColorF3ds mRedTint;            // MAT_MAP_RCOL, tint 4; red
    ColorF3ds mGreenTint;          // MAT_MAP_GCOL, tint 4; green
    ColorF3ds mBlueTint;           // MAT_MAP_BCOL, tint 4; blue
    uint32_t mDataSize;            // procedural data; owned by the material
    uint8_t* mData;
};

// MAT_ACUBIC: an automatic reflection map.
struct ReflectionCube3ds {
    bool mInUse;               // off
    bool mOption1;             // flags bits 0x09; off
    bool mOption2;             // flags bits 0x11; off
    int32_t mMapSize;          // 100
    int32_t mFrameInterval;    // 1
};

struct Material3ds {
    Name3ds mName;                      // MAT_NAME; ""
    ColorF3ds mAmbient;                 // MAT_AMBIENT; black
    ColorF3ds mDiffuse;                 // MAT_DIFFUSE; black
    ColorF3ds mSpecular;                // MAT_SPECULAR; black
    float mShininess;                   // MAT_SHININESS; 0
    float mShinStrength;                // MAT_SHIN2PCT; 0
    float mBlur;                        // MAT_REFBLUR; 0
    float mTransparency;                // MAT_TRANSPARENCY; 0
    float mTransFalloff;                // MAT_XPFALL, negative with MAT_XPFALLIN; 0
    float mSelfIllumPct;                // MAT_SELF_ILPCT; 0
    float mWireSize;                    // MAT_WIRESIZE; 1
    int32_t mShading;                   // MAT_SHADING, 0 with MAT_WIRE; 3
    bool mUseBlur;                      // MAT_USE_REFBLUR
    bool mUseFalloff;                   // MAT_USE_XPFALL
    bool mTwoSided;                     // MAT_TWO_SIDE
    bool mSelfIllum;                    // MAT_SELF_ILLUM
    bool mAdditive;                     // MAT_ADDITIVE
    bool mWire;                         // MAT_WIRE, written only (read as shading 0)
    bool mWireAbsolute;                 // MAT_WIREABS
    bool mFaceMap;                      // MAT_FACEMAP
    bool mSoften;                       // MAT_PHONGSOFT
    Bitmap3ds mMaps[kMapSlotCount3ds];
    ReflectionCube3ds mCube;
};

// Makes the record when the slot is empty, then sets the defaults; the
// names and procedural data a record held are freed.
void InitMaterial3ds(Material3ds** material);
// Sets a map slot's defaults; the slot's name and procedural data are not
// freed (a material's slots are freed with it).
void InitBitmap3ds(Bitmap3ds* bitmap);
// Frees the names, every map's procedural data and the record and empties
// the slot; an empty slot is left alone.
void ReleaseMaterial3ds(Material3ds** material);

// The number of MAT_ENTRY chunks.
uint32_t GetMaterialCount3ds(Database3ds* database);
// Reads the index-th material from 0 into the record (made when the slot
// is empty); an index past the end leaves it as it is.
void GetMaterialByIndex3ds(Database3ds* database, uint32_t index, Material3ds** material);
// Reads a MAT_ENTRY into the record, made or reset first: another chunk is
// ERR_INVALID_CHUNK; a diffuse or specular colour chunk holding no colour
// is ERR_UNFOUND_CHUNK, the record keeping what was read before.
void ReadMaterialEntry3ds(Chunk3ds* entry, Material3ds** material);
// Fills a map slot from the children of a map chunk.
void ReadBitmap3ds(Chunk3ds* map, Bitmap3ds* bitmap);
// The fraction a percentage chunk holds: its INT_PERCENTAGE (found depth
// first) / 100, else its FLOAT_PERCENTAGE, else 0.
float ReadPercentage3ds(Chunk3ds* chunk);
// Writes the material into a mesh or project file's MDATA (made when
// missing) or under a material library's top.
void PutMaterial3ds(Database3ds* database, const Material3ds* material);
// Adds the children of a map chunk for a named bitmap; nothing for "".
void PutBitmap3ds(Chunk3ds* map, const Bitmap3ds* bitmap);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSMATR_H
