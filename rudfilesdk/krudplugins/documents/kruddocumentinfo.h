#ifndef RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDDOCUMENTINFO_H
#define RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDDOCUMENTINFO_H

// KRudDocumentInfo: what a document says about itself.
//
// Six free texts (title, subject, author, keywords, revision, comment), a
// scene thumbnail, and as properties: the document's own URL, the URL of
// the document it came from, the URL of its embedded media, and two
// compounds "Original" and "LastSaved" that record which application
// (vendor, name, version) wrote the document first and last, and when
// ("DateTime_GMT"); "Original" also keeps the first file name. Readers fill
// it from a file's scene info and writers write it back.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudobject.h"
#include "rudfilesdk/objectmodel/krudproperty.h"

namespace rudsdk_20102 {

class KRudThumbnail;

class KRudDocumentInfo : public KRudObject {
    KRUD_OBJECT_DECLARE(KRudDocumentInfo)

public:
    // Not owned: the document info never destroys it.
    void SetSceneThumbnail(KRudThumbnail* thumbnail) { mSceneThumbnail = thumbnail; }
    KRudThumbnail* GetSceneThumbnail() const { return mSceneThumbnail; }

    // The six texts, the thumbnail pointer, then the property values.
    // Nothing when from is this object.
    void Copy(const KRudDocumentInfo& from);
    // Empties the texts, the thumbnail pointer, the application entries and
    // dates of "Original" and "LastSaved" and "DocumentEmbeddedUrl";
    // "DocumentUrl" and "SrcDocumentUrl" keep their values.
    void Clear();

    // Type 1: an instance sharing this object's properties; type 2: a new
    // object of the same name; either then receives Copy from this one.
    // Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    KRudDocumentInfo* TypedClone(KRudObject* container, int cloneType) const;

    // Written to files under "Title", "Subject", "Author", "Keywords",
    // "Revision" and "Comment".
    KString mTitle;
    KString mSubject;
    KString mAuthor;
    KString mKeywords;
    KString mRevision;
    KString mComment;

    // URL properties.
    KRudProperty mDocumentUrl;
    KRudProperty mSrcDocumentUrl;
    KRudProperty mDocumentEmbeddedUrl;
    // "Original" and its children.
    KRudProperty mOriginal;
    KRudProperty mOriginalApplicationVendor;
    KRudProperty mOriginalApplicationName;
    KRudProperty mOriginalApplicationVersion;
    KRudProperty mOriginalDateTimeGMT;
    KRudProperty mOriginalFileName;
    // "LastSaved" and its children.
    KRudProperty mLastSaved;
    KRudProperty mLastSavedApplicationVendor;
    KRudProperty mLastSavedApplicationName;
    KRudProperty mLastSavedApplicationVersion;
    KRudProperty mLastSavedDateTimeGMT;

protected:
    KRudDocumentInfo(KRudObjectRegistrar* manager, const char* name) : KRudObject(manager, name) {}
    ~KRudDocumentInfo() override = default;

    // Creates the properties, all empty (dates zero), in the order
    // "DocumentUrl", "SrcDocumentUrl", "Original" with "ApplicationVendor",
    // "ApplicationName", "ApplicationVersion", "DateTime_GMT", "FileName",
    // "LastSaved" with the first four of those, "DocumentEmbeddedUrl".
    // True.
    bool ConstructProperties(bool forceSet) override;

private:
    KRudThumbnail* mSceneThumbnail = nullptr;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_DOCUMENTS_KRUDDOCUMENTINFO_H
