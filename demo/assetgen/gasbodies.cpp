// The sun and the banded gas giants.
#include "demo/assetgen/painters.h"

#include "demo/assetgen/image.h"
#include "demo/assetgen/noise.h"
#include "demo/assetgen/spheremap.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// An oval spot laid over the bands. Its width is an angle of longitude, so the same width covers
// less ground nearer a pole.
struct Storm {
  float latitude, longitude; // radians
  float width, height;       // half-axes, radians
  Colour colour;
};

// The paint functions fill this by position, so a field moved or inserted here shifts all their
// values.
struct BandStyle {
  uint32_t seed;
  std::vector<Colour> palette; // band colours from pole to pole, repeated
  float bandCount;             // bands from pole to pole
  float turbulence;            // how far the bands are warped
  float contrast;              // 0: one flat colour; 1: the palette as it is
  std::vector<Storm> storms;
};

// One unit of t runs through the whole palette and then repeats. With four colours, t = 1.3 gives
// scaled = 1.2, so colour 1 takes about 10% of colour 2 after smoothing.
Colour paletteAt(const std::vector<Colour>& palette, float t) {
  const float scaled = (t - std::floor(t)) * float(palette.size());
  // The modulo also catches a tiny negative t, whose fraction can round up to 1 and index one past
  // the end.
  const size_t i = size_t(scaled) % palette.size();
  const float f = scaled - std::floor(scaled);
  const float s = f * f * (3 - 2 * f);
  return mix(palette[i], palette[(i + 1) % palette.size()], s);
}

void paintBands(const BandStyle& style, Image& colour) {
  // The mean colour is what a low contrast fades the bands towards; the palette must not be empty,
  // as its size divides the sum.
  Colour average{0, 0, 0};
  for (const Colour& c : style.palette) {
    average = {average.r + c.r, average.g + c.g, average.b + c.b};
  }
  const float n = float(style.palette.size());
  average = {average.r / n, average.g / n, average.b / n};

  const int w = colour.width, h = colour.height;
  for (int y = 0; y < h; ++y) {
    const float latitude = texelLatitude(y, h);
    for (int x = 0; x < w; ++x) {
      // Noise is sampled at the direction in space, not at x and y, so the picture's left and
      // right edges meet without a seam.
      const Vec3 p = texelDirection(x, y, w, h);
      // Bands follow the latitude, warped by noise stretched along it.
      const float warp = fractalNoise(p.x * 3, p.y * 14, p.z * 3, 5, 0.6f, style.seed) - 0.5f;
      // Latitude becomes 0 to 1 from pole to pole, then palette cycles: Jupiter's 15 bands over 6
      // colours make 2.5 cycles. Turbulence is added in cycles too, so its effect in bands grows
      // with the palette's size.
      float t = (latitude / 3.14159265f + 0.5f) * style.bandCount / float(style.palette.size()) +
                warp * style.turbulence;
      Colour c = mix(average, paletteAt(style.palette, t), style.contrast);
      const float fine = fractalNoise(p.x * 12, p.y * 40, p.z * 12, 3, 0.5f, style.seed + 9);
      c = mix(c, {c.r * 1.1f, c.g * 1.1f, c.b * 1.1f}, fine - 0.3f);
      for (const Storm& storm : style.storms) {
        float dLon = (float(x) + 0.5f) / float(w) * 6.2831853f - storm.longitude;
        // Takes the shorter way round, so a storm across the map's edge stays whole: a texel at
        // 0.1 and a storm at 6.2 are 0.18 apart, not 6.1.
        dLon = std::remainder(dLon, 6.2831853f);
        const float u = dLon / storm.width, v = (latitude - storm.latitude) / storm.height;
        const float r2 = u * u + v * v;
        if (r2 < 1.0f) {
          // The angle is doubled for two spiral arms; a whole factor keeps the sine continuous
          // where atan2 jumps by a full turn.
          const float swirl = 0.5f + 0.5f * std::sin(std::sqrt(r2) * 14.0f + std::atan2(v, u) * 2.0f);
          // The weight is 1 at the centre, still 0.94 halfway out and 0 at the rim, so the oval
          // has no hard edge.
          c = mix(c, mix(storm.colour, {c.r, c.g, c.b}, 0.3f * swirl), 1.0f - r2 * r2);
        }
      }
      putColour(colour, x, y, c);
    }
  }
}

} // namespace

