// KRudWriter3DS: the file, the write entry, the scene walk and the scene's
// settings.

#include "rudfilesdk/formats/3ds/write/krudwriter3ds.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/ftk/3dsfile.h"
#include "rudfilesdk/formats/3ds/ftk/3dshier.h"
#include "rudfilesdk/formats/3ds/ftk/3dskey.h"
#include "rudfilesdk/formats/3ds/ftk/3dsmset.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"
#include "rudfilesdk/formats/3ds/internal/krud3dsowned.h"
#include "rudfilesdk/formats/3ds/internal/krud3dsunits.h"
#include "rudfilesdk/formats/3ds/krud3dsformat.h"
#include "rudfilesdk/formats/3ds/write/internal/krud3dswrite.h"
#include "rudfilesdk/io/krenamingstrategy.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudscenepreparation.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/io/krudwritermesh.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

constexpr int kRenameForFile = 3;
constexpr int kObjectNameLimit = 10;
constexpr int kMaterialNameLimit = 15;

bool Option(const KRudIOSettings* settings, const char* path)
{
    return !settings || settings->GetBoolProp(path, true);
}

template <typename Object>
void RenameWithLimit(KRenamingStrategy3DS& names, Object& object, int limit)
{
    KString text(object.GetName());
    names.RenameWithLimit(text, limit);
    if (!(text == object.GetName()))
        object.SetName(text.Buffer());
}

// Whether a texture is connected to a channel of a material of the scene:
// only then does the layer conversion (and its record of every layer) move
// anything the writer reads.
bool MaterialsHaveTextures(KRudScene& scene)
{
    KArrayTemplate<KRudSurfaceMaterial*> materials;
    scene.FillMaterialArray(materials);
    for (int i = 0; i < materials.GetCount(); ++i) {
        for (const char* channel : kTextureChannelProperties) {
            const KRudProperty property = materials[i]->FindProperty(channel, true);
            if (property.IsValid() && property.GetSrcObjectOfClass(KRudTexture::ClassId, 0))
                return true;
        }
    }
    return false;
}

// The switches of "Export|AdvOptGrp|FileFormat|Max_3ds|", a missing one
// read as true.
void ReadSwitches(KRud3dsWrite& write)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    write.mTexture = Option(settings, k3dsExportTexture);
    write.mMaterial = Option(settings, k3dsExportMaterial);
    write.mAnimation = Option(settings, k3dsExportAnimation);
    write.mMesh = Option(settings, k3dsExportMesh);
    write.mLight = Option(settings, k3dsExportLight);
    write.mCamera = Option(settings, k3dsExportCamera);
    write.mAmbientLight = Option(settings, k3dsExportAmbientLight);
    write.mTexuvbyPoly = Option(settings, k3dsExportTexuvbyPoly);
    write.mReferenceNode = Option(settings, k3dsExportReferenceNode);
    write.mRescaling = Option(settings, k3dsExportRescaling);
    write.mMasterScale = write.mRescaling ? kInchesPerCentimetre : 1.0;
}

// The keyframer nodes the file numbers for a node of the kind: a
// spotlight's and a camera's target has one of its own.
int KeyframerNodesOf(K3dsNodeKind kind)
{
    switch (kind) {
    case K3dsNodeKind::eMESH:
    case K3dsNodeKind::eOMNI_LIGHT:
    case K3dsNodeKind::eDUMMY: return 1;
    case K3dsNodeKind::eSPOTLIGHT:
    case K3dsNodeKind::eDIRECTIONAL_LIGHT:
    case K3dsNodeKind::eCAMERA: return 2;
    default: return 0;
    }
}

}  // namespace

