// The RUD 6 reader's main read: the steps over the main section in their
// order.

#include <optional>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/kruddocument.h"
#include "rudfilesdk/krudplugins/kruddocumentinfo.h"
#include "rudfilesdk/krudplugins/krudnode.h"
#include "rudfilesdk/krudplugins/krudscene.h"
#include "rudfilesdk/objectmodel/krudioevents.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"
#include "rudfilesdk/objectmodel/krudxrefprojectfolders.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrud6.h"
#include "rudfilesdk/rudioplugins/rud/krudreaderrudcallscope.h"
#include "rudfilesdk/rudioplugins/rud/krudrudlocalescope.h"
#include "rudfilesdk/rudioplugins/rud/krudrudscenesettings.h"
#include "rudfilesdk/rudioplugins/rud/krudrudsummary.h"
#include "rudfilesdk/rudioplugins/rud/rud6typereadreferences.h"

namespace rudsdk_20102 {

namespace {

// The field file's media folders follow the manager's XRef projects while
// one of these lives; its previous folders come back afterwards.
class KRudXRefScope {
public:
    // The previous folders are noted before anything is replaced. A null field file makes the
    // whole scope do nothing, and a null manager leaves the file's folders as they are.
    KRudXRefScope(KRud* rud, const KRudXRefManager* manager)
        : mRud(rud), mPrevious(rud ? rud->GetXRefManager() : nullptr)
    {
        if (mRud && manager) {
            mFolders.emplace(*manager);
            mRud->SetXRefManager(&*mFolders);
        }
    }
    ~KRudXRefScope()
    {
        // This body runs before mFolders is destroyed, so the field file stops pointing at the
        // folders while they still exist.
        if (mRud)
            mRud->SetXRefManager(mPrevious);
    }
    KRudXRefScope(const KRudXRefScope&) = delete;
    KRudXRefScope& operator=(const KRudXRefScope&) = delete;

private:
    // Held here rather than looked up through the reader, so the folders go back to the file they
    // were taken from even though Read restores the call scope first.
    KRud* mRud;
    const KRudProjectFolders* mPrevious;
    std::optional<KRudXRefProjectFolders> mFolders;
};

}  // namespace

bool KRudReaderRud6::Read(KRudDocument* document, KRudStreamOptions* options)
{
    if (!document) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return false;
    }
    return Read(document, options, nullptr);
}

