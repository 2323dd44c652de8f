// KRudReaderCollada: a visual scene merged into the imported scene.

#include <vector>

#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/documents/kruddocument.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/krudplugins/nodes/krudnull.h"
#include "rudfilesdk/krudplugins/nodes/krudskeleton.h"
#include "rudfilesdk/krudplugins/shading/krudsurfacematerial.h"
#include "rudfilesdk/krudplugins/shading/krudtexture.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

// An object that moves, as listed: a node, or the attribute it keeps,
// which follows it.
struct KRudColladaMovingObject {
    KRudObject* mObject;
    KRudNode* mNode;        // mObject as a node; null for an attribute
    bool mTop;              // a child of the visual scene's root node
    bool mKeepsAttribute;   // a node that keeps its attribute
    bool mChildrenLast;     // a node whose children were its last sources
};

namespace {

// The light properties a light instance takes from its template;
// "HotSpot" and "FileName" are not among them.
constexpr const char* kLightProperties[] = {
    "LightType",       "CastLightOnObject",     "DrawVolumetricLight",
    "DrawGroundProjection", "DrawFrontFacingVolumetricLight", "Color",
    "Intensity",       "Cone angle",            "Fog",
    "DecayType",       "DecayStart",            "EnableNearAttenuation",
    "NearAttenuationStart", "NearAttenuationEnd", "EnableFarAttenuation",
    "FarAttenuationStart", "FarAttenuationEnd",  "CastShadows",
    "ShadowColor"};

// The camera properties a camera instance takes from its template.
constexpr const char* kCameraProperties[] = {
    "Position", "UpVector", "InterestPosition", "Roll", "BackgroundColor", "TurnTable",
    "AspectRatioMode", "AspectWidth", "AspectHeight", "PixelAspectRatio", "ApertureMode",
    "GateFit", "CameraFormat", "UseFrameColor", "FrameColor", "ShowName", "ShowInfoOnMoving",
    "ShowGrid", "ShowAzimut", "ShowTimeCode", "ShowAudio", "AudioColor", "NearPlane",
    "FarPlane", "FilmWidth", "FilmHeight", "FilmSqueezeRatio", "FilmFormatIndex",
    "ViewFrustumNearFarPlane", "ViewFrustumBackPlaneMode", "BackPlaneDistance",
    "BackPlaneDistanceMode", "LockMode", "FitImage", "Crop", "Center", "KeepRatio",
    "BackgroundAlphaTreshold", "ShowFrontplate", "DisplaySafeArea", "DisplaySafeAreaOnRender",
    "SafeAreaDisplayStyle", "CameraProjectionType", "OrthoZoom", "UseRealTimeDOFAndAA",
    "UseDepthOfField", "FocusSource", "FocusAngle", "FocusDistance", "UseAntialiasing",
    "AntialiasingIntensity", "AntialiasingMethod", "UseAccumulationBuffer",
    "FrameSamplingCount", "FrameSamplingType", "FieldOfView", "FieldOfViewX", "FieldOfViewY",
    "FocalLength"};

template <size_t N>
void CopyProperties(KRudObject& target, const KRudObject& source, const char* const (&names)[N])
{
    for (const char* name : names) {
        KRudProperty property = target.FindProperty(name);
        if (property.IsValid())
            property.CopyValue(source.FindProperty(name));
    }
}

// A geometry, its shapes and deformers and the clusters of its skins out of
// their document: the geometry brings them along into the one it joins.
void TakeOutOfDocument(KRudGeometry& geometry)
{
    for (int i = 0; i < geometry.GetShapeCount(); ++i)
        geometry.GetShape(i)->SetDocument(nullptr);
    for (int d = 0; d < geometry.GetDeformerCount(); ++d) {
        KRudDeformer* deformer = geometry.GetDeformer(d);
        if (deformer->GetDeformerType() == KRudDeformer::eSKIN) {
            const auto* skin = static_cast<const KRudSkin*>(deformer);
            for (int c = 0; c < skin->GetClusterCount(); ++c)
                skin->GetCluster(c)->SetDocument(nullptr);
        }
        deformer->SetDocument(nullptr);
    }
    geometry.SetDocument(nullptr);
}

bool HasTexture(const KRudSurfaceMaterial& material)
{
    return KRudHasSourceObject<KRudTexture>(material.GetRootProperty());
}

// Whether node keeps its attribute when it moves: one a copy would take
// over, or make alike from nothing but its type.
bool KeepsNodeAttribute(const KRudNodeAttribute* attribute)
{
    if (!attribute)
        return false;
    switch (attribute->GetAttributeType()) {
    case KRudNodeAttribute::eNULL:
    case KRudNodeAttribute::eSKELETON:
        return true;
    case KRudNodeAttribute::eMESH: {
        const auto& mesh = static_cast<const KRudMesh&>(*attribute);
        return mesh.GetShapeCount() == 0 && mesh.GetDeformerCount() == 0;
    }
    default:
        return false;
    }
}

// Whether a node's children are its last sources, which they are when no
// other source follows one of them.
class KChildrenLast {
public:
    // Told of each source of the node in order.
    void See(bool isChild)
    {
        mLast = mLast && (isChild || !mSeenChild);
        mSeenChild = mSeenChild || isChild;
    }
    bool AreLast() const { return mLast; }

private:
    bool mSeenChild = false;
    bool mLast = true;
};

// Lists node and the nodes below it depth first, each followed by its
// attribute when it keeps it: the order in which copies and their
// attributes would join a scene. False when a node cannot move with the
// result of a copy, which connects the attribute, then the materials, then
// the children: the node's own sources must be its attribute and materials
// in that order (its children may be anywhere among them), and a node
// whose attribute is made anew must have no materials. Sources are read on
// their plain lists, once a node: class queries would build, and keep, a
// filtered view of them on every node. top tells a child of the visual
// scene's root node.
bool ListMovingNode(KRudNode& node, bool top, std::vector<KRudColladaMovingObject>& moving)
{
    // The nodes under way, each with its sources, walked on a list of their
    // own: the depth of a hierarchy is the file's.
    struct Listing {
        size_t mListed;
        KRudNodeAttribute* mAttribute;
        bool mKeeps;
        std::vector<KRudObject*> mSources;
        size_t mNextSource = 0;
        int mOthers = 0;
        KChildrenLast mChildren;
    };
    std::vector<Listing> open;
    const auto list = [&](KRudNode& listed, bool isTop) {
        KRudNodeAttribute* attribute = listed.GetNodeAttribute();
        const bool keeps = KeepsNodeAttribute(attribute);
        open.push_back({moving.size(), attribute, keeps, {}});
        moving.push_back({&listed, &listed, isTop, keeps, false});
        if (keeps)
            moving.push_back({attribute, nullptr, false, false, false});
        std::vector<KRudObject*>& sources = open.back().mSources;
        KRudForEachSourceObject(listed.GetRootProperty(),
                                [&sources](KRudObject* source) { sources.push_back(source); });
    };
    list(node, top);
    // The sources other than children: the attribute first, then, when a
    // node keeps it, nothing but materials, which are then all of them.
    // The children are listed as the walk meets them.
    bool movable = true;
    while (!open.empty()) {
        Listing& listing = open.back();
        if (movable && listing.mNextSource < listing.mSources.size()) {
            KRudObject* source = listing.mSources[listing.mNextSource++];
            KRudNode* child = KRudCast<KRudNode>(source);
            listing.mChildren.See(child != nullptr);
            if (child) {
                list(*child, false);
                continue;
            }
            movable = listing.mOthers == 0
                          ? source == listing.mAttribute
                          : listing.mKeeps && KRudCast<const KRudSurfaceMaterial>(source) != nullptr;
            ++listing.mOthers;
            continue;
        }
        moving[listing.mListed].mChildrenLast = listing.mChildren.AreLast();
        // An attribute made anew may have left already, as for a copy.
        movable = movable && (!listing.mKeeps || listing.mOthers > 0);
        open.pop_back();
    }
    return movable;
}

// The nodes below root, listed as ListMovingNode lists them.
bool ListMovingObjects(const KRudNode& root, std::vector<KRudColladaMovingObject>& moving)
{
    bool movable = true;
    KRudForEachSourceObjectOf<KRudNode>(root.GetRootProperty(), [&](KRudNode& node) {
        movable = movable && ListMovingNode(node, true, moving);
    });
    return movable;
}

bool ChildrenAreLast(const KRudNode& node)
{
    KChildrenLast children;
    KRudForEachSourceObject(node.GetRootProperty(), [&](KRudObject* source) {
        children.See(KRudCast<const KRudNode>(source) != nullptr);
    });
    return children.AreLast();
}

// node's children become its last sources, in their order.
void MoveChildrenLast(KRudNode& node)
{
    KRudProperty sources(node.GetRootProperty());
    const int count = node.GetChildCount();
    KArrayTemplate<KRudNode*> nodes;
    for (int i = 0; i < count; ++i)
        nodes.Add(node.GetChild(i));
    for (int i = count - 1; i >= 0; --i)
        sources.DisconnectSrcObject(nodes[i]);
    for (KRudNode* child : nodes)
        sources.ConnectSrcObject(child);
}

}  // namespace

