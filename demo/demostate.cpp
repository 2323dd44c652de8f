/*
 * Defines the run-wide state and its starting values: a flight of 203 seconds, a run flag that is
 * false until a frame begins, and clocks and view offsets at zero.
 */
#include "demo/demostate.h"

int windowWidth = 1280;
int windowHeight = 960;
float fieldOfView = 45.0f;
float nearPlane = 0.01f;
float farPlane = 105.0f;
double endTime = 203.0;

bool running = false;
double frameTime = 0;
double frameDelta = 0;
double lastTime = 0;
double fpsDelta = 0;
double fpsAccum = 0;

float userOffset[3] = {0, 0, 0};
float dragAngleX = 0, dragAngleY = 0;
int lastMouseX = 0, lastMouseY = 0;
bool leftButtonDown = false, rightButtonDown = false;
int lastWheel = 0;
bool fastWheel = false;
int keyRepeat = 1, systemKeys = 1;
