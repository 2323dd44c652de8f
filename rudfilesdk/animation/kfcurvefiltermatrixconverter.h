#ifndef RUDFILESDK_ANIMATION_KFCURVEFILTERMATRIXCONVERTER_H
#define RUDFILESDK_ANIMATION_KFCURVEFILTERMATRIXCONVERTER_H

// KFCurveFilterMatrixConverter: re-expresses the animation of a node's
// translation, rotation and scaling channels ("T", "R", "S", three curves
// each) in another transform model.
//
// The source model places the three animated components between thirteen
// fixed affine matrices (pivots and offsets); the global matrix of a
// sample is
//   M0 M1 T M2 P M11 M3 R M4 M11^-1 M12 M5 S M6 M12^-1 M7
// (the rightmost factor applied first to points), where P, present when M8
// is set, is the translation of (M3 or M9) R (M4 or M10) M8. The
// destination model is the plain one: the global matrix is read back as
// translation, Euler angles in the destination rotation order and scaling.
// The filter samples the channels at its period over the keys (the last
// sample at the end exactly, by default; at the keys too, when asked; the
// times from KFCurveSampleTimes),
// converts every sample (its values first limited as the node that plays
// them limits them, when asked), keeps the rotation samples continuous for their
// slopes, and writes the samples as new keys with the key types of the
// source keys. Curves that all repeat (or mirror) their keys alike past
// them are sampled over their keys exactly, and the new keys repeat as
// they did. It then optionally unrolls and resamples "R" and removes
// constant keys from the tree.

#include <functional>
#include <utility>
#include <vector>

#include "rudfilesdk/animation/kfcurvefilter.h"

namespace rudsdk_20102 {

class KRudAffineMatrix;

class KFCurveFilterMatrixConverter : public KFCurveFilter {
public:
    static constexpr int kChainLength = 13;

    KFCurveFilterMatrixConverter();

    // Needs the whole transform: code 2 "MatrixConverter, invalid apply
    // method.", false.
    bool Apply(KFCurve& curve) override;
    // The nine curves T x, y, z, R x, y, z, S x, y, z; other counts: code 3
    // "Matrix Converter, You need 9 curves.", false. The period must be
    // positive, as for the node form.
    bool ApplyToCurves(KFCurve** curves, int count) override;
    // Converts the node's "T", "R", "S" channels. Nothing to convert (an
    // identity source chain, equal rotation orders, force off): code 1
    // "MatrixConverter, No key were changed by filter.", false, but the
    // unroll, resample and reduction still run. A missing channel: code 3
    // "MatrixConverter, Missing curve.", false; a period that is not
    // positive: code 1 "MatrixConverter, Invalid period.", false. These two
    // leave the tree unchanged.
    bool ApplyToCurveNode(KFCurveNode& node, bool recursive) override;
    // Every flag on, the chain identity, the whole time line, no times
    // added and no source limits.
    void Reset() override;

    // Member index (0 to 12) of the source chain; other indexes are
    // ignored.
    void SetSourceMatrix(int index, const KRudAffineMatrix& matrix);
    // The sampling step.
    void SetPeriod(KTime period) { mPeriod = period; }
    KTime GetPeriod() const { return mPeriod; }
    // Rotation orders (KRudRotationOrder indexes) of the source channels
    // and of the written ones.
    void SetSourceRotationOrder(int order) { mSourceOrder = order; }
    void SetDestinationRotationOrder(int order) { mDestinationOrder = order; }
    // The first sample on the multiple of the period at or before the
    // first key (whatever its sign), else at the first key.
    void SetAlignStart(bool align) { mAlignStart = align; }
    // Unroll and resample "R" after the conversion.
    void SetUnrollAndResample(bool unrollAndResample) { mUnrollAndResample = unrollAndResample; }
    // Remove constant keys from the tree after the conversion.
    void SetReduceConstantKeys(bool reduce) { mReduceConstantKeys = reduce; }
    // The last sample at the end of the keys exactly; otherwise at the
    // first period step not before it (less 2.5 % of a period).
    void SetExactEnd(bool exactEnd) { mExactEnd = exactEnd; }
    // A sample at every key time of the source curves too, where the
    // period steps over it, so that each key's exact place is kept; the
    // converted "R" is then unrolled but not resampled, which would step
    // over them again. Off by default.
    void SetSampleKeys(bool sampleKeys) { mSampleKeys = sampleKeys; }
    // A time sampled besides the steps and keys where it falls between
    // the first sample and the last (the ends of the take the curves play
    // in, which a viewer shows first and last). Where a curve goes on past
    // its keys otherwise than holding them, and the curves do not all
    // repeat alike, the sampling goes on to the earliest and the latest
    // such time on that side, and the converted curves hold beyond.
    void AddSampleTime(KTime time) { mSampleTimes.push_back(time); }
    // The times added so far forgotten, for channels played over other
    // spans.
    void ClearSampleTimes() { mSampleTimes.clear(); }
    // Whether the translation curves take the converted keys; a source
    // chain with members 8, 11 or 12 set turns it on.
    void SetWriteTranslation(bool write) { mWriteTranslation = write; }
    // Convert even when the models do not differ.
    void SetForce(bool force) { mForce = force; }
    // Whether ApplyToCurveNode converts the channels: the source chain is
    // not the identity, the rotation orders differ, or force is on. A false
    // result of it then tells that the channels were left as they were.
    bool Converts() const;
    // What the node that plays the channels makes of the nine values of a
    // sample (T, R, S) before they place it, its limits clamping them: the
    // converted values hold where it stands, and no longer need clamping.
    // None by default.
    void SetSourceLimits(std::function<void(double* values)> limits) { mSourceLimits = std::move(limits); }

private:
    // Translation, Euler angles and scaling (nine values) in the source
    // model (limited as the node limits them) to the same in the
    // destination model.
    void Convert(const double* sampled, double* destination);
    void Compose(const double* translation, const double* rotation, const double* scaling,
                 double* global);
    // False, the curves unchanged, when the period cannot sample the keys.
    bool ConvertCurves(KFCurve** curves);

    double mChain[kChainLength][16];
    bool mIdentity[kChainLength];
    // The inverses of members 11 and 12.
    double mInverse11[16];
    double mInverse12[16];

    KTime mPeriod;
    bool mAlignStart = true;
    bool mUnrollAndResample = true;
    bool mReduceConstantKeys = true;
    int mSourceOrder = 0;
    int mDestinationOrder = 0;
    bool mExactEnd = true;
    bool mSampleKeys = false;
    bool mWriteTranslation = true;
    bool mForce = false;
    std::vector<KTime> mSampleTimes;
    std::function<void(double* values)> mSourceLimits;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEFILTERMATRIXCONVERTER_H
