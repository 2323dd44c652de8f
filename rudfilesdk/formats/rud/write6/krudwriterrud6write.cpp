// The RUD 6 writer's main write: the sections of the file in their order,
// with the document description, the references, the password, the
// "Version5" settings and the summary.

#include <optional>
#include <utility>
#include <vector>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakelist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudwriterfile.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/write6/internal/krudwriterrud6.h"
#include "rudfilesdk/formats/rud/write6/internal/rud6typewritetables.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/characters/krudcharacter.h"
#include "rudfilesdk/krudplugins/characters/krudconstraint.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudlibrary.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/krudplugins/shading/krudvideo.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

const char kDashes66[] = "------------------------------------------------------------------";

// The documents from the root document down to document, as nested
// "Document" fields of their names.
void WriteDocumentChain(KRud& rud, const KArrayTemplate<KRudObject*>& chain, int from)
{
    for (int i = from; i < chain.GetCount(); ++i) {
        rud.FieldWriteBegin("Document");
        rud.FieldWriteKString(chain[i]->GetNameOnly());
        rud.FieldWriteBlockBegin();
    }
    for (int i = from; i < chain.GetCount(); ++i) {
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
}

}  // namespace

bool KRudWriterRud6::Write(KRudDocument* document, KRudStreamOptions* options, KRud* file)
{
    // The writer's own file holds one write: another would add to it.
    if (!file && (mWritten || mWriteFailed)) {
        mError.SetLastErrorID(eFILE_NOT_CREATED);
        return false;
    }
    if (!document) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        if (!file && mFileObject)
            mWriteFailed = true;
        return false;
    }
    mScene = KRudCast<KRudScene>(document);
    KRud* const ownFile = mFileObject;
    // What the write changes in the document comes back when it ends,
    // however it ends.
    if (mScene)
        mPreparation.Begin(*mScene);
    KDocumentChanges changes;
    bool ok = RunGuarded([&] { return WriteDocument(*document, options, file, changes); });
    mFileObject = ownFile;
    if (!file && mFileObject)
        (ok ? mWritten : mWriteFailed) = true;
    mWriteOptions = nullptr;
    ok = RunGuarded([&] {
        UndoDocumentChanges(*document, changes);
        return ok;
    });
    if (mScene) {
        ok = RunGuarded([&] {
            mPreparation.End();
            return ok;
        });
    }
    return ok;
}

bool KRudWriterRud6::WriteDocument(KRudDocument& document, KRudStreamOptions* options, KRud* file,
                                   KDocumentChanges& changes)
{
    bool ok = true;
    mObjectHierarchy = std::make_unique<Rud6TypeObjectHierarchy>();
    FlattenSubDocuments(document, *mObjectHierarchy, true);

    // A motion-only write writes no geometry, media nor settings; the
    // options it switches come back when it ends.
    const KRudWriteOptionsInUse inUse(mManager, options);
    mWriteOptions = inUse.Get();
    std::optional<KRudExportOptionsScope> motionOptions;
    if (inUse.IsMotion()) {
        motionOptions.emplace();
        motionOptions->SetAll(false);
        motionOptions->Set(KRudExportOptionsScope::eANIMATION, true);
    }
    if (!mWriteOptions) {
        mError.SetLastErrorID(eSTREAM_OPTIONS_NOT_SET);
        ok = false;
    }

    if (file) {
        mFileObject = file;
    } else if (!mFileObject) {
        mError.SetLastErrorID(eFILE_NOT_CREATED);
        ok = false;
    }
    // The files name a layer element's materials and textures among its
    // node's: they are connected for the write, and let go after.
    if (mScene) {
        mPreparation.RecordLayerConnections(*mScene);
        mScene->ConnectMaterials();
        mScene->ConnectTextures();
    }
    // Media are written as videos; those made for this write go with it,
    // and the textures they named get their own media names back, so that
    // the scene comes back as it was.
    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudTexture>(&document); ++i) {
        KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(&document, i);
        changes.mMediaNames.emplace_back(texture, texture->GetMediaName());
    }
    document.ConnectVideos(&changes.mMadeVideos);
    mWriteModels = KRudExportOption(kRudExportModel, true);
    ListGeometryShapes(document);

    // Each step runs only while every one before it succeeded.
    const auto step = [&](auto write) {
        if (!ok)
            return;
        write();
        if (FieldFileFailed()) {
            KRudSetWriteFailure(*mFileObject, mError);
            ok = false;
        }
    };
    step([&] { WriteDocumentDescription(document); });
    mReferences = std::make_unique<Rud6TypeWriteReferences>();
    step([&] { WriteReferences(document); });
    if (ok) {
        Rud6TypeDefinition definitions;
        CountObjectTypes(document, definitions);
        step([&] { WriteDefinitions(definitions); });
        step([&] { WriteObjects(document, definitions); });
        // A scene embedded in another file's block is guarded by that
        // file's password.
        if (!file)
            step([&] { ok = KRudWriteExportPassword(*mFileObject, mError); });
        step([&] { WriteConnections(document); });
        step([&] { WriteTakes(document); });
    }
    if (mScene && KRudExportOption(kRudExportGlobalSettings, true))
        step([&] { WriteVersion5Settings(*mScene); });

    if (!file && mFileObject) {
        mFileObject->ProjectCloseSection();
        if (ok && mScene)
            step([&] { WriteSummary(*mScene); });
    }
    return ok;
}

