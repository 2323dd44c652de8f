// KFCurveNode::Replace: the animation of a time span taken from another
// node, continuous with the node's own animation at both ends.

#include <cmath>

#include "rudfilesdk/animation/keulerunroll.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvenode.h"

namespace rudsdk_20102 {

namespace {

// The curves of a node's first count children; false when one is missing.
bool ChannelCurves(const KFCurveNode& node, int count, KFCurve** curves)
{
    if (node.GetCount() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        curves[i] = node.Get(i)->GetCurve();
        if (!curves[i])
            return false;
    }
    return true;
}

// The offsets that move values by whole turns (or to the 180-degree
// equivalent triple, which mirrors the middle angle) nearest reference:
// a channel maps v to v + offset, the middle one to offset - v when mirror.
struct EulerOffsets {
    double mOffset[3] = {0.0, 0.0, 0.0};
    bool mMirror = false;

    EulerOffsets() = default;
    EulerOffsets(const double* values, const double* reference, int order)
    {
        double unrolled[3];
        mMirror = EulerUnrollByOrder(unrolled, values, reference, order);
        for (int i = 0; i < 3; ++i)
            mOffset[i] = unrolled[i] - values[i];
        if (mMirror)
            mOffset[MiddleAxis(order)] = unrolled[MiddleAxis(order)] + values[MiddleAxis(order)];
    }
    void Apply(double* values, int order) const
    {
        for (int i = 0; i < 3; ++i) {
            const bool mirrored = mMirror && i == MiddleAxis(order);
            values[i] = mirrored ? mOffset[i] - values[i] : values[i] + mOffset[i];
        }
    }
    bool IsMirrored(int channel, int order) const
    {
        return mMirror && channel == MiddleAxis(order);
    }
    static int MiddleAxis(int order) { return EulerOrderAxes(order)[1]; }
};

double Length(const double* v, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += v[i] * v[i];
    return std::sqrt(sum);
}

}  // namespace

void KFCurveNode::Replace(const KFCurveNode& source, KTime start, KTime stop, bool useExactSpan,
                          bool keyOnNoKey, KTime offset)
{
    const KTime targetStart = start + offset;
    const KTime targetStop = stop + offset;
    KFCurve* own[4];
    KFCurve* theirs[4];

    if (mLayerType == eLAYER_EULER_ROTATION) {
        if (!ChannelCurves(*this, 3, own) || !ChannelCurves(source, 3, theirs))
            return;
        double ownStart[3], ownStop[3], sourceStart[3], sourceStop[3];
        EvaluateCurves(ownStart, 3, targetStart);
        EvaluateCurves(ownStop, 3, targetStop);
        source.EvaluateCurves(sourceStart, 3, start);
        source.EvaluateCurves(sourceStop, 3, stop);
        // With animation before the span, the copy continues from it.
        double before = -1.0;
        for (int i = 0; i < 3; ++i)
            before = std::fmax(before, own[i]->KeyFind(targetStart));
        EulerOffsets inside;
        if (before > 0.0)
            inside = EulerOffsets(sourceStart, ownStart, mRotationOrder);
        inside.Apply(sourceStop, mRotationOrder);
        const EulerOffsets after(ownStop, sourceStop, mRotationOrder);
        for (int i = 0; i < 3; ++i) {
            own[i]->ReplaceSpanOffset(*theirs[i], start, stop, inside.mOffset[i], after.mOffset[i],
                                      inside.IsMirrored(i, mRotationOrder),
                                      after.IsMirrored(i, mRotationOrder), useExactSpan,
                                      keyOnNoKey, offset);
        }
        return;
    }

    if (mLayerType == eLAYER_QUATERNION) {
        if (!ChannelCurves(*this, 4, own) || !ChannelCurves(source, 4, theirs))
            return;
        double atStart[4], atStop[4];
        EvaluateCurves(atStart, 4, targetStart);
        EvaluateCurves(atStop, 4, targetStop);
        for (int i = 0; i < 4; ++i) {
            own[i]->ReplaceSpanScaled(*theirs[i], start, stop, Length(atStart, 4),
                                      Length(atStop, 4), useExactSpan, keyOnNoKey, offset);
        }
        return;
    }

    if (mCurve && source.mCurve)
        mCurve->ReplaceSpan(*source.mCurve, start, stop, useExactSpan, keyOnNoKey, offset);
    if (GetCount() > 0 && GetCount() == source.GetCount()) {
        for (int i = 0; i < GetCount(); ++i)
            Get(i)->Replace(*source.Get(i), start, stop, useExactSpan, keyOnNoKey, offset);
    }
}

}  // namespace rudsdk_20102
