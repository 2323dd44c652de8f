/*
 * Turns bytes into padded Base64 text and back, moving three bytes or four characters at a time
 * through a 24-bit group. The string encoder wraps the buffer encoder with a scratch string sized
 * by RequiredCapacity, and the zero-terminated decoder measures its text and hands it to the
 * length-based one. Nothing is kept between calls; -1 reports failure, while 0 means there was
 * nothing to convert.
 */
#include "rudfilesdk/base/kbase64.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

namespace {

// A character's index is its six-bit value, so this order and the ranges in Sextet must change
// together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The capacity Base64Encode asks for: (n x 4 + 8) / 3, computed without
// overflowing int.
long long RequiredCapacity(int n) { return (static_cast<long long>(n) * 4 + 8) / 3; }

// Value of an alphabet character, -1 for any other.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

int Base64Encode(const void* data, int n, char* out, int capacity) {
    if (!data) {
        return n != 0 ? -1 : 0;
    }
    if (n <= 0) {
        return 0;
    }
    // The size asked for can exceed the size written: 3 bytes need room for 6 characters but fill
    // 4. The test also bounds n, so i and written stay within int.
    if (!out || capacity <= 3 || capacity < RequiredCapacity(n)) {
        return -1;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    int written = 0;
    for (int i = 0; i < n; i += 3) {
        const int remaining = n - i;
        // Bytes 4D 61 make the group 4D6100, whose sextets 19, 22 and 4 give "TWE", with '=' for
        // the absent third byte.
        const uint32_t group = (uint32_t{bytes[i]} << 16) |
                               (remaining > 1 ? uint32_t{bytes[i + 1]} << 8 : 0u) |
                               (remaining > 2 ? uint32_t{bytes[i + 2]} : 0u);
        out[written++] = kAlphabet[(group >> 18) & 63];
        out[written++] = kAlphabet[(group >> 12) & 63];
        out[written++] = remaining > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out[written++] = remaining > 2 ? kAlphabet[group & 63] : '=';
    }
    return written;
}

int Base64EncodeToString(const void* data, int n, KString& text) {
    text.Clear();
    if (!data) {
        return n != 0 ? -1 : 0;
    }
    if (n <= 0) {
        return 0;
    }
    const long long capacity = RequiredCapacity(n) < 4 ? 4 : RequiredCapacity(n);
    if (capacity > INT_MAX) {
        return -1;
    }
    KString work(' ', static_cast<size_t>(capacity));
    if (work.GetLen() != capacity) {
        return -1;
    }
    const int result = Base64Encode(data, n, &work[0], static_cast<int>(capacity));
    if (result > 0) {
        // Only the characters written are taken, since work may be up to two longer.
        text.AssignCopy(static_cast<size_t>(result), work.Buffer());
    }
    return result;
}

int Base64Decode(const char* text, int length, void* out, int capacity) {
    if (length <= 0) {
        return 0;
    }
    // Padding does not lower the room needed: "TQ==" gives one byte yet asks for three.
    if (!text || !out || length % 4 != 0 || capacity < length / 4 * 3) {
        return -1;
    }
    auto* bytes = static_cast<uint8_t*>(out);
    int written = 0;
    for (int i = 0; i < length; i += 4) {
        uint32_t group = 0;
        int count = 0;
        for (; count < 4 && text[i + count] != '='; ++count) {
            const int value = Sextet(text[i + count]);
            if (value < 0) {
                // Bytes of earlier groups are already in out when this fails.
                return -1;
            }
            group |= static_cast<uint32_t>(value) << (18 - 6 * count);
        }
        if (count == 1) {
            return -1;  // one character cannot hold a byte
        }
        // A group of count characters carries count - 1 whole bytes: "TWE=" has three and gives 4D
        // 61.
        for (int b = 0; b < count - 1; ++b) {
            bytes[written++] = static_cast<uint8_t>(group >> (16 - 8 * b));
        }
        if (count < 4) {
            break;  // padding ends the text
        }
    }
    return written;
}

int Base64DecodeString(const char* text, void* out, int capacity) {
    if (!text) {
        return 0;
    }
    const size_t length = std::strlen(text);
    if (length > INT_MAX) {
        return -1;
    }
    return Base64Decode(text, static_cast<int>(length), out, capacity);
}

}  // namespace rudsdk_20102
