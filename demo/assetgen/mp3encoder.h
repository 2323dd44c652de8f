#pragma once
// Encodes stereo sound as an MP3 file (constant bit rate, joint stereo).

#include <string>

namespace assetgen {

struct StereoSound;

// Writes `sound` to `path` at `kbps`; false, with `error` set, on failure.
bool writeMp3(const std::string& path, const StereoSound& sound, int kbps, std::string& error);

} // namespace assetgen
