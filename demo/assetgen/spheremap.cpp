/*
 * Maps images and height fields onto a sphere, and shapes such fields with craters. Columns run
 * along longitude and rows along latitude, and the same texel-to-direction formula serves painting
 * and crater placement. Craters add to a field in place and may overlap, so its values have no
 * fixed range until it is normalised; only then do they suit the grey output, which clamps to
 * 0..1.
 */
#include "demo/assetgen/spheremap.h"

#include "demo/assetgen/image.h"
#include "demo/assetgen/noise.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

// t is not limited here: values outside 0..1 extrapolate past the two colours.
Colour mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void putColour(Image& image, int x, int y, Colour colour, float alpha) {
  uint8_t* texel = image.at(x, y);
  texel[0] = toByte(colour.r);
  texel[1] = toByte(colour.g);
  texel[2] = toByte(colour.b);
  if (image.channels == 4) {
    texel[3] = toByte(alpha);
  }
}

// Measured at the row's centre, from the negative pole at row 0 upwards, so no row lies exactly on
// a pole. Row 0 of 4 gives -0.375 pi.
float texelLatitude(int y, int height) { return ((float(y) + 0.5f) / float(height) - 0.5f) * kPi; }

Vec3 texelDirection(int x, int y, int width, int height) {
  const float latitude = texelLatitude(y, height);
  const float longitude = (float(x) + 0.5f) / float(width) * 2.0f * kPi;
  const float ring = std::cos(latitude);
  return {ring * std::cos(longitude), std::sin(latitude), -ring * std::sin(longitude)};
}

void addCraters(SphereField& height, int count, float minRadius, float maxRadius, float depth,
                uint32_t seed) {
  Random random(seed);
  const int w = height.width, h = height.height;
  for (int c = 0; c < count; ++c) {
    // Uniform on the sphere; radius skewed towards small craters.
    const float z = random.uniform(-1.0f, 1.0f);
    // Equal steps in z cover equal areas of a sphere; a uniform latitude would crowd craters at
    // the poles.
    const float centreLat = std::asin(z);
    const float centreLon = random.uniform(0.0f, 2.0f * kPi);
    const float t = random.uniform();
    const float radius = minRadius + (maxRadius - minRadius) * t * t * t;
    const float reach = radius * 1.6f;
    // Must use the same axes and signs as texelDirection, or the distances below would be measured
    // from the wrong place.
    const Vec3 centre{std::cos(centreLat) * std::cos(centreLon), std::sin(centreLat),
                      -std::cos(centreLat) * std::sin(centreLon)};
    const float bowl = depth * (0.4f + 0.6f * radius / maxRadius);

    // Inverts texelLatitude, with a spare row on each side against rounding.
    const int yLo = std::max(0, int((centreLat - reach) / kPi * h + 0.5f * h) - 1);
    const int yHi = std::min(h - 1, int((centreLat + reach) / kPi * h + 0.5f * h) + 1);
    for (int y = yLo; y <= yHi; ++y) {
      const float rowCos = std::cos(texelLatitude(y, h));
      // Near a pole the meridians converge and a crater can span all longitudes, so the row is
      // scanned whole. This also avoids dividing by a tiny cosine.
      const bool wholeRow = rowCos < std::sin(std::min(reach * 2.0f, 1.5f));
      const float lonReach = wholeRow ? kPi : reach / rowCos;
      const int xSpan = int(lonReach / (2.0f * kPi) * w) + 2;
      int first = int(centreLon / (2.0f * kPi) * w) - xSpan;
      int columns = 2 * xSpan + 1;
      // Limited to one turn, since a column visited twice would receive the crater twice.
      if (wholeRow || columns >= w) {
        first = 0;
        columns = w;
      }
      for (int i = 0; i < columns; ++i) {
        const int x = ((first + i) % w + w) % w;
        const Vec3 p = texelDirection(x, y, w, h);
        const float ddx = p.x - centre.x, ddy = p.y - centre.y, ddz = p.z - centre.z;
        const float d = std::sqrt(ddx * ddx + ddy * ddy + ddz * ddz) / radius;
        if (d >= 1.6f) {
          continue;
        }
        // In crater radii, the centre is about -1, the rim at d = 1 is +0.35, and by d = 1.6 the
        // bell has all but vanished, so the cut-off leaves no visible step.
        const float inside = d < 1.0f ? (d * d - 1.0f) : 0.0f;
        const float rim = std::exp(-(d - 1.0f) * (d - 1.0f) / 0.03f) * 0.35f;
        height.at(x, y) += bowl * (inside + rim);
      }
    }
  }
}

void normalise(SphereField& field) {
  const auto [lo, hi] = std::minmax_element(field.values.begin(), field.values.end());
  // Copied out before the loop, because lo and hi point into the values being rewritten. The field
  // must not be empty; a flat one becomes all 0.
  const float low = *lo, span = *hi - *lo;
  for (float& v : field.values) {
    v = span > 0 ? (v - low) / span : 0.0f;
  }
}

void putGrey(Image& image, const SphereField& field) {
  for (int y = 0; y < field.height; ++y) {
    for (int x = 0; x < field.width; ++x) {
      const float v = field.at(x, y);
      putColour(image, x, y, {v, v, v});
    }
  }
}

} // namespace assetgen
