/*
 * Checks the demo's asset generator from both ends. Synthetic images go through the TGA writer and
 * back through the demo's own reader, and the run-length packets are also checked byte by byte.
 * The GeneratedAssets tests then open the textures and music in the run directory, so those files
 * must have been generated beforehand.
 */
#include "demo/assetgen/image.h"
#include "demo/assetgen/texturecatalog.h"
#include "demo/assetgen/tgawriter.h"
#include "demo/tgareader.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

using assetgen::Image;
using assetgen::TgaEncoding;

namespace {

// OpenGL's GL_RGB and GL_RGBA, which the reader reports for three and four channels.
constexpr int kGlRgb = 0x1907;
constexpr int kGlRgba = 0x1908;

struct ReadBack {
  bool ok = false;
  unsigned short width = 0, height = 0;
  int format = 0;
  std::unique_ptr<unsigned char[]> pixels;
};

ReadBack readBack(const std::string& path) {
  ReadBack result;
  unsigned char* pixels = nullptr;
  result.ok = readTga(path.c_str(), &result.width, &result.height, &result.format, &pixels);
  // Takes over the array the reader allocated, which is released with delete[].
  result.pixels.reset(pixels);
  return result;
}

// Rows with long runs (past one packet's 128 pixels), single pixels between
// runs, and runs that end exactly at a row's end.
Image patterned(int width, int height, int channels) {
  Image image(width, height, channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* texel = image.at(x, y);
      // Even rows start flat and odd rows start changing. At width 300 the flat run of row 1
      // therefore ends exactly at the row's end, and row 2 opens with another.
      const bool flat = (x / 150 + y) % 2 == 0; // a 150-pixel run, then 150 changing pixels
      for (int c = 0; c < channels; ++c) {
        texel[c] = flat ? uint8_t(40 * c + y) : uint8_t(x * 7 + c * 31 + y);
      }
    }
  }
  return image;
}

} // namespace

TEST(TgaWriter, FilesReadBackThroughTheDemosReader) {
  // Width 129 is one pixel more than a packet holds, so the flat first row needs a second packet
  // for its last pixel.
  const struct {
    int width, height, channels;
    TgaEncoding encoding;
    int format;
  } cases[] = {
      {300, 5, 3, TgaEncoding::eUNCOMPRESSED, kGlRgb},
      {300, 5, 4, TgaEncoding::eUNCOMPRESSED, kGlRgba},
      {300, 5, 3, TgaEncoding::eRUN_LENGTH, kGlRgb},
      {300, 5, 4, TgaEncoding::eRUN_LENGTH, kGlRgba},
      {1, 1, 3, TgaEncoding::eRUN_LENGTH, kGlRgb},
      {129, 2, 4, TgaEncoding::eRUN_LENGTH, kGlRgba},
  };
  int n = 0;
  for (const auto& c : cases) {
    const Image image = patterned(c.width, c.height, c.channels);
    const std::string path = testing::TempDir() + "tgawriter_" + std::to_string(n++) + ".tga";
    ASSERT_TRUE(assetgen::writeTga(path, image, c.encoding));
    const ReadBack back = readBack(path);
    ASSERT_TRUE(back.ok) << path;
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_EQ(back.format, c.format);
    // Equal bytes mean that the row order and channel order also survive the trip.
    EXPECT_EQ(0, std::memcmp(back.pixels.get(), image.pixels.data(), image.pixels.size()))
        << c.width << " x " << c.height << " x " << c.channels;
    std::remove(path.c_str());
  }
}