bool KRudReaderCollada::MergeVisualScene(KRudScene& target, KRudScene& visualScene)
{
    KRudNode& root = *target.GetRootNode();
    KRudNode& sourceRoot = *visualScene.GetRootNode();
    // Nodes read in place are where the move would take them, and use no
    // materials: they instance nothing.
    const bool readInPlace = !mRead->mInPlaceNodes.empty();
    mRead->mInPlaceNodes.clear();
    std::vector<KRudColladaMovingObject> moving;
    const bool move = mRead->mLastMerge && !mRead->mHasControllers &&
                      ListMovingObjects(sourceRoot, moving);
    if (move)
        MoveNodeSubtrees(root, sourceRoot, moving);
    else if (!CopyNodeSubtree(root, sourceRoot))
        return false;

    for (int i = 0; i < KRudObject::GetSrcObjectCount<KRudPose>(&visualScene); ++i) {
        const KRudPose* source = KRudObject::GetSrcObject<KRudPose>(&visualScene, i);
        if (!source)
            continue;
        KRudPose* pose = KRudPose::Create(mManager, source->GetName());
        if (!pose)
            return false;
        pose->SetIsBindPose(true);
        CopyPoseEntries(*pose, *source);
        target.AddMember(pose);
    }

    // Only controllers make clusters, which may link the visual scene's
    // nodes.
    if (mRead->mHasControllers)
        RelinkClusters(*target.GetRootNode());

    // The objects the merge hands over to the imported scene: materials
    // without textures that its nodes use, and the visual scene's textures.
    // Members and materials are read on their plain lists, which the
    // members added at the end of the scene's leave in place.
    KArrayTemplate<KRudObject*> moved;
    if (!readInPlace) {
        KRudForEachSourceObjectOf<KRudNode>(target.GetRootProperty(), [&](KRudNode& node) {
            KRudForEachSourceObjectOf<KRudSurfaceMaterial>(
                node.GetRootProperty(), [&](KRudSurfaceMaterial& material) {
                    const KRudProperty root(material.GetRootProperty());
                    if (!HasTexture(material) && !root.IsConnectedDstObject(&target)) {
                        target.AddMember(&material);
                        moved.Add(&material);
                    }
                });
        });
    }
    for (int t = 0; t < KRudObject::GetSrcObjectCount<KRudTexture>(&visualScene); ++t) {
        KRudTexture* texture = KRudObject::GetSrcObject<KRudTexture>(&visualScene, t);
        if (texture && !KRudProperty(texture->GetRootProperty()).IsConnectedDstObject(&target)) {
            target.AddMember(texture);
            moved.Add(texture);
        }
    }
    for (KRudObject* object : moved)
        visualScene.RemoveMember(object);
    return true;
}

