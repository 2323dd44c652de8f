#pragma once
// The flight's background music: "./sound/bg.mp3", loaded when the object is
// made and started by play(). Each step is reported on standard output; a
// failure is only reported and the demo carries on silently.

struct FSOUND_SAMPLE;

class Music {
public:
  // Opens the sound system and loads the sample.
  Music();
  // Frees the sample, then closes the sound system.
  ~Music();
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;

  // Starts the sample on any free channel and sets its volume.
  void play();

  FSOUND_SAMPLE* sample = nullptr; // null when loading failed
  int channel = 0;                 // the load's sample slot, then the playing channel
  int volume = 150;                // 0 ... 255
  bool playing = false;            // set once play() has run
};
