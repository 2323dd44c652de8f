// Internal header of rudio: a walk over a scene's members for the passes
// after a read that look at them without connecting or disconnecting.
#ifndef RUDFILESDK_IO_INTERNAL_KRUDSCENEMEMBERS_H
#define RUDFILESDK_IO_INTERNAL_KRUDSCENEMEMBERS_H

// KRudForEachSourceObject reads the member list afresh at every step, so
// that its visitor may connect and disconnect, and passes only objects of a
// runtime class. A pass that leaves the connections alone and tests the
// classes it wants anyway reads the list once instead.

#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"

namespace rudsdk_20102 {

// Calls visit with every object connected to the scene's root property as a
// source, in connection order. visit must not connect or disconnect.
template <class Visit>
void KRudForEachSceneMember(const KRudScene& scene, Visit&& visit)
{
    const KRudConnectionPoint* members = KRudConnectionPointOf(scene.GetRootProperty());
    const int count = members ? members->GetSrcCount() : 0;
    for (int index = 0; index < count; ++index) {
        members->PrefetchSourceObjectsAfter(index);
        if (KRudObject* object = KRudObjectAtRoot(members->GetSrc(index)))
            visit(*object);
    }
}

// Whether a pass over the geometries that the scene's nodes use would find
// one: a geometry among the scene's members, or a node among them with a
// geometry attribute (which may belong to another document).
bool KRudSceneUsesGeometry(const KRudScene& scene);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_INTERNAL_KRUDSCENEMEMBERS_H
