#pragma once
// Keyboard and mouse callbacks through which the user nudges the camera.
// They run on the main thread inside the buffer swap and only touch the
// run-wide input state of demostate.h.

// Handles presses only; prints the key's name and flushes standard output.
void onKey(int key, int action);
// Tracks the left and right buttons; the right one enables dragging.
void onMouseButton(int button, int action);
// While the right button is held, turns the view one degree per pixel.
void onMousePos(int x, int y);
// Each change of the absolute wheel position moves the view one step in z.
void onMouseWheel(int position);
