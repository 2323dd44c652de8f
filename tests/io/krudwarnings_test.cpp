/*
 * Checks how warning text is gathered: what is appended comes out word for word and in order,
 * while a kind of warning that repeats is worded a few times and then only counted. The tests ask
 * Names before wording a warning and append only when it agrees. GetText then adds the count lines
 * behind the rest.
 */
#include "rudfilesdk/io/krudwarnings.h"

#include <gtest/gtest.h>

#include <string>

namespace rudsdk_20102 {
namespace {

std::string Text(const KRudWarnings& warnings) { return warnings.GetText().Buffer(); }

TEST(KRudWarningsTest, WarningsFollowEachOtherInTheOrderGiven)
{
    KRudWarnings warnings;
    EXPECT_EQ(Text(warnings), "");
    warnings += "Unable to load material library\n";
    warnings += KString("Object not supported : ") + "cstype";
    warnings += '\n';
    warnings += "Normals not imported for ";
    warnings.AppendInt(-12);
    warnings += " groups\n";
    EXPECT_EQ(Text(warnings),
              "Unable to load material library\nObject not supported : cstype\nNormals not imported for -12 groups\n");
    warnings.Clear();
    EXPECT_EQ(Text(warnings), "");
}

// Each kind is worded kNamedPerKind times and counted after that, kinds
// apart from each other, their count lines after every warning in the
// order the kinds first came.
TEST(KRudWarningsTest, AKindIsWordedABoundedNumberOfTimesThenCounted)
{
    const char kLong[] = "names longer than their field";
    const char kDamaged[] = "damaged meshes";
    KRudWarnings warnings;
    int worded = 0;
    for (int i = 0; i < 4000; ++i) {
        if (warnings.Names(kLong)) {
            warnings += ("long " + std::to_string(i) + "\n").c_str();
            ++worded;
        }
        // Asked five times here and once more below, this kind is worded four times, which leaves
        // the 2 of its count line.
        if (i < 5 && warnings.Names(kDamaged))
            warnings += ("damaged " + std::to_string(i) + "\n").c_str();
    }
    warnings += "last\n";
    EXPECT_EQ(worded, KRudWarnings::kNamedPerKind);
    // A phrase is told by its text, not by where it is stored.
    EXPECT_FALSE(warnings.Names(std::string(kDamaged).c_str()));
    // 4000 askings less the four worded leave 3,996.
    EXPECT_EQ(Text(warnings), "long 0\ndamaged 0\nlong 1\ndamaged 1\nlong 2\ndamaged 2\nlong 3\ndamaged 3\nlast\n"
                              "... and 3,996 more names longer than their field\n"
                              "... and 2 more damaged meshes\n");

    // Clear must drop the counts too, or the kind would still be refused.
    warnings.Clear();
    EXPECT_TRUE(warnings.Names(kLong));
    EXPECT_EQ(Text(warnings), "");
}

TEST(KRudWarningsTest, CountsAreGroupedByThousands)
{
    // The result of Names is ignored, so the text is the count line alone: 1004 askings less 4
    // give 1,000, the first count with a comma.
    const struct {
        int mOccurrences;
        const char* mLine;
    } kCases[] = {
        {5, "... and 1 more kinds\n"},
        {1003, "... and 999 more kinds\n"},
        {1004, "... and 1,000 more kinds\n"},
        {1234571, "... and 1,234,567 more kinds\n"},
    };
    for (const auto& test : kCases) {
        KRudWarnings warnings;
        for (int i = 0; i < test.mOccurrences; ++i)
            warnings.Names("kinds");
        EXPECT_EQ(Text(warnings), test.mLine) << test.mOccurrences;
    }
}

}  // namespace
}  // namespace rudsdk_20102
