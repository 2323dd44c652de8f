#include "rudfilesdk/objectmodel/krudsdkmanagerobjectlist.h"

namespace rudsdk_20102 {

bool KRudSdkManagerObjectList::Remove(KRudObject* object) {
    const int position = mItems.FirstPositionOf(object);
    if (position < 0) return false;
    mItems.RemoveAt(position);
    return true;
}

}  // namespace rudsdk_20102
