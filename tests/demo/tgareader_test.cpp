/*
 * Builds TGA files byte by byte, reads them back through readTga and checks the pixels, or the
 * refusal, against what the bytes say. A Header turned into bytes is followed by sample pixels,
 * plain or run-length encoded; a TgaFile keeps the whole on disk for the length of one read, and
 * the outputs are gathered in a Result. Result starts with marker values, so a test can tell an
 * output left alone from one that was stored. Files hold blue before red and the reader swaps
 * them, which the expected values take into account.
 */
#include "demo/tgareader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kGlAlpha = 0x1906;
constexpr int kGlRgb = 0x1907;
constexpr int kGlRgba = 0x1908;

struct Header {
  uint8_t type = 2;
  uint8_t bits = 24;
  uint16_t width = 1;
  uint16_t height = 1;
  uint8_t descriptor = 0; // bit 5: top-down rows
  Bytes imageId;
  Bytes colourMap;        // entries of 24 bits
};

// Lays out the 18 header bytes, two-byte numbers low byte first (a width of 300 gives 0x2C, 0x01),
// then the image ID and the colour map. The ID's length has one byte, so the ID may be at most 255
// long. Six bytes of colour map count as two entries.
Bytes headerBytes(const Header& h) {
  const size_t entries = h.colourMap.size() / 3;
  Bytes out = {static_cast<uint8_t>(h.imageId.size()), static_cast<uint8_t>(entries ? 1 : 0),
               h.type, 0, 0, static_cast<uint8_t>(entries), static_cast<uint8_t>(entries >> 8),
               static_cast<uint8_t>(entries ? 24 : 0), 0, 0, 0, 0,
               static_cast<uint8_t>(h.width), static_cast<uint8_t>(h.width >> 8),
               static_cast<uint8_t>(h.height), static_cast<uint8_t>(h.height >> 8), h.bits,
               h.descriptor};
  out.insert(out.end(), h.imageId.begin(), h.imageId.end());
  out.insert(out.end(), h.colourMap.begin(), h.colourMap.end());
  return out;
}

// Run-length packets: runs of two or more equal pixels become run packets,
// everything else raw packets, at most 128 pixels each.
Bytes runLengthEncode(const Bytes& pixels, size_t pixelSize) {
  const size_t count = pixels.size() / pixelSize;
  auto same = [&](size_t a, size_t b) {
    return std::equal(&pixels[a * pixelSize], &pixels[a * pixelSize] + pixelSize,
                      &pixels[b * pixelSize]);
  };
  Bytes out;
  size_t i = 0;
  while (i < count) {
    size_t run = 1;
    // The length is kept as run - 1 in seven bits, hence the limit: 128 pixels give 0x80 | 127 =
    // 0xFF.
    while (i + run < count && run < 128 && same(i, i + run))
      ++run;
    if (run > 1) {
      out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), &pixels[i * pixelSize], &pixels[i * pixelSize] + pixelSize);
      i += run;
      continue;
    }
    size_t raw = 1;
    // A raw packet ends in front of a pixel that equals its successor, so that the run starts a
    // packet of its own: pixels A B C C give a raw packet of two (0x01) and a run of two (0x81).
    while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
      ++raw;
    out.push_back(static_cast<uint8_t>(raw - 1));
    out.insert(out.end(), &pixels[i * pixelSize], &pixels[(i + raw) * pixelSize]);
    i += raw;
  }
  return out;
}

class TgaFile {
public:
  explicit TgaFile(const Bytes& content) {
    static int counter = 0;
    // Unique per process too: CTest runs the tests of this file in parallel.
    mPath = ::testing::TempDir() + "tga_reader_" + std::to_string(getpid()) + "_" +
            std::to_string(++counter) + ".tga";
    std::FILE* file = std::fopen(mPath.c_str(), "wb");
    // An empty vector may have a null data pointer, so nothing is written; the file exists all the
    // same, with no bytes.
    if (!content.empty())
      std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
  }
  ~TgaFile() { std::remove(mPath.c_str()); }
  const char* path() const { return mPath.c_str(); }

private:
  std::string mPath;
};

struct Result {
  bool ok;
  unsigned short width = 0xBEEF, height = 0xBEEF;
  int format = -7;
  std::unique_ptr<unsigned char[]> pixels;
};

Result read(const char* path) {
  Result result;
  unsigned char* pixels = nullptr;
  result.ok = readTga(path, &result.width, &result.height, &result.format, &pixels);
  result.pixels.reset(pixels);
  if (!result.ok) {
    EXPECT_EQ(pixels, nullptr) << "the pixel pointer changed on failure";
  }
  return result;
}

