/*
 * Holds one skin cluster: parallel arrays of control point indices and weights, four bind
 * matrices, and connections to a link node and an associate model. The nodes are held as object
 * connections, with their names kept separately in members. Reset is the common starting point,
 * run at the end of construction and at the start of assignment, and cloning is a new object
 * followed by assignment. Matrices go in whole, while the getters return a version rebuilt without
 * shear.
 */
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"
#include "rudfilesdk/objectmodel/krudpropertydatatype.h"

namespace rudsdk_20102 {

KRudClassId KRudCluster::ClassId;

namespace {

// What a getter hands out: translation, rotation and scaling of the
// stored matrix, nothing else.
KRudAffineMatrix WithoutShear(const KRudMatrix& stored)
{
    // The 16 raw elements are written through the base type first, so that translation, rotation
    // and scaling can be extracted from them. Passing a getter's result back to its setter
    // therefore loses any shear the stored matrix had.
    KRudAffineMatrix affine;
    static_cast<rudDouble44&>(affine) = stored;
    return KRudAffineMatrix(affine.GetT(), affine.GetR(), affine.GetS());
}

}  // namespace

bool KRudCluster::Construct(KRudObject* source)
{
    const bool constructed = KRudSubDeformer::Construct(source);
    // Runs with or without a source object, so a cluster built from one still starts with empty
    // arrays and identity matrices.
    Reset();
    return constructed;
}

bool KRudCluster::ConstructProperties(bool forceSet)
{
    KRudSubDeformer::ConstructProperties(forceSet);
    const KRudDataType& objectType = KRudGetDataType(eDT_OBJECT);
    KRudProperty::CreateOnObject(this, "SrcModel", objectType);
    // The handle is kept because the associate model is connected and looked up through this
    // property, not through the root property that holds the link.
    mSrcModelReference = KRudProperty::CreateOnObject(this, "SrcModelReference", objectType);
    return true;
}

// --- Link node and associate model ----------------------------------------------

void KRudCluster::SetLink(KRudNode* node)
{
    if (!node) return;
    KRudProperty(GetRootProperty()).ConnectSrcObject(node);
    mLinkName = node->GetName();
}

KRudNode* KRudCluster::GetLink() const
{
    return GetSrcObject<KRudNode>(this, 0);
}

void KRudCluster::SetAssociateModel(KRudNode* node)
{
    if (!node || !mSrcModelReference.IsValid()) return;
    // GetAssociateModel returns the first connected node, so the former one has to go before the
    // new one is connected or it would still be the one found.
    if (KRudNode* former = GetAssociateModel()) mSrcModelReference.DisconnectSrcObject(former);
    mSrcModelReference.ConnectSrcObject(node);
    mAssociateModelName = node->GetName();
}

KRudNode* KRudCluster::GetAssociateModel() const
{
    if (!mSrcModelReference.IsValid()) return nullptr;
    return KRudCast<KRudNode>(mSrcModelReference.GetSrcObjectOfClass(KRudNode::ClassId, 0));
}

void KRudCluster::SetUserData(const KString& id, const KString& data)
{
    mUserDataId = id;
    mUserData = data;
}

// --- Control points and weights ---------------------------------------------------

void KRudCluster::SetControlPointIWCount(int count)
{
    if (count < 0) count = 0;
    const int former = mIndices.GetCount();
    if (count <= former) {
        mIndices.Truncate(count);
        mWeights.Truncate(count);
        return;
    }
    // The two arrays stay parallel: either both grow or neither.
    if (!mIndices.SetCount(count)) return;
    // When the weights cannot grow, the indices are cut back to their former count, so a failed
    // call leaves the pairs unchanged.
    if (!mWeights.SetCount(count)) {
        mIndices.Truncate(former);
        return;
    }
    // Growing from 3 to 5 fills entries 3 and 4 with point 0 and weight 0.0, so a pair the caller
    // never fills adds no weight to that point.
    for (int i = former; i < count; ++i) {
        mIndices[i] = 0;
        mWeights[i] = 0.0;
    }
}

void KRudCluster::AddControlPointIndex(int index, double weight)
{
    if (index < 0) return;
    if (mIndices.Add(index) < 0) return;
    // Takes the index out again when its weight could not be stored, keeping entry k of both
    // arrays one pair. Repeated indices are not merged: adding point 4 twice gives two pairs.
    if (mWeights.Add(weight) < 0) mIndices.RemoveLast();
}

int* KRudCluster::GetControlPointIndices() const
{
    // The pointer leads into the array itself, so writes through it change the cluster and bypass
    // the negative index check of AddControlPointIndex. Fetch it again after a call that resizes
    // or clears the arrays.
    return const_cast<int*>(mIndices.GetArray());
}

double* KRudCluster::GetControlPointWeights() const
{
    return const_cast<double*>(mWeights.GetArray());
}

// --- Bind matrices -------------------------------------------------------------------

void KRudCluster::SetTransformMatrix(const KRudAffineMatrix& matrix)
{
    mTransform = KRudMatrix(matrix);
}

void KRudCluster::SetTransformLinkMatrix(const KRudAffineMatrix& matrix)
{
    mTransformLink = KRudMatrix(matrix);
}

void KRudCluster::SetTransformAssociateModelMatrix(const KRudAffineMatrix& matrix)
{
    mTransformAssociateModel = KRudMatrix(matrix);
}

void KRudCluster::SetTransformParentMatrix(const KRudAffineMatrix& matrix)
{
    mTransformParent = KRudMatrix(matrix);
    // Tells a parent matrix that was given from the identity that Reset leaves: setting the
    // identity still makes the flag true.
    mTransformParentSet = true;
}

KRudAffineMatrix KRudCluster::GetTransformMatrix() const
{
    return WithoutShear(mTransform);
}

KRudAffineMatrix KRudCluster::GetTransformLinkMatrix() const
{
    return WithoutShear(mTransformLink);
}

KRudAffineMatrix KRudCluster::GetTransformAssociateModelMatrix() const
{
    return WithoutShear(mTransformAssociateModel);
}

KRudAffineMatrix KRudCluster::GetTransformParentMatrix() const
{
    return WithoutShear(mTransformParent);
}

// --- Reset and copies -------------------------------------------------------------------

void KRudCluster::Reset()
{
    mLinkMode = eADDITIVE;
    mUserDataId = "";
    mUserData = "";
    mIndices.Clear();
    mWeights.Clear();
    mTransform = KRudMatrix();
    mTransformLink = KRudMatrix();
    mTransformAssociateModel = KRudMatrix();
    mTransformParent = KRudMatrix();
    mTransformParentSet = false;
    mLinkName = "";
    mAssociateModelName = "";
    if (KRudNode* link = GetLink()) KRudProperty(GetRootProperty()).DisconnectSrcObject(link);
    // Needs no validity check on the property, because GetAssociateModel already returns null when
    // it is invalid.
    if (KRudNode* model = GetAssociateModel()) mSrcModelReference.DisconnectSrcObject(model);
}

KRudCluster& KRudCluster::operator=(const KRudCluster& other)
{
    // Without this test, Reset would wipe the very data about to be copied.
    if (&other == this) return *this;
    Reset();
    if (KRudNode* link = other.GetLink()) {
        KRudProperty(GetRootProperty()).ConnectSrcObject(link);
        mLinkName = link->GetName();
    }
    // Connects through this cluster's own property; the handle in other is not copied, since it
    // refers to other's property. The name is taken from the node as it is now.
    if (KRudNode* model = other.GetAssociateModel()) SetAssociateModel(model);
    mUserDataId = other.mUserDataId;
    mUserData = other.mUserData;
    mLinkMode = other.mLinkMode;
    // Copied from the members, not through the getters, so shear survives assignment and cloning.
    mTransform = other.mTransform;
    mTransformLink = other.mTransformLink;
    mTransformAssociateModel = other.mTransformAssociateModel;
    mTransformParent = other.mTransformParent;
    mTransformParentSet = other.mTransformParentSet;
    // A copy that ran out of memory keeps no pairs rather than half of them.
    if (!mIndices.CopyFrom(other.mIndices) || !mWeights.CopyFrom(other.mWeights)) {
        mIndices.Clear();
        mWeights.Clear();
    }
    return *this;
}

KRudSubDeformer::ESubDeformerType KRudCluster::GetSubDeformerType() const
{
    return eCLUSTER;
}

KString KRudCluster::GetTypeName() const
{
    return KString("Cluster");
}

KStringList KRudCluster::GetTypeFlags() const
{
    KStringList flags;
    flags.Add("SubDeformer");
    return flags;
}

KRudObject* KRudCluster::Clone(KRudObject* container, int cloneType) const
{
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType);
    if (KRudCluster* cluster = KRudCast<KRudCluster>(clone)) {
        *cluster = *this;
        // The assignment above has just connected the associate model, so an instance has to drop
        // it again here. Its name stays in mAssociateModelName, while GetAssociateModel returns
        // null.
        if (cloneType == 1 && cluster->mSrcModelReference.IsValid())
            cluster->mSrcModelReference.DisconnectAllSrcObject();
    }
    return clone;
}

KRudCluster* KRudCluster::CloneTyped(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
