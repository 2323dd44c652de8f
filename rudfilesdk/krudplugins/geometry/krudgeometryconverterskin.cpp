// The skin transfer of KRudGeometryConverter: clusters of a geometry
// rebuilt on the points of another through relations between their points
// (a surface evaluator's grid, or old points to the points split from
// them).

#include <vector>

#include "rudfilesdk/krudplugins/geometry/internal/krudclustertransfer.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

// The first skin of the geometry, null when it has none.
KRudSkin* FirstSkin(const KRudGeometry& geometry)
{
    return KRudCast<KRudSkin>(geometry.GetDeformerOfType(0, KRudDeformer::eSKIN));
}

void FillClusters(const KRudSkin& skin, KArrayTemplate<KRudCluster*>& clusters)
{
    // The list is a snapshot in the skin's own order. ConvertSkinClusters depends on that, because
    // it removes clusters from the skin while walking the list.
    for (int i = 0; i < skin.GetClusterCount(); ++i) clusters.Add(skin.GetCluster(i));
}

void ConnectClusters(KRudSkin& skin, KArrayTemplate<KRudCluster*>& clusters)
{
    for (int i = 0; i < clusters.GetCount(); ++i) KRudProperty(skin.GetRootProperty()).ConnectSrcObject(clusters[i]);
}

}  // namespace

void KRudGeometryConverter::ConvertSkins(KRudGeometry* source, KRudGeometry* destination,
                                         const KRudDestinationRelations& relations)
{
    // Source and destination must be different geometries: the loop below destroys the
    // destination's skins, which would include this one.
    KRudSkin* skin = FirstSkin(*source);
    while (KRudDeformer* old = destination->GetDeformerOfType(0, KRudDeformer::eSKIN)) old->Destroy(false, false);
    // The old skins are already gone here, so a source without a skin leaves the destination
    // without one too.
    if (!skin) return;
    KArrayTemplate<KRudCluster*> clusters;
    FillClusters(*skin, clusters);
    KArrayTemplate<KRudCluster*> converted;
    ConvertClusters(clusters, converted, relations);
    KRudSkin* copy = skin->CloneTyped(nullptr, 0);
    if (!copy) return;
    ConnectClusters(*copy, converted);
    destination->AddDeformer(copy);
}

void KRudGeometryConverter::ConvertSkinClusters(KRudGeometry* geometry, const KRudDestinationRelations& relations)
{
    KRudSkin* skin = FirstSkin(*geometry);
    if (!skin) return;
    KArrayTemplate<KRudCluster*> clusters;
    FillClusters(*skin, clusters);
    KArrayTemplate<KRudCluster*> converted;
    ConvertClusters(clusters, converted, relations);
    // The old clusters go only after the conversion has read them. The loop counts over the list,
    // since removals shrink the skin's own.
    for (int i = 0; i < clusters.GetCount(); ++i) {
        skin->RemoveCluster(clusters[i]);
        clusters[i]->Destroy(false, false);
    }
    // The skin object itself stays on the geometry; only its clusters are exchanged.
    ConnectClusters(*skin, converted);
}

void KRudGeometryConverter::ConvertClusters(KArrayTemplate<KRudCluster*>& clusters,
                                            KArrayTemplate<KRudCluster*>& newClusters,
                                            const KRudDestinationRelations& relations)
{
    if (clusters.GetCount() == 0) return;
    // The first cluster's link mode decides for the whole set.
    const bool normalize = clusters[0]->GetLinkMode() == KRudCluster::eNORMALIZE;
    std::vector<KRudCluster*> made;
    for (int i = 0; i < clusters.GetCount(); ++i) {
        const KRudCluster* source = clusters[i];
        KRudCluster* cluster = KRudCluster::Create(mManager, "");
        // A failed creation is kept as null so that made[i] still pairs with clusters[i]; the last
        // loop leaves the nulls out.
        made.push_back(cluster);
        if (!cluster) continue;
        cluster->SetLink(source->GetLink());
        cluster->SetAssociateModel(source->GetAssociateModel());
        cluster->SetUserData(source->GetUserDataID(), source->GetUserData());
        // An eNORMALIZE cluster becomes eTOTAL1, while other modes are copied. The former mode
        // reaches the transfer only through the normalize flag.
        cluster->SetLinkMode(source->GetLinkMode() == KRudCluster::eNORMALIZE ? int(KRudCluster::eTOTAL1)
                                                                              : source->GetLinkMode());
        cluster->SetTransformMatrix(source->GetTransformMatrix());
        cluster->SetTransformLinkMatrix(source->GetTransformLinkMatrix());
        cluster->SetTransformAssociateModelMatrix(source->GetTransformAssociateModelMatrix());
    }
    KRudClusterTransfer transfer(clusters, made, relations.GetSourceCount(), normalize);
    // The relations call AddDestination once per new point with its weighted links to old points.
    // With KCornerRelations over corners {0, 2, 1}, new point 1 gets one link to old point 2 of
    // weight 1.
    relations.Visit(transfer);
    for (KRudCluster* cluster : made) {
        if (cluster) newClusters.Add(cluster);
    }
}

}  // namespace rudsdk_20102
