#include "demo/frameclock.h"

#include "demo/demostate.h"

#include <iostream>

void beginFrame(double clock) {
  running = true;
  frameTime = clock;
  if (frameTime > endTime)
    running = false;
}

void endFrame(double clock) {
  frameTime = clock;
  frameDelta = clock - lastTime;
  lastTime = clock;
  fpsAccum += frameDelta;
  if (fpsAccum >= 0.2) {
    fpsDelta = frameDelta;
    fpsAccum = 0;
  }
}

void printFps() {
  // Flushed: the counter has no line end to push it out of a buffered stream.
  std::cout << "\rFPS: " << 1 / fpsDelta << std::flush;
}
