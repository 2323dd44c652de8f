/*
 * Checks KString, a byte string that carries its length and a validity flag beside its terminated
 * text. Most operations are rows of a table: each row builds a string, and one parameterized test
 * compares its bytes, validity and terminator. An invalid string reads as "" but isn't the same as
 * an empty one, and much of the table pins down which inputs lead to which state. The plain tests
 * after it cover allocation counts, number text, comparison, searching, tokens and moves.
 */
#include "rudfilesdk/base/kstring.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <functional>
#include <string>

#include "kmemory_test_hooks.h"
#include "tests/base/kcommadecimallocale.h"

namespace rudsdk_20102 {
namespace {

// Passes the length explicitly, since building from the pointer alone would stop at an embedded
// zero.
std::string Bytes(const KString& s) { return std::string(s.Buffer(), s.GetLen()); }

// One operation and the string it must produce.
struct StringCase {
    // Becomes the last part of the test's name, so it must be unique within its table and use only
    // letters and digits.
    const char* mName;
    // Called inside the test body, so the operation runs there and not while the tables are being
    // registered.
    std::function<KString()> mMake;
    std::string mExpected;  // compared byte for byte, embedded zeros included
    // Kept apart from the text because "" is expected both of empty and of invalid strings.
    bool mValid;
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the raw
// bytes of the struct.
void PrintTo(const StringCase& c, std::ostream* out) { *out << c.mName; }

class KStringResultTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(KStringResultTest, ProducesExpectedText) {
    const StringCase& c = GetParam();
    const KString result = c.mMake();
    EXPECT_EQ(result.IsValid(), c.mValid);
    EXPECT_EQ(Bytes(result), c.mExpected);
    // The terminator follows the bytes in every state.
    EXPECT_EQ(result.Buffer()[result.GetLen()], '\0');
}

KString Abcdef() { return KString("abcdef"); }

// Null text is the shortest way to an invalid string; the cast picks the text constructor among
// the overloads.
KString Invalid() { return KString(static_cast<const char*>(nullptr)); }

// Wraps edits that change a string in place, so that a table row can stay a single expression
// returning the result.
KString Appended(const char* start, const std::function<void(KString&)>& edit) {
    KString s(start);
    edit(s);
    return s;
}

// Null text is invalid even when a length comes with it, while a fill count of zero is a valid
// empty string. The refused length is 2,147,483,648, one more than a signed 32-bit integer can
// hold. Copying or moving an invalid string carries the invalid state along, so a failure isn't
// lost on the way to the caller.
INSTANTIATE_TEST_SUITE_P(
    Construction, KStringResultTest,
    ::testing::Values(
        StringCase{"Default", [] { return KString(); }, "", true},
        StringCase{"NullText", [] { return Invalid(); }, "", false},
        StringCase{"NullChars", [] { return KString(nullptr, 3); }, "", false},
        StringCase{"CharsKeepZeros", [] { return KString("a\0b", 3); }, std::string("a\0b", 3), true},
        // Beyond the 32-bit length: refused before any byte is read.
        StringCase{"LengthBeyondLimit", [] { return KString("abc", size_t{1} << 31); }, "", false},
        StringCase{"Filled", [] { return KString('x', 3); }, "xxx", true},
        StringCase{"FilledZero", [] { return KString('x', 0); }, "", true},
        StringCase{"Int", [] { return KString(-42); }, "-42", true},
        StringCase{"Float", [] { return KString(1.5f); }, "1.500000", true},
        StringCase{"Double", [] { return KString(-0.25); }, "-0.250000", true},
        StringCase{"CopyOfInvalid", [] { return KString(Invalid()); }, "", false},
        StringCase{"MovedInvalid", [] { KString s = Invalid(); KString t(std::move(s)); return t; }, "", false}),
    [](const auto& info) { return info.param.mName; });

// An invalid string stays invalid through appends, and only an assignment makes it valid again.
// Appending an invalid string or null text invalidates the target, whereas appending "" leaves it
// alone. The own-data rows pass a pointer into the very buffer being replaced: three characters
// from offset 2 of "abcdef" must give "cde", so the source has to be read before that buffer is
// released or overwritten.
INSTANTIATE_TEST_SUITE_P(
    AssignAndAppend, KStringResultTest,
    ::testing::Values(
        StringCase{"AssignNullInvalidates", [] { return Appended("abc", [](KString& s) { s = static_cast<const char*>(nullptr); }); }, "", false},
        StringCase{"AssignCharsStopsAtTerminator", [] { return Appended("", [](KString& s) { s.AssignChars(10, "ab"); }); }, "ab", true},
        StringCase{"AssignCharsCount", [] { return Appended("", [](KString& s) { s.AssignChars(2, "abcd"); }); }, "ab", true},
        StringCase{"AssignZeroChar", [] { return Appended("abc", [](KString& s) { s.AssignChar('\0'); }); }, std::string(1, '\0'), true},
        StringCase{"AssignRevalidates", [] { KString s = Invalid(); s = "ok"; return s; }, "ok", true},
        StringCase{"AssignFromOwnData", [] { return Appended("abcdef", [](KString& s) { s.AssignChars(3, s.Buffer() + 2); }); }, "cde", true},
        StringCase{"AssignCStringFromOwnData", [] { return Appended("abcdef", [](KString& s) { s = s.Buffer() + 4; }); }, "ef", true},
        StringCase{"SelfAssign", [] { return Appended("abc", [](KString& s) { KString& same = s; s = same; }); }, "abc", true},
        StringCase{"AppendChars", [] { return Appended("x", [](KString& s) { s.AppendChars("abcdef", 2); }); }, "xab", true},
        StringCase{"AppendCharsZeroInvalidates", [] { return Appended("abc", [](KString& s) { s.AppendChars("abc", 0); }); }, "", false},
        StringCase{"AppendEmptyKeeps", [] { return Appended("abc", [](KString& s) { s.AppendCString(""); }); }, "abc", true},
        StringCase{"AppendNullInvalidates", [] { return Appended("abc", [](KString& s) { s.AppendCString(nullptr); }); }, "", false},
        StringCase{"AppendOwnData", [] { return Appended("ab", [](KString& s) { s += s.Buffer(); }); }, "abab", true},
        StringCase{"AppendSelf", [] { return Appended("ab", [](KString& s) { s += s; }); }, "abab", true},
        StringCase{"AppendCharAndInt", [] { return Appended("n", [](KString& s) { s.AppendChar('=').AppendInt(7); }); }, "n=7", true},
        StringCase{"AppendToInvalidStays", [] { KString s = Invalid(); s.AppendChar('a'); return s; }, "", false},
        StringCase{"AppendInvalidInvalidates", [] { return Appended("a", [](KString& s) { s += Invalid(); }); }, "", false},
        StringCase{"Concat", [] { return KString("ab") + KString("cd") + 'e' + "f"; }, "abcdef", true},
        StringCase{"ConcatInt", [] { return KStringConcatInt(KString("v"), 12); }, "v12", true},
        StringCase{"ConcatInvalid", [] { return KString("ab") + Invalid(); }, "", false},
        StringCase{"ConcatNullText", [] { return KString("ab") + static_cast<const char*>(nullptr); }, "", false},
        StringCase{"ConcatToInvalid", [] { return KStringConcatChar(Invalid(), 'a'); }, "", false}),
    [](const auto& info) { return info.param.mName; });

// Mid accepts a start equal to the length (6 gives "") but not one beyond it (7 is invalid).
// LeftOnCharacter(4) meets characters of one, two and three bytes; a cut at 4 would split the
// last, so it falls back to 3. Runs of delimiters count as one and outer ones are ignored, so
// token 1 of ",a,,b," is "b". Trim takes 0 for the right end, 1 for the left and 2 for both. Case
// changes touch ASCII letters and leave bytes such as 0xe9 as they are.
INSTANTIATE_TEST_SUITE_P(
    Pieces, KStringResultTest,
    ::testing::Values(
        StringCase{"MidCutAtEnd", [] { return Abcdef().Mid(2, 100); }, "cdef", true},
        StringCase{"MidPastEnd", [] { return Abcdef().Mid(7, 1); }, "", false},
        StringCase{"MidAtEnd", [] { return Abcdef().Mid(6, 1); }, "", true},
        StringCase{"MidNegativeStart", [] { return Abcdef().Mid(-1, 2); }, "", false},
        StringCase{"MidOfInvalid", [] { return Invalid().Mid(0, 0); }, "", false},
        StringCase{"MidToEnd", [] { return Abcdef().MidToEnd(4); }, "ef", true},
        StringCase{"Left", [] { return Abcdef().Left(2); }, "ab", true},
        StringCase{"LeftBeyond", [] { return Abcdef().Left(9); }, "abcdef", true},
        // "\xc3\xa4" and "\xe2\x82\xac" are whole characters, not to be cut.
        StringCase{"LeftOnCharacterBeforeACut", [] { return KString("a\xc3\xa4\xe2\x82\xac").LeftOnCharacter(4); }, "a\xc3\xa4", true},
        StringCase{"LeftOnCharacterAtABoundary", [] { return KString("a\xc3\xa4\xe2\x82\xac").LeftOnCharacter(3); }, "a\xc3\xa4", true},
        StringCase{"LeftOnCharacterBeyond", [] { return KString("a\xc3\xa4").LeftOnCharacter(9); }, "a\xc3\xa4", true},
        StringCase{"LeftOnCharacterNone", [] { return KString("\xc3\xa4").LeftOnCharacter(1); }, "", true},
        StringCase{"Right", [] { return Abcdef().Right(2); }, "ef", true},
        StringCase{"RightBeyond", [] { return KString("abc").Right(10); }, "abc", true},
        StringCase{"Upper", [] { return KString("aZ1\xe9q").Upper(); }, "AZ1\xe9Q", true},
        StringCase{"Lower", [] { return KString("aZ1\xc9Q").Lower(); }, "az1\xc9q", true},
        StringCase{"UpperOfInvalid", [] { return Invalid().Upper(); }, "", false},
        StringCase{"TrimRight", [] { return KString("  a  ").Trim(0); }, "  a", true},
        StringCase{"TrimLeft", [] { return KString("  a  ").Trim(1); }, "a  ", true},
        StringCase{"TrimBoth", [] { return KString("\t\r\n a \v\f").Trim(2); }, "a", true},
        StringCase{"TrimAllSpace", [] { return KString("   ").Trim(2); }, "", true},
        StringCase{"TrimInvalid", [] { return Invalid().Trim(2); }, "", false},
        StringCase{"SecondToken", [] { return KString(",a,,b,").GetToken(1, ","); }, "b", true},
        StringCase{"TokenOutOfRange", [] { return KString(",a,,b,").GetToken(2, ","); }, "", true},
        StringCase{"TokenNegative", [] { return KString("a,b").GetToken(-1, ","); }, "", true},
        StringCase{"TokenNullDelimiters", [] { return KString("a,b").GetToken(0, nullptr); }, "a,b", true},
        // Counted over all bytes (three tokens) but read from the text, which
        // ends at the zero: the third token is not there.
        StringCase{"TokenBeyondEmbeddedZero", [] { return KString("a,\0,b", 5).GetToken(2, ","); }, "", false},
        StringCase{"ReplaceFirst", [] { return Appended("abcb", [](KString& s) { EXPECT_TRUE(s.FindAndReplace("b", "xyz")); }); }, "axyzcb", true},
        StringCase{"ReplaceFromStart", [] { return Appended("abcb", [](KString& s) { EXPECT_TRUE(s.FindAndReplace("b", "", 2)); }); }, "abc", true},
        StringCase{"ReplaceMissing", [] { return Appended("abc", [](KString& s) { EXPECT_FALSE(s.FindAndReplace("z", "y")); }); }, "abc", true},
        StringCase{"ReplaceNull", [] { return Appended("abc", [](KString& s) { EXPECT_FALSE(s.FindAndReplace("a", nullptr)); }); }, "abc", true},
        StringCase{"ReplaceWithOwnData", [] { return Appended("ab", [](KString& s) { EXPECT_TRUE(s.FindAndReplace("b", s.Buffer())); }); }, "aab", true}),
    [](const auto& info) { return info.param.mName; });

TEST(KStringTest, EmptyStringsShareTheStaticBufferAndAllocateNothing) {
    KCountingHooks hooks;
    {
        KString a;
        KString b("");
        KString c(a);
        // Assigning and then appending nothing must both stay on the shared buffer.
        c = b;
        c.AppendCString("");
        EXPECT_EQ(a.Buffer(), b.Buffer());
        EXPECT_EQ(c.Buffer(), b.Buffer());
        EXPECT_TRUE(a.IsEmpty());
        // The two states read the same but sit on different buffers. The invalid one isn't
        // allocated either, as the zero counts below include it.
        EXPECT_NE(Invalid().Buffer(), a.Buffer());
    }
    EXPECT_EQ(KCountingHooks::sMallocs, 0);
    EXPECT_EQ(KCountingHooks::sFrees, 0);
}

TEST(KStringTest, EveryGrowthTakesAnExactFitBuffer) {
    KCountingHooks hooks;
    KString s("ab");
    // Two characters and the terminator. The later sizes, 4 and 6, follow the same rule with no
    // spare room.
    EXPECT_EQ(KCountingHooks::sLastSize, 3u);
    s.AppendChar('c');
    EXPECT_EQ(KCountingHooks::sLastSize, 4u);
    s += "de";
    EXPECT_EQ(KCountingHooks::sLastSize, 6u);
    EXPECT_EQ(KCountingHooks::sMallocs, 3);
    // One free fewer than mallocs, because the string still holds its last buffer here.
    EXPECT_EQ(KCountingHooks::sFrees, 2);
}

TEST(KStringTest, FailedAllocationInvalidates) {
    KCountingHooks hooks;
    // Takes its buffer while allocation still works, so the later failure hits a string that has
    // something to lose.
    KString kept("abc");
    KCountingHooks::sFail = true;
    KString copy(kept);
    EXPECT_FALSE(copy.IsValid());
    // The longer text needs a new buffer. When that is refused the string becomes invalid and
    // doesn't keep "abc".
    kept.AppendChar('d');
    EXPECT_FALSE(kept.IsValid());
    EXPECT_EQ(KCountingHooks::sFrees, 1);  // the old buffer is not leaked
    // Its text has 301 digits before the point, and it too must end up invalid when no buffer can
    // be had.
    KString number(1e300);
    EXPECT_FALSE(number.IsValid());
}

TEST(KStringTest, HugeDoubleKeepsItsFullText) {
    // The longest value, -DBL_MAX, needs 317 characters: a sign, 309 digits, the point and six
    // decimals.
    char expected[512];
    for (const double value : {DBL_MAX, -DBL_MAX, 1e300, 123456789012345678.0}) {
        const int length = std::snprintf(expected, sizeof expected, "%f", value);
        KString text(value);
        KString assigned;
        assigned.AssignDouble(value);
        // The constructor and AssignDouble are both held to snprintf's text, and the length is
        // compared as well so that a cut would show.
        EXPECT_EQ(text.GetLen(), length);
        EXPECT_STREQ(text.Buffer(), expected);
        EXPECT_STREQ(assigned.Buffer(), expected);
    }
}

TEST(KStringTest, DoubleTextKeepsItsPointUnderACommaLocale) {
    // Under such a locale the printf family writes "1,500000", so the point expected below can't
    // come from plain formatting.
    CommaDecimalLocale locale;
    if (!locale.IsSet()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    EXPECT_STREQ(KString(1.5).Buffer(), "1.500000");
    EXPECT_STREQ(KString(-0.25f).Buffer(), "-0.250000");
    KString assigned;
    // 1e20 is exactly representable as a double, so all 21 digits are certain.
    assigned.AssignDouble(1e20);
    EXPECT_STREQ(assigned.Buffer(), "100000000000000000000.000000");
}

TEST(KStringTest, Comparison) {
    const KString abc("abc");
    // Compare is held to exactly -1, 0 or 1, while unequal results of CompareNoCase are checked
    // only for their sign.
    EXPECT_EQ(abc.Compare("abd"), -1);
    EXPECT_EQ(abc.Compare("abc"), 0);
    EXPECT_EQ(abc.Compare("ab"), 1);
    // As unsigned bytes 'a' is 97 and 0xe0 is 224; as signed ones 0xe0 would be -32 and the result
    // would flip.
    EXPECT_EQ(abc.Compare("\xe0"), -1);  // unsigned byte order
    EXPECT_EQ(KString().Compare(nullptr), 0);
    EXPECT_EQ(Invalid().Compare(""), 0);  // invalid reads as ""
    EXPECT_EQ(abc.CompareNoCase("ABC"), 0);
    EXPECT_LT(abc.CompareNoCase("ABD"), 0);
    // 'a' (0x61) is above '_' (0x5f) but 'A' (0x41) is below it, so folding to upper case would
    // reverse this result.
    EXPECT_GT(KString("a").CompareNoCase("_"), 0);  // letters compare lowered
    EXPECT_TRUE(abc == KString("abc"));
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE(KString("a") < KString("\xe0"));
    EXPECT_FALSE(abc.IsLess(abc));
}

TEST(KStringTest, Search) {
    const KString s("abcabc");
    // The calls run while the table is filled, and the loop below only compares. Searching for the
    // zero character finds the terminator at 6. A start past the end is a miss for a character,
    // but is pulled back to 6 for an empty text. Null text gives 0 whatever the start, unlike "",
    // which gives the start itself.
    struct {
        int mGot;
        int mExpected;
    } const cases[] = {
        {s.FindChar('b'), 1},          {s.FindChar('b', 2), 4},
        {s.FindChar('b', 99), -1},     {s.FindChar('\0'), 6},
        {s.FindChar('z'), -1},         {s.ReverseFindChar('a'), 3},
        {s.ReverseFindChar('z'), -1},  {s.FindOneOf("xc"), 2},
        {s.FindOneOf("xc", 3), 5},     {s.FindOneOf(nullptr), -1},
        {s.Find("ca"), 2},             {s.Find("bc", 2), 4},
        {s.Find("zz"), -1},            {s.Find(nullptr, 3), 0},
        {s.Find("", 3), 3},            {s.Find("", 99), 6},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        EXPECT_EQ(cases[i].mGot, cases[i].mExpected) << "case " << i;
    }
}

TEST(KStringTest, CharAtOutsideReturnsAZeroedScratchByte) {
    KString s("ab");
    s.CharAt(1) = 'x';
    EXPECT_STREQ(s.Buffer(), "ax");
    // Index 2 is where the terminator sits, and it already counts as outside, so a write through
    // the reference can't unterminate the string.
    char& scratch = s.CharAt(2);
    EXPECT_EQ(scratch, '\0');
    scratch = 'q';
    EXPECT_EQ(s.CharAt(-1), '\0');  // reset on each call
    EXPECT_STREQ(s.Buffer(), "ax");
    // The const operator must give a zero outside the text as well.
    const KString& constant = s;
    EXPECT_EQ(constant[5], '\0');
}

TEST(KStringTest, TokenCount) {
    EXPECT_EQ(KString(",a,,b,").GetTokenCount(","), 2);
    EXPECT_EQ(KString("a b\tc").GetTokenCount(" \t"), 3);
    EXPECT_EQ(KString(",,,").GetTokenCount(","), 0);
    EXPECT_EQ(KString("").GetTokenCount(","), 0);
    // Without delimiters the whole text is one token, provided there is any text.
    EXPECT_EQ(KString("ab").GetTokenCount(nullptr), 1);
    EXPECT_EQ(KString().GetTokenCount(nullptr), 0);
    EXPECT_EQ(Invalid().GetTokenCount(","), 0);
    // The zero byte between the commas is a token of its own, giving "a", the zero and "b".
    EXPECT_EQ(KString("a,\0,b", 5).GetTokenCount(","), 3);  // all bytes count
}

TEST(KStringTest, SwapAndMove) {
    KString a("first");
    KString b = Invalid();
    a.Swap(b);
    EXPECT_FALSE(a.IsValid());
    // Swap exchanges the validity along with the text.
    EXPECT_STREQ(b.Buffer(), "first");
    // Swapping with itself must not lose the buffer.
    b.Swap(b);
    EXPECT_STREQ(b.Buffer(), "first");

    // Starts counting after "first" has its buffer, so any malloc seen would come from the moves.
    KCountingHooks hooks;
    KString moved(std::move(b));
    a = std::move(moved);
    EXPECT_STREQ(a.Buffer(), "first");
    EXPECT_EQ(KCountingHooks::sMallocs, 0);  // moves take the buffer along
}

}  // namespace
}  // namespace rudsdk_20102
