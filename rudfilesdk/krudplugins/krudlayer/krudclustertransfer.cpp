/*
 * Spreads the weights of a set of clusters onto new points, one destination point at a time. The
 * constructor turns the cluster lists into one table of weights grouped by source point. Each
 * AddDestination call then reads just the groups its relations name, gathers a total per cluster
 * and adds the point to the new clusters. mTerms and mReached are scratch space shared between
 * calls and are empty again when a call returns.
 */
#include "rudfilesdk/krudplugins/krudlayer/krudclustertransfer.h"

#include <algorithm>
#include <cmath>

#include "rudfilesdk/krudplugins/krudlayer/krudcluster.h"
#include "rudfilesdk/krudplugins/krudlayer/krudweightedmapping.h"

namespace rudsdk_20102 {

namespace {

// Visits each cluster weight at a source point, in cluster and list order.
template <typename Visit>
void ForEachWeight(const KArrayTemplate<KRudCluster*>& clusters, int sourceCount, Visit visit)
{
    for (int i = 0; i < clusters.GetCount(); ++i) {
        const KRudCluster& cluster = *clusters[i];
        for (int k = 0; k < cluster.GetControlPointIndicesCount(); ++k) {
            const int point = cluster.GetControlPointIndices()[k];
            if (point >= 0 && point < sourceCount) visit(i, k, point, cluster.GetControlPointWeights()[k]);
        }
    }
}

}  // namespace

KRudClusterTransfer::KRudClusterTransfer(const KArrayTemplate<KRudCluster*>& clusters,
                                         const std::vector<KRudCluster*>& newClusters, int sourceCount,
                                         bool normalize)
    : mEntryStarts(size_t(std::max(sourceCount, 0)) + 1, 0),
      mNewClusters(newClusters),
      mTerms(newClusters.size())
{
    sourceCount = std::max(sourceCount, 0);
    // Per source point one over the absolute sum of its weights across the
    // clusters in normalize mode (0 for a sum of 0), else 1.
    std::vector<double> scales(size_t(sourceCount), normalize ? 0.0 : 1.0);
    // Entries only for the clusters that have a new cluster to fill.
    ForEachWeight(clusters, sourceCount, [&](int cluster, int, int point, double weight) {
        // Clusters without a new cluster still count towards the sum, so they do not raise the
        // shares of the others. Weights 3 and -1 at a point give a scale of 1/4 and entries of
        // 0.75 and 0.25.
        if (normalize) scales[size_t(point)] += std::fabs(weight);
        if (mNewClusters[size_t(cluster)]) ++mEntryStarts[size_t(point) + 1];
    });
    if (normalize) {
        for (double& scale : scales) scale = scale == 0.0 ? 0.0 : 1.0 / scale;
    }
    // Turns counts into start offsets: counts 2, 0 and 1 are held as 0, 2, 0, 1 and become 0, 2,
    // 2, 3. Point 1 then has an empty range, and the last item is the number of entries.
    for (size_t p = 0; p < size_t(sourceCount); ++p) mEntryStarts[p + 1] += mEntryStarts[p];
    mEntries.resize(size_t(mEntryStarts.back()));
    // One write cursor per point, leaving the starts intact for AddDestination. The second pass
    // must skip the same weights as the counting pass, or a range would run into the next.
    std::vector<int> next(mEntryStarts.begin(), mEntryStarts.end() - 1);
    ForEachWeight(clusters, sourceCount, [&](int cluster, int position, int point, double weight) {
        if (!mNewClusters[size_t(cluster)]) return;
        mEntries[size_t(next[size_t(point)]++)] = KEntry{cluster, position, std::fabs(weight) * scales[size_t(point)]};
    });
}

void KRudClusterTransfer::AddDestination(int point, const KRudWeightedLink* relations, int count)
{
    double sum = 0.0;
    // A relation whose index is outside the source points still counts here, so the remaining
    // shares then add up to less than 1.
    for (int n = 0; n < count; ++n) sum += std::fabs(relations[n].mWeight);
    const double scale = sum == 0.0 ? 0.0 : 1.0 / sum;
    const int sourceCount = int(mEntryStarts.size()) - 1;
    for (int n = 0; n < count; ++n) {
        const int source = relations[n].mIndex;
        if (source < 0 || source >= sourceCount) continue;
        const double weight = std::fabs(relations[n].mWeight);
        const KEntry* end = mEntries.data() + mEntryStarts[size_t(source) + 1];
        for (const KEntry* entry = mEntries.data() + mEntryStarts[size_t(source)]; entry != end; ++entry) {
            const double value = entry->mWeight * weight * scale;
            // Keeps a cluster that gets nothing but zeros from being given the point.
            if (value == 0.0) continue;
            std::vector<KTerm>& terms = mTerms[size_t(entry->mCluster)];
            // An empty list means this is the cluster's first term in this call, so it enters
            // mReached once.
            if (terms.empty()) mReached.push_back(entry->mCluster);
            terms.push_back(KTerm{entry->mPosition, value});
        }
    }
    // A total adds its terms in the order of the source cluster's list,
    // a relation repeated keeping its order.
    const auto before = [](const KTerm& a, const KTerm& b) { return a.mPosition < b.mPosition; };
    for (int cluster : mReached) {
        std::vector<KTerm>& terms = mTerms[size_t(cluster)];
        // The order matters because floating-point sums depend on it. Terms from a single relation
        // are already sorted and skip the sort.
        if (!std::is_sorted(terms.begin(), terms.end(), before)) std::stable_sort(terms.begin(), terms.end(), before);
        double total = 0.0;
        for (const KTerm& term : terms) total += term.mValue;
        mNewClusters[size_t(cluster)]->AddControlPointIndex(point, total);
        terms.clear();
    }
    mReached.clear();
}

}  // namespace rudsdk_20102
