// Reads arbitrary bytes as a field file: open, every section, every field,
// instance and value with every kind of read, nested blocks included. The
// same bytes are then written to a disk file and read from it, through the
// disk stream's own buffer: the file must hold the bytes, and its reading
// must give what the memory stream gave.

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

// Writes the input to the disk file through the disk stream's buffer, as a
// field-file writer does: pieces of sizes taken from the input, some larger
// than the buffer, and now and then a step back to write an earlier piece
// again before going on. The file must then hold the input exactly.
bool WriteInPieces(const uint8_t* pData, size_t pSize) {
    rudsdk_20102::KFile file;
    if (!file.OpenModeString(gPath.c_str(), "w+b")) return false;
    size_t done = 0;
    size_t previous = 0;
    for (size_t piece = 0; done < pSize; ++piece) {
        const uint8_t seed = pData[done];
        const size_t wanted = seed == 0xFF ? 70000 : 1 + seed * 37u % 600;
        const size_t count = wanted < pSize - done ? wanted : pSize - done;
        if (file.Write(pData + done, count) != count) abort();
        if (piece % 3 == 2) {
            file.SetPosition(static_cast<int64_t>(previous));
            if (file.Write(pData + previous, done - previous) != done - previous) abort();
        }
        previous = done;
        done += count;
        file.SetPosition(static_cast<int64_t>(done));
    }
    if (file.Tell() != static_cast<int64_t>(pSize) || !file.Close()) abort();
    FILE* written = fopen(gPath.c_str(), "rb");
    if (!written) return false;
    std::string bytes(pSize + 1, '\0');
    const size_t read = fread(bytes.data(), 1, bytes.size(), written);
    fclose(written);
    if (read != pSize || bytes.compare(0, pSize, reinterpret_cast<const char*>(pData), pSize) != 0) {
        abort();
    }
    return true;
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

    if (!WriteInPieces(pData, pSize)) return 0;
    rudsdk_20102::KFile disk;
    if (!disk.OpenModeString(gPath.c_str(), "rb")) return 0;
    if (Walk(disk, checkCrc) != fromMemory) abort();
    return 0;
}
