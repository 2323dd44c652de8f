// Reads arbitrary bytes as a field file: open, every section, every field,
// instance and value with every kind of read, nested blocks included. The
// same bytes are then read from a disk file, through the disk stream's own
// buffer, which must give what the memory stream gave.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/base/krud.h"
#include "tests/base/krud_walk.h"

namespace {

constexpr int kMaxDepth = 32;

std::string gPath;

void RemoveFile() {
    std::remove(gPath.c_str());
}

// The walk's sum and the error it left; -2 for a file that did not open.
struct Outcome {
    unsigned mSum = 0;
    int mError = -2;
    bool operator!=(const Outcome& pOther) const {
        return mSum != pOther.mSum || mError != pOther.mError;
    }
};

Outcome Walk(rudsdk_20102::KFile& pStream, bool pCheckCrc) {
    Outcome outcome;
    rudsdk_20102::KRud rud;
    if (rud.ProjectOpenStream(&pStream, pCheckCrc)) {
        rud.CheckPassword("");
        outcome.mSum = krudtest::WalkFile(rud, kMaxDepth);
        outcome.mError = rud.GetLastErrorID();
    }
    rud.ProjectClose();
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = getenv("TMPDIR");
    gPath = std::string(folder && *folder ? folder : "/tmp") + "/krud_read_fuzz_" +
            std::to_string(getpid()) + ".rud";
    atexit(RemoveFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    // With the CRC check, so encrypted inputs reach it as well as the
    // decrypting layer.
    const bool checkCrc = pSize % 2 == 0;
    // The field file reads the input in place, through a fixed memory
    // stream (which never writes past the block).
    rudsdk_20102::KMemoryFile memory;
    if (!memory.SetBuffer(const_cast<uint8_t*>(pData), pSize, false)) return 0;
    const Outcome fromMemory = Walk(memory, checkCrc);

    FILE* file = fopen(gPath.c_str(), "wb");
    if (!file) return 0;
    const bool written = fwrite(pData, 1, pSize, file) == pSize;
    if (fclose(file) != 0 || !written) return 0;
    rudsdk_20102::KFile disk;
    if (!disk.OpenModeString(gPath.c_str(), "rb")) return 0;
    if (Walk(disk, checkCrc) != fromMemory) abort();
    return 0;
}
