#include "rudfilesdk/formats/collada/write/krudwritercollada.h"

#include <libxml/xmlsave.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/formats/collada/internal/krudcolladamessages.h"
#include "rudfilesdk/formats/collada/krudcolladaformat.h"
#include "rudfilesdk/formats/collada/write/internal/krudcolladadocumentwriter.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/io/krudstreamoptionsformats.h"
#include "rudfilesdk/krudplugins/cameras/krudlight.h"
#include "rudfilesdk/krudplugins/documents/krudglobaltimesettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/nodes/krudlimits.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/krudplugins/nodes/krudnodewalk.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

constexpr int kColladaRenamingCase = 17;
constexpr KRudNode::EPivotSet kSourceSet = KRudNode::eSOURCE_SET;
constexpr KRudNode::EPivotSet kPivotSets[2] = {KRudNode::eSOURCE_SET, KRudNode::eDESTINATION_SET};

// A switch of the process-wide IO settings; on when they do not hold it.
bool ColladaSwitch(const char* path)
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    return !settings || settings->GetBoolProp(path, true);
}

// libxml2 saves through this into the writer's output; a failed write
// stops the save.
int PutToOutput(void* context, const char* bytes, int length)
{
    auto& output = *static_cast<KRudFileOutput*>(context);
    output.Put(bytes, size_t(length));
    return output.HasFailed() ? -1 : length;
}

// Whether the document went to output in full.
bool SaveDocument(xmlDoc& document, KRudFileOutput& output)
{
    xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(PutToOutput, nullptr, &output, nullptr);
    return buffer && xmlSaveFormatFileTo(buffer, &document, "utf-8", 1) >= 0 && !output.HasFailed();
}

// Which bounds of one of a node's limit blocks are on.
class LimitBoundsSnapshot {
public:
    explicit LimitBoundsSnapshot(const KRudLimits& limits)
    {
        limits.GetMinEnabled(mMinEnabled[0], mMinEnabled[1], mMinEnabled[2]);
        limits.GetMaxEnabled(mMaxEnabled[0], mMaxEnabled[1], mMaxEnabled[2]);
    }

    void Restore(KRudLimits& limits) const
    {
        limits.SetMinEnabled(mMinEnabled[0], mMinEnabled[1], mMinEnabled[2]);
        limits.SetMaxEnabled(mMaxEnabled[0], mMaxEnabled[1], mMaxEnabled[2]);
    }

private:
    bool mMinEnabled[3] = {};
    bool mMaxEnabled[3] = {};
};

// The settings of both pivot sets of a node, whether its rotation is active
// and the bounds of its limits, which baking the pivots changes: to be set
// again.
class PivotSetsSnapshot {
public:
    explicit PivotSetsSnapshot(KRudNode& node)
        : mRotationActive(node.GetRotationActive()),
          mLimitBounds{LimitBoundsSnapshot(node.GetLimits().GetTranslationLimits()),
                       LimitBoundsSnapshot(node.GetLimits().GetRotationLimits()),
                       LimitBoundsSnapshot(node.GetLimits().GetScalingLimits())}
    {
        for (int set = 0; set < 2; ++set) {
            const KRudNode::EPivotSet pivotSet = kPivotSets[set];
            Sides& side = mSides[set];
            side.mVectors[0] = node.GetRotationOffset(pivotSet);
            side.mVectors[1] = node.GetRotationPivot(pivotSet);
            side.mVectors[2] = node.GetPreRotation(pivotSet);
            side.mVectors[3] = node.GetPostRotation(pivotSet);
            side.mVectors[4] = node.GetScalingOffset(pivotSet);
            side.mVectors[5] = node.GetScalingPivot(pivotSet);
            side.mVectors[6] = node.GetGeometricTranslation(pivotSet);
            side.mVectors[7] = node.GetGeometricRotation(pivotSet);
            side.mVectors[8] = node.GetGeometricScaling(pivotSet);
            node.GetRotationOrder(pivotSet, side.mRotationOrder);
            side.mLimitsOnly = node.GetUseRotationSpaceForLimitOnly(pivotSet);
        }
    }

