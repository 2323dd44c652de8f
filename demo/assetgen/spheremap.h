#pragma once
// Helpers for equirectangular body maps: texel (x, y) of a w x h map covers
// longitude (x + 0.5) / w of the full turn and latitude from the south pole
// (bottom row) to the north pole (top row).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

struct Image;

struct Vec3 {
  float x, y, z;
};

struct Colour {
  float r, g, b;
};

Colour mix(Colour a, Colour b, float t);

// Stores a colour (components in [0, 1], clamped) into a texel.
void putColour(Image& image, int x, int y, Colour colour, float alpha = 1.0f);

// A w x h field of floats over the sphere, one value per texel.
struct SphereField {
  SphereField(int width, int height) : width(width), height(height), values(size_t(width) * size_t(height), 0.0f) {}

  float& at(int x, int y) { return values[size_t(y) * size_t(width) + size_t(x)]; }
  float at(int x, int y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }

  int width;
  int height;
  std::vector<float> values;
};

// The unit vector and latitude (radians, -pi/2 at the bottom row) of a texel.
Vec3 texelDirection(int x, int y, int width, int height);
float texelLatitude(int y, int height);

// Adds `count` bowl-shaped craters with raised rims to `height`. Radii are
// angles in radians between `minRadius` and `maxRadius`, small ones more
// frequent; `depth` scales the bowls.
void addCraters(SphereField& height, int count, float minRadius, float maxRadius, float depth,
                uint32_t seed);

// Stretches the field's values onto [0, 1].
void normalise(SphereField& field);

// Writes a normalised field into an image as grey.
void putGrey(Image& image, const SphereField& field);

} // namespace assetgen
