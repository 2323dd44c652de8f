// The scene's producer cameras and camera switcher after the models of an
// RUD file are read.

#include <algorithm>
#include <vector>

#include "rudfilesdk/formats/rud/blocks/internal/krudrudscenesettings.h"
#include "rudfilesdk/formats/rud/read/internal/krudreaderrudbase.h"
#include "rudfilesdk/krudplugins/cameras/krudcamera.h"
#include "rudfilesdk/krudplugins/cameras/krudcameraswitcher.h"
#include "rudfilesdk/krudplugins/cameras/krudglobalcamerasettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"

namespace rudsdk_20102 {

namespace {

// Every value of from's properties that to has of the same name and type.
void CopyValues(const KRudObject& from, KRudObject& to)
{
    const KRudProperty root(from.GetRootProperty());
    for (KRudProperty property = root.GetFirstDescendent(); property.IsValid();
         property = root.GetNextDescendent(property))
        to.FindPropertyHierarchical(property.GetHierarchicalName().Buffer()).CopyValue(property);
}

// The producer camera of the node's name takes all the file gave the node
// and its camera: what the settings copy of a camera, and the rest that
// they leave out (the lens, the film back's offsets and roll, the
// plates ...) with the node's placement. False when the settings have no
// such producer camera.
bool TakeProducerCamera(KRudGlobalCameraSettings& cameras, const KRudNode& node,
                        const KRudCamera& camera)
{
    const KString name(node.GetName());
    KRudCamera* producer = KRudFindProducerCamera(cameras, name);
    if (!producer || !cameras.CopyProducerCamera(name, &camera))
        return false;
    CopyValues(camera, *producer);
    if (KRudNode* producerNode = producer->GetNode()) {
        CopyValues(node, *producerNode);
        producerNode->UpdatePivotsAndLimitsFromProperties();
    }
    return true;
}

// A node that stands in no tree, neither below a node nor above one.
bool IsOutsideTheTree(const KRudNode& node) { return !node.GetParent() && node.GetChildCount() == 0; }

}  // namespace

void KRudReaderRudBase::ReadProducerCamerasAndSwitcher(KRudScene& scene, KProducers producers)
{
    KRudGlobalCameraSettings& cameras = scene.GetGlobalCameraSettings();
    KArrayTemplate<KRudNode*> switcherNodes;
    // Only a producer's name takes a camera over: the name first.
    const auto producerCamera = [producers](const KRudNode& node) {
        return producers == KProducers::eFROM_MODELS && KRudIsProducerCameraName(node.GetName())
                   ? node.GetCamera()
                   : nullptr;
    };
    // A switcher attribute is one of the node's sources: a walk over them
    // rules out most nodes before the attribute is looked up.
    const auto switcher = [](const KRudNode& node) {
        return KRudHasSourceObject<KRudCameraSwitcher>(node.GetRootProperty()) &&
               node.GetCameraSwitcher();
    };
    const std::vector<KRudNode*> nodes = mNodeTable.Select(
        [&](KRudNode& node) { return producerCamera(node) || switcher(node); });
    // A producer camera's node outside the tree is the file's copy of the
    // camera that the settings hold now: kept as a node of the scene too,
    // writers would write it beside the settings' own, and every trip
    // through a file would add another. One in the tree is the user's.
    std::vector<KRudNode*> taken;
    for (KRudNode* node : nodes) {
        KRudCamera* camera = producerCamera(*node);
        if (camera && TakeProducerCamera(cameras, *node, *camera) && IsOutsideTheTree(*node) &&
            !node->GetCameraSwitcher() && std::find(taken.begin(), taken.end(), node) == taken.end())
            taken.push_back(node);
        if (node->GetCameraSwitcher())
            switcherNodes.Add(node);
    }
    for (KRudNode* node : taken) {
        UnlistWithAttributes(*node);
        node->Destroy(false, false);
    }
    // Each switcher replaces the one before, whose node it destroys with
    // its attributes: only those leave the tables, each once. The last switcher
    // stays the scene's, its node alive and listed.
    for (int i = 0; i < switcherNodes.GetCount(); ++i) {
        if (i > 0)
            UnlistWithAttributes(*switcherNodes[i - 1]);
        cameras.SetCameraSwitcher(switcherNodes[i]->GetCameraSwitcher());
    }
}

void KRudReaderRudBase::UnlistWithAttributes(const KRudNode& node)
{
    for (int a = 0; a < node.GetNodeAttributeCount(); ++a)
        Unlist(*node.GetNodeAttributeByIndex(a));
    Unlist(node);
}

void KRudReaderRudBase::Unlist(const KRudObject& object)
{
    mNodeTable.Remove(object);
    mObjectTable.Remove(object);
}

}  // namespace rudsdk_20102
