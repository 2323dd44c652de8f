#pragma once
// The few sound-library calls the demo makes, served by a small layer of our
// own over SDL2_mixer. One process-wide sound system: FSOUND_Init opens the
// audio device, FSOUND_Close releases it. Samples are decoded whole when they
// are loaded. Channel handles are 1-based so that 0 always means "no channel".

struct FSOUND_SAMPLE; // a decoded sample, owned by the caller until FSOUND_Sample_Free

// Sample mode: a plain two-dimensional (non-positional) sample; the only mode
// this layer plays.
constexpr unsigned int FSOUND_2D = 0x2000;

// Opens the audio device at `mixRate` Hz, stereo, with `maxSoftwareChannels`
// mixing channels. `flags` must be 0. Non-zero on success; 0 when the device
// cannot be opened or the system is already open.
int FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags);

// Decodes the whole file `name` (MP3, WAV, OGG ...) into a new sample.
// `index` is the caller's slot number; this layer keeps no slot table, so
// any value is accepted. `mode` must be FSOUND_2D; `offset` and `length` must
// be 0 (the whole file). Null when the system is not open, an argument is
// not served or the file cannot be read.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode,
                                  int offset, int length);

// Starts `sample` once on channel `channel`, or on any free channel when
// `channel` is -1. Returns the channel handle (1 and up), 0 on failure.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);

// Sets a playing channel's volume on the 0 ... 255 scale. Non-zero on
// success; 0 for a handle that names no channel or a volume out of range.
int FSOUND_SetVolume(int channel, int volume);

// Stops every channel playing `sample` and frees it; null is ignored.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);

// Stops all channels and closes the audio device; harmless when not open.
void FSOUND_Close();
