#ifndef RUDFILESDK_KRUDPLUGINS_SHADING_KRUDSWATCHSCENE_H
#define RUDFILESDK_KRUDPLUGINS_SHADING_KRUDSWATCHSCENE_H

// KRudSwatchScene: where a material swatch is rendered from: the scene
// ("Scene") and the render settings file ("Settings"), with a description
// and two asset words.
//
// Unlike most classes, a swatch scene does not share its properties
// through its class: every swatch scene keeps its five properties on its
// own page, so that one swatch scene's values never become another's
// defaults.

#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"

namespace rudsdk_20102 {

class KRudSwatchScene : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudSwatchScene)

public:
    // All empty when made.
    KRudTypedProperty<KString> Scene;        // "XRefUrl"
    KRudTypedProperty<KString> Description;  // "description"
    KRudTypedProperty<KString> AssetType;    // "asset_type"
    KRudTypedProperty<KString> AssetRender;  // "asset_render"
    KRudTypedProperty<KString> Settings;     // "XRefUrl"

    // As KRudEnvironment::Clone.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;

protected:
    KRudSwatchScene(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
    ~KRudSwatchScene() override = default;

    // Creates or finds the five properties; false, so that they stay on
    // this object.
    bool ConstructProperties(bool forceSet) override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_SHADING_KRUDSWATCHSCENE_H
