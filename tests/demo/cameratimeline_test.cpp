#include "demo/cameratimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double kEnd = 203.0;
constexpr double kStep = 1.0 / 64; // exact in binary, so segment starts are hit exactly

int sequenceState = 0;
// 0, 7, 4, 1, 8, 5, 2, 9, 6, 3, ...: spread over 0 to 9 after the modulo.
int sequence() {
  sequenceState = (sequenceState + 7) % 10;
  return sequenceState;
}

// Frames at a fixed rate: frame k runs at t = k * step and sees the previous
// frame's duration (0 in the first frame).
struct Flight {
  CameraState camera = initialCamera();
  long frame = 0;

  double time() const { return frame * kStep; }

  void runUntil(double until) {
    while (time() < until)
      step();
  }
  void step() {
    advanceCamera(camera, time(), frame == 0 ? 0 : kStep, kEnd, sequence);
    ++frame;
  }
};

TEST(CameraTimeline, InitialCamera) {
  const CameraState camera = initialCamera();
  EXPECT_FLOAT_EQ(camera.eye[2], 50.89f);
  // x follows z by the flight's own formula, from the float z.
  EXPECT_FLOAT_EQ(camera.eye[0], static_cast<float>(6 * std::sin((double(50.89f) + 12) / 5)));
  EXPECT_EQ(camera.eye[1], 0);
  EXPECT_EQ(camera.up[1], 1);
  EXPECT_EQ(camera.moonZ, 55);
  EXPECT_EQ(camera.moonTargetZ, -18);
  EXPECT_EQ(camera.eyeSpeed, 1);
}

TEST(CameraTimeline, FirstFrameOnlyRecordsGaps) {
  CameraState camera = initialCamera();
  const CameraState before = camera;
  advanceCamera(camera, 0.0, 0.0, kEnd, sequence);
  EXPECT_EQ(camera.gapA[0], -11);
  EXPECT_EQ(camera.gapA[2], -5);
  EXPECT_FLOAT_EQ(camera.gapB, 50.89f - 50);
  CameraState withoutGaps = camera;
  std::memcpy(withoutGaps.gapA, before.gapA, sizeof before.gapA);
  withoutGaps.gapB = before.gapB;
  EXPECT_EQ(std::memcmp(&withoutGaps, &before, sizeof before), 0);
}

TEST(CameraTimeline, Milestones) {
  Flight flight;
  flight.runUntil(21);
  EXPECT_NEAR(flight.camera.center[0], -11, 1e-3);
  EXPECT_NEAR(flight.camera.center[2], 5, 1e-3);
  EXPECT_NEAR(flight.camera.eye[2], 50, 2e-3); // 704 float steps
  EXPECT_FLOAT_EQ(flight.camera.eye[0],
                  static_cast<float>(6 * std::sin((flight.camera.eye[2] + 12.0) / 5)));

  flight.runUntil(29);
  EXPECT_NEAR(flight.camera.center[0], 0, 1e-3);
  EXPECT_NEAR(flight.camera.center[2], 10, 1e-3);
  EXPECT_NEAR(flight.camera.eye[2], 48, 2e-3);
  EXPECT_EQ(flight.camera.center[1], 0); // no shake yet
  EXPECT_EQ(flight.camera.moonZ, 55);

  // The shake: the aim jitters by up to 0.125 a frame; the moon is placed
  // three units ahead of the eye.
  bool jittered = false;
  while (flight.time() < 30) {
    const float x = flight.camera.center[0], y = flight.camera.center[1];
    flight.step();
    EXPECT_LE(std::fabs(flight.camera.center[0] - x), 0.125f + 1e-6f);
    EXPECT_LE(std::fabs(flight.camera.center[1] - y), 0.125f + 1e-6f);
    jittered = jittered || flight.camera.center[1] != y;
    EXPECT_FLOAT_EQ(flight.camera.moonZ, flight.camera.eye[2] - 3);
  }
  EXPECT_TRUE(jittered);

  // Within the next second the aim settles on the moon.
  flight.runUntil(31.5);
  EXPECT_NEAR(flight.camera.center[2], flight.camera.moonZ, 0.01); // one moon step behind
  EXPECT_NEAR(flight.camera.center[0], 0, 0.13);
  EXPECT_NEAR(flight.camera.center[1], 0, 0.13);

  // The moon arrives at its target exactly at the end.
  flight.runUntil(kEnd);
  EXPECT_NEAR(flight.camera.moonZ, -18, 1e-3);
  EXPECT_NEAR(flight.camera.center[2], flight.camera.moonZ, 0.01);

  // After the end only the spin goes on.
  CameraState atEnd = flight.camera;
  flight.runUntil(kEnd + 1);
  EXPECT_NEAR(flight.camera.spinAngle - atEnd.spinAngle, 1.0, 1e-3);
  atEnd.spinAngle = flight.camera.spinAngle;
  EXPECT_EQ(std::memcmp(&atEnd, &flight.camera, sizeof atEnd), 0);
}

