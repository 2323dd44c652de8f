#include "rudfilesdk/krudplugins/geometry/internal/krudclustertransfer.h"

#include <algorithm>
#include <cmath>

#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudweightedmapping.h"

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
      mNewClusters(newClusters)
{
    sourceCount = std::max(sourceCount, 0);
    // Per source point one over the absolute sum of its weights across the
    // clusters in normalize mode (0 for a sum of 0), else 1.
    std::vector<double> scales(size_t(sourceCount), normalize ? 0.0 : 1.0);
    // Entries only for the clusters that have a new cluster to fill.
    ForEachWeight(clusters, sourceCount, [&](int cluster, int, int point, double weight) {
        if (normalize) scales[size_t(point)] += std::fabs(weight);
        if (mNewClusters[size_t(cluster)]) ++mEntryStarts[size_t(point) + 1];
    });
    if (normalize) {
        for (double& scale : scales) scale = scale == 0.0 ? 0.0 : 1.0 / scale;
    }
    for (size_t p = 0; p < size_t(sourceCount); ++p) mEntryStarts[p + 1] += mEntryStarts[p];
    mEntries.resize(size_t(mEntryStarts.back()));
    std::vector<int> next(mEntryStarts.begin(), mEntryStarts.end() - 1);
    ForEachWeight(clusters, sourceCount, [&](int cluster, int position, int point, double weight) {
        if (!mNewClusters[size_t(cluster)]) return;
        mEntries[size_t(next[size_t(point)]++)] = KEntry{cluster, position, std::fabs(weight) * scales[size_t(point)]};
    });
}

void KRudClusterTransfer::AddDestination(int point, const KRudWeightedLink* relations, int count)
{
    const int sourceCount = int(mEntryStarts.size()) - 1;
    double sum = 0.0;
    size_t most = 0;
    for (int n = 0; n < count; ++n) {
        sum += std::fabs(relations[n].mWeight);
        const int source = relations[n].mIndex;
        if (source >= 0 && source < sourceCount)
            most += size_t(mEntryStarts[size_t(source) + 1] - mEntryStarts[size_t(source)]);
    }
    if (mTerms.size() < most) mTerms.resize(most);
    const double scale = sum == 0.0 ? 0.0 : 1.0 / sum;
    KTerm* terms = mTerms.data();
    size_t used = 0;
    for (int n = 0; n < count; ++n) {
        const int source = relations[n].mIndex;
        if (source < 0 || source >= sourceCount) continue;
        const double weight = std::fabs(relations[n].mWeight);
        const KEntry* end = mEntries.data() + mEntryStarts[size_t(source) + 1];
        for (const KEntry* entry = mEntries.data() + mEntryStarts[size_t(source)]; entry != end; ++entry) {
            const double value = entry->mWeight * weight * scale;
            if (value == 0.0) continue;
            // Field by field: a whole record built aside and copied in
            // stalls on its store.
            KTerm& term = terms[used++];
            term.mCluster = entry->mCluster;
            term.mPosition = entry->mPosition;
            term.mValue = value;
        }
    }
    // A total adds its terms in the order of the source cluster's list, a
    // relation repeated keeping its order.
    const auto before = [](const KTerm& a, const KTerm& b) {
        return a.mCluster != b.mCluster ? a.mCluster < b.mCluster : a.mPosition < b.mPosition;
    };
    if (!std::is_sorted(terms, terms + used, before)) std::stable_sort(terms, terms + used, before);
    for (size_t first = 0; first < used;) {
        const int cluster = terms[first].mCluster;
        double total = 0.0;
        size_t next = first;
        for (; next < used && terms[next].mCluster == cluster; ++next) total += terms[next].mValue;
        mNewClusters[size_t(cluster)]->AddControlPointIndex(point, total);
        first = next;
    }
}

}  // namespace rudsdk_20102
