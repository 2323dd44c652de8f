// TIFF files to and from image buffers, the form of embedded media.

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "rudfilesdk/base/kfile.h"
#include "rudfilesdk/krudplugins/images/internal/krudimageblocksize.h"
#include "rudfilesdk/krudplugins/images/internal/krudtifffile.h"
#include "rudfilesdk/krudplugins/images/krudimagebuffer.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"

namespace rudsdk_20102 {

namespace {

const char kReadModule[] = "ReadTiffIntoImageBuffer";

// The file's layout, as far as the buffer reader takes it.
struct StripLayout {
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint16_t mSamples = 0;
    // libtiff's default for an absent tag is the largest 32-bit value, meaning one strip for the
    // whole image; ReadStrips cuts it down to the height.
    uint32_t mRowsPerStrip = 0;
    bool mYCbCr = false;
    uint16_t mGroupSize = 1;  // luma bytes per YCbCr data unit
};

// Reads and checks the tags; false, reported, for a layout the reader does
// not take.
bool ReadStripLayout(TIFF* tiff, StripLayout& layout)
{
    uint16_t bits = 0;
    uint16_t planes = 0;
    uint16_t photometric = 0;
    // Width and height have no default in libtiff: an absent tag leaves the 0 set above, which the
    // last check of this function refuses.
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.mWidth);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.mHeight);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.mSamples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planes);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &layout.mRowsPerStrip);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        TIFFError(kReadModule, "no photometric interpretation");
        return false;
    }
    if (TIFFIsTiled(tiff)) {
        TIFFError(kReadModule, "tiled files are not read, only strips");
        return false;
    }
    if (bits != 8) {
        TIFFError(kReadModule, "%u bits per sample; only 8 are read", unsigned(bits));
        return false;
    }
    if (planes != PLANARCONFIG_CONTIG) {
        TIFFError(kReadModule, "samples in separate planes are not read");
        return false;
    }
    if (photometric == PHOTOMETRIC_YCBCR) {
        // Absent subsampling means 2 x 2, which is refused with the rest.
        uint16_t horizontal = 0;
        uint16_t vertical = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &horizontal, &vertical);
        if ((horizontal != 1 && horizontal != 2) || vertical != 1) {
            TIFFError(kReadModule, "YCbCr subsampling %u x %u; only 1 or 2 x 1 is read",
                      unsigned(horizontal), unsigned(vertical));
            return false;
        }
        if (layout.mSamples != 3) {
            TIFFError(kReadModule, "YCbCr with %u samples per pixel; 3 are read",
                      unsigned(layout.mSamples));
            return false;
        }
        layout.mYCbCr = true;
        // A unit is this many luma bytes plus one Cb and one Cr, so 3 bytes for subsampling 1 and
        // 4 bytes for subsampling 2.
        layout.mGroupSize = horizontal;
    } else if (photometric == PHOTOMETRIC_RGB) {
        if (layout.mSamples != 3 && layout.mSamples != 4) {
            TIFFError(kReadModule, "RGB with %u samples per pixel; 3 or 4 are read",
                      unsigned(layout.mSamples));
            return false;
        }
    } else {
        TIFFError(kReadModule, "photometric interpretation %u; only RGB and YCbCr are read",
                  unsigned(photometric));
        return false;
    }
    // Later code relies on all three being positive; with 0 rows per strip the strip loop in
    // ReadStrips would not advance.
    if (layout.mWidth == 0 || layout.mHeight == 0 || layout.mRowsPerStrip == 0) {
        TIFFError(kReadModule, "an image of %u x %u pixels, %u rows per strip",
                  unsigned(layout.mWidth), unsigned(layout.mHeight),
                  unsigned(layout.mRowsPerStrip));
        return false;
    }
    return true;
}

// Bytes of one row of the file's pixel data.
int64_t SourceRowBytes(const StripLayout& layout)
{
    if (!layout.mYCbCr)
        return int64_t(layout.mWidth) * layout.mSamples;
    // Rounds up, because a partly used last unit is still stored whole: 5 pixels in groups of 2
    // take 3 units of 4 bytes, 12 bytes in all.
    const int64_t units = (int64_t(layout.mWidth) + layout.mGroupSize - 1) / layout.mGroupSize;
    return units * (layout.mGroupSize + 2);
}

// The bytes of the file open in tiff; 0 when they cannot be told.
uint64_t FileBytes(TIFF* tiff)
{
    // A result of 0 makes CheckDeclaredSize refuse any strip that claims bytes, so a file of
    // unknown size is not decoded.
    struct stat status;
    return fstat(TIFFFileno(tiff), &status) == 0 && status.st_size > 0
               ? uint64_t(status.st_size)
               : 0;
}

