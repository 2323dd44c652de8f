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
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// The same of a radian, in degrees.
constexpr double kAngle = kRelative / kRadiansPerDegree;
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
// channel: the translation against the longer of the two and the lever,
// the angles alike, the scaling against the largest axis of either.
std::array<double, 9> Tolerances(const std::array<double, 9>& sample, const std::array<double, 9>& from,
                                 double lever)
{
    std::array<double, 9> tolerances{};
    const double length = std::max({Length(sample, 0), Length(from, 0), lever});
    const double turns = (std::fabs(sample[3]) + std::fabs(sample[4]) + std::fabs(sample[5])) * kRadiansPerDegree;
    for (int c = 0; c < 3; ++c) {
        tolerances[c] = kRelative * length + kRounding * lever * turns;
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

std::vector<KRudFileKey> KRudKeyThinning::Finish()
{
    if (mHasPending)
        Keep();
    for (size_t k = 0; mShown && k < mVanishedFirst; ++k)
        std::copy(mKeys[mVanishedFirst].mValues.begin() + 3, mKeys[mVanishedFirst].mValues.begin() + 6,
                  mKeys[k].mValues.begin() + 3);
    return std::move(mKeys);
}

void KRudKeyThinning::Keep()
{
    KRudFileKey& key = mKeys.emplace_back();
    key.mTime = mPending.mTime;
    const KChannels row = Row(mPending.mValues);
    for (int c = 0; c < kChannels; ++c) {
        key.mValues[c] = float(row[c]);
        mFrom[c] = key.mValues[c];
    }
    if (!mShown && mPending.mVanished)
        ++mVanishedFirst;
    mShown = mShown || !mPending.mVanished;
    mLowest.fill(-std::numeric_limits<double>::infinity());
    mHighest.fill(std::numeric_limits<double>::infinity());
    mHasPending = false;
}

void KRudKeyThinning::Narrow(const KRudTimedValues& sample)
{
    const double span = double((sample.mTime - mKeys.back().mTime).Get());
    const KChannels row = Row(sample.mValues);
    const KChannels tolerances = Tolerances(row, mFrom, mLever);
    for (int c = 0; c < kChannels; ++c) {
        mLowest[c] = std::max(mLowest[c], (row[c] - tolerances[c] - mFrom[c]) / span);
        mHighest[c] = std::min(mHighest[c], (row[c] + tolerances[c] - mFrom[c]) / span);
    }
}

bool KRudKeyThinning::Reaches(const KRudTimedValues& sample) const
{
    const double span = double((sample.mTime - mKeys.back().mTime).Get());
    const KChannels row = Row(sample.mValues);
    for (int c = 0; c < kChannels; ++c) {
        const double slope = (double(float(row[c])) - mFrom[c]) / span;
        if (!(mLowest[c] <= slope && slope <= mHighest[c]))
            return false;
    }
    return true;
}

}  // namespace rudsdk_20102
