/*
 * Builds, copies, empties and clones the descriptive data of a document, which is held partly in
 * plain fields and partly in properties. ConstructProperties binds the property handles, and Clear
 * and Copy work on the values behind them. Copy moves both halves, and Clone relies on it to fill
 * a new object. A field added to the class has to be handled in Copy and Clear as well, since both
 * name the plain fields one by one.
 */
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"

#include <initializer_list>

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"
#include "rudfilesdk/objectmodel/krudtypes.h"
#include "rudfilesdk/objectmodel/ruddatetime.h"

namespace rudsdk_20102 {

namespace {

// Set takes its value by address, so creation and Clear share this one default date.
const rudDateTime kZeroDate;

// Finds or creates the child; a new child, or any child when forced, is
// written empty (a compound holds no value).
KRudProperty CreateChild(const KRudProperty& parent, const char* name, int dataTypeId,
                         bool forceSet)
{
    // URL children take this value too: what is neither a date nor a compound is written as a
    // KString.
    const KString empty;
    // Without forceSet, a child that was already there keeps its value: an existing "FileName"
    // keeps its text with false and is emptied with true.
    bool found = false;
    KRudProperty child = KRudProperty::Create(parent, name, KRudGetDataType(dataTypeId), "", true, &found);
    if (forceSet || !found) {
        if (dataTypeId == eDT_DATETIME)
            child.Set(&kZeroDate, eRUD_DATETIME, false);
        else if (dataTypeId != eDT_COMPOUND)
            child.Set(&empty, eRUD_KSTRING, false);
    }
    return child;
}

}  // namespace

KRudClassId KRudDocumentInfo::ClassId;

bool KRudDocumentInfo::ConstructProperties(bool forceSet)
{
    const KRudProperty root(GetRootProperty());
    mDocumentUrl = CreateChild(root, "DocumentUrl", eDT_URL, forceSet);
    mSrcDocumentUrl = CreateChild(root, "SrcDocumentUrl", eDT_URL, forceSet);

    // The compound must be bound before its children, which are created under it. "LastSaved"
    // reuses the same child names, so only the parent tells them apart.
    mOriginal = CreateChild(root, "Original", eDT_COMPOUND, forceSet);
    mOriginalApplicationVendor = CreateChild(mOriginal, "ApplicationVendor", eDT_KSTRING, forceSet);
    mOriginalApplicationName = CreateChild(mOriginal, "ApplicationName", eDT_KSTRING, forceSet);
    mOriginalApplicationVersion = CreateChild(mOriginal, "ApplicationVersion", eDT_KSTRING, forceSet);
    mOriginalDateTimeGMT = CreateChild(mOriginal, "DateTime_GMT", eDT_DATETIME, forceSet);
    mOriginalFileName = CreateChild(mOriginal, "FileName", eDT_KSTRING, forceSet);

    mLastSaved = CreateChild(root, "LastSaved", eDT_COMPOUND, forceSet);
    mLastSavedApplicationVendor = CreateChild(mLastSaved, "ApplicationVendor", eDT_KSTRING, forceSet);
    mLastSavedApplicationName = CreateChild(mLastSaved, "ApplicationName", eDT_KSTRING, forceSet);
    mLastSavedApplicationVersion = CreateChild(mLastSaved, "ApplicationVersion", eDT_KSTRING, forceSet);
    mLastSavedDateTimeGMT = CreateChild(mLastSaved, "DateTime_GMT", eDT_DATETIME, forceSet);

    mDocumentEmbeddedUrl = CreateChild(root, "DocumentEmbeddedUrl", eDT_URL, forceSet);
    return true;
}

void KRudDocumentInfo::Copy(const KRudDocumentInfo& from)
{
    if (&from == this)
        return;
    mTitle = from.mTitle;
    mSubject = from.mSubject;
    mAuthor = from.mAuthor;
    mKeywords = from.mKeywords;
    mRevision = from.mRevision;
    mComment = from.mComment;
    mSceneThumbnail = from.mSceneThumbnail;
    // The property handles are not assigned above; values are copied instead, so this object's
    // handles stay bound to its own properties.
    CopyPropertiesFrom(from);
}

void KRudDocumentInfo::Clear()
{
    for (KString* text : {&mTitle, &mSubject, &mAuthor, &mKeywords, &mRevision, &mComment})
        text->Clear();
    mSceneThumbnail = nullptr;
    const KString empty;
    for (KRudProperty* text :
         {&mOriginalApplicationVendor, &mOriginalApplicationName, &mOriginalApplicationVersion,
          &mOriginalFileName, &mLastSavedApplicationVendor, &mLastSavedApplicationName,
          &mLastSavedApplicationVersion, &mDocumentEmbeddedUrl})
        text->Set(&empty, eRUD_KSTRING);
    for (KRudProperty* date : {&mOriginalDateTimeGMT, &mLastSavedDateTimeGMT})
        date->Set(&kZeroDate, eRUD_DATETIME);
}

KRudObject* KRudDocumentInfo::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    // The texts and the thumbnail pointer are not properties, so even an instance that shares
    // properties needs Copy to receive them.
    if (KRudDocumentInfo* info = KRudCast<KRudDocumentInfo>(clone))
        info->Copy(*this);
    return clone;
}

KRudDocumentInfo* KRudDocumentInfo::TypedClone(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
