#include "rudfilesdk/base/kimagefiletype.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "rudfilesdk/base/kconfinedfile.h"

namespace rudsdk_20102 {

namespace {

uint16_t Load16(const unsigned char* bytes, bool bigEndian)
{
    return bigEndian ? uint16_t(bytes[0] << 8 | bytes[1]) : uint16_t(bytes[0] | bytes[1] << 8);
}

uint32_t Load32(const unsigned char* bytes, bool bigEndian)
{
    const uint32_t first = Load16(bytes, bigEndian);
    const uint32_t second = Load16(bytes + 2, bigEndian);
    return bigEndian ? first << 16 | second : second << 16 | first;
}

uint64_t Load64(const unsigned char* bytes, bool bigEndian)
{
    const uint64_t first = Load32(bytes, bigEndian);
    const uint64_t second = Load32(bytes + 4, bigEndian);
    return bigEndian ? first << 32 | second : second << 32 | first;
}

uint16_t Little16(const unsigned char* bytes) { return Load16(bytes, false); }
uint32_t Little32(const unsigned char* bytes) { return Load32(bytes, false); }
uint32_t Big32(const unsigned char* bytes) { return Load32(bytes, true); }

bool IsOneOf(unsigned value, std::initializer_list<unsigned> known)
{
    return std::find(known.begin(), known.end(), value) != known.end();
}

// The bytes of the file examined, taken where a check asks for them: from
// memory, or from a descriptor through a window of one page, so that a walk
// over a header's segments reads each page once.
class KImageBytes {
public:
    KImageBytes(const unsigned char* bytes, size_t count) : mMemory(bytes), mSize(count) {}
    KImageBytes(int descriptor, uint64_t size) : mDescriptor(descriptor), mSize(size) {}

    uint64_t Size() const { return mSize; }
    // The count bytes at offset (at most a window's), valid until the next
    // call; null unless all of them are in the file and could be read.
    const unsigned char* At(uint64_t offset, size_t count)
    {
        if (count > sizeof mWindow || offset > mSize || count > mSize - offset)
            return nullptr;
        if (mMemory)
            return mMemory + offset;
        if (offset < mWindowStart || offset - mWindowStart + count > mWindowCount)
            Fill(offset);
        return offset >= mWindowStart && offset - mWindowStart + count <= mWindowCount
                   ? mWindow + (offset - mWindowStart)
                   : nullptr;
    }

private:
    void Fill(uint64_t offset)
    {
        mWindowStart = offset;
        mWindowCount = 0;
        const size_t wanted = size_t(std::min<uint64_t>(sizeof mWindow, mSize - offset));
        while (mWindowCount < wanted) {
            const ssize_t got = pread(mDescriptor, mWindow + mWindowCount, wanted - mWindowCount,
                                      off_t(offset + mWindowCount));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            mWindowCount += size_t(got);
        }
    }

