#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSCAMR_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSCAMR_H

// The cameras of a 3DS file as records.
//
// A camera is a NAMED_OBJECT in MDATA holding an N_CAMERA: where the camera
// stands and looks, its roll and its lens, with optional children showing
// its cone and giving its ranges. The record holds the field of view in
// degrees where the file holds the lens: field of view = 2400 / lens.
//
// Cameras are counted and read by their position among the file's cameras,
// in the order of the named objects; reading them all by index costs one
// walk of the objects. Reading leaves the database as it was. A put writes
// the camera as a new object behind the others, replacing one of the same
// name (whose extra data it keeps). Cameras belong to mesh files only.
//
// Records come from InitCamera3ds and go back through ReleaseCamera3ds.
// Failures go to the error stack (3dserr.h).

#include <cstdint>

#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

struct Camera3ds {
    Name3ds mName;                    // ""
    Point3ds mPosition;               // the origin
    Point3ds mTarget;                 // (1, 1, 1)
    float mRoll;                      // degrees; 0
    float mFieldOfView;               // degrees; 45
    bool mShowCone;                   // CAM_SEE_CONE; off
    float mNearRange;                 // CAM_RANGES; 10
    float mFarRange;                  // CAM_RANGES; 1000
};

// Makes the record when the slot is empty (ERR_NO_MEM), then sets the
// defaults.
void InitCamera3ds(Camera3ds** camera);
// Frees the record and empties the slot; an empty slot is left alone.
void ReleaseCamera3ds(Camera3ds** camera);

// The named objects holding an N_CAMERA.
uint32_t GetCameraCount3ds(Database3ds* database);
// Reads the index-th camera from 0 into the record (made when the slot is
// empty); an index past the last camera leaves the record as it is.
void GetCameraByIndex3ds(Database3ds* database, uint32_t index, Camera3ds** camera);
// Reads a NAMED_OBJECT holding an N_CAMERA into the record; another chunk
// is ERR_WRONG_OBJECT, the record left as it is. A lens not above 0 gives
// the default field of view.
void ReadCameraEntry3ds(Chunk3ds* object, Camera3ds** camera);
// Writes the camera into a mesh file; a project file is
// ERR_WRONG_DATABASE. A field of view not above 0 writes the lens of the
// default one.
void PutCamera3ds(Database3ds* database, const Camera3ds* camera);

// True for a NAMED_OBJECT holding an N_CAMERA: a filter of the named
// objects (dbase3ds.h).
bool IsCameraObject3ds(const Chunk3ds* object, uint32_t unused = 0);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSCAMR_H
