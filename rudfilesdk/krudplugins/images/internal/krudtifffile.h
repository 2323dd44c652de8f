#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_INTERNAL_KRUDTIFFFILE_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_INTERNAL_KRUDTIFFFILE_H

// Internal header of the TIFF functions: an open libtiff file that closes
// on every return, a work block that frees itself, and what both writers
// share.

#include <tiffio.h>
#include <unistd.h>

#include <cstdint>

#include "rudfilesdk/base/kmemory.h"
#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudTiffFile {
public:
    // mode "r" or "w"; Get is null when the file does not open.
    KRudTiffFile(const KString& fileName, const char* mode)
        : mTiff(TIFFOpen(fileName.Buffer(), mode))
    {
    }
    // The file open at descriptor, which closes with this object (at once
    // when libtiff does not take it).
    KRudTiffFile(int descriptor, const KString& fileName, const char* mode)
        : mTiff(TIFFFdOpen(descriptor, fileName.Buffer(), mode))
    {
        if (!mTiff)
            close(descriptor);
    }
    ~KRudTiffFile()
    {
        if (mTiff)
            TIFFClose(mTiff);
    }
    KRudTiffFile(const KRudTiffFile&) = delete;
    KRudTiffFile& operator=(const KRudTiffFile&) = delete;

    TIFF* Get() const { return mTiff; }

private:
    TIFF* mTiff;
};

// A block from KMalloc, freed when it goes; null when size is not positive
// or memory runs out.
class KRudTiffWorkBlock {
public:
    explicit KRudTiffWorkBlock(int size)
        : mBytes(size > 0 ? static_cast<uint8_t*>(KMalloc(static_cast<size_t>(size))) : nullptr)
    {
    }
    ~KRudTiffWorkBlock() { KFree(mBytes); }
    KRudTiffWorkBlock(const KRudTiffWorkBlock&) = delete;
    KRudTiffWorkBlock& operator=(const KRudTiffWorkBlock&) = delete;

    uint8_t* Get() const { return mBytes; }

private:
    uint8_t* mBytes;
};

// The layout tags both writers set: size, samples (with one associated
// alpha for 4), rows per strip, contiguous planes, top-left orientation,
// 72 pixels per inch, a full-resolution image.
void KRudSetTiffLayout(TIFF* tiff, int width, int height, int samples, int rowsPerStrip);
// Writes row index of the image; false, reported to TIFFError, when libtiff
// refuses it.
bool KRudWriteTiffRow(TIFF* tiff, void* row, int index);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_INTERNAL_KRUDTIFFFILE_H
