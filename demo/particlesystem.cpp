/*
 * Simulates and draws particles whose state lives in textures, one texel per particle.
 * seedParticles makes the starting arrays on the CPU, and init sends them to the GPU and prepares
 * two programs, the sprite and two framebuffers. Each updateAndDraw then renders new states into
 * one texture while reading the other, draws the one it read, and swaps their roles through
 * current. init must come before updateAndDraw, with the context current.
 */
#include "demo/particlesystem.h"

#include "demo/cameratimeline.h"
#include "demo/demostate.h"
#include "demo/glerror.h"
#include "demo/matrix4.h"
#include "demo/shaderprogram.h"
#include "demo/tgatexture.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSide = ParticleSeeds::kSide;
constexpr int kCount = ParticleSeeds::kCount;
constexpr float kSeedScale = 0.0015f; // the moon's model scale

// Filtering and wrapping of the bound texture, alike in both directions.
void setSampling(GLint filter, GLint wrap) {
  // GL's default minifying filter needs mipmaps, which are not built here, so the filter has to be
  // set for the texture to be usable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GLuint makeFloatTexture(GLint internalFormat, GLenum format, const float* data) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, kSide, kSide, 0, format, GL_FLOAT, data);
  // Neighbouring texels belong to different particles, so linear filtering would mix their values.
  setSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
  return texture;
}

GLuint makeSpriteTexture(const char* path) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (!uploadTgaTexture(path)) {
    // Without the sprite the particles are drawn as plain white squares.
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  }
  setSampling(GL_LINEAR, GL_REPEAT);
  return texture;
}

void bindTexture(int location, int unit, GLuint texture) {
  // Sets a uniform of the program in use, so the caller must select that program first.
  glUniform1i(location, unit);
  glActiveTexture(GL_TEXTURE0 + GLenum(unit));
  glBindTexture(GL_TEXTURE_2D, texture);
}

void drawPoints(GLuint pointBuffer, int vertexLocation) {
  glBindBuffer(GL_ARRAY_BUFFER, pointBuffer);
  glVertexAttribPointer(GLuint(vertexLocation), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(GLuint(vertexLocation));
  glDrawArrays(GL_POINTS, 0, kCount);
  glDisableVertexAttribArray(GLuint(vertexLocation));
}

} // namespace

ParticleSeeds seedParticles(const float* positions, int vertexCount) {
  ParticleSeeds seeds;
  seeds.points.resize(2 * kCount);
  seeds.seeds.resize(3 * kCount);
  seeds.states.resize(4 * kCount);
  const bool empty = positions == nullptr || vertexCount < 1;
  // Spreads the particles evenly over the vertices: with 8192 vertices the factor is 2 and
  // particle 4095 takes vertex 8190; with 2048 it is 0.5 and particles 0 and 1 share vertex 0.
  const float factor = float(vertexCount) * (1.0f / kCount);
  for (int i = 0; i < kCount; ++i) {
    const int row = i / kSide, column = i % kSide;
    float p[3] = {0, 0, 0};
    // Without positions each particle starts at the origin, and the arrays keep their full size.
    if (!empty) {
      const long k = long(std::floor(float(i) * factor)); // below vertexCount for every i < 4096
      for (int c = 0; c < 3; ++c) {
        p[c] = positions[4 * k + c];
      }
    }
    seeds.points[2 * i] = float(column) / kSide;
    seeds.points[2 * i + 1] = float(row) / kSide;
    for (int c = 0; c < 3; ++c) {
      seeds.seeds[3 * i + c] = p[c] * kSeedScale;
      seeds.states[4 * i + c] = p[c];
    }
    // One of 101 values from 0.00 to 1.00; a remainder of 37 gives 0.37.
    seeds.states[4 * i + 3] = float(std::rand() % 101) / 100.0f;
  }
  return seeds;
}

ParticleSystem::ParticleSystem() : modelMatrix(new Matrix4()) { glGenBuffers(1, &mPointBuffer); }

ParticleSystem::~ParticleSystem() {
  glDeleteFramebuffers(2, mFramebuffers);
  glDeleteTextures(2, mStateTextures);
  glDeleteTextures(1, &mSeedTexture);
  glDeleteTextures(1, &mSpriteTexture);
  glDeleteBuffers(1, &mPointBuffer);
}

