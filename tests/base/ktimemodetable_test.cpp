/*
 * Checks the table of time modes, first on tables local to a test and then through KTime's static
 * look-ups. A name selects a fixed mode, or else is read as a frame rate for mode 14, the one
 * entry that changes. The static calls share one process-wide table, so a custom rate set through
 * them stays for whatever runs later.
 */
#include "rudfilesdk/base/ktimemodetable.h"

#include <gtest/gtest.h>

#include <string>

#include "rudfilesdk/base/ktime.h"
#include "tests/base/kcommadecimallocale.h"

namespace rudsdk_20102 {
namespace {

TEST(KTimeModeTableTest, NamesSelectModes) {
    KTimeModeTable table;
    const struct {
        const char* name;
        int mode;
    } cases[] = {{"NTSC Drop", 8}, {"29.97 drop", 8}, {"25", 10}, {"PAL", 10},
                 {"30 Drop", 7},   {"30", 6},         {"1000 fps", 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(table.GetTimeModeFromName(c.name), c.mode) << c.name;
    }
}

TEST(KTimeModeTableTest, OtherNamesSetTheCustomRateWhenUsable) {
    KTimeModeTable table;
    // A reference into the table, so the checks below see each change without looking the mode up
    // again.
    const KTimeModeInfo& custom = *table.FindMode(14);
    EXPECT_STREQ(custom.mShortName, "");
    // Before any rate is set, the frame already has the length for 12.5 fps: 46,186,158,000 / 12.5
    // ticks.
    EXPECT_EQ(custom.mTicksPerFrame, 3694892640LL);

    EXPECT_EQ(table.GetTimeModeFromName("12.5"), 14);
    EXPECT_DOUBLE_EQ(custom.mFrameRate, 12.5);
    EXPECT_STREQ(custom.mShortName, "12.5");
    EXPECT_EQ(table.GetTimeModeFromName("12.5"), 14);  // now by its name

    // 1000 / 7 x 46,186,158 is not whole; below 1 frame per second is refused.
    for (const char* refused : {"7", "0.5", "abc", static_cast<const char*>(nullptr)}) {
        // A refused name still returns 14, so the result alone does not tell whether the rate was
        // taken. The earlier rate and name stay.
        EXPECT_EQ(table.GetTimeModeFromName(refused), 14);
        EXPECT_DOUBLE_EQ(custom.mFrameRate, 12.5);
        EXPECT_STREQ(custom.mShortName, "12.5");
    }

    EXPECT_TRUE(table.SetCustomFrameRate(8.0));
    // 1000 / 8 is a whole 125 milliseconds, so the rate is accepted.
    EXPECT_EQ(custom.mTicksPerFrame, 125 * KTime::kTicksPerMillisecond);
    EXPECT_STREQ(custom.mShortName, "8");
}

// A custom rate's name, written under one locale and read back under the
// other, names the same rate.
TEST(KTimeModeTableTest, CustomRateNamesIgnoreTheLocale) {
    CommaDecimalLocale locale;
    if (!locale.IsSet()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    locale.WriteThenRead(
        [] {
            KTimeModeTable writer;
            EXPECT_TRUE(writer.SetCustomFrameRate(12.5));
            // Copied into a string because the table holding the name ends with this lambda.
            const std::string name = writer.FindMode(14)->mShortName;
            EXPECT_EQ(name, "12.5");
            return name;
        },
        [](const std::string& name) {
            KTimeModeTable reader;
            EXPECT_EQ(reader.GetTimeModeFromName(name.c_str()), 14);
            EXPECT_DOUBLE_EQ(reader.FindMode(14)->mFrameRate, 12.5);
        });
}

TEST(KTimeModeTableTest, ProcessWideLookUps) {
    EXPECT_EQ(KTime::GetGlobalTimeModeInfo().mMode, 6);
    EXPECT_EQ(KTime::ConvertFrameRateToTimeMode(30.0, 0.01), 6);
    // Modes 8 and 9 have the same frame length, and the drop-frame one is the answer here.
    EXPECT_EQ(KTime::ConvertFrameRateToTimeMode(29.97, 0.01), 8);
    // No mode within the tolerance gives 0, which itself counts as 30 fps.
    EXPECT_EQ(KTime::ConvertFrameRateToTimeMode(2.0, 0.01), 0);
    EXPECT_EQ(KTime::GetTimeModeFromFileCode(3), 6);
    EXPECT_EQ(KTime::GetTimeModeFromFileCode(10), 7);
    EXPECT_EQ(KTime::GetTimeModeFromFileCode(12), 6);
    // Mode 5 is 48 fps but shares code 3 with 30 fps, so after a trip through the file code it
    // comes back as mode 6. Unknown modes also get 3.
    EXPECT_EQ(KTime::GetTimeModeFileCode(5), 3);
    EXPECT_EQ(KTime::GetTimeModeFileCode(99), 3);
    EXPECT_STREQ(KTime::GetTimeModeName(7), "30 Drop");
    EXPECT_STREQ(KTime::GetTimeModeName(99), "");
    EXPECT_DOUBLE_EQ(KTime::GetFrameRate(0), 30.0);
    EXPECT_DOUBLE_EQ(KTime::GetFrameRate(13), 23.976020936);
    EXPECT_DOUBLE_EQ(KTime::GetFrameRate(99), 30.0);

    EXPECT_EQ(KTime::GetTimeModeFromName("48"), 5);
    // Changes the process-wide mode 14, which the next two look-ups read.
    EXPECT_EQ(KTime::GetTimeModeFromName("12.5"), 14);
    EXPECT_DOUBLE_EQ(KTime::GetFrameRate(14), 12.5);
    EXPECT_STREQ(KTime::GetTimeModeName(14), "12.5");
}

TEST(KTimeModeTableTest, CustomFrameTicks) {
    EXPECT_EQ(KTime::GetCustomFrameTicks(14, 12.5), 3694892640LL);
    // 46,186,158,000 / 7 is 6,598,022,571.4. This function takes the rate that the table refuses
    // for not giving a whole frame.
    EXPECT_EQ(KTime::GetCustomFrameTicks(14, 7.0), 6598022571LL);  // truncated
    // No mode or rate, or a rate whose frame is not a usable tick count.
    for (double rate : {0.0, -5.0, 1e30}) {
        // At 1e30 fps a frame would be shorter than one tick.
        EXPECT_EQ(KTime::GetCustomFrameTicks(14, rate), 1539538600LL) << rate;
    }
    // The rate is ignored unless the mode is the custom one.
    EXPECT_EQ(KTime::GetCustomFrameTicks(0, 12.5), 1539538600LL);
}

}  // namespace
}  // namespace rudsdk_20102
