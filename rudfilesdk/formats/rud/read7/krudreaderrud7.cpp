// The RUD 7 reader's frame: opening, the read options, the main read with
// its steps in their order, and the "Documents" section.

#include "rudfilesdk/formats/rud/read7/internal/krudreaderrud7.h"

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlocalescope.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudmeshblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudxrefscope.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudcallscope.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/formats/rud/read6/internal/rud6typereadreferences.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudclassregistry.h"
#include "rudfilesdk/objectmodel/krudioevents.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// An option counts as on when there is no settings instance, and true is also the fallback passed
// for the option itself. A step is left out only when the settings say so.
bool OptionOn(const char* option)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    return !settings || settings->GetBoolProp(option, true);
}

}  // namespace

// The property rules go to the property reader as it is built, while the geometry rules are a
// pointer in the base, set once the base exists. Together they make the shared reading code follow
// RUD 7.
KRudReaderRud7::KRudReaderRud7(KRudSdkManager& manager, KRudImporter* importer, int formatIndex)
    : KRudReaderRudBase(manager, importer, formatIndex),
      mPropertyReader(manager, mError, kRudPropertyRules7)
{
    mGeometryRules = &kRudGeometryRules7;
}

// The scene info read at opening still belongs to the reader if no read has handed it to a
// document. DoRead clears the pointer when it does, so nothing is destroyed twice.
KRudReaderRud7::~KRudReaderRud7()
{
    if (mPendingDocumentInfo)
        mPendingDocumentInfo->Destroy();
    mTemplates.Clear();
}

// ---------------------------------------------------------------- opening

void KRudReaderRud7::PrepareFieldFile(KRud& rud)
{
    rud.SetRud7Mode(true);
}

// The scene info stands in the header but belongs to a document that is not known yet, so it waits
// in mPendingDocumentInfo for DoRead. A second opening destroys the one left from the first. A
// header without scene info is no failure: the result is true either way.
bool KRudReaderRud7::ReadHeaderExtension(KRud& /*rud*/)
{
    if (mPendingDocumentInfo)
        mPendingDocumentInfo->Destroy();
    mPendingDocumentInfo = ReadSceneInfo();
    return true;
}

// The flags are set first because DoFileOpen already runs mOpenInfo.Read before it returns.
bool KRudReaderRud7::DoFileOpenWithFlags(const char* fileName, int flags)
{
    mOpenInfo.SetFlags(flags);
    return DoFileOpen(fileName);
}

// mRud is used only once the base has opened the file. What mOpenInfo gathers here later answers
// GetAxisInfo and DoGetStatistics, with no further reading in those calls.
bool KRudReaderRud7::DoFileOpen(const char* fileName)
{
    if (!KRudReaderRudBase::DoFileOpen(fileName))
        return false;
    mOpenInfo.Read(*mRud, *mManager, mPropertyReader);
    return true;
}

bool KRudReaderRud7::GetAxisInfo(KRudAxisSystem* axisSystem, KRudSystemUnit* systemUnit)
{
    return mOpenInfo.GetAxisInfo(axisSystem, systemUnit);
}

bool KRudReaderRud7::DoGetStatistics(KRudStatistics* statistics)
{
    return mOpenInfo.GetStatistics(statistics);
}

// ---------------------------------------------------------------- read options

KRudStreamOptionsRudReader* KRudReaderRud7::DoGetReadOptions(KRud* embedded, bool parseFile)
{
    // The options receive a clone of the pending info. The original stays with the reader, since
    // DoRead still has to give it to the document.
    KRudStreamOptionsRudReader* options = KRudReaderRudBase::DoGetReadOptions(embedded, parseFile);
    if (options && mPendingDocumentInfo)
        options->SetDocumentInfo(mPendingDocumentInfo->TypedClone(nullptr, 2));
    return options;
}

void KRudReaderRud7::ReadContentCounts(bool closeSection)
{
    ReadObjectContentCounts(closeSection, true);
}

void KRudReaderRud7::ReadObjectBlockTail(KRudObject& object, KRud& rud)
{
    mPropertyReader.ReadPropertiesAndFlags(rud, &object);
}

// ---------------------------------------------------------------- main read

