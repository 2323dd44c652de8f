// The skin transfer of KRudGeometryConverter: clusters of a geometry
// rebuilt on the points of another through a weighted mapping (surface
// control points to grid points, or old points to split points).

#include <algorithm>
#include <cmath>
#include <vector>

#include "rudfilesdk/krudplugins/krudlayer/krudcluster.h"
#include "rudfilesdk/krudplugins/krudlayer/krudgeometry.h"
#include "rudfilesdk/krudplugins/krudlayer/krudgeometryconverter.h"
#include "rudfilesdk/krudplugins/krudlayer/krudskin.h"
#include "rudfilesdk/krudplugins/krudlayer/krudweightedmapping.h"
#include "rudfilesdk/objectmodel/krudproperty.h"
#include "rudfilesdk/objectmodel/krudsdkmanager.h"

namespace rudsdk_20102 {

namespace {

using KSide = KRudWeightedMapping::ESide;

// Relation (cluster i, control point, weight) for every pair of every
// cluster; the mapping refuses points outside its source count.
void AddClustersToMapping(KArrayTemplate<KRudCluster*>& clusters, KRudWeightedMapping& mapping)
{
    for (int i = 0; i < clusters.GetCount(); ++i) {
        const KRudCluster* cluster = clusters[i];
        const int* indices = cluster->GetControlPointIndices();
        const double* weights = cluster->GetControlPointWeights();
        for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k)
            mapping.AddWeight(i, indices[k], weights[k]);
    }
}

// Per destination point the sum of |cluster weight x mapping weight| over
// the source points of the cluster; points with a non-zero total join the
// new cluster in increasing order. totals holds one zero per destination
// point and is left so.
void ComputeClusterWeights(int cluster, const KRudWeightedMapping& clusterMapping,
                           const KRudWeightedMapping& surfaceMapping, KRudCluster& newCluster,
                           std::vector<double>& totals)
{
    std::vector<int> reached;
    for (int n = 0; n < clusterMapping.GetLinkCount(KSide::eSOURCE, cluster); ++n) {
        const KRudWeightedLink& point = clusterMapping.GetLink(KSide::eSOURCE, cluster, n);
        for (int m = 0; m < surfaceMapping.GetLinkCount(KSide::eSOURCE, point.mIndex); ++m) {
            const KRudWeightedLink& target = surfaceMapping.GetLink(KSide::eSOURCE, point.mIndex, m);
            const double weight = std::fabs(point.mWeight * target.mWeight);
            if (weight == 0.0) continue;
            if (totals[target.mIndex] == 0.0) reached.push_back(target.mIndex);
            totals[target.mIndex] += weight;
        }
    }
    std::sort(reached.begin(), reached.end());
    for (int q : reached) {
        newCluster.AddControlPointIndex(q, totals[q]);
        totals[q] = 0.0;
    }
}

// The first skin of the geometry, null when it has none.
KRudSkin* FirstSkin(const KRudGeometry& geometry)
{
    return KRudCast<KRudSkin>(geometry.GetDeformerOfType(0, KRudDeformer::eSKIN));
}

void FillClusters(const KRudSkin& skin, KArrayTemplate<KRudCluster*>& clusters)
{
    for (int i = 0; i < skin.GetClusterCount(); ++i) clusters.Add(skin.GetCluster(i));
}

void ConnectClusters(KRudSkin& skin, KArrayTemplate<KRudCluster*>& clusters)
{
    for (int i = 0; i < clusters.GetCount(); ++i) KRudProperty(skin.GetRootProperty()).ConnectSrcObject(clusters[i]);
}

}  // namespace

void KRudGeometryConverter::ConvertSkins(KRudGeometry* source, KRudGeometry* destination,
                                         KRudWeightedMapping* mapping)
{
    KRudSkin* skin = FirstSkin(*source);
    while (KRudDeformer* old = destination->GetDeformerOfType(0, KRudDeformer::eSKIN)) old->Destroy(false, false);
    if (!skin) return;
    KArrayTemplate<KRudCluster*> clusters;
    FillClusters(*skin, clusters);
    KArrayTemplate<KRudCluster*> converted;
    ConvertClusters(clusters, converted, mapping);
    KRudSkin* copy = skin->CloneTyped(nullptr, 0);
    if (!copy) return;
    ConnectClusters(*copy, converted);
    destination->AddDeformer(copy);
}

void KRudGeometryConverter::ConvertSkinClusters(KRudGeometry* geometry, KRudWeightedMapping* mapping)
{
    KRudSkin* skin = FirstSkin(*geometry);
    if (!skin) return;
    KArrayTemplate<KRudCluster*> clusters;
    FillClusters(*skin, clusters);
    KArrayTemplate<KRudCluster*> converted;
    ConvertClusters(clusters, converted, mapping);
    for (int i = 0; i < clusters.GetCount(); ++i) {
        skin->RemoveCluster(clusters[i]);
        clusters[i]->Destroy(false, false);
    }
    ConnectClusters(*skin, converted);
}

void KRudGeometryConverter::ConvertClusters(KArrayTemplate<KRudCluster*>& clusters,
                                            KArrayTemplate<KRudCluster*>& newClusters, KRudWeightedMapping* mapping)
{
    if (clusters.GetCount() == 0 || !mapping) return;
    const int linkMode = clusters[0]->GetLinkMode();
    mapping->Normalize(KSide::eDESTINATION, true);

    KRudWeightedMapping clusterMapping(clusters.GetCount(), mapping->GetItemCount(KSide::eSOURCE));
    AddClustersToMapping(clusters, clusterMapping);
    if (linkMode == KRudCluster::eNORMALIZE) clusterMapping.Normalize(KSide::eDESTINATION, true);

    std::vector<double> totals(size_t(mapping->GetItemCount(KSide::eDESTINATION)), 0.0);
    for (int i = 0; i < clusters.GetCount(); ++i) {
        const KRudCluster* source = clusters[i];
        KRudCluster* cluster = KRudCluster::Create(mManager, "");
        if (!cluster) continue;
        cluster->SetLink(source->GetLink());
        cluster->SetAssociateModel(source->GetAssociateModel());
        cluster->SetUserData(source->GetUserDataID(), source->GetUserData());
        cluster->SetLinkMode(source->GetLinkMode() == KRudCluster::eNORMALIZE ? int(KRudCluster::eTOTAL1)
                                                                              : source->GetLinkMode());
        cluster->SetTransformMatrix(source->GetTransformMatrix());
        cluster->SetTransformLinkMatrix(source->GetTransformLinkMatrix());
        cluster->SetTransformAssociateModelMatrix(source->GetTransformAssociateModelMatrix());
        ComputeClusterWeights(i, clusterMapping, *mapping, *cluster, totals);
        newClusters.Add(cluster);
    }
}

}  // namespace rudsdk_20102
