#include "rudfilesdk/formats/rud/read6/internal/rud6typereadreferences.h"

#include <new>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudlibrary.h"
#include "rudfilesdk/objectmodel/krudioevents.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

void AppendToPath(KString& path, const KString& name)
{
    if (!path.IsEmpty())
        path += "::";
    path += name;
}

// A document as a file names it: the document names from the outermost
// down.
struct KDocumentPath {
    KString mRootName;  // the outermost
    KString mPath;      // all of them, "::"-joined
    KString mParent;    // all but the last, "::"-joined
    KString mName;      // the last
};

// The document path of the current block: the values of a "DocumentPath"
// field (RUD 7 files), else a chain of nested "Document" fields, each
// field's text a name and its block the next level. Every block entered is
// left again.
KDocumentPath ReadDocumentPath(KRud& rud, KRudReferenceFormat format)
{
    KDocumentPath document;
    bool outermost = true;
    const auto visit = [&](const KString& name) {
        if (outermost)
            document.mRootName = name;
        outermost = false;
        document.mParent = document.mPath;
        AppendToPath(document.mPath, name);
        document.mName = name;
    };
    if (format == KRudReferenceFormat::eRUD7 && rud.FieldReadBegin("DocumentPath")) {
        for (int i = rud.FieldReadGetCount(); i > 0; --i)
            visit(KString(rud.FieldReadString()));
        rud.FieldReadEnd();
        return document;
    }
    int depth = 0;
    while (rud.FieldReadBegin("Document")) {
        visit(KString(rud.FieldReadString()));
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
    return document;
}

// "FilePathUrl" with its block: the object type and the referenced
// document. It is announced in RUD 6 files, and in RUD 7 files only when
// an external reference names its document.
void ReadReferencedDocument(KRud& rud, KRudDocument& owner,
                            const Rud6TypeReadReferences& references, KRudReferenceFormat format)
{
    KRudEventReferencedDocument event;
    event.mFilePathUrl = rud.FieldReadString();
    KString path;
    if (rud.FieldReadBlockBegin()) {
        event.mClassName = rud.FieldReadNamedString("ObjectType", "");
        KDocumentPath document = ReadDocumentPath(rud, format);
        event.mDocumentName = document.mName;
        event.mParentFullName = document.mParent;
        path = document.mPath;
        rud.FieldReadBlockEnd();
    }
    if (format == KRudReferenceFormat::eRUD6 || references.HasExternalReferenceInto(path))
        owner.Emit(event);
}

// "Reference" with its block: the object (RUD 7: an internal one by its id
// and name) and its document.
void ReadReference(KRud& rud, Rud6TypeReadReferences& references, KRudReferenceFormat format)
{
    const KString referenceName(rud.FieldReadString());
    const bool external = KString(rud.FieldReadString()) == "External";
    if (!rud.FieldReadBlockBegin())
        return;
    KString objectName;
    int64_t objectId = -1;
    if (rud.FieldReadBegin("Object")) {
        if (format == KRudReferenceFormat::eRUD7 && !external)
            objectId = rud.FieldReadLongLong();
        objectName = rud.FieldReadString();
        rud.FieldReadEnd();
    }
    const KDocumentPath document = ReadDocumentPath(rud, format);
    rud.FieldReadBlockEnd();
    references.AddReference(external, referenceName.Buffer(), objectName.Buffer(),
                            document.mRootName.Buffer(), document.mPath.Buffer(), objectId);
}

}  // namespace

Rud6TypeReadReferences::~Rud6TypeReadReferences()
{
    for (int i = 0; i < mReferences.GetCount(); ++i)
        delete mReferences[i];
}

void Rud6TypeReadReferences::AddReference(bool external, const char* referenceName,
                                          const char* objectName, const char* rootDocumentName,
                                          const char* documentPath, int64_t objectId)
{
    KRudReadReference* record = new (std::nothrow) KRudReadReference;
    if (!record)
        return;
    record->mReferenceName = referenceName;
    record->mObjectName = objectName;
    record->mRootDocumentName = rootDocumentName;
    record->mDocumentPath = documentPath;
    record->mObjectId = objectId;
    if (mReferences.Add(record) < 0) {
        delete record;
        return;
    }
    mByName.Insert(record->mReferenceName, record);
    SetExternal(*record, external);
}

void Rud6TypeReadReferences::SetExternal(KRudReadReference& record, bool external)
{
    if (record.mExternal == external)
        return;
    record.mExternal = external;
    auto* paths = mExternalPaths.Insert(record.mDocumentPath, 0).first;
    if (paths)
        paths->mValue += external ? 1 : -1;
}

