/*
 * Sets up the five text properties of a swatch scene and clones it with its names and values.
 */
#include "rudfilesdk/krudplugins/shading/krudswatchscene.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudSwatchScene::ClassId;

bool KRudSwatchScene::ConstructProperties(bool forceSet)
{
    // "Scene" and "Settings" get the reference URL type and the other three plain text, though all
    // five hold a KString.
    const KRudDataType& url = KRudGetDataType(eDT_XREFURL);
    const KRudDataType& text = KRudGetDataType(eDT_KSTRING);
    const KString empty;
    Scene.StaticInit(this, "Scene", url, empty, forceSet);
    Settings.StaticInit(this, "Settings", url, empty, forceSet);
    Description.StaticInit(this, "description", text, empty, forceSet);
    AssetType.StaticInit(this, "asset_type", text, empty, forceSet);
    AssetRender.StaticInit(this, "asset_render", text, empty, forceSet);
    // The base's answer is returned as it is, not replaced by true as in the materials, because it
    // decides whether the properties stay on this object.
    return KRudObject::ConstructProperties(forceSet);
}

KRudObject* KRudSwatchScene::Clone(KRudObject* container, int cloneType) const
{
    return KRudCopyNamesAndProperties(KRudNewClone(*this, ClassId, container, cloneType), *this,
                                      cloneType);
}

}  // namespace rudsdk_20102
