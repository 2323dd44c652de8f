// Cratered and rocky bodies: colour and bump maps from one height field.
#include "demo/assetgen/painters.h"

#include "demo/assetgen/image.h"
#include "demo/assetgen/noise.h"
#include "demo/assetgen/spheremap.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// The painters below fill this by position, so reordering or inserting a field silently shifts
// their numbers. The offsets 3, 5 and 17 added to the seed give albedo, maria and craters patterns
// that differ from the terrain's.
struct RockyStyle {
  uint32_t seed;
  Colour dark, light;   // albedo range
  float roughness;      // weight of the fractal terrain against the craters
  int craterCount;
  float minCrater, maxCrater; // radians
  float mariaAmount;    // 0: none; dark lowland patches like a moon's seas
  Colour polarCap;      // used when polarCapLatitude < pi/2
  float polarCapLatitude;
};

// Terrain and craters, normalised.
SphereField rockyHeight(const RockyStyle& style, int width, int height) {
  SphereField field(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Vec3 p = texelDirection(x, y, width, height);
      // The weight is applied before the craters are added and the sum is normalised, so it sets
      // the balance between the two and not the final height range.
      field.at(x, y) = style.roughness * fractalNoise(p.x * 3 + 7, p.y * 3, p.z * 3, 6, 0.55f, style.seed);
    }
  }
  addCraters(field, style.craterCount, style.minCrater, style.maxCrater, 1.0f, style.seed + 17);
  normalise(field);
  return field;
}

// One height field drives both maps: it brightens high ground in the colour map and is written as
// the bump map, so craters line up in the two.
void paintRocky(const RockyStyle& style, Image& colour, Image& bump) {
  // The bump map may be smaller than the colour map; each gets its own field.
  const SphereField height = rockyHeight(style, colour.width, colour.height);
  for (int y = 0; y < colour.height; ++y) {
    const float latitude = std::fabs(texelLatitude(y, colour.height));
    for (int x = 0; x < colour.width; ++x) {
      const Vec3 p = texelDirection(x, y, colour.width, colour.height);
      const float albedo = fractalNoise(p.x * 5, p.y * 5 + 3, p.z * 5, 5, 0.5f, style.seed + 3);
      // Noise up to 0.5 gives no maria, 0.6 gives 0.6 and anything above about 0.67 gives the full
      // amount, which leaves distinct patches with soft edges instead of an even haze.
      const float maria = style.mariaAmount *
          std::clamp((fractalNoise(p.x * 1.5f, p.y * 1.5f, p.z * 1.5f + 9, 4, 0.5f, style.seed + 5) - 0.5f) * 6.0f,
                     0.0f, 1.0f);
      const float h = height.at(x, y);
      // Medium albedo and height, both 0.5, land at 0.25 + 0.3 + 0 = 0.55 between dark and light;
      // the height can move that by a quarter either way when it spans 0 to 1.
      Colour c = mix(style.dark, style.light, std::clamp(0.25f + 0.6f * albedo + 0.5f * (h - 0.5f), 0.0f, 1.0f));
      c = mix(c, style.dark, maria * 0.7f);
      if (latitude > style.polarCapLatitude) {
        // The albedo noise makes the rim ragged: 0.05 radians inside the cap, albedo 0.5 gives 0.4
        // of the cap colour, while albedo 0.1 gives none.
        const float edge = std::clamp((latitude - style.polarCapLatitude) * 8.0f + albedo - 0.5f, 0.0f, 1.0f);
        c = mix(c, style.polarCap, edge);
      }
      putColour(colour, x, y, c);
    }
  }
  // Equal widths are taken to mean equal sizes, in which case the field already computed is
  // reused.
  putGrey(bump, bump.width == colour.width ? height : rockyHeight(style, bump.width, bump.height));
}

// No latitude exceeds pi/2, so the cap branch is not entered and the empty cap colour passed along
// with this value is not used.
constexpr float kNoCap = 10.0f;

} // namespace

void paintMercury(std::vector<Image>& images) {
  paintRocky({11, {0.32f, 0.29f, 0.26f}, {0.78f, 0.74f, 0.68f}, 0.35f, 260, 0.01f, 0.18f, 0.3f, {}, kNoCap},
             images[0], images[1]);
}

void paintMars(std::vector<Image>& images) {
  // The caps start at 1.25 radians, about 72 degrees from the equator.
  paintRocky({23, {0.35f, 0.13f, 0.06f}, {0.86f, 0.47f, 0.26f}, 0.8f, 90, 0.01f, 0.12f, 0.6f,
              {0.95f, 0.93f, 0.9f}, 1.25f},
             images[0], images[1]);
}

void paintPluto(std::vector<Image>& images) {
  paintRocky({31, {0.36f, 0.25f, 0.18f}, {0.93f, 0.87f, 0.78f}, 0.9f, 40, 0.02f, 0.15f, 0.8f, {}, kNoCap},
             images[0], images[1]);
}

void paintDeimos(std::vector<Image>& images) {
  paintRocky({43, {0.30f, 0.26f, 0.22f}, {0.66f, 0.60f, 0.52f}, 0.6f, 60, 0.02f, 0.25f, 0.0f, {}, kNoCap},
             images[0], images[1]);
}

void paintPhobos(std::vector<Image>& images) {
  paintRocky({57, {0.22f, 0.22f, 0.23f}, {0.80f, 0.80f, 0.78f}, 0.3f, 320, 0.008f, 0.2f, 1.0f, {}, kNoCap},
             images[0], images[1]);
}