K3dsNodeKind K3dsKindOf(const KRud3dsWrite& write, const KRudNode& node)
{
    const KRudNodeAttribute* attribute = node.GetNodeAttribute();
    switch (attribute ? attribute->GetAttributeType() : KRudNodeAttribute::eUNIDENTIFIED) {
    case KRudNodeAttribute::eMESH:
    case KRudNodeAttribute::eNURB:
    case KRudNodeAttribute::ePATCH: return write.mMesh ? K3dsNodeKind::eMESH : K3dsNodeKind::eNOTHING;
    case KRudNodeAttribute::eLIGHT:
        if (!write.mLight)
            return K3dsNodeKind::eNOTHING;
        switch (node.GetLight()->LightType.Get()) {
        case KRudLight::ePOINT: return K3dsNodeKind::eOMNI_LIGHT;
        case KRudLight::eSPOT: return K3dsNodeKind::eSPOTLIGHT;
        case KRudLight::eINFINITE: return K3dsNodeKind::eDIRECTIONAL_LIGHT;
        default: return K3dsNodeKind::eNOTHING;
        }
    case KRudNodeAttribute::eCAMERA: return write.mCamera ? K3dsNodeKind::eCAMERA : K3dsNodeKind::eNOTHING;
    default: break;
    }
    if (write.mTargets.count(&node))
        return K3dsNodeKind::eTARGET;
    if (K3dsIsReferenceNode(node))
        return K3dsNodeKind::eREFERENCE;
    // The root gets a dummy only with the ReferenceNode switch, and then
    // none of its own when a node of a 3DS read stands for it.
    return node.GetParent() || (write.mReferenceNode && !write.mRootStandIn) ? K3dsNodeKind::eDUMMY
                                                                              : K3dsNodeKind::eNOTHING;
}

void K3dsFindTargets(KRud3dsWrite& write, KRudNode& root)
{
    write.mTargets.clear();
    KRudVisitNodes(root, [&write, &root](KRudNode& node) {
        const K3dsNodeKind kind = K3dsKindOf(write, node);
        const KRudNode* target =
            kind == K3dsNodeKind::eSPOTLIGHT || kind == K3dsNodeKind::eCAMERA ? node.GetTarget() : nullptr;
        if (target && target != &root && target != write.mRootStandIn && target->GetChildCount() == 0 &&
            !K3dsHoldsFileObject(*target) && !K3dsIsReferenceNode(*target))
            write.mTargets.emplace(target, &node);
    });
}

KTime K3dsFrameTime(int frame)
{
    KTime time;
    time.SetTimeWithResidual(0, 0, 0, frame, 0, 0, KTime::eMODE_30);
    return time;
}

std::optional<KTime> K3dsPointsTime(const KRud3dsWrite& write)
{
    return write.mAnimation ? std::optional<KTime>(K3dsFrameTime(0)) : std::nullopt;
}

bool K3dsIsReferenceNode(const KRudNode& node) { return std::strncmp(node.GetName(), "Rud_Roo", 7) == 0; }

bool K3dsHoldsFileObject(const KRudNode& node)
{
    const KRudNodeAttribute* attribute = node.GetNodeAttribute();
    switch (attribute ? attribute->GetAttributeType() : KRudNodeAttribute::eUNIDENTIFIED) {
    case KRudNodeAttribute::eMESH:
    case KRudNodeAttribute::eNURB:
    case KRudNodeAttribute::ePATCH:
    case KRudNodeAttribute::eLIGHT:
    case KRudNodeAttribute::eCAMERA: return true;
    default: return false;
    }
}

const char* K3dsReadDummyInstance(const KRudNode& node)
{
    const char* name = node.GetName();
    const size_t prefix = std::strlen(k3dsDummyPrefix);
    const bool named = std::strncmp(name, k3dsDummyPrefix, prefix) == 0 && name[prefix] != '\0';
    return named && !K3dsHoldsFileObject(node) ? name + prefix : nullptr;
}

