#include "rudfilesdk/base/kimagefiletype.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace rudsdk_20102 {

namespace {

uint16_t Little16(const unsigned char* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

uint32_t Little32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

bool StartsWith(const unsigned char* head, size_t count, const char* signature, size_t length)
{
    return count >= length && std::memcmp(head, signature, length) == 0;
}

// The header sizes of the BMP versions.
bool IsBmpHeaderSize(uint32_t size)
{
    for (uint32_t known : {12u, 40u, 52u, 56u, 64u, 108u, 124u}) {
        if (size == known)
            return true;
    }
    return false;
}

// A TGA header (18 bytes) that describes an image fileSize bytes can hold.
bool IsTgaHeader(const unsigned char* head, uint64_t fileSize)
{
    const unsigned idLength = head[0];
    const unsigned colorMapType = head[1];
    const unsigned imageType = head[2];
    const unsigned colorMapLength = Little16(head + 5);
    const unsigned colorMapEntryBits = head[7];
    const unsigned width = Little16(head + 12);
    const unsigned height = Little16(head + 14);
    const unsigned pixelBits = head[16];
    const unsigned descriptor = head[17];
    if (colorMapType > 1 || width == 0 || height == 0 || (descriptor & 0xC0) != 0 ||
        (descriptor & 0x0F) > 8)
        return false;
    const bool mapped = imageType == 1 || imageType == 9;
    const bool trueColor = imageType == 2 || imageType == 10;
    const bool gray = imageType == 3 || imageType == 11;
    const bool pixelsFit = mapped ? (pixelBits == 8 || pixelBits == 16)
                          : trueColor ? (pixelBits == 15 || pixelBits == 16 || pixelBits == 24 || pixelBits == 32)
                          : gray && (pixelBits == 8 || pixelBits == 16);
    // A colour-mapped image needs its map; others may carry one unused.
    if (!pixelsFit || (mapped && colorMapType != 1))
        return false;
    uint64_t start = 18 + idLength;
    if (colorMapType == 1) {
        const bool entriesFit = colorMapEntryBits == 15 || colorMapEntryBits == 16 ||
                                colorMapEntryBits == 24 || colorMapEntryBits == 32;
        if (!entriesFit || colorMapLength == 0)
            return false;
        start += uint64_t(colorMapLength) * ((colorMapEntryBits + 7) / 8);
    }
    // Run-length packets hold at least a header byte and one pixel.
    const bool compressed = imageType >= 9;
    const uint64_t pixelBytes = (pixelBits + 7) / 8;
    const uint64_t least = compressed ? 1 + pixelBytes : uint64_t(width) * height * pixelBytes;
    return fileSize >= start + least;
}

}  // namespace

KImageFileType KImageFileGetType(const unsigned char* head, size_t count, uint64_t fileSize)
{
    if (!head)
        return KImageFileType::eNONE;
    if (StartsWith(head, count, "\x89PNG\r\n\x1a\n", 8))
        return KImageFileType::ePNG;
    if (StartsWith(head, count, "\xff\xd8\xff", 3))
        return KImageFileType::eJPEG;
    if (StartsWith(head, count, "GIF87a", 6) || StartsWith(head, count, "GIF89a", 6))
        return KImageFileType::eGIF;
    if (StartsWith(head, count, "II*\0", 4) || StartsWith(head, count, "MM\0*", 4) ||
        StartsWith(head, count, "II+\0", 4) || StartsWith(head, count, "MM\0+", 4))
        return KImageFileType::eTIFF;
    if (StartsWith(head, count, "DDS ", 4) && count >= 8 && Little32(head + 4) == 124)
        return KImageFileType::eDDS;
    if (StartsWith(head, count, "BM", 2) && count >= 18 && IsBmpHeaderSize(Little32(head + 14)))
        return KImageFileType::eBMP;
    if (count >= 18 && IsTgaHeader(head, fileSize))
        return KImageFileType::eTGA;
    return KImageFileType::eNONE;
}

KImageFileType KImageFileGetType(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return KImageFileType::eNONE;
    unsigned char head[kImageFileHeadSize];
    size_t count = 0;
    while (count < sizeof head) {
        const ssize_t got = pread(descriptor, head + count, sizeof head - count, off_t(count));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        count += size_t(got);
    }
    return KImageFileGetType(head, count, uint64_t(status.st_size));
}

}  // namespace rudsdk_20102
