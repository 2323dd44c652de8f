#ifndef TESTS_ANIMATION_KFCURVE_RUD_SUPPORT_H
#define TESTS_ANIMATION_KFCURVE_RUD_SUPPORT_H

// Field files in memory for the curve storage tests: one is written by a
// function and opened again for reading.

#include <cstring>
#include <functional>
#include <vector>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kmemoryfile.h"
#include "rudfilesdk/base/krud.h"

namespace kfcurvetest {

using rudsdk_20102::KRud;

// The bytes of a field file (version 6100) whose main section pWrite
// fills.
inline std::vector<unsigned char> MakeFieldFile(bool pBinary, const std::function<void(KRud&)>& pWrite) {
    KRud rud;
    void* block = nullptr;
    size_t size = 0;
    if (!rud.ProjectCreateFile(nullptr, 6100, pBinary) || !rud.ProjectWriteHeader()) return {};
    pWrite(rud);
    rud.ProjectClose(&block, &size);
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(block), static_cast<unsigned char*>(block) + size);
    rudsdk_20102::KFree(block);
    return bytes;
}

// A field file opened from bytes, its main section ready to read.
class OpenedFieldFile {
public:
    explicit OpenedFieldFile(std::vector<unsigned char> pBytes) : mBytes(std::move(pBytes)) {
        mOpened = !mBytes.empty() && mStream.SetBuffer(mBytes.data(), mBytes.size(), false) &&
                  mRud.ProjectOpenStream(&mStream);
    }
    ~OpenedFieldFile() { mRud.ProjectClose(); }
    bool IsOpened() const { return mOpened; }
    KRud& Rud() { return mRud; }

private:
    std::vector<unsigned char> mBytes;
    rudsdk_20102::KMemoryFile mStream;
    KRud mRud;
    bool mOpened = false;
};

}  // namespace kfcurvetest

#endif  // TESTS_ANIMATION_KFCURVE_RUD_SUPPORT_H
