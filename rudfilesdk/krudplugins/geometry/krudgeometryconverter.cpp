/*
 * Swaps a node's geometry for its triangulated form and clears away what the node gave up. The new
 * geometry is built first, so a failure there leaves the node's current one in place. Then the
 * shape curves are copied aside, the node's attribute is switched, the curves are put on the new
 * geometry and the old one is destroyed. That last step relies on the switch, since it looks for
 * nodes that still show the old geometry.
 */
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/krudplugins/documents/krudscene.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/internal/krudconnectedobjects.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// A shape channel curve of a take, copied off the old geometry.
struct KKeptChannel {
    int mShape;
    // Points into a string of the take-name array, so that array has to stay filled until the
    // curves have been put back.
    const char* mTake;
    std::unique_ptr<KFCurve> mCurve;
};

}  // namespace

bool KRudGeometryConverter::TriangulateInPlace(KRudNode* node)
{
    KRudGeometry* old = node ? node->GetGeometry() : nullptr;
    if (!old) return false;
    if (old->GetAttributeType() == KRudNodeAttribute::eNURBS_SURFACE) {
        if (!ConvertNurbsSurfaceToNurbInPlace(node)) return false;
        // The conversion gave the node another geometry and may have destroyed the first, so the
        // pointer is fetched again.
        old = node->GetGeometry();
    }
    KRudGeometry* triangulated = nullptr;
    switch (old->GetAttributeType()) {
    case KRudNodeAttribute::eMESH: triangulated = TriangulateMesh(node->GetMesh()); break;
    case KRudNodeAttribute::ePATCH: triangulated = TriangulatePatch(node->GetPatch()); break;
    case KRudNodeAttribute::eNURB: triangulated = TriangulateNurb(node->GetNurb()); break;
    default: return false;
    }
    if (!triangulated) return false;

    // Every take but the default one keeps its shape animation. A node in
    // no scene has no takes to keep.
    KArrayTemplate<KString*> takes;
    if (KRudScene* scene = node->GetScene()) scene->FillTakeNameArray(takes);
    std::vector<KKeptChannel> kept;
    for (int take = 1; take < takes.GetCount(); ++take) {
        const char* name = takes[take]->Buffer();
        for (int shape = 0; shape < old->GetShapeCount(); ++shape) {
            if (const KFCurve* curve = old->GetShapeChannel(shape, false, name))
                kept.push_back(KKeptChannel{shape, name, std::unique_ptr<KFCurve>(curve->Copy())});
        }
    }

    node->SetNodeAttribute(triangulated);
    for (const KKeptChannel& channel : kept) {
        KFCurve* curve = triangulated->GetShapeChannel(channel.mShape, true, channel.mTake);
        if (curve && channel.mCurve) curve->CopyFrom(*channel.mCurve, true);
    }
    DestroyReplacedGeometry(*old);
    takes.DeleteAllAndClear();
    return true;
}

void KRudGeometryConverter::DestroyReplacedGeometry(KRudGeometry& old)
{
    if (KRudDstObjectCountOfClass(old.GetRootProperty(), KRudNode::ClassId) > 0) return;
    // Listed before Destroy, while the old geometry can still be asked for its shapes.
    std::vector<KRudShape*> unlisted;
    for (int s = 0; s < old.GetShapeCount(); ++s) unlisted.push_back(old.GetShape(s));
    old.Destroy(false, false);
    // Strikes out the shapes that a geometry on some node still lists, looking at each attribute
    // of a node and not just its current one. The search ends early once no shape is left to
    // place.
    for (int n = 0; !unlisted.empty() && n < KRudSdkManager::GetNodeCount(mManager); ++n) {
        const auto* node = KRudCast<KRudNode>(KRudSdkManager::GetNode(mManager, n));
        for (int a = 0; node && a < node->GetNodeAttributeCount(); ++a) {
            const auto* geometry = KRudCast<KRudGeometry>(node->GetNodeAttributeByIndex(a));
            for (int s = 0; geometry && s < geometry->GetShapeCount(); ++s)
                unlisted.erase(std::remove(unlisted.begin(), unlisted.end(), geometry->GetShape(s)), unlisted.end());
        }
    }
    for (KRudShape* shape : unlisted) {
        if (shape) shape->Destroy();
    }
}

}  // namespace rudsdk_20102
