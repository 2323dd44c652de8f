// The demo's entry: window and context, the two main shader programs, the
// scene, and the frame loop of the 203-second flight.

#include "demo/cameratimeline.h"
#include "demo/cleanup.h"
#include "demo/demostate.h"
#include "demo/frameclock.h"
#include "demo/glerror.h"
#include "demo/glfw2.h"
#include "demo/input.h"
#include "demo/scene.h"
#include "demo/shaderprogram.h"
#include "demo/stopsignals.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace glfw2;

int main() {
  glfwInit();
  glfwOpenWindowHint(eOPENGL_VERSION_MAJOR, 3);
  glfwOpenWindowHint(eOPENGL_VERSION_MINOR, 1);
  glfwOpenWindowHint(eOPENGL_FORWARD_COMPAT, 1);
  if (glfwOpenWindow(windowWidth, windowHeight, 0, 0, 0, 0, 24, 8, eWINDOW) != 1) {
    std::cerr << "Failed to initialize OpenGL window." << std::endl;
    glfwTerminate();
    return EXIT_FAILURE;
  }
  glfwSetWindowTitle("VESKARO - Realtime Rendered Apocalypse");

  glfwSetKeyCallback(onKey);
  glfwSetMousePosCallback(onMousePos);
  glfwSetMouseButtonCallback(onMouseButton);
  glfwSetMouseWheelCallback(onMouseWheel);
  glfwEnable(eSTICKY_KEYS);
  glfwEnable(eSTICKY_MOUSE_BUTTONS);
  glfwEnable(eKEY_REPEAT);

  glewExperimental = GL_TRUE; // load the core entry points too
  const GLenum glewStatus = glewInit();
  if (glewStatus != GLEW_OK)
    std::cerr << "Error: " << glewGetErrorString(glewStatus) << std::endl;
  if (!glewIsSupported("GL_VERSION_3_1"))
    std::printf("OpenGL 3.1 not supported.\n");
  glGetError(); // the entry-point loading leaves an error behind

  // A core context draws nothing without a bound vertex array object.
  GLuint vertexArray = 0;
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);

  minimalProgram = new ShaderProgram("./shader/minimal");
  nolightProgram = new ShaderProgram("./shader/nolight");
  if (!minimalProgram->ok) {
    std::cout << "Could not compile minimal shader program." << std::endl;
    std::cerr << "Could not compile minimal shader program." << std::endl;
  }

  installStopSignals();
  initScene();

  do {
    beginFrame(glfwGetTime());
    updateCamera();
    drawFrame();
    endFrame(glfwGetTime());
    printFps();
    glfwSwapBuffers();
    printGlError();
  } while (running && !stopRequested() && glfwGetWindowParam(eOPENED));

  running = false;
  terminate();
  return EXIT_SUCCESS;
}
