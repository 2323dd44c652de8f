// The RUD 5 reader's frame: the encoding of a file, the counts of the read
// options and the main read's steps in their order.

#include "rudfilesdk/formats/rud/read/internal/krudreaderrud.h"

#include <climits>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/kstringlist.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlocalescope.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudshadingblocks.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudsummary.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudcallscope.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The "Constraint" fields of every "Group" of "Constraints".
int CountConstraints(KRud& rud)
{
    int64_t count = 0;
    KRudReadInBlock(rud, "Constraints", [&] {
        for (int i = 0; rud.FieldReadBeginInstance("Group", i); ++i) {
            if (rud.FieldReadBlockBegin()) {
                count += rud.FieldGetInstanceCount("Constraint");
                rud.FieldReadBlockEnd();
            }
        }
    });
    return count < INT_MAX ? static_cast<int>(count) : INT_MAX;
}

// The media files of "Media" / "Video" whose "Type" is "Clip".
int CountMediaClips(KRud& rud)
{
    int count = 0;
    KRudReadInBlock(rud, "Media", [&] {
        KRudReadInBlock(rud, "Video", [&] {
            for (int i = 0; rud.FieldReadBeginInstance("Video", i); ++i) {
                if (rud.FieldReadBlockBegin()) {
                    if (rud.FieldReadNamedString("Type", "") == "Clip")
                        ++count;
                    rud.FieldReadBlockEnd();
                }
            }
        });
    });
    return count;
}

}  // namespace

KRudReaderRud::KRudReaderRud(KRudSdkManager& manager, KRudImporter* importer, int formatIndex)
    : KRudReaderRudBase(manager, importer, formatIndex)
{
}

KRudReaderRud::~KRudReaderRud() = default;

// ---------------------------------------------------------------- encoding

void KRudReaderRud::DecideEncoding(bool openMainSection)
{
    DecideLegacyEncoding(openMainSection);
}

void KRudReaderRud::DecideLegacyEncoding(bool openMainSection)
{
    int major = 0, minor = 0, revision = 0;
    GetVersion(major, minor, revision);
    if (major < 5 || (major == 5 && minor < 8)) {
        mRud->SetLegacyEncoding(true);
    } else if (major == 5 && minor == 8 && revision == 0) {
        if (openMainSection && !mRud->ProjectOpenMainSection())
            return;
        mRud->SetLegacyEncoding(mRud->FieldGetInstanceCount("Definitions") == 0);
        if (openMainSection)
            mRud->ProjectCloseSection();
    } else {
        mRud->SetLegacyEncoding(false);
    }
}

// ---------------------------------------------------------------- read options

void KRudReaderRud::ReadContentCounts(bool closeSection)
{
    mRud->FieldReadResetPosition();
    if (KRudIOSettings* settings = KRudIOSettings::GetInstance()) {
        settings->SetBoolProp(kRudImportPasswordEnable, mRud->IsPasswordProtected());
        // Object-encoded files keep their models in "Objects".
        const bool inObjects = !mRud->IsLegacyEncoding() && mRud->FieldReadBegin("Objects") &&
                               mRud->FieldReadBlockBegin();
        KRudCountModelsAndDevices(*mRud, *settings);
        if (inObjects)
            mRud->FieldReadBlockEnd();
        mRud->FieldReadResetPosition();
        settings->SetIntProp(kRudImportCharacterCount, mRud->FieldGetInstanceCount("CHARACTER"));
        settings->SetIntProp(kRudImportActorCount, mRud->FieldGetInstanceCount("ACTOR"));
        settings->SetIntProp(kRudImportConstraintCount, CountConstraints(*mRud));
        settings->SetIntProp(kRudImportMediaCount, CountMediaClips(*mRud));
    }
    mRud->FieldReadResetPosition();
    ReadTakeInfos();
    ReadSceneGenericPersistenceInfo();
    if (closeSection)
        mRud->ProjectCloseSection();
    else
        mRud->FieldReadResetPosition();
}

void KRudReaderRud::ReadSceneGenericPersistenceInfo()
{
    KRudReadInBlock(*mRud, "SceneGenericPersistence",
            [&] { mStreamOptions->SetDocumentInfo(ReadSceneInfo()); });
}

// ---------------------------------------------------------------- main read

