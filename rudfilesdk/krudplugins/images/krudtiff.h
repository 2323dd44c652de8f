#ifndef RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDTIFF_H
#define RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDTIFF_H

// TIFF input and output, the one picture file format the SDK handles itself.
//
// Two pairs: one moves pixels between a TIFF file and an image buffer (the
// form in which the RUD readers and writers handle embedded media), the
// other between a TIFF file and an image object (KRudImage::ReadFile and
// KRudImage::WriteFile). Every function reports failure through its
// result; the reason goes to libtiff's error handler (TIFFError), which
// also reports libtiff's own complaints.

#include <cstdint>

#include "rudfilesdk/base/kstring.h"

namespace rudsdk_20102 {

class KRudImage;
class KRudImageBuffer;

// Compression modes of WriteImageAsTiff.
enum ERudTiffCompression { eTIFF_NONE = 0, eTIFF_LZW = 1, eTIFF_JPEG = 2 };

// The most pixels ReadTiffIntoImageBuffer decodes unless told otherwise.
constexpr int64_t kRudTiffDefaultMaxPixels = 256000000;

// Reads an 8-bit, contiguous RGB (3 samples, or 4 with alpha) or YCbCr
// (3 samples, horizontal subsampling 1 or 2, vertical 1) strip file into
// buffer, which owns the new block: RGB keeps the file's samples, YCbCr
// becomes (Y, Cb, Cr) bytes per pixel. Rows land in file order. With
// deleteFile the file is removed after a successful read, and only then.
//
// The size a file declares is checked before any pixel block is made: an
// image of more than maxPixels pixels, or one whose block would not fit an
// int, is refused, and so is one whose strips claim more bytes than the
// file holds or, uncompressed, fewer than their rows need. oversized, when
// given, tells such a refusal from the other failures.
bool ReadTiffIntoImageBuffer(const KString& fileName, KRudImageBuffer* buffer, bool deleteFile,
                             int64_t maxPixels = kRudTiffDefaultMaxPixels,
                             bool* oversized = nullptr);
// Writes the buffer's pixels with 8 bits per sample, one row per strip,
// Deflate-compressed when compress is set; YCbCr buffers as photometric
// YCbCr without subsampling, 4 components with an associated alpha.
bool WriteImageBufferAsTiff(const KString& fileName, bool compress, KRudImageBuffer* buffer);
// The same into the file open for reading and writing at descriptor (a
// file made new for it), which is closed in every case; fileName only
// names it in libtiff's messages.
bool WriteImageBufferAsTiff(int descriptor, const KString& fileName, bool compress,
                            KRudImageBuffer* buffer);

// Reads any TIFF file libtiff can decode into image as 8-bit RGBA of the
// file's size, top row first. An image of more than
// kRudTiffDefaultMaxPixels pixels is refused, and so is one whose rows take
// more than 16 bytes a pixel (eight samples of 16 bits): libtiff decodes a
// whole strip of those rows at once.
bool ReadTiffIntoImage(KRudImage* image, const KString& fileName);
// Writes image as RGB or RGBA (BGR orders are turned round) with 8 or 16
// bits per sample; float images are refused. compressionMode is an
// ERudTiffCompression; quality applies to JPEG.
bool WriteImageAsTiff(const KString& fileName, KRudImage* image, int compressionMode, int quality);

// Row routines of the buffer reader. UnpackYCbCrRow turns data units of
// groupSize luma bytes followed by Cb and Cr into width (Y, Cb, Cr) pixels;
// the source holds ceil(width / groupSize) units. CopyTiffRow copies
// width x samplesPerPixel bytes.
void UnpackYCbCrRow(uint8_t* destination, int groupSize, const uint8_t* source, int width);
void CopyTiffRow(int width, uint8_t* destination, int samplesPerPixel, const uint8_t* source);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_KRUDPLUGINS_IMAGES_KRUDTIFF_H
