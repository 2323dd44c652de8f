#include "demo/cameratimeline.h"

#include "demo/demostate.h"

#include <cmath>
#include <cstdlib>

CameraState camera{};

namespace {

// Arithmetic is done in double precision, every result is stored as a float.
void add(float& value, double delta) { value = static_cast<float>(value + delta); }
void set(float& value, double result) { value = static_cast<float>(result); }

void followEyeZ(CameraState& s) { set(s.eye[0], 6 * std::sin((s.eye[2] + 12.0) / 5)); }

// Closes the moon's remaining distance linearly so that it arrives at its
// target at the end of the flight.
void moonStep(CameraState& s, double t, double dt, double endTime) {
  set(s.moonGap, static_cast<double>(s.moonZ) - s.moonTargetZ);
  add(s.moonZ, -dt * s.moonGap / (endTime - t));
}

// Moves the eye by the moon's gap scaled by the eye's speed.
void eyeStep(CameraState& s, double dt, double divisor) {
  add(s.eye[2], -dt * s.moonGap * s.eyeSpeed / divisor);
  followEyeZ(s);
}

void follow(CameraState& s, double t, double dt, double endTime) {
  moonStep(s, t, dt, endTime);
  eyeStep(s, dt, endTime - t);
}

// Swings the aim back onto the moon by the time `boundary` is reached.
void returnToMoon(CameraState& s, double t, double dt, double boundary) {
  set(s.gapC[0], s.center[0]);
  set(s.gapC[2], static_cast<double>(s.center[2]) - s.moonZ);
  add(s.center[0], -dt * s.gapC[0] / (boundary - t));
  add(s.center[2], -dt * s.gapC[2] / (boundary - t));
}

void speedUpTo(CameraState& s, double limit, double dt) {
  if (s.eyeSpeed < limit)
    add(s.eyeSpeed, dt);
}

void slowDownTo(CameraState& s, double limit, double dt) {
  if (s.eyeSpeed > limit)
    add(s.eyeSpeed, -dt);
}

// Most segments from 31 s on record the time left before following: the last
// segment divides by the value recorded last.
void followRecordingTime(CameraState& s, double t, double dt, double endTime) {
  set(s.remainingTime, endTime - t);
  follow(s, t, dt, endTime);
}

// Holds the aim on the moon while the eye speeds up to the moon's speed,
// and records the aim's distance from the next point looked at, (x, z).
void cruiseOnMoon(CameraState& s, double t, double dt, double endTime, double x, double z) {
  s.center[2] = s.moonZ;
  speedUpTo(s, 1, dt);
  followRecordingTime(s, t, dt, endTime);
  set(s.gapA[0], s.center[0] - x);
  set(s.gapA[2], s.center[2] - z);
}

// After the shake: each aim component moves back towards its target.
void settleAfterShake(CameraState& s, double dt) {
  for (int axis = 0; axis < 2; ++axis) {
    if (s.center[axis] > 0)
      add(s.center[axis], -4.0 * s.gapA[axis] * dt);
    else
      s.center[axis] = 0;
  }
  if (s.moonZ > s.center[2])
    add(s.center[2], -4.0 * s.gapA[2] * dt);
  else
    s.center[2] = s.moonZ;
}

} // namespace

CameraState initialCamera() {
  CameraState s{};
  s.eye[2] = 50.89f;
  followEyeZ(s);
  s.up[1] = 1;
  s.moonZ = 55;
  s.moonTargetZ = -18;
  s.eyeSpeed = 1.0f;
  s.firstCue = 10.0f;
  return s;
}

void advanceCamera(CameraState& s, double t, double dt, double T, int (*random)()) {
  add(s.spinAngle, dt);
  if (t >= T)
    return;

  if (t < s.firstCue) {
    set(s.gapA[0], s.center[0] - 11.0);
    set(s.gapA[2], s.center[2] - 5.0);
    set(s.gapB, s.eye[2] - 50.0);
  } else if (t < 21) {
    add(s.center[0], dt * s.gapA[0] / 11);
    add(s.center[2], -dt * s.gapA[2] / 11);
    add(s.eye[2], -dt * s.gapB / 11);
    followEyeZ(s);
    set(s.gapC[0], -static_cast<double>(s.center[0]));
    set(s.gapC[2], s.center[2]);
    set(s.gapD, s.eye[2] - 48.0);
  } else if (t < 29) {
    add(s.center[0], dt * s.gapC[0] * 0.125);
    add(s.center[2], dt * s.gapC[2] * 0.125);
    add(s.eye[2], -dt * s.gapD * 0.125);
    followEyeZ(s);
  } else if (t < 30) {
    // The shake: per frame, not per second.
    const int r1 = random();
    const int r2 = random();
    add(s.center[0], (r1 % 10 - 5) * 0.025);
    add(s.center[1], (r2 % 10 - 5) * 0.025);
    set(s.moonZ, s.eye[2] - 3.0);
    set(s.moonGap, static_cast<double>(s.moonZ) - s.moonTargetZ);
    s.gapA[0] = s.center[0];
    s.gapA[1] = s.center[1];
    set(s.gapA[2], static_cast<double>(s.center[2]) - s.moonZ);
  } else if (t < 31) {
    settleAfterShake(s, dt);
    slowDownTo(s, 0.5, dt);
    follow(s, t, dt, T);
  } else if (t < 54) {
    cruiseOnMoon(s, t, dt, T, 3, 35);
  } else if (t < 62) {
    add(s.center[0], -s.gapA[0] * 0.125 * dt);
    add(s.center[2], -s.gapA[2] * 0.125 * dt);
    speedUpTo(s, 2, dt);
    followRecordingTime(s, t, dt, T);
    s.gapC[0] = s.center[0];
    set(s.gapC[2], static_cast<double>(s.center[2]) - s.moonZ);
  } else if (t < 68) {
    returnToMoon(s, t, dt, 68);
    slowDownTo(s, 0.5, dt);
    followRecordingTime(s, t, dt, T);
  } else if (t < 108) {
    cruiseOnMoon(s, t, dt, T, -5.5, 11.5);
  } else if (t < 115) {
    add(s.center[0], -dt * s.gapA[0] / 7);
    add(s.center[2], -dt * s.gapA[2] / 7);
    followRecordingTime(s, t, dt, T);
  } else if (t < 124) {
    followRecordingTime(s, t, dt, T);
  } else if (t < 125) {
    returnToMoon(s, t, dt, 125);
    slowDownTo(s, 1, dt);
    followRecordingTime(s, t, dt, T);
  } else if (t < 144) {
    cruiseOnMoon(s, t, dt, T, 5, -2);
  } else if (t < 145) {
    add(s.center[0], -s.gapA[0] * dt);
    add(s.center[2], -s.gapA[2] * dt);
    speedUpTo(s, 2, dt);
    followRecordingTime(s, t, dt, T);
  } else if (t < 152) {
    followRecordingTime(s, t, dt, T);
  } else if (t < 158) {
    returnToMoon(s, t, dt, 158);
    followRecordingTime(s, t, dt, T);
  } else {
    // The eye divides by the remaining time frozen before 158 s, so it
    // slows as the moon's gap shrinks.
    s.center[2] = s.moonZ;
    if (s.eyeSpeed > 0.4)
      add(s.eyeSpeed, -0.5 * dt);
    moonStep(s, t, dt, T);
    eyeStep(s, dt, s.remainingTime);
  }
}

void updateCamera() { advanceCamera(camera, frameTime, frameDelta, endTime, std::rand); }
