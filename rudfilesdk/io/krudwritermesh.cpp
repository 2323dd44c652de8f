#include "rudfilesdk/io/krudwritermesh.h"

#include "rudfilesdk/io/krudgeometrydeformation.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// A converted copy with everything the conversion made for it: its skins'
// clusters (connected to the scene's link nodes), skins and shapes, each
// before what holds it.
void DestroyCopy(KRudMesh* copy)
{
    std::vector<KRudObject*> parts;
    for (int d = 0; d < copy->GetDeformerCount(); ++d) {
        KRudDeformer* deformer = copy->GetDeformer(d);
        if (auto* skin = KRudCast<KRudSkin>(deformer)) {
            for (int c = 0; c < skin->GetClusterCount(); ++c)
                parts.push_back(skin->GetCluster(c));
        }
        parts.push_back(deformer);
    }
    for (int s = 0; s < copy->GetShapeCount(); ++s)
        parts.push_back(copy->GetShape(s));
    for (KRudObject* part : parts) {
        if (part)
            part->Destroy();
    }
    copy->Destroy();
}

bool HasDeformation(const KRudGeometry& geometry)
{
    return geometry.GetShapeCount() > 0 || geometry.GetDeformerCountOfType(KRudDeformer::eSKIN) > 0;
}

}  // namespace

KRudWriterMesh::~KRudWriterMesh() { Clear(); }

bool KRudWriterMesh::HasSurface(const KRudNode& node)
{
    const KRudNodeAttribute* attribute = node.GetNodeAttribute();
    const int type = attribute ? attribute->GetAttributeType() : KRudNodeAttribute::eUNIDENTIFIED;
    return type == KRudNodeAttribute::eMESH || type == KRudNodeAttribute::eNURB || type == KRudNodeAttribute::ePATCH;
}

void KRudWriterMesh::Clear()
{
    if (mCopy)
        DestroyCopy(mCopy);
    mCopy = nullptr;
    mMesh = nullptr;
    mDeformer = nullptr;
    mPoints.clear();
    mDeformed = false;
}

bool KRudWriterMesh::Prepare(KRudNode& node, bool triangulate, bool deform)
{
    Clear();
    KRudNodeAttribute* attribute = node.GetNodeAttribute();
    if (!attribute)
        return false;
    KRudGeometryConverter converter(&mManager);
    KRudGeometry* source = nullptr;
    switch (attribute->GetAttributeType()) {
    case KRudNodeAttribute::eMESH: {
        auto* mesh = KRudCast<KRudMesh>(attribute);
        source = mesh;
        if (mesh && triangulate)
            mMesh = mCopy = converter.TriangulateMesh(mesh);
        else
            mMesh = mesh;
        // Triangulation keeps the points in their order: the scene's own
        // shapes and skin (with their channel values) still fit.
        mDeformer = mesh;
        break;
    }
    case KRudNodeAttribute::eNURB:
        source = KRudCast<KRudNurb>(attribute);
        mMesh = mCopy = source ? converter.TriangulateNurb(static_cast<KRudNurb*>(source)) : nullptr;
        mDeformer = mCopy;
        break;
    case KRudNodeAttribute::ePATCH:
        source = KRudCast<KRudPatch>(attribute);
        mMesh = mCopy = source ? converter.TriangulatePatch(static_cast<KRudPatch*>(source)) : nullptr;
        mDeformer = mCopy;
        break;
    default:
        break;
    }
    if (!mMesh) {
        Clear();
        return false;
    }
    mDeformed = deform && mDeformer && HasDeformation(*mDeformer);
    if (mDeformed) {
        mGlobal = node.EvaluateDefaultGlobalTransform();
        mPoints.assign(mMesh->GetControlPoints(), mMesh->GetControlPoints() + mMesh->GetControlPointsCount());
        DeformTips(mPoints.data(), static_cast<int>(mPoints.size()));
    }
    return true;
}

KRudAffineMatrix KRudWriterMesh::WorldTransform(KRudNode& node)
{
    const KRudAffineMatrix geometric(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricScaling(KRudNode::eSOURCE_SET));
    return node.EvaluateDefaultGlobalTransform() * geometric;
}

const KRudVector4* KRudWriterMesh::GetPoints() const
{
    return mDeformed ? mPoints.data() : mMesh ? mMesh->GetControlPoints() : nullptr;
}

int KRudWriterMesh::GetPointCount() const { return mMesh ? mMesh->GetControlPointsCount() : 0; }

void KRudWriterMesh::DeformTips(KRudVector4* tips, int count, const int* controlPoints) const
{
    if (!mDeformer)
        return;
    ApplyShapes(*mDeformer, tips, count, controlPoints);
    ApplySkin(mGlobal, *mDeformer, tips, count, controlPoints);
}

}  // namespace rudsdk_20102
