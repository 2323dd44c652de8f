// Internal header of rudkrudnodes: the place a node's own values give it in
// its parent.
#ifndef RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODEOWNPLACE_H
#define RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODEOWNPLACE_H

// A node's global transform composes its parent's with what its own values
// make of it: its local translation moved by its offsets and pivots, its
// local rotation (in its rotation space while that turns it) and its local
// scaling, the values clamped by its limits. How the parent's scaling then
// takes part is the inherit type's; under a parent whose rotation and
// scaling are taken apart as the node inherits them, this place is all
// that the node adds, whatever its ancestors do. Writers that hold a node's
// place in its parent sample it so, without its ancestors.

#include "rudfilesdk/base/krudvector.h"
#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/krudplugins/nodes/krudnode.h"

namespace rudsdk_20102 {

struct KRudNodeOwnPlace {
    // The local translation with its offsets and pivots.
    KRudVector4 mTranslation;
    // The local rotation, its 3 x 3 part in the first three rows.
    double mRotation[16] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
    // The local rotation's angles (Euler degrees, limits applied); they are
    // its Euler XYZ angles unless the rotation space turns them.
    KRudVector4 mAngles;
    bool mTurnsInSpace = false;
    KRudVector4 mScaling;
};

// The node's own place at time in its current take, or by default (null),
// at the pivot set, as its global evaluation composes it.
KRudNodeOwnPlace KRudEvaluateOwnPlace(KRudNode& node, const KTime* time, KRudNode::EPivotSet set);

// The node's own values (translation, rotation and scaling, three each)
// clamped by its limits as its evaluation clamps them, at the definition
// loaded.
void KRudApplyOwnLimits(const KRudNode& node, double* values);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_NODES_INTERNAL_KRUDNODEOWNPLACE_H
