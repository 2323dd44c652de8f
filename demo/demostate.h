#pragma once
// Run-wide state of the demo, shared by the entry function, the input
// callbacks, the camera timeline and the frame drawing.

extern int windowWidth;   // current client size, kept in step by checkResize()
extern int windowHeight;
extern float fieldOfView; // vertical, degrees
extern float nearPlane;
extern float farPlane;
extern double endTime;    // length of the flight, seconds

extern bool running;      // the frame loop's run flag
extern double frameTime;  // clock reading of the current frame, seconds
extern double frameDelta; // duration of the previous frame, seconds
extern double lastTime;   // clock reading at the end of the previous frame
extern double fpsDelta;   // frame duration latched for the FPS figure
extern double fpsAccum;   // time accumulated since the figure was last latched

extern float userOffset[3];          // view translation from W/A/S/D and the wheel
extern float dragAngleX, dragAngleY; // view rotation from right-button drags, degrees
extern int lastMouseX, lastMouseY;
extern bool leftButtonDown, rightButtonDown;
extern int lastWheel;
extern bool fastWheel;               // wheel step 0.8 instead of 0.05
extern int keyRepeat, systemKeys;    // shown state of the switches toggled by X and Y
