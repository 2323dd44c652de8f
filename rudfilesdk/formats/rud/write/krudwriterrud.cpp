// The RUD 5 writer's frame: the file's creation and close, the scene's
// preparation, the main write with its two groups of sections, and the
// legacy names of shape channels.

#include "rudfilesdk/formats/rud/write/krudwriterrud.h"

#include <new>

#include "rudfilesdk/base/kpath.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudfileheaderinfo.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudexportoptions.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudfilenames.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudlocalescope.h"
#include "rudfilesdk/formats/rud/blocks/internal/krudrudwriterfile.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/krudexporter.h"
#include "rudfilesdk/io/krudstreamoptionsrud.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudlayer.h"
#include "rudfilesdk/krudplugins/geometry/krudlayerelementmaterial.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// visit(node, take) for every take of every node of node's subtree that
// holds a geometry, children before their parent.
template <class Visit>
void ForEachGeometryTake(KRudNode& node, Visit visit)
{
    KRudVisitNodesAfter(node, [&visit](KRudNode& each) {
        KRudGeometry* geometry = each.GetGeometry();
        for (int i = 0; geometry && i < each.GetTakeNodeCount(); ++i)
            visit(*geometry, each.GetTakeNodeName(i));
    });
}

// A node with materials whose geometry has no material element shows its
// first material everywhere, as the file says; the element that says so is
// made for the write, for the materials' textures to move into the layers
// beside it.
void SupplyMaterialElements(KRudNode& root, KRudScenePreparation& preparation)
{
    KRudVisitNodes(root, [&preparation](KRudNode& node) {
        KRudGeometry* geometry = node.GetGeometry();
        if (!geometry || node.GetMaterialCount() == 0 ||
            (geometry->GetLayerCount() > 0 && geometry->GetLayer(0)->GetMaterials()))
            return;
        const bool madeLayer = geometry->GetLayerCount() == 0;
        if (madeLayer)
            geometry->CreateLayer();
        KRudLayer* layer = geometry->GetLayer(0);
        KRudLayerElementMaterial* element = layer ? KRudLayerElementMaterial::Create(geometry, "") : nullptr;
        if (!element) {
            if (madeLayer)
                geometry->TruncateLayers(0);
            return;
        }
        element->SetMappingMode(KRudLayerElement::eALL_SAME);
        element->SetReferenceMode(KRudLayerElement::eINDEX_TO_DIRECT);
        element->GetIndexArray().Add(0);
        layer->SetMaterials(element);
        preparation.Record([geometry, element, madeLayer] {
            KRudLayer* first = geometry->GetLayerCount() > 0 ? geometry->GetLayer(0) : nullptr;
            if (first && first->GetMaterials() == element)
                first->SetMaterials(nullptr);
            element->Destroy();
            if (madeLayer)
                geometry->TruncateLayers(0);
        });
    });
}

}  // namespace

KRudWriterRud::KRudWriterRud(KRudSdkManager& manager, KRudExporter& exporter, int formatIndex)
    : KRudFieldFileWriter(manager, formatIndex), mExporter(&exporter), mSceneNames(std::make_unique<KRudSceneNames>())
{
}

KRudWriterRud::~KRudWriterRud()
{
    // The scene goes back while the writer is whole: the undo of a
    // preparation the caller left open takes its names off the writer's
    // name table.
    RunGuarded([&] {
        mPreparation.Restore();
        return true;
    });
    if (mFileObject)
        FileClose();
}

bool KRudWriterRud::FileCreate(const char* fileName)
{
    // The file still open is finished first: one a failed Write left is
    // dropped, one a good Write filled must take its place, or no other
    // is begun.
    const bool writeFailed = mWriteFailed;
    if (mFileObject && !FileClose() && !writeFailed)
        return false;
    mWriteFailed = false;
    mWritten = false;
    return RunGuarded(
        [&] {
            if (!mFileObject)
                mFileObject = KRud::Create();
            mFileObject->SetLegacyEncoding(true);
            KRudFileHeaderInfo* header = mExporter->GetFileHeaderInfo();
            return KRudCreateWriterFile(*mFileObject, *this, *header, 5800, fileName, mFileMode, mError);
        },
        [&] { KRudDiscardWriterFile(mFileObject); });
}