bool KRudReaderRud::DoRead(KRudDocument* document, KRudStreamOptions* options, KRud* embedded)
{
    if (!document) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return false;
    }
    KRudScene* scene = KRudCast<KRudScene>(document);
    if (!scene) {
        mError.SetLastErrorID(eDOCUMENT_NOT_SUPPORTED);
        return false;
    }
    KRudNumericLocaleScope locale;
    mObjectTable.Clear();
    mLinkClusters.Clear();
    mLookAtTargets.clear();
    mUpVectorTargets.clear();
    mUnfoundModelNames.clear();
    mCameraBackgrounds.clear();
    mTypedUserProperties.clear();
    KRudStreamOptionsRudReader* rudOptions = KRudCast<KRudStreamOptionsRudReader>(options);
    KRudReaderRudCallScope scope(*this, rudOptions, rudOptions ? embedded : nullptr);
    const bool begun = BeginRead(rudOptions, scope.IsEmbedded());
    // The scene is emptied even when the file cannot be read.
    scene->Clear();
    mNodeTable.Clear();
    if (!begun)
        return false;

    const bool legacy = mRud->IsLegacyEncoding();
    KStringList typeList;
    ReadDefinitions(typeList);
    KRudReadCameraSwitcherSettings(*mRud, *scene);
    mRud->FieldReadResetPosition();
    if (legacy)
        ReadLegacyModels(*scene);
    else
        ReadObjects(*scene, typeList);
    KRudNode* root = scene->GetRootNode();
    if (root)
        mObjectTable.Replace("Model::Scene", root);
    ResolveLinkClusters();
    if (legacy && root)
        ResolveLegacyLinks(*root);
    ConnectCameraBackgroundTextures(*scene);
    MergeDuplicateTexturesAndMaterials(*scene);
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    const auto optionOn = [settings](const char* path) {
        return !settings || settings->GetBoolProp(path, true);
    };
    if (optionOn(kRudImportTexture))
        ReadMedia(*scene);
    if (optionOn(kRudImportGobo))
        KRudReadInBlock(*mRud, "GoboManager", [&] { ReadGobos(); });
    if (legacy && optionOn(kRudImportCharacter))
        ReadCharacters(*scene);
    ReadSceneGenericPersistence(*scene);
    ReadGlobalSettings(*scene);
    if (!legacy)
        ReadConnections();
    // The legacy encoding's media section gave its textures their files.
    if (!legacy && optionOn(kRudImportTexture))
        KRudResolveConnectedTextureFiles(*mRud, *scene);
    // Legacy files keep the producer cameras in their settings, but their
    // switcher among the models as the other encodings do: without it the
    // scene would hold a switcher's node that switches nothing. The
    // connections place the nodes first, which tells the file's producer
    // cameras from the user's nodes of their names.
    ReadProducerCamerasAndSwitcher(*scene, legacy ? KProducers::eKEPT_ELSEWHERE : KProducers::eFROM_MODELS);
    bool result = true;
    if (optionOn("Import|IncludeGrp|Animation") && mStreamOptions->GetTakeInfoCount() > 0) {
        result = ReadTakes(*scene, [this](KRud& rud, KRudScene& s, KRudTakeInfo& info) {
            return ReadTakeContent(rud, s, info);
        });
    }
    if (!legacy) {
        // Layer elements name the node's materials and textures by their
        // index among its connections.
        scene->BuildMaterialLayersDirectArray();
        scene->BuildTextureLayersDirectArray();
        KRudScene::CorrectSkeletonInheritType(root);
    }
    // Files keep textures in the geometry's layers; the scene wants them on
    // the material channels, and the names unencoded.
    ConnectTexturesToMaterials(*scene);
    KRudRenamingStrategyRud5().DecodeScene(scene);
    // The switcher names its cameras as the scene does, unencoded.
    KRudRemapCameraSwitcherIndices(*scene);
    return scope.IsEmbedded() ? result : EndOwnRead(result);
}

void KRudReaderRud::FindMissingContent(KRudMissingContent& missing)
{
    if (!mRud->IsLegacyEncoding()) {
        KRudReaderRudBase::FindMissingContent(missing);
        return;
    }
    if (!mUnfoundModelNames.empty())
        missing.push_back(KRudMissingModelsPhrase(mUnfoundModelNames));
    KRudFindMissingLegacySettings(*mRud, missing);
}

}  // namespace rudsdk_20102
