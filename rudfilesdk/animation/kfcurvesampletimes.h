#ifndef RUDFILESDK_ANIMATION_KFCURVESAMPLETIMES_H
#define RUDFILESDK_ANIMATION_KFCURVESAMPLETIMES_H

// KFCurveSampleTimes: the times at which a writer or a filter samples
// animation it cannot copy key for key.
//
// A sampler looks at the ends of what it samples, at every key time of the
// curves it follows (a key between two frames is where a curve turns, and
// a frame would step over it) and at the frames between them: the times
// origin + k x period. Frames are found by the floor whatever the sign of
// a time, so that a key before 0 between two frames is followed by the
// next frame rather than stepped over.
//
// Where no curve moves between two of those times (a key held until an
// equal one, a curve before its first key or after its last one that holds
// them), nothing can happen between them that the times at either end do
// not show, and the frames there are left out, unless every frame is asked
// for. Where a curve goes on past its keys otherwise than holding them (a
// cycle, a kept slope), the times it is followed to are looked at and the
// frames up to them too.
//
// The times are counted and visited in order, never listed: a take of a
// million seconds has thirty million frames, and a sampler keeps what it
// decides of each, not the times. The work is linear in the key times
// added and the times visited.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

class KFCurve;

class KFCurveSampleTimes {
public:
    // Frames period ticks apart (taken as one tick when shorter, or when
    // not a number), counted from origin.
    explicit KFCurveSampleTimes(double period, KTime origin = KTime(0));

    // A time looked at, such as an end of a span.
    void AddTime(KTime time);
    // The curve's key times, and the stretches it moves in: between two of
    // its keys, unless it holds one value there; from before up to its
    // first key and from its last key up to after, when it goes on past
    // its keys otherwise than holding them (before and after are then
    // looked at). before and after, the ends of what is sampled, are
    // looked at too where they fall between the curve's keys.
    void AddCurve(const KFCurve& curve, KTime before, KTime after);
    // The curve's key times strictly between after and before, as times
    // added (for a sampler that looks at every frame).
    void AddKeyTimes(const KFCurve& curve, KTime after, KTime before);
    // Everything added to other, as if added here.
    void Add(const KFCurveSampleTimes& other);
    // Frames between every two times, whether a curve moves there or not.
    void SetEveryFrame(bool every) { mEveryFrame = every; }
    // Frames at or after limit are left out (a guard before an end).
    void SetFramesBefore(KTime limit) { mFramesBefore = limit; }

    bool IsEmpty() const { return mTimes.empty(); }
    // Whether some curve moves in some stretch.
    bool Moves() const { return !mMoving.empty(); }
    // The first and last times; the empty sampler has none.
    KTime GetFirst();
    KTime GetLast();
    // How many times ForEach visits.
    uint64_t GetCount();
    // visit(time) for every time, in increasing order, each once: the
    // times added, and the frames strictly between two of them where a
    // curve moves (where asked for, anywhere).
    template <class Visit>
    void ForEach(Visit&& visit);

private:
    // Stretches that move: from one time to a later one.
    using KStretch = std::pair<KTime, KTime>;

    // The times and stretches sorted, each time once, after additions.
    void Sort();
    // The frames strictly between a and b as indexes first to last; none
    // when last < first.
    void Frames(KTime a, KTime b, long double& first, long double& last) const;
    KTime FrameTime(long double index) const
    {
        return KTime(static_cast<int64_t>(std::roundl(static_cast<long double>(mOrigin.Get()) + index * mPeriod)));
    }
    // Walks the stretches along the times: whether the frames after the
    // time of index i, up to the next time, are visited. i goes up by one
    // from 0 between calls.
    bool MovesAfter(size_t i, size_t& stretch, KTime& coveredUntil) const;

    long double mPeriod;
    KTime mOrigin;
    KTime mFramesBefore{KTime::kInfinite};
    bool mEveryFrame = false;
    bool mSorted = true;
    std::vector<KTime> mTimes;
    std::vector<KStretch> mMoving;
};

template <class Visit>
void KFCurveSampleTimes::ForEach(Visit&& visit)
{
    Sort();
    size_t stretch = 0;
    KTime coveredUntil(KTime::kMinusInfinite);
    for (size_t i = 0; i < mTimes.size(); ++i) {
        visit(mTimes[i]);
        if (i + 1 == mTimes.size() || !MovesAfter(i, stretch, coveredUntil))
            continue;
        long double first = 0.0L;
        long double last = -1.0L;
        Frames(mTimes[i], mTimes[i + 1], first, last);
        for (long double k = first; k <= last; k += 1.0L)
            visit(FrameTime(k));
    }
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_ANIMATION_KFCURVESAMPLETIMES_H
