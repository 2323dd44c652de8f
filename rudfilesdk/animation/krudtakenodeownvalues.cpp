// KRudTakeNodeContainer: writes of an object's own values that need none
// of the questions and take look-ups of the full write path.

#include "rudfilesdk/animation/krudtakenodecontainer.h"

#include "rudfilesdk/objectmodel/krudpropertypage.h"

namespace rudsdk_20102 {

void KRudTakeNodeContainer::WriteOwnValue(KRudProperty& property, const void* value, int type,
                                          bool answersAsContainer)
{
    // What the full path does for such a write: the question before it is
    // answered true, the value is written (an equal inherited one changes
    // nothing), and the write is announced; while the default take is not
    // made, nor any other, a name that is not the root's looks at no take.
    const KRudPropertyHandle& handle = property.GetHandle();
    if (answersAsContainer && mDefaultTakeDeferred && mTakeNodes.GetCount() == 0 &&
        property.IsValid() && handle.GetPage()->GetOwner() == static_cast<KRudPropertyOwner*>(this)) {
        KRudPropertyHandle written = handle;
        written.Set(value, type, true);
        AnnounceValueSet(&property);
        return;
    }
    property.Set(value, type);
}

}  // namespace rudsdk_20102
