// KRudWriterRud: the scene as files of the version name "RUD53_DR55" hold
// it. Such a file holds every node's local transform and animation
// converted to its destination pivot set, a NURBS wherever the scene has a
// NURBS surface, and the name clashes encoded. The scene is the caller's:
// each change is recorded in the writer's preparation just before it is
// made, and the preparation gives the scene back when the write ends.

#include <tuple>
#include <vector>

#include "rudfilesdk/formats/rud/write/krudwriterrud.h"
#include "rudfilesdk/io/krudrenamingstrategyrud.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudnurbssurface.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/nodes/internal/krudnodetransformdata.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"

namespace rudsdk_20102 {

namespace {

// The local transform's channels of every node: in the scene's current
// take, where the preparation makes the missing ones, and in the node's
// current take, which the conversion resamples.
void RecordTransformChannels(KRudScene& scene, KRudScenePreparation& preparation)
{
    const KString sceneTake(scene.GetCurrentTakeName());
    KRudVisitNodes(*scene.GetRootNode(), [&](KRudNode& node) {
        const auto record = [&](const char* take) {
            preparation.RecordChannels(node, take, {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"});
        };
        record(sceneTake.Buffer());
        const char* nodeTake = node.GetCurrentTakeNodeName();
        if (nodeTake && !(sceneTake == nodeTake))
            record(nodeTake);
    });
}

// Both pivot states of every node, which the conversion needs active.
void RecordPivotStates(KRudNode& root, KRudScenePreparation& preparation)
{
    std::vector<std::tuple<KRudNode*, int, int>> states;
    KRudVisitNodes(root, [&states](KRudNode& node) {
        const KRudNodeTransformData& data = node.GetTransformData();
        states.emplace_back(&node, data.GetPivotState(KRudNode::eSOURCE_SET),
                            data.GetPivotState(KRudNode::eDESTINATION_SET));
    });
    preparation.Record([states = std::move(states)] {
        // Set on the record: the node's setter keeps a set active once it
        // is.
        for (const auto& [node, source, destination] : states) {
            node->GetTransformData().SetPivotState(KRudNode::eSOURCE_SET, source);
            node->GetTransformData().SetPivotState(KRudNode::eDESTINATION_SET, destination);
        }
    });
}

// The geometries whose points the conversion moves, those of nodes whose
// two pivot sets differ in their geometric transform: their points and
// normals, their shapes' points and their pivots.
void RecordMovedGeometries(KRudNode& root, KRudScenePreparation& preparation)
{
    KRudVisitNodes(root, [&preparation](KRudNode& node) {
        KRudGeometry* geometry = node.GetGeometry();
        const auto differs = [&node](KRudVector4 (KRudNode::*vector)(KRudNode::EPivotSet) const) {
            return (node.*vector)(KRudNode::eSOURCE_SET) != (node.*vector)(KRudNode::eDESTINATION_SET);
        };
        if (!geometry || !(differs(&KRudNode::GetGeometricTranslation) || differs(&KRudNode::GetGeometricRotation) ||
                           differs(&KRudNode::GetGeometricScaling)))
            return;
        preparation.RecordPoints(*geometry);
        for (int s = 0; s < geometry->GetShapeCount(); ++s)
            preparation.RecordPoints(*geometry->GetShape(s));
        KRudAffineMatrix pivot;
        geometry->GetPivot(pivot);
        preparation.Record([geometry, pivot] { geometry->SetPivot(pivot); });
    });
}

// The node's NURBS surface gives way to an equal NURBS, as the file has no
// surfaces: the node holds the NURBS alone for the write, as the scene it
// writes always did, while the surface and the node's other attributes are
// out of the scene. The restore destroys the NURBS and what was copied
// with it, and gives the node its attributes again, in their order.
void ReplaceSurface(KRudNode& node, KRudGeometryConverter& converter, KRudScenePreparation& preparation)
{
    KRudGeometry* geometry = node.GetGeometry();
    if (!geometry || geometry->GetAttributeType() != KRudNodeAttribute::eNURBS_SURFACE)
        return;
    KRudNurbsSurface* surface = node.GetNurbsSurface();
    KRudNurb* nurb = converter.ConvertNurbsSurfaceToNurb(surface);
    if (!nurb)
        return;
    preparation.RecordProperty(node.FindProperty("DefaultAttributeIndex"));
    // Taken out last first, so that the restore connects them first first.
    for (int i = node.GetNodeAttributeCount() - 1; i >= 0; --i)
        preparation.Detach(*node.GetNodeAttributeByIndex(i));
    node.SetNodeAttribute(nurb);
    converter.CopyShapeCurves(node, *surface, *nurb);
    preparation.Record([nurb] {
        // The copied shapes are the NURBS's alone; its deformers go with it.
        for (int s = nurb->GetShapeCount() - 1; s >= 0; --s)
            nurb->GetShape(s)->Destroy();
        nurb->Destroy();
    });
}

}  // namespace

void KRudWriterRud::PrepareForPivotVersion(KRudScene& scene)
{
    KRudNode& root = *scene.GetRootNode();
    RecordTransformChannels(scene, mPreparation);
    KRudVisitNodes(root, [this](KRudNode& node) { mPreparation.RecordProperties(node); });
    RecordPivotStates(root, mPreparation);
    RecordMovedGeometries(root, mPreparation);

    KRudVisitNodes(root, [](KRudNode& node) {
        for (const char* name : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
            KRudProperty property = node.FindProperty(name);
            if (property.IsValid())
                property.GetKFCurveNode(true);
        }
    });
    KRudVisitNodes(root, [](KRudNode& node) {
        node.SetPivotState(KRudNode::eSOURCE_SET, KRudNode::ePIVOT_STATE_ACTIVE);
        node.SetPivotState(KRudNode::eDESTINATION_SET, KRudNode::ePIVOT_STATE_ACTIVE);
    });
    root.ConvertPivotAnimation(KRudNode::eDESTINATION_SET, mFrameRate, true);

    // Finding the surfaces names the unnamed ones after their nodes; the
    // encoding that follows renames more.
    mPreparation.RecordNames(scene);
    KArrayTemplate<KRudNode*> surfaces;
    scene.FillNodeArrayByAttributeClass(surfaces, KRudNurbsSurface::ClassId, false);
    KRudGeometryConverter converter(mManager);
    for (KRudNode* node : surfaces)
        ReplaceSurface(*node, converter, mPreparation);
    KRudRenamingStrategyRud5().EncodeScene(&scene);
}

}  // namespace rudsdk_20102
