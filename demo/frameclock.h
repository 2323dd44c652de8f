#pragma once
// The per-frame clock arithmetic of the frame loop, over the run-wide state
// of demostate.h.

// Top of a pass: sets `running` again, takes `clock` as `frameTime`, and
// clears `running` once the clock is past `endTime` (that frame still runs).
void beginFrame(double clock);
// After drawing: measures the frame, and latches its duration for the FPS
// figure whenever 0.2 seconds have accumulated since the last latch.
void endFrame(double clock);
// Writes "\rFPS: " and 1 / the latched duration, without a line end, and
// flushes standard output.
void printFps();
