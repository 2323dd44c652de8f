/*
 * Decodes a TGA file into one packed pixel block. The 18-byte header is parsed first, the image ID
 * and colour map are skipped, and the bytes left in the file are checked against the least the
 * dimensions need before the block is allocated. Type 2 pixels are then read in one go, the
 * run-length types packet by packet, and colour pixels get bytes 0 and 2 exchanged. File and block
 * have owning pointers, so an early return releases them.
 */
#include "demo/tgareader.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

constexpr int kGlAlpha = 0x1906;
constexpr int kGlRgb = 0x1907;
constexpr int kGlRgba = 0x1908;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool fail(const char* path, const char* reason) {
  std::cerr << "TGA file " << path << ": " << reason << std::endl;
  return false;
}

long bytesLeft(std::FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
    return -1;
  const long end = std::ftell(file);
  // The caller reads pixels next, so the position must be put back.
  if (std::fseek(file, here, SEEK_SET) != 0)
    return -1;
  return end - here;
}

bool readBytes(std::FILE* file, unsigned char* out, size_t count) {
  return std::fread(out, 1, count, file) == count;
}

// Decodes run and raw packets; each packet is clamped to the pixels left.
bool readRunLength(std::FILE* file, unsigned char* pixels, size_t pixelCount,
                   size_t pixelSize) {
  size_t c = 0;
  while (c < pixelCount) {
    unsigned char header = 0;
    if (!readBytes(file, &header, 1))
      return false;
    // The low seven bits hold the count less one: 0x83 is a run of 4 pixels, 0x03 is 4 raw ones.
    size_t n = (header & 0x7F) + 1u;
    // Keeps the last packet inside the block: with 98 of 100 pixels done, a count of 5 becomes 2.
    if (n > pixelCount - c)
      n = pixelCount - c;
    unsigned char* at = pixels + c * pixelSize;
    if (header & 0x80) {
      if (!readBytes(file, at, pixelSize))
        return false;
      // The first pixel was read in place and serves as the source for the rest.
      for (size_t i = 1; i < n; ++i)
        std::memcpy(at + i * pixelSize, at, pixelSize);
    } else if (!readBytes(file, at, n * pixelSize)) {
      return false;
    }
    c += n;
  }
  return true;
}

} // namespace

bool readTga(const char* path, unsigned short* width, unsigned short* height, int* format,
             unsigned char** pixels) {
  if (!path || !pixels)
    return false;
  File file(std::fopen(path, "rb"));
  if (!file)
    return fail(path, "cannot be opened");

  unsigned char header[18];
  if (!readBytes(file.get(), header, sizeof header))
    return fail(path, "truncated header");
  const unsigned idLength = header[0];
  const unsigned colourMapType = header[1];
  const unsigned type = header[2];
  if (type != 2 && type != 10 && type != 11)
    return fail(path, "unsupported image type");
  const unsigned colourMapLength = header[5] | header[6] << 8;
  const unsigned colourMapEntryBits = header[7];
  *width = static_cast<unsigned short>(header[12] | header[13] << 8);
  *height = static_cast<unsigned short>(header[14] | header[15] << 8);
  const unsigned bits = header[16];
  if (bits != 8 && bits != 24 && bits != 32)
    return fail(path, "unsupported bits per pixel");
  *format = bits == 8 ? kGlAlpha : bits == 24 ? kGlRgb : kGlRgba;

  // The image ID and any colour map precede the pixels.
  long skip = idLength;
  // Entry sizes round up to whole bytes, so 15 bits take 2.
  if (colourMapType != 0)
    skip += static_cast<long>(colourMapLength) * ((colourMapEntryBits + 7) / 8);
  if (std::fseek(file.get(), skip, SEEK_CUR) != 0)
    return fail(path, "truncated header");

  const size_t pixelSize = bits / 8;
  // Widened before multiplying, as 65535 x 65535 would overflow int.
  const size_t pixelCount = static_cast<size_t>(*width) * *height;
  const size_t byteCount = pixelCount * pixelSize;
  // The least data the pixels can take: all of it uncompressed, or one
  // 128-pixel run packet after another.
  const size_t leastData =
      type == 2 ? byteCount : (pixelCount + 127) / 128 * (1 + pixelSize);
  // A seek past the end can succeed, and then shows up here as a negative count. For 300
  // run-length pixels of 3 bytes the least is 3 packets of 4 bytes, 12 in all.
  const long available = bytesLeft(file.get());
  if (available < 0 || static_cast<unsigned long>(available) < leastData)
    return fail(path, "truncated pixel data");

  std::unique_ptr<unsigned char[]> block(new unsigned char[byteCount]);
  const bool complete = type == 2 ? readBytes(file.get(), block.get(), byteCount)
                                  : readRunLength(file.get(), block.get(), pixelCount, pixelSize);
  if (!complete)
    return fail(path, "truncated pixel data");
  if (bits != 8)
    swapRedBlue(block.get(), *width, *height, *format);
  *pixels = block.release();
  return true;
}

void swapRedBlue(unsigned char* pixels, unsigned short width, unsigned short height,
                 int format) {
  const size_t pixelSize = format == kGlRgba ? 4 : 3;
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i) {
    unsigned char* pixel = pixels + i * pixelSize;
    const unsigned char red = pixel[2];
    pixel[2] = pixel[0];
    pixel[0] = red;
  }
}
