/*
 * Reads the parts of a file that concern takes: time warps, layer names and the channels of one
 * take. Time warps are collected in a set, which a scope object then registers with the curve node
 * code for as long as it lives. Channels are read through a callback while the wanted take is
 * current, and their layers and time warps can be merged right after.
 */
#include "rudfilesdk/formats/rud/blocks/internal/krudrudtakeblocks.h"

#include <new>

#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvenodeimport.h"
#include "rudfilesdk/animation/kfcurveutilities.h"
#include "rudfilesdk/animation/krudtakenode.h"
#include "rudfilesdk/animation/krudtakenodecontainer.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/formats/rud/krudrudformat.h"
#include "rudfilesdk/io/krudiosettings.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/documents/krudtakeinfo.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/krudplugins/nodes/krudnodeattribute.h"
#include "rudfilesdk/objectmodel/kdatatype.h"

namespace rudsdk_20102 {

KRudTimeWarpRegistryScope::KRudTimeWarpRegistryScope(const KRudTimeWarpSet* set)
{
    // Registers the set's own member by address, so the set must outlive this scope. A null set
    // registers nothing.
    KFCurveNodeSetTimeWarpRegistry(set ? &set->mTimeWarps : nullptr);
}

KRudTimeWarpRegistryScope::~KRudTimeWarpRegistryScope()
{
    // Clears the registry instead of restoring an earlier one, so scopes must not be nested: the
    // end of an inner one would leave the outer one without its set.
    KFCurveNodeSetTimeWarpRegistry(nullptr);
}

void KRudReadTimeWarps(KRud& rud, KRudTimeWarpSet& timeWarps)
{
    if (!rud.FieldReadBegin("TimeWarps"))
        return;
    if (rud.FieldReadBlockBegin()) {
        rud.FieldReadNamedInt("Version", 0);
        while (rud.FieldReadBegin("TW")) {
            const int id = rud.FieldReadInt();
            KFCurveNode* warp = KFCurveNode::Create("TimeWarp", KDataTypeFindByName("TimeWarp"));
            if (warp) {
                warp->RudRetrieve(rud, false, true, true);
                // A warp the set does not accept is released here, as nothing else holds it.
                if (!timeWarps.Add(id, warp))
                    KFCurveNode::ReleaseTimeWarp(warp);
            }
            // Ended even when no warp could be created, so that the loop can move on to the next
            // "TW".
            rud.FieldReadEnd();
        }
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

void KRudReadLayerNames(KRud& rud, KRudTakeInfo& info)
{
    if (!rud.FieldReadBegin("LayerNames"))
        return;
    if (rud.FieldReadBlockBegin()) {
        rud.FieldReadNamedInt("Version", 0);
        while (rud.FieldReadBegin("LN")) {
            auto* layer = new (std::nothrow) KRudTakeLayerInfo;
            if (layer) {
                layer->mId = rud.FieldReadInt();
                layer->mName = rud.FieldReadString();
                // A layer the list did not take is deleted here; otherwise the list holds the
                // pointer.
                if (info.mLayerInfoList.Add(layer) < 0)
                    delete layer;
            }
            rud.FieldReadEnd();
        }
        // An index outside the list would send its users out of it.
        const int current = rud.FieldReadNamedInt("CurrentLayer", -1);
        info.mCurrentLayer =
            current >= 0 && current < info.mLayerInfoList.GetCount() ? current : -1;
        rud.FieldReadBlockEnd();
    }
    rud.FieldReadEnd();
}

bool KRudMergeLayersAndTimeWarpsAsked()
{
    const KRudIOSettings* settings = KRudIOSettings::GetInstance();
    return settings &&
           settings->GetBoolProp(kRudImportMergeLayerAndTimewarp, false);
}

void KRudReadTakeNode(KRudTakeNodeContainer& container, const KString& takeName,
                      bool withAttribute, bool merge, KRudObjectRegistrar* manager,
                      const std::function<void()>& readChannels)
{
    container.CreateTakeNode(takeName.Buffer());
    // The new take is made current first, since the callback gets no take and the merge below
    // works on the current one.
    container.SetCurrentTakeNodeByName(takeName.Buffer());
    KRudNode* node = withAttribute ? KRudCast<KRudNode>(&container) : nullptr;
    if (KRudNodeAttribute* attribute = node ? node->GetNodeAttribute() : nullptr) {
        attribute->CreateTakeNode(takeName.Buffer());
        attribute->SetCurrentTakeNodeByName(takeName.Buffer());
    }
    readChannels();
    // Fetched after the channels are read and before index 0 becomes current again, or the merge
    // would work on the wrong take.
    KRudTakeNode* take = container.GetCurrentTakeNode();
    if (merge && take && take->GetKFCurveNode())
        KFCurveNodeMergeLayersAndTimeWarps(*take->GetKFCurveNode(), manager);
    container.SetCurrentTakeNodeByIndex(0);
}

}  // namespace rudsdk_20102
