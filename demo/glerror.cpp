/*
 * Turns OpenGL error codes into fixed messages and prints at most one pending error per call. The
 * null text for GL_NO_ERROR keeps printGlError() silent, and unlisted codes share a general
 * message.
 */
#include "demo/glerror.h"

#include <GL/glew.h>

#include <iostream>

const char* glErrorText(unsigned int code) {
  switch (code) {
  case GL_NO_ERROR: return nullptr;
  case GL_INVALID_ENUM: return "GL: enum argument out of range.";
  case GL_INVALID_VALUE: return "GL: Numeric argument out of range.";
  case GL_INVALID_OPERATION: return "GL: Operation illegal in current state.";
  case GL_OUT_OF_MEMORY: return "GL: Not enough memory left to execute command.";
  case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL: Framebuffer object is not complete.";
  default: return "GL: Unknown error.";
  }
}

void printGlError() {
  if (const char* text = glErrorText(glGetError()))
    std::cerr << text << std::endl;
}
