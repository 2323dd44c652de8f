/*
 * Copies and destroys take descriptions, which own their layer entries through raw pointers.
 * Construction from another take goes through assignment, which leaves the layers to CopyLayers,
 * so deep copying is written once.
 */
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"

namespace rudsdk_20102 {

KRudTakeInfo::KRudTakeInfo(const KRudTakeInfo& other)
{
    *this = other;
}

KRudTakeInfo& KRudTakeInfo::operator=(const KRudTakeInfo& other)
{
    if (this == &other)
        return *this;
    mName = other.mName;
    mImportName = other.mImportName;
    mDescription = other.mDescription;
    mSelect = other.mSelect;
    mLocalTimeSpan = other.mLocalTimeSpan;
    mReferenceTimeSpan = other.mReferenceTimeSpan;
    mImportOffset = other.mImportOffset;
    mImportOffsetType = other.mImportOffsetType;
    // Only the pointer is copied, so both takes then refer to the same thumbnail.
    mTakeThumbnail = other.mTakeThumbnail;
    CopyLayers(other);
    return *this;
}

KRudTakeInfo::~KRudTakeInfo()
{
    mLayerInfoList.DeleteAllAndClear();
}

void KRudTakeInfo::CopyLayers(const KRudTakeInfo& from)
{
    // Without this check, clearing the list would destroy the very layers about to be copied.
    if (this == &from)
        return;
    mLayerInfoList.DeleteAllAndClear();
    for (const KRudTakeLayerInfo* layer : from.mLayerInfoList) {
        KRudTakeLayerInfo* copy = new KRudTakeLayerInfo(*layer);
        // A negative result means the list did not take the entry, so nothing else would free it.
        if (mLayerInfoList.Add(copy) < 0)
            delete copy;
    }
    mCurrentLayer = from.mCurrentLayer;
}

}  // namespace rudsdk_20102
