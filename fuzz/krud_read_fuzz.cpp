// Reads arbitrary bytes as a field file: open, every section, every field,
// instance and value with every kind of read, nested blocks included.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/krud.h"
#include "tests/base/krud_walk.h"

namespace {

// The field file reads through a stream opened on a file, so each input is
// written to a scratch file of this process, which is removed as soon as the
// stream has it open.
const std::string& ScratchPath() {
    static const std::string path = "/tmp/krud_read_fuzz_" + std::to_string(getpid()) + ".rud";
    return path;
}

constexpr int kMaxDepth = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(pData, 1, pSize, file) == pSize;
    if (std::fclose(file) != 0 || !written) return 0;

    rudsdk_20102::KFile stream;
    const bool opened = stream.OpenModeString(ScratchPath().c_str(), "rb");
    std::remove(ScratchPath().c_str());
    if (!opened) return 0;
    rudsdk_20102::KRud rud;
    if (rud.ProjectOpenStream(&stream)) krudtest::WalkFile(rud, kMaxDepth);
    rud.ProjectClose();
    return 0;
}
