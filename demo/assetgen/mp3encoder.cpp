/*
 * Feeds float stereo samples to LAME in fixed-size blocks and writes the MP3 bytes it returns to a
 * file. The settings must be in place before lame_init_params; after it come the blocks, the flush
 * and an explicit close. A failure along the way sets the error text and returns false, and the
 * smart pointers then release the encoder and the file.
 */
#include "demo/assetgen/mp3encoder.h"

#include "demo/assetgen/soundtrack.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace assetgen {

bool writeMp3(const std::string& path, const StereoSound& sound, int kbps, std::string& error) {
  if (sound.left.size() != sound.right.size() || sound.sampleRate <= 0) {
    error = "stereo channels of unequal length or no sample rate";
    return false;
  }
  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
  if (!lame) {
    error = "cannot start the MP3 encoder";
    return false;
  }
  lame_set_in_samplerate(lame.get(), sound.sampleRate);
  lame_set_out_samplerate(lame.get(), sound.sampleRate);
  lame_set_num_channels(lame.get(), 2);
  lame_set_mode(lame.get(), JOINT_STEREO);
  lame_set_brate(lame.get(), kbps);
  lame_set_quality(lame.get(), 7);
  lame_set_bWriteVbrTag(lame.get(), 0); // constant bit rate: no header frame to patch
  if (lame_init_params(lame.get()) < 0) {
    error = "MP3 encoder rejected its settings";
    return false;
  }

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  constexpr int kBlock = 8192;
  std::vector<unsigned char> encoded(kBlock * 5 / 4 + 7200); // the encoder's worst case
  auto put = [&](int bytes) {
    // A negative count is an encoder error. Zero is normal, since LAME holds samples back until it
    // has a full frame, and it passes because fwrite then returns 0 as well.
    return bytes >= 0 && std::fwrite(encoded.data(), 1, size_t(bytes), file.get()) == size_t(bytes);
  };
  const size_t total = sound.left.size();
  // An empty sound skips the loop, so no element of an empty vector is indexed.
  for (size_t start = 0; start < total; start += kBlock) {
    const int count = int(std::min<size_t>(kBlock, total - start));
    const int bytes = lame_encode_buffer_ieee_float(lame.get(), &sound.left[start], &sound.right[start],
                                                    count, encoded.data(), int(encoded.size()));
    if (!put(bytes)) {
      error = "MP3 encoding or writing failed";
      return false;
    }
  }
  if (!put(lame_encode_flush(lame.get(), encoded.data(), int(encoded.size())))) {
    error = "MP3 encoding or writing failed";
    return false;
  }
  // release() keeps the deleter from closing the file a second time. The result matters because
  // buffered bytes may fail to reach the disk only at this point.
  if (std::fclose(file.release()) != 0) {
    error = "cannot finish writing " + path;
    return false;
  }
  return true;
}

} // namespace assetgen
