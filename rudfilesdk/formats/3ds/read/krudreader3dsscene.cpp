// KRudReader3DS: the scene-wide settings, the attributes, the nodes and
// their hierarchy.

#include <string>

#include "rudfilesdk/base/krudcolor.h"
#include "rudfilesdk/base/krudtransformdefinition.h"
#include "rudfilesdk/formats/3ds/ftk/3dsbgnd.h"
#include "rudfilesdk/formats/3ds/ftk/3dserr.h"
#include "rudfilesdk/formats/3ds/read/internal/krud3dsread.h"
#include "rudfilesdk/formats/3ds/read/krudreader3ds.h"
#include "rudfilesdk/io/internal/krudreadleftovers.h"
#include "rudfilesdk/io/krudtexturelayerconverter.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/cameras/krudgloballightsettings.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/nodes/krudmarker.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

const char kTakeName[] = "Take 001";
constexpr int64_t kTicksPerFrame = KTime::kTicksPerSecond / 30;
constexpr int kTexturedShading = 4;

// The index of name among the records of a kind, or -1.
int Find(const KRud3dsNames<int>& names, const char* name)
{
    const auto found = names.find(name);
    return found == names.end() ? -1 : found->second;
}

KRudNode* FindNode(const KRud3dsRead& read, const char* name)
{
    const auto found = read.mNodeByName.find(name);
    return found == read.mNodeByName.end() ? nullptr : found->second;
}

}  // namespace

bool KRudReader3DS::BuildScene(KRud3dsRead& read, KRudScene& scene)
{
    scene.SetCurrentTakeName(kTakeName);
    read.mTakeName = kTakeName;
    // The take spans the keys of every node of the scene. Into a scene of
    // the root node alone, whose keys are known now, every other key is
    // one this read writes: they are gathered as they are written rather
    // than by a walk of every channel once all are there.
    KRudNode& root = *scene.GetRootNode();
    const bool rootAlone = root.GetChildCount() == 0;
    if (rootAlone)
        root.GetAnimationInterval(read.mKeySpan.mStart, read.mKeySpan.mStop);

    const ColorF3ds& ambient = read.mSettings->mAmbientLight;
    scene.GetGlobalLightSettings().SetAmbientColor(
        read.mAmbientLight ? KRudColor(ambient.mRed, ambient.mGreen, ambient.mBlue, 1.0)
                           : KRudColor(0.0, 0.0, 0.0, 1.0));

    Background3ds* background = nullptr;
    InitBackground3ds(&background);
    GetBackground3ds(read.mDatabase, &background);
    if (background) {
        const ColorF3ds& color = background->mSolidColor;
        read.mBackground = KRudVector4(color.mRed, color.mGreen, color.mBlue, 1.0);
    }
    ReleaseBackground3ds(&background);
    if (ToolkitFailed())
        return false;
    // Everything is read from the database now: its chunks go before the
    // scene takes its memory.
    ReleaseDatabase3ds(&read.mDatabase);
    const KRudGlobalCameraSettings& cameras = scene.GetGlobalCameraSettings();
    for (KRudCamera* producer :
         {cameras.GetCameraProducerPerspective(), cameras.GetCameraProducerTop(),
          cameras.GetCameraProducerBottom(), cameras.GetCameraProducerFront(),
          cameras.GetCameraProducerBack(), cameras.GetCameraProducerRight(),
          cameras.GetCameraProducerLeft()}) {
        if (producer)
            KRud3dsSetVector(*producer, "BackgroundColor", read.mBackground);
    }

    if (read.mMaterial && !ReadMaterials(read, scene))
        return false;
    if (!CreateAttributes(read, scene) || !CreateNodes(read, scene))
        return false;
    read.mTop = scene.GetRootNode();
    if (read.mReferenceNode) {
        KRudNode* reference = KRudNode::CreateInScene(&scene, "Rud_Root");
        if (!reference) {
            mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
            return false;
        }
        read.mTop->AddChild(reference);
        reference->SetDefaultScaling(KRudVector4(read.mFactor, read.mFactor, read.mFactor, 0.0));
        read.mTop = reference;
    }
    LinkNodes(read);
    AnimateNodes(read);

    // The take spans the keys, or frames 0 to 150 when nothing moves.
    KTime start(KTime::kInfinite), stop(KTime::kMinusInfinite);
    if (rootAlone) {
        start = read.mKeySpan.mStart;
        stop = read.mKeySpan.mStop;
    } else {
        root.GetAnimationInterval(start, stop);
    }
    if (start.Get() == KTime::kInfinite || stop.Get() == KTime::kMinusInfinite) {
        start = KTime(0);
        stop = KTime(150 * kTicksPerFrame);
    }
    KRudTakeInfo take;
    take.mName = kTakeName;
    take.mLocalTimeSpan = {start, stop};
    take.mReferenceTimeSpan = take.mLocalTimeSpan;
    // A file without keys still has its take: the root node holds it.
    if (!scene.SetTakeInfo(take) && scene.GetRootNode()->CreateTakeNode(kTakeName))
        scene.SetTakeInfo(take);
    KRudTextureLayerConverter(mManager).ConnectTexturesToMaterials(&scene);
    KRudDiscardUnheld(scene, read.mMaterialObjects);
    return true;
}

