#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERCONTAINERHOOKS_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERCONTAINERHOOKS_H

// KRudLayerContainerHooks: how layer elements reach the container that owns
// them and the node that holds that container.
//
// Elements sit below the layer container, the node and the materials: an
// element keeps its owner as a pointer and the material element mirrors
// the owner's node materials, but neither can call into those classes. The
// container side installs these hooks when it starts; until then (and for
// any hook left null) an owner receives no calls and the material array
// sees no node.

#include "rudfilesdk/base/karray.h"

namespace rudsdk_20102 {

class KRudLayerContainer;
class KRudLayerElement;
class KRudSurfaceMaterial;

struct KRudLayerContainerHooks {
    // Appends the element to the container's element list.
    void (*mAddElement)(KRudLayerContainer* container, KRudLayerElement* element);
    // Takes the element off the container's element list.
    void (*mRemoveElement)(KRudLayerContainer* container, KRudLayerElement* element);
    // Fills materials with the materials connected to the instance-th node
    // that holds the container, in connection order; false when there is no
    // such node.
    bool (*mGetNodeMaterials)(KRudLayerContainer* container, int instance,
                              KArrayTemplate<KRudSurfaceMaterial*>& materials);
    // Disconnects every material of that node, then connects materials in
    // their order (a refused connection is skipped).
    void (*mSetNodeMaterials)(KRudLayerContainer* container, int instance,
                              const KArrayTemplate<KRudSurfaceMaterial*>& materials);
};

// Installs a copy of hooks in place of the current ones.
void KRudSetLayerContainerHooks(const KRudLayerContainerHooks& hooks);
const KRudLayerContainerHooks& KRudGetLayerContainerHooks();

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDLAYERCONTAINERHOOKS_H
