#ifndef RUDFILESDK_ANIMATION_KFCURVEFILTERCONSTANTKEYREDUCER_H
#define RUDFILESDK_ANIMATION_KFCURVEFILTERCONSTANTKEYREDUCER_H

// KFCurveFilterConstantKeyReducer: removes runs of keys that hold a
// constant value.
//
// Walking down from the last key of the span, a key is removed when it and
// the keys up to two on either side (inside the span) lie within a band of
// +-tolerance around the run's first value and have plain tangents. A curve
// whose every key goes is cleared and keeps that value as its default
// value. On a node tree the tolerance is chosen per channel: rotation,
// scaling and translation channels ("R", "S", "T" or their long names, on
// the node or its parent) have thresholds of their own.

#include "rudfilesdk/animation/kfcurvefilter.h"

namespace rudsdk_20102 {

class KFCurveFilterConstantKeyReducer : public KFCurveFilter {
public:
    KFCurveFilterConstantKeyReducer();

    // With the value tolerance. A curve without keys: code 0
    // "ConstantKeyReducer, No key to be filtered.", false.
    bool Apply(KFCurve& curve) override;
    bool ApplyToCurves(KFCurve** curves, int count) override;
    // With each channel's threshold. False, and nothing changes, for a node
    // with quaternion interpolation or a tree whose keys are all constant.
    bool ApplyToCurveNode(KFCurveNode& node, bool recursive) override;
    // The defaults below and the whole time line.
    void Reset() override;

    // Half-width of the band used by Apply (default 0.009).
    void SetValueTolerance(double tolerance) { mValueTolerance = tolerance; }
    double GetValueTolerance() const { return mValueTolerance; }
    // Per-channel thresholds of the node operation (defaults 0.00009,
    // 0.009, 0.004 and 0.009 for other channels).
    void SetTranslationThreshold(double threshold) { mTranslationThreshold = threshold; }
    void SetRotationThreshold(double threshold) { mRotationThreshold = threshold; }
    void SetScalingThreshold(double threshold) { mScalingThreshold = threshold; }
    void SetDefaultThreshold(double threshold) { mDefaultThreshold = threshold; }
    // The span's first and last keys always stay (default off).
    void SetKeepFirstAndLastKeys(bool keep) { mKeepFirstAndLastKeys = keep; }
    // A curve that would lose every key keeps the span's first (default
    // off).
    void SetKeepOneKey(bool keep) { mKeepOneKey = keep; }
    // On (the default): only cubic keys in plain auto mode count as plain;
    // off: any cubic key whose auto biases are both 0.
    void SetPlainAutoKeysOnly(bool only) { mPlainAutoKeysOnly = only; }

private:
    // Whether key i and its neighbours within [first, last] lie in the band
    // and have plain tangents.
    bool Qualifies(const KFCurve& curve, int i, int first, int last, float low, float high) const;
    double ChannelThreshold(const KFCurveNode& node) const;

    double mValueTolerance = 0.0;
    double mTranslationThreshold = 0.0;
    double mRotationThreshold = 0.0;
    double mScalingThreshold = 0.0;
    double mDefaultThreshold = 0.0;
    bool mKeepFirstAndLastKeys = false;
    bool mKeepOneKey = false;
    bool mPlainAutoKeysOnly = true;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEFILTERCONSTANTKEYREDUCER_H
