#ifndef RUDFILESDK_ANIMATION_KFCURVEFILTERKEYSYNC_H
#define RUDFILESDK_ANIMATION_KFCURVEFILTERKEYSYNC_H

// KFCurveFilterKeySync: makes a group of curves share their key times.
//
// Every key time that any curve of the group has inside the span is added
// to all of them, with shape-keeping insertion, so that no curve's values
// change. Filters that work key by key on a channel (the rotation unroll,
// the gimbal killer, the key reducer) run it first on the channel's curves.
// The node operations work on the curves of the node's children, at most
// kMaxChildren of them.

#include "rudfilesdk/animation/kfcurvefilter.h"

namespace rudsdk_20102 {

class KFCurveFilterKeySync : public KFCurveFilter {
public:
    static constexpr int kMaxChildren = 19;

    KFCurveFilterKeySync();

    // A single curve has nothing to share: code 1 "KeySyncFilter, No key
    // were changed by filter.", false.
    bool NeedApply(KFCurve& curve) override;
    // True when the key counts differ (code 2 "KeySyncFilter, Key count is
    // different in the Curves to be filtered.") or some key index has
    // different times (code 3 "KeySyncFilter, keys are not
    // synchronized.").
    bool NeedApplyToCurves(KFCurve** curves, int count) override;
    // The group test on the children's curves; more than kMaxChildren
    // children: code 4 "KeySyncFilter, Curve count is too mush. No support
    // above 20 curves..", false.
    bool NeedApplyToCurveNode(KFCurveNode& node, bool recursive) override;

    // As NeedApply.
    bool Apply(KFCurve& curve) override;
    // Fewer than two curves: code 1 as NeedApply, false.
    bool ApplyToCurves(KFCurve** curves, int count) override;
    // The children's curves; refused as NeedApplyToCurveNode.
    bool ApplyToCurveNode(KFCurveNode& node, bool recursive) override;

private:
    bool RefuseSingleCurve();
    // The curves of the node's children; false, with the error set, for
    // too many children.
    bool ChildCurves(const KFCurveNode& node, KFCurve** curves, int& count);
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEFILTERKEYSYNC_H
