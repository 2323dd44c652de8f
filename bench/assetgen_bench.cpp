// The demo's asset generation, which runs in every build: painting and
// encoding every texture of the catalogue, and synthesising and encoding the
// soundtrack, each against a floor measured in the same run that produces
// output of the same size with no work per texel or sample (flat images
// written uncompressed; silence encoded).

#include "bench/benchregistry.h"
#include "demo/assetgen/image.h"
#include "demo/assetgen/mp3encoder.h"
#include "demo/assetgen/soundtrack.h"
#include "demo/assetgen/texturecatalog.h"
#include "demo/assetgen/tgawriter.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

template <typename Body>
double seconds(Body&& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every file of the catalogue, painted (or left flat) and encoded in memory,
// one job after another.
size_t encodeCatalogue(bool paint) {
  size_t bytes = 0;
  for (const assetgen::TextureJob& job : assetgen::textureCatalog()) {
    std::vector<assetgen::Image> images;
    for (const assetgen::TextureFile& file : job.files) images.emplace_back(file.width, file.height, file.channels);
    if (paint) job.paint(images);
    for (size_t i = 0; i < images.size(); ++i) {
      bytes += assetgen::encodeTga(images[i], paint ? job.files[i].encoding : assetgen::TgaEncoding::eUNCOMPRESSED)
                   .size();
    }
  }
  return bytes;
}

} // namespace

RUD_BENCHMARK("assetgen") {
  size_t floorBytes = 0, paintedBytes = 0;
  const double floorTextures = seconds([&] { floorBytes = encodeCatalogue(false); });
  const double textures = seconds([&] { paintedBytes = encodeCatalogue(true); });
  std::printf("textures, one thread: %.3f s (%zu bytes); floor %.3f s (%zu bytes); ratio %.1f\n", textures,
              paintedBytes, floorTextures, floorBytes, textures / floorTextures);

  constexpr double kSeconds = 210.0;
  constexpr int kRate = 44100;
  const std::string path = "/tmp/assetgen_bench.mp3";
  std::string error;
  assetgen::StereoSound silence;
  silence.sampleRate = kRate;
  const double floorSound = seconds([&] {
    silence.left.assign(size_t(kSeconds * kRate), 0.0f);
    silence.right.assign(size_t(kSeconds * kRate), 0.0f);
    assetgen::writeMp3(path, silence, 128, error);
  });
  assetgen::StereoSound music;
  const double synthesis = seconds([&] { music = assetgen::synthesiseSoundtrack(kSeconds, kRate); });
  const double encoding = seconds([&] { assetgen::writeMp3(path, music, 128, error); });
  std::remove(path.c_str());
  std::printf("soundtrack: synthesis %.3f s + encoding %.3f s; floor (silence encoded) %.3f s; ratio %.1f\n",
              synthesis, encoding, floorSound, (synthesis + encoding) / floorSound);
  return 0;
}
