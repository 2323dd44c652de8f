// Test helper: texts whose hashes meet, as a file could choose them were
// the key of the text hash known.
#ifndef TESTS_BASE_KCOLLIDINGTEXTS_H
#define TESTS_BASE_KCOLLIDINGTEXTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "rudfilesdk/base/ktexthash.h"

namespace rudsdk_20102 {

// count texts, prefix and a number, whose hashes under the key in use end
// in bits zero bits: one home slot in any table of up to 2^bits slots.
inline std::vector<std::string> CollidingTexts(const std::string& prefix, size_t count, int bits)
{
    const uint32_t mask = (uint32_t{1} << bits) - 1;
    std::vector<std::string> texts;
    for (uint64_t number = 0; texts.size() < count; ++number) {
        std::string text = prefix + std::to_string(number);
        if ((KHashText(text.c_str()) & mask) == 0)
            texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace rudsdk_20102

#endif  // TESTS_BASE_KCOLLIDINGTEXTS_H
