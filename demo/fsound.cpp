/*
 * Maps a handful of sound calls onto SDL2_mixer, with two file-level variables recording whether
 * the device is open and how many channels it has. Loading, playing and setting a volume fail
 * until FSOUND_Init() has succeeded, and again after FSOUND_Close(). Channel handles are one above
 * the mixer's own numbers, so they are shifted on the way in and out.
 */
#include "demo/fsound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>

struct FSOUND_SAMPLE {
  Mix_Chunk* chunk;
};

namespace {

constexpr int kMaxVolume = 255;
bool gOpen = false;
int gChannelCount = 0;

bool isChannelHandle(int handle) { return gOpen && handle >= 1 && handle <= gChannelCount; }

} // namespace

int FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags) {
  if (gOpen || flags != 0 || mixRate <= 0 || maxSoftwareChannels <= 0) {
    return 0;
  }
  // The program handles SIGINT and SIGTERM itself (stopsignals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return 0;
  }
  Mix_Init(MIX_INIT_MP3); // the decoders load on demand; WAV needs none
  // A failure here undoes the steps already taken, so that a later FSOUND_Init() starts afresh.
  if (Mix_OpenAudio(mixRate, AUDIO_S16SYS, 2, 2048) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  gChannelCount = Mix_AllocateChannels(maxSoftwareChannels);
  gOpen = true;
  return 1;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int /*index*/, const char* name, unsigned int mode,
                                  int offset, int length) {
  if (!gOpen || name == nullptr || mode != FSOUND_2D || offset != 0 || length != 0) {
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(name);
  if (chunk == nullptr) {
    return nullptr;
  }
  return new FSOUND_SAMPLE{chunk};
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
  if (!gOpen || sample == nullptr || (channel != -1 && !isChannelHandle(channel))) {
    return 0;
  }
  // Mixer channel 0 is returned as handle 1, and the mixer's -1 for failure as 0.
  const int mixerChannel = Mix_PlayChannel(channel == -1 ? -1 : channel - 1, sample->chunk, 0);
  return mixerChannel < 0 ? 0 : mixerChannel + 1;
}

int FSOUND_SetVolume(int channel, int volume) {
  if (!isChannelHandle(channel) || volume < 0 || volume > kMaxVolume) {
    return 0;
  }
  // Rescales 0 to 255 onto the mixer's 0 to 128, rounding to the nearest step: 255 gives 128, and
  // 100 gives 50.2 and so 50.
  Mix_Volume(channel - 1, static_cast<int>(std::lround(volume * double(MIX_MAX_VOLUME) / kMaxVolume)));
  return 1;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
  if (sample == nullptr) {
    return;
  }
  Mix_FreeChunk(sample->chunk); // halts the channels still playing it
  delete sample;
}

void FSOUND_Close() {
  if (!gOpen) {
    return;
  }
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gOpen = false;
  gChannelCount = 0;
}
