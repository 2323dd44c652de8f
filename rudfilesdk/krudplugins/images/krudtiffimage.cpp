// TIFF files to and from image objects.

#include <climits>
#include <cstring>

#include "rudfilesdk/krudplugins/images/internal/krudimageblocksize.h"
#include "rudfilesdk/krudplugins/images/internal/krudtifffile.h"
#include "rudfilesdk/krudplugins/images/krudimage.h"
#include "rudfilesdk/krudplugins/images/krudtiff.h"

namespace rudsdk_20102 {

namespace {

const char kReadModule[] = "ReadTiffIntoImage";
const char kWriteModule[] = "WriteImageAsTiff";

// The most bytes a pixel may take in the file's rows: eight samples of 16
// bits, beyond the richest layout the RGBA decoding knows (CMYK and alpha).
// A strip decodes in those rows before it becomes RGBA.
constexpr uint64_t kMaxFileBytesPerPixel = 16;

// libtiff's packed ABGR words to R, G, B, A bytes, in place.
void UnpackRgbaWords(uint8_t* pixels, int count)
{
    for (int pixel = 0; pixel < count; ++pixel, pixels += 4) {
        uint32_t word;
        std::memcpy(&word, pixels, sizeof word);
        pixels[0] = uint8_t(TIFFGetR(word));
        pixels[1] = uint8_t(TIFFGetG(word));
        pixels[2] = uint8_t(TIFFGetB(word));
        pixels[3] = uint8_t(TIFFGetA(word));
    }
}

bool ReadRgbaStrips(TIFF* tiff, KRudImage& image)
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowsPerStrip = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // The image takes 4 bytes a pixel before any strip is decoded: a few
    // bytes of tags must not claim gigabytes.
    if (uint64_t(width) * height > uint64_t(kRudTiffDefaultMaxPixels)) {
        TIFFError(kReadModule, "an image of %u x %u pixels is larger than allowed",
                  unsigned(width), unsigned(height));
        return false;
    }
    // Nor may they declare rows of thousands of samples a pixel, which
    // libtiff would allocate whole for each strip.
    const int64_t scanline = TIFFScanlineSize64(tiff);
    if (uint64_t(scanline) > uint64_t(width) * kMaxFileBytesPerPixel) {
        TIFFError(kReadModule, "rows of %lld bytes for %u pixels take more than %u bytes a pixel",
                  static_cast<long long>(scanline), unsigned(width),
                  unsigned(kMaxFileBytesPerPixel));
        return false;
    }
    // Strips are decoded one at a time; a strip never holds more rows than
    // the image, whatever the file says.
    const uint32_t blockRows = rowsPerStrip < height ? rowsPerStrip : height;
    const int blockBytes = KRudImageBlockSize(blockRows, width, 4);
    if (blockBytes < 0 || height > INT_MAX) {
        TIFFError(kReadModule, "no work block for %u x %u pixels, %u rows per strip",
                  unsigned(width), unsigned(height), unsigned(rowsPerStrip));
        return false;
    }
    KRudTiffWorkBlock block(blockBytes);
    if (!block.Get()) {
        TIFFError(kReadModule, "no work block of %d bytes", blockBytes);
        return false;
    }

    image.Init(KRudImageFormat(KRudImageFormat::e8BIT, KRudImageFormat::eRGBA), int(width),
               int(height));
    const bool hasPixels = image.GetWritePixels() != nullptr;
    image.ReleaseWritePixels();
    if (!hasPixels) {
        TIFFError(kReadModule, "the image has no pixels of %u x %u", unsigned(width),
                  unsigned(height));
        return false;
    }

    KRudImageRegion row;
    row.mWidth = int(width);
    row.mHeight = 1;
    for (uint64_t first = 0; first < height; first += rowsPerStrip) {
        if (!TIFFReadRGBAStrip(tiff, uint32_t(first), reinterpret_cast<uint32_t*>(block.Get()))) {
            TIFFError(kReadModule, "the strip of row %u does not decode", unsigned(first));
            return false;
        }
        // The strip's rows come bottom-up.
        const uint64_t rows = height - first < blockRows ? height - first : blockRows;
        UnpackRgbaWords(block.Get(), int(rows * width));
        for (uint64_t k = 0; k < rows; ++k) {
            row.mPixels = block.Get() + k * width * 4;
            KRudImage::CopyRegionToImage(image, 0, int(first + rows - 1 - k), row, 0, 0, int(width),
                                         1);
        }
    }
    return true;
}

}  // namespace

bool ReadTiffIntoImage(KRudImage* image, const KString& fileName)
{
    if (!image)
        return false;
    KRudTiffFile file(fileName, "r");
    return file.Get() && ReadRgbaStrips(file.Get(), *image);
}

bool WriteImageAsTiff(const KString& fileName, KRudImage* image, int compressionMode, int quality)
{
    if (!image)
        return false;
    KRudTiffFile file(fileName, "w");
    TIFF* tiff = file.Get();
    if (!tiff)
        return false;

    const KRudImageFormat format = image->GetFormat();
    const int width = image->mWidth.Get();
    const int height = image->mHeight.Get();
    const bool alpha = format.mPixelEncoding == KRudImageFormat::eRGBA ||
                       format.mPixelEncoding == KRudImageFormat::eBGRA;
    // JPEG strips hold whole 8-row blocks.
    KRudSetTiffLayout(tiff, width, height, alpha ? 4 : 3, compressionMode == eTIFF_JPEG ? 8 : 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    if (compressionMode == eTIFF_LZW) {
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    } else if (compressionMode == eTIFF_JPEG) {
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, quality);
    } else {
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    }
    if (format.mComponentEncoding == KRudImageFormat::e8BIT) {
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    } else if (format.mComponentEncoding == KRudImageFormat::e16BIT) {
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    } else {
        TIFFError(kWriteModule, "only 8- and 16-bit images are written");
        return false;
    }

    KRudImageRegion row;
    row.mFormat = KRudImageFormat(format.mComponentEncoding,
                                  alpha ? KRudImageFormat::eRGBA : KRudImageFormat::eRGB);
    row.mWidth = width;
    row.mHeight = 1;
    KRudTiffWorkBlock rowBlock(KRudImageBlockSize(width, KRudImage::GetPixelSize(row.mFormat), 1));
    row.mPixels = rowBlock.Get();
    for (int index = 0; index < height; ++index) {
        if (!KRudImage::CopyImageToRegion(row, 0, 0, *image, 0, index, width, 1)) {
            TIFFError(kWriteModule, "the image has no pixels for row %d", index);
            return false;
        }
        if (!KRudWriteTiffRow(tiff, row.mPixels, index))
            return false;
    }
    return true;
}

}  // namespace rudsdk_20102
