#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSKEY_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSKEY_H

// The version chunks every database the toolkit writes carries, and the
// keyframer's settings.
//
// A release number 0 to 3 fixes three version numbers: M3D_VERSION under
// a mesh file's top chunk, MESH_VERSION in MDATA and the revision of the
// KFHDR in KFDATA (for mesh and project files). The toolkit always writes
// release 2 (versions 3, 3 and revision 5); an older version read from a
// file is overwritten. MDATA, KFDATA and KFHDR are created when missing; a
// new KFHDR names no scene and lasts 30 frames.
//
// The keyframer's settings are the animation's length (KFHDR), the
// current frame (KFCURTIME) and the segment of frames in use (KFSEG).

#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

constexpr int kDatabaseRelease3ds = 2;

// Mesh file: all three; project file: MESH_VERSION and the KFHDR revision;
// other databases: nothing. A release outside 0 to 3 is ERR_INVALID_ARG.
void SetDatabaseRelease3ds(Database3ds* database, int release);
// ERR_INVALID_DATA for a database without a tree.
void PutM3dVersion3ds(Database3ds* database, int release);
void PutMeshVersion3ds(Database3ds* database, int release);
// ERR_INVALID_DATABASE for a database without a tree.
void PutKfHeaderRevision3ds(Database3ds* database, int release);

struct KfSegment3ds {
    bool mInUse;       // off
    uint32_t mFirst;   // frame 0
    uint32_t mLast;    // frame 30
};

struct KfSettings3ds {
    uint32_t mAnimationLength;   // frames; 30
    uint32_t mCurrentFrame;      // 0
    KfSegment3ds mSegment;
};

// Makes the record when the slot is empty (ERR_NO_MEM), then sets the
// defaults; a missing slot is ERR_INVALID_ARG.
void InitKfSettings3ds(KfSettings3ds** settings);
// Frees the record and empties the slot; an empty slot is left alone.
void ReleaseKfSettings3ds(KfSettings3ds** settings);
// Reads a database's settings into the record, made when the slot is empty
// and set to the defaults first: the length of its KFHDR, its KFCURTIME
// and its KFSEG (the segment then in use), those its KFDATA has.
void GetKfSettings3ds(Database3ds* database, KfSettings3ds** settings);
// Writes the settings into a mesh or project file's KFDATA (made when
// missing): the KFHDR's animation length (a new KFHDR has revision 5 and
// no scene name), the KFCURTIME, and a KFSEG when the segment is in use,
// none otherwise.
void PutKfSettings3ds(Database3ds* database, const KfSettings3ds* settings);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSKEY_H
