/*
 * Creates texture elements through the shared Initialize and adds their own fields to the memory
 * size.
 */
#include "rudfilesdk/krudplugins/geometry/krudlayerelementtexture.h"

#include <new>

#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudLayerElementTexture* KRudLayerElementTexture::Create(KRudLayerContainer* owner, const char* name)
{
    return Initialize(new (std::nothrow) KRudLayerElementTexture(), owner, name, KRudGetDataType(eDT_TEXTURE));
}

int KRudLayerElementTexture::GetMemorySize()
{
    // 4 bytes for the mode and 8 for the double, without padding.
    return KRudLayerElementTemplate<KRudTexture*>::GetMemorySize() + 12;
}

}  // namespace rudsdk_20102
