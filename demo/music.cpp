/*
 * Plays one sample through FMOD: the constructor opens the sound system before loading, and play()
 * keeps the channel it is given in place of the load's slot.
 */
#include "demo/music.h"

#include "demo/fsound.h"

#include <cstdio>

namespace {

const char* outcome(bool ok) { return ok ? "OK" : "Failed!"; }

} // namespace

Music::Music() {
  const bool opened = FSOUND_Init(44100, 32, 0) != 0;
  std::printf("FMOD Init %s\n", outcome(opened));
  sample = FSOUND_Sample_Load(channel, "./sound/bg.mp3", FSOUND_2D, 0, 0);
  std::printf("SONG Loaded %s\n", outcome(sample != nullptr));
}

Music::~Music() {
  FSOUND_Sample_Free(sample);
  FSOUND_Close();
}

void Music::play() {
  channel = FSOUND_PlaySound(-1, sample);
  std::printf("MUSIC started %s\n", outcome(channel != 0));
  // Volume is set on a channel, so this has to follow FSOUND_PlaySound.
  std::printf("VOLUME setted %s\n", outcome(FSOUND_SetVolume(channel, volume) != 0));
  playing = true;
}
