// The text forms of KTime: SMPTE "hhh:mm:ss.ff" and frame counts.
//
// Writing and reading are not exact inverses; negative times in particular
// follow different rules each way. Numbers in texts are read like the
// C runtime's atoi and "%lld" but saturate instead of overflowing, with atoi
// values kept to 32 bits.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {

namespace {

// A six-part SMPTE text with three-digit hours, such as "001:02:03.04 (50)", has 17 characters and
// fits.
constexpr size_t kMaxTextLength = 18;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading white space, a sign and decimal digits within [begin, end), the
// value saturated to [minimum, maximum]. False when there is no digit.
bool ParseInteger(const char* begin, const char* end, int64_t minimum, int64_t maximum,
                  int64_t& value) {
    const char* p = begin;
    while (p < end && IsSpace(*p)) ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    // A digit must follow the sign directly, so "-5" is read and "- 5" is refused. On failure
    // value keeps what the caller put there.
    if (p == end || !IsDigit(*p)) return false;
    // Accumulate toward the sign so that the most negative value fits.
    int64_t result = 0;
    // Stops at the first character that is not a digit and ignores the rest, so the "*" that marks
    // a residual in written texts does no harm: "12*" reads as 12.
    for (; p < end && IsDigit(*p); ++p) {
        const int digit = *p - '0';
        if (negative) {
            // Tests before multiplying, so nothing overflows. With a 32-bit minimum and -214748364
            // so far, the digit 8 still fits and gives -2147483648, while 9 saturates. Once
            // saturated, the value stays there for all further digits.
            result = result < (minimum + digit) / 10 ? minimum : result * 10 - digit;
        } else {
            result = result > (maximum - digit) / 10 ? maximum : result * 10 + digit;
        }
    }
    value = result;
    return true;
}

int32_t ParseInt32(const char* begin, const char* end) {
    int64_t value = 0;
    // The result is ignored on purpose of the zero above: a token without digits counts as 0.
    ParseInteger(begin, end, INT32_MIN, INT32_MAX, value);
    return static_cast<int32_t>(value);
}

// A residual token in hundredths: divided by 10 until within -99..99, and a
// single digit counts as tenths.
int64_t ReadResidualToken(const char* begin, const char* end) {
    int64_t value = ParseInt32(begin, end);
    while (value < -99 || value > 99) value /= 10;
    // The length is in characters, not digits, so a leading zero matters: "5" gives 50, "05" gives
    // 5, and "123" was already cut to 12.
    if (end - begin < 2) value *= 10;
    return value;
}

int ClampToInt32(int64_t value) {
    return static_cast<int>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// Walks the tokens between separators, skipping empty ones.
class TokenReader {
public:
    // Keeps only pointers, so the text and the separator string must outlive the reader.
    TokenReader(const char* begin, const char* end, const char* separators)
        : mNext(begin), mEnd(end), mSeparators(separators) {}

    // False when no token is left.
    bool Next(const char*& begin, const char*& end) {
        while (mNext < mEnd && IsSeparator(*mNext)) ++mNext;
        if (mNext == mEnd) return false;
        begin = mNext;
        while (mNext < mEnd && !IsSeparator(*mNext)) ++mNext;
        end = mNext;
        return true;
    }

    // A missing token reads as 0, which lets SetTimeString ask for parts that the text leaves out.
    int32_t NextInt32() {
        const char* begin;
        const char* end;
        return Next(begin, end) ? ParseInt32(begin, end) : 0;
    }

private:
    // strchr would also match a zero character, but the ranges passed in end before the text's
    // terminator.
    bool IsSeparator(char c) const { return std::strchr(mSeparators, c) != nullptr; }

    const char* mNext;
    const char* mEnd;
    const char* mSeparators;
};

size_t CountOf(const char* text, size_t length, const char* characters) {
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        if (std::strchr(characters, text[i])) ++count;
    }
    return count;
}

// Any value other than the SMPTE format, once the default is resolved, selects the frame form.
int ResolveFormat(int format) {
    if (format == KTime::eFORMAT_DEFAULT) format = KTime::GetGlobalTimeFormat();
    return format == KTime::eFORMAT_SMPTE ? KTime::eFORMAT_SMPTE : KTime::eFORMAT_FRAMES;
}

bool IsInfinite(int64_t ticks) { return ticks == KTime::kInfinite; }
bool IsMinusInfinite(int64_t ticks) { return ticks <= KTime::kMinusInfinite; }

// The SMPTE text; false when the time does not split in the mode.
bool FormatSmpte(const KTime& time, char* text, size_t size, int partCount, int mode,
                 double rate) {
    int64_t hours, minutes, seconds, frame, field, residual;
    // Hours come back floored, so with four parts one second below zero splits into -1, 59, 59 and
    // frame 0 and prints as "-01:59:59.00".
    if (!time.GetTime(hours, minutes, seconds, frame, field, residual, mode, rate)) {
        return false;
    }
    const int64_t ticks = time.Get();
    // The dashes exist only in the five- and six-part forms; with fewer parts an infinite time
    // prints its split numbers.
    const bool special = partCount >= 5 && (IsInfinite(ticks) || IsMinusInfinite(ticks));
    const char* sign = IsMinusInfinite(ticks) ? "- " : "";
    // Even the largest count is only about 55,000 hours, so narrowing the hours for "%d" loses
    // nothing.
    const auto h = static_cast<int32_t>(hours);
    const auto m = static_cast<int32_t>(minutes);
    const auto s = static_cast<int32_t>(seconds);
    const auto f = static_cast<int32_t>(frame);
    const auto r = static_cast<int32_t>(residual);
    int length = 0;
    switch (partCount) {
    case 1: length = std::snprintf(text, size, "%03d", h); break;
    case 2: length = std::snprintf(text, size, "%03d:%02d", h, m); break;
    case 3: length = std::snprintf(text, size, "%03d:%02d:%02d", h, m, s); break;
    case 4: length = std::snprintf(text, size, "%03d:%02d:%02d.%02d", h, m, s, f); break;
    case 5:
        length = special ? std::snprintf(text, size, "%s---:--:--.--", sign)
                         : std::snprintf(text, size, residual != 0 ? "%03d:%02d:%02d.%02d*"
                                                                   : "%03d:%02d:%02d.%02d",
                                         h, m, s, f);
        break;
    case 6:
        length = special ? std::snprintf(text, size, "%s---:--:--.-- (--)", sign)
                         : std::snprintf(text, size, "%03d:%02d:%02d.%02d (%02d)", h, m, s, f, r);
        break;
    default: return false;
    }
    if (length > 0 && ticks < 0) text[0] = '-';
    return length > 0;
}

// The frame-count text; false for a bad mode.
bool FormatFrames(const KTime& time, char* text, size_t size, int partCount, int mode,
                  double rate) {
    KTime frameLength;
    // Serves as the mode check: GetFrame and GetResidual return 0 for a bad mode, which could not
    // be told from a real zero.
    if (!frameLength.SetTime(0, 0, 0, 1, 0, mode, rate)) {
        return false;
    }
    const int64_t ticks = time.Get();
    const long long frames = time.GetFrame(true, mode, rate);
    // KTime is borrowed here for its absolute value; it holds a frame count, not ticks. The
    // smallest count becomes the largest instead of overflowing.
    const long long magnitude = KTimeAbs(KTime(frames)).Get();
    const int residual = static_cast<int>(time.GetResidual(mode, rate));
    // The sign comes from the ticks because the frame count truncates toward zero: half a frame
    // below zero counts 0 frames and still prints as "- 0" with one to four parts.
    const bool negative = ticks < 0;
    int length = 0;
    if (partCount >= 1 && partCount <= 4) {
        length = IsInfinite(ticks) || IsMinusInfinite(ticks)
                     ? std::snprintf(text, size, "---")
                 : negative ? std::snprintf(text, size, "- %lld", magnitude)
                            : std::snprintf(text, size, "%lld", frames);
    } else if (partCount == 5) {
        // The star tells that the time lies between two frames; the six-part form gives the
        // hundredths instead.
        const bool starred = residual != 0;
        length = IsInfinite(ticks)        ? std::snprintf(text, size, "  ---")
                 : IsMinusInfinite(ticks) ? std::snprintf(text, size, "- ---")
                 : !negative ? std::snprintf(text, size, starred ? "%lld*" : "%lld", frames)
                 : starred   ? std::snprintf(text, size, "- %lld*", magnitude)
                             : std::snprintf(text, size, "-%lld", magnitude);
    } else if (partCount == 6) {
        length = IsInfinite(ticks)        ? std::snprintf(text, size, "  --- (--)")
                 : IsMinusInfinite(ticks) ? std::snprintf(text, size, "- --- (--)")
                 : negative ? std::snprintf(text, size, "- %lld (%02d)", magnitude, residual)
                            : std::snprintf(text, size, "%lld (%02d)", frames, residual);
    }
    return length > 0;
}

}  // namespace

