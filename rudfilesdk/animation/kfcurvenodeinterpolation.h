#ifndef RUDFILESDK_ANIMATION_KFCURVENODEINTERPOLATION_H
#define RUDFILESDK_ANIMATION_KFCURVENODEINTERPOLATION_H

// Tests of the interpolation of every key of a channel-node tree, such as
// "is every key of this tree constant?".

#include <cstdint>

namespace rudsdk_20102 {

class KFCurveNode;

// Visits the node's next layer (with followLayers, the whole chain below
// it), then each child, then the node's own curve. Every key sets anyKey;
// a key whose interpolation bits (0xE) share no bit with mask clears
// allMatch. The caller starts with allMatch true and anyKey false.
void CurveNodeCheckInterpolation(const KFCurveNode& node, uint32_t mask, bool followLayers,
                                 bool& allMatch, bool& anyKey);

// True when the tree holds a key and every key matches mask.
bool CurveNodeAllKeysHaveInterpolation(const KFCurveNode& node, uint32_t mask, bool followLayers);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVENODEINTERPOLATION_H
