// The splice of a rebuilt key span between the untouched keys around it.

#include "rudfilesdk/animation/kfcurvesplice.h"

#include <cmath>

#include "rudfilesdk/animation/kfcurve.h"

namespace rudsdk_20102 {

namespace {

bool HasUserTangent(const KFCurve& curve, int index)
{
    const uint32_t type = curve.KeyGetTangentMode(index) & eKFCURVE_TANGENT_TYPE_MASK;
    return curve.KeyGet(index).IsCubic() &&
           (type == eKFCURVE_TANGENT_USER || type == eKFCURVE_TANGENT_BREAK);
}

}  // namespace

void SpliceKeySpan(const KFCurve& source, const KFCurve& span, KFCurve& destination)
{
    const int sourceCount = source.KeyGetCount();
    const int spanCount = span.KeyGetCount();
    if (spanCount == 0) {
        if (sourceCount > 0)
            destination.CopyFrom(source, true);
        return;
    }
    const KTime spanFirst = span.KeyGetTime(0);
    const KTime spanLast = span.KeyGetTime(spanCount - 1);
    if (sourceCount == 0 ||
        (spanFirst <= source.KeyGetTime(0) && spanLast >= source.KeyGetTime(sourceCount - 1))) {
        destination.CopyFrom(span, true);
        return;
    }

    // Source keys 0 .. before - 1 lie before the span, after + 1 .. on
    // after it.
    const int before = static_cast<int>(std::ceil(source.KeyFind(spanFirst)));
    const int after = static_cast<int>(std::floor(source.KeyFind(spanLast)));
    destination.KeyClear();
    destination.ReserveKeys(before + spanCount + (sourceCount - 1 - after));
    destination.KeyModifyBegin();
    int written = 0;
    for (int i = 0; i < before; ++i)
        destination.KeySetRecord(written++, source.KeyGet(i));
    for (int i = 0; i < spanCount; ++i)
        destination.KeySetRecord(written++, span.KeyGet(i));
    for (int i = after + 1; i < sourceCount; ++i)
        destination.KeySetRecord(written++, source.KeyGet(i));

    // The key before the span ends its segment with the source's slope.
    if (before >= 1 && before < sourceCount && HasUserTangent(source, before - 1))
        destination.KeySetData(before - 1, 1, source.EvaluateRightDerivative(spanFirst));

    // The last span key leaves with the source's slope, and the key after
    // the span keeps its left tangent.
    if (after >= 0 && after < sourceCount - 1 && HasUserTangent(source, after)) {
        const int last = before + spanCount - 1;
        if (!destination.KeyGet(last).IsCubic()) {
            destination.KeyGet(last).SetInterpolation(eKFCURVE_INTERPOLATION_CUBIC);
            destination.AddChangeEvent(eKFCURVEEVENT_KEY_FLAGS, last);
        }
        constexpr uint32_t kNotUser =
            eKFCURVE_TANGENT_AUTO | eKFCURVE_TANGENT_TCB | eKFCURVE_GENERIC_CLAMP;
        const uint32_t mode = destination.KeyGetTangentMode(last);
        destination.KeySetTangentMode(last, (mode & ~kNotUser) | eKFCURVE_TANGENT_BREAK);
        destination.KeySetData(last, 0, source.EvaluateLeftDerivative(spanLast));
        destination.KeySetData(last, 1, source.KeyGetData(after, 1));
    }
    destination.KeyModifyEnd();
}

}  // namespace rudsdk_20102
