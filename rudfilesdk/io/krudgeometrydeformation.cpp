/*
 * Moves a caller's array of points by a geometry's shapes and skin. Both functions first gather
 * one result per control point, a displacement or a matrix, and then apply it to each item through
 * the control point map, so items of the same point, such as a corner and its normal's tip, move
 * alike. ApplySkin starts from what the items hold on entry, so shapes applied beforehand are
 * carried along by the skin.
 */
#include "rudfilesdk/io/krudgeometrydeformation.h"

#include <vector>

#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/geometry/krudcluster.h"
#include "rudfilesdk/krudplugins/geometry/krudgeometry.h"
#include "rudfilesdk/krudplugins/geometry/krudshape.h"
#include "rudfilesdk/krudplugins/geometry/krudskin.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

namespace {

int ControlPointOf(const int* controlPoints, int item) { return controlPoints ? controlPoints[item] : item; }

// Scales all 16 elements, translation included, so that weighted matrices can be summed element by
// element.
void ScaleMatrix(rudDouble44& matrix, double factor)
{
    double* data = matrix.Data();
    for (int i = 0; i < 16; ++i)
        data[i] *= factor;
}

KRudAffineMatrix ZeroMatrix()
{
    KRudAffineMatrix matrix;
    for (int row = 0; row < 4; ++row)
        matrix[row] = KRudVector4(0, 0, 0, 0);
    return matrix;
}

// The node's global transform at the pose: its default one without a time.
KRudAffineMatrix GlobalAt(KRudNode& node, const KTime* time)
{
    return time ? node.EvaluateGlobalTransform(*time) : ComputeDefaultGlobalMatrix(node);
}

// The cluster's move of its points at the pose, or false without a link
// node.
bool ClusterMove(const KRudCluster& cluster, const KRudAffineMatrix& global, bool additive, const KTime* time,
                 KRudAffineMatrix& move)
{
    KRudNode* link = cluster.GetLink();
    if (!link)
        return false;
    KRudAffineMatrix referenceAtBind = cluster.GetTransformMatrix();
    KRudAffineMatrix referenceNow = global;
    // With an associate model, an additive cluster measures its move against that model instead of
    // the geometry's node, at bind and at the pose alike; mixing the two would leave an offset.
    if (additive) {
        if (KRudNode* model = cluster.GetAssociateModel()) {
            referenceAtBind = cluster.GetTransformAssociateModelMatrix();
            referenceNow = GlobalAt(*model, time);
        }
    }
    const KRudAffineMatrix linkAtBind = cluster.GetTransformLinkMatrix();
    // Read from the right: out of the reference's space at bind, into the link's, out again
    // through the link as it stands now, and back into the reference's present space. With
    // identity references and a link moved from x = 2 to x = 5, points move by -2 + 5 = 3; when
    // nothing has moved the factors cancel.
    move = referenceNow.Inverse() * GlobalAt(*link, time) * linkAtBind.Inverse() * referenceAtBind;
    return true;
}

}  // namespace

KRudAffineMatrix ComputeDefaultGlobalMatrix(KRudNode& node) { return node.EvaluateDefaultGlobalTransform(); }

void AddMatrix(rudDouble44& a, const rudDouble44& b)
{
    double* sum = a.Data();
    const double* added = b.Data();
    for (int i = 0; i < 16; ++i)
        sum[i] += added[i];
}

