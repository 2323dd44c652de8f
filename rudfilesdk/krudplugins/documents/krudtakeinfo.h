#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDTAKEINFO_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDTAKEINFO_H

// KRudTakeInfo: the description of one take (one animation sequence) of a
// document: its names, comment, time spans, import offset, layers and
// thumbnail.
//
// Documents keep a list of them and look them up by mName; readers fill
// them from a file's takes, setting mImportName to the name read, and
// writers write the ones whose mSelect is set. The take info owns its layer
// entries but not its thumbnail.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

class KRudThumbnail;

struct KRudTimeSpan {
    KTime mStart;
    KTime mStop;
};

// One layer of a take.
struct KRudTakeLayerInfo {
    KString mName;
    int mId = 0;
};

class KRudTakeInfo {
public:
    // Selected, time spans [0, 0], import offset 0 of type 1, no layers,
    // no current layer, no thumbnail.
    KRudTakeInfo() = default;
    KRudTakeInfo(const KRudTakeInfo& other);
    // Every member; the layers become copies of other's and the thumbnail
    // is shared.
    KRudTakeInfo& operator=(const KRudTakeInfo& other);
    virtual ~KRudTakeInfo();

    // Replaces the layers by copies of from's, in order, and takes its
    // current layer.
    void CopyLayers(const KRudTakeInfo& from);

    KRudThumbnail* GetTakeThumbnail() const { return mTakeThumbnail; }
    // Not owned: the take info never destroys it.
    void SetTakeThumbnail(KRudThumbnail* thumbnail) { mTakeThumbnail = thumbnail; }

    KString mName;
    KString mImportName;
    KString mDescription;
    bool mSelect = true;
    KRudTimeSpan mLocalTimeSpan;
    KRudTimeSpan mReferenceTimeSpan;
    KTime mImportOffset;
    // How mImportOffset is applied.
    int mImportOffsetType = 1;
    // Owned entries.
    KArrayTemplate<KRudTakeLayerInfo*> mLayerInfoList;
    // Index into mLayerInfoList; -1 for none.
    int mCurrentLayer = -1;

private:
    KRudThumbnail* mTakeThumbnail = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDTAKEINFO_H
