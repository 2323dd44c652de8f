#pragma once
// Reporting of pending OpenGL errors on the error stream.

// The line reported for an OpenGL error code; null for GL_NO_ERROR.
const char* glErrorText(unsigned int code);
// Takes one pending error (if any) and writes its line; further queued
// errors wait for the next call.
void printGlError();
