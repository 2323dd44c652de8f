// KRudReaderRudBase: the textures of the geometry layers onto the
// materials, once a read is done.

#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/io/internal/krudreadleftovers.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"

namespace rudsdk_20102 {

void KRudReaderRudBase::ConnectTexturesToMaterials(KRudScene& scene)
{
    // The read emptied the scene first: every material it holds is the
    // read's own.
    KArrayTemplate<KRudSurfaceMaterial*> materials;
    scene.FillMaterialArray(materials);
    KRudTextureLayerConverter(mManager).ConnectTexturesToMaterials(&scene);
    for (KRudSurfaceMaterial* material : materials) {
        if (!KRudIsHeldBy(scene, *material)) {
            Unlist(*material);
            material->Destroy();
        }
    }
}

}  // namespace rudsdk_20102
