/*
 * Tells whether a scene still holds an object, judged by the destinations its root property is
 * connected to.
 */
#include "rudfilesdk/io/internal/krudreadleftovers.h"

#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

bool KRudIsHeldBy(const KRudScene& scene, const KRudObject& object)
{
    const KRudProperty root(object.GetRootProperty());
    const int count = root.GetDstObjectCountOfClass(KRudObject::ClassId);
    for (int i = 0; i < count; ++i) {
        const KRudObject* destination = root.GetDstObjectOfClass(KRudObject::ClassId, i);
        // One match is enough: the scene itself, or an object whose document is the scene.
        if (destination == &scene || destination->GetDocument() == &scene)
            return true;
    }
    return false;
}

}  // namespace rudsdk_20102