    void Restore(KRudNode& node) const
    {
        for (int set = 0; set < 2; ++set) {
            const KRudNode::EPivotSet pivotSet = kPivotSets[set];
            const Sides& side = mSides[set];
            node.SetRotationOffset(pivotSet, side.mVectors[0]);
            node.SetRotationPivot(pivotSet, side.mVectors[1]);
            node.SetPreRotation(pivotSet, side.mVectors[2]);
            node.SetPostRotation(pivotSet, side.mVectors[3]);
            node.SetScalingOffset(pivotSet, side.mVectors[4]);
            node.SetScalingPivot(pivotSet, side.mVectors[5]);
            node.SetGeometricTranslation(pivotSet, side.mVectors[6]);
            node.SetGeometricRotation(pivotSet, side.mVectors[7]);
            node.SetGeometricScaling(pivotSet, side.mVectors[8]);
            node.SetRotationOrder(pivotSet, side.mRotationOrder);
            node.SetUseRotationSpaceForLimitOnly(pivotSet, side.mLimitsOnly);
        }
        node.SetRotationActive(mRotationActive);
        KRudNodeLimits& limits = node.GetLimits();
        mLimitBounds[0].Restore(limits.GetTranslationLimits());
        mLimitBounds[1].Restore(limits.GetRotationLimits());
        mLimitBounds[2].Restore(limits.GetScalingLimits());
    }

private:
    struct Sides {
        KRudVector4 mVectors[9];
        int mRotationOrder = 0;
        bool mLimitsOnly = false;
    };
    Sides mSides[2];
    bool mRotationActive;
    LimitBoundsSnapshot mLimitBounds[3];
};

// Every node of a curve-node tree.
void CollectCurveNodes(KFCurveNode& node, std::unordered_set<const KFCurveNode*>& nodes)
{
    nodes.insert(&node);
    for (int i = 0; i < node.GetCount(); ++i) {
        if (KFCurveNode* child = node.Get(i))
            CollectCurveNodes(*child, nodes);
    }
}

// Deletes the nodes of the tree below node that are not among kept.
void DeleteCurveNodesBut(KFCurveNode& node, const std::unordered_set<const KFCurveNode*>& kept)
{
    for (int i = node.GetCount() - 1; i >= 0; --i) {
        KFCurveNode* child = node.Get(i);
        if (child && !kept.count(child))
            node.Delete(i);
        else if (child)
            DeleteCurveNodesBut(*child, kept);
    }
}

}  // namespace

KRudWriterCollada::KRudWriterCollada(KRudSdkManager& manager, int formatIndex)
    : KRudFileWriterBase(manager, formatIndex)
{
    mFramePeriod.SetSecondDouble(1.0 / 30.0);
}

KRudStreamOptions* KRudWriterCollada::GetWriteOptions()
{
    return KRudStreamOptionsColladaWriter::Create(mManager, "");
}

bool KRudWriterCollada::Write(KRudDocument* document, KRudStreamOptions* options)
{
    return GuardWrite([&] {
        // A file written already is written once: its output is closed.
        const auto* colladaOptions = KRudCast<KRudStreamOptionsColladaWriter>(options);
        KRudScene* scene = StartWrite(document, colladaOptions != nullptr);
        if (!scene)
            return false;
        mFramePeriod = colladaOptions->GetFramePeriod(mWarnings, scene->GetGlobalTimeSettings().GetCustomFrameRate());

        BeginPreparation(*scene);
        bool saved = false;
        KString failure;
        {
            KRudColladaDocumentWriter builder(*mManager, mWarnings, ColladaSwitch(kColladaExportTriangulate),
                                              ColladaSwitch(kColladaExportSingleMatrix), mFramePeriod);
            std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> built(builder.Build(*scene, GetFileName().Buffer()), xmlFreeDoc);
            saved = built && SaveDocument(*built, GetOutput());
            failure = builder.GetFailure();
        }
        EndPreparation();
        if (!saved) {
            // Nothing of a document that was not built whole is written.
            DiscardWrite();
            if (failure.IsEmpty())
                mError.SetLastErrorID(eOUT_OF_DISK_SPACE);
            else
                mError.SetLastError(eOUT_OF_DISK_SPACE, failure.Buffer());
            return false;
        }
        return FinishWrite();
    });
}

