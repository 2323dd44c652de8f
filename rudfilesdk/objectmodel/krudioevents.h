#ifndef RUDFILESDK_OBJECTMODEL_KRUDIOEVENTS_H
#define RUDFILESDK_OBJECTMODEL_KRUDIOEVENTS_H

// Events the file readers and writers emit around an import or an export and
// when a file refers to another document. The import and export events carry
// the document read or written (null when the sender had none); the
// referenced-document event describes the document a file refers to, so that
// a listener can load it.

#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/objectmodel/krudevents.h"

namespace rudsdk_20102 {

class KRudDocument;

// What the import and export events carry.
class KRudDocumentEventData {
public:
    explicit KRudDocumentEventData(KRudDocument* document = nullptr) : mDocument(document) {}
    KRudDocument* GetDocument() const { return mDocument; }

private:
    KRudDocument* mDocument;
};

// A document that a file refers to: its name, the class name of its object
// type, the path of the documents above it ("::"-joined, outermost first)
// and the URL of the file that holds it.
struct KRudExternalDocumentInfo {
    KString mDocumentName;
    KString mClassName;
    KString mParentFullName;
    KString mFilePathUrl;
};

class KRudEventPreImport : public krudevents::KRudEvent<KRudEventPreImport>,
                           public KRudDocumentEventData {
public:
    using KRudDocumentEventData::KRudDocumentEventData;
    static const char* GetStaticEventName() { return "KRudEventPreImport"; }
};

class KRudEventPostImport : public krudevents::KRudEvent<KRudEventPostImport>,
                            public KRudDocumentEventData {
public:
    using KRudDocumentEventData::KRudDocumentEventData;
    static const char* GetStaticEventName() { return "KRudEventPostImport"; }
};

class KRudEventReferencedDocument : public krudevents::KRudEvent<KRudEventReferencedDocument>,
                                    public KRudExternalDocumentInfo {
public:
    static const char* GetStaticEventName() { return "KRudEventReferencedDocument"; }
};

class KRudEventPreExport : public krudevents::KRudEvent<KRudEventPreExport>,
                           public KRudDocumentEventData {
public:
    using KRudDocumentEventData::KRudDocumentEventData;
    static const char* GetStaticEventName() { return "KRudEventPreExport"; }
};

class KRudEventPostExport : public krudevents::KRudEvent<KRudEventPostExport>,
                            public KRudDocumentEventData {
public:
    using KRudDocumentEventData::KRudDocumentEventData;
    static const char* GetStaticEventName() { return "KRudEventPostExport"; }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_OBJECTMODEL_KRUDIOEVENTS_H