bool KRudReaderCollada::CopyNodeSubtree(KRudNode& target, KRudNode& source)
{
    // The copies of the nodes open on the walk.
    std::vector<KRudNode*> open;
    bool copied = true;
    KRudWalkNodes(
        source,
        [&](KRudNode& node) {
            if (!copied)
                return false;
            KRudNode* copy = &target;
            if (!open.empty()) {
                copy = KRudNode::Create(mManager, node.GetName());
                if (!copy) {
                    copied = false;
                    return false;
                }
                open.back()->AddChild(copy);
            }
            CopyNodeContent(*copy, node);
            mRead->mNodeCopies[&node] = copy;
            open.push_back(copy);
            return true;
        },
        [&open](KRudNode&) { open.pop_back(); });
    return copied;
}

void KRudReaderCollada::MoveNodeSubtrees(KRudNode& target, KRudNode& source,
                                         const std::vector<KRudColladaMovingObject>& moving)
{
    CopyNodeContent(target, source);
    // An object leaves a document's member list fast from its end only:
    // the objects leave the visual scene from its last, and no document
    // lists them while each node is made as a copy would be. A node that
    // joins target's scene brings along its sources that no document
    // lists: its attribute, then its children, each with its own, depth
    // first, which is the order in which copies would join.
    // Every object listed is a member of source's visual scene: asking
    // whether it is connected to it reads the object's own destinations,
    // where finding its document would read what each of them is.
    KRudProperty sourceChildren(source.GetRootProperty());
    KRudDocument* visualScene = source.GetDocument();
    for (auto entry = moving.rbegin(); entry != moving.rend(); ++entry) {
        if (entry->mTop)
            sourceChildren.DisconnectSrcObject(entry->mNode);
        KRudProperty root(entry->mObject->GetRootProperty());
        if (root.IsConnectedDstObject(visualScene))
            root.DisconnectDstObject(visualScene);
    }
    for (const KRudColladaMovingObject& entry : moving) {
        KRudNode* node = entry.mNode;
        if (!node)
            continue;
        if (!entry.mKeepsAttribute) {
            const KRudNodeAttribute* former = node->GetNodeAttribute();
            CopyNodeAttribute(*node, *node);
            // An attribute of no kind a copy takes goes, as with a copy.
            if (former && node->GetNodeAttribute() == former)
                node->SetNodeAttribute(nullptr);
        }
        // A node that keeps its attribute has the sources it was listed with.
        if (entry.mKeepsAttribute ? !entry.mChildrenLast : !ChildrenAreLast(*node))
            MoveChildrenLast(*node);
    }
    for (const KRudColladaMovingObject& entry : moving) {
        if (entry.mTop)
            target.AddChild(entry.mNode);
    }
}