void KRudWriterRud6::UndoDocumentChanges(KRudDocument& document, const KDocumentChanges& changes)
{
    for (int i = 0; i < changes.mMadeVideos.GetCount(); ++i)
        changes.mMadeVideos[i]->Destroy();
    for (const auto& [texture, mediaName] : changes.mMediaNames) {
        if (!(texture->GetMediaName() == mediaName))
            texture->SetMediaName(mediaName.Buffer());
    }
    RestoreObjectHierarchy(document);
}

bool KRudWriterRud6::FieldFileFailed() const { return mFileObject->GetLastErrorID() != -1; }

void KRudWriterRud6::FlattenSubDocuments(KRudDocument& document, Rud6TypeObjectHierarchy& table,
                                         bool top)
{
    // The documents under way, each with the next of its sub-documents:
    // documents nest as deep as a file has them, and a document's members
    // are recorded once its sub-documents' are.
    struct Open {
        KRudDocument* mDocument;
        int mSubDocuments;
        int mNext;
    };
    std::vector<Open> open{{&document, KRudObject::GetSrcObjectCount<KRudDocument>(&document), 0}};
    while (!open.empty()) {
        Open& last = open.back();
        if (last.mNext < last.mSubDocuments) {
            KRudDocument* sub = KRudObject::GetSrcObject<KRudDocument>(last.mDocument, last.mNext++);
            open.push_back({sub, KRudObject::GetSrcObjectCount<KRudDocument>(sub), 0});
            continue;
        }
        KRudDocument* done = last.mDocument;
        open.pop_back();
        if (done != &document || !top)
            RecordSubDocumentMembers(*done, table);
    }
    if (!top)
        return;
    for (int i = 0; i < table.GetCount(); ++i) {
        const Rud6TypeObjectHierarchy::Record& record = table.GetRecord(i);
        record.mObject->SetNameAndInitialName(record.mQualifiedName.Buffer());
        document.AddMember(record.mObject);
    }
}

void KRudWriterRud6::RecordSubDocumentMembers(KRudDocument& document, Rud6TypeObjectHierarchy& table)
{
    KString path;
    document.GetPathToRootDocument(path);
    const int separator = path.Find("::");
    path = separator >= 0 ? path.MidToEnd(separator + 2) : KString();
    const KRudProperty members(document.GetRootProperty());
    for (int i = members.GetSrcObjectCount() - 1; i >= 0; --i) {
        KRudObject* object = members.GetSrcObject(i);
        KString qualified = path;
        qualified += "::";
        qualified += object->GetNameOnly();
        // Recorded before it leaves: a record that cannot be made leaves
        // the member where it was.
        table.Add({object, &document, KString(object->GetName()),
                   KString(object->GetInitialName()), qualified});
        document.RemoveMember(object);
    }
}