bool KRudWriterRud::FileClose()
{
    const bool closed = RunGuarded([&] { return KRudCloseWriterFile(mFileObject, mWritten, mWriteFailed, mError); },
                                   [&] { KRudDiscardWriterFile(mFileObject); });
    mWriteFailed = false;
    mWritten = false;
    return closed;
}

bool KRudWriterRud::IsFileOpen() { return mFileObject != nullptr; }

KRudStreamOptions* KRudWriterRud::GetWriteOptions()
{
    return KRudStreamOptionsRudWriter::Create(mManager, "");
}

bool KRudWriterRud::Write(KRudDocument* document, KRudStreamOptions* options)
{
    if (!document) {
        mError.SetLastErrorID(eINVALID_DOCUMENT_HANDLE);
        return false;
    }
    auto* scene = KRudCast<KRudScene>(document);
    if (!scene) {
        mError.SetLastErrorID(eUNSUPPORTED_DOCUMENT_TYPE);
        return false;
    }
    KRudNumericLocaleScope locale;
    return RunGuarded(
        [&] {
            BeginPreparation(*scene);
            const bool result = Write(scene, options, nullptr);
            mPreparation.End();
            return result;
        },
        [&] {
            // Whatever the file holds, it is not the scene.
            if (mFileObject)
                mWriteFailed = true;
            mPreparation.Abandon(*scene);
        });
}

bool KRudWriterRud::PreprocessScene(KRudScene* scene)
{
    return PrepareSceneIn(scene, mPreparation, [this](KRudScene& prepared) { BeginPreparation(prepared); });
}

void KRudWriterRud::BeginPreparation(KRudScene& scene)
{
    if (mPreparation.Begin(scene))
        NameForFile(scene);
}

bool KRudWriterRud::PostprocessScene(KRudScene* scene) { return EndPreparationOf(scene, mPreparation); }

bool KRudWriterRud::Write(KRudDocument* document, KRudStreamOptions* options, KRud* file)
{
    if (!KRudCast<KRudScene>(document))
        return false;
    // The writer's own file holds one write: another would add to it.
    if (!file && (mWritten || mWriteFailed)) {
        mError.SetLastErrorID(eFILE_NOT_CREATED);
        return false;
    }
    mScene = KRudCast<KRudScene>(document);
    KRudScene& scene = *mScene;
    KRud* const ownFile = mFileObject;
    // What the write changes in the scene comes back when it ends, however
    // it ends.
    const bool prepares = mPreparation.Begin(scene);
    bool ok = RunGuarded([&] { return WriteScene(scene, options, file, prepares); });
    mFileObject = ownFile;
    if (!file && mFileObject)
        (ok ? mWritten : mWriteFailed) = true;
    mWriteOptions = nullptr;
    mTextureAnimationFlags.clear();
    mMaterialAnimationFlags.clear();
    mPlacements.clear();
    mTakeTransforms.clear();
    mShearWarned.clear();
    mTexturesWarned.clear();
    mShadingWritten.clear();
    mModelTextures.clear();
    ok = RunGuarded([&] {
        RestoreShapeChannels(*scene.GetRootNode());
        return ok;
    });
    ok = RunGuarded([&] {
        mPreparation.End();
        return ok;
    });
    mScene = nullptr;
    return ok;
}

