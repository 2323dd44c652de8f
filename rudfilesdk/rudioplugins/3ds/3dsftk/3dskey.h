#ifndef RUDFILESDK_RUDIOPLUGINS_3DS_3DSFTK_3DSKEY_H
#define RUDFILESDK_RUDIOPLUGINS_3DS_3DSFTK_3DSKEY_H

// The version chunks every database the toolkit writes carries.
//
// A release number 0 to 3 fixes three version numbers: M3D_VERSION under
// a mesh file's top chunk, MESH_VERSION in MDATA and the revision of the
// KFHDR in KFDATA (for mesh and project files). The toolkit always writes
// release 2 (versions 3, 3 and revision 5); an older version read from a
// file is overwritten. MDATA, KFDATA and KFHDR are created when missing; a
// new KFHDR names no scene and lasts 30 frames.

#include "rudfilesdk/rudioplugins/3ds/3dsftk/dbase3ds.h"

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

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_3DS_3DSFTK_3DSKEY_H
