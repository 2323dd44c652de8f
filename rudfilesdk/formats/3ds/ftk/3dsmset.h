#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSMSET_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSMSET_H

// The scene-wide mesh settings of a 3DS file as one record.
//
// The settings are the direct children of MDATA: the master scale (how
// many units of the scene a file unit is), the shadow parameters, the
// ambient light and the O_CONSTS point. A get fills the record from a
// database, a put writes it into one; a setting the file leaves out keeps
// its default.
//
// Records come from InitMeshSettings3ds and go back through
// ReleaseMeshSettings3ds. Failures go to the error stack (3dserr.h): a
// missing argument is ERR_INVALID_ARG, a put into a database without a
// tree ERR_INVALID_DATABASE, into one that is neither a mesh nor a project
// file ERR_WRONG_DATABASE.

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

struct MeshSettings3ds {
    float mMasterScale;       // MASTER_SCALE; 1
    float mShadowBias;        // LO_SHADOW_BIAS; 1
    float mRayBias;           // RAY_BIAS; 1
    int16_t mShadowMapSize;   // SHADOW_MAP_SIZE; 512
    float mShadowFilter;      // SHADOW_FILTER; 3
    ColorF3ds mAmbientLight;  // AMBIENT_LIGHT; 0.39216 each
    Point3ds mConstPoint;     // O_CONSTS; the origin
};

// Makes the record when the slot is empty, then sets the defaults.
void InitMeshSettings3ds(MeshSettings3ds** settings);
// Frees the record and empties the slot; an empty slot is left alone.
void ReleaseMeshSettings3ds(MeshSettings3ds** settings);
// Fills the record, made or reset to the defaults first, from the
// database's MDATA. Without MDATA the record is left as it is. An ambient
// light given in bytes reads as each byte / 256; its linear colour, when
// present, replaces the first.
void GetMeshSettings3ds(Database3ds* database, MeshSettings3ds** settings);
// Replaces or adds the settings' chunks in MDATA, made when missing; the
// ambient light is written as its colour and its linear colour, both in
// floats.
void PutMeshSettings3ds(Database3ds* database, const MeshSettings3ds* settings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSMSET_H
