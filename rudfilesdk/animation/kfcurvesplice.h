#ifndef RUDFILESDK_ANIMATION_KFCURVESPLICE_H
#define RUDFILESDK_ANIMATION_KFCURVESPLICE_H

// SpliceKeySpan: puts a rebuilt span of keys back into a curve.
//
// Filters that rebuild the keys of a time span (resampling, fitting) build
// the new keys in a curve of their own and then splice: the destination
// gets the source's keys before the span, the span curve's keys, and the
// source's keys after it. Where a source key next to the span has a user
// tangent, the seams take the source's slopes so that the keys outside the
// span keep their shape.

namespace rudsdk_20102 {

class KFCurve;

// Rebuilds destination from source (a copy of the original curve) and the
// span curve, whose first and last key times bound the span. Without span
// keys the destination becomes a copy of source; a span covering every
// source key, or a source without keys, makes it a copy of the span curve.
void SpliceKeySpan(const KFCurve& source, const KFCurve& span, KFCurve& destination);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVESPLICE_H
