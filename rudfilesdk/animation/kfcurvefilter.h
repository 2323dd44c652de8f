#ifndef RUDFILESDK_ANIMATION_KFCURVEFILTER_H
#define RUDFILESDK_ANIMATION_KFCURVEFILTER_H

// KFCurveFilter: the base of the algorithms that rewrite the keys of
// animation curves.
//
// A filter works on one curve, on a group of curves that form one channel
// (three rotation curves, nine transform curves) or on a whole channel-node
// tree. Every filter follows one calling pattern: create it, optionally set
// its time span and its own parameters, call one of the apply operations.
// The result says whether the filter ran; the error object holds the last
// message, whose code selects an entry of the filter's message table and
// whose text is the specific message of the failure.
//
// The span [start, stop] restricts the work of the filters that honour it;
// Reset makes it the whole time line and restores the filter's defaults.

#include "rudfilesdk/base/kerror.h"
#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

class KFCurve;
class KFCurveNode;

class KFCurveFilter {
public:
    KFCurveFilter(const KFCurveFilter&) = delete;
    KFCurveFilter& operator=(const KFCurveFilter&) = delete;
    virtual ~KFCurveFilter() = default;

    // Whether applying would change anything. The base answers true; the
    // group form asks NeedApply of each curve, the node form (children
    // first when recursive) asks the group form with the node's own curve.
    virtual bool NeedApply(KFCurve& curve);
    virtual bool NeedApplyToCurves(KFCurve** curves, int count);
    virtual bool NeedApplyToCurveNode(KFCurveNode& node, bool recursive);

    virtual bool Apply(KFCurve& curve) = 0;
    virtual bool ApplyToCurves(KFCurve** curves, int count) = 0;
    virtual bool ApplyToCurveNode(KFCurveNode& node, bool recursive) = 0;

    // The whole time line; filters with parameters restore them too.
    virtual void Reset();

    const char* GetName() const { return mName; }
    KTime GetStartTime() const { return mStart; }
    void SetStartTime(KTime start) { mStart = start; }
    KTime GetStopTime() const { return mStop; }
    void SetStopTime(KTime stop) { mStop = stop; }

    // The key at or before the later of the start time and the first key;
    // -1 for a curve without keys.
    int GetStartKeyIndex(const KFCurve& curve) const;
    // The key at or before the earlier of the stop time and the last key;
    // -1 for a curve without keys.
    int GetStopKeyIndex(const KFCurve& curve) const;

    // Apply on each curve; true even when a curve fails (its message stays
    // in the error object).
    bool ApplyToCurvesDefault(KFCurve** curves, int count);
    // ApplyToCurveNode on each child when recursive, then Apply on the
    // node's own curve; true even when a curve fails.
    bool ApplyToCurveNodeDefault(KFCurveNode& node, bool recursive);

    KError& GetError() { return mError; }
    const KError& GetError() const { return mError; }

protected:
    // Both times 0; concrete filters call Reset.
    KFCurveFilter(const char* name, const char* const* messages, int messageCount);

private:
    const char* mName;
    KTime mStart;
    KTime mStop;
    KError mError;
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVEFILTER_H
