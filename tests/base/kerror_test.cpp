/*
 * Checks a holder of the last error, a code with its text. The text comes from a table indexed by
 * the code or from the caller, and each setting replaces both. With no error set the code is -1
 * and the text is empty, not null.
 */
#include "rudfilesdk/base/kerror.h"

#include <gtest/gtest.h>

namespace rudsdk_20102 {
namespace {

const char* const kExporterTexts[] = {"File is corrupted", "File not opened", "File not created",
                                      "Out of disk space"};

TEST(KErrorTest, CodesAndTexts) {
    KError error(kExporterTexts, 4);
    EXPECT_EQ(error.GetLastErrorID(), -1);
    EXPECT_STREQ(error.GetLastErrorString(), "");

    error.SetLastErrorID(0);
    EXPECT_EQ(error.GetLastErrorID(), 0);
    EXPECT_STREQ(error.GetLastErrorString(), "File is corrupted");

    // The caller's text is the whole message, even where the table has one.
    error.SetLastError(1, "Write field error : Field not opened");
    EXPECT_EQ(error.GetLastErrorID(), 1);
    EXPECT_STREQ(error.GetLastErrorString(), "Write field error : Field not opened");

    // A null text gives an empty message, while the code is kept although the table has no entry
    // for it.
    error.SetLastError(10, nullptr);
    EXPECT_EQ(error.GetLastErrorID(), 10);
    EXPECT_STREQ(error.GetLastErrorString(), "");

    error.ClearLastError();
    EXPECT_EQ(error.GetLastErrorID(), -1);
    EXPECT_STREQ(error.GetLastErrorString(), "");
}

TEST(KErrorTest, CodesOutsideTheTableReadNoText) {
    KError error(kExporterTexts, 4);
    // 4 is the first index past the table, and -1 is also the code that stands for no error.
    for (int code : {4, -1, 1000}) {
        // Puts a table text in place first, so that a stale one left by the next call would show.
        error.SetLastErrorID(1);
        error.SetLastErrorID(code);
        EXPECT_EQ(error.GetLastErrorID(), code);
        EXPECT_STREQ(error.GetLastErrorString(), "");
    }
    KError withoutTable(nullptr, 0);
    withoutTable.SetLastErrorID(0);
    EXPECT_STREQ(withoutTable.GetLastErrorString(), "");
}

// Each setting replaces the text whichever kind came before, and a holder
// given its own text back keeps it.
TEST(KErrorTest, EachSettingReplacesTheText) {
    KError error(kExporterTexts, 4);
    error.SetLastError(3, "Disk full while writing");
    error.SetLastErrorID(2);
    EXPECT_STREQ(error.GetLastErrorString(), "File not created");
    // The argument is the holder's own current text, here from the table and below from a caller.
    // The setter must not discard the old text before it has taken the new one.
    error.SetLastError(2, error.GetLastErrorString());
    EXPECT_STREQ(error.GetLastErrorString(), "File not created");
    error.SetLastError(0, "Bad header");
    error.SetLastError(0, error.GetLastErrorString());
    EXPECT_STREQ(error.GetLastErrorString(), "Bad header");
    // A code outside the table must also clear "Bad header", the caller's text set before.
    error.SetLastErrorID(5);
    EXPECT_STREQ(error.GetLastErrorString(), "");
    error.SetLastErrorID(3);
    EXPECT_STREQ(error.GetLastErrorString(), "Out of disk space");
}

}  // namespace
}  // namespace rudsdk_20102
