/*
 * Manages a skin's clusters purely through object connections: counting, lookup and removal query
 * the sources connected to the skin, so no separate list has to be kept in step. Assignment
 * creates and connects new clusters, and a type 2 clone uses it to get its own set.
 */
#include "rudfilesdk/krudplugins/geometry/krudskin.h"

#include "rudfilesdk/krudplugins/common/internal/krudcloneobject.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"

namespace rudsdk_20102 {

KRudClassId KRudSkin::ClassId;

int KRudSkin::GetClusterCount() const
{
    return GetSrcObjectCount<KRudCluster>(this);
}

KRudCluster* KRudSkin::GetCluster(int index) const
{
    return GetSrcObject<KRudCluster>(this, index);
}

KRudCluster* KRudSkin::RemoveCluster(KRudCluster* cluster)
{
    KRudProperty root(GetRootProperty());
    // Tested first so that a cluster of another skin is left connected there. Removal only
    // disconnects; the cluster is not destroyed here.
    if (!cluster || !root.IsConnectedSrcObject(cluster)) return nullptr;
    return root.DisconnectSrcObject(cluster) ? cluster : nullptr;
}

KRudSkin& KRudSkin::operator=(const KRudSkin& other)
{
    mDeformAccuracy = other.mDeformAccuracy;
    // Self-assignment must stop here: each connected copy would raise the count that bounds the
    // loop, which would then keep running.
    if (&other == this) return *this;
    KRudObjectRegistrar* manager = GetObjectRegistrar();
    for (int i = 0; i < other.GetClusterCount(); ++i) {
        KRudCluster* copy = KRudCluster::Create(manager, "");
        if (!copy) continue;
        *copy = *other.GetCluster(i);
        // Connecting adds to what is there: a skin with 2 clusters assigned one with 3 ends up
        // with 5.
        KRudProperty(GetRootProperty()).ConnectSrcObject(copy);
    }
    return *this;
}

KRudDeformer::EDeformerType KRudSkin::GetDeformerType() const
{
    return eSKIN;
}

KString KRudSkin::GetTypeName() const
{
    return KString("Skin");
}

KStringList KRudSkin::GetTypeFlags() const
{
    KStringList flags;
    flags.Add("Deformer");
    return flags;
}

KRudObject* KRudSkin::Clone(KRudObject* container, int cloneType) const
{
    // Type 0 is a plain skin that copies only the accuracy.
    KRudObject* clone = KRudNewClone(*this, ClassId, container, cloneType == 0 ? 2 : cloneType);
    if (KRudSkin* skin = KRudCast<KRudSkin>(clone)) {
        // Tests the caller's own type, so type 0, created above as type 2, still gets no clusters.
        if (cloneType == 2)
            *skin = *this;
        else
            skin->mDeformAccuracy = mDeformAccuracy;
    }
    return clone;
}

KRudSkin* KRudSkin::CloneTyped(KRudObject* container, int cloneType) const
{
    return KRudTypedClone(*this, container, cloneType);
}

}  // namespace rudsdk_20102
