// The keys that hold a node's sampled local values
// (internal/krudwriterrudkeythinning.h).

#include "rudfilesdk/formats/rud/write/internal/krudwriterrudkeythinning.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rudsdk_20102 {

namespace {

// What a line may stand off a sample by, against the size of what it
// measures.
constexpr double kRelative = 5e-7;
// The same of a radian, in degrees.
constexpr double kAngle = 5e-7 * 180.0 / 3.14159265358979323846;
// What single floats and a reader's arithmetic in them may add: a few
// units in the last place of the largest value at hand.
constexpr double kRounding = 4.0 / 16777216.0;

double Length(const std::array<double, 9>& row, int first)
{
    return std::sqrt(row[first] * row[first] + row[first + 1] * row[first + 1] + row[first + 2] * row[first + 2]);
}

double Largest(const std::array<double, 9>& row, int first)
{
    return std::max({std::fabs(row[first]), std::fabs(row[first + 1]), std::fabs(row[first + 2])});
}

// How far a line from the key at from may pass off the sample, channel by
// channel: the translation against the longer of the two, the angles
// alike, the scaling against the largest axis of either.
std::array<double, 9> Tolerances(const std::array<double, 9>& sample, const std::array<double, 9>& from)
{
    std::array<double, 9> tolerances{};
    for (int c = 0; c < 3; ++c) {
        tolerances[c] = kRelative * std::max(Length(sample, 0), Length(from, 0));
        tolerances[3 + c] = kAngle;
        tolerances[6 + c] = kRelative * std::max(Largest(sample, 6), Largest(from, 6));
    }
    for (int c = 0; c < 9; ++c)
        tolerances[c] += kRounding * std::max(std::fabs(sample[c]), std::fabs(from[c]));
    return tolerances;
}

}  // namespace

KRudKeyThinning::KChannels KRudKeyThinning::Row(const KRudLocalValues& values)
{
    KChannels row{};
    const KRudVector4* vectors[] = {&values.mTranslation, &values.mRotation, &values.mScaling};
    for (int v = 0; v < 3; ++v) {
        for (int axis = 0; axis < 3; ++axis)
            row[3 * v + axis] = (*vectors[v])[axis];
    }
    return row;
}

void KRudKeyThinning::Add(const KRudTimedValues& sample)
{
    if (mHasPending) {
        Narrow(mPending);
        if (!Reaches(sample))
            Keep();
    }
    mPending = sample;
    mHasPending = true;
    // The first sample is a key.
    if (mKeys.empty())
        Keep();
}

std::vector<KRudTimedValues> KRudKeyThinning::Finish()
{
    if (mHasPending)
        Keep();
    const auto shows = std::find_if(mKeys.begin(), mKeys.end(), [](const KRudTimedValues& key) { return !key.mVanished; });
    for (auto key = mKeys.begin(); shows != mKeys.end() && key != shows; ++key)
        key->mValues.mRotation = shows->mValues.mRotation;
    return std::move(mKeys);
}

void KRudKeyThinning::Keep()
{
    KRudTimedValues key = mPending;
    key.mValues = KRudRounded(key.mValues);
    mKeys.push_back(key);
    mFrom = Row(key.mValues);
    mLowest.fill(-std::numeric_limits<double>::infinity());
    mHighest.fill(std::numeric_limits<double>::infinity());
    mHasPending = false;
}

void KRudKeyThinning::Narrow(const KRudTimedValues& sample)
{
    const double span = double((sample.mTime - mKeys.back().mTime).Get());
    const KChannels row = Row(sample.mValues);
    const KChannels tolerances = Tolerances(row, mFrom);
    for (int c = 0; c < kChannels; ++c) {
        mLowest[c] = std::max(mLowest[c], (row[c] - tolerances[c] - mFrom[c]) / span);
        mHighest[c] = std::min(mHighest[c], (row[c] + tolerances[c] - mFrom[c]) / span);
    }
}

bool KRudKeyThinning::Reaches(const KRudTimedValues& sample) const
{
    const double span = double((sample.mTime - mKeys.back().mTime).Get());
    const KChannels row = Row(KRudRounded(sample.mValues));
    for (int c = 0; c < kChannels; ++c) {
        const double slope = (row[c] - mFrom[c]) / span;
        if (!(mLowest[c] <= slope && slope <= mHighest[c]))
            return false;
    }
    return true;
}

}  // namespace rudsdk_20102