TEST(TgaWriter, RunLengthPacketsStayWithinOneRowAndOnePacketsLength) {
  // A 300-pixel row of one colour: runs of 128, 128 and 44 pixels.
  Image flat(300, 2, 3);
  const std::vector<uint8_t> bytes = assetgen::encodeTga(flat, TgaEncoding::eRUN_LENGTH);
  // An 18-byte header, then for each of 2 rows 3 packets of one count byte and one 3-byte pixel:
  // 42 bytes. Runs joined across the rows would need only 5 packets.
  ASSERT_EQ(bytes.size(), size_t(18 + 2 * 3 * (1 + 3)));
  // Image type 10 is run-length encoded true colour.
  EXPECT_EQ(bytes[2], 10);
  // The top bit marks a run and the low seven bits hold its length less one, so 127 stands for 128
  // pixels and 43 for 44.
  EXPECT_EQ(bytes[18], 0x80 | 127);
  EXPECT_EQ(bytes[22], 0x80 | 127);
  EXPECT_EQ(bytes[26], 0x80 | 43);
  // Alternating pixels: raw packets of at most 128.
  Image busy(200, 1, 3);
  // One differing channel is enough to break a run, and 200 values fit a byte without repeating.
  for (int x = 0; x < 200; ++x) busy.at(x, 0)[0] = uint8_t(x);
  const std::vector<uint8_t> raw = assetgen::encodeTga(busy, TgaEncoding::eRUN_LENGTH);
  EXPECT_EQ(raw[18], 127);
  // The second packet follows the first one's count byte and 128 x 3 colour bytes. Its 71 means 72
  // pixels, the rest of the 200.
  EXPECT_EQ(raw[18 + 1 + 128 * 3], 71);
}

TEST(TgaWriter, RefusesSizesTheFormatCannotHold) {
  // TGA stores width and height in 16 bits, so 65535 is the limit.
  EXPECT_THROW(assetgen::encodeTga(Image(70000, 1, 3), TgaEncoding::eUNCOMPRESSED), std::invalid_argument);
  EXPECT_THROW(assetgen::encodeTga(Image(4, 4, 1), TgaEncoding::eRUN_LENGTH), std::invalid_argument);
  // A file that cannot be opened is reported by the result, not by an exception.
  EXPECT_FALSE(assetgen::writeTga(testing::TempDir() + "no/such/folder/x.tga", Image(1, 1, 3),
                                  TgaEncoding::eUNCOMPRESSED));
}

TEST(GeneratedAssets, EveryTextureReadsBackAtItsSize) {
  int files = 0, runLength = 0, withAlpha = 0;
  for (const assetgen::TextureJob& job : assetgen::textureCatalog()) {
    for (const assetgen::TextureFile& file : job.files) {
      const ReadBack back = readBack(std::string(VESKARO_RUN_DIR "/img/") + file.name);
      ASSERT_TRUE(back.ok) << file.name;
      EXPECT_EQ(back.width, file.width) << file.name;
      EXPECT_EQ(back.height, file.height) << file.name;
      EXPECT_EQ(back.format, file.channels == 4 ? kGlRgba : kGlRgb) << file.name;
      ++files;
      runLength += file.encoding == TgaEncoding::eRUN_LENGTH;
      withAlpha += file.channels == 4;
    }
  }
  // Must be changed together with the catalog when textures are added or removed.
  EXPECT_EQ(files, 24);
  EXPECT_GT(runLength, 0);
  EXPECT_LT(runLength, files);
  EXPECT_GT(withAlpha, 0);
}

TEST(GeneratedAssets, MusicLastsTheWholeFlight) {
  // The dummy driver needs no sound device, and must be chosen before the audio subsystem starts.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  Mix_Init(MIX_INIT_MP3);
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048), 0) << Mix_GetError();
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The device may have been opened with other values than requested, so the length is computed
  // from the actual ones.
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  // Decodes the whole file into the opened device's format, which is why the device has to be open
  // first.
  Mix_Chunk* chunk = Mix_LoadWAV(VESKARO_RUN_DIR "/sound/bg.mp3");
  ASSERT_NE(chunk, nullptr) << Mix_GetError();
  // At 44100 Hz, 2 channels and 2 bytes a sample, a second takes 176,400 bytes.
  const double seconds = double(chunk->alen) / (double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8));
  EXPECT_GE(seconds, 203.0);
  // Not silent: some sample well above the noise floor.
  const Sint16* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
  int peak = 0;
  // Widened to int first, since the magnitude of -32768 does not fit 16 bits.
  for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
  EXPECT_GT(peak, 8000);
  Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
