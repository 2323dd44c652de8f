#include "rudfilesdk/objectmodel/krudsdkmanagerobjectlist.h"

namespace rudsdk_20102 {

bool KRudSdkManagerObjectList::Remove(KRudObject* object) {
    return mItems.RemoveFirstOf(object);
}

}  // namespace rudsdk_20102
