#pragma once
// A cloud of 4,096 particles simulated on the GPU. Each particle's state
// (position, age) is one texel of a 64 x 64 float texture; every frame the
// update program renders the next state into the other texture of a
// ping-pong pair and the draw program shows the particles as point sprites
// that fetch their positions from the state. The cloud is seeded from a
// mesh's vertices and follows the moon along z.

#include <memory>
#include <vector>

class Matrix4;
class ShaderProgram;

// The CPU-side start of the simulation: for every particle its texel
// coordinate, its seed (a mesh vertex scaled to the moon's size) and its
// initial state (the vertex and a random start age).
struct ParticleSeeds {
  static constexpr int kSide = 64;
  static constexpr int kCount = kSide * kSide;

  std::vector<float> points; // 2 per particle: (column / 64, row / 64)
  std::vector<float> seeds;  // 3 per particle: vertex x, y, z times 0.0015
  std::vector<float> states; // 4 per particle: vertex x, y, z and 0.00 ... 1.00
};

// Particle i takes vertex floor(i * vertexCount / 4096) of `positions`
// (4 floats per vertex). A mesh without vertices (null positions or a count
// below 1) seeds every particle at the origin. Start ages come from std::rand.
ParticleSeeds seedParticles(const float* positions, int vertexCount);

class ParticleSystem {
public:
  ParticleSystem();
  ~ParticleSystem();
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // Seeds the cloud from a mesh's positions (4 floats per vertex), builds
  // "./shader/particles" and "./shader/particlesUpdate", reads the sprite
  // "./img/particle.tga" and creates the state textures and framebuffers.
  void init(const float* positions, int vertexCount);

  // One simulation step into the other state texture, then one draw of the
  // current state with the 16 column-major floats of each matrix. The draw
  // shows the state the step read, so the picture is one step behind.
  void updateAndDraw(const float* viewElements, const float* projectionElements);

  std::unique_ptr<Matrix4> modelMatrix; // identity when created; the scene sets it each frame
  int current = 0; // index of the state texture holding the current state

  // The GL name of state texture 0 or 1.
  unsigned int stateTexture(int index) const { return mStateTextures[index & 1]; }

private:
  std::unique_ptr<ShaderProgram> mDrawProgram;
  std::unique_ptr<ShaderProgram> mUpdateProgram;
  unsigned int mPointBuffer = 0;
  unsigned int mSpriteTexture = 0;
  unsigned int mSeedTexture = 0;
  unsigned int mStateTextures[2] = {0, 0};
  unsigned int mFramebuffers[2] = {0, 0};

  struct UpdateLocations {
    int readTexture, seedpoints, size, time, offset, vertex;
  } mUpdate = {};
  struct DrawLocations {
    int projectionMatrix, modelMatrix, viewMatrix, firstTexture, readTexture, vertex;
  } mDraw = {};
};
