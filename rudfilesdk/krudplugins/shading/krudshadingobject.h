#ifndef RUDFILESDK_KRUDPLUGINS_SHADING_KRUDSHADINGOBJECT_H
#define RUDFILESDK_KRUDPLUGINS_SHADING_KRUDSHADINGOBJECT_H

// KRudShadingObject: the animatable base of the shading classes.
//
// Materials (KRudSurfaceMaterial) and texture-like shading nodes
// (KRudShadingNode) keep their state in properties that takes may animate,
// so they are take-node containers; this class adds nothing but the common
// root of the shading hierarchy.

#include "rudfilesdk/animation/krudtakenodecontainer.h"

namespace rudsdk_20102 {

class KRudShadingObject : public KRudTakeNodeContainer {
    KRUD_OBJECT_DECLARE(KRudShadingObject)

protected:
    KRudShadingObject(KRudObjectRegistrar* manager, const char* name)
        : KRudTakeNodeContainer(manager, name)
    {
    }
    ~KRudShadingObject() override = default;
};

// KRudShadingNode: the base of textures.
class KRudShadingNode : public KRudShadingObject {
    KRUD_OBJECT_DECLARE(KRudShadingNode)

protected:
    KRudShadingNode(KRudObjectRegistrar* manager, const char* name)
        : KRudShadingObject(manager, name)
    {
    }
    ~KRudShadingNode() override = default;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_SHADING_KRUDSHADINGOBJECT_H
