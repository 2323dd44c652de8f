/*
 * Holds the fixed table that pairs each painter with the names, sizes, channel counts and
 * encodings of its files, and carries out one row of it. A row's file list drives the work: one
 * image is built per entry, the painter receives them all together, and each is then saved under
 * the name at the same index. Painting for a job is finished before its first file is opened.
 */
#include "demo/assetgen/texturecatalog.h"

#include "demo/assetgen/image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace assetgen {

namespace {

constexpr TgaEncoding kPlain = TgaEncoding::eUNCOMPRESSED;
constexpr TgaEncoding kRle = TgaEncoding::eRUN_LENGTH;

} // namespace

// The table is a function-local static, built on the first call and shared by later ones, so
// callers may keep the returned reference.
const std::vector<TextureJob>& textureCatalog() {
  // Colour maps are plain, bump maps and mostly-empty pictures run-length
  // encoded, so that the reader's both paths see real files at 24 and 32 bits.
  static const std::vector<TextureJob> catalog = {
      {{{"space.tga", 2048, 1024, 3, kRle}}, paintStarField},
      {{{"sunmap2.tga", 1024, 512, 3, kPlain}}, paintSun},
      {{{"mercurymap.tga", 512, 256, 3, kPlain}, {"mercurybump.tga", 512, 256, 3, kRle}}, paintMercury},
      {{{"venusmap.tga", 1024, 512, 3, kPlain}, {"venusbump.tga", 512, 256, 3, kRle}}, paintVenus},
      // The Earth's three maps share one elevation field and so one size.
      {{{"earthmap8kC.tga", 1024, 512, 3, kPlain},
        {"earthspec.tga", 1024, 512, 3, kRle},
        {"earthbump8k.tga", 1024, 512, 3, kRle}},
       paintEarth},
      {{{"marsmap.tga", 1024, 512, 3, kPlain}, {"marsbump.tga", 1024, 512, 3, kRle}}, paintMars},
      {{{"jupitermap4k.tga", 1024, 512, 3, kPlain}}, paintJupiter},
      {{{"saturnmap.tga", 1024, 512, 3, kPlain}}, paintSaturn},
      {{{"saturnringmap2.tga", 1024, 1024, 4, kRle}}, paintRing},
      {{{"uranusmap.tga", 1024, 512, 3, kPlain}}, paintUranus},
      {{{"neptunemap.tga", 1024, 512, 3, kPlain}}, paintNeptune},
      {{{"plutomap2k.tga", 512, 256, 3, kPlain}, {"plutobump2k.tga", 512, 256, 3, kRle}}, paintPluto},
      {{{"deimosmap.tga", 512, 256, 3, kPlain}, {"deimosbump3.tga", 512, 256, 3, kRle}}, paintDeimos},
      {{{"moonmap4k.tga", 1024, 512, 3, kPlain}, {"moonbump24k.tga", 1024, 512, 3, kRle}}, paintPhobos},
      {{{"particle.tga", 64, 64, 4, kPlain}}, paintParticleSprite},
      {{{"test.tga", 256, 256, 3, kRle}}, paintTestPattern},
  };
  return catalog;
}

bool writeTextureJob(const TextureJob& job, const std::string& folder) {
  std::vector<Image> images;
  for (const TextureFile& file : job.files) {
    images.emplace_back(file.width, file.height, file.channels);
  }
  // Images are matched to the painter by position alone: for the Earth, index 0 is the colour map,
  // 1 the specular map and 2 the bump map. Reordering a catalogue row therefore means changing its
  // painter too.
  job.paint(images);
  for (size_t i = 0; i < images.size(); ++i) {
    const std::string path = folder + "/" + job.files[i].name;
    // The first failure ends the job, and files already written stay on disk. errno is read at
    // once, before another library call can change it.
    if (!writeTga(path, images[i], job.files[i].encoding)) {
      std::fprintf(stderr, "Cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return false;
    }
  }
  return true;
}

} // namespace assetgen