    const unsigned char* mMemory = nullptr;
    int mDescriptor = -1;
    uint64_t mSize;
    unsigned char mWindow[4096];
    uint64_t mWindowStart = 0;
    size_t mWindowCount = 0;
};

bool IsPngDepth(unsigned colorType, unsigned depth)
{
    switch (colorType) {
    case 0: return IsOneOf(depth, {1, 2, 4, 8, 16});  // grey
    case 3: return IsOneOf(depth, {1, 2, 4, 8});      // palette
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// The IHDR chunk that must follow the signature.
bool IsPng(KImageBytes& file)
{
    const unsigned char* chunk = file.At(8, 25);
    if (!chunk || Big32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0)
        return false;
    const unsigned char* header = chunk + 8;
    const uint32_t width = Big32(header);
    const uint32_t height = Big32(header + 4);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        !IsPngDepth(header[9], header[8]) || header[10] != 0 || header[11] != 0 || header[12] > 1)
        return false;
    return Big32(header + 13) == crc32(0, chunk + 4, 17);
}

// The frame header's fields after its length word: precision, height (0
// when a later marker gives it), width, components.
bool IsJpegFrame(KImageBytes& file, uint64_t at, unsigned length)
{
    if (length < 6 || length > 6 + 3 * 255)
        return false;
    const unsigned char* frame = file.At(at, length);
    if (!frame)
        return false;
    const unsigned precision = frame[0];
    const unsigned width = Load16(frame + 3, true);
    const unsigned components = frame[5];
    if (precision < 2 || precision > 16 || width == 0 || components == 0 || length != 6 + 3 * components)
        return false;
    for (unsigned c = 0; c < components; ++c) {
        const unsigned sampling = frame[6 + 3 * c + 1];
        const unsigned horizontal = sampling >> 4;
        const unsigned vertical = sampling & 0x0F;
        if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4 || frame[6 + 3 * c + 2] > 3)
            return false;
    }
    return true;
}

// The segments after the start of image, up to the start of frame. Real
// files put a few dozen before it (application data, tables, comments);
// the walk gives up long past that.
bool IsJpeg(KImageBytes& file)
{
    constexpr int kMostMarkers = 4096;
    uint64_t at = 2;
    for (int step = 0; step < kMostMarkers; ++step) {
        const unsigned char* marker = file.At(at, 4);
        if (!marker || marker[0] != 0xFF)
            return false;
        const unsigned code = marker[1];
        if (code == 0xFF || code == 0x01) {  // a fill byte; the one marker with no length
            at += code == 0xFF ? 1 : 2;
            continue;
        }
        // A stuffed zero, restart markers, a second start of image, the end
        // of the image or a scan: none can come before the frame.
        if (code == 0x00 || (code >= 0xD0 && code <= 0xDA))
            return false;
        const unsigned length = Load16(marker + 2, true);
        if (length < 2)
            return false;
        const bool startOfFrame = code >= 0xC0 && code <= 0xCF && !IsOneOf(code, {0xC4, 0xC8, 0xCC});
        if (startOfFrame)
            return IsJpegFrame(file, at + 4, length - 2);
        at += 2 + uint64_t(length);
    }
    return false;
}

// The logical screen descriptor, the global colour table it announces,
// then an image, an extension or the trailer.
bool IsGif(KImageBytes& file)
{
    const unsigned char* screen = file.At(6, 7);
    if (!screen || Little16(screen) == 0 || Little16(screen + 2) == 0)
        return false;
    const unsigned flags = screen[4];
    const uint64_t colorTable = (flags & 0x80) ? uint64_t(3) << ((flags & 0x07) + 1) : 0;
    const unsigned char* block = file.At(13 + colorTable, 1);
    return block && IsOneOf(*block, {0x2C, 0x21, 0x3B});
}

// An entry's one value, when it holds a single SHORT, LONG or (BigTIFF)
// LONG8; 0 otherwise.
uint64_t TiffSingleValue(const unsigned char* entry, bool bigEndian, bool bigTiff)
{
    const unsigned type = Load16(entry + 2, bigEndian);
    const uint64_t count = bigTiff ? Load64(entry + 4, bigEndian) : Load32(entry + 4, bigEndian);
    const unsigned char* value = entry + (bigTiff ? 12 : 8);
    if (count != 1)
        return 0;
    switch (type) {
    case 3: return Load16(value, bigEndian);
    case 4: return Load32(value, bigEndian);
    case 16: return bigTiff ? Load64(value, bigEndian) : 0;
    default: return 0;
    }
}

// The first directory: inside the file, its entries too, with a width and
// a height (tags 256 and 257). Entries stand in tag order, so the two come
// among the first; a directory claiming many more is read no further.
bool IsTiff(KImageBytes& file, bool bigEndian, bool bigTiff)
{
    const size_t headerSize = bigTiff ? 16 : 8;
    const unsigned char* header = file.At(0, headerSize);
    if (!header || (bigTiff && (Load16(header + 4, bigEndian) != 8 || Load16(header + 6, bigEndian) != 0)))
        return false;
    const uint64_t directory = bigTiff ? Load64(header + 8, bigEndian) : Load32(header + 4, bigEndian);
    const size_t countSize = bigTiff ? 8 : 2;
    const size_t entrySize = bigTiff ? 20 : 12;
    const unsigned char* countBytes = directory >= headerSize ? file.At(directory, countSize) : nullptr;
    if (!countBytes)
        return false;
    const uint64_t count = bigTiff ? Load64(countBytes, bigEndian) : Load16(countBytes, bigEndian);
    const uint64_t first = directory + countSize;
    if (count == 0 || count > (file.Size() - first) / entrySize)
        return false;
    constexpr uint64_t kMostEntriesRead = 4096;
    uint64_t width = 0;
    uint64_t height = 0;
    for (uint64_t i = 0; i < std::min(count, kMostEntriesRead) && (width == 0 || height == 0); ++i) {
        const unsigned char* entry = file.At(first + i * entrySize, entrySize);
        if (!entry)
            return false;
        const unsigned tag = Load16(entry, bigEndian);
        if (tag == 256)
            width = TiffSingleValue(entry, bigEndian, bigTiff);
        else if (tag == 257)
            height = TiffSingleValue(entry, bigEndian, bigTiff);
    }
    return width > 0 && height > 0;
}

// The file header's pixel offset and an info header of a known version
// (12 bytes: the oldest, of 16-bit sizes; 40 to 124: its successors).
bool IsBmp(KImageBytes& file)
{
    const unsigned char* header = file.At(10, 8);
    if (!header)
        return false;
    const uint32_t pixelsAt = Little32(header);
    const uint32_t infoSize = Little32(header + 4);
    if (!IsOneOf(infoSize, {12, 40, 52, 56, 64, 108, 124}) || pixelsAt < 14 + infoSize ||
        pixelsAt >= file.Size())
        return false;
    const unsigned char* info = file.At(18, infoSize - 4);
    if (!info)
        return false;
    const bool core = infoSize == 12;
    const int64_t width = core ? Little16(info) : int32_t(Little32(info));
    const int64_t height = core ? Little16(info + 2) : int32_t(Little32(info + 4));
    const unsigned planes = Little16(info + (core ? 4 : 8));
    const unsigned bits = Little16(info + (core ? 6 : 10));
    const uint32_t compression = core ? 0 : Little32(info + 12);
    // JPEG (4) and PNG (5) content may leave the depth to the content.
    const bool knownBits = core ? IsOneOf(bits, {1, 4, 8, 24})
                                : IsOneOf(bits, {1, 2, 4, 8, 16, 24, 32, 64}) ||
                                      (bits == 0 && (compression == 4 || compression == 5));
    const bool knownCompression = compression <= 6 || (compression >= 11 && compression <= 13);
    if (width <= 0 || height == 0 || planes != 1 || !knownBits || !knownCompression)
        return false;
    // Rows of plain pixels (no compression, bit fields) are padded to four
    // bytes, and all of them are in the file.
    if (compression != 0 && compression != 3 && compression != 6)
        return true;
    const uint64_t rows = uint64_t(height < 0 ? -height : height);
    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    return rows <= (file.Size() - pixelsAt) / stride;
}

// The 124-byte header after the magic, with its 32-byte pixel format.
bool IsDds(KImageBytes& file)
{
    const unsigned char* header = file.At(4, 124);
    return header && Little32(header) == 124 && Little32(header + 8) > 0 &&
           Little32(header + 12) > 0 && Little32(header + 72) == 32;
}

// A TGA header (18 bytes) that describes an image the file can hold.
bool IsTga(KImageBytes& file)
{
    const unsigned char* head = file.At(0, 18);
    if (!head)
        return false;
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
                          : trueColor ? IsOneOf(pixelBits, {15, 16, 24, 32})
                          : gray && (pixelBits == 8 || pixelBits == 16);
    // A colour-mapped image needs its map; others may carry one unused.
    if (!pixelsFit || (mapped && colorMapType != 1))
        return false;
    uint64_t start = 18 + idLength;
    if (colorMapType == 1) {
        if (!IsOneOf(colorMapEntryBits, {15, 16, 24, 32}) || colorMapLength == 0)
            return false;
        start += uint64_t(colorMapLength) * ((colorMapEntryBits + 7) / 8);
    }
    // Run-length packets hold at least a header byte and one pixel.
    const bool compressed = imageType >= 9;
    const uint64_t pixelBytes = (pixelBits + 7) / 8;
    const uint64_t least = compressed ? 1 + pixelBytes : uint64_t(width) * height * pixelBytes;
    return file.Size() >= start + least;
}

bool StartsWith(const unsigned char* head, size_t count, const char* signature, size_t length)
{
    return count >= length && std::memcmp(head, signature, length) == 0;
}

KImageFileType TypeOf(KImageBytes& file)
{
    unsigned char head[8] = {};
    const size_t count = size_t(std::min<uint64_t>(file.Size(), sizeof head));
    const unsigned char* start = file.At(0, count);
    if (!start)
        return KImageFileType::eNONE;
    std::memcpy(head, start, count);
    const auto type = [](bool image, KImageFileType kind) { return image ? kind : KImageFileType::eNONE; };
    if (StartsWith(head, count, "\x89PNG\r\n\x1a\n", 8))
        return type(IsPng(file), KImageFileType::ePNG);
    if (StartsWith(head, count, "\xff\xd8", 2))
        return type(IsJpeg(file), KImageFileType::eJPEG);
    if (StartsWith(head, count, "GIF87a", 6) || StartsWith(head, count, "GIF89a", 6))
        return type(IsGif(file), KImageFileType::eGIF);
    for (const bool bigEndian : {false, true}) {
        const char* classic = bigEndian ? "MM\0*" : "II*\0";
        const char* big = bigEndian ? "MM\0+" : "II+\0";
        if (StartsWith(head, count, classic, 4) || StartsWith(head, count, big, 4))
            return type(IsTiff(file, bigEndian, head[bigEndian ? 3 : 2] == '+'), KImageFileType::eTIFF);
    }
    if (StartsWith(head, count, "DDS ", 4))
        return type(IsDds(file), KImageFileType::eDDS);
    if (StartsWith(head, count, "BM", 2))
        return type(IsBmp(file), KImageFileType::eBMP);
    // TGA has no signature; none of the ones above starts a TGA header.
    return type(IsTga(file), KImageFileType::eTGA);
}

}  // namespace

KImageFileType KImageFileGetType(const unsigned char* bytes, size_t count)
{
    if (!bytes)
        return KImageFileType::eNONE;
    KImageBytes file(bytes, count);
    return TypeOf(file);
}

KImageFileType KImageFileGetType(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return KImageFileType::eNONE;
    KImageBytes file(descriptor, uint64_t(status.st_size));
    return TypeOf(file);
}

int KImageFileOpen(const char* path)
{
    const int descriptor = KFileOpenRegular(path, true);
    if (descriptor < 0 || KImageFileGetType(descriptor) != KImageFileType::eNONE)
        return descriptor;
    close(descriptor);
    errno = EINVAL;
    return -1;
}

}  // namespace rudsdk_20102
