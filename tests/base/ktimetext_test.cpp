/*
 * Checks KTime's two text forms, SMPTE fields and plain frame counts, in both directions. The part
 * count decides how much is written: in SMPTE form 1 to 4 add hours, minutes, seconds and frames.
 * In both forms 5 marks a second field with '*', and 6 gives the residual in parentheses. Reading
 * is more lenient than writing, yet a text it refuses leaves the time untouched. Expected ticks
 * are built from frame multiples or SetTimeWithResidual, so these tests lean on the composition
 * code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rudfilesdk/base/ktime.h"

namespace rudsdk_20102 {
namespace {

constexpr int64_t kFrame = 1539538600LL;  // one frame at 30 fps
constexpr int64_t kHalf = kFrame / 2;
constexpr int kSmpte = KTime::eFORMAT_SMPTE;
constexpr int kFrames = KTime::eFORMAT_FRAMES;

std::string Write(int64_t ticks, int parts, int format, int mode = 6) {
    char buffer[KTime::kTimeStringSize];
    // Turning the result into a std::string copies the text before the local buffer is gone.
    return KTime(ticks).GetTimeString(buffer, sizeof(buffer), parts, mode, format);
}

int64_t Smpte(int hours, int minutes, int seconds, int frame, int residual = 0) {
    KTime time;
    // The field stays 0 and the residual carries any fraction, so a residual of 50 equals kHalf.
    time.SetTimeWithResidual(hours, minutes, seconds, frame, 0, residual, 6);
    return time.Get();
}

TEST(KTimeTextTest, Writing) {
    const int64_t time = Smpte(1, 2, 3, 4);
    // In SMPTE form a negative time is floored, so -1 tick reads as the last frame of hour -1 with
    // residual 99. Frame counts use the magnitude after a minus sign, and the blank after that
    // sign is part of the expected text: -kFrame gives "-1" with five parts but "- 1" with four.
    // Infinite times are both ends of the range and also -INT64_MAX.
    const struct {
        int64_t ticks;
        int parts;
        int format;
        const char* text;
    } cases[] = {
        {kFrame, 5, kSmpte, "000:00:00.01"},
        {kFrame, 5, kFrames, "1"},
        {time, 1, kSmpte, "001"},
        {time, 2, kSmpte, "001:02"},
        {time, 3, kSmpte, "001:02:03"},
        {time, 4, kSmpte, "001:02:03.04"},
        {time + kHalf, 5, kSmpte, "001:02:03.04*"},
        {time + kHalf, 6, kSmpte, "001:02:03.04 (50)"},
        {-1, 6, kSmpte, "-01:59:59.29 (99)"},
        {-kFrame, 4, kSmpte, "-01:59:59.29"},
        // Half frames, and negative times written by their magnitude.
        {kHalf, 5, kFrames, "0*"},
        {kHalf, 6, kFrames, "0 (50)"},
        {-kFrame, 5, kFrames, "-1"},
        {-kHalf, 5, kFrames, "- 0*"},
        {-kFrame, 4, kFrames, "- 1"},
        {-kHalf, 6, kFrames, "- 0 (50)"},
        {kFrame, 6, KTime::eFORMAT_DEFAULT, "1 (00)"},
        // Infinite times.
        {INT64_MAX, 4, kFrames, "---"},
        {INT64_MAX, 5, kFrames, "  ---"},
        {INT64_MIN, 5, kFrames, "- ---"},
        {-INT64_MAX, 6, kFrames, "- --- (--)"},
        {INT64_MAX, 6, kFrames, "  --- (--)"},
        {INT64_MAX, 5, kSmpte, "---:--:--.--"},
        {INT64_MIN, 6, kSmpte, "- ---:--:--.-- (--)"},
        {INT64_MIN, 6, kSmpte + 7, "- --- (--)"},  // other formats write frames
        // Unsupported part counts.
        {kFrame, 0, kSmpte, ""},
        {kFrame, 7, kFrames, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Write(c.ticks, c.parts, c.format), c.text)
            << c.ticks << " parts " << c.parts << " format " << c.format;
    }
    EXPECT_EQ(Write(kFrame, 5, kSmpte, 99), "");
    EXPECT_EQ(Write(kFrame, 5, kFrames, -1), "");
}

TEST(KTimeTextTest, WritingNeverPassesTheBuffer) {
    const KTime time(Smpte(1, 2, 3, 4));  // "001:02:03.04", 12 characters
    char buffer[16];
    std::memset(buffer, 'x', sizeof(buffer));
    // The 12 characters need a 13th byte for the terminator. A text that does not fit is dropped
    // whole, not cut, and the next byte stays untouched.
    EXPECT_STREQ(time.GetTimeString(buffer, 12, 4, 6, kSmpte), "");
    EXPECT_EQ(buffer[1], 'x');
    EXPECT_STREQ(time.GetTimeString(buffer, 13, 4, 6, kSmpte), "001:02:03.04");
    EXPECT_EQ(buffer[13], 'x');
    buffer[0] = 'x';
    time.GetTimeString(buffer, 0, 4, 6, kSmpte);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(time.GetTimeString(nullptr, 10), nullptr);

    // The longest texts fit the stated size.
    char longest[KTime::kTimeStringSize];
    // INT64_MIN + 2 is the lowest time not written as infinite. At 1e9 fps a frame is about 46
    // ticks, which makes the frame number very long.
    EXPECT_STRNE(KTime(INT64_MIN + 2).GetTimeString(longest, sizeof(longest), 6, 14, kSmpte, 1e9),
                 "");
    EXPECT_STRNE(KTime(INT64_MIN + 2).GetTimeString(longest, sizeof(longest), 6, 12, kFrames), "");
}

TEST(KTimeTextTest, ReadingSmpte) {
    // Numbers before the first point fill from the right, so "12" is seconds and "2:30" minutes
    // and seconds. After it comes the frame, and after a second point a decimal fraction of a
    // frame cut to hundredths: ".3" is residual 30 and ".123456" is 12. A number in parentheses is
    // the residual itself.
    const struct {
        const char* text;
        int64_t ticks;
    } cases[] = {
        {"01:02:03.04", Smpte(1, 2, 3, 4)},
        {"01:02:03.04.5", Smpte(1, 2, 3, 4) + kHalf},
        {"01:02:03.04(25)", Smpte(1, 2, 3, 4, 25)},
        {"01;02;03.04", Smpte(1, 2, 3, 4)},  // ';' does not select drop frames
        {"12", Smpte(0, 0, 12, 0)},
        {".5", Smpte(0, 0, 0, 5)},
        {"1.2.3", Smpte(0, 0, 1, 2, 30)},
        {"0.0.123456", Smpte(0, 0, 0, 0, 12)},
        {"2:30", Smpte(0, 2, 30, 0)},
        {"9999999999:00:00", Smpte(INT32_MAX, 0, 0, 0)},  // saturated like a 32-bit atoi
        {"abc", 0},
    };
    for (const auto& c : cases) {
        // The odd start value tells a time set to 0 from one left alone.
        KTime time(-77);
        EXPECT_TRUE(time.SetTimeString(c.text, 6, kSmpte)) << c.text;
        EXPECT_EQ(time.Get(), c.ticks) << c.text;
    }
}

TEST(KTimeTextTest, ReadingFrames) {
    // The sign belongs to the frame number, while the fraction is added, so "-2.5" is one and a
    // half frames before zero. "-0.5" gives -769,769,299 ticks, one above minus half a frame,
    // because of the rounding.
    const struct {
        const char* text;
        int64_t ticks;
    } cases[] = {
        {"10", 10 * kFrame},
        {"10.5", 10 * kFrame + kHalf},
        {"(25)", Smpte(0, 0, 0, 0, 25)},
        {"-2.5", -2 * kFrame + kHalf},  // -2 frames plus half a frame
        {"-0.5", (-50 * kFrame + 99) / 100},  // residual hundredths round toward +
        {"-0", kFrame},
        {"7(50)", 7 * kFrame + kHalf},
        {" 3", 3 * kFrame},
    };
    for (const auto& c : cases) {
        KTime time(-77);
        EXPECT_TRUE(time.SetTimeString(c.text, 0, KTime::eFORMAT_DEFAULT)) << c.text;
        EXPECT_EQ(time.Get(), c.ticks) << c.text;
    }
}

TEST(KTimeTextTest, UnreadableTextsLeaveTheTime) {
    for (int format : {kSmpte, kFrames}) {
        for (const char* text : {"", "1234567890123456789", static_cast<const char*>(nullptr)}) {
            KTime time(-77);
            EXPECT_FALSE(time.SetTimeString(text, 6, format));
            EXPECT_EQ(time.Get(), -77);
        }
        KTime time(-77);
        EXPECT_FALSE(time.SetTimeString("5", 99, format));
        EXPECT_EQ(time.Get(), -77);
        EXPECT_TRUE(time.SetTimeString("123456789012345678", 6, format));  // 18 is the limit
    }
    KTime time(-77);
    // The same text is accepted in SMPTE form, where it reads as 0.
    EXPECT_FALSE(time.SetTimeString("abc", 6, kFrames));
    EXPECT_EQ(time.Get(), -77);
}

}  // namespace
}  // namespace rudsdk_20102
