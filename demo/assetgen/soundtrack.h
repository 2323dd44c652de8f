#pragma once
// The flight's background music, synthesised: slow pads over a chord cycle,
// a bass line that enters when the moon appears, a slow melody with echoes
// and soft percussion towards the end, faded out at the close.

#include <vector>

namespace assetgen {

struct StereoSound {
  int sampleRate = 0;
  std::vector<float> left;  // in [-1, 1]
  std::vector<float> right;
};

// `seconds` of music at `sampleRate` Hz.
StereoSound synthesiseSoundtrack(double seconds, int sampleRate);

} // namespace assetgen