char* KTime::GetTimeString(char* buffer, size_t bufferSize, int partCount, int mode, int format,
                           double rate) const {
    if (!buffer || bufferSize == 0) {
        return buffer;
    }
    // The zero fill matters when nothing is written: the length is then 0, and the single byte
    // copied below is the terminator.
    char text[kTimeStringSize] = {};
    const bool written = ResolveFormat(format) == eFORMAT_SMPTE
                             ? FormatSmpte(*this, text, sizeof(text), partCount, mode, rate)
                             : FormatFrames(*this, text, sizeof(text), partCount, mode, rate);
    // A text that does not fit whole is not written at all: a cut time
    // would read back as another time.
    const size_t length = written ? std::strlen(text) : 0;
    // Equality fails too, because the terminator needs a byte: a text of 12 characters needs a
    // buffer of 13.
    if (length >= bufferSize) {
        buffer[0] = '\0';
    } else {
        std::memcpy(buffer, text, length + 1);
    }
    return buffer;
}

bool KTime::SetTimeString(const char* text, int mode, int format, double rate) {
    if (!text) {
        return false;
    }
    // Looks at no more than 19 characters, enough to detect an over-long text without scanning to
    // its end.
    const size_t length = strnlen(text, kMaxTextLength + 1);
    if (length == 0 || length > kMaxTextLength) {
        return false;
    }
    const char* const end = text + length;
    // Built up apart from mTime, which is assigned only after every check has passed, so a failure
    // leaves the time unchanged.
    KTime result;

    if (ResolveFormat(format) == eFORMAT_SMPTE) {
        int64_t residual = 0;
        const char* textEnd = end;
        if (const char* open = std::strchr(text, '(')) {
            // Taken as plain hundredths, without the scaling of ReadResidualToken: "(5)" is 5 here
            // but 50 in the frame form. Ending the tokens at the parenthesis keeps this number
            // from being read as a time part.
            residual = ParseInt32(open + 1, end);
            textEnd = open;
        }
        // The separators are counted over the whole text, also after a "(".
        const size_t colons = CountOf(text, length, ":;");
        const size_t dotParts = CountOf(text, length, ".") + 1;
        TokenReader tokens(text, textEnd, ":;.");
        // The colon count decides which unit the first token belongs to: "1:02:03" starts with
        // hours, "02:03" with minutes, "12.5" with seconds, giving 12 seconds and frame 5. Each
        // call consumes a token, so these lines must stay in order of unit.
        const int hours = colons >= 2 ? tokens.NextInt32() : 0;
        const int minutes = colons >= 1 ? tokens.NextInt32() : 0;
        // In ".15" the only token is the frame, so seconds must not consume it.
        const int seconds = text[0] == '.' && colons == 0 ? 0 : tokens.NextInt32();
        const int frame = dotParts >= 2 ? tokens.NextInt32() : 0;
        const char* tokenBegin;
        const char* tokenEnd;
        // A third dot part is a residual: "1:02:03.04.5" adds 50 hundredths to any value from the
        // parentheses.
        if (dotParts >= 3 && tokens.Next(tokenBegin, tokenEnd)) {
            residual += ReadResidualToken(tokenBegin, tokenEnd);
        }
        // The residual is summed in 64 bits, since a saturated 32-bit value plus up to 99 would
        // overflow an int; the clamp brings it back into range.
        if (!result.SetTimeWithResidual(hours, minutes, seconds, frame, 0,
                                        ClampToInt32(residual), mode, rate)) {
            return false;
        }
        mTime = result.mTime;
        return true;
    }

    KTime frameLength;
    if (!frameLength.SetTime(0, 0, 0, 1, 0, mode, rate)) {
        return false;
    }
    // A parenthesis takes precedence over a dot as the start of the residual, so "12 (50)" and
    // "12.5" both mean 12 frames and 50 hundredths.
    const char* mark = std::strchr(text, '(');
    if (!mark) mark = std::strchr(text, '.');
    int64_t residual = 0;
    const char* numberEnd = end;
    if (mark) {
        const char* tokenEnd = mark + 1;
        while (tokenEnd < end && !std::strchr("().", *tokenEnd)) ++tokenEnd;
        residual = ReadResidualToken(mark + 1, tokenEnd);
        numberEnd = mark;
    }
    // A text that starts with the mark, such as ".5", has no whole frames and consists of the
    // residual alone. Otherwise a number must come before the mark.
    if (mark != text) {
        int64_t frames = 0;
        if (!ParseInteger(text, numberEnd, INT64_MIN, INT64_MAX, frames)) {
            return false;
        }
        // Count times frame length gives ticks: in mode 6, 12 frames are 12 x 1,539,538,600 =
        // 18,474,463,200.
        result = KTime(frames) * frameLength;
        // "-0.5" is half a frame below zero, and "-0" reads as one frame.
        if (text[0] == '-' && frames == 0) {
            // A count of 0 has lost its minus sign, so the residual must carry it: "-0.25" becomes
            // 25 - 100 = -75 hundredths.
            residual = residual > 0 ? residual - 100 : residual + 100;
        }
    }
    KTime fraction;
    // The mode has already passed the frame-length check above, so this result is not tested.
    fraction.SetTimeWithResidual(0, 0, 0, 0, 0, ClampToInt32(residual), mode, rate);
    // For "12.5" in mode 6 this adds 769,769,300 ticks to 18,474,463,200 and gives 19,244,232,500.
    mTime = (result + fraction).mTime;
    return true;
}

}  // namespace rudsdk_20102