void ApplyShapes(const KRudGeometry& geometry, const KRudGeometry& weights, KRudVector4* items, int count,
                 const int* controlPoints)
{
    const int pointCount = geometry.GetControlPointsCount();
    const KRudVector4* points = geometry.GetControlPoints();
    std::vector<KRudVector4> moves;
    for (int s = 0; s < geometry.GetShapeCount(); ++s) {
        const KRudShape* shape = geometry.GetShape(s);
        const double weight = weights.GetShapeChannelValue(s);
        if (!shape || weight == 0.0)
            continue;
        const int shapeCount = shape->GetControlPointsCount();
        const KRudVector4* targets = shape->GetControlPoints();
        // Allocated at the first shape with a weight; while it stays empty the items are left
        // untouched.
        if (moves.empty())
            moves.assign(static_cast<size_t>(pointCount), KRudVector4(0, 0, 0, 0));
        for (int j = 0; j < pointCount && j < shapeCount; ++j) {
            // Differences are taken from the geometry's own points, not from the items, so the
            // order of the shapes does not matter. A point at x = 1 with targets 3 at weight 0.5
            // and 2 at weight 1 moves by 1 + 1 = 2.
            for (int c = 0; c < 3; ++c)
                moves[j][c] += weight * (targets[j][c] - points[j][c]);
        }
    }
    if (moves.empty())
        return;
    for (int k = 0; k < count; ++k) {
        const int point = ControlPointOf(controlPoints, k);
        if (point >= 0 && point < pointCount) {
            for (int c = 0; c < 3; ++c)
                items[k][c] += moves[point][c];
        }
    }
}

void ApplySkin(const KRudAffineMatrix& global, const KRudGeometry& geometry, KRudVector4* items, int count,
               const int* controlPoints, const KTime* time)
{
    const auto* skin = static_cast<const KRudSkin*>(geometry.GetDeformerOfType(0, KRudDeformer::eSKIN));
    const KRudCluster* first = skin ? skin->GetCluster(0) : nullptr;
    if (!first)
        return;
    const int mode = first->GetLinkMode();
    const bool additive = mode == KRudCluster::eADDITIVE;
    const int pointCount = geometry.GetControlPointsCount();
    // A chain of products starts from the identity, a weighted sum from zero.
    std::vector<KRudAffineMatrix> matrices(static_cast<size_t>(pointCount),
                                           additive ? KRudAffineMatrix() : ZeroMatrix());
    std::vector<double> weights(static_cast<size_t>(pointCount), 0.0);

    for (int c = 0; c < skin->GetClusterCount(); ++c) {
        const KRudCluster* cluster = skin->GetCluster(c);
        KRudAffineMatrix move;
        if (!cluster || !ClusterMove(*cluster, global, additive, time, move))
            continue;
        const int* indices = cluster->GetControlPointIndices();
        const double* clusterWeights = cluster->GetControlPointWeights();
        for (int i = 0; i < cluster->GetControlPointIndicesCount(); ++i) {
            const int point = indices[i];
            const double weight = clusterWeights[i];
            if (weight == 0.0 || point < 0 || point >= pointCount)
                continue;
            KRudAffineMatrix weighted = move;
            ScaleMatrix(weighted, weight);
            // Adding 1 - weight on the diagonal blends the move with the identity: a translation
            // by 4 at weight 0.5 becomes one by 2. Multiplying on the left applies this cluster
            // after the earlier ones, and the weight of 1 merely marks the point as moved.
            if (additive) {
                for (int d = 0; d < 4; ++d)
                    weighted[d][d] += 1.0 - weight;
                matrices[point] = weighted * matrices[point];
                weights[point] = 1.0;
            } else {
                AddMatrix(matrices[point], weighted);
                weights[point] += weight;
            }
        }
    }

    for (int k = 0; k < count; ++k) {
        const int point = ControlPointOf(controlPoints, k);
        // A weight of 0 means that no cluster reached the point: its item stays, and the division
        // below never meets a zero.
        if (point < 0 || point >= pointCount || weights[point] == 0.0)
            continue;
        const KRudVector4 item = items[k];
        KRudVector4 moved = matrices[point].MultT(item);
        if (mode == KRudCluster::eNORMALIZE) {
            // Weights of 0.2 and 0.6 sum to 0.8, so dividing turns them into shares of 0.25 and
            // 0.75.
            for (int c = 0; c < 3; ++c)
                moved[c] /= weights[point];
        } else if (mode == KRudCluster::eTOTAL1) {
            // With weights summing to 0.7, an item at x = 10 gets 3 of its own position added to
            // the weighted moves.
            for (int c = 0; c < 3; ++c)
                moved[c] += item[c] * (1.0 - weights[point]);
        }
        moved[3] = item[3];
        items[k] = moved;
    }
}

}  // namespace rudsdk_20102