bool KRudReader3DS::CreateAttributes(KRud3dsRead& read, KRudScene& scene)
{
    const auto made = [this, &scene](KRudObject* object) {
        if (!object) {
            mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
            return false;
        }
        scene.AddMember(object);
        return true;
    };
    // Each mesh is made for the first node showing it, with that node's
    // pivot taken off its points as they are written: a pass of its own
    // would read every mesh's points again once they are out of the
    // caches.
    std::vector<KRudVector4> pivots(read.mMeshes.size());
    std::vector<bool> shown(read.mMeshes.size(), false);
    for (KRud3dsNode<KRud3dsObjectMotion>& node : read.mObjectNodes) {
        node.mRecord = read.mMesh ? Find(read.mMeshByName, node.mMotion->mName) : -1;
        if (node.mRecord >= 0 && !shown[node.mRecord]) {
            shown[node.mRecord] = true;
            pivots[node.mRecord] = KRud3dsPosition(node.mMotion->mPivot, KRud3dsPointFactor(read));
        }
    }
    read.mMeshUses.resize(read.mMeshes.size());
    read.mMeshTaken.assign(read.mMeshes.size(), false);
    for (size_t i = 0; i < read.mMeshes.size(); ++i) {
        if (!ConvertMesh(read, scene, int(i), pivots[i], read.mMeshUses[i]))
            return false;
    }
    for (size_t i = 0; i < read.mOmnilights.size(); ++i) {
        KRudLight* light = KRudLight::Create(mManager, "");
        if (!made(light))
            return false;
        KRud3dsSet(*light, "LightType", int(KRudLight::ePOINT));
        read.mOmnilightObjects.push_back(light);
    }
    for (const KRud3dsLight& record : read.mSpotlights) {
        KRudLight* light = KRudLight::Create(mManager, "");
        KRudMarker* target = made(light) ? KRudMarker::Create(mManager, "") : nullptr;
        if (!made(target))
            return false;
        KRud3dsSet(*light, "LightType", int(KRudLight::eSPOT));
        if (record->mSpot && record->mSpot->mProjector && record->mSpot->mProjectorBitmap)
            KRud3dsSet(*light, "FileName", KString(record->mSpot->mProjectorBitmap));
        read.mSpotlightObjects.push_back({light, target});
    }
    for (const KRud3dsCamera& record : read.mCameras) {
        KRudCamera* camera = KRudCamera::Create(mManager, "");
        KRudMarker* target = made(camera) ? KRudMarker::Create(mManager, "") : nullptr;
        if (!made(target))
            return false;
        // The ranges record, or its defaults (10 and 1000) without one.
        camera->SetNearPlane(record->mNearRange * read.mFactor);
        camera->SetFarPlane(record->mFarRange * read.mFactor);
        if (record->mFieldOfView > 0.0f)
            KRud3dsSet(*camera, "FocalLength", 2400.0 / record->mFieldOfView);
        camera->SetApertureMode(1);
        KRud3dsSetVector(*camera, "BackgroundColor", read.mBackground);
        read.mCameraObjects.push_back({camera, target});
    }
    return true;
}

namespace {

// A node of the scene, entered under its name unless an earlier node of
// this read has it. The keyframer places a node by its parent's whole
// matrix, a parent's scaling included however the child turns.
KRudNode* MakeNode(KRud3dsRead& read, KRudScene& scene, const std::string& name)
{
    KRudNode* node = KRudNode::CreateInScene(&scene, name.c_str());
    if (!node)
        return nullptr;
    node->SetTransformationInheritType(KRudTransformDefinition::eINHERIT_RSRS);
    read.mNodeByName.emplace(name, node);
    return node;
}

// The node, and for aimed attributes its target, of each record of a
// light or camera kind; the attribute of the record of the same name, or
// none.
template <typename Motion, typename Aimed, typename AttributesOf>
bool MakeAimedNodes(KRud3dsRead& read, KRudScene& scene,
                    std::vector<KRud3dsNode<Motion>>& nodes,
                    const KRud3dsNames<int>& names,
                    const std::vector<Aimed>& attributes, bool aimed, AttributesOf attributesOf)
{
    for (KRud3dsNode<Motion>& node : nodes) {
        const std::string name = node.mMotion->mName.Get();
        node.mRecord = Find(names, name.c_str());
        node.mNode = MakeNode(read, scene, name);
        if (!node.mNode)
            return false;
        if (aimed) {
            node.mTarget = MakeNode(read, scene, name + ".Target");
            if (!node.mTarget)
                return false;
        }
        if (node.mRecord < 0)
            continue;
        const auto [attribute, target] = attributesOf(attributes[node.mRecord]);
        node.mNode->SetNodeAttribute(attribute);
        if (node.mTarget && target)
            node.mTarget->SetNodeAttribute(target);
    }
    return true;
}

}  // namespace

