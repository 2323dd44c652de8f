#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSKIN_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSKIN_H

// KRudSkin: the deformer that binds a geometry to a skeleton.
//
// Its clusters are the KRudCluster objects connected to it as sources, in
// connection order; each ties control points, with weights, to one link
// node. The skin itself only keeps its deform accuracy; nothing in the SDK
// evaluates a skin. Destroying a skin destroys its clusters.

#include "rudfilesdk/krudplugins/geometry/kruddeformer.h"

namespace rudsdk_20102 {

class KRudCluster;

class KRudSkin : public KRudDeformer {
    KRUD_OBJECT_DECLARE(KRudSkin)

public:
    // 50 for a new skin; files store it as "Link_DeformAcuracy".
    void SetDeformAccuracy(double accuracy) { mDeformAccuracy = accuracy; }
    double GetDeformAccuracy() const { return mDeformAccuracy; }

    int GetClusterCount() const;
    // Null outside 0..count-1.
    KRudCluster* GetCluster(int index) const;
    // Disconnects cluster from this skin; the cluster, or null when it was
    // not one of its clusters.
    KRudCluster* RemoveCluster(KRudCluster* cluster);

    // The accuracy, and new copies of other's clusters added after the
    // clusters this skin has.
    KRudSkin& operator=(const KRudSkin& other);

    // eSKIN.
    EDeformerType GetDeformerType() const override;
    // "Skin" and the flag "Deformer".
    KString GetTypeName() const override;
    KStringList GetTypeFlags() const override;
    // Type 0: a plain new skin with this name and accuracy, no clusters;
    // type 1: an instance of this skin with its accuracy; type 2: a plain
    // new skin given operator=. Other types: null.
    KRudObject* Clone(KRudObject* container, int cloneType) const override;
    // Clone, keeping the result only when it is a skin.
    KRudSkin* CloneTyped(KRudObject* container, int cloneType) const;

protected:
    KRudSkin(KRudObjectRegistrar* manager, const char* name) : KRudDeformer(manager, name) {}

private:
    double mDeformAccuracy = 50.0;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_KRUDSKIN_H
