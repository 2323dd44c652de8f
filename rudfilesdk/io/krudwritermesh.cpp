/*
 * Turns a node's mesh, NURBS or patch into the mesh and points a writer puts out. Prepare starts
 * from an empty state, picks or converts the mesh, notes what is lost, deforms a copy of the
 * points and last reverses the polygons for a mirroring place. The accessors and DeformTips read
 * what it left, so they come after it and before the next Clear. The noted loss outlives a failed
 * Prepare, so that AddWarning can still word it.
 */
#include "rudfilesdk/io/krudwritermesh.h"

#include "rudfilesdk/io/krudgeometrydeformation.h"
#include "rudfilesdk/io/krudwarnings.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudmesh.h"
#include "rudfilesdk/krudplugins/geometry/krudnurb.h"
#include "rudfilesdk/krudplugins/geometry/krudpatch.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

KRudWriterMesh::~KRudWriterMesh()
{
    // A destructor cannot fail: a copy that cannot be destroyed for want of
    // memory stays.
    try {
        Clear();
    } catch (...) {
    }
}

bool KRudWriterMesh::HasSurface(const KRudNode& node)
{
    const KRudNodeAttribute* attribute = node.GetNodeAttribute();
    // A node without an attribute gets a type that matches none of the three, and so has no
    // surface.
    const int type = attribute ? attribute->GetAttributeType() : KRudNodeAttribute::eUNIDENTIFIED;
    return type == KRudNodeAttribute::eMESH || type == KRudNodeAttribute::eNURB || type == KRudNodeAttribute::ePATCH;
}

void KRudWriterMesh::Clear()
{
    // The reversal ends first: it works on mMesh, which may be the copy destroyed next.
    mReversed.reset();
    KRudGeometryConverter::DestroyCopy(mCopy);
    mCopy = nullptr;
    mMesh = nullptr;
    mDeformer = nullptr;
    mWeights = nullptr;
    mLoss = eNOTHING_LOST;
    mPoints.clear();
    mDeformed = false;
}

bool KRudWriterMesh::Prepare(KRudNode& node, bool triangulate, EDeformation deformation,
                             const KRudAffineMatrix* place)
{
    Clear();
    KRudNodeAttribute* attribute = node.GetNodeAttribute();
    // Past this test attribute is not null, and the switch below meets only the three surface
    // types.
    if (!HasSurface(node))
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
        // shapes and skin still fit.
        mDeformer = mesh;
        break;
    }
    case KRudNodeAttribute::eNURB:
        source = KRudCast<KRudNurb>(attribute);
        mMesh = mCopy = source ? converter.TriangulateNurb(static_cast<KRudNurb*>(source)) : nullptr;
        // The shapes and skin are taken from the tessellated copy, whose points they fit; only the
        // weights come from the source.
        mDeformer = mCopy;
        break;
    default:  // a patch, as HasSurface tells
        source = KRudCast<KRudPatch>(attribute);
        mMesh = mCopy = source ? converter.TriangulatePatch(static_cast<KRudPatch*>(source)) : nullptr;
        mDeformer = mCopy;
        break;
    }
    const bool surface = attribute->GetAttributeType() != KRudNodeAttribute::eMESH;
    // A failed cast or conversion left mMesh null, which is tested before the polygon count is
    // read. A mesh without polygons is no loss; only a tessellated surface is.
    const ELoss loss = !mMesh                                    ? eNOT_CONVERTED
                       : surface && mMesh->GetPolygonCount() == 0 ? eNO_TRIANGLE
                                                                  : eNOTHING_LOST;
    if (loss != eNOTHING_LOST) {
        // Clear resets mLoss, so the loss is set after it.
        Clear();
        mLoss = loss;
        return false;
    }
    // A tessellation holds the surface's shapes in their order, without
    // the channels that weigh them: the surface's do.
    if (deformation == eSKIN_AND_MESH_SHAPES && surface && source->GetShapeCount() > 0)
        mLoss = eSURFACE_SHAPES;
    else if (deformation != eUNDEFORMED)
        mWeights = source;
    // A patch with two shapes and no skin, under eSKIN_AND_MESH_SHAPES, has no weights and so is
    // not deformed: its points are read from the mesh.
    mDeformed = deformation != eUNDEFORMED &&
                ((mWeights && mDeformer->GetShapeCount() > 0) ||
                 mDeformer->GetDeformerCountOfType(KRudDeformer::eSKIN) > 0);
    if (mDeformed) {
        // Set before DeformTips, which hands it to the skin.
        mGlobal = mPoseTime ? node.EvaluateGlobalTransform(*mPoseTime) : node.EvaluateDefaultGlobalTransform();
        mPoints.assign(mMesh->GetControlPoints(), mMesh->GetControlPoints() + mMesh->GetControlPointsCount());
        // Without a map, point k follows control point k.
        DeformTips(mPoints.data(), static_cast<int>(mPoints.size()));
    }
    if (place) {
        const KRudDirectionTransform directions(*place);
        mReversed.emplace(mMesh, directions);
        // A caller reading an array of the scene's mesh keeps it from being
        // reversed: a copy of it is reversed instead.
        if (directions.Mirrors() && !mReversed->IsReversed() && !mCopy) {
            // Ends the first attempt's hold on the scene's mesh before that mesh is cloned.
            mReversed.reset();
            // mDeformer stays the scene's mesh, so tips still move by its shapes and skin.
            if (KRudMesh* copy = mMesh->CloneTyped(nullptr, 2))
                mMesh = mCopy = copy;
            mReversed.emplace(mMesh, directions);
        }
    }
    return true;
}

