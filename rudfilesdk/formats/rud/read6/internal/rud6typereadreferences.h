// Internal header of the RUD plug-in: the references a file declares to
// objects of other documents, and their resolution, for the RUD 6 and 7
// readers.
#ifndef RUDFILESDK_FORMATS_RUD_READ6_INTERNAL_RUD6TYPEREADREFERENCES_H
#define RUDFILESDK_FORMATS_RUD_READ6_INTERNAL_RUD6TYPEREADREFERENCES_H

#include <cstdint>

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
    int64_t mObjectId = -1;     // the id of an object of the file itself; -1 for none
};

class Rud6TypeReadReferences {
public:
    Rud6TypeReadReferences() = default;
    Rud6TypeReadReferences(const Rud6TypeReadReferences&) = delete;
    Rud6TypeReadReferences& operator=(const Rud6TypeReadReferences&) = delete;
    virtual ~Rud6TypeReadReferences();

    void AddReference(bool external, const char* referenceName, const char* objectName,
                      const char* rootDocumentName, const char* documentPath,
                      int64_t objectId = -1);
    // Binds the external records to the objects of other whose document
    // path and prefixed name they give, and those of other's sub-documents;
    // each bound record is external when forceExternal or when the two
    // documents have different root documents. Internal records are left
    // to the objects of the file itself.
    void ResolveReferences(KRudDocument* document, KRudDocument* other, bool forceExternal);
    // The first record of that name; false when there is none.
    bool GetReference(const char* referenceName, KString& objectName, bool& external,
                      KRudObject*& object) const;
    // The first record of that name, or null.
    const KRudReadReference* FindReference(const char* referenceName) const;
    // True when an external record names exactly that document path.
    bool HasExternalReferenceInto(const KString& documentPath) const;
    // The first external record still without an object, or null.
    const KRudReadReference* FindUnresolvedExternal() const;

private:
    // Keeps mExternalPaths in step with a record's external flag.
    void SetExternal(KRudReadReference& record, bool external);

    KArrayTemplate<KRudReadReference*> mReferences;  // owned
    KRedBlackTree<KString, KRudReadReference*> mByName;  // the first record of each name
    KRedBlackTree<KString, int> mExternalPaths;  // external records per document path
};

// How the versions store "References". RUD 6: the documents first, each
// announced, then the references; a document is named by a chain of nested
// "Document" fields, outermost first. RUD 7: the references first, an
// internal one with the id of the object before its name; then the
// documents, each announced only when an external reference names it; a
// document is also named by the values of a "DocumentPath" field.
enum class KRudReferenceFormat { eRUD6, eRUD7 };

// Reads the "References" block of the current block: every "Reference"
// enters references, every "FilePathUrl" is announced on document's
// emitter with a KRudEventReferencedDocument (RUD 7 files: when an
// external reference names its document).
void KRudReadReferences(KRud& rud, KRudDocument& document, Rud6TypeReadReferences& references,
                        KRudReferenceFormat format);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_READ6_INTERNAL_RUD6TYPEREADREFERENCES_H
