#ifndef RUDFILESDK_ANIMATION_KFCURVEFILTERGIMBLEKILLER_H
#define RUDFILESDK_ANIMATION_KFCURVEFILTERGIMBLEKILLER_H

// KFCurveFilterGimbleKiller: keeps consecutive keys of an Euler rotation
// channel close in Euler space.
//
// Each key is unrolled against the one before it. Where two consecutive
// rotations still lie far apart (squared Euler distance of 75 degrees
// squared or more), intermediate keys are inserted along the shortest
// rotation between them, each at the first of the fractions 1/2, 1/4, ...
// of the way that comes close enough, until the step to the key is small.
// Keys less than 1/1200 s apart are never split. The rebuilt keys replace
// the node's animation over the filter's span.

#include "rudfilesdk/animation/kfcurvefilter.h"

namespace rudsdk_20102 {

class KFCurveFilterGimbleKiller : public KFCurveFilter {
public:
    KFCurveFilterGimbleKiller();

    // Needs a rotation channel: code 2 ("Not 3 curve"), false.
    bool Apply(KFCurve& curve) override;
    // Three curves (X, Y, Z) in rotation order 0; other counts: code 2
    // "Need 3 KFCurve to apply a gimble killer filter.", false.
    bool ApplyToCurves(KFCurve** curves, int count) override;
    // A node with three children: else code 2 "Gimble Killer. ioCurveNode
    // does not have 3 childs."; of layer type 2: else code 3 "Gimble
    // Killer. Not a Rotation node!"; an X curve with keys: else code 0. The
    // recursive flag is not used.
    bool ApplyToCurveNode(KFCurveNode& node, bool recursive) override;
    // Key sync on, the whole time line.
    void Reset() override;

    // Whether the three curves are first made to share their key times.
    void SetKeySync(bool keySync) { mKeySync = keySync; }
    bool GetKeySync() const { return mKeySync; }

private:
    bool mKeySync = true;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEFILTERGIMBLEKILLER_H
