// The times a sampler looks at (kfcurvesampletimes.h).

#include "rudfilesdk/animation/kfcurvesampletimes.h"

#include <algorithm>
#include <initializer_list>

#include "rudfilesdk/animation/kfcurve.h"

namespace rudsdk_20102 {

namespace {

// Whether the curve holds one value from key k to key k + 1: equal values,
// and between them a step, a line or a cubic that leaves and meets them
// flat.
bool HoldsBetween(const KFCurve& curve, int k)
{
    if (curve.KeyGetValue(k) != curve.KeyGetValue(k + 1))
        return false;
    switch (curve.KeyGetInterpolation(k)) {
    case eKFCURVE_INTERPOLATION_CONSTANT:
    case eKFCURVE_INTERPOLATION_LINEAR: return true;
    default: return curve.KeyGetRightDerivative(k) == 0.0f && curve.KeyGetLeftDerivative(k + 1) == 0.0f;
    }
}

// Whether the curve goes on past its keys, on that side, otherwise than by
// holding its end key.
bool ExtrapolationMoves(const KFCurve& curve, int type, int count)
{
    return curve.KeyGetCount() > 1 && type != eKFCURVE_EXTRAPOLATION_CONST && count != 0;
}

}  // namespace

KFCurveSampleTimes::KFCurveSampleTimes(double period, KTime origin)
    : mPeriod(period >= 1.0 ? static_cast<long double>(period) : 1.0L), mOrigin(origin)
{
}

void KFCurveSampleTimes::AddTime(KTime time)
{
    mSorted = mSorted && (mTimes.empty() || mTimes.back() < time);
    mTimes.push_back(time);
}

void KFCurveSampleTimes::AddCurve(const KFCurve& curve, KTime before, KTime after)
{
    const int count = curve.KeyGetCount();
    if (count == 0)
        return;
    mSorted = false;
    for (int k = 0; k < count; ++k)
        mTimes.push_back(curve.KeyGetTime(k));
    // Stretches of moving segments next to each other are one.
    for (int k = 0; k + 1 < count; ++k) {
        const KTime from = curve.KeyGetTime(k);
        const KTime to = curve.KeyGetTime(k + 1);
        if (!(from < to) || HoldsBetween(curve, k))
            continue;
        if (!mMoving.empty() && mMoving.back().second == from)
            mMoving.back().second = to;
        else
            mMoving.emplace_back(from, to);
    }
    const KTime first = curve.KeyGetTime(0);
    const KTime last = curve.KeyGetTime(count - 1);
    // An end between the keys is where what is sampled starts or stops
    // showing: a sample there, not a line between the frames about it.
    for (const KTime end : {before, after}) {
        if (first < end && end < last)
            mTimes.push_back(end);
    }
    if (before < first &&
        ExtrapolationMoves(curve, curve.GetPreExtrapolation(), curve.GetPreExtrapolationCount())) {
        mTimes.push_back(before);
        mMoving.emplace_back(before, first);
    }
    if (last < after &&
        ExtrapolationMoves(curve, curve.GetPostExtrapolation(), curve.GetPostExtrapolationCount())) {
        mTimes.push_back(after);
        mMoving.emplace_back(last, after);
    }
}

void KFCurveSampleTimes::AddKeyTimes(const KFCurve& curve, KTime after, KTime before)
{
    for (int k = 0; k < curve.KeyGetCount(); ++k) {
        const KTime time = curve.KeyGetTime(k);
        if (after < time && time < before)
            AddTime(time);
    }
}

void KFCurveSampleTimes::Add(const KFCurveSampleTimes& other)
{
    // Stretches come with their times.
    mSorted = mSorted && other.mTimes.empty();
    mTimes.insert(mTimes.end(), other.mTimes.begin(), other.mTimes.end());
    mMoving.insert(mMoving.end(), other.mMoving.begin(), other.mMoving.end());
}

KTime KFCurveSampleTimes::GetFirst()
{
    Sort();
    return mTimes.empty() ? KTime() : mTimes.front();
}

KTime KFCurveSampleTimes::GetLast()
{
    Sort();
    return mTimes.empty() ? KTime() : mTimes.back();
}

uint64_t KFCurveSampleTimes::GetCount()
{
    Sort();
    long double count = static_cast<long double>(mTimes.size());
    size_t stretch = 0;
    KTime coveredUntil(KTime::kMinusInfinite);
    for (size_t i = 0; i + 1 < mTimes.size(); ++i) {
        if (!MovesAfter(i, stretch, coveredUntil))
            continue;
        long double first = 0.0L;
        long double last = -1.0L;
        Frames(mTimes[i], mTimes[i + 1], first, last);
        count += std::max(0.0L, last - first + 1.0L);
    }
    // The whole time line a tick apart is past what 64 bits count.
    constexpr long double kMost = 18446744073709551615.0L;
    return count >= kMost ? UINT64_MAX : static_cast<uint64_t>(count);
}

void KFCurveSampleTimes::Sort()
{
    if (mSorted)
        return;
    std::sort(mTimes.begin(), mTimes.end());
    mTimes.erase(std::unique(mTimes.begin(), mTimes.end()), mTimes.end());
    std::sort(mMoving.begin(), mMoving.end());
    mSorted = true;
}

void KFCurveSampleTimes::Frames(KTime a, KTime b, long double& first, long double& last) const
{
    const long double origin = static_cast<long double>(mOrigin.Get());
    const long double low = static_cast<long double>(a.Get());
    const long double high = static_cast<long double>(std::min(b, mFramesBefore).Get());
    // The frame times as visited, rounded to ticks: the first after a and
    // the last before the bound, whatever the rounding of the quotients.
    const auto at = [&](long double k) { return std::roundl(origin + k * mPeriod); };
    first = std::floor((low - origin) / mPeriod) + 1.0L;
    while (at(first - 1.0L) > low)
        first -= 1.0L;
    while (at(first) <= low)
        first += 1.0L;
    last = std::ceil((high - origin) / mPeriod) - 1.0L;
    while (at(last + 1.0L) < high)
        last += 1.0L;
    while (last >= first && at(last) >= high)
        last -= 1.0L;
}

bool KFCurveSampleTimes::MovesAfter(size_t i, size_t& stretch, KTime& coveredUntil) const
{
    for (; stretch < mMoving.size() && !(mTimes[i] < mMoving[stretch].first); ++stretch)
        coveredUntil = std::max(coveredUntil, mMoving[stretch].second);
    return mEveryFrame || !(coveredUntil < mTimes[i + 1]);
}

}  // namespace rudsdk_20102
