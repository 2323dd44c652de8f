#pragma once
// Deterministic noise for the procedural textures. Every function is a pure
// function of its arguments and a seed, so the generated files are the same
// on every build.

#include <cstdint>

namespace assetgen {

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t hash3(int x, int y, int z, uint32_t seed);

// Uniform in [0, 1) from a hash.
inline float unitFloat(uint32_t h) { return float(h >> 8) * (1.0f / 16777216.0f); }

// Smooth value noise in [0, 1] at a point of space.
float valueNoise(float x, float y, float z, uint32_t seed);

// Fractal sum of `octaves` noise layers, each of twice the frequency and
// `gain` times the amplitude of the one before; normalised to [0, 1].
float fractalNoise(float x, float y, float z, int octaves, float gain, uint32_t seed);

// Value noise that repeats every `period` lattice cells in x and in y, for
// textures that must tile.
float tileableNoise(float x, float y, int period, uint32_t seed);

// A small, fast pseudo-random sequence for placing features.
class Random {
public:
  explicit Random(uint32_t seed) : mState(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t next();
  float uniform() { return unitFloat(next()); }               // [0, 1)
  float uniform(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
  uint32_t mState;
};

} // namespace assetgen
