#ifndef RUDFILESDK_ANIMATION_KFCURVEFILTERUNROLL_H
#define RUDFILESDK_ANIMATION_KFCURVEFILTERUNROLL_H

// KFCurveFilterUnroll: removes the jumps of whole turns from the three
// curves of an Euler rotation channel.
//
// The channel's curves are first made to share key times; then each key's
// triple becomes the equivalent triple (keulerunroll.h) closest to the
// key before it, in the node's rotation order, and the span is written
// back continuous with the keys around it. With the quality check, a
// triple whose Euler distance to the reference is much larger than the
// rotation between them (UnrollQuality below the threshold) does not
// become the next reference. The spheric order (12) keeps its values.

#include "rudfilesdk/animation/kfcurvefilter.h"

namespace rudsdk_20102 {

class KFCurveFilterUnroll : public KFCurveFilter {
public:
    KFCurveFilterUnroll();

    // Only rotation channels: code 2 "Unroll Filter, Works only on rotation
    // CurveNodes.", false.
    bool Apply(KFCurve& curve) override;
    // Three curves (X, Y, Z) in the filter's last rotation order; other
    // counts are refused as Apply.
    bool ApplyToCurves(KFCurve** curves, int count) override;
    // An Euler rotation node (layer type 2) with the three children "X",
    // "Y", "Z", each with a curve, else refused as Apply; a node without
    // keys gives code 0 "Unroll Filter, No key to be filtered.". Takes the
    // node's rotation order. The recursive flag is not used.
    bool ApplyToCurveNode(KFCurveNode& node, bool recursive) override;
    // The import settings' quality threshold and check, the whole time line
    // and order 0.
    void Reset() override;

    // The quality threshold.
    void SetPrecision(double precision) { mQualityThreshold = precision; }
    double GetPrecision() const { return mQualityThreshold; }
    void SetQualityCheck(bool check) { mQualityCheck = check; }
    bool GetQualityCheck() const { return mQualityCheck; }

private:
    bool RefuseNotRotation();

    double mQualityThreshold = 0.0;
    bool mQualityCheck = false;
    int mRotationOrder = 0;
};

// The squared rotation angle between two Euler XYZ triples (degrees) over
// their squared Euler distance: 1 for a plain step, small for a triple that
// moved far in Euler space for a small rotation; 100 for equal triples.
double UnrollQuality(const double* a, const double* b);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEFILTERUNROLL_H