KRudNode* K3dsFindRootStandIn(KRudNode& root)
{
    // The root's dummy hangs from no node: a read puts its node at the top,
    // under the root or the read's reference node.
    std::vector<KRudNode*> stack{&root};
    while (!stack.empty()) {
        KRudNode& parent = *stack.back();
        stack.pop_back();
        for (int i = parent.GetChildCount() - 1; i >= 0; --i)
            if (K3dsIsReferenceNode(*parent.GetChild(i)))
                stack.push_back(parent.GetChild(i));
        for (int i = 0; i < parent.GetChildCount(); ++i) {
            KRudNode& child = *parent.GetChild(i);
            const char* instance = K3dsReadDummyInstance(child);
            if (instance && std::strcmp(instance, root.GetName()) == 0)
                return &child;
        }
    }
    return nullptr;
}

const char* K3dsDummyInstance(const KRud3dsWrite& write, const KRudNode& node)
{
    return &node == write.mRootStandIn ? write.mScene->GetRootNode()->GetName() : node.GetName();
}

KRudWriter3DS::KRudWriter3DS(KRudSdkManager& manager, int formatIndex)
    : KRudFileWriterBase(manager, formatIndex)
{
}

KRudWriter3DS::~KRudWriter3DS() = default;

KRudStreamOptions* KRudWriter3DS::GetWriteOptions()
{
    KRudStreamOptions* options = KRudStreamOptions3dsWriter::Create(mManager, "");
    if (options)
        options->Reset();
    return options;
}

void KRudWriter3DS::PrepareScene(KRudScene& scene, KRudScenePreparation& preparation)
{
    // A scene read from a 3DS file names its dummy nodes "$$$DUMMY." and
    // the instance names they were written under: they are written under
    // those again, and the node of the root's dummy as the root's dummy,
    // so that a file read and written again keeps its tree and names.
    KRudNode& root = *scene.GetRootNode();
    KRudNode* const standIn = K3dsFindRootStandIn(root);
    if (!mRootStandIn)
        mRootStandIn = std::make_shared<KRudNode*>(nullptr);
    preparation.Record([slot = mRootStandIn, outer = *mRootStandIn] { *slot = outer; });
    *mRootStandIn = standIn;
    KRudVisitNodes(root, [standIn, &preparation](KRudNode& node) {
        const char* instance = K3dsReadDummyInstance(node);
        if (!instance || &node == standIn)
            return;
        preparation.RecordName(node);
        node.SetName(KString(instance).Buffer());
    });
    // A target written with its spotlight or camera has no name in the
    // file: it takes none of the file's names, and a read names it after
    // that node.
    KRud3dsWrite write;
    ReadSwitches(write);
    write.mRootStandIn = standIn;
    K3dsFindTargets(write, root);
    std::vector<std::pair<const KRudNode*, KString>> targetNames;
    KRudVisitNodes(root, [&write, &targetNames](KRudNode& node) {
        if (write.mTargets.count(&node))
            targetNames.emplace_back(&node, KString(node.GetName()));
    });
    KRudPrepareScene(scene, *mManager, preparation, kRenameForFile, MaterialsHaveTextures(scene));
    // The file's name fields: one strategy for nodes and materials, so that
    // a material repeating a node's name is numbered too. Only this scene's
    // objects change, and RecordNames above brings their names back.
    KRenamingStrategy3DS names;
    KRudVisitNodes(*scene.GetRootNode(), [&names, &write](KRudNode& node) {
        if (!write.mTargets.count(&node))
            RenameWithLimit(names, node, kObjectNameLimit);
    });
    KArrayTemplate<KRudSurfaceMaterial*> materials;
    scene.FillMaterialArray(materials);
    for (int i = 0; i < materials.GetCount(); ++i)
        RenameWithLimit(names, *materials[i], kMaterialNameLimit);
    for (const auto& [target, name] : targetNames) {
        const KString readName = KString(write.mTargets.at(target)->GetName()) + ".Target";
        if (name == readName)
            continue;
        KString warning("The node \"");
        warning += name;
        warning += "\" is written as the target of the spotlight or camera aimed at it, by its place alone: a 3DS "
                   "file names no target, and a read gives it as \"";
        warning += readName;
        warning += "\".";
        Warn(warning);
    }
}

void KRudWriter3DS::Warn(const KString& text)
{
    mWarnings += text;
    mWarnings += "\n";
}

bool KRudWriter3DS::Write(KRudDocument* document, KRudStreamOptions* options)
{
    return GuardWrite([&] {
        KRudScene* scene = SceneToWrite(document);
        if (!scene)
            return false;
        mError.ClearLastError();
        KRudFileOutput& output = GetOutput();
        if (!output.IsOpen()) {
            mError.SetLastErrorID(eFILE_NOT_CREATED);
            return false;
        }
        if (!scene->GetRootNode()) {
            mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
            return false;
        }
        if (!KRudCast<KRudStreamOptions3dsWriter>(options))
            mError.SetLastErrorID(eSTREAM_OPTIONS_NOT_SET);
        KRud3dsWrite write;
        ReadSwitches(write);
        // A scene its caller prepared holds no read dummy's name any more:
        // the preparation found its stand-in.
        write.mRootStandIn = K3dsFindRootStandIn(*scene->GetRootNode());
        if (!write.mRootStandIn && IsPreparedByCaller(*scene))
            write.mRootStandIn = *mRootStandIn;
        K3dsFindTargets(write, *scene->GetRootNode());
        // A scene the file cannot number is refused before any other work: a
        // deep one would take long to prepare and export for nothing.
        int64_t numbered = 0;
        KRudVisitNodes(*scene->GetRootNode(),
                       [&](KRudNode& node) { numbered += KeyframerNodesOf(K3dsKindOf(write, node)); });
        if (numbered > kMostNodes3ds) {
            KString message("The scene needs ");
            message += std::to_string(numbered).c_str();
            message += " keyframer nodes (one per node written, two for a camera or spotlight with its target); a "
                       "3DS file numbers at most ";
            message += std::to_string(kMostNodes3ds).c_str();
            message += ". Nothing is written.";
            mError.SetLastError(eUNIDENTIFIED_ERROR, message.Buffer());
            output.Abandon();
            return false;
        }

        // The toolkit writes the private file itself, from its start, and
        // holds it only during the write.
        ClearErrors3ds();
        output.Finish();
        std::unique_ptr<File3ds, void (*)(File3ds*)> file(OpenFile3ds(output.GetPrivatePath().Buffer(), "wb"),
                                                           CloseFile3ds);
        bool written = file && file->mStream && !HasErrors3ds();
        BeginPreparation(*scene);
        written = written && ExportScene(write, *scene, *file);
        ReleaseDatabase3ds(&write.mDatabase);
        file.reset();
        written = written && !HasErrors3ds();
        if (written) {
            written = FinishWrite();
        } else {
            // A file past the format's 4 GiB is no matter of disk space.
            const ErrorEntry3ds& first = GetErrorEntry3ds(0);
            mError.SetLastError(first.mCode == ERR_FILE_TOO_LARGE ? eUNIDENTIFIED_ERROR : eOUT_OF_DISK_SPACE,
                                HasErrors3ds() ? first.mMessage : "");
            output.Abandon();
        }
        ClearErrors3ds();
        EndPreparation();
        return written;
    });
}