// Whether the image the tags declare may be decoded: not more than
// maxPixels pixels in a block an int addresses, strips that claim no more
// bytes than the file holds and, uncompressed, hold every row they cover.
// False, reported, for an image beyond that.
bool CheckDeclaredSize(TIFF* tiff, const StripLayout& layout, int components, int64_t stride,
                       int64_t maxPixels)
{
    // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass the limit. A
    // negative maxPixels counts as 0, which refuses every image that reaches this point.
    const uint64_t pixels = uint64_t(layout.mWidth) * layout.mHeight;
    if (pixels > uint64_t(maxPixels < 0 ? 0 : maxPixels) ||
        KRudImageBlockSize(layout.mWidth, layout.mHeight, components) < 0) {
        TIFFError(kReadModule, "an image of %u x %u pixels is larger than allowed",
                  unsigned(layout.mWidth), unsigned(layout.mHeight));
        return false;
    }
    const uint64_t fileBytes = FileBytes(tiff);
    uint64_t stripBytes = 0;
    // The claims are summed and compared after each strip, so the loop ends at the first one that
    // exceeds the file. Strips that point at the same bytes still count separately.
    for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff); ++strip) {
        int error = 0;
        stripBytes += TIFFGetStrileByteCountWithErr(tiff, strip, &error);
        if (error || stripBytes > fileBytes) {
            TIFFError(kReadModule, "the strips claim more than the file's %llu bytes",
                      static_cast<unsigned long long>(fileBytes));
            return false;
        }
    }
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    // Only uncompressed data has a known minimum: 10 rows of 300 bytes need 3000. Compressed
    // strips may be far shorter, and a shortage there shows when the strip is decoded.
    if (compression == COMPRESSION_NONE && uint64_t(stride) * layout.mHeight > stripBytes) {
        TIFFError(kReadModule, "uncompressed strips of %llu bytes hold fewer than %u rows",
                  static_cast<unsigned long long>(stripBytes), unsigned(layout.mHeight));
        return false;
    }
    return true;
}

// Goes from tags to size checks to allocation to decoding, so that no block is made from unchecked
// numbers. After a failed decode the buffer already has its new size and perhaps some rows; its
// content counts only when the result is true.
bool ReadStrips(TIFF* tiff, KRudImageBuffer& buffer, int64_t maxPixels, bool& oversized)
{
    StripLayout layout;
    if (!ReadStripLayout(tiff, layout))
        return false;

    const int components = layout.mYCbCr ? 3 : layout.mSamples;
    const int64_t stride = TIFFScanlineSize64(tiff);
    if (!CheckDeclaredSize(tiff, layout, components, stride, maxPixels)) {
        // Set for every refusal by CheckDeclaredSize, including strip byte counts that do not fit
        // the file, but not for an unsupported layout.
        oversized = true;
        return false;
    }
    // Rows lie a scanline apart in a strip; a scanline must hold its pixels.
    const uint32_t rowsPerStrip =
        layout.mRowsPerStrip < layout.mHeight ? layout.mRowsPerStrip : layout.mHeight;
    // The work block holds one full strip and is reused for each; a negative size means it would
    // not fit an int.
    const int stripBytes = KRudImageBlockSize(stride, rowsPerStrip, 1);
    // Without the first test, the row routines below could read past the end of a row that is
    // shorter than its pixels need.
    if (stride < SourceRowBytes(layout) || stripBytes < 0) {
        TIFFError(kReadModule, "a scanline of %lld bytes does not suit its pixels",
                  static_cast<long long>(stride));
        return false;
    }
    if (!buffer.Allocate(int(layout.mWidth), int(layout.mHeight), true,
                         layout.mYCbCr ? KRudImageBuffer::eYCBCR : KRudImageBuffer::eRGB,
                         int8_t(components))) {
        TIFFError(kReadModule, "no pixel block for %u x %u pixels of %d bytes",
                  unsigned(layout.mWidth), unsigned(layout.mHeight), components);
        return false;
    }
    KRudTiffWorkBlock strip(stripBytes);
    if (!strip.Get()) {
        TIFFError(kReadModule, "no work block of %d bytes", stripBytes);
        return false;
    }

    const size_t destinationRowBytes = size_t(layout.mWidth) * size_t(components);
    uint8_t* destination = buffer.GetPixels();
    // The last strip may be shorter: 10 rows at 4 per strip are read as 4, 4 and 2. The sum in
    // first cannot wrap, because the size check has already kept the height within an int.
    for (uint32_t first = 0; first < layout.mHeight; first += rowsPerStrip) {
        const uint32_t rows =
            rowsPerStrip < layout.mHeight - first ? rowsPerStrip : layout.mHeight - first;
        const tmsize_t wanted = tmsize_t(rows) * stride;
        const tmsize_t got =
            TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, first, 0), strip.Get(), wanted);
        // This covers libtiff's error result of -1 as well as a strip that ends early, so no row
        // is taken from bytes that were not decoded.
        if (got < wanted) {
            TIFFError(kReadModule, "the strip of row %u holds fewer than its %u rows",
                      unsigned(first), unsigned(rows));
            return false;
        }
        // The destination runs on across strips with its rows packed tightly, while the source
        // steps by stride, which may be longer than the pixels in it.
        for (uint32_t row = 0; row < rows; ++row, destination += destinationRowBytes) {
            const uint8_t* source = strip.Get() + size_t(row) * size_t(stride);
            if (layout.mYCbCr)
                UnpackYCbCrRow(destination, layout.mGroupSize, source, int(layout.mWidth));
            else
                CopyTiffRow(int(layout.mWidth), destination, layout.mSamples, source);
        }
    }
    return true;
}

