// The RUD 6 reader's main read: the steps over the main section in their
// order.

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlocalescope.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudxrefscope.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudcallscope.h"
#include "rudfilesdk/formats/rud/read6/internal/krudreaderrud6.h"
#include "rudfilesdk/formats/rud/read6/internal/rud6typereadreferences.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudioevents.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

bool KRudReaderRud6::DoRead(KRudDocument* document, KRudStreamOptions* options, KRud* embedded)
{
    if (!document) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return false;
    }
    KRudNumericLocaleScope locale;
    KRudScene* scene = KRudCast<KRudScene>(document);
    mStreamOptions = nullptr;
    mManager->EmitPluginsEvent(KRudEventPreImport(document));
    mAttributeCopy.Clear();
    mObjectTable.Clear();
    mLinkClusters.Clear();
    mBlendModes.Clear();
    mSubdivLevelMeshes.clear();

    KRudStreamOptionsRudReader* rudOptions = KRudCast<KRudStreamOptionsRudReader>(options);
    KRudReaderRudCallScope scope(*this, rudOptions, rudOptions ? embedded : nullptr);
    KRudXRefScope xref(mRud, mManager->GetXRefManager());
    bool result = BeginRead(rudOptions, scope.IsEmbedded());
    if (scene) {
        scene->Clear();
        mNodeTable.Clear();
    }

    Rud6TypeReadReferences references;
    const auto settingsOff = [](const char* option) {
        const KRudIOSettings* settings = KRudIOSettings::GetInstance();
        return settings && !settings->GetBoolProp(option, true);
    };
    if (result) {
        ReadDocumentName(*document);
        KRudReadReferences(*mRud, *document, references, KRudReferenceFormat::eRUD6);
        ResolveReferences(*document, references);
        KStringList typeList;
        ReadDefinitions(typeList);
        if (scene)
            KRudReadCameraSwitcherSettings(*mRud, *scene);
        mRud->FieldReadResetPosition();
        MakeMemberViews(*document);
        ReadObjects(*document, typeList, references);
        ResolveLinkClusters();
        if (scene && scene->GetRootNode()) {
            mObjectTable.Replace("Model::Scene", scene->GetRootNode());
        }
        if (!settingsOff(kRudImportTexture))
            ResolveTextureFileNames(*document);
        if (scene && !settingsOff(kRudImportGlobalSettings))
            KRudReadVersion5Settings(*mRud, *scene, KRudTimeline::eREAD);
        ReadConnections(*document);
        mBlendModes.Apply();
        // The connections place the nodes, which tells the file's producer
        // cameras from the user's nodes of their names; the takes find the
        // switcher.
        if (scene)
            ReadProducerCamerasAndSwitcher(*scene);
        if (!settingsOff(kRudImportAnimation) &&
            mStreamOptions->GetTakeInfoCount() > 0)
            result = ReadTakes(*document);
        if (scene) {
            // Layer elements name the node's materials and textures by
            // their index among its connections.
            scene->ConvertMaterialIndexToDirect();
            scene->BuildTextureLayersDirectArray();
            KRudScene::CorrectSkeletonInheritType(scene->GetRootNode());
            ConnectCameraBackgroundTextures(*scene);
            RebuildTrimNurbsSurfaces(*scene);
            ConnectSubdivMeshes(*scene);
            // Files keep textures in the geometry's layers; the scene wants
            // them on the material channels, and the names unencoded.
            ConnectTexturesToMaterials(*scene);
            KRudRenamingStrategyRud6().DecodeScene(scene);
            // The switcher names its cameras as the scene does, unencoded.
            KRudRemapCameraSwitcherIndices(*scene);
        }
    }
    if (mRud)
        FileDocumentMediaFolder(*document);
    if (mRud && !scope.IsEmbedded())
        result = EndOwnRead(result);
    if (result)
        RemoveDocumentNamePrefixes(*document);
    NameClusterLinks(*document);
    scope.Restore();
    if (result)
        mManager->EmitPluginsEvent(KRudEventPostImport(document));
    // The templates are the manager's objects as well as ours: held past the
    // read, they would be destroyed twice when the manager goes before the
    // importer holding this reader.
    mTemplates.Clear();
    return result;
}

void KRudReaderRud6::AbandonRead(KRudDocument* /*document*/) { mTemplates.Clear(); }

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

}  // namespace rudsdk_20102
