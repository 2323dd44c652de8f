// The textures that are not bodies: sky, ring, particle sprite, test pattern.
#include "demo/assetgen/painters.h"

#include "demo/assetgen/image.h"
#include "demo/assetgen/noise.h"
#include "demo/assetgen/spheremap.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Adds light to a texel of a tiling image, wrapping at the edges.
void addLight(Image& image, int x, int y, Colour light) {
  // The remainder of a negative number is negative in C++, hence the second step: x = -1 at width
  // 512 gives -1, then 511. A halo on the left edge so continues on the right one.
  x = ((x % image.width) + image.width) % image.width;
  y = ((y % image.height) + image.height) % image.height;
  uint8_t* texel = image.at(x, y);
  const float add[3] = {light.r, light.g, light.b};
  for (int i = 0; i < 3; ++i) {
    // Capped before the cast, since a float above 255 does not fit a byte: 200 plus 0.5 * 255 is
    // 327.5 and becomes 255.
    texel[i] = uint8_t(std::min(255.0f, float(texel[i]) + add[i] * 255.0f));
  }
}

} // namespace

// Nebulae must come before stars: putColour overwrites a texel, while addLight adds to what is
// there. Texels without glow are not touched and keep the image's initial content.
void paintStarField(std::vector<Image>& images) {
  Image& sky = images[0];
  const int w = sky.width, h = sky.height;
  // Faint nebulae: tiling noise, cut off sharply so that most of the sky stays
  // pure black (and compresses well).
  constexpr int kPeriod = 8;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float sum = 0, amplitude = 0.5f;
      for (int octave = 0; octave < 4; ++octave) {
        const int scale = 1 << octave;
        // Coordinates and period grow by the same scale, so x = w would land exactly on the period
        // and every octave tiles. The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375.
        sum += amplitude * tileableNoise(float(x) * kPeriod * scale / w, float(y) * kPeriod * scale / h,
                                         kPeriod * scale, 211 + uint32_t(octave));
        amplitude *= 0.5f;
      }
      // A sum of 0.78 gives glow 0.44, which the twelve steps below turn into 5/12 * 0.45 =
      // 0.1875. A glow under 1/12 rounds down to black.
      const float glow = std::clamp((sum - 0.58f) * 2.2f, 0.0f, 1.0f);
      if (glow > 0) {
        const float hue = tileableNoise(float(x) * 4 / w, float(y) * 4 / h, 4, 223);
        const Colour tint = mix({0.35f, 0.12f, 0.45f}, {0.10f, 0.22f, 0.50f}, hue);
        // Quantised so that neighbouring texels often match.
        const float level = std::floor(glow * 12.0f) / 12.0f * 0.45f;
        putColour(sky, x, y, {tint.r * level, tint.g * level, tint.b * level});
      }
    }
  }
  // Stars: most faint and single-texel, a few bright with a soft halo.
  Random random(227);
  // One star per 180 texels: 1024 by 512 gives 2912. Two may fall on the same texel, where their
  // light adds up.
  const int starCount = w * h / 180;
  for (int s = 0; s < starCount; ++s) {
    // Each star takes four draws from one seeded sequence: column, row, brightness, temperature.
    // Adding, dropping or reordering a draw changes the stars that follow.
    const int x = int(random.next() % uint32_t(w));
    const int y = int(random.next() % uint32_t(h));
    const float t = random.uniform();
    // The fourth power keeps most stars faint: t = 0.5 gives about 0.20, and the halo limit of 0.6
    // is passed only above t of about 0.85.
    const float brightness = 0.15f + 0.85f * t * t * t * t;
    const float temperature = random.uniform();
    const Colour colour = temperature < 0.2f   ? Colour{1.0f, 0.75f, 0.55f}
                          : temperature > 0.85f ? Colour{0.7f, 0.8f, 1.0f}
                                                : Colour{1.0f, 0.97f, 0.92f};
    addLight(sky, x, y, {colour.r * brightness, colour.g * brightness, colour.b * brightness});
    if (brightness > 0.6f) {
      const float halo = brightness * 0.3f;
      const Colour dim{colour.r * halo, colour.g * halo, colour.b * halo};
      addLight(sky, x + 1, y, dim);
      addLight(sky, x - 1, y, dim);
      addLight(sky, x, y + 1, dim);
      addLight(sky, x, y - 1, dim);
    }
  }
}

void paintRing(std::vector<Image>& images) {
  Image& ring = images[0];
  const int w = ring.width, h = ring.height;
  constexpr float kInner = 0.55f, kOuter = 0.98f;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Texel centres are mapped to -1..1, so the ring is symmetrical about the middle of the
      // image.
      const float dx = (float(x) + 0.5f) / float(w) * 2.0f - 1.0f;
      const float dy = (float(y) + 0.5f) / float(h) * 2.0f - 1.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r < kInner || r > kOuter) {
        continue; // transparent black
      }
      const float t = (r - kInner) / (kOuter - kInner);
      // Ringlets of varying density, a dark gap two thirds of the way out,
      // soft inner and outer edges.
      float density = 0.55f + 0.25f * std::sin(t * 90.0f) * std::sin(t * 13.0f) +
                      0.2f * (valueNoise(t * 140.0f, 0.5f, 0.5f, 241) - 0.5f);
      // The gap is a narrow bell around t = 0.66, where a tenth of the density is left; at t =
      // 0.69 it is already back to about 80 percent.
      density *= 1.0f - 0.9f * std::exp(-(t - 0.66f) * (t - 0.66f) / 0.0006f);
      // The inner edge fades in over the first twelfth of the width, the outer one fades out over
      // the last twentieth.
      density *= std::clamp(t * 12.0f, 0.0f, 1.0f) * std::clamp((1.0f - t) * 20.0f, 0.0f, 1.0f);
      const Colour c = mix({0.62f, 0.55f, 0.45f}, {0.93f, 0.87f, 0.74f}, std::clamp(density, 0.0f, 1.0f));
      putColour(ring, x, y, c, std::clamp(density, 0.0f, 1.0f));
    }
  }
}

void paintParticleSprite(std::vector<Image>& images) {
  Image& sprite = images[0];
  const int w = sprite.width, h = sprite.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float dx = (float(x) + 0.5f) / float(w) * 2.0f - 1.0f;
      const float dy = (float(y) + 0.5f) / float(h) * 2.0f - 1.0f;
      // The cap keeps the corners clear: there the squared distance nears 2, and (1 - 2) squared
      // would make them opaque again.
      const float r2 = std::min(1.0f, dx * dx + dy * dy);
      const float falloff = (1.0f - r2) * (1.0f - r2);
      putColour(sprite, x, y, mix({1.0f, 0.78f, 0.5f}, {1.0f, 1.0f, 1.0f}, falloff), falloff);
    }
  }
}

void paintTestPattern(std::vector<Image>& images) {
  Image& pattern = images[0];
  constexpr int kSquare = 32;
  for (int y = 0; y < pattern.height; ++y) {
    for (int x = 0; x < pattern.width; ++x) {
      // Integer division numbers the squares: texel (40, 10) lies in square (1, 0), an odd sum,
      // and becomes magenta.
      const bool odd = ((x / kSquare) + (y / kSquare)) % 2 == 1;
      putColour(pattern, x, y, odd ? Colour{1.0f, 0.0f, 1.0f} : Colour{0.25f, 0.25f, 0.25f});
    }
  }
}

} // namespace assetgen
