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

// The mapping's weights normalised per destination point: the weight of
// a link to point q is |w| / (sum of |w| over q's links), 0 for a sum of 0.
std::vector<double> DestinationScales(const KRudWeightedMapping& mapping)
{
    std::vector<double> scales(size_t(mapping.GetItemCount(KSide::eDESTINATION)), 0.0);
    for (size_t q = 0; q < scales.size(); ++q) {
        const double sum = mapping.GetWeightSum(KSide::eDESTINATION, int(q), true);
        scales[q] = sum == 0.0 ? 0.0 : 1.0 / sum;
    }
    return scales;
}

// Per source point the scale of its cluster weights: one over their
// absolute sum across the clusters in normalize mode, else 1. Indices
// outside the source points are not counted.
std::vector<double> SourceScales(KArrayTemplate<KRudCluster*>& clusters, int sourceCount, bool normalize)
{
    std::vector<double> scales(size_t(sourceCount), normalize ? 0.0 : 1.0);
    if (!normalize) return scales;
    for (int i = 0; i < clusters.GetCount(); ++i) {
        const KRudCluster* cluster = clusters[i];
        for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k) {
            const int point = cluster->GetControlPointIndices()[k];
            if (point >= 0 && point < sourceCount)
                scales[size_t(point)] += std::fabs(cluster->GetControlPointWeights()[k]);
        }
    }
    for (double& scale : scales) scale = scale == 0.0 ? 0.0 : 1.0 / scale;
    return scales;
}

// Per destination point the sum of |cluster weight x mapping weight|, both
// scaled, over the source points of the cluster; points with a non-zero
// total join the new cluster in increasing order. totals holds one zero
// per destination point and is left so.
void ComputeClusterWeights(const KRudCluster& cluster, const KRudWeightedMapping& mapping,
                           const std::vector<double>& sourceScales, const std::vector<double>& destinationScales,
                           KRudCluster& newCluster, std::vector<double>& totals)
{
    std::vector<int> reached;
    for (int k = 0; k < cluster.GetControlPointIndicesCount(); ++k) {
        const int point = cluster.GetControlPointIndices()[k];
        if (point < 0 || size_t(point) >= sourceScales.size()) continue;
        const double weight = std::fabs(cluster.GetControlPointWeights()[k]) * sourceScales[size_t(point)];
        for (int m = 0; m < mapping.GetLinkCount(KSide::eSOURCE, point); ++m) {
            const KRudWeightedLink& target = mapping.GetLink(KSide::eSOURCE, point, m);
            const double total = weight * std::fabs(target.mWeight) * destinationScales[size_t(target.mIndex)];
            if (total == 0.0) continue;
            if (totals[size_t(target.mIndex)] == 0.0) reached.push_back(target.mIndex);
            totals[size_t(target.mIndex)] += total;
        }
    }
    std::sort(reached.begin(), reached.end());
    for (int q : reached) {
        newCluster.AddControlPointIndex(q, totals[size_t(q)]);
        totals[size_t(q)] = 0.0;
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
                                         const KRudWeightedMapping& mapping)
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

void KRudGeometryConverter::ConvertSkinClusters(KRudGeometry* geometry, const KRudWeightedMapping& mapping)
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
                                            KArrayTemplate<KRudCluster*>& newClusters,
                                            const KRudWeightedMapping& mapping)
{
    if (clusters.GetCount() == 0) return;
    const bool normalize = clusters[0]->GetLinkMode() == KRudCluster::eNORMALIZE;
    const std::vector<double> sourceScales =
        SourceScales(clusters, mapping.GetItemCount(KSide::eSOURCE), normalize);
    const std::vector<double> destinationScales = DestinationScales(mapping);
    std::vector<double> totals(destinationScales.size(), 0.0);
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
        ComputeClusterWeights(*source, mapping, sourceScales, destinationScales, *cluster, totals);
        newClusters.Add(cluster);
    }
}

}  // namespace rudsdk_20102