bool KRudWriter3DS::ExportScene(KRud3dsWrite& write, KRudScene& scene, File3ds& file)
{
    write.mScene = &scene;
    InitDatabase3ds(&write.mDatabase);
    if (!HasErrors3ds())
        CreateNewDatabase3ds(write.mDatabase, eDB3DS_MESH_FILE);
    if (HasErrors3ds())
        return false;

    KRudNode& root = *scene.GetRootNode();
    KTime start(KTime::kInfinite);
    KTime stop(KTime::kMinusInfinite);
    const bool animated = root.GetAnimationInterval(start, stop) && start != stop;
    write.mAnimate = write.mAnimation && animated;
    write.mStop = stop;
    if (!animated)
        write.mStop.SetTime(0, 0, 0, 100, 0, KTime::eMODE_DEFAULT);

    if (write.mLight)
        K3dsPlaceDirectionalLights(write, *mManager, root);
    KRudWalkNodes(
        root,
        [&](KRudNode& node) {
            ExportNode(write, node);
            // A node's samples serve its children's evaluations, and go
            // once its last child is written. Its keyframer places are
            // found from its parent's as its first child is written, so the
            // parent's go once the last child of its last child is.
            if (KRudIsLastChild(node)) {
                KRudNode& parent = *node.GetParent();
                write.mGlobals.Forget(parent);
                if (KRudIsLastChild(parent))
                    write.mPlaces.erase(parent.GetParent());
            }
            return true;
        },
        [&write](KRudNode& node) {
            write.mPlaces.erase(&node);
            write.mGlobals.Forget(node);
        });
    if (HasErrors3ds())
        return false;

    MeshSettings3ds* meshSettings = nullptr;
    InitMeshSettings3ds(&meshSettings);
    const KRud3dsMeshSettings meshSettingsOwner(meshSettings);
    if (meshSettings) {
        meshSettings->mAmbientLight = {0.0f, 0.0f, 0.0f};
        if (write.mAmbientLight) {
            const KRudColor ambient = scene.GetGlobalLightSettings().GetAmbientColor();
            meshSettings->mAmbientLight = {static_cast<float>(ambient.GetRed()), static_cast<float>(ambient.GetGreen()),
                                           static_cast<float>(ambient.GetBlue())};
        }
        meshSettings->mMasterScale = K3dsWrittenMasterScale(write);
        meshSettings->mRayBias = 3.0f;
        meshSettings->mShadowMapSize = 500;
        meshSettings->mShadowFilter = 3.0f;
        PutMeshSettings3ds(write.mDatabase, meshSettings);
    }

    KfSettings3ds* keyframer = nullptr;
    InitKfSettings3ds(&keyframer);
    const KRud3dsKfSettings keyframerOwner(keyframer);
    if (keyframer) {
        const int64_t length = write.mStop.GetFrame(true, KTime::eMODE_DEFAULT);
        keyframer->mAnimationLength = static_cast<uint32_t>(length < 0 ? 0 : length > UINT32_MAX ? UINT32_MAX : length);
        PutKfSettings3ds(write.mDatabase, keyframer);
    }
    if (HasErrors3ds())
        return false;
    K3dsMeshMaker meshes(*mManager, write);
    WriteDatabase3ds(&file, write.mDatabase, &meshes);
    return !HasErrors3ds();
}

void KRudWriter3DS::ExportNode(KRud3dsWrite& write, KRudNode& node)
{
    if (HasErrors3ds())
        return;
    WarnKeysBeforeZero(write, node);
    switch (K3dsKindOf(write, node)) {
    case K3dsNodeKind::eMESH: ExportMesh(write, node); break;
    case K3dsNodeKind::eOMNI_LIGHT: ExportOmniLight(write, node); break;
    case K3dsNodeKind::eSPOTLIGHT: ExportSpotLight(write, node); break;
    case K3dsNodeKind::eDIRECTIONAL_LIGHT: ExportDirectionalLight(write, node); break;
    case K3dsNodeKind::eCAMERA: ExportCamera(write, node); break;
    case K3dsNodeKind::eREFERENCE:
        // The reference node of a 3DS read carries the file's units.
        write.mMasterScale = node.GetDefaultScaling()[0] * kInchesPerCentimetre;
        break;
    case K3dsNodeKind::eDUMMY: ExportObjectMotion(write, node, true); break;
    // Written with the spotlight or camera aimed at it.
    case K3dsNodeKind::eTARGET:
    case K3dsNodeKind::eNOTHING: break;
    }
}

}  // namespace rudsdk_20102
