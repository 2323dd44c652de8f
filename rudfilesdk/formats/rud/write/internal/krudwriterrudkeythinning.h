// Internal header of the RUD 5 writer: the keys that hold a node's sampled
// local values between them.
//
// A node written anew is sampled at many times (its key times and the
// frames between, krudwriterrudplacementintime.cpp); its file keeps of
// those samples only the keys that linear curves need to pass within a
// tolerance of every sample. The samples come in order and each is looked
// at once: for every channel the slopes that a line from the last key
// written may take and still pass near each sample since are narrowed
// sample by sample, and the line to the newest sample holds while its
// slope lies within them all. When it does not, the sample before becomes
// a key and the next line starts there. The work is linear in the samples;
// what is kept, the keys.
//
// Tolerances are relative to what they measure, and above what the file's
// single floats can hold, so that a line never has to be finer than the
// file: a translation within 5e-7 of its length (the node's distance from
// its parent) or of the pivots and offsets it turns about, whichever is
// longer; an angle within 5e-7 of a radian; a scaling within 5e-7 of its
// largest axis; each plus its rounding, and the translation plus what the
// rounding of the angles moves it by about the pivots (an angle of many
// turns rounds by more). Between two samples nothing is looked at: they
// are the frames and key times the sampler chose.

#ifndef RUDFILESDK_FORMATS_RUD_WRITE_INTERNAL_KRUDWRITERRUDKEYTHINNING_H
#define RUDFILESDK_FORMATS_RUD_WRITE_INTERNAL_KRUDWRITERRUDKEYTHINNING_H

#include <array>
#include <vector>

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/formats/rud/write/internal/krudwriterrudfileplace.h"

namespace rudsdk_20102 {

// A node's local values at a time.
struct KRudTimedValues {
    KTime mTime;
    KRudLocalValues mValues;
    // The place had no size: any rotation gives it (KRudLocalFit).
    bool mVanished = false;
};

// A key as the file holds it: its time and the single floats of the
// translation, rotation and scaling channels, in that order.
struct KRudFileKey {
    KTime mTime;
    std::array<float, 9> mValues;
};

class KRudKeyThinning {
public:
    // For a node whose pivots and offsets, which its translation turns
    // about, are as long as lever.
    explicit KRudKeyThinning(double lever) : mLever(lever) {}

    // The next sample, later than the one before.
    void Add(const KRudTimedValues& sample);
    // The keys: the first sample, the last one and those between that the
    // lines need. Keys of no size before the first that has one take its
    // rotation, so that the node does not turn as it shows. Call once,
    // after the last Add.
    std::vector<KRudFileKey> Finish();

private:
    static constexpr int kChannels = 9;
    using KChannels = std::array<double, kChannels>;

    // The sample's values, translation, rotation and scaling, in a row.
    static KChannels Row(const KRudLocalValues& values);
    // Makes the pending sample a key, the start of the next line.
    void Keep();
    // The slopes from the last key within which a line passes near the
    // sample, narrowed by them.
    void Narrow(const KRudTimedValues& sample);
    // Whether the line from the last key to the sample has a slope within
    // the narrowed ones.
    bool Reaches(const KRudTimedValues& sample) const;

    double mLever;
    std::vector<KRudFileKey> mKeys;
    // Of the keys of no size before the first that has one, how many.
    size_t mVanishedFirst = 0;
    bool mShown = false;
    // The last key's values as the file holds them.
    KChannels mFrom{};
    // The newest sample, the end of the line while it holds.
    KRudTimedValues mPending;
    bool mHasPending = false;
    KChannels mLowest{};
    KChannels mHighest{};
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_RUD_WRITE_INTERNAL_KRUDWRITERRUDKEYTHINNING_H