bool KRudWriterRud::WriteScene(KRudScene& scene, KRudStreamOptions* options, KRud* file, bool prepares)
{
    bool ok = true;
    const KRudWriteOptionsInUse inUse(mManager, options);
    mWriteOptions = inUse.Get();
    if (!mWriteOptions) {
        mError.SetLastErrorID(eSTREAM_OPTIONS_NOT_SET);
        ok = false;
    }
    if (ok && file) {
        mFileObject = file;
    } else if (ok && !mFileObject) {
        mError.SetLastErrorID(eFILE_NOT_CREATED);
        ok = false;
    }
    if (prepares && ok)
        NameForFile(scene);
    PrepareShapeChannels(*scene.GetRootNode());
    // The file shows textures in the geometries' layers, which readers
    // give back to the materials.
    SupplyMaterialElements(*scene.GetRootNode(), mPreparation);
    mPreparation.RecordTextureLayers(scene);
    KRudTextureLayerConverter(mManager).MoveTexturesToLayers(&scene);

    mMediaCount = 0;
    if (ok) {
        mWriteModels = KRudExportOption(kRudExportModel, true);
        PlaceNodes(*scene.GetRootNode());
        WarnLeftOut(scene);
        ok = WriteFirstGroup(scene, file == nullptr);
    }
    mTextureAnimationFlags.clear();
    mMaterialAnimationFlags.clear();
    if (ok)
        ok = WriteSecondGroup(scene);
    if (file || !mFileObject)
        return ok;
    mFileObject->ProjectCloseSection();
    WriteSummary(scene);
    if (FieldFileFailed() && ok) {
        KRudSetWriteFailure(*mFileObject, mError);
        ok = false;
    }
    return ok;
}

bool KRudWriterRud::WriteFirstGroup(KRudScene& scene, bool ownFile)
{
    const auto failed = [this] {
        if (!FieldFileFailed())
            return false;
        KRudSetWriteFailure(*mFileObject, mError);
        return true;
    };
    if (KRudExportOption(kRudExportTexture, true)) {
        WriteMedia(scene);
        if (failed())
            return false;
    }
    WriteSwitcher(scene);
    if (failed())
        return false;
    ComputeAnimationFlags(scene);
    WriteModels(*scene.GetRootNode());
    if (failed())
        return false;
    WarnShadingLeftOut(scene);
    // A scene embedded in another file's block is guarded by that file's
    // password.
    if (ownFile && !KRudWriteExportPassword(*mFileObject, mError))
        return false;
    if (KRudExportOption(kRudExportAnimation, true))
        WriteTakes(scene);
    return !failed();
}

bool KRudWriterRud::WriteSecondGroup(KRudScene& scene)
{
    const bool characters = KRudExportOption(kRudExportCharacter, true);
    const struct {
        bool mWrite;
        void (KRudWriterRud::*mSection)(KRudScene&);
    } kSections[] = {{KRudExportOption(kRudExportGobo, true), &KRudWriterRud::WriteGobos},
                     {characters, &KRudWriterRud::WriteCharacters},
                     {true, &KRudWriterRud::WriteSceneGenericPersistence},
                     {characters, &KRudWriterRud::WriteConstraints},
                     {KRudExportOption(kRudExportGlobalSettings, true), &KRudWriterRud::WriteGlobalSettings}};
    for (const auto& section : kSections) {
        if (!section.mWrite)
            continue;
        (this->*section.mSection)(scene);
        if (FieldFileFailed()) {
            KRudSetWriteFailure(*mFileObject, mError);
            return false;
        }
    }
    return true;
}

bool KRudWriterRud::FieldFileFailed() const { return mFileObject->GetLastErrorID() != -1; }

void KRudWriterRud::PrepareShapeChannels(KRudNode& node)
{
    KRudVisitNodes(node, [](KRudNode& each) {
        if (KRudGeometry* geometry = each.GetGeometry())
            geometry->ClearLegacyShapeChannelNames();
    });
    ForEachGeometryTake(node, [](KRudGeometry& geometry, const char* take) {
        geometry.PrepareLegacyShapeChannels(take);
    });
}

void KRudWriterRud::RestoreShapeChannels(KRudNode& node)
{
    ForEachGeometryTake(node, [](KRudGeometry& geometry, const char* take) {
        geometry.RestoreLegacyShapeChannels(take);
    });
    KRudVisitNodes(node, [](KRudNode& each) {
        if (KRudGeometry* geometry = each.GetGeometry())
            geometry->ClearLegacyShapeChannelNames();
    });
}

}  // namespace rudsdk_20102
