/*
 * Copies and resets the state of one character slot. Construction runs Reset, and copy
 * construction does the same before assigning, so a copy starts with an invalid mPropertyLink.
 * Assignment transfers the limits value by value through CopyLimits and leaves the target's own
 * mPropertyLink in place; Reset is what clears it.
 */
#include "rudfilesdk/krudplugins/characters/krudcharacterlink.h"

namespace rudsdk_20102 {

namespace {

// The three flags are scratch space, filled by each getter and handed straight to the matching
// setter.
void CopyLimits(const KRudLimits& source, KRudLimits& target)
{
    bool x, y, z;
    target.SetActive(source.GetActive());
    source.GetMinEnabled(x, y, z);
    target.SetMinEnabled(x, y, z);
    source.GetMaxEnabled(x, y, z);
    target.SetMaxEnabled(x, y, z);
    target.SetMin(source.GetMin());
    target.SetMax(source.GetMax());
}

}  // namespace

// Reset does not replace the limit object, so its rotation kind is fixed here.
KRudCharacterLink::KRudCharacterLink() : mRLimits(nullptr, KRudLimits::eROTATION)
{
    Reset();
}

KRudCharacterLink::KRudCharacterLink(const KRudCharacterLink& other) : KRudCharacterLink()
{
    *this = other;
}

// A field added to the class must be added here and in Reset too, or copies will silently lose it.
KRudCharacterLink& KRudCharacterLink::operator=(const KRudCharacterLink& other)
{
    if (this == &other)
        return *this;
    mNode = other.mNode;
    mTemplateName = other.mTemplateName;
    mOffsetT = other.mOffsetT;
    mOffsetR = other.mOffsetR;
    mOffsetS = other.mOffsetS;
    mParentROffset = other.mParentROffset;
    mHasRotSpace = other.mHasRotSpace;
    CopyLimits(other.mRLimits, mRLimits);
    mPreRotation = other.mPreRotation;
    mPostRotation = other.mPostRotation;
    mRotOrder = other.mRotOrder;
    mAxisLen = other.mAxisLen;
    return *this;
}

void KRudCharacterLink::Reset()
{
    const KRudVector4 origin(0.0, 0.0, 0.0, 1.0);
    mNode = nullptr;
    mTemplateName.Clear();
    mOffsetT = origin;
    mOffsetR = origin;
    mOffsetS = KRudVector4(1.0, 1.0, 1.0, 1.0);
    mParentROffset = origin;
    mHasRotSpace = false;
    mRLimits.SetActive(false);
    mRLimits.SetMinEnabled(false, false, false);
    mRLimits.SetMaxEnabled(false, false, false);
    mRLimits.SetMin(origin);
    mRLimits.SetMax(origin);
    mPreRotation = origin;
    mPostRotation = origin;
    mRotOrder = 0;
    mAxisLen = 1.0;
    mPropertyLink = KRudProperty();
}

}  // namespace rudsdk_20102