void KRudWriterMesh::AddWarning(KRudWarnings& warnings, const char* name) const
{
    // By loss, the words before the name and after it.
    static const char* const kWords[][2] = {
        {"", ""},
        {"Unable to convert the geometry of \"", "\" into a mesh; it is not written."},
        {"The surface \"",
         "\" tessellates to no triangle, as its steps between control points (SetStep) give none; it is not "
         "written."},
        {"The shapes of the surface \"",
         "\" are left out: NURBS and patches are written tessellated, without their shapes."},
    };
    if (mLoss == eNOTHING_LOST)
        return;
    // The rows of kWords follow the order of ELoss: eNO_TRIANGLE is 2 and takes the third row.
    warnings += kWords[mLoss][0];
    warnings += name;
    warnings += kWords[mLoss][1];
    warnings += '\n';
}

KRudAffineMatrix KRudWriterMesh::WorldTransform(KRudNode& node)
{
    const KRudAffineMatrix geometric(node.GetGeometricTranslation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricRotation(KRudNode::eSOURCE_SET),
                                     node.GetGeometricScaling(KRudNode::eSOURCE_SET));
    // The geometric transform stands on the right, so it acts on a point first. The default pose
    // is used here even for a writer with a pose time.
    return node.EvaluateDefaultGlobalTransform() * geometric;
}

const KRudVector4* KRudWriterMesh::GetPoints() const
{
    // Deformed points lie in mPoints, so the pointer lasts only until the next Prepare or Clear.
    return mDeformed ? mPoints.data() : mMesh ? mMesh->GetControlPoints() : nullptr;
}

int KRudWriterMesh::GetPointCount() const { return mMesh ? mMesh->GetControlPointsCount() : 0; }

void KRudWriterMesh::DeformTips(KRudVector4* tips, int count, const int* controlPoints) const
{
    // Before Prepare, or after one that failed, there is no deformer and the tips stay as given.
    if (!mDeformer)
        return;
    // Shapes come before the skin, so the skin moves tips that the shapes have already displaced.
    // The order matters, as the points go through this same path.
    if (mWeights)
        ApplyShapes(*mDeformer, *mWeights, tips, count, controlPoints);
    // A null time stands for the default pose, matching how Prepare chose mGlobal.
    ApplySkin(mGlobal, *mDeformer, tips, count, controlPoints, mPoseTime ? &*mPoseTime : nullptr);
}

}  // namespace rudsdk_20102