bool KRudReaderRud7::DoRead(KRudDocument* document, KRudStreamOptions* options, KRud* embedded)
{
    // Tested before any state changes or any event goes out, so a null document leaves the reader
    // as it was, apart from the error.
    if (!document) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return false;
    }
    KRudNumericLocaleScope locale;
    // Null when the document is not a scene. The steps below that need a scene test mScene and are
    // skipped then, while documents, objects, connections and embedded files are still read.
    mScene = KRudCast<KRudScene>(document);
    mStreamOptions = nullptr;
    mManager->EmitPluginsEvent(KRudEventPreImport(document));
    // Ids are only unique within one file. Entries left from an earlier read would make
    // connections find objects of another document.
    mObjectIds.Clear();
    mLinkClusters.Clear();
    mBlendModes.Clear();

    KRudStreamOptionsRudReader* rudOptions = KRudCast<KRudStreamOptionsRudReader>(options);
    // An embedded field file is accepted only along with RUD reader options. With options of
    // another class the scope gets null for it.
    KRudReaderRudCallScope scope(*this, rudOptions, rudOptions ? embedded : nullptr);
    KRudXRefScope xref(mRud, mManager->GetXRefManager());
    // A failure does not return at once: the steps that hand over the pending info, restore the
    // scope and clear the templates must run in either case, so each reading step tests status
    // instead.
    bool status = BeginRead(rudOptions, scope.IsEmbedded());
    if (mScene) {
        mScene->Clear();
        mNodeTable.Clear();
    }
    // Done whatever the status. Clearing the pointer passes ownership on and keeps the destructor
    // from destroying an info the document now holds.
    if (mPendingDocumentInfo) {
        document->SetDocumentInfo(mPendingDocumentInfo);
        mPendingDocumentInfo = nullptr;
    }

    Rud6TypeReadReferences references;
    // The documents come first because object headers name their document by id, and those ids are
    // registered here.
    status = status && ReadDocumentsSection(*document);
    if (status) {
        // The references are gathered and resolved before the objects, whose headers look them up
        // by name after the word "ReferenceTo".
        KRudReadReferences(*mRud, *document, references, KRudReferenceFormat::eRUD7);
        ResolveReferences(*document, references);
        KStringList typeList;
        // Fills the type list, which decides what ReadObjects looks for, and the templates, which
        // the objects are made from.
        ReadDefinitions(typeList);
        if (mScene)
            KRudReadCameraSwitcherSettings(*mRud, *mScene);
        mRud->FieldReadResetPosition();
        KRudReaderRud6::MakeMemberViews(*document);
        ReadObjects(*document, typeList, references);
        ResolveLinkClusters();
    }
    if (status && mScene && OptionOn(kRudImportGlobalSettings))
        KRudReadVersion5Settings(*mRud, *mScene, KRudTimeline::eREAD);
    if (status) {
        // Connections name both ends by id, so they follow the objects. Default attributes can
        // only be chosen once the connections have given the nodes their attributes, and the blend
        // modes noted with the layered textures are applied last.
        ReadConnections(*document);
        SetDefaultNodeAttributes();
        mBlendModes.Apply();
    }
    // The producer cameras and the switcher come from the nodes' attributes,
    // which only the connections give them; the takes find the switcher.
    if (status && mScene)
        ReadProducerCamerasAndSwitcher(*mScene);
    if (status && mScene && OptionOn(kRudImportAnimation) &&
        mStreamOptions->GetTakeInfoCount() > 0)
        status = ReadTakes(*mScene);
    // The consumers of an embedded file are named by object id too, so this also needs the objects
    // registered.
    status = status && ReadEmbedding();
    // The media are extracted: a texture whose names find no file may
    // show its video's.
    if (status && OptionOn(kRudImportTexture))
        KRudResolveConnectedTextureFiles(*mRud, *document);
    if (status && mScene) {
        mScene->BuildTextureLayersDirectArray();
        KRudScene::CorrectSkeletonInheritType(mScene->GetRootNode());
        KRudRemapCameraSwitcherIndices(*mScene);
        KRudReaderRud6::RebuildTrimNurbsSurfaces(*mScene);
    }
    // Reached after a failed start as well, hence the test of mRud, which the steps above could do
    // without because they depend on status.
    if (mRud)
        FileDocumentMediaFolder(*document);
    // An embedded field file is the caller's to finish. Only a file this reader opened itself is
    // ended here, and that may still turn a good status into a failure.
    if (mRud && !scope.IsEmbedded())
        status = EndOwnRead(status);
    if (status)
        RemoveDocumentNamePrefixes(*document);
    // Restored before the post-import event is sent, not just at the end of the function. That
    // event follows a successful read only, whereas the pre-import event is sent for every
    // document that is not null.
    scope.Restore();
    if (status)
        mManager->EmitPluginsEvent(KRudEventPostImport(document));
    // The templates are filed with the manager as well: see the RUD 6 read.
    mTemplates.Clear();
    mScene = nullptr;
    return status;
}

// Drops the same state that DoRead drops at its normal end, for a read that does not get there.
// The document itself is not touched.
void KRudReaderRud7::AbandonRead(KRudDocument* /*document*/)
{
    mTemplates.Clear();
    mScene = nullptr;
}

