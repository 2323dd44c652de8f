// Internal header of the RUD plug-in: the references a file declares to
// objects of other documents, and their resolution.
#ifndef RUDFILESDK_RUDIOPLUGINS_RUD_RUD6TYPEREADREFERENCES_H
#define RUDFILESDK_RUDIOPLUGINS_RUD_RUD6TYPEREADREFERENCES_H

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/kredblacktree.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRud;
class KRudDocument;
class KRudObject;

// One "Reference" of a file: a name that object headers use ("ReferenceTo")
// for an object of a document, found by that document's path.
struct KRudReadReference {
    bool mExternal = false;     // declared "External", then set by the resolution
    KString mReferenceName;
    KString mObjectName;        // with its type prefix
    KString mRootDocumentName;  // the outermost document
    KString mDocumentPath;      // outermost to innermost, "::"-joined
    KRudObject* mObject = nullptr;
};

class Rud6TypeReadReferences {
public:
    Rud6TypeReadReferences() = default;
    Rud6TypeReadReferences(const Rud6TypeReadReferences&) = delete;
    Rud6TypeReadReferences& operator=(const Rud6TypeReadReferences&) = delete;
    virtual ~Rud6TypeReadReferences();

    void AddReference(bool external, const char* referenceName, const char* objectName,
                      const char* rootDocumentName, const char* documentPath);
    // Binds the records to the objects of other whose document path and
    // prefixed name they give, recursing into other's sub-documents; each
    // bound record is external when forceExternal or when the two documents
    // have different root documents.
    void ResolveReferences(KRudDocument* document, KRudDocument* other, bool forceExternal);
    // The first record of that name; false when there is none.
    bool GetReference(const char* referenceName, KString& objectName, bool& external,
                      KRudObject*& object) const;
    // The first external record still without an object, or null.
    const KRudReadReference* FindUnresolvedExternal() const;

private:
    KArrayTemplate<KRudReadReference*> mReferences;  // owned
    KRedBlackTree<KString, KRudReadReference*> mByName;  // the first record of each name
};

// Reads the "References" block of the current block: every "FilePathUrl"
// is announced on document's emitter with a KRudEventReferencedDocument,
// every "Reference" enters references.
void KRudReadReferences(KRud& rud, KRudDocument& document, Rud6TypeReadReferences& references);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_RUDIOPLUGINS_RUD_RUD6TYPEREADREFERENCES_H
