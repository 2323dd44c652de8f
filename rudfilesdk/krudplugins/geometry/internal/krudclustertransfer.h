#ifndef RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDCLUSTERTRANSFER_H
#define RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDCLUSTERTRANSFER_H

// Internal: the cluster weights of the geometry converter's skin rebuild.
//
// A skin moves from the points of a source geometry to those of a
// destination through relations (source point p, destination point q,
// weight v), each destination point's weights taken as normalised by their
// absolute sum. A new cluster gives point q the sum, over the points p its
// source cluster lists, of |cluster weight at p x normalised v(p, q)|.
//
// The sums are taken in the order of the source cluster's list, relation
// by relation, but built in one pass over the destination points that
// serves every cluster at once: each point's relations are read once and
// no relation is stored in between. Whoever knows the relations (a surface
// evaluator's grid, a split mesh's corners) hands them over point by point
// through KRudDestinationRelations.

#include <vector>

namespace rudsdk_20102 {

class KRudCluster;
struct KRudWeightedLink;
template <typename T>
class KArrayTemplate;

class KRudClusterTransfer;

// The relations of a set of destination points to the source points.
class KRudDestinationRelations {
public:
    // The source points are 0 to GetSourceCount() - 1.
    virtual int GetSourceCount() const = 0;
    // Every destination point in increasing order, with its relations in
    // their order, goes to transfer.AddDestination.
    virtual void Visit(KRudClusterTransfer& transfer) const = 0;

protected:
    ~KRudDestinationRelations() = default;
};

class KRudClusterTransfer {
public:
    // newClusters[i] receives the weights of clusters[i]; a null one is
    // skipped. In normalize mode each source point's cluster weights are
    // scaled to an absolute sum of 1 across the clusters. Cluster indices
    // outside the source points are left out.
    KRudClusterTransfer(const KArrayTemplate<KRudCluster*>& clusters, const std::vector<KRudCluster*>& newClusters,
                        int sourceCount, bool normalize);

    // Destination point `point` with its relations, each the index of a
    // source point and a weight; points come in increasing order. Each new
    // cluster reaching the point with a non-zero total gets it.
    void AddDestination(int point, const KRudWeightedLink* relations, int count);

private:
    // One weight of a source cluster at its source point.
    struct KEntry {
        int mCluster;
        int mPosition;   // in the source cluster's list
        double mWeight;  // |weight| x the point's scale
    };
    // A term of a new cluster's total at the current destination point.
    struct KTerm {
        int mCluster;
        int mPosition;
        double mValue;
    };

    // Per source point p its entries, from mEntryStarts[p] on.
    std::vector<int> mEntryStarts;
    std::vector<KEntry> mEntries;
    std::vector<KRudCluster*> mNewClusters;
    // The terms of the current point, reused from point to point.
    std::vector<KTerm> mTerms;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_GEOMETRY_INTERNAL_KRUDCLUSTERTRANSFER_H
