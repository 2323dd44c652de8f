/*
 * Reads the "References" block of a RUD stream into records naming objects of other documents,
 * then binds those records to live objects. KRudReadReferences drives the read: a "FilePathUrl"
 * becomes an event emitted on the document, a "Reference" becomes a record through AddReference.
 * ResolveReferences matches records by document path and prefixed object name, so it has work to
 * do only after the read. GetReference and FindUnresolvedExternal then report what was bound; a
 * record without a match keeps a null object.
 */
#include "rudfilesdk/rudioplugins/rud/rud6typereadreferences.h"

#include <new>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/krudplugins/kruddocument.h"
#include "rudfilesdk/objectmodel/krudioevents.h"

namespace rudsdk_20102 {

namespace {

// The separator goes in only before a second name: "A" then "B" gives "A::B", with no leading
// "::".
void AppendToPath(KString& path, const KString& name)
{
    if (!path.IsEmpty())
        path += "::";
    path += name;
}

// Walks a chain of nested "Document" fields, outermost first, giving visit
// each document's name, and leaves every block it entered.
template <class Visit>
void ReadDocumentChain(KRud& rud, Visit visit)
{
    // Counts only the blocks entered, so the closing loop leaves exactly those and the reader ends
    // where it started.
    int depth = 0;
    // Each pass looks inside the block entered by the pass before, so the loop goes down one level
    // at a time and does not read siblings.
    while (rud.FieldReadBegin("Document")) {
        visit(KString(rud.FieldReadString()));
        // A "Document" without a block ends the chain. Its name has been visited, but it is not in
        // depth, so its field is closed here.
        if (!rud.FieldReadBlockBegin()) {
            rud.FieldReadEnd();
            break;
        }
        ++depth;
    }
    for (; depth > 0; --depth) {
        rud.FieldReadBlockEnd();
        rud.FieldReadEnd();
    }
}

// "FilePathUrl" with its block: the object type and the chain of nested
// "Document" fields down to the referenced document.
void ReadReferencedDocument(KRud& rud, KRudEventReferencedDocument& event)
{
    event.mFilePathUrl = rud.FieldReadString();
    if (!rud.FieldReadBlockBegin())
        return;
    event.mClassName = rud.FieldReadNamedString("ObjectType", "");
    ReadDocumentChain(rud, [&event](const KString& name) {
        // The visitor cannot tell which name is the last, so a name moves to the parent path only
        // when a deeper one arrives. The chain A, B, C leaves "C" as the document and "A::B" as
        // its parent path.
        if (!event.mDocumentName.IsEmpty())
            AppendToPath(event.mParentFullName, event.mDocumentName);
        event.mDocumentName = name;
    });
    rud.FieldReadBlockEnd();
}

// "Reference" with its block: the object and its document chain.
void ReadReference(KRud& rud, Rud6TypeReadReferences& references)
{
    const KString referenceName(rud.FieldReadString());
    const bool external = KString(rud.FieldReadString()) == "External";
    // A reference without a block adds no record; the caller still ends the field.
    if (!rud.FieldReadBlockBegin())
        return;
    const KString objectName = rud.FieldReadNamedString("Object", "");
    KString rootName;
    KString path;
    bool outermost = true;
    ReadDocumentChain(rud, [&](const KString& name) {
        // A flag, not a test for an empty rootName, marks the outermost level, so an empty
        // outermost name is not replaced by the next one.
        if (outermost)
            rootName = name;
        outermost = false;
        AppendToPath(path, name);
    });
    rud.FieldReadBlockEnd();
    references.AddReference(external, referenceName.Buffer(), objectName.Buffer(),
                            rootName.Buffer(), path.Buffer());
}

}  // namespace

Rud6TypeReadReferences::~Rud6TypeReadReferences()
{
    // mByName holds the same pointers, so the records are deleted through the array alone.
    for (int i = 0; i < mReferences.GetCount(); ++i)
        delete mReferences[i];
}

void Rud6TypeReadReferences::AddReference(bool external, const char* referenceName,
                                          const char* objectName, const char* rootDocumentName,
                                          const char* documentPath)
{
    KRudReadReference* record = new (std::nothrow) KRudReadReference;
    if (!record)
        return;
    record->mExternal = external;
    record->mReferenceName = referenceName;
    record->mObjectName = objectName;
    record->mRootDocumentName = rootDocumentName;
    record->mDocumentPath = documentPath;
    // The array is the owner. When it does not take the record, the record is freed before the
    // name index can point to it.
    if (mReferences.Add(record) < 0) {
        delete record;
        return;
    }
    mByName.Insert(record->mReferenceName, record);
}

void Rud6TypeReadReferences::ResolveReferences(KRudDocument* document, KRudDocument* other,
                                               bool forceExternal)
{
    if (!document || !other)
        return;
    // Recomputed at each recursion level, by comparing the root document pointers.
    const bool external = forceExternal || document->GetRootDocument() != other->GetRootDocument();
    KString otherPath;
    other->GetPathToRootDocument(otherPath);
    const KRudProperty root(other->GetRootProperty());
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        KRudObject* object = root.GetSrcObject(i);
        // A sub-document is searched first and then still compared as an object itself, since a
        // record may name it too.
        if (KRudDocument* subDocument = KRudCast<KRudDocument>(object))
            ResolveReferences(document, subDocument, forceExternal);
        const KString prefixedName = object->GetNameWithTypePrefix();
        // The loop does not stop at a match, because several records may name the same object.
        for (int r = 0; r < mReferences.GetCount(); ++r) {
            KRudReadReference& record = *mReferences[r];
            // The path must equal the "::"-joined text built while reading; the name alone would
            // mix up equally named objects of different documents.
            if (record.mDocumentPath == otherPath && record.mObjectName == prefixedName) {
                record.mObject = object;
                record.mExternal = external;
            }
        }
    }
}

// On false the outputs are left untouched. True does not mean bound: object is null for a record
// that has not been resolved.
bool Rud6TypeReadReferences::GetReference(const char* referenceName, KString& objectName,
                                          bool& external, KRudObject*& object) const
{
    const auto* entry = referenceName ? mByName.Find(KString(referenceName)) : nullptr;
    if (!entry)
        return false;
    objectName = entry->mValue->mObjectName;
    external = entry->mValue->mExternal;
    object = entry->mValue->mObject;
    return true;
}

const KRudReadReference* Rud6TypeReadReferences::FindUnresolvedExternal() const
{
    for (int i = 0; i < mReferences.GetCount(); ++i) {
        if (mReferences[i]->mExternal && !mReferences[i]->mObject)
            return mReferences[i];
    }
    return nullptr;
}

void KRudReadReferences(KRud& rud, KRudDocument& document, Rud6TypeReadReferences& references)
{
    if (!rud.FieldReadBegin("References"))
        return;
    if (rud.FieldReadBlockBegin()) {
        while (rud.FieldReadBegin("FilePathUrl")) {
            // A fresh event for each field keeps one parent path from running into the next.
            KRudEventReferencedDocument event;
            ReadReferencedDocument(rud, event);
            rud.FieldReadEnd();
            // Emitted after the field is closed, so handlers run with the reader already outside
            // it.
            document.Emit(event);
        }
        while (rud.FieldReadBegin("Reference")) {
            ReadReference(rud, references);
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

}  // namespace rudsdk_20102
