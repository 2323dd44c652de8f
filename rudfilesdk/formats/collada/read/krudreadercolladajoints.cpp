// KRudReaderCollada: the joints of the skins a visual scene's nodes
// instance.
//
// A node may instance a skin before the joints' nodes come in the
// document: the clusters its instance made link the controller's
// placeholders until the whole visual scene is read, and then the nodes of
// the joints. Collada names the joints of a Name_array by sid, looked for
// below the <skeleton> roots of the instance, and those of an IDREF_array
// by id. Exporters that name a Name_array's joints by the nodes' ids are
// common: an id stands in for a sid found nowhere.

#include <unordered_map>
#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladanodeindex.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladareadstate.h"
#include "rudfilesdk/formats/collada/read/internal/krudcolladatransformstack.h"
#include "rudfilesdk/formats/collada/read/krudreadercollada.h"
#include "rudfilesdk/formats/collada/xml/krudcolladaxml.h"
#include "rudfilesdk/io/internal/krudquotedtext.h"
#include "rudfilesdk/krudplugins/characters/krudpose.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

void KRudReaderCollada::ResolveJoints(KRudNode& root)
{
    if (!mRead->mSkinInstances.empty()) {
        const KRudColladaNodeIndex index(root, mRead->mElementsOfNodes);
        // In document order: a skinned node within another is placed after
        // it.
        for (const KRudColladaSkinInstance& instance : mRead->mSkinInstances) {
            LinkJoints(index, instance, root);
            if (!instance.mPlacedBySkin)
                continue;
            KRudNode& node = *instance.mNode;
            const KRudAffineMatrix& bindShape = instance.mController->mBindShapeMatrix;
            KRudNode* parent = node.GetParent();
            const KRudAffineMatrix local =
                parent ? parent->EvaluateDefaultGlobalTransform().Inverse() * bindShape : bindShape;
            if (ColladaTransformStack::IsFinite(local))
                SetNodeTransformFromMatrix(node, local);
            else
                Warn(KString("node ") + KRudQuotedText(node.GetName()) +
                     ": the bind shape of its skin is past the range of numbers within its parent: the node stays "
                     "where the document puts it");
        }
    }
    mRead->mSkinInstances.clear();
    mRead->mElementsOfNodes.clear();
    mRead->mUnplacedNodes.clear();
}

void KRudReaderCollada::LinkJoints(const KRudColladaNodeIndex& index, const KRudColladaSkinInstance& instance,
                                   KRudNode& root)
{
    KRudNode& node = *instance.mNode;
    KRudMesh* mesh = node.GetMesh();
    if (!mesh)
        return;
    const KRudColladaController& controller = *instance.mController;
    // The controller's placeholders -> the nodes of their joints, once
    // found.
    std::unordered_map<const KRudNode*, KRudNode*> joints;
    for (const KRudCluster* cluster : controller.mClusters)
        joints.emplace(cluster->GetLink(), nullptr);
    const std::vector<KRudNode*> roots = SkeletonRoots(index, instance, root);
    for (int s = 0; s < mesh->GetDeformerCountOfType(KRudDeformer::eSKIN); ++s) {
        auto* skin = static_cast<KRudSkin*>(mesh->GetDeformerOfType(s, KRudDeformer::eSKIN));
        for (int c = 0; c < skin->GetClusterCount(); ++c) {
            KRudCluster& cluster = *skin->GetCluster(c);
            KRudNode* placeholder = cluster.GetLink();
            const auto entry = joints.find(placeholder);
            if (entry == joints.end())
                continue;
            KRudNode*& joint = entry->second;
            if (!joint) {
                const char* name = placeholder->GetName();
                joint = controller.mJointsById ? nullptr : index.FindBySid(name, roots);
                if (!joint)
                    joint = index.FindById(name, node);
                if (!joint)
                    joint = PlaceUnfoundJoint(node, cluster, controller);
                if (!joint)
                    continue;
            }
            KRudProperty(cluster.GetRootProperty()).DisconnectSrcObject(placeholder);
            cluster.SetLink(joint);
            // The bind pose holds the joint's bind transform.
            KRudPose& pose = *instance.mBindPose;
            const int bound = pose.Find(placeholder);
            if (bound >= 0) {
                const KRudMatrix matrix = pose.GetMatrix(bound);
                pose.Remove(bound);
                pose.Add(joint, matrix, false, true);
            }
        }
    }
}

std::vector<KRudNode*> KRudReaderCollada::SkeletonRoots(const KRudColladaNodeIndex& index,
                                                        const KRudColladaSkinInstance& instance, KRudNode& root)
{
    std::vector<KRudNode*> roots;
    for (ColladaXml::Element* child = ColladaXml::FirstChild(instance.mInstance); child;
         child = ColladaXml::NextSibling(child)) {
        if (!ColladaXml::IsNamed(child, "skeleton"))
            continue;
        const KString url = ColladaXml::GetContent(child).Trim();
        if (KRudNode* skeleton = index.FindById(ColladaXml::UrlFragment(url.Buffer()), *instance.mNode))
            roots.push_back(skeleton);
        else
            Warn(KString("<skeleton> ") + KRudQuotedText(url) + " of node " + KRudQuotedText(instance.mNode->GetName()) +
                 " names no node of its visual scene: skipped");
    }
    // Without a skeleton, the joints are looked for in the whole visual
    // scene.
    if (roots.empty())
        roots.push_back(&root);
    return roots;
}

KRudNode* KRudReaderCollada::PlaceUnfoundJoint(KRudNode& node, const KRudCluster& cluster,
                                               const KRudColladaController& controller)
{
    KRudNode* parent = node.GetParent();
    const char* name = cluster.GetLink()->GetName();
    KRudNode* joint = parent ? KRudNode::Create(mManager, name) : nullptr;
    if (!joint)
        return nullptr;
    // At the joint's bind transform while the parent is at rest.
    joint->SetTransformationInheritType(1);
    SetNodeTransformFromMatrix(*joint, parent->EvaluateDefaultGlobalTransform().Inverse() *
                                           cluster.GetTransformLinkMatrix());
    GiveInstanceFreeAttribute(*joint, true);
    parent->AddChild(joint);
    const char* how = controller.mJointsById ? "by id" : "by sid below its skeleton roots, nor by id";
    Warn(KString("node ") + KRudQuotedText(node.GetName()) + ": joint " + KRudQuotedText(name) +
         " of controller " + KRudQuotedText(controller.mId) + " is found in no node of the visual scene (" +
         how + "): a node " + KRudQuotedText(name) + " at its bind transform stands in for it, beside " +
         KRudQuotedText(node.GetName()));
    return joint;
}

}  // namespace rudsdk_20102
