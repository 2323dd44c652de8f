// KRudScene: its materials and textures.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"

namespace rudsdk_20102 {

namespace {

// Empties members and fills it with the scene's members of class T, in
// connection order.
template <class T>
void FillMemberArray(const KRudScene& scene, KArrayTemplate<T*>& members)
{
    members.Clear();
    const int count = KRudObject::GetSrcObjectCount<T>(&scene);
    for (int index = 0; index < count; ++index) {
        if (T* member = KRudObject::GetSrcObject<T>(&scene, index))
            members.Add(member);
    }
}

}  // namespace

void KRudScene::FillMaterialArray(KArrayTemplate<KRudSurfaceMaterial*>& materials) const
{
    FillMemberArray(*this, materials);
}

void KRudScene::FillTextureArray(KArrayTemplate<KRudTexture*>& textures) const
{
    FillMemberArray(*this, textures);
}

}  // namespace rudsdk_20102
