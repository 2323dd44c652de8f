// Curve-node utilities: the time-warp registry, the layer algebra and the
// rotation filter after import.

#include "rudfilesdk/animation/kfcurveutilities.h"

#include "rudfilesdk/animation/internal/kfcurvelayerbuffer.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefiltergimblekiller.h"
#include "rudfilesdk/animation/kfcurvefilterunroll.h"
#include "rudfilesdk/animation/kfcurveimportsettings.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/ksortedpointermap.h"

namespace rudsdk_20102 {

namespace {

// Looks up time-warp nodes by id and back, does the arithmetic of animation layers on arrays of
// channel values, and runs a rotation filter over a node. KFCurveNodeCombineLayers walks a node's
// layer chain, evaluates each chosen layer into a buffer and hands it to KFCurveNodeLayerCombine,
// which adds, multiplies or composes according to the layer type. The lookups share one registry
// pointer, which has to be set before they can find anything.
const KSortedPointerMap* sTimeWarps = nullptr;

// Fills in the values that change nothing when combined: all ones for scaling, (0, 0, 0, 1) for a
// quaternion, whose real part comes last, and zeros for the other types.
void FillIdentity(int layerType, double* values, int width)
{
    for (int i = 0; i < width; ++i) {
        values[i] = layerType == KFCurveNode::eLAYER_SCALING                 ? 1.0
                    : layerType == KFCurveNode::eLAYER_QUATERNION && i == 3 ? 1.0
                                                                             : 0.0;
    }
}

void EulerToMatrix(double* matrix, const double* euler)
{
    EulerXYZToRotationMatrix(matrix, euler[0], euler[1], euler[2]);
}

}  // namespace

// ---------------------------------------------------------------- time warps

void KFCurveNodeSetTimeWarpRegistry(const KSortedPointerMap* timeWarps)
{
    // Only the pointer is kept, so the map must outlive its use here. Null makes both lookups
    // report nothing found.
    sTimeWarps = timeWarps;
}

KFCurveNode* KFCurveNodeFindTimeWarp(int id)
{
    if (!sTimeWarps)
        return nullptr;
    // Walks the entries by position and compares keys. The id is widened the same way a registered
    // int would be, so negative ids match as well.
    for (int i = 0; i < sTimeWarps->GetCount(); ++i) {
        uintptr_t key = 0;
        void* value = sTimeWarps->GetFromIndex(i, &key);
        if (key == static_cast<uintptr_t>(id))
            return static_cast<KFCurveNode*>(value);
    }
    return nullptr;
}

// Searches by node address and returns the first match. When nothing is found, id keeps the value
// it had.
bool KFCurveNodeFindTimeWarpId(const KFCurveNode* node, int& id)
{
    if (!sTimeWarps || !node)
        return false;
    for (int i = 0; i < sTimeWarps->GetCount(); ++i) {
        uintptr_t key = 0;
        if (sTimeWarps->GetFromIndex(i, &key) == node) {
            id = static_cast<int>(key);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- layer algebra

int KFCurveNodeLayerCount(const KFCurveNode& node)
{
    if (node.GetCount() > 0)
        return node.GetCount();
    return node.GetCurve() ? 1 : 0;
}

int KFCurveNodeLayerWidth(const KFCurveNode& node)
{
    // At least 4, because quaternion operations write four values even for a node with fewer
    // channels. A count of 3 gives 4, a count of 6 stays 6.
    const int count = KFCurveNodeLayerCount(node);
    return count > 4 ? count : 4;
}

void KFCurveNodeLayerIdentity(const KFCurveNode& node, double* values)
{
    // Writes the full width, so the array needs KFCurveNodeLayerWidth entries, not just the layer
    // count.
    FillIdentity(node.GetLayerType(), values, KFCurveNodeLayerWidth(node));
}

void KFCurveNodeLayerAdd(const KFCurveNode& node, double* out, const double* a, const double* b)
{
    const int count = KFCurveNodeLayerCount(node);
    for (int i = 0; i < count; ++i)
        out[i] = a[i] + b[i];
}

void KFCurveNodeLayerMultiply(const KFCurveNode& node, double* out, const double* a,
                              const double* b)
{
    const int count = KFCurveNodeLayerCount(node);
    for (int i = 0; i < count; ++i)
        out[i] = a[i] * b[i];
}

void KFCurveNodeLayerComposeEuler(const KFCurveNode&, double* out, const double* a,
                                  const double* b)
{
    // The matrices are local and out is written last, so out may be the same array as a or b.
    // KFCurveNodeCombineLayers relies on this.
    double first[16], second[16], product[16];
    EulerToMatrix(first, a);
    EulerToMatrix(second, b);
    // a then b, as evaluation applies a node's rotation before its layer's:
    // merged layers must look as they did.
    RotationMatrixMultiply(product, second, first);
    RotationMatrixToEulerXYZ(out, product);
}

void KFCurveNodeLayerComposeQuaternion(const KFCurveNode&, double* out, const double* a,
                                       const double* b)
{
    QuaternionMultiply(out, a, b);
}

void KFCurveNodeLayerInverse(const KFCurveNode& node, double* out, const double* values)
{
    const int count = KFCurveNodeLayerCount(node);
    switch (node.GetLayerType()) {
    case KFCurveNode::eLAYER_NONE:
    case KFCurveNode::eLAYER_TRANSLATION:
        for (int i = 0; i < count; ++i)
            out[i] = -values[i];
        return;
    case KFCurveNode::eLAYER_EULER_ROTATION: {
        double matrix[16], transposed[16];
        EulerToMatrix(matrix, values);
        // The transpose of a rotation matrix is its inverse. Negating the three angles would not
        // do, since the order of the axes would have to be reversed too.
        RotationMatrixTranspose(transposed, matrix);
        RotationMatrixToEulerXYZ(out, transposed);
        return;
    }
    case KFCurveNode::eLAYER_SCALING:
        for (int i = 0; i < count; ++i)
            out[i] = 1.0 / values[i];
        return;
    case KFCurveNode::eLAYER_QUATERNION:
        // The conjugate, which is the inverse only for a quaternion of length 1: (0, 0, 0.6, 0.8)
        // becomes (0, 0, -0.6, 0.8).
        out[0] = -values[0];
        out[1] = -values[1];
        out[2] = -values[2];
        out[3] = values[3];
        return;
    default:
        return;
    }
}

// The type is passed separately because a layer in the chain may differ from the node, which
// supplies only the channel count. An unknown type leaves out unwritten.
void KFCurveNodeLayerCombine(const KFCurveNode& node, int layerType, double* out,
                             const double* a, const double* b)
{
    switch (layerType) {
    case KFCurveNode::eLAYER_NONE:
    case KFCurveNode::eLAYER_TRANSLATION:
        KFCurveNodeLayerAdd(node, out, a, b);
        return;
    case KFCurveNode::eLAYER_EULER_ROTATION:
        KFCurveNodeLayerComposeEuler(node, out, a, b);
        return;
    case KFCurveNode::eLAYER_SCALING:
        KFCurveNodeLayerMultiply(node, out, a, b);
        return;
    case KFCurveNode::eLAYER_QUATERNION:
        KFCurveNodeLayerComposeQuaternion(node, out, a, b);
        return;
    default:
        return;
    }
}

// Accumulates onto what values already holds, so the caller must fill it first, for instance with
// KFCurveNodeLayerIdentity. Without ids every layer in the chain is combined.
void KFCurveNodeCombineLayers(KFCurveNode& node, double* values, KTime time,
                              const KArrayTemplate<int>* ids, int position, int* last)
{
    KFCurveLayerBuffer layerValues(node);
    KFCurveNode* layer = &node;
    // Steps through the chain and the id list together, which needs both in ascending order. With
    // ids 1, 3 and layers 0, 1, 2, 3, layer 0 is skipped, 1 combined, 2 skipped and 3 combined. A
    // repeated id is passed over once its layer has been used.
    while (layer && (!ids || position < ids->GetCount())) {
        if (ids) {
            const int wanted = (*ids)[position];
            if (layer->GetLayerID() < wanted) {
                layer = layer->GetLayer();
                continue;
            }
            if (layer->GetLayerID() > wanted) {
                ++position;  // the list names a layer the chain lacks
                continue;
            }
        }
        // A layer of another shape than the node's leaves the channels it
        // does not write at the identity; extra channels are cut off.
        FillIdentity(layer->GetLayerType(), layerValues.Get(), layerValues.GetWidth());
        layer->EvaluateLayer(layerValues.Get(), KFCurveNodeLayerCount(node), time,
                             layer->GetLayerID(), last);
        // The running result is both the left operand and the output, so layers apply in chain
        // order, which matters for rotations.
        KFCurveNodeLayerCombine(node, layer->GetLayerType(), values, values, layerValues.Get());
        layer = layer->GetLayer();
        ++position;
    }
}

// ---------------------------------------------------------------- rotation filter

namespace {

// Works with any filter class that has these three calls. Each run gets a new filter, so no state
// carries over between nodes.
template <class Filter>
void ApplyFilter(KFCurveNode& node, KTime start, KTime stop)
{
    Filter filter;
    filter.SetStartTime(start);
    filter.SetStopTime(stop);
    filter.ApplyToCurveNode(node, true);
}

}  // namespace

void KFCurveNodeApplyRotationFilter(KFCurveNode& node, KTime start, KTime stop)
{
    // A constant chooses the filter; any other value leaves the node as it is.
    switch (kKFCurveRotationFilterAfterImport) {
    case eKFCURVE_ROTATION_FILTER_GIMBLE_KILLER:
        ApplyFilter<KFCurveFilterGimbleKiller>(node, start, stop);
        return;
    case eKFCURVE_ROTATION_FILTER_UNROLL:
        ApplyFilter<KFCurveFilterUnroll>(node, start, stop);
        return;
    default:
        return;
    }
}

}  // namespace rudsdk_20102
