// Removal of constant runs of keys.

#include "rudfilesdk/animation/kfcurvefilterconstantkeyreducer.h"

#include <algorithm>
#include <cstring>

#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvenodeinterpolation.h"

namespace rudsdk_20102 {

namespace {

// Thins curves by deleting stretches of keys whose values stay inside a narrow band. Apply walks
// each curve from its last key down, lets Qualifies judge a key together with its neighbours, and
// deletes a whole run at once. The node operation reaches Apply through the default walk and
// passes the channel's threshold by temporarily overwriting the value tolerance, so that member is
// shared state during a walk.
const char* const kMessages[] = {"No key", "Left unchanged"};
enum { eNO_KEY = 0 };

bool NamedAs(const KFCurveNode* node, const char* shortName, const char* longName)
{
    return node && (std::strcmp(node->GetName(), shortName) == 0 ||
                    std::strcmp(node->GetName(), longName) == 0);
}

bool ChannelIs(const KFCurveNode& node, const char* shortName, const char* longName)
{
    // Looks one level up as well, because a curve may sit on a child such as X while the channel
    // name is on its parent.
    return NamedAs(&node, shortName, longName) || NamedAs(node.GetParent(), shortName, longName);
}

}  // namespace

KFCurveFilterConstantKeyReducer::KFCurveFilterConstantKeyReducer()
    : KFCurveFilter("Constant Key Reducer", kMessages, int(sizeof kMessages / sizeof *kMessages))
{
    Reset();
}

void KFCurveFilterConstantKeyReducer::Reset()
{
    KFCurveFilter::Reset();
    mValueTolerance = 0.009;
    mTranslationThreshold = 0.00009;
    mRotationThreshold = 0.009;
    mScalingThreshold = 0.004;
    mDefaultThreshold = 0.009;
    mKeepFirstAndLastKeys = false;
    mKeepOneKey = false;
    mPlainAutoKeysOnly = true;
}

bool KFCurveFilterConstantKeyReducer::Qualifies(const KFCurve& curve, int i, int first, int last,
                                                float low, float high) const
{
    for (int k = std::min(i + 2, last); k >= std::max(i - 2, first); --k) {
        const float value = curve.KeyGetValue(k);
        // Written as a negated range test so that a NaN value fails and its key stays.
        if (!(low <= value && value <= high))
            return false;
        if (curve.KeyGetInterpolation(k) != eKFCURVE_INTERPOLATION_CUBIC)
            continue;
        const bool plain = mPlainAutoKeysOnly ? curve.KeyIsPlainAuto(k)
                                              : curve.KeyGetLeftAuto(k, false) == 0.0f &&
                                                    curve.KeyGetRightAuto(k, false) == 0.0f;
        if (!plain)
            return false;
    }
    return true;
}

bool KFCurveFilterConstantKeyReducer::Apply(KFCurve& curve)
{
    if (curve.KeyGetCount() == 0) {
        GetError().SetLastError(eNO_KEY, "ConstantKeyReducer, No key to be filtered.");
        return false;
    }
    const int first = GetStartKeyIndex(curve);
    int last = GetStopKeyIndex(curve);
    int low = first;
    int i = last;
    // Narrowing the range only moves the walk's limits; Qualifies still sees the first and last
    // keys as neighbours.
    if (mKeepFirstAndLastKeys) {
        low = first + 1;
        i = last - 1;
        if (i < 0)
            return true;
    }
    while (i >= low) {
        const double value = curve.KeyGetValue(i);
        const float bandLow = static_cast<float>(value - mValueTolerance);
        const float bandHigh = static_cast<float>(value + mValueTolerance);
        int runLowest = i, runLength = 0;
        // The band stays centred on the run's first value, so slow drift cannot creep along. With
        // keys 0 to 5 at value 5 and key 6 at 9, keys 5 and 4 fail because key 6 is within two of
        // them; keys 3 to 0 form the run, leaving 4, 5 and 6.
        while (i >= low && Qualifies(curve, i, first, last, bandLow, bandHigh)) {
            runLowest = i--;
            ++runLength;
        }
        // The key that ended the run stays.
        if (i >= low)
            --i;
        if (runLength == 0)
            continue;
        // Equality means that the run covers the entire curve, which can only happen on the first
        // run: later ones leave at least the key that ended an earlier run.
        if (runLength != curve.KeyGetCount()) {
            curve.KeyRemoveRange(runLowest, runLowest + runLength - 1);
        } else if (mKeepOneKey) {
            curve.KeyRemoveRange(first + 1, last);
        } else {
            // Read before KeyClear, which removes the key it comes from.
            const float kept = curve.KeyGetValue(0);
            curve.KeyClear();
            curve.SetValue(kept);
        }
        // Keys above the run have moved down, so the neighbour window's upper limit must follow;
        // indices below the run are unchanged.
        last -= runLength;
    }
    return true;
}

bool KFCurveFilterConstantKeyReducer::ApplyToCurves(KFCurve** curves, int count)
{
    return ApplyToCurvesDefault(curves, count);
}

double KFCurveFilterConstantKeyReducer::ChannelThreshold(const KFCurveNode& node) const
{
    if (ChannelIs(node, "R", "Lcl Rotation"))
        return mRotationThreshold;
    if (ChannelIs(node, "S", "Lcl Scaling"))
        return mScalingThreshold;
    if (ChannelIs(node, "T", "Lcl Translation"))
        return mTranslationThreshold;
    return mDefaultThreshold;
}

bool KFCurveFilterConstantKeyReducer::ApplyToCurveNode(KFCurveNode& node, bool recursive)
{
    if (node.GetQuaternionInterpolation() ||
        CurveNodeAllKeysHaveInterpolation(node, eKFCURVE_INTERPOLATION_CONSTANT, false))
        return false;
    // Nested calls each save and restore, so after the children are done this node's own curve is
    // still filtered with this node's threshold.
    const double saved = mValueTolerance;
    mValueTolerance = ChannelThreshold(node);
    const bool applied = ApplyToCurveNodeDefault(node, recursive);
    mValueTolerance = saved;
    return applied;
}

}  // namespace rudsdk_20102
