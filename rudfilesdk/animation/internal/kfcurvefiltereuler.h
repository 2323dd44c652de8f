// Internal header of the animation library: what the rotation filters
// share about the three curves of an Euler rotation channel.
#ifndef RUDFILESDK_ANIMATION_INTERNAL_KFCURVEFILTEREULER_H
#define RUDFILESDK_ANIMATION_INTERNAL_KFCURVEFILTEREULER_H

namespace rudsdk_20102 {

class KFCurve;
class KFCurveFilter;
class KFCurveNode;

// The Euler triples of a channel, walked along the keys of its X curve.
// Y and Z need not hold keys at X's key times (a span narrower than the
// keys leaves them unsynchronised outside it): such a curve is read at X's
// key time and keeps its keys when a triple is written back.
class KFCurveEulerKeys {
public:
    explicit KFCurveEulerKeys(KFCurve* const* curves);

    // The triple at X's key xKey.
    void Read(int xKey, double* triple);
    // The key of channel axis at the time last read, or -1.
    int KeyIndex(int axis) const { return mKeys[axis]; }
    // Writes the triple into the keys at the time last read.
    void Write(const double* triple);

private:
    KFCurve* mCurves[3];
    int mLast[3] = {0, 0, 0};
    int mKeys[3] = {-1, -1, -1};
};

// The node's channel "X", "Y" or "Z" (axis 0, 1, 2), or null.
KFCurveNode* FindEulerChannel(const KFCurveNode& node, int axis);
// The curves of the node's "X", "Y" and "Z"; false unless all three exist.
bool FindEulerCurves(const KFCurveNode& node, KFCurve** curves);

// Applies the filter to a temporary Euler rotation node "R" of that order
// whose children "X", "Y", "Z" carry the three curves, which stay the
// caller's.
bool ApplyToEulerCurves(KFCurveFilter& filter, KFCurve* const* curves, int order);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_INTERNAL_KFCURVEFILTEREULER_H
