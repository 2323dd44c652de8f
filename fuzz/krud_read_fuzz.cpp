// Reads arbitrary bytes as a field file: open, every section, every field,
// instance and value with every kind of read, nested blocks included.

#include <cstddef>
#include <cstdint>

#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/base/krud.h"
#include "tests/base/krud_walk.h"

namespace {

constexpr int kMaxDepth = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    // The field file reads the input in place, through a fixed memory
    // stream (which never writes past the block).
    rudsdk_20102::KMemoryFile stream;
    if (!stream.SetBuffer(const_cast<uint8_t*>(pData), pSize, false)) return 0;
    rudsdk_20102::KRud rud;
    // With the CRC check, so encrypted inputs reach it as well as the
    // decrypting layer.
    if (rud.ProjectOpenStream(&stream, pSize % 2 == 0)) {
        rud.CheckPassword("");
        krudtest::WalkFile(rud, kMaxDepth);
    }
    rud.ProjectClose();
    return 0;
}
