/*
 * Folds a stream into a 32-bit check value through a 256-entry table built at compile time. Close
 * computes the value over the finished data before it writes its four trailer bytes, so the
 * trailer never covers itself. CheckCrc runs the same pass over data and trailer together and
 * compares the result with one constant, so it need not locate the trailer.
 */
#include "rudfilesdk/base/kcrcfile.h"

#include <array>

namespace rudsdk_20102 {

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;
constexpr uint32_t kInitialCrc = 0xFFFFFFFF;
constexpr uint32_t kResidue = 0xC704DD7B;

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> lTable{};
    for (uint32_t i = 0; i < 256; ++i) {
        // The register gives up its top byte first, so the index starts in bits 24 to 31. Entry 1
        // starts as 0x01000000, reaches 0x80000000 after seven shifts and becomes 0x04C11DB7 on
        // the eighth.
        uint32_t lEntry = i << 24;
        for (int lBit = 0; lBit < 8; ++lBit) {
            lEntry = (lEntry & 0x80000000u) ? (lEntry << 1) ^ kPolynomial : lEntry << 1;
        }
        lTable[i] = lEntry;
    }
    return lTable;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t FoldCrc(uint32_t pCrc, const unsigned char* pBytes, size_t pCount) {
    for (size_t i = 0; i < pCount; ++i) {
        pCrc = (pCrc << 8) ^ kCrcTable[(pCrc >> 24) ^ pBytes[i]];
    }
    return pCrc;
}

}  // namespace

KCrcFile::KCrcFile(uint32_t pDataOffset, KChainedFile* pNext, EMode pMode, bool pOwnNext)
    : KChainedFile(pDataOffset, pNext, pMode, pOwnNext) {}

uint32_t KCrcFile::ComputeCrc() {
    const int64_t lPosition = Tell();
    Seek(2, 0);
    int64_t lRemaining = Tell();
    Seek(0, 0);
    uint32_t lCrc = kInitialCrc;
    unsigned char lChunk[16384];
    while (lRemaining > 0) {
        const size_t lWanted =
            lRemaining < static_cast<int64_t>(sizeof lChunk) ? static_cast<size_t>(lRemaining)
                                                              : sizeof lChunk;
        const size_t lRead = Read(lChunk, lWanted);
        // A stream that gives less than its measured length ends the loop here instead of
        // repeating it forever.
        if (lRead == 0) {
            break;
        }
        lCrc = FoldCrc(lCrc, lChunk, lRead);
        lRemaining -= static_cast<int64_t>(lRead);
    }
    SetPosition(lPosition);
    return lCrc;
}

bool KCrcFile::CheckCrc() {
    return mMode == eREADING && ComputeCrc() == kResidue;
}

bool KCrcFile::Close() {
    bool written = true;
    if (mMode == eWRITING) {
        const uint32_t lTrailer = ~ComputeCrc();
        const unsigned char lBytes[4] = {
            static_cast<unsigned char>(lTrailer >> 24), static_cast<unsigned char>(lTrailer >> 16),
            static_cast<unsigned char>(lTrailer >> 8), static_cast<unsigned char>(lTrailer)};
        written = Write(lBytes, sizeof lBytes) == sizeof lBytes;
    }
    // The base Close stands left of && so that it runs even when the trailer was not written.
    return KChainedFile::Close() && written;
}

}  // namespace rudsdk_20102