void KRudWriterCollada::PrepareScene(KRudScene& scene, KRudScenePreparation& preparation)
{
    KRudPrepareScene(scene, *mManager, preparation, kColladaRenamingCase, true);
    // Sampling a node's transform sets the scene's current take afresh.
    preparation.RecordCurrentTakes(scene);
    KRudNode* root = scene.GetRootNode();
    if (!root)
        return;
    KRudVisitNodes(*root, [&](KRudNode& node) { TurnCamerasAndLights(node, preparation); });
    if (!ColladaSwitch(kColladaExportSingleMatrix))
        return;
    // The baking would move a geometry's points by the geometric transform
    // of every node that shows it, into one geometry: the document writer
    // bakes each node's into the points it writes for that node instead.
    // So the geometric transforms stay out of the baking, and on the nodes
    // after it.
    struct KGeometricTransform {
        KRudNode* mNode;
        KRudVector4 mVectors[3];
    };
    std::vector<KGeometricTransform> geometric;
    KRudVisitNodes(*root, [&](KRudNode& node) {
        RecordPivotBaking(node, preparation);
        if (!node.GetGeometry())
            return;
        geometric.push_back({&node,
                             {node.GetGeometricTranslation(kSourceSet), node.GetGeometricRotation(kSourceSet),
                              node.GetGeometricScaling(kSourceSet)}});
        node.SetGeometricTranslation(kSourceSet, KRudVector4(0.0, 0.0, 0.0, 0.0));
        node.SetGeometricRotation(kSourceSet, KRudVector4(0.0, 0.0, 0.0, 0.0));
        node.SetGeometricScaling(kSourceSet, KRudVector4(1.0, 1.0, 1.0, 0.0));
    });
    // The document holds the current take alone, and the undo gives the
    // pivots back to the others.
    const double seconds = mFramePeriod.GetSecondDouble();
    if (!root->ResetPivotSetAndConvertAnimation(seconds > 0.0 ? 1.0 / seconds : 30.0, false, true,
                                                KRudNode::eCURRENT_TAKE)) {
        const KRudColladaMessages messages(*mManager, mWarnings);
        KRudVisitNodes(*root, [&](KRudNode& node) {
            if (node.GetLastErrorID() == KRudNode::eTAKE_NOT_CONVERTED)
                messages.Warning(KString("Node ") + node.GetName() +
                                 " is written without its pivots, but its animation could not be re-expressed "
                                 "without them and moves otherwise. " + node.GetError().GetLastErrorString());
        });
    }
    for (const KGeometricTransform& each : geometric) {
        each.mNode->SetGeometricTranslation(kSourceSet, each.mVectors[0]);
        each.mNode->SetGeometricRotation(kSourceSet, each.mVectors[1]);
        each.mNode->SetGeometricScaling(kSourceSet, each.mVectors[2]);
    }
}

void KRudWriterCollada::TurnCamerasAndLights(KRudNode& node, KRudScenePreparation& preparation)
{
    int axis = -1;
    if (KRudNodeAttribute* attribute = node.GetNodeAttribute()) {
        if (attribute->GetAttributeType() == KRudNodeAttribute::eCAMERA) {
            axis = 1;
        } else if (const auto* light = KRudCast<KRudLight>(attribute)) {
            const int type = light->LightType.Get();
            if (type == KRudLight::eSPOT || type == KRudLight::eINFINITE)
                axis = 0;
        }
    }
    if (axis >= 0) {
        KRudNode* turned = &node;
        const auto pivots = std::make_shared<PivotSetsSnapshot>(node);
        preparation.Record([turned, pivots] { pivots->Restore(*turned); });
        // The post-rotation turns the node only in its rotation space: a
        // node placed by its Euler angles alone gets an empty one (which
        // places it the same) to be turned in.
        if (!node.GetRotationActive() || node.GetUseRotationSpaceForLimitOnly(kSourceSet)) {
            const KRudVector4 none(0.0, 0.0, 0.0, 0.0);
            node.SetPreRotation(kSourceSet, none);
            node.SetPostRotation(kSourceSet, none);
            node.SetRotationOrder(kSourceSet, 0);
            node.SetUseRotationSpaceForLimitOnly(kSourceSet, false);
            node.SetRotationActive(true);
        }
        KRudVector4 rotation = node.GetPostRotation(kSourceSet);
        rotation[axis] += 90.0;
        node.SetPostRotation(kSourceSet, rotation);
    }
}

void KRudWriterCollada::RecordPivotBaking(KRudNode& node, KRudScenePreparation& preparation)
{
    // The properties first, so that the pivot sets, set again after them,
    // have the last word.
    preparation.RecordProperties(node);
    KRudNode* baked = &node;
    const auto pivots = std::make_shared<PivotSetsSnapshot>(node);
    preparation.Record([baked, pivots] { pivots->Restore(*baked); });

    // The channels the baking adds to the current take, and its transform
    // curves, which it resamples.
    if (KRudTakeNode* current = node.GetCurrentTakeNode()) {
        if (KFCurveNode* curves = current->GetKFCurveNode()) {
            auto kept = std::make_shared<std::unordered_set<const KFCurveNode*>>();
            CollectCurveNodes(*curves, *kept);
            preparation.Record([curves, kept] { DeleteCurveNodesBut(*curves, *kept); });
        }
    }
    const int take = node.GetCurrentTakeNodeIndex();
    const char* takeName = take >= 0 && take < node.GetTakeNodeCount() ? node.GetTakeNodeName(take) : nullptr;
    for (const char* name : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
        KRudProperty property = node.FindProperty(name);
        for (const char* channel : {"X", "Y", "Z"}) {
            if (KFCurve* curve = takeName && property.IsValid() ? property.GetKFCurve(channel, takeName) : nullptr)
                preparation.RecordCurve(*curve);
        }
    }
}

}  // namespace rudsdk_20102
