/*
 * Checks the FSOUND calls, which play through SDL_mixer, and the Music class. Each test picks an
 * SDL audio driver through the environment before the first init, because the driver decides
 * whether a device opens at all. From there the order is init, load, play or set the volume, and
 * free, and the fixture tests load a WAV file they write themselves. The open sound system is
 * shared by the whole process, so the fixture closes it after each test.
 */
#include "demo/fsound.h"
#include "demo/music.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The silent "dummy" driver opens everywhere; an unknown driver never does.
void useAudioDriver(const char* name) { SDL_setenv("SDL_AUDIODRIVER", name, 1); }

// A short 16-bit stereo WAV file of a quiet tone, written for the test.
std::string writeWav(int frames) {
  // One file per process: CTest runs the tests of this file in parallel.
  const std::string path = testing::TempDir() + "fsound_test_" + std::to_string(getpid()) + ".wav";
  // WAV numbers are little-endian, so the low byte goes out first whatever the host's byte order.
  auto put32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [](std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  std::vector<uint8_t> bytes;
  // Two channels of two bytes make 4 bytes a frame: 44100 frames give 176400 bytes, one second of
  // sound.
  const uint32_t dataSize = uint32_t(frames) * 4;
  for (char c : std::string("RIFF")) bytes.push_back(uint8_t(c));
  // The RIFF size leaves out its own 8-byte header: 4 bytes of WAVE, 24 of the format chunk and 8
  // of the data header make 36.
  put32(bytes, 36 + dataSize);
  for (char c : std::string("WAVEfmt ")) bytes.push_back(uint8_t(c));
  put32(bytes, 16);
  put16(bytes, 1);          // PCM
  put16(bytes, 2);          // stereo
  put32(bytes, 44100);
  put32(bytes, 44100 * 4);
  put16(bytes, 4);
  put16(bytes, 16);
  for (char c : std::string("data")) bytes.push_back(uint8_t(c));
  put32(bytes, dataSize);
  for (int i = 0; i < frames; ++i) {
    // A ramp from -2000 to 1960 that restarts every 100 frames; the signed value keeps its bit
    // pattern when stored as unsigned.
    const uint16_t v = uint16_t(int16_t((i % 100) * 40 - 2000));
    put16(bytes, v);
    put16(bytes, v);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  if (file) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path;
}

class SoundSystem : public testing::Test {
protected:
  // Runs even after a failed ASSERT; a system left open would make the next FSOUND_Init in this
  // process return 0.
  void TearDown() override { FSOUND_Close(); }
};

} // namespace

TEST_F(SoundSystem, WithoutADeviceEveryCallFails) {
  useAudioDriver("no-such-driver");
  EXPECT_EQ(FSOUND_Init(44100, 32, 0), 0);
  const std::string wav = writeWav(100);
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(0, wav.c_str(), FSOUND_2D, 0, 0);
  EXPECT_EQ(sample, nullptr);
  EXPECT_EQ(FSOUND_PlaySound(-1, sample), 0);
  EXPECT_EQ(FSOUND_SetVolume(0, 150), 0);
  FSOUND_Sample_Free(sample);
}

TEST_F(SoundSystem, PlaysALoadedSampleOnAOneBasedChannel) {
  useAudioDriver("dummy");
  ASSERT_NE(FSOUND_Init(44100, 32, 0), 0);
  EXPECT_EQ(FSOUND_Init(44100, 32, 0), 0) << "the system is already open";
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(0, writeWav(44100).c_str(), FSOUND_2D, 0, 0);
  ASSERT_NE(sample, nullptr);
  const int channel = FSOUND_PlaySound(-1, sample);
  EXPECT_GE(channel, 1);
  EXPECT_LE(channel, 32);
  // FSOUND channels count from 1 and the mixer's from 0, hence the - 1.
  EXPECT_EQ(Mix_Playing(channel - 1), 1);
  FSOUND_Sample_Free(sample);
  EXPECT_EQ(Mix_Playing(channel - 1), 0) << "freeing a sample stops it";
}

TEST_F(SoundSystem, RejectsWhatItCannotServe) {
  useAudioDriver("dummy");
  FSOUND_SAMPLE* early = FSOUND_Sample_Load(0, writeWav(10).c_str(), FSOUND_2D, 0, 0);
  EXPECT_EQ(early, nullptr) << "loading needs an open system";
  EXPECT_EQ(FSOUND_Init(44100, 32, 1), 0) << "no flags are known";
  ASSERT_NE(FSOUND_Init(44100, 32, 0), 0);
  const std::string wav = writeWav(10);
  EXPECT_EQ(FSOUND_Sample_Load(0, (testing::TempDir() + "missing.mp3").c_str(), FSOUND_2D, 0, 0), nullptr);
  EXPECT_EQ(FSOUND_Sample_Load(0, nullptr, FSOUND_2D, 0, 0), nullptr);
  // This call and the next two each change one argument of the load that succeeds further down, so
  // a refusal can only come from that argument.
  EXPECT_EQ(FSOUND_Sample_Load(0, wav.c_str(), 0x10, 0, 0), nullptr);
  EXPECT_EQ(FSOUND_Sample_Load(0, wav.c_str(), FSOUND_2D, 4, 0), nullptr);
  EXPECT_EQ(FSOUND_Sample_Load(0, wav.c_str(), FSOUND_2D, 0, 4), nullptr);
  EXPECT_EQ(FSOUND_PlaySound(-1, nullptr), 0);
  FSOUND_SAMPLE* sample = FSOUND_Sample_Load(0, wav.c_str(), FSOUND_2D, 0, 0);
  ASSERT_NE(sample, nullptr);
  // With -1 the system picks the channel; explicit numbers run from 1 to 32 here, so 0 and 33 are
  // the nearest misses.
  EXPECT_EQ(FSOUND_PlaySound(0, sample), 0);
  EXPECT_EQ(FSOUND_PlaySound(33, sample), 0);
  FSOUND_Sample_Free(sample);
}

TEST_F(SoundSystem, VolumeMapsOntoTheMixersRange) {
  useAudioDriver("dummy");
  ASSERT_NE(FSOUND_Init(44100, 8, 0), 0);
  // The expected values match volume * 128 / 255 rounded to the nearest integer: 1 gives 0.502 and
  // so 1, 254 gives 127.498 and so 127.
  const struct {
    int volume;
    int mixerVolume;
  } cases[] = {{0, 0}, {1, 1}, {150, 75}, {254, 127}, {255, MIX_MAX_VOLUME}};
  for (const auto& c : cases) {
    ASSERT_NE(FSOUND_SetVolume(3, c.volume), 0) << c.volume;
    // A volume of -1 only queries the mixer, so the check leaves the setting as it was.
    EXPECT_EQ(Mix_Volume(2, -1), c.mixerVolume) << c.volume;
  }
  for (int handle : {0, -1, 9}) {
    EXPECT_EQ(FSOUND_SetVolume(handle, 100), 0) << "handle " << handle;
  }
  for (int volume : {-1, 256}) {
    EXPECT_EQ(FSOUND_SetVolume(1, volume), 0) << "volume " << volume;
  }
}

TEST_F(SoundSystem, CloseReleasesTheDeviceForTheNextInit) {
  useAudioDriver("dummy");
  ASSERT_NE(FSOUND_Init(44100, 32, 0), 0);
  FSOUND_Close();
  EXPECT_EQ(FSOUND_SetVolume(1, 100), 0) << "no channels after close";
  EXPECT_NE(FSOUND_Init(22050, 4, 0), 0);
}

TEST(Music, WithoutADeviceReportsTheFourFailuresInOrder) {
  useAudioDriver("no-such-driver");
  testing::internal::CaptureStdout();
  {
    // The inner scope destroys Music before the captured output is compared, so anything its
    // destructor printed would count too.
    Music music;
    music.play();
    EXPECT_EQ(music.sample, nullptr);
    EXPECT_EQ(music.channel, 0);
    EXPECT_TRUE(music.playing);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "FMOD Init Failed!\nSONG Loaded Failed!\nMUSIC started Failed!\nVOLUME setted Failed!\n");
}

TEST(Music, PlaysTheGeneratedSoundtrack) {
  useAudioDriver("dummy");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(VESKARO_RUN_DIR), 0);
  testing::internal::CaptureStdout();
  {
    Music music;
    music.play();
    EXPECT_NE(music.sample, nullptr);
    EXPECT_GE(music.channel, 1);
    EXPECT_EQ(music.volume, 150);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "FMOD Init OK\nSONG Loaded OK\nMUSIC started OK\nVOLUME setted OK\n");
  ASSERT_EQ(chdir(previous), 0);
}
