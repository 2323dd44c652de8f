/*
 * Steps through an object's properties, or its root property's sources of one class, by asking for
 * each item anew and keeping only the current position and a source count.
 */
#include "rudfilesdk/objectmodel/krudpropertyiterator.h"

#include "rudfilesdk/objectmodel/krudobject.h"

namespace rudsdk_20102 {

void KRudPropertyIterator::First()
{
    mProperty = mOwner ? mOwner->GetFirstProperty() : KRudProperty();
}

void KRudPropertyIterator::Next()
{
    if (mOwner && mProperty.IsValid())
        mProperty = mOwner->GetNextProperty(mProperty);
}

// mProperty is declared before mCount, so it is ready for counting here.
KRudSrcObjectIterator::KRudSrcObjectIterator(const KRudObject* object, const KRudClassId& classId)
    : mProperty(object ? KRudProperty(object->GetRootProperty()) : KRudProperty()),
      mClassId(classId),
      mCount(mProperty.GetSrcObjectCountOfClass(classId))
{
}

KRudObject* KRudSrcObjectIterator::First()
{
    mCount = mProperty.GetSrcObjectCountOfClass(mClassId);
    mIndex = 0;
    return Current();
}

KRudObject* KRudSrcObjectIterator::Next()
{
    // Stops at the count: with two sources the index runs 0, 1, 2 and stays there, returning null.
    if (mIndex < mCount)
        ++mIndex;
    return Current();
}

KRudObject* KRudSrcObjectIterator::Current() const
{
    return mIndex >= 0 && mIndex < mCount ? mProperty.GetSrcObjectOfClass(mClassId, mIndex)
                                          : nullptr;
}

}  // namespace rudsdk_20102
