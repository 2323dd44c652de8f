#pragma once
// The scripted flight: the camera and the moon Phobos, advanced once per
// frame by the segment of the timeline that the frame time falls in.

struct CameraState {
  float eye[3];         // camera position; x follows z as 6 sin((z + 12) / 5)
  float center[3];      // the point looked at
  float up[3];          // never changed
  float moonZ;          // Phobos stands at (0, 0, moonZ)
  float moonTargetZ;    // where Phobos arrives at the end of the flight
  float eyeSpeed;       // the eye's speed as a multiple of the moon's
  float spinAngle;      // planet spin, degrees
  float firstCue;       // end of the opening still segment, seconds
  float remainingTime;  // end time - frame time, recorded by most segments
  // Distances one segment records for the motion of the next; gapC uses x
  // and z only.
  float gapA[3];
  float gapB;
  float gapC[3];
  float gapD;
  float moonGap;
};

// The camera as the flight starts.
CameraState initialCamera();

// Advances `camera` for a frame at time `t` whose previous frame lasted `dt`,
// on a flight of `endTime` seconds; `random` supplies the per-frame shake.
void advanceCamera(CameraState& camera, double t, double dt, double endTime,
                   int (*random)());

// The run's camera, and its advance by the frame loop's clock.
extern CameraState camera;
void updateCamera();
