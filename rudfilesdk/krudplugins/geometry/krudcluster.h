#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDCLUSTER_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDCLUSTER_H

// KRudCluster: one part of a skin. It ties a set of control points of the
// skinned geometry, each with a weight, to one link node (the first
// KRudNode connected to the cluster as a source) and records the matrices
// of the bind moment: the geometry's ("Transform"), the link node's
// ("TransformLink"), the associate model's and the parent's
// ("TransformParent"). The associate model is the first node connected to
// the "SrcModelReference" property.
//
// The matrices are stored whole but come back as translation, rotation and
// scaling only: shear and projective parts are dropped on the way out.

#include "rudfilesdk/base/karray.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/kstring.h"
#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"

namespace rudsdk_20102 {

class KRudNode;

class KRudCluster : public KRudSubDeformer {
    KRUD_OBJECT_DECLARE(KRudCluster)

public:
    enum ELinkMode {
        eNORMALIZE = 0,  // files without "Mode"
        eADDITIVE = 1,
        eTOTAL1 = 2,
    };

    // --- Link node and associate model ---------------------------------------
    // Connects node as a source (a link already there stays connected) and
    // takes its name as the link name; nothing for null.
    void SetLink(KRudNode* node);
    KRudNode* GetLink() const;
    const KString& GetLinkName() const { return mLinkName; }
    // Replaces the associate model and takes its name; nothing for null.
    void SetAssociateModel(KRudNode* node);
    KRudNode* GetAssociateModel() const;
    const KString& GetAssociateModelName() const { return mAssociateModelName; }
    // The names alone: older files name the link node and the associate
    // model, which are found once every node is read.
    void SetLinkName(const KString& name) { mLinkName = name; }
    void SetAssociateModelName(const KString& name) { mAssociateModelName = name; }

    void SetLinkMode(int mode) { mLinkMode = mode; }
    int GetLinkMode() const { return mLinkMode; }
    void SetUserData(const KString& id, const KString& data);
    KString GetUserDataID() const { return mUserDataId; }
    KString GetUserData() const { return mUserData; }

    // --- Control points and weights -------------------------------------------
    // Both arrays grow to count with zero entries or are cut to count.
    void SetControlPointIWCount(int count);
    // Appends the pair; nothing for a negative index.
    void AddControlPointIndex(int index, double weight);
    int GetControlPointIndicesCount() const { return mIndices.GetCount(); }
    // The first entry; null while the arrays have no storage.
    int* GetControlPointIndices() const;
    double* GetControlPointWeights() const;

    // --- Bind matrices -----------------------------------------------------------
    // All 16 elements are kept.
    void SetTransformMatrix(const KRudAffineMatrix& matrix);
    void SetTransformLinkMatrix(const KRudAffineMatrix& matrix);
    void SetTransformAssociateModelMatrix(const KRudAffineMatrix& matrix);
    // Also marks the parent matrix as set.
    void SetTransformParentMatrix(const KRudAffineMatrix& matrix);
    bool IsTransformParentSet() const { return mTransformParentSet; }
    // Rebuilt from the stored matrix's translation, rotation and scaling.
    KRudAffineMatrix GetTransformMatrix() const;
    KRudAffineMatrix GetTransformLinkMatrix() const;
    KRudAffineMatrix GetTransformAssociateModelMatrix() const;
    KRudAffineMatrix GetTransformParentMatrix() const;

    // Every member back to its new value: mode additive, empty names, user
    // data and arrays, identity matrices; the link node and the associate
    // model are disconnected.
    void Reset();
    // Reset, then other's link node and associate model (connected here),
    // user data, link mode, matrices, parent flag, indices and weights.
    KRudCluster& operator=(const KRudCluster& other);

    // eCLUSTER.
    ESubDeformerType GetSubDeformerType() const override;
    // "Cluster" and the flag "SubDeformer".
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;
    // Type 1: an instance of this cluster given operator=, without an
    // associate model; type 2: a plain new cluster given operator=. Other
    // types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a cluster.
    KRudCluster* CloneTyped(KRudObject* container, int cloneType) const;

    // The take-node container's construction, then Reset.
    bool Construct(KRudObject* source) override;
    // "SrcModel" and "SrcModelReference", both of data type "object".
    bool ConstructProperties(bool forceSet) override;

protected:
    KRudCluster(KRudObjectRegistrar* manager, const char* name) : KRudSubDeformer(manager, name) {}

private:
    KRudProperty mSrcModelReference;
    int mLinkMode = eADDITIVE;
    KString mUserDataId;
    KString mUserData;
    KArrayTemplate<int> mIndices;
    KArrayTemplate<double> mWeights;  // parallel to mIndices
    KRudMatrix mTransform;
    KRudMatrix mTransformLink;
    KRudMatrix mTransformAssociateModel;
    KRudMatrix mTransformParent;
    bool mTransformParentSet = false;
    KString mLinkName;
    KString mAssociateModelName;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDCLUSTER_H
