#ifndef RUDFILESDK_BASE_KBASE64_H
#define RUDFILESDK_BASE_KBASE64_H

// Base64 (the standard alphabet with '=' padding) for raw bytes inside ASCII
// RUD files and message values.

namespace rudsdk_20102 {

class KString;

// Encodes n bytes into out (no terminator) and returns the number of
// characters. 0 for n <= 0 or for no data with n == 0; -1 for no data with
// n != 0, no output, or a capacity of 3 or less or below (n x 4 + 8) / 3.
int Base64Encode(const void* data, int n, char* out, int capacity);

// Encodes n bytes into text and returns Base64Encode's result; the text is
// empty unless that result is positive.
int Base64EncodeToString(const void* data, int n, KString& text);

// Decodes length characters into out and returns the number of bytes.
// 0 for length <= 0. -1 when the length is not a multiple of 4, the capacity
// is below length x 3 / 4, a character is outside the alphabet, or the text
// or the output is null. Decoding stops at the first '='; a last group of 2
// or 3 characters gives 1 or 2 bytes, one of a single character is refused.
int Base64Decode(const char* text, int length, void* out, int capacity);

// Base64Decode over a zero-terminated text.
int Base64DecodeString(const char* text, void* out, int capacity);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KBASE64_H