TEST(CameraTimeline, AimSwingsOverThePlanets) {
  struct Waypoint {
    double time;
    float x, z; // expected aim
  };
  const Waypoint waypoints[] = {{62, 3, 35}, {115, -5.5f, 11.5f}, {124, -5.5f, 11.5f},
                                {145, 5, -2}, {152, 5, -2}};
  Flight flight;
  for (const Waypoint& w : waypoints) {
    flight.runUntil(w.time);
    EXPECT_NEAR(flight.camera.center[0], w.x, 0.05) << "at " << w.time;
    EXPECT_NEAR(flight.camera.center[2], w.z, 0.05) << "at " << w.time;
  }
}

TEST(CameraTimeline, LongFrameOvershootsAFixedDivisorPan) {
  CameraState camera = initialCamera();
  advanceCamera(camera, 0, 0, kEnd, sequence);
  advanceCamera(camera, 10, 22, kEnd, sequence); // one frame of 22 s at 10 s
  EXPECT_FLOAT_EQ(camera.center[0], -22);
  EXPECT_FLOAT_EQ(camera.center[2], 10);
}

TEST(CameraTimeline, AfterTheShakeAimComponentsSettle) {
  struct Case {
    float start; // aim x and y left by the shake
    float expected;
  };
  const double dt = 0.1;
  const Case cases[] = {{-0.3f, 0}, {0, 0}, {0.2f, static_cast<float>(0.2 - 4 * 0.2 * dt)}};
  for (const Case& c : cases) {
    CameraState camera = initialCamera();
    camera.center[0] = camera.center[1] = c.start;
    camera.gapA[0] = camera.gapA[1] = c.start;
    camera.moonZ = 45;
    camera.center[2] = 10;
    camera.gapA[2] = 10 - 45;
    advanceCamera(camera, 30.0, dt, kEnd, sequence);
    EXPECT_FLOAT_EQ(camera.center[0], c.expected) << c.start;
    EXPECT_FLOAT_EQ(camera.center[1], c.expected) << c.start;
    EXPECT_FLOAT_EQ(camera.center[2], static_cast<float>(10 + 4 * 35 * dt));
    EXPECT_FLOAT_EQ(camera.eyeSpeed, static_cast<float>(1 - dt));
  }
}

TEST(CameraTimeline, LastSegmentDividesByTheFrozenRemainingTime) {
  Flight flight;
  flight.runUntil(158);
  const float frozen = flight.camera.remainingTime;
  EXPECT_FLOAT_EQ(frozen, static_cast<float>(kEnd - (158 - kStep)));

  CameraState camera = flight.camera;
  const double t = 180, dt = 0.5;
  const double gap = static_cast<double>(camera.moonZ) - camera.moonTargetZ;
  const float speed = static_cast<float>(camera.eyeSpeed - 0.5 * dt);
  const float eyeZ =
      static_cast<float>(camera.eye[2] - dt * static_cast<float>(gap) * speed / frozen);
  const float moonZ = static_cast<float>(camera.moonZ - dt * static_cast<float>(gap) / (kEnd - t));
  advanceCamera(camera, t, dt, kEnd, sequence);
  EXPECT_EQ(camera.remainingTime, frozen);
  EXPECT_FLOAT_EQ(camera.eyeSpeed, speed);
  EXPECT_FLOAT_EQ(camera.eye[2], eyeZ);
  EXPECT_FLOAT_EQ(camera.moonZ, moonZ);
  EXPECT_FLOAT_EQ(camera.center[2], flight.camera.moonZ);
}

} // namespace
