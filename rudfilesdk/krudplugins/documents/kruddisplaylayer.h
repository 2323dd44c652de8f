#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDDISPLAYLAYER_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDDISPLAYLAYER_H

// KRudDisplayLayer: an exclusive collection that says how its members are
// displayed: their colour, whether they are shown, whether they are frozen
// (not selectable) and whether they are drawn as bounding boxes. An object
// belongs to at most one display layer (KRudCollectionExclusive).

#include "rudfilesdk/krudplugins/documents/krudcollectionexclusive.h"
#include "rudfilesdk/objectmodel/krudtypedproperty.h"
#include "rudfilesdk/objectmodel/krudtypes.h"

namespace rudsdk_20102 {

class KRudDisplayLayer : public KRudCollectionExclusive {
    KRUD_OBJECT_DECLARE(KRudDisplayLayer)

public:
    KRudTypedProperty<rudDouble3> Color;  // (0.8, 0.8, 0.8)
    KRudTypedProperty<rudBool1> Show;     // true
    KRudTypedProperty<rudBool1> Freeze;   // false
    KRudTypedProperty<rudBool1> LODBox;   // false

protected:
    KRudDisplayLayer(KRudObjectRegistrar* manager, const char* name)
        : KRudCollectionExclusive(manager, name)
    {
    }
    ~KRudDisplayLayer() override = default;

    bool ConstructProperties(bool forceSet) override;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDDISPLAYLAYER_H
