// The particle system on a real GL context: a hidden window of its own,
// run from the demo's run folder (shaders and the sprite are read from there).
#include "demo/cameratimeline.h"
#include "demo/demostate.h"
#include "demo/particlesystem.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kCount = ParticleSeeds::kCount;
constexpr int kWindowSide = 256;
// Passed as both matrices, so neither one moves or scales the particles.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One hidden window and GL context serve the whole suite, because SetUpTestSuite runs once. The
// tests also share the demo's globals, so SetUp puts back the time and the moon position that an
// earlier test may have changed.
class ParticlesOnTheGpu : public testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    sWindow = glfwCreateWindow(kWindowSide, kWindowSide, "particles", nullptr, nullptr);
    ASSERT_NE(sWindow, nullptr) << "no GL 3.1 context (is there an X server?)";
    glfwMakeContextCurrent(sWindow);
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    glGetError(); // left behind by the entry-point loading
    // A forward-compatible context has no default vertex array; drawing without one bound would
    // raise a GL error.
    glGenVertexArrays(1, &sVertexArray);
    glBindVertexArray(sVertexArray);
    windowWidth = kWindowSide;
    windowHeight = kWindowSide;
  }
  static void TearDownTestSuite() {
    glDeleteVertexArrays(1, &sVertexArray);
    glfwDestroyWindow(sWindow);
    glfwTerminate();
  }

  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test makes GL calls without a
    // window.
    ASSERT_NE(sWindow, nullptr);
    frameTime = 1.0;
    camera.moonZ = 0.0f;
  }
  // The test's ParticleSystem is a local and already destroyed by now, so errors raised by its
  // destructor are caught as well.
  void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

  static std::vector<float> readState(const ParticleSystem& particles, int index) {
    std::vector<float> state(4 * kCount);
    glActiveTexture(GL_TEXTURE0); // leaves the state bound on unit 1 alone
    glBindTexture(GL_TEXTURE_2D, particles.stateTexture(index));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, state.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return state;
  }

  // The texture binding is kept per unit, so unit 1 has to be made active for the query. The unit
  // that was active before is restored, which keeps the check from disturbing the next frame.
  static GLuint stateBoundOnUnitOne() {
    GLint unit = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(GLenum(unit));
    return GLuint(bound);
  }

  // Lit pixels of the frame just drawn.
  static int litPixels() {
    std::vector<unsigned char> rgba(4 * kWindowSide * kWindowSide);
    glReadPixels(0, 0, kWindowSide, kWindowSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    // The comparison applies to the sum of the three colours: (10, 10, 10) adds 0 and (11, 10, 10)
    // adds 1. Alpha is ignored.
    for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 30;
    return lit;
  }

  // Clears to black so that litPixels counts this frame alone. The buffers are not swapped, so the
  // drawn image stays readable, and the time advances only after the draw: the first frame runs at
  // 1.0, the second 1/60 later.
  static void frame(ParticleSystem& particles) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    particles.updateAndDraw(kIdentity, kIdentity);
    frameTime += 1.0 / 60;
  }

  static GLFWwindow* sWindow;
  static GLuint sVertexArray;
};

GLFWwindow* ParticlesOnTheGpu::sWindow = nullptr;
GLuint ParticlesOnTheGpu::sVertexArray = 0;

// A ball of vertices of radius `radius` about the origin, 4 floats each.
std::vector<float> ball(int count, float radius) {
  std::vector<float> positions;
  for (int k = 0; k < count; ++k) {
    // Heights are evenly spaced and each point is turned by a fixed angle from the last, which
    // spreads them over the sphere. A count of 4 gives z = 0.75, 0.25, -0.25, -0.75; the half step
    // keeps z off the poles, so r is never 0.
    const float a = 2.399963f * float(k), z = 1.0f - 2.0f * (float(k) + 0.5f) / float(count);
    const float r = std::sqrt(1.0f - z * z);
    positions.insert(positions.end(), {radius * r * std::cos(a), radius * r * std::sin(a), radius * z, 1.0f});
  }
  return positions;
}

bool allFinite(const std::vector<float>& values) {
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Compares x, y and z exactly and skips the fourth component. A NaN differs from everything,
// itself included, so it counts as moved; that is why callers check allFinite separately.
int movedParticles(const std::vector<float>& before, const std::vector<float>& after) {
  int moved = 0;
  for (int i = 0; i < kCount; ++i) {
    moved += before[4 * i] != after[4 * i] || before[4 * i + 1] != after[4 * i + 1] ||
             before[4 * i + 2] != after[4 * i + 2];
  }
  return moved;
}

} // namespace

