#pragma once
// An 8-bit RGB or RGBA picture in memory, rows from the bottom up (the order
// the demo hands to OpenGL).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

struct Image {
  Image(int width, int height, int channels)
      : width(width), height(height), channels(channels),
        pixels(size_t(width) * size_t(height) * size_t(channels), 0) {}

  uint8_t* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)]; }
  const uint8_t* at(int x, int y) const {
    return &pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)];
  }

  int width;
  int height;
  int channels; // 3 (RGB) or 4 (RGBA)
  std::vector<uint8_t> pixels;
};

} // namespace assetgen