// The file is removed when this function returns, after the read has finished.
Result read(const Bytes& content) {
  TgaFile file(content);
  return read(file.path());
}

// File-order pixels (blue, green, red(, alpha)) with some repeats for runs.
Bytes samplePixels(size_t count, size_t pixelSize) {
  // Three pixels in a row share their values: at three bytes each, pixels 0 to 2 are 1, 6, 11 and
  // pixels 3 to 5 are 17, 22, 27, which gives the encoder runs of three.
  Bytes pixels;
  for (size_t i = 0; i < count; ++i)
    for (size_t b = 0; b < pixelSize; ++b)
      pixels.push_back(static_cast<uint8_t>((i / 3) * 16 + b * 5 + 1));
  return pixels;
}

TEST(TgaReader, SupportedTypesAndDepths) {
  for (uint8_t type : {2, 10, 11})
    for (uint8_t bits : {8, 24, 32})
      for (uint8_t descriptor : {0x00, 0x20}) {
        SCOPED_TRACE("type " + std::to_string(type) + " bits " + std::to_string(bits) +
                     (descriptor ? " top-down" : " bottom-up"));
        Header header;
        header.type = type;
        header.bits = bits;
        // At 24 bits a row has 15 bytes, so a reader that rounded rows up to four bytes would
        // fail; pixels 3 to 5 also form a run that crosses the end of the first row.
        header.width = 5; // rows of odd length
        header.height = 3;
        header.descriptor = descriptor;
        const size_t pixelSize = bits / 8;
        const Bytes pixels = samplePixels(15, pixelSize);
        Bytes file = headerBytes(header);
        const Bytes data = type == 2 ? pixels : runLengthEncode(pixels, pixelSize);
        file.insert(file.end(), data.begin(), data.end());

        const Result result = read(file);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.width, 5);
        EXPECT_EQ(result.height, 3);
        EXPECT_EQ(result.format, bits == 8 ? kGlAlpha : bits == 24 ? kGlRgb : kGlRgba);
        // Rows in file order whatever the origin bit; red and blue swapped
        // except at 8 bits.
        for (size_t i = 0; i < 15; ++i)
          for (size_t b = 0; b < pixelSize; ++b) {
            // Output byte b comes from this file byte: 0 and 2 change places, green and alpha
            // stay.
            const size_t from = pixelSize == 1 ? b : b == 0 ? 2 : b == 2 ? 0 : b;
            ASSERT_EQ(result.pixels[i * pixelSize + b], pixels[i * pixelSize + from])
                << "pixel " << i << " byte " << b;
          }
      }
}

TEST(TgaReader, PacketHeaders) {
  Header header;
  header.type = 10;
  header.width = 5;
  Bytes file = headerBytes(header);
  // A run of four (0x83), then a raw packet of one (0x00).
  const Bytes packets = {0x83, 10, 20, 30, 0x00, 1, 2, 3};
  file.insert(file.end(), packets.begin(), packets.end());
  const Result result = read(file);
  ASSERT_TRUE(result.ok);
  const uint8_t expected[] = {30, 20, 10, 30, 20, 10, 30, 20, 10, 30, 20, 10, 3, 2, 1};
  for (size_t i = 0; i < sizeof expected; ++i)
    EXPECT_EQ(result.pixels[i], expected[i]) << i;
}

TEST(TgaReader, SkipsImageIdAndColourMap) {
  Header header;
  header.imageId = {'n', 'a', 'm', 'e', '!'};
  // Two entries, so the pixel starts at byte 18 + 5 + 6 = 29; a reader that skipped too little
  // would return bytes of the ID or the map.
  header.colourMap = {9, 9, 9, 8, 8, 8};
  Bytes file = headerBytes(header);
  file.insert(file.end(), {1, 2, 3});
  const Result result = read(file);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.pixels[0], 3);
  EXPECT_EQ(result.pixels[1], 2);
  EXPECT_EQ(result.pixels[2], 1);
}

TEST(TgaReader, PacketsAreClampedToTheImage) {
  // A 2 x 2 image whose first packet is a run of 128, and one whose raw
  // packet holds more pixels than the image.
  Header header;
  header.type = 10;
  header.width = 2;
  header.height = 2;
  Bytes run = headerBytes(header);
  // 0xFF announces 128 pixels where four fit; the rest is dropped and the read still succeeds.
  run.insert(run.end(), {0xFF, 7, 8, 9});
  Result result = read(run);
  ASSERT_TRUE(result.ok);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(result.pixels[3 * i], 9);

  Bytes raw = headerBytes(header);
  raw.push_back(0x05); // six raw pixels
  const Bytes six = samplePixels(6, 3);
  raw.insert(raw.end(), six.begin(), six.end());
  result = read(raw);
  ASSERT_TRUE(result.ok);
  // Byte 9 is the red of the last pixel, which the file keeps at 3 * 3 + 2 = 11.
  EXPECT_EQ(result.pixels[9], six[11]);
}

