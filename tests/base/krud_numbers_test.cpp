// Numbers in ASCII field files: doubles and floats read back bit for bit,
// the text keeps the earlier layout, files of the earlier writer read as
// before, rare forms read as the C library reads them, and a locale with a
// decimal comma changes nothing.

#include <cfloat>
#include <clocale>
#include <climits>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kcommadecimallocale.h"
#include "krud_test_support.h"
#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/ktime.h"

using namespace rudsdk_20102;
using namespace krudtest;

namespace {

template <typename T>
bool SameBits(T pA, T pB) {
    return memcmp(&pA, &pB, sizeof pA) == 0;
}

template <typename T>
std::string Hex(T pValue) {
    char text[64];
    snprintf(text, sizeof text, "%a", static_cast<double>(pValue));
    return text;
}

// Pseudo-random 64-bit numbers, the same on every run.
class XorShift {
public:
    explicit XorShift(uint64_t pSeed) : mState(pSeed) {}
    uint64_t operator()() {
        mState ^= mState << 13;
        mState ^= mState >> 7;
        mState ^= mState << 17;
        return mState;
    }

private:
    uint64_t mState;
};

// Writes an ASCII file with pWrite and returns its text.
template <typename Write>
std::string WriteAscii(const std::string& pPath, Write pWrite) {
    KRud rud;
    EXPECT_TRUE(rud.ProjectCreateFile(pPath.c_str(), 6100, false));
    EXPECT_TRUE(rud.ProjectWriteHeader());
    pWrite(rud);
    rud.ProjectClose();
    EXPECT_EQ(rud.GetLastErrorID(), -1) << rud.GetLastErrorString();
    const Bytes bytes = ReadFile(pPath);
    return std::string(bytes.begin(), bytes.end());
}

void WriteValue(KRud& pRud, double pValue) { pRud.FieldWriteDouble(pValue); }
void WriteValue(KRud& pRud, float pValue) { pRud.FieldWriteFloat(pValue); }

template <typename T>
T ReadValue(KRud& pRud);
template <>
double ReadValue<double>(KRud& pRud) {
    return pRud.FieldReadDouble();
}
template <>
float ReadValue<float>(KRud& pRud) {
    return pRud.FieldReadFloat();
}

// The field pName holds exactly pValues, bit for bit.
template <typename T, size_t N>
void ExpectFieldHolds(KRud& pRud, const char* pName, const T (&pValues)[N]) {
    ASSERT_TRUE(pRud.FieldReadBegin(pName));
    ASSERT_EQ(pRud.FieldReadGetCount(), static_cast<int>(N));
    for (T value : pValues) {
        const T read = ReadValue<T>(pRud);
        EXPECT_TRUE(SameBits(read, value)) << Hex(value) << " read as " << Hex(read);
    }
    pRud.FieldReadEnd();
}

// --- Exact round trips --------------------------------------------------------------

const double kDoubles[] = {0.1 + 0.2, 1.0 / 3, DBL_MAX, DBL_MIN, -DBL_MIN, -0.0, 0.0, 1e22,
                           123456789012345678.0, 9007199254740993.0, 2.0 / 3 * 1e-300, 1.5e300,
                           6.02214076e23, -1234.5678, HUGE_VAL, -HUGE_VAL,
                           std::nextafter(1.0, 2.0), std::nextafter(1e15, 0.0), 0.001 * 7 - 0.25,
                           5e-5};
const float kFloats[] = {0.1f, 1.0f / 3, FLT_MAX, FLT_MIN, -0.0f, 1e-7f, 16777217.0f, 1e20f,
                         123.456f, std::nextafter(1.0f, 2.0f), HUGE_VALF,
                         // Read through a double and rounded again, its shortest
                         // text would give the next float down.
                         7.038531e-26f};

TEST(KRudAsciiNumbers, DoublesAndFloatsReadBackBitForBit) {
    const std::string path = TempPath(".rud");
    WriteAscii(path, [](KRud& rud) {
        rud.FieldWriteNamedDoubles("Doubles", kDoubles, sizeof kDoubles / sizeof *kDoubles);
        rud.FieldWriteBegin("Floats");
        for (float value : kFloats) rud.FieldWriteFloat(value);
        rud.FieldWriteEnd();
        rud.FieldWriteBegin("Denormals");
        rud.FieldWriteDouble(std::numeric_limits<double>::denorm_min());
        rud.FieldWriteDouble(-DBL_MIN / 2);
        rud.FieldWriteFloat(std::numeric_limits<float>::denorm_min());
        rud.FieldWriteFloat(FLT_MIN / 2);
        rud.FieldWriteEnd();
    });
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();

    ExpectFieldHolds(rud, "Doubles", kDoubles);
    ExpectFieldHolds(rud, "Floats", kFloats);

    // Values below the smallest normal read as 0.
    ASSERT_TRUE(rud.FieldReadBegin("Denormals"));
    EXPECT_TRUE(SameBits(rud.FieldReadDouble(), 0.0));
    EXPECT_TRUE(SameBits(rud.FieldReadDouble(), 0.0));
    EXPECT_TRUE(SameBits(rud.FieldReadFloat(), 0.0f));
    EXPECT_TRUE(SameBits(rud.FieldReadFloat(), 0.0f));
}

template <typename T>
struct TextCase {
    T mValue;
    const char* mText;
};

// Each value written alone in a field "V" has the case's text.
template <typename T>
void ExpectWrittenAs(const std::vector<TextCase<T>>& pCases) {
    for (const TextCase<T>& test : pCases) {
        const std::string text = WriteAscii(TempPath(".rud"), [&](KRud& rud) {
            rud.FieldWriteBegin("V");
            WriteValue(rud, test.mValue);
            rud.FieldWriteEnd();
        });
        EXPECT_NE(text.find(std::string("\nV: ") + test.mText + "\n"), std::string::npos)
            << Hex(test.mValue) << " should be written as " << test.mText;
    }
}

// The shortest text in the layout the writer always had: where "%.15g"
// reproduced a double, its text is unchanged.
TEST(KRudAsciiNumbers, TextsAreShortestInTheEarlierLayout) {
    ExpectWrittenAs<double>({
        {1.5, "1.5"},
        {7, "7"},
        {-0.0, "-0"},
        {100, "100"},
        {0.0001, "0.0001"},
        {1e-5, "1e-05"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1e+15"},
        {1e22, "1e+22"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {9007199254740992.0, "9007199254740992"},
        {123456789012345678.0, "1.2345678901234568e+17"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {DBL_MIN, "2.2250738585072014e-308"},
        {-2.5e-8, "-2.5e-08"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
    });
    ExpectWrittenAs<float>({
        {1.5f, "1.5"},
        {2.0f, "2"},
        {-0.0f, "-0"},
        {0.1f, "0.1"},
        {1e-7f, "0.0000001"},
        {123.456f, "123.456"},
        {1e20f, "100000002004087734272"},
        {FLT_MAX, "340282346638528859811704183484516925440"},
    });
}

// --- Files of the earlier writer -------------------------------------------------------

// Written by the writer that formatted doubles with "%.15g" and floats with
// "%f" less trailing zeros; the values below are what its reader gave.
const char kEarlierFile[] = R"(; RUD 6.1.0 project file
; Field file in ASCII form; lines starting with ';' are comments
; ----------------------------------------------------

RUDHeaderExtension:  {
    RUDHeaderVersion: 1003
    RUDVersion: 6100
    CreationTimeStamp:  {
        Version: 1000
        Year: 2026
        Month: 12
        Day: 12
        Hour: 17
        Minute: 8
        Second: 20
        Millisecond: 825
    }
    Creator: "RUD SDK/RUD Plugins version 2010.2"
    OtherFlags:  {
        FlagPLE: 0
    }
}
CreationTime: "2026-12-12 17:08:20:825"
Creator: "RUD SDK/RUD Plugins build 20090731"
Doubles: 0.3,0.333333333333333,1e+22,1.79769313486232e+308,2.2250738585072e-308,4.94065645841247e-324,9.99999999999997e-311,-0
    ,1.23456789012346e+17,3.14159265358979,-2.5e-08,100,0.0001,1e-05,1e+15,9.00719925474099e+15,inf,-inf,-0.243,6.02214076e+23
    ,-1234.5678
Floats: 0.1,0.333333,340282346638528859811704183484516925440,0,0,1.5,16777216,100000002004087734272,-0,123.456001,-7.25,0.000123
    
Integers: -1,-2147483648,2147483647,4294967295,-2,65000,-3,250,1,-9223372036854775808,9223372036854775807,18446744073709551615
Model: "Model::Sphere" {
    Position: -0.25,0.001,0.666666666666667
    Time: 69279237000
}
)";

TEST(KRudAsciiNumbers, FilesOfTheEarlierWriterReadAsBefore) {
    const double doubles[] = {
        0x1.3333333333333p-2, 0x1.555555555554fp-2, 0x1.0f0cf064dd592p+73, HUGE_VAL, 0.0, 0.0, 0.0,
        -0.0, 0x1.b69b4ba630f49p+56, 0x1.921fb54442d11p+1, -0x1.ad7f29abcaf48p-26, 0x1.9p+6,
        0x1.a36e2eb1c432dp-14, 0x1.4f8b588e368f1p-17, 0x1.c6bf52634p+49, 0x1.ffffffffffffep+52,
        HUGE_VAL, -HUGE_VAL, -0x1.f1a9fbe76c8b4p-3, 0x1.fe185ca57c517p+78, -0x1.34a456d5cfaadp+10};
    const float floats[] = {0x1.99999ap-4f, 0x1.55553ep-2f, 0x1.fffffep+127f, 0.0f,
                            0.0f,          0x1.8p+0f,      0x1p+24f,         0x1.5af1d8p+66f,
                            -0.0f,         0x1.edd2f2p+6f, -0x1.dp+2f,       0x1.01f32p-13f};
    const std::string path = TempPath(".rud");
    WriteText(path, kEarlierFile);
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();

    ExpectFieldHolds(rud, "Doubles", doubles);
    ExpectFieldHolds(rud, "Floats", floats);

    ASSERT_TRUE(rud.FieldReadBegin("Integers"));
    EXPECT_EQ(rud.FieldReadInt(), -1);
    EXPECT_EQ(rud.FieldReadInt(), INT_MIN);
    EXPECT_EQ(rud.FieldReadInt(), INT_MAX);
    EXPECT_EQ(rud.FieldReadInt(), -1);  // 4294967295 kept as its 32 bits
    EXPECT_EQ(rud.FieldReadShort(), -2);
    EXPECT_EQ(rud.FieldReadShort(), -536);  // 65000 kept as its 16 bits
    EXPECT_EQ(rud.FieldReadByte(), -3);
    EXPECT_EQ(rud.FieldReadByte(), -6);  // 250 kept as its 8 bits
    EXPECT_TRUE(rud.FieldReadBool());
    EXPECT_EQ(rud.FieldReadLongLong(), INT64_MIN);
    EXPECT_EQ(rud.FieldReadLongLong(), INT64_MAX);
    EXPECT_EQ(rud.FieldReadLongLong(), -1);  // 18446744073709551615 kept as its 64 bits
    rud.FieldReadEnd();

    ASSERT_TRUE(rud.FieldReadBegin("Model"));
    EXPECT_STREQ(rud.FieldReadString(), "Model::Sphere");
    ASSERT_TRUE(rud.FieldReadBlockBegin());
    double position[3] = {};
    rud.FieldReadNamedDoubles("Position", position, nullptr, 3);
    EXPECT_TRUE(SameBits(position[0], -0x1p-2));
    EXPECT_TRUE(SameBits(position[1], 0x1.0624dd2f1a9fcp-10));
    EXPECT_TRUE(SameBits(position[2], 0x1.5555555555558p-1));
    EXPECT_EQ(rud.FieldReadNamedTime("Time").Get(), 69279237000LL);
}

// --- Rare forms ---------------------------------------------------------------------------

// Forms no writer of the format produces still read as the C library's
// conversions read them in the "C" locale (the locale tests run in),
// values below the smallest normal aside.
TEST(KRudAsciiNumbers, RareFormsReadAsTheCLibraryReadsThem) {
    const char* const texts[] = {
        "\" 1.5\"", "\"\t-2\"", "+3.25", "+-1", "0x1.8p1", "-0X10", "0x", "1e400", "-1e400",
        "1e-400", "-1e-310", "1.1754943e-38", "1e", ".5", "-.5e1", "12abc", "abc", "-", "\"\"",
        "INF", "-Infinity", "nan", "99999999999999999999", "-99999999999999999999", "4294967296",
        "-2147483649", "007", "1,5"};
    std::string body;
    for (const char* text : texts) body += std::string("V: ") + text + "\n";
    const std::string path = TempPath(".rud");
    WriteText(path, "; RUD 6.1.0 project file\n" + body);
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_EQ(rud.FieldGetInstanceCount("V"), static_cast<int>(sizeof texts / sizeof *texts));

    for (int n = 0; n < rud.FieldGetInstanceCount("V"); ++n) {
        // Each read below takes the instance's first value afresh.
        ASSERT_TRUE(rud.FieldReadBeginInstance("V", n));
        const std::string value = rud.FieldReadString();
        const char* text = value.c_str();
        const auto at = [&] { rud.FieldReadBeginInstance("V", n); };

        double expectedDouble = strtod(text, nullptr);
        if (expectedDouble != 0 && std::fabs(expectedDouble) < DBL_MIN) expectedDouble = 0.0;
        float expectedFloat = strtof(text, nullptr);
        if (expectedFloat != 0 && std::fabs(expectedFloat) < FLT_MIN) expectedFloat = 0.0f;
        at();
        const double readDouble = rud.FieldReadDouble();
        EXPECT_TRUE(SameBits(readDouble, expectedDouble) ||
                    (std::isnan(readDouble) && std::isnan(expectedDouble)))
            << text << ": " << Hex(readDouble);
        at();
        const float readFloat = rud.FieldReadFloat();
        EXPECT_TRUE(SameBits(readFloat, expectedFloat) ||
                    (std::isnan(readFloat) && std::isnan(expectedFloat)))
            << text << ": " << Hex(readFloat);
        at();
        EXPECT_EQ(rud.FieldReadLongLong(), strtoll(text, nullptr, 10)) << text;
        at();
        const uint32_t lowBits = static_cast<uint32_t>(strtoul(text, nullptr, 10));
        EXPECT_EQ(rud.FieldReadInt(), static_cast<int>(lowBits)) << text;
        at();
        EXPECT_EQ(rud.FieldReadShort(), static_cast<short>(strtol(text, nullptr, 10))) << text;
        at();
        EXPECT_EQ(rud.FieldReadByte(), static_cast<signed char>(strtol(text, nullptr, 10))) << text;
    }
}

// --- Locale ------------------------------------------------------------------------------

TEST(KRudAsciiNumbers, ACommaDecimalLocaleChangesNeitherTextNorValues) {
    CommaDecimalLocale locale;
    if (!locale.IsSet()) {
        GTEST_SKIP() << "no locale with a decimal comma on this machine (scripts/setup.sh "
                        "generates de_DE.UTF-8)";
    }
    // The C library now writes and reads numbers the locale's way.
    char probe[16];
    snprintf(probe, sizeof probe, "%g", 1.5);
    ASSERT_STREQ(probe, "1,5");

    const float floats[] = {0.1f, 2.5f, 1e-7f, -3.75f};
    const double position[] = {-0.25, 1e-3, 2.0 / 3};
    const std::string path = TempPath(".rud");
    std::string text = WriteAscii(path, [&](KRud& rud) {
        rud.FieldWriteBegin("A");
        rud.FieldWriteDouble(1.5);
        rud.FieldWriteDouble(0.1 + 0.2);
        rud.FieldWriteDouble(7);
        rud.FieldWriteEnd();
        rud.FieldWriteBegin("Floats");
        for (float value : floats) rud.FieldWriteFloat(value);
        rud.FieldWriteEnd();
        rud.FieldWriteBegin("Model");
        rud.FieldWriteString("Model::Sphere");
        rud.FieldWriteBlockBegin();
        rud.FieldWriteNamedDoubles("Position", position, 3);
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    });
    EXPECT_NE(text.find("\nA: 1.5,0.30000000000000004,7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nFloats: 0.1,2.5,0.0000001,-3.75\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    Position: -0.25,0.001,0.6666666666666666\n"), std::string::npos)
        << text;

    // Arrays, which only other writers write, in the same file.
    text += "Vertices: *3 {\n    a: 0.1,-2.5e-3,1e+22\n}\nWeights: *2 {\n    a: 0.5,0.125\n}\n";
    WriteText(path, text);
    OpenedFile file(path);
    ASSERT_TRUE(file.IsOpened());
    KRud& rud = file.Rud();
    ASSERT_TRUE(rud.FieldReadBegin("A"));
    ASSERT_EQ(rud.FieldReadGetCount(), 3);
    EXPECT_EQ(rud.FieldReadDouble(), 1.5);
    EXPECT_EQ(rud.FieldReadDouble(), 0.1 + 0.2);
    EXPECT_EQ(rud.FieldReadDouble(), 7.0);
    rud.FieldReadEnd();
    ASSERT_TRUE(rud.FieldReadBegin("Floats"));
    for (float value : floats) EXPECT_EQ(rud.FieldReadFloat(), value);
    rud.FieldReadEnd();
    ASSERT_TRUE(rud.FieldReadBegin("Model"));
    ASSERT_TRUE(rud.FieldReadBlockBegin());
    double read[3] = {};
    rud.FieldReadNamedDoubles("Position", read, nullptr, 3);
    EXPECT_EQ(std::vector<double>(read, read + 3), std::vector<double>(position, position + 3));
    rud.FieldReadBlockEnd();
    rud.FieldReadEnd();

    int count = 0;
    ASSERT_TRUE(rud.FieldReadBegin("Vertices"));
    const double* vertices = rud.FieldReadDoubleArray(count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<double>(vertices, vertices + 3),
              (std::vector<double>{0.1, -2.5e-3, 1e22}));
    rud.FieldReadEnd();
    ASSERT_TRUE(rud.FieldReadBegin("Weights"));
    const float* weights = rud.FieldReadFloatArray(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<float>(weights, weights + 2), (std::vector<float>{0.5f, 0.125f}));
}

// --- Where a number ends -----------------------------------------------------------------

TEST(KRudNumberText, ReadsTellWhereTheNumberEnded) {
    struct Case {
        const char* text;
        double value;
        int doubleEnd;  // characters taken by the double read
        int64_t integer;
        int integerEnd;  // characters taken by the integer read
    };
    const Case cases[] = {
        {"  -12 7", -12.0, 5, -12, 5},
        {"1.5 2", 1.5, 3, 1, 1},
        {"1.0f 2", 1.0, 3, 1, 1},
        {"+4e2,", 400.0, 4, 4, 2},
        {"0x10 ", 16.0, 4, 0, 1},
        {"abc", 0.0, 0, 0, 0},
        {"", 0.0, 0, 0, 0},
        {" - 1", 0.0, 0, 0, 0},
        {"1e999x", HUGE_VAL, 5, 1, 1},
        {"99999999999999999999 ", 1e20, 20, INT64_MAX, 20},
    };
    for (const Case& c : cases) {
        const char* end = c.text + strlen(c.text) + 1;
        const char* next = nullptr;
        EXPECT_EQ(krudnumbertext::ReadDouble(c.text, end, next), c.value) << c.text;
        EXPECT_EQ(next - c.text, c.doubleEnd) << c.text;
        EXPECT_EQ(krudnumbertext::ReadFloat(c.text, end, next), static_cast<float>(c.value))
            << c.text;
        EXPECT_EQ(next - c.text, c.doubleEnd) << c.text;
        EXPECT_EQ(krudnumbertext::ReadInt64(c.text, end, next), c.integer) << c.text;
        EXPECT_EQ(next - c.text, c.integerEnd) << c.text;
    }
    const char minus[] = "-1 ";
    const char* next = nullptr;
    EXPECT_EQ(krudnumbertext::ReadUInt64(minus, minus + sizeof minus, next), UINT64_MAX);
    EXPECT_EQ(next, minus + 2);
}

// Short decimals, the bulk of text geometry, take a quicker road than the
// rest: they still give the C library's value and end bit for bit, and in
// the other rounding modes the value from_chars gives, as before.
TEST(KRudNumberText, ShortDecimalsReadAsTheCLibraryReadsThem) {
    std::vector<std::string> texts = {"0",       "-0",       "-0.000000", "0.5",      "1.",
                                      ".25",     "-.5e1",    "1e22",      "1e23",     "9007199254740993",
                                      "9007199254740992.5", "123.456e-20", "1.5e+3x", "2E-3",
                                      "1e",      "3e+",      "7.25e-",    "1e0007",   "1e00007",
                                      "0.1000000000000000055511151231257827", "4.35",
                                      "1234567890123456789", "12345678901234567890",
                                      "-0.9999989", "0.12345678", "-9.9999999", "7", "-0.", "1.0f"};
    // Pseudo-random texts of up to 19 digits, a point and an exponent.
    XorShift next(0x9E3779B97F4A7C15ull);
    for (int i = 0; i < 20000; ++i) {
        std::string text = next() % 3 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(next() % 19);
        const int point = static_cast<int>(next() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) text += '.';
            text += static_cast<char>('0' + next() % 10);
        }
        if (next() % 4 == 0) text += "e" + std::to_string(static_cast<int>(next() % 61) - 30);
        texts.push_back(text);
    }
    const std::vector<std::string> separators = {" ", "\n", "\t", "\r", "\r\n", " \t "};
    std::string list;
    std::vector<double> expectedValues;
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    for (const int mode : modes) {
        ASSERT_EQ(fesetround(mode), 0);
        for (const std::string& text : texts) {
            const char* begin = text.c_str();
            const char* stop = begin + text.size() + 1;
            double expected = 0.0;
            const char* expectedEnd = std::from_chars(begin, stop, expected).ptr;
            if (mode == FE_TONEAREST) {
                char* end = nullptr;
                expected = strtod(begin, &end);
                expectedEnd = end;
            }
            const char* end = nullptr;
            const double read = krudnumbertext::ReadDouble(begin, stop, end);
            EXPECT_TRUE(SameBits(read, expected)) << text << " mode " << mode << ": " << Hex(read);
            EXPECT_EQ(end, expectedEnd) << text;
            // Digits are read several at a time where the bytes after the
            // NUL may be read too.
            const std::string padded = text + '\0' + "123456789012345678901234";
            const double readPadded =
                krudnumbertext::ReadDouble(padded.c_str(), padded.c_str() + padded.size(), end);
            EXPECT_TRUE(SameBits(readPadded, expected)) << text << " mode " << mode;
            EXPECT_EQ(end - padded.c_str(), expectedEnd - begin) << text;
            // A number read whole joins the list below.
            if (*expectedEnd == '\0') {
                list += separators[expectedValues.size() % separators.size()] + text;
                expectedValues.push_back(expected);
            }
        }
        // The same numbers as one list, each kind of white space between
        // them, read in one call: every value as above, the last one ending
        // at the text's end, with and without readable bytes after the NUL.
        for (const std::string& listed : {list, list + '\0' + "0.123456 0.123456 1"}) {
            std::vector<double> values(expectedValues.size() + 1, -1.0);
            const char* next = nullptr;
            ASSERT_EQ(krudnumbertext::ReadDoubles(listed.c_str(), listed.c_str() + listed.size() + 1,
                                                  values.data(), values.size(), next),
                      expectedValues.size());
            EXPECT_EQ(next - listed.c_str(), static_cast<ptrdiff_t>(list.size()));
            for (size_t i = 0; i < expectedValues.size(); ++i)
                EXPECT_TRUE(SameBits(values[i], expectedValues[i])) << i << " mode " << mode;
        }
        list.clear();
        expectedValues.clear();
    }
    fesetround(FE_TONEAREST);
}

// A list stops before a token that is not one number alone, and after as
// many numbers as asked for, the white space after the last one passed.
TEST(KRudNumberText, ListsStopBeforeATokenThatIsNotOneNumber) {
    struct Case {
        const char* text;
        size_t most;
        std::vector<double> values;
        const char* rest;
    };
    const Case cases[] = {
        {" \r\n\t1 -2.5\r\n", 9, {1.0, -2.5}, ""},
        {"1 2 +1 3", 9, {1.0, 2.0}, "+1 3"},
        {"0.5 1.0f 2", 9, {0.5}, "1.0f 2"},
        {"1e 2", 9, {}, "1e 2"},
        {"3,4", 9, {}, "3,4"},
        {"-0 inf", 9, {-0.0}, "inf"},
        {"- 1", 9, {}, "- 1"},
        {"1 2 3", 2, {1.0, 2.0}, "3"},
        {"", 9, {}, ""},
    };
    for (const Case& c : cases) {
        std::vector<double> values(c.most);
        const char* next = nullptr;
        const size_t read =
            krudnumbertext::ReadDoubles(c.text, c.text + strlen(c.text) + 1, values.data(), c.most, next);
        ASSERT_EQ(read, c.values.size()) << c.text;
        for (size_t i = 0; i < read; ++i) EXPECT_TRUE(SameBits(values[i], c.values[i])) << c.text;
        EXPECT_STREQ(next, c.rest) << c.text;
    }
}

// Numbers as modelling tools export them: a sign or none, leading zeros
// before and after the point, 8 to 19 significant digits, sometimes an
// exponent ("-0.00848478", "0.0000000012345678901234567"). Each reads as
// the C library reads it, alone and in a run; a run's text that ends, or
// breaks off, in the middle of such a number stops there as the C library
// would, the byte after the text never read (the text has a block of its
// own, exactly as long).
TEST(KRudNumberText, ExportersNumbersWithLeadingZerosReadAsTheCLibraryReadsThem) {
    std::vector<std::string> texts = {"-0.00848478", "-0.004412114", "0.07257992", "-0.3567994",
                                      "0.000000001234567890123456789", "-00012.345678901", "0.0000000000000000001",
                                      "000000000000000000000000000000001.5", "-0.9999999999999999999",
                                      "0.00000000000000000000000000000000000000001234567890123456789e-280"};
    XorShift next(0x5851F42D4C957F2Dull);
    for (int significant = 8; significant <= 19; ++significant) {
        for (int i = 0; i < 400; ++i) {
            std::string text = next() % 2 ? "-" : "";
            const int leading = static_cast<int>(next() % 8);
            const int before = static_cast<int>(next() % 3);  // digits before the point
            std::string digits = std::string(1, static_cast<char>('1' + next() % 9));
            for (int d = 1; d < significant; ++d) digits += static_cast<char>('0' + next() % 10);
            if (before == 0)
                text += "0." + std::string(size_t(leading), '0') + digits;
            else
                text += std::string(size_t(leading), '0') + digits.substr(0, size_t(before)) + "." +
                        digits.substr(size_t(before));
            if (next() % 4 == 0) text += (next() % 2 ? "e-" : "E+") + std::to_string(next() % 40);
            texts.push_back(text);
        }
    }
    std::string list;
    std::vector<double> expectedValues;
    for (const std::string& text : texts) {
        const char* begin = text.c_str();
        char* expectedEnd = nullptr;
        const double expected = strtod(begin, &expectedEnd);
        ASSERT_EQ(*expectedEnd, '\0') << text;
        const char* end = nullptr;
        const double read = krudnumbertext::ReadDouble(begin, begin + text.size() + 1, end);
        EXPECT_TRUE(SameBits(read, expected)) << text << ": " << Hex(read) << " for " << Hex(expected);
        EXPECT_EQ(end, expectedEnd) << text;
        list += (list.empty() ? "" : " ") + text;
        expectedValues.push_back(expected);
    }
    std::vector<double> values(expectedValues.size());
    const char* listEnd = nullptr;
    ASSERT_EQ(krudnumbertext::ReadDoubles(list.c_str(), list.c_str() + list.size() + 1, values.data(),
                                          values.size(), listEnd),
              values.size());
    EXPECT_EQ(listEnd, list.c_str() + list.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(SameBits(values[i], expectedValues[i])) << texts[i];

    // Runs of two numbers cut after each character of the second, or with
    // a character no number holds written there.
    for (size_t t = 0; t < texts.size(); t += 7) {
        const std::string& text = texts[t];
        for (size_t cut = 1; cut < text.size(); ++cut) {
            const std::string whole = "0.5 " + text.substr(0, cut);
            std::vector<char> owned(whole.begin(), whole.end());
            owned.push_back('\0');
            char* expectedEnd = nullptr;
            const double expected = strtod(owned.data() + 4, &expectedEnd);
            const bool alone = *expectedEnd == '\0' && expectedEnd > owned.data() + 4;
            double pair[2] = {};
            const char* end = nullptr;
            ASSERT_EQ(krudnumbertext::ReadDoubles(owned.data(), owned.data() + owned.size(), pair, 2, end),
                      alone ? 2u : 1u)
                << whole;
            if (alone) EXPECT_TRUE(SameBits(pair[1], expected)) << whole;
            EXPECT_EQ(end, alone ? owned.data() + whole.size() : owned.data() + 4) << whole;

            const std::string broken = "0.5 " + text.substr(0, cut) + "," + text.substr(cut) + " 1";
            ASSERT_EQ(krudnumbertext::ReadDoubles(broken.c_str(), broken.c_str() + broken.size() + 1, pair, 2, end),
                      1u)
                << broken;
            EXPECT_EQ(end, broken.c_str() + 4) << broken;
        }
    }
}

// Every form of number, at every power of ten a double reaches: the value
// and end are the C library's, bit for bit. Mantissas of up to 19 digits
// take the quick road however they are scaled; the rest, and values past
// the normal doubles, the full conversion.
TEST(KRudNumberText, EveryFormReadsAsTheCLibraryReadsIt) {
    std::vector<std::string> texts = {
        // As exporters write them: 7 to 17 significant digits, exponents
        // with and without padding and sign.
        "0.9999989", "-5.96883e-4", "-5.96883e-04", "1.192093e-07", "4.371139E-8", "2.5e+1", "1e+01",
        "-0.0021929403115063906", "0.30000000000000004", "0.1000000000000000055511151231257827",
        "123456789.12345678", "12345678901234567890e-5", "-.5e1",
        // Zeros, the limits and sub-normal values.
        "0", "-0", "0e400", "-0.000e-999", "0.000000000000000000000000000000000001",
        "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324", "5e-324",
        "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-320", "-1e-310", "1.7976931348623157e308",
        "1.7976931348623158e308", "1.7976931348623159e308", "1e308", "1e309", "1e-400",
        // Half-way between two doubles: the ties go to the even one.
        "9007199254740993", "18014398509481986", "36028797018963974", "9007199254740995e2",
        "9007199254740993e-400", "1.00000000000000011102230246251565404236316680908203125",
        "1.0000000000000001110223024625156540423631668090820312",
        "1.00000000000000011102230246251565404236316680908203126"};
    // Random mantissas of 1 to 19 digits at every power of ten, with the
    // point anywhere and an exponent to suit.
    XorShift next(0x2545F4914F6CDD1Dull);
    for (int power = -345; power <= 310; ++power) {
        for (int i = 0; i < 4; ++i) {
            const int digits = 1 + static_cast<int>(next() % 19);
            std::string mantissa;
            for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + next() % 10);
            const int point = static_cast<int>(next() % (digits + 1));
            const std::string sign = next() % 2 ? "-" : "";
            texts.push_back(sign + mantissa.substr(0, size_t(point)) + "." + mantissa.substr(size_t(point)) + "e" +
                            std::to_string(power + digits - point));
            texts.push_back(sign + mantissa + "E" + std::to_string(power));
        }
    }
    // The shortest and the 17-digit texts of random doubles.
    for (int i = 0; i < 2000; ++i) {
        uint64_t bits = next();
        double value;
        memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        char text[64];
        texts.emplace_back(text, std::to_chars(text, text + sizeof text, value).ptr);
        snprintf(text, sizeof text, "%.17g", value);
        texts.emplace_back(text);
    }
    for (const std::string& text : texts) {
        const char* begin = text.c_str();
        char* expectedEnd = nullptr;
        const double expected = strtod(begin, &expectedEnd);
        const char* end = nullptr;
        const double read = krudnumbertext::ReadDouble(begin, begin + text.size() + 1, end);
        EXPECT_TRUE(SameBits(read, expected)) << text << ": " << Hex(read) << " for " << Hex(expected);
        EXPECT_EQ(end, expectedEnd) << text;
    }
}

}  // namespace
