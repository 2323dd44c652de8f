// The encrypted and CRC stream layers against the bare work they wrap,
// measured in the same run.
//
// Encrypted: 4 MiB written in 4 KiB pieces through KEncryptedFile over a
// growable memory stream, then read back in the same pieces, against
// enciphering (deciphering) the same bytes in one nettle call per block
// into a ready buffer. The ratio is what the layer's block cache, its
// bookkeeping and the memory stream below cost over the cipher itself.
//
// CRC: KCrcFile::ComputeCrc over a 4 MiB memory stream against the same
// table-driven CRC over the plain array.

#include <nettle/twofish.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchregistry.h"
#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/kcrcfile.h"
#include "rudfilesdk/base/kencryptedfile.h"
#include "rudfilesdk/base/kmemory.h"

using rudsdk_20102::KChainedFile;
using rudsdk_20102::KCrcFile;
using rudsdk_20102::KEncryptedFile;

namespace {

constexpr size_t kBytes = 4 << 20;
constexpr size_t kPiece = 4096;
constexpr int kRounds = 5;
const unsigned char kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

template <typename Body>
double BestMs(Body&& body) {
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        if (elapsed.count() < best) best = elapsed.count();
    }
    return best;
}

void Report(const char* name, double measured, double floor) {
    std::printf("%-28s %8.2f ms   floor %8.2f ms   ratio %.2f\n", name, measured, floor,
                measured / floor);
}

std::vector<unsigned char> Payload() {
    std::vector<unsigned char> bytes(kBytes);
    for (size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<unsigned char>(i * 131 + (i >> 9));
    return bytes;
}

void BenchEncrypted(const std::vector<unsigned char>& plain) {
    twofish_ctx context;
    twofish128_set_key(&context, kKey);
    std::vector<unsigned char> cipher(kBytes);
    std::vector<unsigned char> back(kBytes);

    const double encipherFloor = BestMs([&] {
        for (size_t at = 0; at < kBytes; at += TWOFISH_BLOCK_SIZE) {
            twofish_encrypt(&context, TWOFISH_BLOCK_SIZE, &cipher[at], &plain[at]);
        }
    });
    const double decipherFloor = BestMs([&] {
        for (size_t at = 0; at < kBytes; at += TWOFISH_BLOCK_SIZE) {
            twofish_decrypt(&context, TWOFISH_BLOCK_SIZE, &back[at], &cipher[at]);
        }
    });

    // The memory stream grows during the first write and is overwritten in
    // place by the later rounds.
    KChainedFile memory(0, nullptr, KChainedFile::eCLOSED, false);
    memory.OpenMemory(nullptr, 0, true);
    const double writing = BestMs([&] {
        memory.SetPosition(0);
        KEncryptedFile layer(kKey, 0, &memory, KChainedFile::eWRITING, false);
        for (size_t at = 0; at < kBytes; at += kPiece) layer.Write(&plain[at], kPiece);
    });
    const double reading = BestMs([&] {
        memory.SetPosition(0);
        KEncryptedFile layer(kKey, 0, &memory, KChainedFile::eREADING, false);
        for (size_t at = 0; at < kBytes; at += kPiece) layer.Read(&back[at], kPiece);
    });
    const bool same = back == plain;
    size_t size = 0;
    rudsdk_20102::KFree(memory.GetMemoryBuffer(&size));
    memory.Close();

    Report("encrypted write 4 MiB", writing, encipherFloor);
    Report("encrypted read 4 MiB", reading, decipherFloor);
    if (!same) std::printf("encrypted round trip FAILED\n");
}

void BenchCrc(std::vector<unsigned char>& bytes) {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t entry = i << 24;
        for (int bit = 0; bit < 8; ++bit) entry = (entry & 0x80000000u) ? (entry << 1) ^ 0x04C11DB7 : entry << 1;
        table[i] = entry;
    }
    volatile uint32_t floorCrc = 0;
    const double floor = BestMs([&] {
        uint32_t crc = 0xFFFFFFFF;
        for (unsigned char byte : bytes) crc = (crc << 8) ^ table[(crc >> 24) ^ byte];
        floorCrc = crc;
    });

    KChainedFile memory(0, nullptr, KChainedFile::eCLOSED, false);
    memory.OpenMemory(bytes.data(), bytes.size(), false);
    KCrcFile layer(0, &memory, KChainedFile::eREADING, false);
    uint32_t layerCrc = 0;
    const double measured = BestMs([&] { layerCrc = layer.ComputeCrc(); });
    Report("CRC of 4 MiB", measured, floor);
    if (layerCrc != floorCrc) std::printf("CRC mismatch FAILED\n");
}

}  // namespace

RUD_BENCHMARK("kstreams") {
    std::vector<unsigned char> bytes = Payload();
    BenchEncrypted(bytes);
    BenchCrc(bytes);
    return 0;
}