void paintJupiter(std::vector<Image>& images) {
  paintBands({101,
              {{0.85f, 0.78f, 0.66f}, {0.62f, 0.44f, 0.30f}, {0.92f, 0.86f, 0.76f},
               {0.70f, 0.52f, 0.36f}, {0.80f, 0.68f, 0.55f}, {0.55f, 0.38f, 0.26f}},
              15.0f, 0.35f, 1.0f,
              {{-0.38f, 2.2f, 0.22f, 0.09f, {0.75f, 0.33f, 0.20f}},
               {0.55f, 4.8f, 0.06f, 0.03f, {0.95f, 0.93f, 0.9f}}}},
             images[0]);
}

void paintSaturn(std::vector<Image>& images) {
  paintBands({113,
              {{0.88f, 0.80f, 0.60f}, {0.78f, 0.68f, 0.48f}, {0.92f, 0.85f, 0.66f}, {0.72f, 0.62f, 0.44f}},
              11.0f, 0.15f, 0.7f, {}},
             images[0]);
}

void paintUranus(std::vector<Image>& images) {
  paintBands({127, {{0.62f, 0.85f, 0.88f}, {0.56f, 0.80f, 0.85f}, {0.66f, 0.88f, 0.90f}}, 6.0f, 0.1f, 0.5f, {}},
             images[0]);
}

void paintNeptune(std::vector<Image>& images) {
  paintBands({131,
              {{0.24f, 0.40f, 0.85f}, {0.18f, 0.32f, 0.75f}, {0.30f, 0.48f, 0.90f}, {0.20f, 0.36f, 0.80f}},
              8.0f, 0.25f, 0.8f,
              {{-0.35f, 1.0f, 0.16f, 0.07f, {0.08f, 0.14f, 0.45f}},
               {-0.5f, 1.2f, 0.08f, 0.015f, {0.92f, 0.95f, 1.0f}}}},
             images[0]);
}

void paintSun(std::vector<Image>& images) {
  Image& colour = images[0];
  const int w = colour.width, h = colour.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Vec3 p = texelDirection(x, y, w, h);
      // Granulation over large, slowly varying brightness cells.
      const float granules = fractalNoise(p.x * 24, p.y * 24, p.z * 24, 3, 0.5f, 151);
      const float cells = fractalNoise(p.x * 3, p.y * 3, p.z * 3, 4, 0.5f, 157);
      float heat = 0.35f + 0.45f * cells + 0.35f * (granules - 0.5f);
      const float spots = fractalNoise(p.x * 7, p.y * 7, p.z * 7, 3, 0.5f, 163);
      // Dimming starts from zero at the threshold and reaches its 70% limit near 0.8, which gives
      // the spots soft borders.
      if (spots > 0.74f) {
        heat *= 1.0f - std::clamp((spots - 0.74f) * 12.0f, 0.0f, 0.7f);
      }
      Colour c = mix({0.75f, 0.22f, 0.02f}, {1.0f, 0.72f, 0.18f}, std::clamp(heat * 1.4f, 0.0f, 1.0f));
      // White is added only above a heat of 0.6. With both noises at 0.5, heat is 0.575: about 80%
      // of the way to orange-yellow and no white.
      c = mix(c, {1.0f, 0.97f, 0.85f}, std::clamp(heat * 2.0f - 1.2f, 0.0f, 1.0f));
      putColour(colour, x, y, c);
    }
  }
}

} // namespace assetgen
