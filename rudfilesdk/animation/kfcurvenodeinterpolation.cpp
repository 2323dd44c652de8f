// The interpolation test of a channel-node tree.

#include "rudfilesdk/animation/kfcurvenodeinterpolation.h"

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"

namespace rudsdk_20102 {

void CurveNodeCheckInterpolation(const KFCurveNode& node, uint32_t mask, bool followLayers,
                                 bool& allMatch, bool& anyKey)
{
    // The flag is passed on, so the layers of layers and of children are followed as well.
    if (followLayers && node.GetLayer())
        CurveNodeCheckInterpolation(*node.GetLayer(), mask, followLayers, allMatch, anyKey);
    for (int i = 0; i < node.GetCount(); ++i)
        CurveNodeCheckInterpolation(*node.Get(i), mask, followLayers, allMatch, anyKey);
    if (const KFCurve* curve = node.GetCurve()) {
        for (int k = 0; k < curve->KeyGetCount(); ++k) {
            anyKey = true;
            // One shared bit is enough: a key with 0x4 matches the mask 0xC but not 0x8. The scan
            // goes on after a mismatch, and allMatch is never set back to true.
            if ((curve->KeyGetInterpolation(k) & mask) == 0)
                allMatch = false;
        }
    }
}

bool CurveNodeAllKeysHaveInterpolation(const KFCurveNode& node, uint32_t mask, bool followLayers)
{
    bool allMatch = true, anyKey = false;
    CurveNodeCheckInterpolation(node, mask, followLayers, allMatch, anyKey);
    // A tree without keys leaves allMatch true, so anyKey is needed to make the answer false
    // there.
    return allMatch && anyKey;
}

}  // namespace rudsdk_20102