void KRudReaderCollada::CopyNodeContent(KRudNode& target, KRudNode& source)
{
    CopyNodeAttribute(target, source);
    int order = 0;
    source.GetRotationOrder(KRudNode::eSOURCE_SET, order);
    target.SetRotationOrder(KRudNode::eSOURCE_SET, order);
    target.SetTransformationInheritType(1);
    target.SetShadingMode(source.GetShadingMode());
    CopyNodeTransform(target, source);
    CopyNodeMaterials(target, source);
}

void KRudReaderCollada::CopyNodeAttribute(KRudNode& target, KRudNode& source)
{
    const KRudNodeAttribute* attribute = source.GetNodeAttribute();
    if (!attribute)
        return;
    KRudNodeAttribute* copy = nullptr;
    switch (attribute->GetAttributeType()) {
    case KRudNodeAttribute::eCAMERA:
        if (KRudCamera* camera = KRudCamera::Create(mManager, "")) {
            CopyCameraProperties(*camera, static_cast<const KRudCamera&>(*attribute));
            copy = camera;
        }
        break;
    case KRudNodeAttribute::eLIGHT:
        if (KRudLight* light = KRudLight::Create(mManager, "")) {
            CopyLightProperties(*light, static_cast<const KRudLight&>(*attribute));
            copy = light;
        }
        break;
    case KRudNodeAttribute::eMESH: {
        const auto& mesh = static_cast<const KRudMesh&>(*attribute);
        if (mRead->mLastMerge) {
            // The visual scene goes after the read: the mesh moves to the
            // imported scene, with its shapes and deformers.
            copy = source.SetNodeAttribute(nullptr);
            TakeOutOfDocument(static_cast<KRudMesh&>(*copy));
        } else if (!mRead->mRepeatMerge || TakeInstancing(mesh.GetControlPointsCount())) {
            // A visual scene merged again copies its meshes: they count as
            // instancing.
            if (KRudMesh* made = KRudMesh::Create(mManager, "")) {
                CopyMesh(*made, mesh);
                copy = made;
            }
        }
        break;
    }
    case KRudNodeAttribute::eNULL:
        copy = KRudNull::Create(mManager, "");
        break;
    case KRudNodeAttribute::eNURB:
        copy = static_cast<const KRudNurb&>(*attribute).TypedClone(nullptr, 2);
        break;
    case KRudNodeAttribute::eSKELETON:
        if (KRudSkeleton* skeleton = KRudSkeleton::Create(mManager, "")) {
            CopySkeletonType(*skeleton, static_cast<const KRudSkeleton&>(*attribute));
            copy = skeleton;
        }
        break;
    default:
        Warn(KString("unknown attribute type found in node ") + KRudQuotedText(source.GetName()));
        break;
    }
    if (!copy)
        return;
    target.SetNodeAttribute(copy);
    // A mesh's shape channels exist once it has a node: their weights
    // follow then.
    auto* geometry = copy != attribute ? KRudCast<KRudGeometry>(copy) : nullptr;
    if (geometry) {
        for (int i = 0; i < geometry->GetShapeCount(); ++i) {
            const char* name = geometry->GetShapeName(i);
            KRudProperty channel = geometry->FindProperty(name);
            if (channel.IsValid())
                channel.CopyValue(attribute->FindProperty(name));
        }
    }
}

