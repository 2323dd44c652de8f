/*
 * Does arithmetic on times held as 64-bit tick counts and converts them to and from seconds, frame
 * counts and clock-style readings. Mode queries share one table built on first use. SetTime and
 * GetTime are inverse conversions that take the tick lengths of a second, frame and field from
 * KGetTimeModeLengths and return false when it has none for the mode. Drop-frame modes take a
 * separate path in both, built on the block constants below.
 */
#include "rudfilesdk/base/ktime.h"

#include <cmath>

#include "rudfilesdk/base/ktimemodetable.h"

namespace rudsdk_20102 {

namespace {

// Tick arithmetic wraps on overflow, as the count is a plain 64-bit word.
int64_t WrapAdd(int64_t a, int64_t b) {
    // Signed overflow is undefined in C++, while unsigned arithmetic wraps, hence the casts.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t WrapMul(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// Quotient truncated toward zero; 0 for a zero divisor, and the one
// quotient beyond the range wraps.
int64_t SafeDivide(int64_t a, int64_t b) {
    if (b == 0) return 0;
    // INT64_MIN / -1 overflows and can trap, so it becomes a wrapping negation that yields
    // INT64_MIN again.
    if (b == -1) return WrapMul(a, -1);
    return a / b;
}

KTimeModeTable& GlobalTable() {
    static KTimeModeTable table;
    return table;
}

// Frames of a ten-minute block and of its first and later minutes in
// drop-frame numbering.
constexpr int64_t kDropTenMinuteFrames = 17982;
// The first minute of a block keeps all 30 * 60 numbers and the other nine lose two each: 1800 + 9
// * 1798 = 17982, and six blocks make an hour of 107892 frames.
constexpr int64_t kDropFirstMinuteFrames = 1800;
constexpr int64_t kDropMinuteFrames = 1798;
constexpr int64_t kDropHourFrames = 6 * kDropTenMinuteFrames;

// Frame lengths up to this keep the residual arithmetic within range.
constexpr double kMaxCustomFrameTicks = static_cast<double>(INT64_MAX / 100);

}  // namespace

double KTime::GetSecondDouble() const {
    return static_cast<double>(mTime) / static_cast<double>(kTicksPerSecond);
}

void KTime::SetSecondDouble(double seconds) {
    const double ticks = seconds * static_cast<double>(kTicksPerSecond);
    // 2^63 is the first double beyond the tick range.
    constexpr double kLimit = 9223372036854775808.0;
    // Converting NaN or an out-of-range double to an integer is undefined, so these cases are
    // settled before the cast. -2^63 itself fits, which is why the lower test is strict and the
    // upper one is not. Values in range are truncated toward zero.
    if (std::isnan(ticks)) {
        mTime = 0;
    } else if (ticks >= kLimit) {
        mTime = INT64_MAX;
    } else if (ticks < -kLimit) {
        mTime = INT64_MIN;
    } else {
        mTime = static_cast<int64_t>(ticks);
    }
}

KTime KTime::operator+(KTime other) const { return KTime(WrapAdd(mTime, other.mTime)); }
// Negating by a wrapping multiplication keeps INT64_MIN as the right operand well defined.
KTime KTime::operator-(KTime other) const { return KTime(WrapAdd(mTime, WrapMul(other.mTime, -1))); }
KTime KTime::operator*(int factor) const { return KTime(WrapMul(mTime, factor)); }
KTime KTime::operator*(KTime other) const { return KTime(WrapMul(mTime, other.mTime)); }
// Works on the raw counts, so the quotient of two times is a plain ratio stored as a count: 10
// ticks by 5 ticks holds 2.
KTime KTime::operator/(KTime other) const { return KTime(SafeDivide(mTime, other.mTime)); }

// Euclid's algorithm. The result can be negative (4 and -2 give -2) and is 0 only when both counts
// are 0.
KTime KTimeGcd(KTime a, KTime b) {
    int64_t x = a.Get();
    int64_t y = b.Get();
    while (y != 0) {
        // A remainder by -1 is always 0, but computing INT64_MIN % -1 would overflow.
        const int64_t remainder = y == -1 ? 0 : x % y;
        x = y;
        y = remainder;
    }
    return KTime(x);
}

KTime KTimeAbs(KTime a) {
    const int64_t t = a.Get();
    if (t >= 0) return a;
    // INT64_MIN has no positive counterpart, so it saturates.
    return KTime(t == INT64_MIN ? INT64_MAX : -t);
}

// --- Time modes ---------------------------------------------------------------

const KTimeModeInfo& KTime::GetGlobalTimeModeInfo() {
    // Looked up on the first call and then kept; the global mode must have a table entry, since
    // the pointer is dereferenced.
    static const KTimeModeInfo& info = *GlobalTable().FindMode(GetGlobalTimeMode());
    return info;
}

double KTime::GetFrameRate(int mode) {
    if (mode == eMODE_DEFAULT) {
        mode = GetGlobalTimeMode();
    }
    const KTimeModeInfo* entry = GlobalTable().FindMode(mode);
    return entry ? entry->mFrameRate : 30.0;
}

int KTime::ConvertFrameRateToTimeMode(double rate, double tolerance) {
    const KTimeModeTable& table = GlobalTable();
    for (int mode = eMODE_120; mode <= eMODE_CUSTOM; ++mode) {
        const KTimeModeInfo* entry = table.FindMode(mode);
        // The first match in mode order wins, not the nearest rate, so a wide tolerance can pick a
        // neighbouring mode.
        if (entry && entry->mFrameRate - tolerance <= rate && rate <= entry->mFrameRate + tolerance) {
            return mode;
        }
    }
    return eMODE_DEFAULT;
}

namespace {

// The custom mode's frame at rate in ticks, not yet truncated.
double CustomFrameTicks(double rate) {
    // A frame lasts 1000 / rate milliseconds: 40 at a rate of 25.
    return 1000.0 / rate * static_cast<double>(KTime::kTicksPerMillisecond);
}

}  // namespace

bool KTime::IsCustomFrameRate(double rate) {
    // The upper limit keeps rest * 100 in GetTime within 64 bits, as rest is shorter than a frame
    // there.
    const double ticks = CustomFrameTicks(rate);
    // A frame must last at least a tick; NaN fails both tests, and so do
    // the zero rate's infinite ticks.
    return ticks >= 1.0 && ticks <= kMaxCustomFrameTicks;
}

int64_t KTime::GetCustomFrameTicks(int mode, double rate) {
    // With the default mode or an unusable rate, the frame length of the global mode is given
    // instead.
    if (mode != eMODE_DEFAULT && IsCustomFrameRate(rate)) {
        return static_cast<int64_t>(CustomFrameTicks(rate));
    }
    KTimeModeLengths lengths{};
    KGetTimeModeLengths(GetGlobalTimeMode(), 0.0, lengths);
    return lengths.mFrame;
}

int KTime::GetTimeModeFromName(const char* name) { return GlobalTable().GetTimeModeFromName(name); }

int KTime::GetTimeModeFileCode(int mode) {
    const KTimeModeInfo* entry = GlobalTable().FindMode(mode);
    return entry ? entry->mFileCode : 3;
}

int KTime::GetTimeModeFromFileCode(int code) {
    const int mode = GlobalTable().GetTimeModeFromFileCode(code);
    return mode != eMODE_DEFAULT ? mode : GetGlobalTimeMode();
}

const char* KTime::GetTimeModeName(int mode) {
    const KTimeModeInfo* entry = GlobalTable().FindMode(mode);
    return entry ? entry->mShortName : "";
}

// --- Composition and decomposition --------------------------------------------

bool KTime::SetTime(int hours, int minutes, int seconds, int frame, int field, int mode,
                    double rate) {
    KTimeModeLengths lengths{};
    if (!KGetTimeModeLengths(mode, rate, lengths)) {
        return false;
    }
    if (lengths.mDropFrame) {
        // Frames 0 and 1 of every minute but each tenth are skipped.
        const int64_t tenMinuteBlocks = 6 * int64_t{hours} + minutes / 10;
        const int64_t minuteInBlock = minutes % 10;
        int64_t frames = 30 * int64_t{seconds} + frame;
        // Later minutes start at number 2, so two is taken off the count. At 0:01:00 frames 0, 1
        // and 2 all land on frame 1800 of the block, and 0:01:01 frame 0 lands on 1800 + 28 =
        // 1828.
        if (minuteInBlock != 0) {
            const int64_t inMinute = seconds >= 1 ? 30 * int64_t{seconds} - 2 + frame
                                                  : (frame > 2 ? int64_t{frame} - 2 : 0);
            frames = kDropFirstMinuteFrames + (minuteInBlock - 1) * kDropMinuteFrames + inMinute;
        }
        // Whole blocks are counted in fields, two to a frame, so that field can join the same sum.
        const int64_t fields = tenMinuteBlocks * 2 * kDropTenMinuteFrames + field;
        mTime = WrapAdd(WrapMul(fields, lengths.mField), WrapMul(frames, lengths.mFrame));
        return true;
    }
    const int64_t wholeSeconds = (int64_t{hours} * 60 + minutes) * 60 + seconds;
    int64_t count = WrapAdd(WrapMul(wholeSeconds, lengths.mSecond), WrapMul(frame, lengths.mFrame));
    count = WrapAdd(count, WrapMul(field, lengths.mField));
    if (mode == eMODE_23_976) {
        // Its frame is two fields and one tick.
        count = WrapAdd(count, (int64_t{frame} + 1) / 2);
    }
    mTime = count;
    return true;
}

bool KTime::SetTimeWithResidual(int hours, int minutes, int seconds, int frame, int field,
                                int residual, int mode, double rate) {
    if (residual == 0) {
        return SetTime(hours, minutes, seconds, frame, field, mode, rate);
    }
    // The residual is in hundredths of a frame: it is first composed as that many whole frames,
    // then divided by 100.
    KTime residualFrames;
    if (!residualFrames.SetTime(0, 0, 0, residual, 0, mode, rate)) {
        return false;
    }
    // The result needs no check, as the same mode and rate were accepted just above.
    SetTime(hours, minutes, seconds, frame, field, mode, rate);
    // Rounds up because GetTime truncates. With a frame of 1001 ticks, residual 50 gives 501 ticks
    // and reads back as 50; 500 ticks would read back as 49.
    mTime = WrapAdd(mTime, WrapAdd(residualFrames.mTime, 99) / 100);
    return true;
}

bool KTime::GetTime(int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                    int64_t& field, int64_t& residual, int mode, double rate) const {
    KTimeModeLengths lengths{};
    if (!KGetTimeModeLengths(mode, rate, lengths)) {
        return false;
    }
    const int64_t frameLength = lengths.mFrame;
    const int64_t hourLength =
        lengths.mDropFrame ? kDropHourFrames * frameLength : 3600 * lengths.mSecond;

    // Floored hours; the remainder is computed first so nothing overflows.
    int64_t rest = mTime % hourLength;
    hours = mTime / hourLength;
    // Only the hours carry the sign: one tick before zero is hour -1 with the other parts at the
    // very end of that hour.
    if (rest < 0) {
        rest += hourLength;
        --hours;
    }

    int64_t secondLength = lengths.mSecond;
    if (lengths.mDropFrame) {
        const int64_t blockLength = kDropTenMinuteFrames * frameLength;
        const int64_t blocks = rest / blockLength;
        rest -= blocks * blockLength;
        // Put back the two skipped frame numbers of each minute passed.
        const int64_t droppedMinutes = (rest - 2 * frameLength) / (kDropMinuteFrames * frameLength);
        // Two frames are subtracted above because the first minute is two longer. Frame 1799 of a
        // block gives 0 dropped minutes and stays in minute 0; frame 1800 gives 1, becomes number
        // 1802 and reads as minute 1, second 0, frame 2.
        rest += 2 * droppedMinutes * frameLength;
        minutes = 10 * blocks + rest / (kDropFirstMinuteFrames * frameLength);
        rest %= kDropFirstMinuteFrames * frameLength;
        // With the skipped numbers restored, a second is exactly 30 frame numbers long.
        secondLength = 30 * frameLength;
    } else {
        minutes = rest / (60 * secondLength);
        rest %= 60 * secondLength;
    }
    seconds = rest / secondLength;
    rest %= secondLength;
    frame = rest / frameLength;
    rest %= frameLength;
    field = 0;
    // A mode without fields has length 0 here, which must not be divided by.
    if (lengths.mField != 0) {
        field = rest / lengths.mField;
        rest %= lengths.mField;
    }
    // Hundredths of a frame, a field counting as 50: field 1 plus a quarter of a frame gives 75.
    residual = 50 * field + rest * 100 / frameLength;
    return true;
}

int64_t KTime::GetFrame(bool cumulative, int mode, double rate) const {
    if (cumulative) {
        KTimeModeLengths lengths{};
        // This division truncates toward zero, unlike the floored hours of GetTime, so one tick
        // before zero is still frame 0.
        return KGetTimeModeLengths(mode, rate, lengths) ? mTime / lengths.mFrame : 0;
    }
    // Only frame is preset, since it alone is read when GetTime fails and leaves its outputs
    // untouched.
    int64_t hours, minutes, seconds, frame = 0, field, residual;
    GetTime(hours, minutes, seconds, frame, field, residual, mode, rate);
    return frame;
}

int64_t KTime::GetResidual(int mode, double rate) const {
    int64_t hours, minutes, seconds, frame, field, residual = 0;
    GetTime(hours, minutes, seconds, frame, field, residual, mode, rate);
    return residual;
}

}  // namespace rudsdk_20102
