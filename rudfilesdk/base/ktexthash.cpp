#include "rudfilesdk/base/ktexthash.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <random>

namespace rudsdk_20102 {

namespace {

// SipHash with one compression round a word and three finishing rounds
// (SipHash-1-3): fast enough for names of a few dozen bytes, and with a
// secret key its hashes cannot be told beforehand.
class KSipHash {
public:
    explicit KSipHash(const KTextHashKey& key)
        : mV0(key.mHalves[0] ^ 0x736f6d6570736575ull),
          mV1(key.mHalves[1] ^ 0x646f72616e646f6dull),
          mV2(key.mHalves[0] ^ 0x6c7967656e657261ull),
          mV3(key.mHalves[1] ^ 0x7465646279746573ull)
    {
    }

    void Absorb(uint64_t word)
    {
        mV3 ^= word;
        Round();
        mV0 ^= word;
    }

    uint64_t Finish()
    {
        mV2 ^= 0xff;
        Round();
        Round();
        Round();
        return mV0 ^ mV1 ^ mV2 ^ mV3;
    }

private:
    static uint64_t Rotate(uint64_t value, int bits) { return value << bits | value >> (64 - bits); }

    void Round()
    {
        mV0 += mV1;
        mV1 = Rotate(mV1, 13) ^ mV0;
        mV0 = Rotate(mV0, 32);
        mV2 += mV3;
        mV3 = Rotate(mV3, 16) ^ mV2;
        mV0 += mV3;
        mV3 = Rotate(mV3, 21) ^ mV0;
        mV2 += mV1;
        mV1 = Rotate(mV1, 17) ^ mV2;
        mV2 = Rotate(mV2, 32);
    }

    uint64_t mV0, mV1, mV2, mV3;
};

// The bytes of a word with the ASCII capitals among them in lower case,
// all eight at once: a byte is a capital when its low seven bits reach 'A'
// but not past 'Z' and its top bit is clear. No sum carries into the next
// byte.
uint64_t LowerCaseAscii(uint64_t word)
{
    constexpr uint64_t kTopBits = 0x8080808080808080ull;
    const uint64_t low = word & ~kTopBits;
    const uint64_t pastZ = low + 0x2525252525252525ull;   // top bit set above 'Z'
    const uint64_t fromA = low + 0x3f3f3f3f3f3f3f3full;   // top bit set from 'A' on
    const uint64_t capitals = (fromA ^ pastZ) & ~word & kTopBits;
    return word | capitals >> 2;
}

// The count (below 8) bytes at bytes as a word's first bytes, the others
// zero. A copy of a count not known beforehand would call the C library.
uint64_t LastBytes(const char* bytes, size_t count)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes);
    uint64_t word = 0;
    switch (count) {
    case 7: word |= uint64_t{at[6]} << 48; [[fallthrough]];
    case 6: word |= uint64_t{at[5]} << 40; [[fallthrough]];
    case 5: word |= uint64_t{at[4]} << 32; [[fallthrough]];
    case 4: word |= uint64_t{at[3]} << 24; [[fallthrough]];
    case 3: word |= uint64_t{at[2]} << 16; [[fallthrough]];
    case 2: word |= uint64_t{at[1]} << 8; [[fallthrough]];
    case 1: word |= uint64_t{at[0]};
    }
    return word;
}

// The length bytes of text, eight to a word as they lie in memory, each word passed
// through fold; the last word holds the bytes left over and the length.
template <class Fold>
uint32_t HashFolded(const char* text, size_t length, const KTextHashKey& key, Fold fold)
{
    KSipHash hash(key);
    const char* end = text + (length & ~size_t{7});
    for (; text != end; text += 8) {
        uint64_t word;
        std::memcpy(&word, text, 8);
        hash.Absorb(fold(word));
    }
    hash.Absorb(fold(LastBytes(text, length & 7)) | uint64_t{length} << 56);
    return static_cast<uint32_t>(hash.Finish());
}

uint64_t Unchanged(uint64_t word) { return word; }

// The process's key from the system's random source; should it have none,
// from the clock and the place of the stack, which a file cannot foresee
// either.
KTextHashKey RandomKey()
{
    try {
        std::random_device source;
        std::uniform_int_distribution<uint64_t> any;
        return KTextHashKey{{any(source), any(source)}};
    } catch (const std::exception&) {
        const int onTheStack = 0;
        return KTextHashKey{
            {static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
             static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&onTheStack))}};
    }
}

KTextHashKey& KeyInUse()
{
    static KTextHashKey key = RandomKey();
    return key;
}

}  // namespace

uint32_t KHashText(const char* text, const KTextHashKey& key)
{
    return HashFolded(text, std::strlen(text), key, Unchanged);
}

uint32_t KHashText(const char* text)
{
    return HashFolded(text, std::strlen(text), KeyInUse(), Unchanged);
}

uint32_t KHashBytes(const char* bytes, size_t length)
{
    return HashFolded(bytes, length, KeyInUse(), Unchanged);
}

uint32_t KHashTextIgnoringCase(const char* text)
{
    return HashFolded(text, std::strlen(text), KeyInUse(), LowerCaseAscii);
}

KTextHashKey KGetTextHashKey()
{
    return KeyInUse();
}

KTextHashKey KSetTextHashKey(const KTextHashKey& key)
{
    const KTextHashKey replaced = KeyInUse();
    KeyInUse() = key;
    return replaced;
}

}  // namespace rudsdk_20102
