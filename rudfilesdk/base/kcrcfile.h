#ifndef RUDFILESDK_BASE_KCRCFILE_H
#define RUDFILESDK_BASE_KCRCFILE_H

// KCrcFile: a chained layer that protects the whole stream below it with a
// CRC-32 trailer.
//
// The CRC is CRC-32/MPEG-2: polynomial 0x04C11DB7, most significant bit
// first, initial value 0xFFFFFFFF, no reflection, no final complement.
// Closing a layer in writing mode appends the complement of the CRC of
// everything in the stream, most significant byte first; the CRC of data
// followed by such a trailer is the constant residue 0xC704DD7B. Computing
// the CRC reads the stream below, so a writing stream must be readable too
// (opened "w+").

#include "rudfilesdk/base/kchainedfile.h"

namespace rudsdk_20102 {

class KCrcFile : public KChainedFile {
public:
    KCrcFile(uint32_t pDataOffset, KChainedFile* pNext, EMode pMode,
             bool pOwnNext);

    // In writing mode: writes the trailer at the current position (the end
    // of the data), then closes as KChainedFile does.
    bool Close() override;

    // CRC of the whole stream below from byte 0, whatever the data offset;
    // the position is restored afterwards.
    uint32_t ComputeCrc();
    // True in reading mode when the stream ends with its valid trailer.
    bool CheckCrc();
};

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_BASE_KCRCFILE_H