TEST(TgaReader, MalformedFilesFailCleanly) {
  Header plain;
  plain.width = 4;
  plain.height = 4;
  const Bytes plainPixels = samplePixels(16, 3);

  Bytes truncatedPlain = headerBytes(plain);
  truncatedPlain.insert(truncatedPlain.end(), plainPixels.begin(), plainPixels.end() - 1);

  Header rle = plain;
  rle.type = 10;
  Bytes truncatedRle = headerBytes(rle);
  const Bytes packets = runLengthEncode(plainPixels, 3);
  // The packets are five runs of three and a raw packet of one pixel, 24 bytes; the missing byte
  // belongs to that last pixel.
  truncatedRle.insert(truncatedRle.end(), packets.begin(), packets.end() - 1);

  Header huge;
  // 65535 * 65535 pixels of four bytes are 17,179,344,900 bytes, more than 32 bits can count, with
  // 64 bytes of data behind the header.
  huge.width = 65535;
  huge.height = 65535;
  huge.bits = 32;
  Bytes hugePlain = headerBytes(huge);
  hugePlain.insert(hugePlain.end(), 64, 0);
  huge.type = 10;
  Bytes hugeRle = headerBytes(huge);
  for (int i = 0; i < 64; ++i)
    hugeRle.insert(hugeRle.end(), {0xFF, 1, 2, 3, 4});

  Bytes truncatedHeader = headerBytes(plain);
  truncatedHeader.resize(10);

  Header idTooLong = plain;
  idTooLong.imageId = Bytes(200, 'x');
  Bytes idPastEnd = headerBytes(idTooLong);
  // The ID claims 200 bytes and the file ends after 100 of them.
  idPastEnd.resize(headerBytes(plain).size() + 100);

  struct Case {
    const char* name;
    Bytes content;
  };
  const Case cases[] = {
      {"truncated plain pixels", truncatedPlain},
      {"truncated run-length packets", truncatedRle},
      {"huge plain image", hugePlain},
      {"huge run-length image", hugeRle},
      {"truncated header", truncatedHeader},
      {"image ID past the end", idPastEnd},
      {"empty file", {}},
  };
  for (const Case& c : cases) {
    const Result result = read(c.content);
    EXPECT_FALSE(result.ok) << c.name;
  }
}

TEST(TgaReader, RejectedFormatsLeaveOutputsAsDocumented) {
  // These types are refused before anything is stored, so the markers set in Result are still
  // there.
  for (uint8_t type : {1, 3}) {
    Header header;
    header.type = type;
    Bytes file = headerBytes(header);
    file.insert(file.end(), {1, 2, 3});
    const Result result = read(file);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.width, 0xBEEF);
    EXPECT_EQ(result.height, 0xBEEF);
    EXPECT_EQ(result.format, -7);
  }
  // An accepted type at 16 bits fails after the size was stored.
  Header header;
  header.bits = 16;
  header.width = 3;
  header.height = 2;
  Bytes file = headerBytes(header);
  // Three by two pixels of two bytes are 12 bytes: the data is complete and the depth alone is the
  // reason for the failure.
  file.insert(file.end(), 12, 0);
  const Result result = read(file);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.width, 3);
  EXPECT_EQ(result.height, 2);
  EXPECT_EQ(result.format, -7);
}

TEST(TgaReader, MissingFileAndNullArguments) {
  EXPECT_FALSE(read("/nonexistent/dir/image.tga").ok);
  EXPECT_FALSE(read(static_cast<const char*>(nullptr)).ok);
  unsigned short width = 0, height = 0;
  int format = 0;
  EXPECT_FALSE(readTga("/nonexistent.tga", &width, &height, &format, nullptr));
}

TEST(TgaReader, SwapRedBlueBySize) {
  unsigned char rgb[6] = {1, 2, 3, 4, 5, 6};
  swapRedBlue(rgb, 2, 1, kGlRgb);
  EXPECT_EQ(Bytes(rgb, rgb + 6), (Bytes{3, 2, 1, 6, 5, 4}));
  unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // One pixel wide and two high, after two wide and one high, so both dimensions count; bytes 4
  // and 8 are alpha and stay.
  swapRedBlue(rgba, 1, 2, kGlRgba);
  EXPECT_EQ(Bytes(rgba, rgba + 8), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

} // namespace
