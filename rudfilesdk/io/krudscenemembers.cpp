/*
 * Tells whether a scene uses geometry, as a member itself or as a source of a member node's root
 * property.
 */
#include "rudfilesdk/io/internal/krudscenemembers.h"

#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

bool KRudSceneUsesGeometry(const KRudScene& scene)
{
    bool uses = false;
    KRudForEachSceneMember(scene, [&uses](KRudObject& object) {
        // The return ends only this member's call; without it, a later member without geometry
        // would set the result back to false.
        if (uses)
            return;
        const KRudNode* node = KRudCast<KRudNode>(&object);
        uses = KRudCast<KRudGeometry>(&object) ||
               (node && KRudHasSourceObject<KRudGeometry>(node->GetRootProperty()));
    });
    return uses;
}

}  // namespace rudsdk_20102
