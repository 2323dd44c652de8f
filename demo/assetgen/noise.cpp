/*
 * Builds repeatable noise from an integer hash: lattice corners are hashed to floats, blended
 * smoothly inside each cell, and layers of that are summed into fractal noise. The tileable
 * variant does the same in two dimensions with wrapped corners, while Random steps a state of its
 * own. Changing a hash constant changes what is painted from it.
 */
#include "demo/assetgen/noise.h"

#include <cmath>

namespace assetgen {

uint32_t hash3(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed ^ 0x811C9DC5u;
  h ^= uint32_t(x) * 0x27D4EB2Du;
  h = (h ^ (h >> 15)) * 0x85EBCA6Bu;
  h ^= uint32_t(y) * 0x165667B1u;
  h = (h ^ (h >> 13)) * 0xC2B2AE35u;
  h ^= uint32_t(z) * 0x9E3779B1u;
  h = (h ^ (h >> 16)) * 0x7FEB352Du;
  return h ^ (h >> 15);
}

namespace {

// The slope is zero at 0 and at 1, so neighbouring cells meet without a crease.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

float valueNoise(float x, float y, float z, uint32_t seed) {
  // floor, unlike a cast, also works below zero: -0.25 lies in cell -1 at fraction 0.75.
  const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const int ix = int(fx), iy = int(fy), iz = int(fz);
  const float tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
  auto corner = [&](int dx, int dy, int dz) {
    return unitFloat(hash3(ix + dx, iy + dy, iz + dz, seed));
  };
  const float x00 = lerp(corner(0, 0, 0), corner(1, 0, 0), tx);
  const float x10 = lerp(corner(0, 1, 0), corner(1, 1, 0), tx);
  const float x01 = lerp(corner(0, 0, 1), corner(1, 0, 1), tx);
  const float x11 = lerp(corner(0, 1, 1), corner(1, 1, 1), tx);
  return lerp(lerp(x00, x10, ty), lerp(x01, x11, ty), tz);
}

float fractalNoise(float x, float y, float z, int octaves, float gain, uint32_t seed) {
  float sum = 0, amplitude = 1, total = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += amplitude * valueNoise(x, y, z, seed + uint32_t(octave) * 101u);
    total += amplitude;
    amplitude *= gain;
    x *= 2.0f;
    y *= 2.0f;
    z *= 2.0f;
  }
  // Dividing by the summed amplitudes keeps the range of a single layer; three octaves at gain 0.5
  // total 1.75.
  return sum / total;
}

float tileableNoise(float x, float y, int period, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  const float tx = smooth(x - fx), ty = smooth(y - fy);
  // The % operator keeps the sign of a negative operand, so the period is added back: with period
  // 8, -1 becomes 7.
  auto wrap = [period](int v) { return ((v % period) + period) % period; };
  auto corner = [&](int dx, int dy) {
    return unitFloat(hash3(wrap(ix + dx), wrap(iy + dy), 0, seed));
  };
  return lerp(lerp(corner(0, 0), corner(1, 0), tx), lerp(corner(0, 1), corner(1, 1), tx), ty);
}

uint32_t Random::next() {
  // xorshift32: never reaches zero from a non-zero state
  if (mState == 0) {
    // Shifts and xors turn zero into zero, so a seed that produced this state would otherwise
    // repeat it for ever.
    mState = 0x6D2B79F5u;
  }
  mState ^= mState << 13;
  mState ^= mState >> 17;
  mState ^= mState << 5;
  return mState;
}

} // namespace assetgen
