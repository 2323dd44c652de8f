/*
 * Checks Base64 encoding and decoding by known pairs, then the input each side refuses. The Encode
 * and Decode helpers wrap the library calls in std::string, so bytes such as zero are compared
 * too. A result of -1 means refusal, while 0 means there was nothing to convert.
 */
#include "rudfilesdk/base/kbase64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {
namespace {

std::string Encode(const std::string& bytes) {
    KString text;
    const int length = Base64EncodeToString(bytes.data(), static_cast<int>(bytes.size()), text);
    EXPECT_EQ(length, text.GetLen());
    return text.Buffer();
}

// A refusal returns -1 and leaves the bytes empty, since a negative length must not reach assign.
// Results are limited to 64 bytes.
int Decode(const char* text, std::string& bytes) {
    char out[64];
    const int length = Base64DecodeString(text, out, sizeof(out));
    bytes.assign(out, length > 0 ? length : 0);
    return length;
}

TEST(KBase64Test, EncodesAndDecodes) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"abc", "YWJj"},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abcd", "YWJjZA=="},
        {std::string("\x00\xff\xfe\x80", 4), "AP/+gA=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.bytes), c.text);
        std::string decoded;
        EXPECT_EQ(Decode(c.text, decoded), static_cast<int>(c.bytes.size())) << c.text;
        EXPECT_EQ(decoded, c.bytes) << c.text;
    }
}

TEST(KBase64Test, EncodeRefusals) {
    char out[16];
    const char data[] = "abcdef";
    EXPECT_EQ(Base64Encode(nullptr, 3, out, 16), -1);
    // Null data is refused only when bytes are expected. A length of zero or less gives 0.
    EXPECT_EQ(Base64Encode(nullptr, 0, out, 16), 0);
    EXPECT_EQ(Base64Encode(data, 0, out, 16), 0);
    EXPECT_EQ(Base64Encode(data, -1, out, 16), 0);
    // One byte asks for (4 + 8) / 3 = 4 characters, so 3 are too few.
    EXPECT_EQ(Base64Encode(data, 1, out, 3), -1);
    // (n x 4 + 8) / 3 is the capacity asked for: 10 for 6 bytes.
    EXPECT_EQ(Base64Encode(data, 6, out, 9), -1);
    // The capacity asked for is larger than the result: 10 are required, 8 characters are
    // reported.
    EXPECT_EQ(Base64Encode(data, 6, out, 10), 8);
    EXPECT_EQ(Base64Encode(data, 6, nullptr, 10), -1);
    // A failed encode must clear the old text.
    KString text("stale");
    EXPECT_EQ(Base64EncodeToString(nullptr, 2, text), -1);
    EXPECT_STREQ(text.Buffer(), "");
}

TEST(KBase64Test, DecodeRefusals) {
    char out[16];
    std::string bytes;
    EXPECT_EQ(Decode("YWJjZ", bytes), -1);  // 5 characters
    EXPECT_EQ(Decode("YW.j", bytes), -1);
    EXPECT_EQ(Decode("Y===", bytes), -1);   // one character holds no byte
    EXPECT_EQ(Decode("", bytes), 0);
    // Eight characters without padding decode to 6 bytes, and a buffer one byte short is refused.
    EXPECT_EQ(Base64Decode("YWJjYWJj", 8, out, 5), -1);  // needs 6
    EXPECT_EQ(Base64Decode("YWJjYWJj", 8, out, 6), 6);
    EXPECT_EQ(Base64Decode(nullptr, 4, out, 16), -1);
    EXPECT_EQ(Base64Decode("YWJj", 4, nullptr, 16), -1);
    // Decoding ends at the first padding.
    EXPECT_EQ(Decode("YQ==YWJj", bytes), 1);
    EXPECT_EQ(bytes, "a");
}

}  // namespace
}  // namespace rudsdk_20102