void KRudReaderCollada::CopyNodeTransform(KRudNode& target, const KRudNode& source)
{
    constexpr KRudNode::EPivotSet set = KRudNode::eSOURCE_SET;
    target.SetDefaultTranslation(source.GetDefaultTranslation());
    target.SetDefaultRotation(source.GetDefaultRotation());
    target.SetDefaultScaling(source.GetDefaultScaling());
    target.SetPreRotation(set, source.GetPreRotation(set));
    target.SetPostRotation(set, source.GetPostRotation(set));
    target.SetRotationPivot(set, source.GetRotationPivot(set));
    target.SetScalingPivot(set, source.GetScalingPivot(set));
    target.SetRotationOffset(set, source.GetRotationOffset(set));
    target.SetScalingOffset(set, source.GetScalingOffset(set));
    target.SetGeometricRotation(set, source.GetGeometricRotation(set));
    target.SetRotationActive(source.GetRotationActive());
}

void KRudReaderCollada::CopyNodeMaterials(KRudNode& target, const KRudNode& source)
{
    target.RemoveAllMaterials();
    for (int i = 0; i < source.GetMaterialCount(); ++i)
        target.AddMaterial(source.GetMaterial(i));
}

void KRudReaderCollada::RelinkClusters(KRudNode& node)
{
    KRudVisitNodes(node, [this](KRudNode& each) { RelinkOwnClusters(each); });
}

void KRudReaderCollada::RelinkOwnClusters(KRudNode& node)
{
    if (KRudMesh* mesh = node.GetMesh()) {
        for (int s = 0; s < mesh->GetDeformerCountOfType(KRudDeformer::eSKIN); ++s) {
            auto* skin = static_cast<KRudSkin*>(mesh->GetDeformerOfType(s, KRudDeformer::eSKIN));
            for (int c = 0; c < skin->GetClusterCount(); ++c) {
                KRudCluster* cluster = skin->GetCluster(c);
                KRudNode* link = cluster->GetLink();
                KRudNode* copy = link ? CopyOf(link) : nullptr;
                if (copy && copy != link) {
                    KRudProperty(cluster->GetRootProperty()).DisconnectSrcObject(link);
                    cluster->SetLink(copy);
                }
            }
        }
    }
}

void KRudReaderCollada::CopyLightProperties(KRudLight& light, const KRudLight& source)
{
    CopyProperties(light, source, kLightProperties);
}

void KRudReaderCollada::CopyCameraProperties(KRudCamera& camera, const KRudCamera& source)
{
    CopyProperties(camera, source, kCameraProperties);
}

void KRudReaderCollada::CopySkeletonType(KRudSkeleton& skeleton, const KRudSkeleton& source)
{
    skeleton.SetSkeletonType(source.GetSkeletonType());
}

void KRudReaderCollada::CopyPoseEntries(KRudPose& target, const KRudPose& source) const
{
    for (int i = 0; i < source.GetCount(); ++i)
        target.Add(CopyOf(source.GetNode(i)), source.GetMatrix(i), false, true);
}

}  // namespace rudsdk_20102