void KRudWriterRud6::RestoreObjectHierarchy(KRudDocument& document)
{
    if (!mObjectHierarchy)
        return;
    // Last record first: each document gets its members back in their
    // order.
    for (int i = mObjectHierarchy->GetCount() - 1; i >= 0; --i) {
        const Rud6TypeObjectHierarchy::Record& record = mObjectHierarchy->GetRecord(i);
        record.mObject->SetNameAndInitialName(record.mFormerInitialName.Buffer());
        record.mObject->SetName(record.mFormerName.Buffer());
        document.RemoveMember(record.mObject);
        record.mDocument->AddMember(record.mObject);
    }
    // Given back once: a later write that fails before it records anything
    // must not give these back again.
    mObjectHierarchy.reset();
}

void KRudWriterRud6::WriteSectionComments(const char* title)
{
    KRud& rud = *mFileObject;
    rud.WriteComment("");
    rud.WriteComment(title);
    rud.WriteComment(kDashes66);
    rud.WriteComment("");
}

void KRudWriterRud6::WriteDocumentDescription(KRudDocument& document)
{
    KRud& rud = *mFileObject;
    WriteSectionComments(" Document Description");
    rud.FieldWriteBegin("Document");
    rud.FieldWriteBlockBegin();
    rud.FieldWriteNamedString("Name", document.GetName());
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud6::WriteReferences(KRudDocument& document)
{
    KRud& rud = *mFileObject;
    WriteSectionComments(" Document References");
    rud.FieldWriteBegin("References");
    rud.FieldWriteBlockBegin();
    KArrayTemplate<KRudObject*> documents;
    document.GetReferencedDocuments(documents);
    KArrayTemplate<KRudObject*> chain;
    for (KRudObject* object : documents) {
        auto* referenced = static_cast<KRudDocument*>(object);
        const KRudDocumentInfo* info = referenced->GetDocumentInfo();
        KString url;
        if (info)
            info->mDocumentUrl.Get(&url, eRUD_KSTRING);
        if (url.IsEmpty())
            continue;
        rud.FieldWriteBegin("FilePathUrl");
        rud.FieldWriteKString(rud.GetRelativePath(KRudPathGetFullPath(url.Buffer()).Buffer()));
        rud.FieldWriteBlockBegin();
        rud.FieldWriteString(referenced->Is(KRudLibrary::ClassId)
                                 ? "Library"
                                 : referenced->GetRuntimeClassId().GetRudFileTypeName(true));
        KRudDocument::GetDocumentChain(referenced, chain, true);
        WriteDocumentChain(rud, chain, 0);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }
    int counter = 0;
    KArrayTemplate<KRudObject*> objects;
    for (KRudObject* object : documents) {
        auto* referenced = static_cast<KRudDocument*>(object);
        KRudDocument::GetDocumentChain(referenced, chain, true);
        const bool internal = chain.Find(&document) >= 0;
        document.GetReferencedObjects(referenced, objects);
        for (KRudObject* instantiated : objects) {
            KString name("Reference_");
            name.AppendInt(++counter);
            mReferences->Add(instantiated, name.Buffer());
            rud.FieldWriteBegin("Reference");
            rud.FieldWriteKString(name);
            rud.FieldWriteString(internal ? "Internal" : "External");
            rud.FieldWriteBlockBegin();
            rud.FieldWriteBegin("Object");
            rud.FieldWriteKString(instantiated->GetNameWithTypePrefix());
            rud.FieldWriteBlockBegin();
            rud.FieldWriteBlockEnd();
            rud.FieldWriteEnd();
            WriteDocumentChain(rud, chain, 0);
            rud.FieldWriteBlockEnd();
            rud.FieldWriteEnd();
        }
    }
    rud.FieldWriteBlockEnd();
    rud.FieldWriteEnd();
}

void KRudWriterRud6::WriteVersion5Settings(KRudScene& scene)
{
    KRud& rud = *mFileObject;
    rud.WriteComment("Version 5 settings");
    rud.WriteComment(kDashes66);
    rud.WriteComment("");
    KRudWriteVersion5Settings(rud, scene);
}

void KRudWriterRud6::WriteSummary(KRudScene& scene)
{
    KRudWriteSceneSummary(*mFileObject, scene, KRudObject::GetSrcObjectCount<KRudConstraint>(&scene),
                          0, this);
}

}  // namespace rudsdk_20102
