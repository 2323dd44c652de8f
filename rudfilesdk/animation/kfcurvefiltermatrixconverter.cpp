// The matrix converter: sampling, composition with the source chain and
// decomposition into the plain transform model.

#include "rudfilesdk/animation/kfcurvefiltermatrixconverter.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "rudfilesdk/animation/keulerunroll.h"
#include "rudfilesdk/animation/kfcurve.h"
#include "rudfilesdk/animation/kfcurvefilterconstantkeyreducer.h"
#include "rudfilesdk/animation/kfcurvefilterresample.h"
#include "rudfilesdk/animation/kfcurvefilterunroll.h"
#include "rudfilesdk/animation/kfcurvenode.h"
#include "rudfilesdk/animation/kfcurvesampletimes.h"
#include "rudfilesdk/base/krudmatrix.h"
#include "rudfilesdk/base/krudmatrixkernels.h"
#include "rudfilesdk/base/krudrotation.h"
#include "rudfilesdk/base/krudrotationorder.h"

namespace rudsdk_20102 {

namespace {

const char* const kMessages[] = {
    "No key", "Left unchanged",
    "Invalid Apply method.  Use KFCurveFilterMatrixConverter::Apply(KFCurveNode&, bool)",
    "Missing at least a transform KFCurve.  pCurveNode must possess T(x, y, z), R(x, y, z), S(x, y, z) KFCurves"};
enum { eLEFT_UNCHANGED = 1, eINVALID_APPLY = 2, eMISSING_CURVE = 3 };

constexpr int kCurveCount = 9;
constexpr double kIdentityTolerance = 1e-6;

// The multiple of period at or below time (period > 0), where the time
// line has one; the division truncates towards zero, which is above a
// negative time.
int64_t FloorMultiple(int64_t time, int64_t period)
{
    const int64_t truncated = time / period * period;
    return truncated > time && truncated - KTime::kMinusInfinite >= period ? truncated - period : truncated;
}

void SetIdentity(double* m)
{
    std::fill(m, m + 16, 0.0);
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

// The interpolation and tangent mode a sample at time takes from the key at
// or before it (the first key before the keys).
void KeyTypeAt(const KFCurve& curve, KTime time, int& last, uint32_t& interpolation,
               uint32_t& tangentMode)
{
    interpolation = eKFCURVE_INTERPOLATION_CUBIC;
    tangentMode = eKFCURVE_TANGENT_AUTO;
    const int count = curve.KeyGetCount();
    if (count == 0)
        return;
    const int key = std::clamp(static_cast<int>(curve.KeyFind(time, &last)), 0, count - 1);
    interpolation = curve.KeyGetInterpolation(key);
    tangentMode = curve.KeyGetTangentMode(key);
    switch (tangentMode) {
    case eKFCURVE_TANGENT_AUTO:
    case eKFCURVE_TANGENT_TCB:
    case eKFCURVE_TANGENT_USER:
    case eKFCURVE_TANGENT_AUTO_BREAK:
    case eKFCURVE_TANGENT_BREAK:
        break;
    default:
        tangentMode = eKFCURVE_TANGENT_AUTO;
    }
}

// How the curves go on past their keys on one side (after them, or before)
// when they all go on alike: every curve that moves (two keys or more)
// repeats or mirrors its keys there in the same way, over the same first
// and last key times (from and to). Samples converted from them then go on
// the same way. False otherwise: a curve that holds or keeps its slope
// there, or curves that would repeat out of step.
bool RepeatAlike(KFCurve* const* curves, bool after, int& type, int& count, KTime& from, KTime& to)
{
    bool found = false;
    for (int c = 0; c < kCurveCount; ++c) {
        const KFCurve& curve = *curves[c];
        const int keys = curve.KeyGetCount();
        if (keys < 2)
            continue;
        const int itsType = after ? curve.GetPostExtrapolation() : curve.GetPreExtrapolation();
        const int itsCount = after ? curve.GetPostExtrapolationCount() : curve.GetPreExtrapolationCount();
        const KTime itsFrom = curve.KeyGetTime(0);
        const KTime itsTo = curve.KeyGetTime(keys - 1);
        if (found && (itsType != type || itsCount != count || itsFrom != from || itsTo != to))
            return false;
        type = itsType;
        count = itsCount;
        from = itsFrom;
        to = itsTo;
        found = true;
    }
    return found && count != 0 &&
           (type == eKFCURVE_EXTRAPOLATION_REPETITION || type == eKFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
}

// Whether a curve that moves (two keys or more) goes on past its keys on
// one side (after them, or before) otherwise than by holding its end key.
bool GoesOn(KFCurve* const* curves, bool after)
{
    for (int c = 0; c < kCurveCount; ++c) {
        const KFCurve& curve = *curves[c];
        const int type = after ? curve.GetPostExtrapolation() : curve.GetPreExtrapolation();
        const int count = after ? curve.GetPostExtrapolationCount() : curve.GetPreExtrapolationCount();
        if (curve.KeyGetCount() > 1 && type != eKFCURVE_EXTRAPOLATION_CONST && count != 0)
            return true;
    }
    return false;
}

}  // namespace

KFCurveFilterMatrixConverter::KFCurveFilterMatrixConverter()
    : KFCurveFilter("FCurve Matrix Converter", kMessages, int(sizeof kMessages / sizeof *kMessages))
{
    Reset();
    mPeriod = KTime(0);
    mSourceOrder = 0;
    mDestinationOrder = 0;
}

void KFCurveFilterMatrixConverter::Reset()
{
    KFCurveFilter::Reset();
    mAlignStart = true;
    mUnrollAndResample = true;
    mReduceConstantKeys = true;
    mExactEnd = true;
    mWriteTranslation = true;
    mSampleTimes.clear();
    mSourceLimits = nullptr;
    for (int k = 0; k < kChainLength; ++k) {
        SetIdentity(mChain[k]);
        mIdentity[k] = true;
    }
    SetIdentity(mInverse11);
    SetIdentity(mInverse12);
}

void KFCurveFilterMatrixConverter::SetSourceMatrix(int index, const KRudAffineMatrix& matrix)
{
    if (index < 0 || index >= kChainLength)
        return;
    double* member = mChain[index];
    AffineMatrixCopy(member, matrix.Data());
    double identity[16];
    SetIdentity(identity);
    mIdentity[index] = AffineMatrixCompare(member, identity, kIdentityTolerance) == 0;
    if (index == 11)
        AffineMatrixOrthogonalInverse(mInverse11, member);
    if (index == 12)
        AffineMatrixOrthogonalInverse(mInverse12, member);
}

void KFCurveFilterMatrixConverter::Compose(const double* translation, const double* rotation,
                                           const double* scaling, double* global)
{
    double t[16], s[16];
    MatrixFromTranslation(t, translation);
    SetIdentity(s);
    s[0] = scaling[0], s[5] = scaling[1], s[10] = scaling[2];

    SetIdentity(global);
    const auto times = [&](const double* m) { AffineMatrixMultiply(global, global, m); };
    const auto member = [&](int k) {
        if (!mIdentity[k])
            times(mChain[k]);
    };
    member(0);
    member(1);
    times(t);
    member(2);
    if (!mIdentity[8]) {
        // The offset the rotation gives member 8, without its rotation.
        double around[16];
        SetIdentity(around);
        const double* before = !mIdentity[3] ? mChain[3] : !mIdentity[9] ? mChain[9] : nullptr;
        const double* after = !mIdentity[4] ? mChain[4] : !mIdentity[10] ? mChain[10] : nullptr;
        if (before)
            AffineMatrixMultiply(around, around, before);
        AffineMatrixMultiply(around, around, rotation);
        if (after)
            AffineMatrixMultiply(around, around, after);
        AffineMatrixMultiply(around, around, mChain[8]);
        double offset[16];
        MatrixFromTranslation(offset, around + 12);
        times(offset);
    }
    member(11);
    member(3);
    times(rotation);
    member(4);
    if (!mIdentity[11])
        times(mInverse11);
    member(12);
    member(5);
    times(s);
    member(6);
    if (!mIdentity[12])
        times(mInverse12);
    member(7);
    if (!mIdentity[8] || !mIdentity[11] || !mIdentity[12])
        mWriteTranslation = true;
}

void KFCurveFilterMatrixConverter::Convert(const double* sampled, double* destination)
{
    double source[kCurveCount];
    std::copy(sampled, sampled + kCurveCount, source);
    if (mSourceLimits)
        mSourceLimits(source);
    double rotation[16], global[16];
    SetIdentity(rotation);
    KRudRotationOrder(mSourceOrder)
        .EulerToMatrix(rotation, KRudVector4(source[3], source[4], source[5], 0.0));
    Compose(source, rotation, source + 6, global);

    std::copy(global + 12, global + 15, destination);
    MatrixToEulerXYZ(destination + 3, global);
    if (mDestinationOrder != KRudRotationOrder::eEULER_XYZ) {
        double plain[16];
        EulerXYZToRotationMatrix(plain, destination[3], destination[4], destination[5]);
        KRudVector4 euler;
        KRudRotationOrder(mDestinationOrder).MatrixToEuler(euler, plain);
        std::copy(euler.Data(), euler.Data() + 3, destination + 3);
    }
    MatrixGetScaling(destination + 6, global);
}

bool KFCurveFilterMatrixConverter::ConvertCurves(KFCurve** curves)
{
    std::unique_ptr<KFCurve> work[kCurveCount];
    double source[kCurveCount], converted[kCurveCount];
    KTime first(KTime::kInfinite), last(KTime::kMinusInfinite);
    for (int c = 0; c < kCurveCount; ++c) {
        work[c].reset(KFCurve::Create());
        work[c]->CopyFrom(*curves[c], false);
        source[c] = curves[c]->GetValue();
        if (const int count = curves[c]->KeyGetCount()) {
            first = std::min(first, curves[c]->KeyGetTime(0));
            last = std::max(last, curves[c]->KeyGetTime(count - 1));
        }
    }
    Convert(source, converted);
    for (int c = 0; c < kCurveCount; ++c)
        work[c]->SetValue(static_cast<float>(converted[c]));

    if (first <= last) {
        const int64_t period = mPeriod.Get();
        if (period <= 0) {
            GetError().SetLastError(eLEFT_UNCHANGED, "MatrixConverter, Invalid period.");
            return false;
        }
        KTime start = std::max(first, GetStartTime());
        KTime stop = std::min(last, GetStopTime());
        // Curves that repeat their keys alike are converted over their keys
        // exactly, and the samples repeat as they do.
        int repeats[2] = {eKFCURVE_EXTRAPOLATION_CONST, eKFCURVE_EXTRAPOLATION_CONST};
        int repeatCounts[2] = {0, 0};
        bool repeat[2] = {};
        for (int after = 0; after < 2; ++after) {
            KTime from;
            KTime to;
            repeat[after] = RepeatAlike(curves, after == 1, repeats[after], repeatCounts[after], from, to) &&
                            from == start && to == stop;
        }
        // Curves that go on past their keys otherwise are sampled on to the
        // times given beyond them, where they move, and the samples hold
        // past those.
        bool heldOn[2] = {};
        if (!mSampleTimes.empty()) {
            const auto [earliest, latest] = std::minmax_element(mSampleTimes.begin(), mSampleTimes.end());
            for (int after = 0; after < 2; ++after) {
                if (repeat[after] || !GoesOn(curves, after == 1))
                    continue;
                if (after == 0 && *earliest < start)
                    start = std::max(*earliest, GetStartTime());
                else if (after == 1 && stop < *latest)
                    stop = std::min(*latest, GetStopTime());
                heldOn[after] = true;
            }
        }
        // Else aligned by the floor, so that a first key before 0 between
        // two steps is not stepped over.
        if (mAlignStart && !repeat[0] && !repeat[1])
            start = KTime(FloorMultiple(start.Get(), period));
        KTime guard;
        guard.SetSecondDouble(0.025 * mPeriod.GetSecondDouble());
        // Samples start + i x period while before stop - guard, then the
        // last one; counted in 128 bits, as the span may be the whole
        // time line.
        const __int128 before = static_cast<__int128>(stop.Get()) - guard.Get() - start.Get();
        const __int128 stepped = before > 0 ? (before + period - 1) / period : 0;
        const __int128 afterSteps = static_cast<__int128>(start.Get()) + stepped * period;
        const KTime end = mExactEnd || afterSteps > KTime::kInfinite
                              ? stop
                              : KTime(static_cast<int64_t>(afterSteps));
        // Keys cut off by the filter's times leave the end alone.
        if (end < start)
            start = end;
        KFCurveSampleTimes samples(static_cast<double>(period), mAlignStart ? KTime(0) : start);
        samples.SetEveryFrame(true);
        samples.SetFramesBefore(KTime(static_cast<int64_t>(
            std::max<__int128>(static_cast<__int128>(stop.Get()) - guard.Get(), KTime::kMinusInfinite))));
        samples.AddTime(start);
        samples.AddTime(end);
        for (int c = 0; mSampleKeys && c < kCurveCount; ++c)
            samples.AddKeyTimes(*curves[c], start, end);
        for (const KTime time : mSampleTimes) {
            if (start < time && time < end)
                samples.AddTime(time);
        }
        const uint64_t count = samples.GetCount();
        if (count >= uint64_t(INT_MAX)) {
            GetError().SetLastError(eLEFT_UNCHANGED, "MatrixConverter, Invalid period.");
            return false;
        }

        for (auto& curve : work) {
            curve->ReserveKeys(static_cast<int>(count));
            curve->KeyModifyBegin();
        }
        int lasts[kCurveCount] = {};
        double previous[kCurveCount] = {};
        int key = 0;
        KTime sampledBefore;
        samples.ForEach([&](KTime time) {
            uint32_t interpolation[kCurveCount], tangentMode[kCurveCount];
            for (int c = 0; c < kCurveCount; ++c) {
                source[c] = curves[c]->EvaluateWithCache(time, &lasts[c]);
                KeyTypeAt(*curves[c], time, lasts[c], interpolation[c], tangentMode[c]);
            }
            Convert(source, converted);
            double written[kCurveCount];
            for (int c = 0; c < kCurveCount; ++c) {
                work[c]->KeySet(key, time, static_cast<float>(converted[c]), interpolation[c], tangentMode[c]);
                written[c] = work[c]->KeyGetValue(key);
            }
            // Slopes follow the rotation continuously across equivalent
            // triples; the keys keep the decomposed angles.
            if (key > 0 && mDestinationOrder != KRudRotationOrder::eSPHERIC_XYZ)
                EulerUnroll(written + 3, written + 3, previous + 3, EulerOrderAxes(mDestinationOrder));
            // Over the time since the sample before, which the end and the
            // keys make shorter than a period.
            const double seconds = key > 0 ? (time - sampledBefore).GetSecondDouble() : 0.0;
            for (int c = 0; c < kCurveCount; ++c) {
                if (key > 0 && (tangentMode[c] & eKFCURVE_TANGENT_USER)) {
                    const float slope = static_cast<float>((written[c] - previous[c]) / seconds);
                    work[c]->KeySetRightDerivative(key - 1, slope);
                    work[c]->KeySetLeftDerivative(key, slope);
                }
                previous[c] = written[c];
            }
            sampledBefore = time;
            ++key;
        });
        for (auto& curve : work) {
            if (heldOn[0])
                curve->SetPreExtrapolation(eKFCURVE_EXTRAPOLATION_CONST);
            if (heldOn[1])
                curve->SetPostExtrapolation(eKFCURVE_EXTRAPOLATION_CONST);
            if (repeat[0] && curve->KeyGetTime(0) == first) {
                curve->SetPreExtrapolation(repeats[0]);
                curve->SetPreExtrapolationCount(repeatCounts[0]);
            }
            if (repeat[1] && curve->KeyGetTime(curve->KeyGetCount() - 1) == last) {
                curve->SetPostExtrapolation(repeats[1]);
                curve->SetPostExtrapolationCount(repeatCounts[1]);
            }
            curve->KeyModifyEnd();
        }
    }

    for (int c = mWriteTranslation ? 0 : 3; c < kCurveCount; ++c)
        curves[c]->CopyFrom(*work[c], true);
    return true;
}

bool KFCurveFilterMatrixConverter::Apply(KFCurve&)
{
    GetError().SetLastError(eINVALID_APPLY, "MatrixConverter, invalid apply method.");
    return false;
}

bool KFCurveFilterMatrixConverter::ApplyToCurves(KFCurve** curves, int count)
{
    if (count != kCurveCount) {
        GetError().SetLastError(eMISSING_CURVE, "Matrix Converter, You need 9 curves.");
        return false;
    }
    return ConvertCurves(curves);
}

bool KFCurveFilterMatrixConverter::Converts() const
{
    return mForce || mSourceOrder != mDestinationOrder ||
           !std::all_of(mIdentity, mIdentity + kChainLength, [](bool identity) { return identity; });
}

bool KFCurveFilterMatrixConverter::ApplyToCurveNode(KFCurveNode& node, bool)
{
    bool converted = false;
    if (!Converts()) {
        GetError().SetLastError(eLEFT_UNCHANGED, "MatrixConverter, No key were changed by filter.");
    } else {
        KFCurve* curves[kCurveCount];
        if (!node.GetTransformCurves(curves, curves + 3, curves + 6)) {
            GetError().SetLastError(eMISSING_CURVE, "MatrixConverter, Missing curve.");
            return false;
        }
        if (!ConvertCurves(curves))
            return false;
        converted = true;
    }

    if (KFCurveNode* rotation = mUnrollAndResample ? node.FindRecursive("R") : nullptr) {
        rotation->SetRotationOrder(mDestinationOrder);
        KFCurveFilterUnroll unroll;
        unroll.ApplyToCurveNode(*rotation, false);
        // Samples at the keys lie between the period's steps too: a
        // resample would keep only the steps.
        if (!(mSampleKeys && converted)) {
            KFCurveFilterResample resample;
            resample.SetKeepKeyTypes(true);
            resample.SetPeriodTime(mPeriod);
            resample.SetAlignStart(mAlignStart);
            resample.ApplyToCurveNode(*rotation, true);
        }
    }
    if (mReduceConstantKeys) {
        KFCurveFilterConstantKeyReducer reducer;
        reducer.ApplyToCurveNode(node, true);
    }
    node.ClearCandidates();
    return converted;
}

}  // namespace rudsdk_20102
