/*
 * Builds a complete TGA file in memory and then writes it with a single call. The encoder checks
 * the image, fills the 18-byte header and appends the rows from y = 0 upwards, either pixel by
 * pixel or as packets; both ways share appendPixel(), so the channel order is the same. Encoding
 * comes before the file is opened, so an image rejected by exception leaves an existing file
 * untouched.
 */
#include "demo/assetgen/tgawriter.h"

#include "demo/assetgen/image.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace assetgen {

namespace {

// A packet's header byte holds its pixel count minus one in the low seven bits, hence the limit of
// 128; the top bit marks a run.
constexpr int kMaxPacket = 128;
constexpr uint8_t kRunFlag = 0x80;

void appendPixel(std::vector<uint8_t>& out, const uint8_t* rgba, int channels) {
  out.push_back(rgba[2]); // the file stores blue, green, red(, alpha)
  out.push_back(rgba[1]);
  out.push_back(rgba[0]);
  if (channels == 4) {
    out.push_back(rgba[3]);
  }
}

// Splits one row into runs and raw packets. Pixels A A A B C C become 0x82 A, 0x00 B, 0x81 C: a
// run of three, one raw pixel and a run of two.
void appendRunLengthRow(std::vector<uint8_t>& out, const Image& image, int y) {
  const int channels = image.channels;
  auto same = [&](int a, int b) {
    return std::memcmp(image.at(a, y), image.at(b, y), size_t(channels)) == 0;
  };
  int x = 0;
  while (x < image.width) {
    int run = 1;
    while (x + run < image.width && run < kMaxPacket && same(x, x + run)) {
      ++run;
    }
    if (run >= 2) {
      out.push_back(uint8_t(kRunFlag | (run - 1)));
      appendPixel(out, image.at(x, y), channels);
      x += run;
      continue;
    }
    // Raw packet: up to the next pair of equal pixels.
    int count = 1;
    // Stops before a pixel that equals its successor, so that the next pass starts a run there.
    // The bound is tested first because the row's last pixel has no successor to compare with.
    while (x + count < image.width && count < kMaxPacket &&
           !(x + count + 1 < image.width && same(x + count, x + count + 1))) {
      ++count;
    }
    out.push_back(uint8_t(count - 1));
    for (int i = 0; i < count; ++i) {
      appendPixel(out, image.at(x + i, y), channels);
    }
    x += count;
  }
}

} // namespace

std::vector<uint8_t> encodeTga(const Image& image, TgaEncoding encoding) {
  if (image.width < 1 || image.width > 0xFFFF || image.height < 1 || image.height > 0xFFFF ||
      (image.channels != 3 && image.channels != 4)) {
    throw std::invalid_argument("TGA images are 1 to 65535 pixels a side, RGB or RGBA");
  }
  const bool runLength = encoding == TgaEncoding::eRUN_LENGTH;
  std::vector<uint8_t> out(18, 0);
  out[2] = runLength ? 10 : 2;
  // Sizes are stored low byte first: a width of 1024 becomes the bytes 0 and 4.
  out[12] = uint8_t(image.width & 0xFF);
  out[13] = uint8_t(image.width >> 8);
  out[14] = uint8_t(image.height & 0xFF);
  out[15] = uint8_t(image.height >> 8);
  out[16] = uint8_t(image.channels * 8);
  out[17] = image.channels == 4 ? 8 : 0; // alpha bits; origin at the bottom left
  out.reserve(out.size() + image.pixels.size() + (runLength ? image.pixels.size() / 64 : 0));
  for (int y = 0; y < image.height; ++y) {
    if (runLength) {
      appendRunLengthRow(out, image, y);
    } else {
      for (int x = 0; x < image.width; ++x) {
        appendPixel(out, image.at(x, y), image.channels);
      }
    }
  }
  return out;
}

bool writeTga(const std::string& path, const Image& image, TgaEncoding encoding) {
  const std::vector<uint8_t> bytes = encodeTga(image, encoding);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write. The result of fclose() counts as well, since
  // buffered bytes may fail to reach the disk only at that point.
  return std::fclose(file) == 0 && written;
}

} // namespace assetgen