// ---------------------------------------------------------------- documents

bool KRudReaderRud7::ReadDocumentsSection(KRudDocument& document)
{
    // A file without the section is accepted. One that has it must deliver at least one document,
    // or the read fails as corrupted.
    if (!mRud->FieldReadBegin("Documents"))
        return true;
    bool read = false;
    if (mRud->FieldReadBlockBegin()) {
        // The count only opens the loop; the fields present decide its length. With a count of 1
        // and three "Document" fields, three are read, while a count of 0 reads none and fails.
        read = mRud->FieldReadNamedInt("Count", 0) > 0;
        for (int i = 0; read && mRud->FieldReadBeginInstance("Document", i); ++i) {
            const int64_t id = mRud->FieldReadLongLong();
            const KString name(mRud->FieldReadString());
            const KString className(mRud->FieldReadString());
            const bool block = mRud->FieldReadBlockBegin();
            // -1 stands for no root node, and a document without a block gets it as well.
            const int64_t rootNodeId = block ? mRud->FieldReadNamedLongLong("RootNode", -1) : -1;
            KRudDocument* target = &document;
            // The first entry describes the document being filled, so it only gives it its name,
            // and its class name is not used. Later entries create documents of their own.
            if (i == 0)
                document.SetNameAndInitialName(name.Buffer());
            else
                target = CreateSubDocument(className, name, rootNodeId != -1);
            // A document that cannot be created ends the loop and fails the section.
            read = target != nullptr;
            if (read) {
                RegisterObjectId(id, target);
                if (rootNodeId != -1)
                    RegisterRootNode(*target, rootNodeId);
            }
            if (read && block) {
                ReadProperties(*target);
                if (KRudDocumentInfo* info = ReadSceneInfo())
                    target->SetDocumentInfo(info);
            }
            if (block)
                mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadBlockEnd();
    }
    mRud->FieldReadEnd();
    if (!read)
        mError.SetLastErrorID(eFILE_CORRUPTED);
    return read;
}

// The class is sought by its name in files, then by its name in the class registry. If both fail,
// a root node id decides: with one the document becomes a scene, without one a plain document.
KRudDocument* KRudReaderRud7::CreateSubDocument(const KString& className, const KString& name,
                                                bool hasRootNode)
{
    KRudClassId classId = mManager->FindRudFileClass(className.Buffer(), "");
    if (!classId.IsValid())
        classId = KRudClassRegistry::FindClass(className.Buffer());
    if (!classId.IsValid())
        classId = hasRootNode ? KRudScene::ClassId : KRudDocument::ClassId;
    KRudObject* object = KRudObjectRegistrar::CreateClass(mManager, classId, name.Buffer());
    KRudDocument* subDocument = KRudCast<KRudDocument>(object);
    // The class name may lead to something that is not a document. That object is destroyed, and
    // the null result makes the section fail.
    if (!subDocument && object)
        object->Destroy();
    return subDocument;
}

// A scene already has its root node, so the file's id is mapped onto it. Another document gets a
// node made inside it, so that connections to that id find an end.
void KRudReaderRud7::RegisterRootNode(KRudDocument& document, int64_t id)
{
    if (KRudScene* scene = KRudCast<KRudScene>(&document))
        RegisterObjectId(id, scene->GetRootNode());
    else
        RegisterObjectId(id, KRudCreateInContainer<KRudNode>(&document, "RootNode"));
}

// ---------------------------------------------------------------- ids

KRudObject* KRudReaderRud7::FindObjectById(int64_t id) const
{
    // Id 0 means the root node of the scene being read and never reaches the table. Without a
    // scene, 0 is looked up like other ids.
    if (id == 0 && mScene)
        return mScene->GetRootNode();
    return mObjectIds.Find(id);
}

void KRudReaderRud7::RegisterObjectId(int64_t id, KRudObject* object)
{
    mObjectIds.Register(id, object);
}

// Registering makes the object known to later lookups by id; connecting it to the document's root
// property makes it a member of that document. A null object or destination skips the second step.
void KRudReaderRud7::RegisterAndConnectObject(int64_t id, KRudObject* object,
                                              KRudDocument* destination)
{
    RegisterObjectId(id, object);
    if (object && destination)
        KRudProperty(destination->GetRootProperty()).ConnectSrcObject(object);
}

// The id goes too, so that a later connection or consumer cannot reach an object that has been
// taken off the lists.
void KRudReaderRud7::Unlist(const KRudObject& object)
{
    KRudReaderRudBase::Unlist(object);
    mObjectIds.Remove(object);
}

}  // namespace rudsdk_20102
