/*
 * Checks that quoted text of up to 64 bytes comes back whole and that longer text is cut to at
 * most 64, on a character boundary, with "..." added.
 */
#include "rudfilesdk/io/internal/krudquotedtext.h"

#include <gtest/gtest.h>

#include <string>

namespace rudsdk_20102 {
namespace {

TEST(KRudQuotedTextTest, LongTextIsCutAtACharacterAndMarked)
{
    const std::string sixtyFour(64, 'x');
    // "é" is two bytes: one that would straddle the cut goes whole.
    const std::string straddling = std::string(63, 'x') + "\xC3\xA9" + "tail";
    const struct {
        std::string mText;
        std::string mQuoted;
    } cases[] = {
        {"", ""},
        {"usemtl", "usemtl"},
        {sixtyFour, sixtyFour},
        {sixtyFour + "y", sixtyFour + "..."},
        {straddling, std::string(63, 'x') + "..."},
        {std::string(1 << 20, 'k'), std::string(64, 'k') + "..."},
    };
    // The failure message is cut to 80 characters as well, since one case is a megabyte long.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(KRudQuotedText(c.mText.c_str()).Buffer()), c.mQuoted) << c.mText.substr(0, 80);
    EXPECT_EQ(std::string(KRudQuotedText(nullptr).Buffer()), "");
}

}  // namespace
}  // namespace rudsdk_20102
