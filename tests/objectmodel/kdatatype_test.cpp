/*
 * Covers the registry of data types, their families and the conversion between values and text.
 * The tests look a type up by name and hand it the address of a value, so the variable behind it
 * must have that type's layout: one double for Number, three for Vector, sixteen for Matrix, a
 * KTime for Time. Numbers are written with a limited count of decimals, so a value read back
 * matches only to that precision.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "rudfilesdk/base/ktime.h"
#include "rudfilesdk/objectmodel/kdatatype.h"
#include "tests/base/kcommadecimallocale.h"

using namespace rudsdk_20102;

namespace {

// The name has to be a registered one, since the result is dereferenced even after the check has
// reported a null.
const KDataType& Type(const char* name)
{
    const KDataType* type = KDataTypeFindByName(name);
    EXPECT_NE(type, nullptr) << name;
    return *type;
}

std::string ToText(const KDataType& type, const void* value, int bufferSize = 2048)
{
    // The filler makes a call that writes nothing visible as a row of # signs. The result is cut
    // at the first null character, so it also shows where the text was ended.
    std::string buffer(static_cast<size_t>(bufferSize), '#');
    EXPECT_TRUE(type.ToText(&buffer[0], bufferSize, value));
    return buffer.c_str();
}

// These tests run without a settings file: two decimals.
TEST(KDataType, NumberAndVectorTexts)
{
    ASSERT_EQ(KDataTypeDecimals(), 2);
    const double pi = 3.14159;
    EXPECT_EQ(ToText(Type("Number"), &pi), "3.14");
    EXPECT_EQ(ToText(Type("Intensity"), &pi), "3.14");
    // The size counts the terminator: 4 leaves room for three characters of 3.14, and 1 for none.
    // Truncation still counts as success, while a size of 0 or a null buffer is refused.
    EXPECT_EQ(ToText(Type("Number"), &pi, 4), "3.1");
    EXPECT_EQ(ToText(Type("Number"), &pi, 1), "");
    char buffer[4];
    EXPECT_FALSE(Type("Number").ToText(buffer, 0, &pi));
    EXPECT_FALSE(Type("Number").ToText(nullptr, 4, &pi));

    // Vector and Color read three of the four numbers, so the 4 appears only in the Quaternion
    // text.
    const double v[] = {1, 2.5, -3, 4};
    EXPECT_EQ(ToText(Type("Vector"), v), "{1.00,2.50,-3.00}");
    EXPECT_EQ(ToText(Type("Color"), v), "{1.00,2.50,-3.00}");
    EXPECT_EQ(ToText(Type("Quaternion"), v), "{1.00,2.50,-3.00,4.00}");
}

TEST(KDataType, MatrixTextHoldsAllSixteenNumbers)
{
    double m[16], back[16];
    for (int i = 0; i < 16; ++i) m[i] = (i - 7) * 1.125;
    m[5] = -1e300;  // over 300 digits: the text grows as needed
    const std::string text = ToText(Type("Matrix Rotation"), m, 8192);
    EXPECT_GT(text.size(), 300u);
    ASSERT_TRUE(Type("Matrix").FromText(text.c_str(), back));
    // Two decimals can put a number off by 0.005, as with 1.125. The relative part leaves room for
    // the rounding of doubles, which for the entry of -1e300 is far larger than 0.005.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(back[i], m[i], 0.005 + std::fabs(m[i]) * 1e-15) << i;
}

TEST(KDataType, BracesParser)
{
    // The accepted cases show the grammar: blanks may stand before a number but not after one, the
    // brace must be the first character, the count of numbers must match exactly, and text behind
    // the closing brace is ignored.
    const struct {
        const char* mText;
        bool mAccepted;
    } cases[] = {
        {"{1, 2, 3}", true},  {"{1,2,3}x", true},    {"{ -1.5e1,+2,3}", true},
        {"{1 ,2,3}", false},  {"{1,2,3 }", false},   {"{1,2}", false},
        {"(1,2,3)", false},   {" {1,2,3}", false},   {"{,2,3}", false},
        {"{1,2,3,4}", false}, {"", false},           {"{1;2;3}", false},
    };
    for (const auto& c : cases) {
        double v[3] = {};
        EXPECT_EQ(Type("Vector").FromText(c.mText, v), c.mAccepted) << c.mText;
    }
    // Starting from 7 shows that the numbers really are overwritten by the parser.
    double v[3] = {7, 7, 7};
    ASSERT_TRUE(Type("Lcl Rotation").FromText("{1, 2, 3}", v));
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[2], 3.0);
    EXPECT_FALSE(Type("Vector").FromText(nullptr, v));

    double v4[4] = {};
    EXPECT_TRUE(Type("Vector4").FromText("{1,2,3,4}", v4));
    EXPECT_EQ(v4[3], 4.0);
    EXPECT_FALSE(Type("Vector4").FromText("{1,2,3}", v4));
}

TEST(KDataType, NumberAndTimeFromText)
{
    double number = 5.0;
    // Parsing stops at the first character that cannot belong to the number and still succeeds, so
    // the trailing letters do no harm.
    EXPECT_TRUE(Type("Number").FromText("2.5abc", &number));
    EXPECT_EQ(number, 2.5);
    EXPECT_TRUE(Type("Weight").SetDefault(&number));
    EXPECT_EQ(number, 0.0);

    // Time text counts frames, here 30 to the second: one second of ticks reads 30, and 15 comes
    // back as 15 / 30 = 0.5 seconds.
    KTime time(KTime::kTicksPerSecond);
    EXPECT_EQ(ToText(Type("Time"), &time), "30");
    ASSERT_TRUE(Type("Time").FromText("15", &time));
    EXPECT_EQ(time.GetSecondDouble(), 0.5);
    // A text that is no time is refused, not reported as read.
    EXPECT_FALSE(Type("Time").FromText("", &time));
    // A refused text leaves the earlier value in place.
    EXPECT_EQ(time.GetSecondDouble(), 0.5);
    EXPECT_TRUE(Type("Time").SetDefault(&time));
    EXPECT_EQ(time.Get(), 0);
}

// Texts written under one locale and read back under the other keep their
// values: the decimal mark is a point in both.
TEST(KDataType, TextsIgnoreTheLocale)
{
    CommaDecimalLocale locale;
    if (!locale.IsSet()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    const double number = 2.5;
    // These values are exact both in binary and with two decimals, so they can be compared for
    // equality after the round trip. A decimal comma would also clash with the comma that
    // separates the vector's numbers.
    const std::vector<double> vector = {1.25, -0.5, 3.0};
    locale.WriteThenRead(
        [&] {
            const std::vector<std::string> texts = {ToText(Type("Number"), &number),
                                                    ToText(Type("Vector"), vector.data())};
            EXPECT_EQ(texts, (std::vector<std::string>{"2.50", "{1.25,-0.50,3.00}"}));
            return texts;
        },
        [&](const std::vector<std::string>& texts) {
            double numberRead = 0.0;
            std::vector<double> vectorRead(3);
            EXPECT_TRUE(Type("Number").FromText(texts[0].c_str(), &numberRead));
            EXPECT_TRUE(Type("Vector").FromText(texts[1].c_str(), vectorRead.data()));
            EXPECT_EQ(numberRead, number);
            EXPECT_EQ(vectorRead, vector);
        });
}

TEST(KDataType, RegistryByName)
{
    // Trigger is a second name for the Action type, so both give the same pointer. Otherwise the
    // match is exact: case counts, and a trailing blank is not trimmed.
    EXPECT_EQ(KDataTypeFindByName("Trigger"), KDataTypeFindByName("Action"));
    EXPECT_EQ(KDataTypeFindByName("action"), nullptr);
    EXPECT_EQ(KDataTypeFindByName("Lcl Translation "), nullptr);
    EXPECT_EQ(KDataTypeFindByName(""), nullptr);
    EXPECT_EQ(KDataTypeFindByName(nullptr), nullptr);

    const KDataType* const* list = KDataTypeGetList();
    std::set<std::string> names;
    // Each listed type must be found under its own name, and the set below must reach the full
    // count, so no name may occur twice in the list.
    for (int i = 0; i < kDataTypeCount; ++i) {
        EXPECT_EQ(KDataTypeFindByName(list[i]->GetName()), list[i]) << list[i]->GetName();
        names.insert(list[i]->GetName());
        // Size and components come from the family root.
        const KDataType* root = list[i]->GetParent();
        // A root is its own parent, so families are one level deep and a single GetParent call
        // from any listed type reaches the root.
        EXPECT_EQ(root->GetParent(), root);
        EXPECT_EQ(list[i]->GetSize(), root->GetSize());
        EXPECT_EQ(list[i]->GetComponentCount(), root->GetComponentCount());
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kDataTypeCount));
    // Spot checks at both ends and at index 4 pin the order of the list, which lookups by name
    // would not notice.
    EXPECT_STREQ(list[0]->GetName(), "Number");
    EXPECT_STREQ(list[4]->GetName(), "Matrix");
    EXPECT_STREQ(list[kDataTypeCount - 1]->GetName(), "IK Reach Rotation");
}

TEST(KDataType, FamiliesAndComponentNames)
{
    const KDataType& lcl = Type("Lcl Translation");
    EXPECT_EQ(lcl.GetParent(), &Type("Vector"));
    // Sizes are in bytes of doubles: 3 * 8 = 24 for a vector and 16 * 8 = 128 for a matrix.
    EXPECT_EQ(lcl.GetSize(), 24);
    EXPECT_EQ(lcl.GetComponentCount(), 3);
    EXPECT_EQ(Type("Lcl Quaternion").GetParent(), &Type("Vector4"));
    EXPECT_EQ(Type("Matrix Scaling").GetSize(), 128);
    EXPECT_EQ(Type("Time").GetComponentCount(), 0);
    EXPECT_EQ(Type("Bool").GetParent(), &Type("Number"));

    // Three outcomes are told apart: a name, a question mark for an index the type has no name for
    // (negative ones included), and null. Time has no components yet answers with the question
    // mark, unlike Number. Letter case differs by type, as with g for Color and B for HSB.
    const struct {
        const char* mType;
        int mIndex;
        const char* mName;  // null: the type names no components
    } cases[] = {
        {"Lcl Translation", 0, "x"}, {"Lcl Translation", 2, "z"}, {"Lcl Translation", 3, "?"},
        {"Quaternion", 3, "w"},      {"Color", 1, "g"},           {"Color", 5, "?"},
        {"ColorAndAlpha", 3, "a"},   {"Scaling UV", 1, "V"},      {"Translation UV", 2, "?"},
        {"HSB", 2, "B"},             {"Look at", -1, "?"},        {"Time", 0, "?"},
        {"Number", 0, nullptr},      {"Camera Index", 0, nullptr}, {"Matrix Transformation", 0, nullptr},
    };
    for (const auto& c : cases) {
        const char* name = Type(c.mType).GetComponentName(c.mIndex);
        if (c.mName)
            EXPECT_STREQ(name, c.mName) << c.mType << " " << c.mIndex;
        else
            EXPECT_EQ(name, nullptr) << c.mType;
    }
}

TEST(KDataType, DecimalsSettingIsClamped)
{
    // The leading integer counts and is held to 0 through 17: text behind it is ignored, no number
    // or a null setting gives 0, and a value too long for an integer type ends at 17 instead of
    // wrapping round.
    const struct {
        const char* mSetting;
        int mDecimals;
    } cases[] = {
        {"2", 2}, {"5 places", 5}, {"none", 0}, {"-3", 0}, {"17", 17}, {"40", 17},
        {"99999999999999999999999", 17}, {nullptr, 0},
    };
    // A null setting is replaced by a word in the message, because a null character pointer must
    // not be streamed.
    for (const auto& c : cases)
        EXPECT_EQ(KDataTypeDecimalsFromSetting(c.mSetting), c.mDecimals) << (c.mSetting ? c.mSetting : "null");
}

}  // namespace
