// Internal to the 3DS reader and writer: toolkit records owned in scope.
//
// The toolkit makes each record with an Init call and takes it back with
// its family's Release call. A read or a write can stop anywhere (memory
// runs out, an exception leaves the conversion), so a record is held by a
// KRud3dsOwned from the moment it is made, and goes back however the scope
// ends.
#ifndef RUDFILESDK_FORMATS_3DS_INTERNAL_KRUD3DSOWNED_H
#define RUDFILESDK_FORMATS_3DS_INTERNAL_KRUD3DSOWNED_H

#include <memory>

#include "rudfilesdk/formats/3ds/ftk/3dsbgnd.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamm.h"
#include "rudfilesdk/formats/3ds/ftk/3dscamr.h"
#include "rudfilesdk/formats/3ds/ftk/3dskey.h"
#include "rudfilesdk/formats/3ds/ftk/3dslites.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmatr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmobj.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmset.h"
#include "rudfilesdk/formats/3ds/ftk/3dsobjm.h"
#include "rudfilesdk/formats/3ds/ftk/3dsomnm.h"
#include "rudfilesdk/formats/3ds/ftk/3dssptm.h"

namespace rudsdk_20102 {

template <typename Record, void (*Release)(Record**)>
struct KRud3dsRelease {
    void operator()(Record* record) const { Release(&record); }
};

// A toolkit record released by its family's release call.
template <typename Record, void (*Release)(Record**)>
using KRud3dsOwned = std::unique_ptr<Record, KRud3dsRelease<Record, Release>>;

using KRud3dsMesh = KRud3dsOwned<MeshObject3ds, ReleaseMeshObject3ds>;
using KRud3dsLight = KRud3dsOwned<Light3ds, ReleaseLight3ds>;
using KRud3dsCamera = KRud3dsOwned<Camera3ds, ReleaseCamera3ds>;
using KRud3dsMaterial = KRud3dsOwned<Material3ds, ReleaseMaterial3ds>;
using KRud3dsBackground = KRud3dsOwned<Background3ds, ReleaseBackground3ds>;
using KRud3dsMeshSettings = KRud3dsOwned<MeshSettings3ds, ReleaseMeshSettings3ds>;
using KRud3dsKfSettings = KRud3dsOwned<KfSettings3ds, ReleaseKfSettings3ds>;
using KRud3dsObjectMotion = KRud3dsOwned<ObjectMotion3ds, ReleaseObjectMotion3ds>;
using KRud3dsOmnilightMotion = KRud3dsOwned<OmnilightMotion3ds, ReleaseOmnilightMotion3ds>;
using KRud3dsSpotlightMotion = KRud3dsOwned<SpotlightMotion3ds, ReleaseSpotlightMotion3ds>;
using KRud3dsCameraMotion = KRud3dsOwned<CameraMotion3ds, ReleaseCameraMotion3ds>;

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_INTERNAL_KRUD3DSOWNED_H