bool HasPixelsToWrite(const KRudImageBuffer* buffer)
{
    // An image of no height passes without a pixel block, as the row loop will then not touch one.
    return buffer && buffer->IsValid() && (buffer->GetHeight() <= 0 || buffer->GetPixels());
}

// The buffer's pixels into the file open in tiff; false when there is none
// or libtiff refuses a row.
bool WritePixels(TIFF* tiff, bool compress, const KRudImageBuffer& buffer)
{
    if (!tiff)
        return false;
    const int width = buffer.GetWidth();
    const int height = buffer.GetHeight();
    const int components = buffer.GetComponents();
    // All tags are set before the first row, because libtiff fixes the layout when writing begins.
    KRudSetTiffLayout(tiff, width, height, components, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION,
                 compress ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    if (buffer.GetColorFormat() == KRudImageBuffer::eYCBCR) {
        // One (Y, Cb, Cr) per pixel; without the tag readers assume 2 x 2.
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
    } else {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    // Rows in the buffer are packed without padding, so row n starts at n x rowBytes; size_t keeps
    // that offset from overflowing an int.
    const size_t rowBytes = size_t(width) * size_t(components);
    for (int row = 0; row < height; ++row)
        if (!KRudWriteTiffRow(tiff, buffer.GetPixels() + size_t(row) * rowBytes, row))
            return false;
    return true;
}

}  // namespace

// Gives each pixel its own luma and repeats the unit's chroma. With groupSize 2 and width 3, the
// source Y0 Y1 Cb Cr Y2 Y3 Cb' Cr' becomes (Y0, Cb, Cr), (Y1, Cb, Cr), (Y2, Cb', Cr'), and Y3 is
// dropped as padding.
void UnpackYCbCrRow(uint8_t* destination, int groupSize, const uint8_t* source, int width)
{
    // A group size of 0 would keep the pixel loop from advancing.
    if (groupSize < 1)
        return;
    for (int pixel = 0; pixel < width; pixel += groupSize, source += groupSize + 2) {
        const int count = width - pixel < groupSize ? width - pixel : groupSize;
        for (int luma = 0; luma < count; ++luma, destination += 3) {
            destination[0] = source[luma];
            destination[1] = source[groupSize];
            destination[2] = source[groupSize + 1];
        }
    }
}

void CopyTiffRow(int width, uint8_t* destination, int samplesPerPixel, const uint8_t* source)
{
    // The two rows must not overlap, as memcpy requires.
    std::memcpy(destination, source, size_t(width) * size_t(samplesPerPixel));
}

bool ReadTiffIntoImageBuffer(const KString& fileName, KRudImageBuffer* buffer, bool deleteFile,
                             int64_t maxPixels, bool* oversized)
{
    bool refused = false;
    bool read = false;
    // The block limits the file object's life, so that it is gone before the file may be removed
    // below.
    if (buffer) {
        KRudTiffFile file(fileName, "r");
        read = file.Get() && ReadStrips(file.Get(), *buffer, maxPixels, refused);
    }
    // Written on every path, so the caller need not set it beforehand; a null buffer or a file
    // that does not open gives false.
    if (oversized)
        *oversized = refused;
    if (read && deleteFile)
        KFileRemove(fileName);
    return read;
}

bool WriteImageBufferAsTiff(const KString& fileName, bool compress, KRudImageBuffer* buffer)
{
    // Tested before the file is opened for writing, so a buffer with nothing to write leaves a
    // file already at that name untouched.
    if (!HasPixelsToWrite(buffer))
        return false;
    KRudTiffFile file(fileName, "w");
    return WritePixels(file.Get(), compress, *buffer);
}

bool WriteImageBufferAsTiff(int descriptor, const KString& fileName, bool compress,
                            KRudImageBuffer* buffer)
{
    // No file object holds the descriptor yet, so this path has to close it itself; a negative one
    // was never open.
    if (!HasPixelsToWrite(buffer)) {
        if (descriptor >= 0)
            close(descriptor);
        return false;
    }
    KRudTiffFile file(descriptor, fileName, "w");
    return WritePixels(file.Get(), compress, *buffer);
}

}  // namespace rudsdk_20102