TEST_F(ParticlesOnTheGpu, StepsPingPongBetweenTheStateTexturesAndDrawTheOneRead) {
  const std::vector<float> positions = ball(500, 200.0f);
  ParticleSystem particles;
  testing::internal::CaptureStderr();
  particles.init(positions.data(), 500);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "set-up reports no GL error";
  const std::vector<float> initial = readState(particles, 0);
  ASSERT_EQ(readState(particles, 1), initial) << "both textures start with the same state";

  // First frame: reads 0, writes 1, draws 0.
  frame(particles);
  EXPECT_EQ(stateBoundOnUnitOne(), particles.stateTexture(0));
  // current names the texture just written, which is the one the next frame reads.
  EXPECT_EQ(particles.current, 1);
  // The texture that was read must come through the step unchanged, as it is also the one drawn.
  EXPECT_EQ(readState(particles, 0), initial);
  const std::vector<float> first = readState(particles, 1);
  EXPECT_GT(movedParticles(initial, first), kCount / 2);

  // Second frame: reads 1, writes 0, draws 1.
  frame(particles);
  EXPECT_EQ(stateBoundOnUnitOne(), particles.stateTexture(1));
  EXPECT_EQ(particles.current, 0);
  EXPECT_EQ(readState(particles, 1), first);
  const std::vector<float> second = readState(particles, 0);
  EXPECT_GT(movedParticles(first, second), kCount / 2);
  EXPECT_TRUE(allFinite(first));
  EXPECT_TRUE(allFinite(second));
}

TEST_F(ParticlesOnTheGpu, TheDrawShowsTheParticlesOneStepBehind) {
  // The vertices lie 200 units out: the initial state is far outside the
  // view, while the first step brings every particle to its seed on the moon
  // (scaled to 0.3 units), inside the view.
  const std::vector<float> positions = ball(4096, 200.0f);
  ParticleSystem particles;
  particles.init(positions.data(), 4096);
  frame(particles);
  EXPECT_EQ(litPixels(), 0) << "the first frame draws the initial state";
  frame(particles);
  EXPECT_GT(litPixels(), 100) << "the second frame draws the first step";
}

TEST_F(ParticlesOnTheGpu, AnEmptyMeshGivesAFiniteCloudAboutTheMoon) {
  camera.moonZ = -2.0f;
  ParticleSystem particles;
  particles.init(nullptr, 0);
  std::vector<float> previous = readState(particles, 0);
  for (int step = 0; step < 3; ++step) {
    frame(particles);
    // After a frame, current is the index of the newest state.
    const std::vector<float> state = readState(particles, particles.current);
    ASSERT_TRUE(allFinite(state)) << "step " << step;
    EXPECT_GT(movedParticles(previous, state), kCount / 2) << "step " << step;
    // Distances are taken from the moon at z = -2, not from the origin, so a cloud that ignored
    // moonZ would lie about 2 units off and break the 1.5 limit.
    for (int i = 0; i < kCount; ++i) {
      const float dz = state[4 * i + 2] - camera.moonZ;
      ASSERT_LT(std::sqrt(state[4 * i] * state[4 * i] + state[4 * i + 1] * state[4 * i + 1] + dz * dz), 1.5f);
    }
    previous = state;
  }
}

namespace fs = std::filesystem;

// A run folder of the test's own with the demo's shaders and an empty img.
// The link is made anew: one left by an earlier run may point at another
// build's shaders, or at none.
fs::path runFolderWithShaders(const char* name) {
  // Each caller passes its own name, so the sprite written by one test is not found by the test
  // that needs it absent.
  const fs::path folder = fs::path(testing::TempDir()) / name;
  fs::create_directories(folder / "img");
  // Removes the link itself and not the folder it points to, and does nothing if there is no link.
  // Creating a link over an existing one would throw.
  fs::remove(folder / "shader");
  // The target is built from the current directory, so this has to run before the caller switches
  // to the new folder.
  fs::create_directory_symlink(fs::current_path() / "shader", folder / "shader");
  return folder;
}

TEST_F(ParticlesOnTheGpu, WithoutTheSpriteFileTheParticlesAreDrawnPlain) {
  const fs::path runFolder = fs::current_path();
  fs::current_path(runFolderWithShaders("particles_without_sprite"));
  {
    const std::vector<float> positions = ball(64, 200.0f);
    ParticleSystem particles;
    particles.init(positions.data(), 64);
    frame(particles);
    // The first frame draws the initial state 200 units out, so only the second can light pixels.
    frame(particles);
    EXPECT_GT(litPixels(), 100);
  }
  fs::current_path(runFolder);
}

// Forward-compatible contexts dropped the alpha and luminance texture formats, so uploading an
// 8-bit image as one of those would raise a GL error, which init would report on stderr.
TEST_F(ParticlesOnTheGpu, AnEightBitSpriteIsAcceptedByTheCoreContext) {
  const fs::path runFolder = fs::current_path();
  const fs::path folder = runFolderWithShaders("particles_alpha_sprite");
  {
    // Uncompressed, 3 x 3 pixels of 8 bits.
    std::ofstream sprite(folder / "img" / "particle.tga", std::ios::binary);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3, 0, 8, 0};
    sprite.write(reinterpret_cast<const char*>(header), sizeof header);
    // One byte for each of the 3 x 3 pixels. The enclosing block ends right after this, which
    // closes the stream and puts the bytes on disk before init reads them.
    sprite.write("\x40\x80\xff\x80\xff\x80\xff\x80\x40", 9);
  }
  fs::current_path(folder);
  {
    const std::vector<float> positions = ball(64, 200.0f);
    ParticleSystem particles;
    testing::internal::CaptureStderr();
    particles.init(positions.data(), 64);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "set-up reports no GL error";
    frame(particles);
  }
  fs::current_path(runFolder);
}