void paintVenus(std::vector<Image>& images) {
  Image& colour = images[0];
  for (int y = 0; y < colour.height; ++y) {
    const float latitude = texelLatitude(y, colour.height);
    for (int x = 0; x < colour.width; ++x) {
      const Vec3 p = texelDirection(x, y, colour.width, colour.height);
      // Thick clouds streaked along the latitudes.
      const float swirl = fractalNoise(p.x * 2, p.y * 6, p.z * 2, 5, 0.55f, 61);
      // The swirl shifts the phase of the latitude bands by up to 6 radians, nearly a full cycle,
      // which bends them into streaks.
      const float streak = 0.5f + 0.5f * std::sin(latitude * 9.0f + swirl * 6.0f);
      // The weights 0.35 and 0.65 add up to 1 and both inputs stay within 0 to 1, so the blend
      // needs no clamp.
      const Colour c = mix({0.62f, 0.46f, 0.22f}, {0.96f, 0.88f, 0.62f}, 0.35f * streak + 0.65f * swirl);
      putColour(colour, x, y, c);
    }
  }
  Image& bump = images[1];
  // The relief is independent of the clouds above and is computed at the bump map's own size, so
  // the two maps may differ in size.
  SphereField height(bump.width, bump.height);
  for (int y = 0; y < bump.height; ++y) {
    for (int x = 0; x < bump.width; ++x) {
      const Vec3 p = texelDirection(x, y, bump.width, bump.height);
      height.at(x, y) = fractalNoise(p.x * 4, p.y * 4, p.z * 4 + 5, 6, 0.5f, 67);
    }
  }
  addCraters(height, 30, 0.01f, 0.06f, 0.4f, 71);
  normalise(height);
  putGrey(bump, height);
}

void paintEarth(std::vector<Image>& images) {
  // A single loop over the colour map's size writes all three images at the same x and y, so they
  // must be equally large.
  Image& colour = images[0];
  Image& specular = images[1];
  Image& bump = images[2];
  const int w = colour.width, h = colour.height;
  constexpr float kSeaLevel = 0.5f;
  SphereField elevation(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Vec3 p = texelDirection(x, y, w, h);
      // The elevation stays raw noise and is not normalised. Sea level at 0.5 and the snow line at
      // 0.72 are therefore absolute noise values, and a change of gain or octaves moves the
      // coasts.
      elevation.at(x, y) = fractalNoise(p.x * 1.6f + 3, p.y * 1.6f, p.z * 1.6f, 7, 0.52f, 83);
    }
  }
  for (int y = 0; y < h; ++y) {
    const float latitude = std::fabs(texelLatitude(y, h));
    for (int x = 0; x < w; ++x) {
      const Vec3 p = texelDirection(x, y, w, h);
      const float e = elevation.at(x, y);
      const float moisture = fractalNoise(p.x * 3, p.y * 3 + 11, p.z * 3, 4, 0.5f, 89);
      // Ice sets in near 1.2 radians, about 69 degrees, and moisture shifts that edge: at 1.25
      // radians with moisture 0.6 it is 0.3 + 0.1 = 0.4.
      const float ice = std::clamp((latitude - 1.2f) * 6.0f + (moisture - 0.5f), 0.0f, 1.0f);
      Colour c;
      bool water = e < kSeaLevel;
      if (water) {
        // The darkest blue is reached 0.125 below sea level; an elevation of 0.45 gives depth 0.4.
        const float depth = std::clamp((kSeaLevel - e) * 8.0f, 0.0f, 1.0f);
        c = mix({0.10f, 0.32f, 0.55f}, {0.02f, 0.07f, 0.25f}, depth);
      } else {
        const float height = std::clamp((e - kSeaLevel) * 5.0f, 0.0f, 1.0f);
        // Deserts near the tropics where it is dry, forests elsewhere.
        const float tropic = std::exp(-(latitude - 0.42f) * (latitude - 0.42f) / 0.03f);
        // The bell curve peaks at 0.42 radians, about 24 degrees. There, moisture 0.5 gives 1.05,
        // clamped to full desert; at the equator the curve is almost 0, the sum is negative and
        // forest remains.
        const float dryness = std::clamp(tropic * 1.4f - moisture * 0.9f + 0.1f, 0.0f, 1.0f);
        c = mix({0.16f, 0.36f, 0.12f}, {0.76f, 0.66f, 0.43f}, dryness);
        // Rock starts to show at a height of one third, an elevation of about 0.57, and covers at
        // most 0.8 of the ground colour. It must follow the vegetation and precede the snow, which
        // lies on top.
        c = mix(c, {0.42f, 0.34f, 0.26f}, std::clamp(height * 1.2f - 0.4f, 0.0f, 1.0f));
        c = mix(c, {0.92f, 0.92f, 0.94f}, std::clamp((e - 0.72f) * 25.0f, 0.0f, 1.0f)); // snow on the peaks
      }
      c = mix(c, {0.94f, 0.96f, 0.98f}, ice);
      // From here on, sea that is at least half ice counts as land, so it loses its shine and may
      // rise slightly in the bump map. The colour above was already chosen with the old value.
      water = water && ice < 0.5f;
      putColour(colour, x, y, c);
      const float shine = water ? 1.0f : 0.08f;
      putColour(specular, x, y, {shine, shine, shine});
      const float land = water ? 0.0f : std::clamp((e - kSeaLevel) * 2.5f + ice * 0.2f, 0.0f, 1.0f);
      putColour(bump, x, y, {land, land, land});
    }
  }
}

} // namespace assetgen