bool KRudReader3DS::CreateNodes(KRud3dsRead& read, KRudScene& scene)
{
    // Room for every node's name at once: a table grown name by name
    // moves all the names entered at each growth.
    read.mNodeByName.reserve(read.mObjectNodes.size() + read.mOmnilightNodes.size() +
                             2 * (read.mSpotlightNodes.size() + read.mCameraNodes.size()));
    // The object nodes' mesh records were matched with the meshes made.
    for (KRud3dsNode<KRud3dsObjectMotion>& node : read.mObjectNodes) {
        const ObjectMotion3ds& motion = *node.mMotion;
        std::string name = motion.mName.Get();
        if (motion.mInstance[0])
            name = name + "." + motion.mInstance.Get();
        node.mNode = MakeNode(read, scene, name);
        if (!node.mNode) {
            mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
            return false;
        }
        if (node.mRecord < 0)
            continue;
        // Each node showing the mesh gets one of its own: the first takes
        // the mesh made with the attributes, the others a new one.
        KRud3dsMeshUse instance;
        KRud3dsMeshUse* use = &read.mMeshUses[node.mRecord];
        if (read.mMeshTaken[node.mRecord]) {
            if (!ConvertMesh(read, scene, node.mRecord, KRud3dsPosition(motion.mPivot, KRud3dsPointFactor(read)),
                             instance))
                return false;
            use = &instance;
        }
        read.mMeshTaken[node.mRecord] = true;
        KRudMesh* mesh = use->mMesh;
        node.mNode->SetNodeAttribute(mesh);
        for (KRudSurfaceMaterial* material : use->mMaterials)
            node.mNode->AddMaterial(material);
        if (use->mTextured)
            node.mNode->SetShadingMode(kTexturedShading);
    }

    const auto light = [](KRudLight* attribute) {
        return std::pair<KRudNodeAttribute*, KRudMarker*>(attribute, nullptr);
    };
    const auto aimed = [](const auto& attributes) {
        return std::pair<KRudNodeAttribute*, KRudMarker*>(attributes.mAttribute, attributes.mTarget);
    };
    if (!MakeAimedNodes(read, scene, read.mOmnilightNodes, read.mOmnilightByName,
                        read.mOmnilightObjects, false, light) ||
        !MakeAimedNodes(read, scene, read.mSpotlightNodes, read.mSpotlightByName,
                        read.mSpotlightObjects, true, aimed) ||
        !MakeAimedNodes(read, scene, read.mCameraNodes, read.mCameraByName, read.mCameraObjects,
                        true, aimed)) {
        mError.SetLastErrorID(eUNIDENTIFIED_ERROR);
        return false;
    }
    return true;
}

namespace {

// Puts child under the node named parentName, or under the top node when
// there is none of that name or when child is that node or one of its
// ancestors; the parent taken.
KRudNode* Attach(KRud3dsRead& read, KRudNode* child, const char* parentName, KRudWarnings& warnings)
{
    KRudNode* parent = parentName[0] ? FindNode(read, parentName) : nullptr;
    if (parent && parent->AddChild(child))
        return parent;
    if (parent && warnings.Names("nodes put at the top for holding their parent")) {
        warnings += "The node ";
        warnings += child->GetName();
        warnings += " cannot go under ";
        warnings += parentName;
        warnings += ", which it holds; it is put at the top.\n";
    }
    read.mTop->AddChild(child);
    return read.mTop;
}

template <typename Motion>
void LinkKind(KRud3dsRead& read, std::vector<KRud3dsNode<Motion>>& nodes, KRudWarnings& warnings)
{
    for (KRud3dsNode<Motion>& node : nodes)
        node.mParent = Attach(read, node.mNode, node.mMotion->mParent, warnings);
}

// A target goes under its own parent when the file names one, else beside
// the node it is the target of.
template <typename Motion>
void LinkTargets(KRud3dsRead& read, std::vector<KRud3dsNode<Motion>>& nodes, KRudWarnings& warnings)
{
    for (KRud3dsNode<Motion>& node : nodes) {
        const char* parent = node.mMotion->mTargetParent;
        if (parent[0] || node.mParent == read.mTop || !node.mParent->AddChild(node.mTarget))
            Attach(read, node.mTarget, parent, warnings);
        node.mNode->SetTarget(node.mTarget);
    }
}

}  // namespace

void KRudReader3DS::LinkNodes(KRud3dsRead& read)
{
    // Every node exists before any is linked: a parent may follow its
    // child in the file.
    LinkKind(read, read.mObjectNodes, mWarnings);
    LinkKind(read, read.mOmnilightNodes, mWarnings);
    LinkKind(read, read.mSpotlightNodes, mWarnings);
    LinkKind(read, read.mCameraNodes, mWarnings);
    LinkTargets(read, read.mSpotlightNodes, mWarnings);
    LinkTargets(read, read.mCameraNodes, mWarnings);
    for (KRud3dsNode<KRud3dsSpotlightMotion>& node : read.mSpotlightNodes)
        node.mNode->SetPostTargetRotation(KRudVector4(0.0, 0.0, 90.0, 0.0));
}

}  // namespace rudsdk_20102
