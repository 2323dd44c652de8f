/*
 * Checks the wide-string helpers and the error texts built on them. Expectations go through Text,
 * which turns an IString into a std::wstring so that contents are compared and not pointers. The
 * formatting tests rest on one convention: %s and %c take 8-bit arguments, %S and %C take wide
 * ones. Formatting reports failure as -1.
 */
#include "rudfilesdk/base/awstring.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "rudfilesdk/base/awutil.h"

namespace rudsdk_20102 {
namespace {

using awString::IString;

std::wstring Text(const IString& text) { return text.GetText(); }

// The scan passes over '-', digits and '.', so %-10.3s becomes %-10.3S. A %% is consumed as a
// pair, which keeps the s after it from being swapped.
TEST(AwStringTest, SwapWideFormatSpecifiers) {
    struct Case {
        const wchar_t* mFormat;
        const wchar_t* mSwapped;
    } const cases[] = {
        {L"%s and %S", L"%S and %s"},
        {L"%-10.3s|%5c|%C", L"%-10.3S|%5C|%c"},
        {L"%%s stays", L"%%s stays"},
        {L"%ls %+s %d", L"%ls %+s %d"},  // size letters and other flags end the scan
        {L"trailing %", L"trailing %"},
        {L"%10", L"%10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(awString::SwapWideFormatSpecifiers(c.mFormat)), c.mSwapped) << c.mFormat;
    EXPECT_EQ(Text(awString::SwapWideFormatSpecifiers(nullptr)), L"");
}

TEST(AwStringTest, WideFormatLeavesRoomForTheTerminator) {
    wchar_t buffer[5];
    // A text needs two slots more than its length: 4 characters are refused in 5 slots, 3 are
    // accepted. The last slot is terminated even on failure.
    EXPECT_EQ(awString::WideFormat(buffer, 5, L"%s", "abcd"), -1);
    EXPECT_EQ(buffer[4], L'\0');
    EXPECT_EQ(awString::WideFormat(buffer, 5, L"%s", "abc"), 3);
    EXPECT_EQ(std::wstring(buffer), L"abc");
    // %s and %c take 8-bit texts, %S and %C wide ones.
    EXPECT_EQ(awString::WideFormat(buffer, 5, L"%c%S%C", 'x', L"y", L'z'), 3);
    EXPECT_EQ(std::wstring(buffer), L"xyz");
    EXPECT_EQ(awString::WideFormat(buffer, 1, L""), -1);
}

TEST(AwStringTest, FormatGrowsItsBuffer) {
    IString text(L"before");
    const std::string long600(600, 'a');
    EXPECT_EQ(text.Format(L"%s", long600.c_str()), 600);
    EXPECT_EQ(text.GetLength(), 600);
    EXPECT_EQ(Text(text), std::wstring(600, L'a'));

    IString unchanged(L"before");
    // An empty result counts as a failure, and the old text survives it.
    EXPECT_EQ(unchanged.Format(L"%s", ""), -1);
    EXPECT_EQ(Text(unchanged), L"before");
    // A text the platform cannot convert fails at once instead of growing
    // the buffer without end.
    EXPECT_EQ(unchanged.Format(L"%s", "\xff\xfe"), -1);
    EXPECT_EQ(Text(unchanged), L"before");
}

TEST(AwStringTest, LengthsAndCopies) {
    IString empty(nullptr);
    EXPECT_TRUE(empty.IsEmpty());
    // An empty text gives 0 and not -1, so ask IsEmpty before indexing with the result.
    EXPECT_EQ(empty.GetLastIndex(), 0);
    IString word(L"word");
    EXPECT_EQ(word.GetLastIndex(), 3);
    EXPECT_GE(word.Reserve(100), 100);
    IString copy(word);
    copy.Append(IString(L"s"));
    EXPECT_EQ(Text(copy), L"words");
    EXPECT_EQ(Text(word), L"word");
    EXPECT_EQ(word.GetMaxLength(), 0x7FFFFFFE);
}

TEST(AwUtilTest, ErrorTexts) {
    EXPECT_EQ(Text(awUtil::Win32ErrorText(ENOENT)), L"No such file or directory");
    EXPECT_EQ(Text(awUtil::Win32ErrorText(123456)), L"An unknown WIN32 error occurred: 123456");
    EXPECT_EQ(Text(awUtil::Win32ErrorText(-7)), L"An unknown WIN32 error occurred: -7");
    errno = EACCES;
    const std::wstring last = Text(awUtil::LastWin32ErrorText());
    EXPECT_EQ(errno, EACCES);  // reading the text keeps the error
    EXPECT_EQ(last, L"Permission denied");
}

TEST(AwUtilTest, ErrorCarriesItsOwnMessage) {
    const awUtil::Error error = awUtil::Error::ErrorFromMessage(3, L"code %d in %s", 3, "file");
    EXPECT_EQ(error.GetCode(), 3);
    ASSERT_NE(error.GetMessage(), nullptr);
    awUtil::Error copy(error);
    // Each copy holds a message object of its own, so neither depends on the other's lifetime.
    EXPECT_NE(copy.GetMessage(), error.GetMessage());
    EXPECT_EQ(Text(*copy.GetMessage()), L"code 3 in file");
    // With an empty or null format there is no message object at all, so callers must test the
    // pointer before using it.
    EXPECT_EQ(awUtil::Error::ErrorFromMessage(1, L"").GetMessage(), nullptr);
    EXPECT_EQ(awUtil::Error::ErrorFromMessage(1, nullptr).GetMessage(), nullptr);
    EXPECT_NO_THROW(awUtil::Mutex());
}

}  // namespace
}  // namespace rudsdk_20102
