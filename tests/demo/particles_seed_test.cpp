/*
 * Checks how particles get their start data from the vertices of a mesh. Each particle has four
 * state floats (a position and an age), three seed floats (the position times 0.0015) and two
 * point floats. The meshes come from numberedVertices, where the position encodes the vertex
 * number, so a particle's state shows which vertex it was given.
 */
#include "demo/particlesystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The particle numbers up to 4095 and the 64 by 64 layout in the tests presume a count of 4096.
constexpr int kCount = ParticleSeeds::kCount;

// Vertex k at (k, 2k, -3k, 1): a particle's position tells which vertex it took.
std::vector<float> numberedVertices(int count) {
  std::vector<float> positions;
  for (int k = 0; k < count; ++k) {
    positions.insert(positions.end(), {float(k), 2.0f * k, -3.0f * k, 1.0f});
  }
  return positions;
}

} // namespace

TEST(SeedParticles, ParticlesSampleVerticesAtTheStrideOfTheMesh) {
  struct Case {
    int vertexCount;
    int particle;
    // For 3 vertices, particle 1365 gives 4095/4096, so vertex 0, and particle 1366 gives
    // 4098/4096, so vertex 1. For 10000 vertices, particle 4095 gives 9997.56, so 9997.
    int vertex; // floor(particle * vertexCount / 4096)
  };
  const Case cases[] = {
      {1, 0, 0},       {1, 4095, 0},                       // one vertex serves all
      {3, 1365, 0},    {3, 1366, 1},    {3, 4095, 2},      // fewer: shared vertices
      {4096, 0, 0},    {4096, 4095, 4095},                 // one each
      {8192, 1, 2},    {8192, 4095, 8190},                 // more: every second vertex
      {10000, 4095, 9997},                                 // never past the last vertex
  };
  for (const Case& c : cases) {
    const std::vector<float> positions = numberedVertices(c.vertexCount);
    const ParticleSeeds seeds = seedParticles(positions.data(), c.vertexCount);
    const float* state = &seeds.states[4 * c.particle];
    const float* seed = &seeds.seeds[3 * c.particle];
    EXPECT_EQ(state[0], float(c.vertex)) << c.vertexCount << " vertices, particle " << c.particle;
    EXPECT_EQ(state[1], 2.0f * c.vertex);
    EXPECT_EQ(state[2], -3.0f * c.vertex);
    EXPECT_FLOAT_EQ(seed[0], c.vertex * 0.0015f);
    EXPECT_FLOAT_EQ(seed[2], -3.0f * c.vertex * 0.0015f);
  }
}

TEST(SeedParticles, PointsAreTheTexelCornersInRowMajorOrder) {
  const std::vector<float> positions = numberedVertices(5);
  const ParticleSeeds seeds = seedParticles(positions.data(), 5);
  ASSERT_EQ(seeds.points.size(), size_t(2 * kCount));
  ASSERT_EQ(seeds.seeds.size(), size_t(3 * kCount));
  ASSERT_EQ(seeds.states.size(), size_t(4 * kCount));
  for (int i : {0, 1, 63, 64, 65, 4095}) {
    // Particle 65 sits at (1/64, 1/64) and particle 4095 at (63/64, 63/64). Dividing by 64 is
    // exact in binary, so equality can be demanded.
    EXPECT_EQ(seeds.points[2 * i], float(i % 64) / 64) << i;
    EXPECT_EQ(seeds.points[2 * i + 1], float(i / 64) / 64) << i;
  }
}

TEST(SeedParticles, StartAgesRunFromZeroToOneInHundredths) {
  std::srand(1);
  const std::vector<float> positions = numberedVertices(4096);
  const ParticleSeeds seeds = seedParticles(positions.data(), 4096);
  // Steps of a hundredth from 0 to 1 inclusive make 101 values, not 100.
  std::vector<bool> seen(101, false);
  for (int i = 0; i < kCount; ++i) {
    const float age = seeds.states[4 * i + 3];
    const float hundredths = std::round(age * 100.0f);
    ASSERT_GE(hundredths, 0.0f);
    ASSERT_LE(hundredths, 100.0f);
    ASSERT_NEAR(age * 100.0f, hundredths, 1e-3f) << "particle " << i;
    seen[size_t(hundredths)] = true;
  }
  EXPECT_TRUE(seen.front()); // both ends are reached
  EXPECT_TRUE(seen.back());
}

TEST(SeedParticles, AMeshWithoutVerticesSeedsEveryParticleAtTheOrigin) {
  // The coordinates are not zero, so reading this vertex despite a count of 0 or -5 would show in
  // the results.
  const float oneVertex[4] = {7, 8, 9, 1};
  const struct {
    const float* positions;
    int vertexCount;
  } cases[] = {{nullptr, 0}, {oneVertex, 0}, {oneVertex, -5}, {nullptr, 100}};
  for (const auto& c : cases) {
    const ParticleSeeds seeds = seedParticles(c.positions, c.vertexCount);
    for (int i = 0; i < kCount; ++i) {
      for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(seeds.states[4 * i + k], 0.0f) << c.vertexCount << " vertices, particle " << i;
        ASSERT_EQ(seeds.seeds[3 * i + k], 0.0f);
      }
    }
  }
}