// BeginRead decides whether the main section is read at all, and ReadTakes can still turn the
// result to false afterwards. The pre-import event goes out in either case, the post-import event
// only on success.
bool KRudReaderRud6::Read(KRudDocument* document, KRudStreamOptions* options, KRud* embedded)
{
    if (!document) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return false;
    }
    KRudNumericLocaleScope locale;
    KRudScene* scene = KRudCast<KRudScene>(document);
    mStreamOptions = nullptr;
    mManager->EmitPluginsEvent(KRudEventPreImport(document));
    // These tables are members and outlive a call, so entries of an earlier read must go before
    // this one fills them.
    mTemplates.Clear();
    mAttributeCopy.Clear();
    mObjectTable.Clear();
    mLinkClusters.Clear();
    mBlendModeRanges.Clear();
    mBlendModes.Clear();

    KRudStreamOptionsRudReader* rudOptions = KRudCast<KRudStreamOptionsRudReader>(options);
    // An embedded field file is only taken up together with RUD reader options; with options of
    // another class it is ignored.
    KRudReaderRudCallScope scope(*this, rudOptions, rudOptions ? embedded : nullptr);
    KRudXRefScope xref(mRud, mManager->GetXRefManager());
    bool result = BeginRead(rudOptions, scope.IsEmbedded());
    // The scene is emptied even when BeginRead failed, so a failed read does not leave the old
    // contents. The node table goes with it.
    if (scene) {
        scene->Clear();
        mNodeTable.Clear();
    }

    Rud6TypeReadReferences references;
    // An import option counts as off only when the settings exist and hold false for it; missing
    // settings or a missing option mean on.
    const auto settingsOff = [](const char* option) {
        const KRudIOSettings* settings = KRudIOSettings::GetInstance();
        return settings && !settings->GetBoolProp(option, true);
    };
    if (result) {
        ReadDocumentName(*document);
        KRudReadReferences(*mRud, *document, references);
        // References are resolved before ReadObjects, which takes them as input along with the
        // type list from ReadDefinitions.
        ResolveReferences(*document, references);
        KStringList typeList;
        ReadDefinitions(typeList);
        if (scene)
            KRudReadCameraSwitcherSettings(*mRud, *scene);
        mRud->FieldReadResetPosition();
        MakeMemberViews(*document);
        ReadObjects(*document, typeList, references);
        ResolveLinkClusters();
        if (scene)
            ReadProducerCamerasAndSwitcher(*scene);
        if (scene && scene->GetRootNode()) {
            // The scene's name must stand for the root node before ReadConnections runs further
            // down.
            mObjectTable.Replace("Model::Scene", scene->GetRootNode());
        }
        if (!settingsOff("Import|AdvOptGrp|FileFormat|Rud|Texture"))
            ResolveTextureFileNames(*document);
        if (scene && !settingsOff("Import|AdvOptGrp|FileFormat|Rud|Global_Settings"))
            KRudReadVersion5Settings(*mRud, *scene, KRudTimeline::eREAD);
        ReadConnections(*document);
        ApplyLayeredTextureBlendModes();
        // Takes are read after the objects and connections they animate, and only when the stream
        // options list at least one.
        if (!settingsOff("Import|AdvOptGrp|FileFormat|Rud|Animation") &&
            mStreamOptions->GetTakeInfoCount() > 0)
            result = ReadTakes(*document);
        // These steps work on the connected scene, so they must stay behind ReadConnections.
        if (scene) {
            // Layer elements name the node's materials and textures by
            // their index among its connections.
            scene->ConvertMaterialIndexToDirect();
            scene->BuildTextureLayersDirectArray();
            KRudScene::CorrectSkeletonInheritType(scene->GetRootNode());
            ConnectCameraBackgroundTextures(*scene);
            RemapCameraSwitcherIndices(*scene);
            RebuildTrimNurbsSurfaces(*scene);
            ConnectSubdivMeshes(*scene);
            // Files keep textures in the geometry's layers; the scene wants
            // them on the material channels, and the names unencoded.
            KRudTextureLayerConverter(mManager).ConnectTexturesToMaterials(scene);
            KRudRenamingStrategyRud6().DecodeScene(scene);
        }
    }
    // Done whether or not the read succeeded, but ahead of Restore, while mRud is still the file
    // of this call.
    if (mRud)
        FileDocumentMediaFolder(*document);
    if (result)
        RemoveDocumentNamePrefixes(*document);
    scope.Restore();
    if (result)
        mManager->EmitPluginsEvent(KRudEventPostImport(document));
    return result;
}

// A file without the block gives the document an empty name, replacing any it had.
void KRudReaderRud6::ReadDocumentName(KRudDocument& document)
{
    KString name;
    if (mRud->FieldReadBegin("Document")) {
        if (mRud->FieldReadBlockBegin()) {
            name = mRud->FieldReadNamedString("Name", "");
            mRud->FieldReadBlockEnd();
        }
        mRud->FieldReadEnd();
    }
    document.SetNameAndInitialName(name.Buffer());
}

void KRudReaderRud6::ResolveReferences(KRudDocument& document,
                                       Rud6TypeReadReferences& references)
{
    for (int i = 0; i < KRudSdkManager::GetDocumentCount(mManager); ++i) {
        KRudDocument* other = KRudCast<KRudDocument>(KRudSdkManager::GetDocument(mManager, i));
        // Documents under the same root as the one being read are passed over as sources.
        if (other && other != &document && other->GetRootDocument() != document.GetRootDocument())
            references.ResolveReferences(&document, other, false);
    }
    // What is still unresolved is recorded as an error, but the read goes on and its result is not
    // changed here.
    if (references.FindUnresolvedExternal())
        mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
}

void KRudReaderRud6::FileDocumentMediaFolder(KRudDocument& document)
{
    const KString folder = mRud->GetMediaDirectory(false);
    if (folder.IsEmpty())
        return;
    // Existing document information is reused and only its embedded URL is overwritten; a new one
    // is made only when the document has none.
    KRudDocumentInfo* info = document.GetDocumentInfo();
    if (!info) {
        info = KRudDocumentInfo::Create(mManager, "");
        if (!info)
            return;
        document.SetDocumentInfo(info);
    }
    info->mDocumentEmbeddedUrl.Set(&folder, eRUD_KSTRING);
}

}  // namespace rudsdk_20102
