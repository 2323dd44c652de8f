#include "rudfilesdk/objectmodel/krudsdkmanagerobjectlist.h"

#include <unordered_map>

#include "rudfilesdk/objectmodel/krudlisthead.h"

namespace rudsdk_20102 {

struct KRudSdkManagerObjectList::Index {
    std::unordered_map<const KRudObject*, int> mListed;
};

KRudSdkManagerObjectList::KRudSdkManagerObjectList() : mIndex(new Index()) {}

KRudSdkManagerObjectList::~KRudSdkManagerObjectList() { delete mIndex; }

bool KRudSdkManagerObjectList::Add(KRudObject* object) {
    if (mItems.Add(object) < 0) return false;
    ++mIndex->mListed[object];
    return true;
}

void KRudSdkManagerObjectList::DropLast() {
    const auto listed = mIndex->mListed.find(mItems.RemoveLast());
    if (--listed->second == 0) mIndex->mListed.erase(listed);
}

bool KRudSdkManagerObjectList::Remove(KRudObject* object) {
    const auto listed = mIndex->mListed.find(object);
    if (listed == mIndex->mListed.end()) return false;
    const auto matches = [&](int index) { return (*this)[index] == object; };
    int index = -1;
    if (listed->second == 1) {
        index = KRudFindOnlyMatch(0, GetCount(), matches);
    } else {
        for (int i = 0; i < GetCount() && index < 0; ++i) {
            if (matches(i)) index = i;
        }
    }
    KRudRemoveFromShorterSide(mItems, mHead, index);
    if (--listed->second == 0) mIndex->mListed.erase(listed);
    if (mHead > GetCount()) KRudDropListHead(mItems, mHead);
    return true;
}

}  // namespace rudsdk_20102