void ParticleSystem::init(const float* positions, int vertexCount) {
  const ParticleSeeds start = seedParticles(positions, vertexCount);

  mDrawProgram = std::make_unique<ShaderProgram>("./shader/particles");
  // Filled by position, so the lookups must keep the order of the struct's members.
  mDraw = {mDrawProgram->uniformLocation("projectionMatrix"), mDrawProgram->uniformLocation("modelMatrix"),
           mDrawProgram->uniformLocation("viewMatrix"),       mDrawProgram->uniformLocation("firstTexture"),
           mDrawProgram->uniformLocation("readTexture"),      mDrawProgram->attribLocation("vertex")};
  mUpdateProgram = std::make_unique<ShaderProgram>("./shader/particlesUpdate");
  mUpdate = {mUpdateProgram->uniformLocation("readTexture"), mUpdateProgram->uniformLocation("seedpoints"),
             mUpdateProgram->uniformLocation("size"),        mUpdateProgram->uniformLocation("time"),
             mUpdateProgram->uniformLocation("offset"),      mUpdateProgram->attribLocation("vertex")};

  glBindBuffer(GL_ARRAY_BUFFER, mPointBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(start.points.size() * sizeof(float)), start.points.data(),
               GL_STATIC_DRAW);

  mSpriteTexture = makeSpriteTexture("./img/particle.tga");
  // Lets the vertex shader choose the point size; it stays enabled after init.
  glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);

  // The floating-point format keeps coordinates outside 0 to 1 unclamped, both here and when the
  // simulation step writes them.
  for (GLuint& texture : mStateTextures) {
    texture = makeFloatTexture(GL_RGBA32F, GL_RGBA, start.states.data());
  }
  mSeedTexture = makeFloatTexture(GL_RGB32F, GL_RGB, start.seeds.data());
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenFramebuffers(2, mFramebuffers);
  // Framebuffer k writes into state texture k, so one index selects both. No depth buffer is
  // attached, so the depth test cannot reject a particle during the simulation step.
  for (int k = 0; k < 2; ++k) {
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[k]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mStateTextures[k], 0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  printGlError();
}

void ParticleSystem::updateAndDraw(const float* viewElements, const float* projectionElements) {
  // Alternates between 0 and 1. Two textures are needed because sampling the one being rendered to
  // is undefined in OpenGL.
  const int next = (current + 1) % 2;

  // Simulation step: one point per particle onto its texel of the other state.
  glUseProgram(mUpdateProgram->program);
  glUniform1f(mUpdate.size, float(kSide));
  glUniform1f(mUpdate.time, float(2 * frameTime));
  glUniform1f(mUpdate.offset, camera.moonZ);
  glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[next]);
  // The viewport must match the state texture for the points to land on their texels; the drawing
  // pass sets it back to the window's size.
  glViewport(0, 0, kSide, kSide);
  bindTexture(mUpdate.seedpoints, 0, mSeedTexture);
  bindTexture(mUpdate.readTexture, 1, mStateTextures[current]);
  drawPoints(mPointBuffer, mUpdate.vertex);
  glUseProgram(0);

  // Draw the state the step read: sprites blended over the scene.
  glUseProgram(mDrawProgram->program);
  glUniformMatrix4fv(mDraw.projectionMatrix, 1, GL_FALSE, projectionElements);
  glUniformMatrix4fv(mDraw.modelMatrix, 1, GL_FALSE, modelMatrix->m);
  glUniformMatrix4fv(mDraw.viewMatrix, 1, GL_FALSE, viewElements);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  bindTexture(mDraw.firstTexture, 0, mSpriteTexture);
  bindTexture(mDraw.readTexture, 1, mStateTextures[current]);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  drawPoints(mPointBuffer, mDraw.vertex);
  // Blending must be off again before the next simulation step, where the fourth component is data
  // and would otherwise act as alpha, mixing old and new states.
  glDisable(GL_BLEND);
  glUseProgram(0);

  // Swapped only now because both passes read mStateTextures[current]; the states just computed
  // are first drawn by the next call.
  current = next;
}
