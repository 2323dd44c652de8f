#pragma once
// Every texture file the demo loads from its "img" folder, with its size and
// encoding, grouped by the painter that makes it.

#include "demo/assetgen/painters.h"
#include "demo/assetgen/tgawriter.h"

#include <string>
#include <vector>

namespace assetgen {

struct TextureFile {
  const char* name; // file name in the img folder
  int width;
  int height;
  int channels;     // 3: 24 bits per pixel; 4: 32 bits with alpha
  TgaEncoding encoding;
};

// One painter and the files it fills, in the order it expects them.
struct TextureJob {
  std::vector<TextureFile> files;
  Painter paint;
};

const std::vector<TextureJob>& textureCatalog();

// Paints one job and writes its files into `folder`; false, with a message on
// the error stream, when a file cannot be written.
bool writeTextureJob(const TextureJob& job, const std::string& folder);

} // namespace assetgen