void Rud6TypeReadReferences::ResolveReferences(KRudDocument* document, KRudDocument* other,
                                               bool forceExternal)
{
    if (!document || !other)
        return;
    // The documents under way, each with its path, whether its records are
    // external, its next member and the member that waits for its own
    // members to be bound first: documents nest as deep as a file has them.
    struct Open {
        KRudDocument* mDocument;
        KString mPath;
        bool mExternal;
        int mNextMember = 0;
        KRudObject* mWaiting = nullptr;
    };
    std::vector<Open> open;
    const auto enter = [&](KRudDocument* entered) {
        const bool external = forceExternal || document->GetRootDocument() != entered->GetRootDocument();
        open.push_back({entered, KString(), external});
        entered->GetPathToRootDocument(open.back().mPath);
    };
    enter(other);
    while (!open.empty()) {
        Open& last = open.back();
        KRudObject* object = last.mWaiting;
        last.mWaiting = nullptr;
        if (!object) {
            const KRudProperty root(last.mDocument->GetRootProperty());
            if (last.mNextMember >= root.GetSrcObjectCount()) {
                open.pop_back();
                continue;
            }
            object = root.GetSrcObject(last.mNextMember++);
            if (KRudDocument* subDocument = KRudCast<KRudDocument>(object)) {
                last.mWaiting = object;
                enter(subDocument);
                continue;
            }
        }
        const KString prefixedName = object->GetNameWithTypePrefix();
        for (int r = 0; r < mReferences.GetCount(); ++r) {
            KRudReadReference& record = *mReferences[r];
            // An internal record names an object of the file being read,
            // which the reader finds there; a document of the manager with
            // the same path is another one (the scene the file was written
            // from, say), whose object it must not take.
            if (record.mExternal && record.mDocumentPath == last.mPath &&
                record.mObjectName == prefixedName) {
                record.mObject = object;
                SetExternal(record, last.mExternal);
            }
        }
    }
}

bool Rud6TypeReadReferences::GetReference(const char* referenceName, KString& objectName,
                                          bool& external, KRudObject*& object) const
{
    const KRudReadReference* record = FindReference(referenceName);
    if (!record)
        return false;
    objectName = record->mObjectName;
    external = record->mExternal;
    object = record->mObject;
    return true;
}

const KRudReadReference* Rud6TypeReadReferences::FindReference(const char* referenceName) const
{
    const auto* entry = referenceName ? mByName.Find(KString(referenceName)) : nullptr;
    return entry ? entry->mValue : nullptr;
}

bool Rud6TypeReadReferences::HasExternalReferenceInto(const KString& documentPath) const
{
    const auto* paths = mExternalPaths.Find(documentPath);
    return paths && paths->mValue > 0;
}

const KRudReadReference* Rud6TypeReadReferences::FindUnresolvedExternal() const
{
    for (int i = 0; i < mReferences.GetCount(); ++i) {
        if (mReferences[i]->mExternal && !mReferences[i]->mObject)
            return mReferences[i];
    }
    return nullptr;
}

void KRudReadReferences(KRud& rud, KRudDocument& document, Rud6TypeReadReferences& references,
                        KRudReferenceFormat format)
{
    if (!rud.FieldReadBegin("References"))
        return;
    if (rud.FieldReadBlockBegin()) {
        const auto readReferences = [&] {
            while (rud.FieldReadBegin("Reference")) {
                ReadReference(rud, references, format);
                rud.FieldReadEnd();
            }
        };
        if (format == KRudReferenceFormat::eRUD7)
            readReferences();
        while (rud.FieldReadBegin("FilePathUrl")) {
            ReadReferencedDocument(rud, document, references, format);
            rud.FieldReadEnd();
        }
        if (format == KRudReferenceFormat::eRUD6)
            readReferences();
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReaderRudBase::ResolveReferences(KRudDocument& document,
                                          Rud6TypeReadReferences& references)
{
    const auto ownLibrary = [this](const KRudObject* other) {
        return other == mManager->GetRootLibrary() || other == mManager->GetSystemLibraries() ||
               other == mManager->GetUserLibraries();
    };
    const bool library = KRudCast<KRudLibrary>(&document) != nullptr;
    for (int i = 0; i < KRudSdkManager::GetDocumentCount(mManager); ++i) {
        KRudDocument* other = KRudCast<KRudDocument>(KRudSdkManager::GetDocument(mManager, i));
        if (!other || other == &document)
            continue;
        if (other->GetRootDocument() != document.GetRootDocument())
            references.ResolveReferences(&document, other, false);
        else if (library && KRudCast<KRudLibrary>(other) && !ownLibrary(other))
            references.ResolveReferences(&document, other, true);
    }
    if (references.FindUnresolvedExternal())
        mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
}

}  // namespace rudsdk_20102
