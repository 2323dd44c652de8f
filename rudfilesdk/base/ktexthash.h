#ifndef RUDFILESDK_BASE_KTEXTHASH_H
#define RUDFILESDK_BASE_KTEXTHASH_H

// The hash of a zero-terminated text used by the tables that find texts by
// content, byte for byte or ignoring case.
//
// The texts come from files, and a file could choose names that share one
// hash if the hash were known beforehand. So the hash is keyed (SipHash-1-3,
// cut to 32 bits) with a key drawn at random once a process: without the
// key, texts of one hash are as rare as for random texts. The tables bound
// their look-ups besides (khashslots.h), should the key be known.
//
// Hashes differ from process to process: nothing written or compared
// outside the process may depend on them, nor on the order of a table's
// slots.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rudsdk_20102 {

struct KTextHashKey {
    uint64_t mHalves[2];
};

// The hash of the text under the key in use.
uint32_t KHashText(const char* text);
// As KHashText, with ASCII letters taken in lower case: texts that
// KCompareNoCase finds equal hash alike.
uint32_t KHashTextIgnoringCase(const char* text);
// The hash of length bytes under the key in use: a text that may hold
// zeros, or a part of one. Equal to KHashText for a whole zero-free text.
uint32_t KHashBytes(const char* bytes, size_t length);
// The hash of the text under a given key, for a table that keeps its own.
uint32_t KHashText(const char* text, const KTextHashKey& key);

// The key in use: random, drawn at the first hash of the process.
KTextHashKey KGetTextHashKey();
// For the tests and benchmarks that make texts of one hash: puts key in
// use and returns the key it replaces. The hashes a table holds then no
// longer find its texts: use it only while no table it serves is filled.
KTextHashKey KSetTextHashKey(const KTextHashKey& key);

// The hash for the standard library's unordered containers of texts
// (std::unordered_map<std::string, T, KTextHasher>): their own hash is the
// same in every process, so a file could fill one bucket with its names.
struct KTextHasher {
    size_t operator()(std::string_view text) const { return KHashBytes(text.data(), text.size()); }
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KTEXTHASH_H
