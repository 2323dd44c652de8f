#ifndef RUDFILESDK_BASE_KTIME_H
#define RUDFILESDK_BASE_KTIME_H

// KTime: a point or span of time as a signed 64-bit tick count,
// 46,186,158,000 ticks per second.
//
// The largest count reads as infinite and also stands for "no time"; the two
// smallest read as minus infinite. Arithmetic wraps on overflow.
//
// Time modes are the frame rates of the time-mode table (ktimemodetable.h).
// Mode 0 everywhere means the default mode, which is 6 (30 frames per second)
// for the whole process. The rate argument matters only for the custom mode
// 14, whose frame length is 1000 / rate milliseconds (KTime::GetCustomFrameTicks).
//
// A time splits into hours, minutes, seconds, frame, field and residual (the
// elapsed part of the frame in hundredths); modes 7 and 8 count frames in
// SMPTE drop-frame numbering. The text forms are written and read by
// GetTimeString and SetTimeString.

#include <cstddef>
#include <cstdint>

namespace rudsdk_20102 {

struct KTimeModeInfo;

class KTime {
public:
    static constexpr int64_t kTicksPerSecond = 46186158000LL;
    static constexpr int64_t kTicksPerMillisecond = 46186158LL;
    static constexpr int64_t kInfinite = INT64_MAX;
    static constexpr int64_t kMinusInfinite = -INT64_MAX;

    enum ETimeMode {
        eMODE_DEFAULT = 0,
        eMODE_120 = 1,
        eMODE_100 = 2,
        eMODE_60 = 3,
        eMODE_50 = 4,
        eMODE_48 = 5,
        eMODE_30 = 6,
        eMODE_30_DROP = 7,
        eMODE_NTSC_DROP = 8,
        eMODE_NTSC_FULL = 9,
        eMODE_PAL = 10,
        eMODE_24 = 11,
        eMODE_1000 = 12,
        eMODE_23_976 = 13,
        eMODE_CUSTOM = 14,
    };

    enum ETimeFormat {
        eFORMAT_SMPTE = 0,    // "hhh:mm:ss.ff"
        eFORMAT_FRAMES = 1,   // a frame count
        eFORMAT_DEFAULT = 2,  // GetGlobalTimeFormat
    };

    constexpr KTime() = default;
    constexpr explicit KTime(int64_t ticks) : mTime(ticks) {}

    void Set(int64_t ticks) { mTime = ticks; }
    constexpr int64_t Get() const { return mTime; }

    double GetSecondDouble() const;
    // Truncates toward zero; values beyond the tick range saturate, NaN is 0.
    void SetSecondDouble(double seconds);

    // --- Arithmetic (wrapping) -------------------------------------------------
    KTime operator+(KTime other) const;
    KTime operator-(KTime other) const;
    KTime operator*(int factor) const;
    KTime operator*(KTime other) const;
    // Quotient of the counts, truncated toward zero; a zero divisor gives 0.
    KTime operator/(KTime other) const;
    KTime& operator+=(KTime other) { return *this = *this + other; }
    KTime& operator-=(KTime other) { return *this = *this - other; }

    constexpr bool operator==(KTime other) const { return mTime == other.mTime; }
    constexpr bool operator!=(KTime other) const { return mTime != other.mTime; }
    constexpr bool operator<(KTime other) const { return mTime < other.mTime; }
    constexpr bool operator<=(KTime other) const { return mTime <= other.mTime; }
    constexpr bool operator>(KTime other) const { return mTime > other.mTime; }
    constexpr bool operator>=(KTime other) const { return mTime >= other.mTime; }

    // --- Time modes ------------------------------------------------------------
    // The table entry of the default mode.
    static const KTimeModeInfo& GetGlobalTimeModeInfo();
    static int GetGlobalTimeMode() { return eMODE_30; }
    static int GetGlobalTimeFormat() { return eFORMAT_FRAMES; }
    // 30.0 when no entry has the mode.
    static double GetFrameRate(int mode);
    // The first mode, by number, whose rate lies within rate +- tolerance;
    // 0 when none.
    static int ConvertFrameRateToTimeMode(double rate, double tolerance);
    // Frame length of the custom mode at rate; the default mode's frame
    // length for a zero mode or a rate that IsCustomFrameRate refuses.
    static int64_t GetCustomFrameTicks(int mode, double rate);
    // Whether the custom mode can run at rate: its frame would be a
    // positive tick count of a sane size (and not a number fails).
    static bool IsCustomFrameRate(double rate);
    // The mode whose short or display name is the text; otherwise the text is
    // read as a custom frame rate (see KTimeModeTable::GetTimeModeFromName).
    static int GetTimeModeFromName(const char* name);
    // The "TimeMode" code of RUD 5 files; 3 when no entry has the mode.
    static int GetTimeModeFileCode(int mode);
    // The first mode whose code maps back to it; 6 when none.
    static int GetTimeModeFromFileCode(int code);
    // The short name ("FrameRate" text); "" when no entry has the mode.
    static const char* GetTimeModeName(int mode);

    // --- Composition and decomposition ----------------------------------------
    // False, and the time unchanged, for a mode outside 0..14.
    bool SetTime(int hours, int minutes, int seconds, int frame = 0, int field = 0,
                 int mode = eMODE_DEFAULT, double rate = 0.0);
    // As SetTime plus residual hundredths of a frame, rounded up in magnitude
    // toward the next tick: (residual frames + 99) / 100.
    bool SetTimeWithResidual(int hours, int minutes, int seconds, int frame, int field,
                             int residual, int mode = eMODE_DEFAULT, double rate = 0.0);
    // Hours are floored, so a negative time has negative hours and
    // non-negative other parts. False, outputs untouched, for a bad mode.
    bool GetTime(int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                 int64_t& field, int64_t& residual, int mode = eMODE_DEFAULT,
                 double rate = 0.0) const;
    // Cumulative: the count over the frame length, truncated toward zero;
    // otherwise the frame part of GetTime. 0 for a bad mode.
    int64_t GetFrame(bool cumulative = true, int mode = eMODE_DEFAULT, double rate = 0.0) const;
    // The residual part of GetTime; 0 for a bad mode.
    int64_t GetResidual(int mode = eMODE_DEFAULT, double rate = 0.0) const;

    // --- Text forms -------------------------------------------------------------
    // Longest text GetTimeString can produce, terminator included.
    static constexpr size_t kTimeStringSize = 64;
    // Writes the time with 1 to 6 parts in the SMPTE or frame form into the
    // buffer (always zero-terminated when bufferSize > 0) and returns it. The
    // text is empty for another part count, a bad mode, or a buffer too small
    // to hold it whole.
    char* GetTimeString(char* buffer, size_t bufferSize, int partCount = 5,
                        int mode = eMODE_DEFAULT, int format = eFORMAT_DEFAULT,
                        double rate = 0.0) const;
    // Reads a text in the SMPTE or frame form. Returns false, and leaves the
    // time unchanged, for a null, empty or over-long (more than 18
    // characters) text, a frame text without a number, or a bad mode.
    bool SetTimeString(const char* text, int mode = eMODE_DEFAULT,
                       int format = eFORMAT_DEFAULT, double rate = 0.0);

private:
    int64_t mTime = 0;
};

// Greatest common divisor by Euclid's algorithm on the signed counts;
// gcd(a, 0) = a.
KTime KTimeGcd(KTime a, KTime b);
// Absolute value; the smallest count gives the largest.
KTime KTimeAbs(KTime a);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KTIME_H
