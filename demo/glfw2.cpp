/*
 * Serves a GLFW 2 style interface, with one implicit window and callbacks that take no window
 * argument, on top of GLFW 3. Events from the library arrive at the onCurrent handlers, which
 * translate them and call whichever callback is stored. Callbacks, switches and version hints live
 * in file-level variables, so they can be set before a window exists; glfwOpenWindow() then puts
 * them to use. The functions here share the library's names, so a leading :: is what reaches the
 * real library.
 */
#include "demo/glfw2.h"

#include <GLFW/glfw3.h>

namespace glfw2 {
namespace {

GLFWwindow* window = nullptr;
int versionMajor = 1, versionMinor = 0;
bool forwardCompatible = false;
bool stickyKeys = false, stickyMouseButtons = false, keyRepeat = false;
double wheelPosition = 0;

KeyCallback keyCallback = nullptr;
MouseButtonCallback mouseButtonCallback = nullptr;
MousePosCallback mousePosCallback = nullptr;
MouseWheelCallback mouseWheelCallback = nullptr;

// A held key reaches the callback as further presses while key repeat is on; otherwise its repeats
// are translated to -1 and dropped here.
void onCurrentKey(GLFWwindow*, int key, int, int action, int) {
  int classicAction = actionFromCurrent(action, keyRepeat);
  if (keyCallback && classicAction >= 0)
    keyCallback(keyFromCurrent(key), classicAction);
}

void onCurrentMouseButton(GLFWwindow*, int button, int action, int) {
  if (mouseButtonCallback)
    mouseButtonCallback(button, action == GLFW_PRESS ? ePRESS : eRELEASE);
}

void onCurrentCursorPos(GLFWwindow*, double x, double y) {
  if (mousePosCallback)
    mousePosCallback(static_cast<int>(x), static_cast<int>(y));
}

// GLFW 3 reports wheel movement as offsets, while the callback takes an absolute position, so the
// offsets are summed even when no callback is set. The sum stays a double to keep fractional
// steps: three offsets of 0.4 report 0, 0 and then 1.
void onCurrentScroll(GLFWwindow*, double, double yOffset) {
  wheelPosition += yOffset;
  if (mouseWheelCallback)
    mouseWheelCallback(static_cast<int>(wheelPosition));
}

// Does nothing before a window exists; glfwOpenWindow() calls it again to apply the switches
// stored until then.
void applyInputModes() {
  if (!window)
    return;
  glfwSetInputMode(window, GLFW_STICKY_KEYS, stickyKeys ? GLFW_TRUE : GLFW_FALSE);
  glfwSetInputMode(window, GLFW_STICKY_MOUSE_BUTTONS,
                   stickyMouseButtons ? GLFW_TRUE : GLFW_FALSE);
}

void setSwitch(int token, bool on) {
  switch (token) {
  case eSTICKY_KEYS: stickyKeys = on; break;
  case eSTICKY_MOUSE_BUTTONS: stickyMouseButtons = on; break;
  // Key repeat has no window mode in GLFW 3: onCurrentKey() reads this flag at each event, so a
  // change takes effect at once.
  case eKEY_REPEAT: keyRepeat = on; break;
  default: return; // system keys: nothing on this platform intercepts them
  }
  applyInputModes();
}

} // namespace

// Translates a GLFW 3 key code to the eKEY numbering. The function and keypad ranges are shifted
// as blocks, so F3 becomes eKEY_F1 + 2; this needs both numberings to be consecutive there. Keys
// with no counterpart become eKEY_UNKNOWN.
int keyFromCurrent(int key) {
  if (key >= GLFW_KEY_SPACE && key <= GLFW_KEY_GRAVE_ACCENT)
    return key; // printable keys share their character codes
  if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F25)
    return eKEY_F1 + (key - GLFW_KEY_F1);
  if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9)
    return eKEY_KP_0 + (key - GLFW_KEY_KP_0);
  switch (key) {
  case GLFW_KEY_ESCAPE: return eKEY_ESC;
  case GLFW_KEY_UP: return eKEY_UP;
  case GLFW_KEY_DOWN: return eKEY_DOWN;
  case GLFW_KEY_LEFT: return eKEY_LEFT;
  case GLFW_KEY_RIGHT: return eKEY_RIGHT;
  case GLFW_KEY_LEFT_SHIFT: return eKEY_LSHIFT;
  case GLFW_KEY_RIGHT_SHIFT: return eKEY_RSHIFT;
  case GLFW_KEY_LEFT_CONTROL: return eKEY_LCTRL;
  case GLFW_KEY_RIGHT_CONTROL: return eKEY_RCTRL;
  case GLFW_KEY_LEFT_ALT: return eKEY_LALT;
  case GLFW_KEY_RIGHT_ALT: return eKEY_RALT;
  case GLFW_KEY_TAB: return eKEY_TAB;
  case GLFW_KEY_ENTER: return eKEY_ENTER;
  case GLFW_KEY_BACKSPACE: return eKEY_BACKSPACE;
  case GLFW_KEY_INSERT: return eKEY_INSERT;
  case GLFW_KEY_DELETE: return eKEY_DEL;
  case GLFW_KEY_PAGE_UP: return eKEY_PAGEUP;
  case GLFW_KEY_PAGE_DOWN: return eKEY_PAGEDOWN;
  case GLFW_KEY_HOME: return eKEY_HOME;
  case GLFW_KEY_END: return eKEY_END;
  case GLFW_KEY_KP_DIVIDE: return eKEY_KP_DIVIDE;
  case GLFW_KEY_KP_MULTIPLY: return eKEY_KP_MULTIPLY;
  case GLFW_KEY_KP_SUBTRACT: return eKEY_KP_SUBTRACT;
  case GLFW_KEY_KP_ADD: return eKEY_KP_ADD;
  case GLFW_KEY_KP_DECIMAL: return eKEY_KP_DECIMAL;
  case GLFW_KEY_KP_EQUAL: return eKEY_KP_EQUAL;
  case GLFW_KEY_KP_ENTER: return eKEY_KP_ENTER;
  case GLFW_KEY_NUM_LOCK: return eKEY_KP_NUM_LOCK;
  case GLFW_KEY_CAPS_LOCK: return eKEY_CAPS_LOCK;
  case GLFW_KEY_SCROLL_LOCK: return eKEY_SCROLL_LOCK;
  case GLFW_KEY_PAUSE: return eKEY_PAUSE;
  case GLFW_KEY_LEFT_SUPER: return eKEY_LSUPER;
  case GLFW_KEY_RIGHT_SUPER: return eKEY_RSUPER;
  case GLFW_KEY_MENU: return eKEY_MENU;
  default: return eKEY_UNKNOWN;
  }
}

// Returns -1 for an event that should not be delivered, which callers must test for before passing
// the action on.
int actionFromCurrent(int action, bool keyRepeatEnabled) {
  switch (action) {
  case GLFW_PRESS: return ePRESS;
  case GLFW_RELEASE: return eRELEASE;
  case GLFW_REPEAT: return keyRepeatEnabled ? ePRESS : -1;
  default: return -1;
  }
}

// Without the leading :: this would call itself, as the name inside the namespace hides the
// library's.
int glfwInit() { return ::glfwInit(); }

void glfwTerminate() {
  ::glfwTerminate();
  // The library destroys its windows on termination, so the pointer must be cleared: a stale one
  // would make glfwOpenWindow() refuse and the other calls use a dead window. Callbacks and
  // switches keep their values.
  window = nullptr;
}

void glfwOpenWindowHint(int target, int hint) {
  switch (target) {
  case eOPENGL_VERSION_MAJOR: versionMajor = hint; break;
  case eOPENGL_VERSION_MINOR: versionMinor = hint; break;
  case eOPENGL_FORWARD_COMPAT: forwardCompatible = hint != 0; break;
  default: break;
  }
}

// Returns 1 on success, and 0 when a window is already open or cannot be created. The library's
// hints persist between windows, so they are reset first and then set from the arguments and the
// stored version hints.
int glfwOpenWindow(int width, int height, int redBits, int greenBits, int blueBits,
                   int alphaBits, int depthBits, int stencilBits, int mode) {
  if (window)
    return 0;
  ::glfwDefaultWindowHints();
  // Zero colour bits mean "no request": leave the library's defaults.
  if (redBits > 0) ::glfwWindowHint(GLFW_RED_BITS, redBits);
  if (greenBits > 0) ::glfwWindowHint(GLFW_GREEN_BITS, greenBits);
  if (blueBits > 0) ::glfwWindowHint(GLFW_BLUE_BITS, blueBits);
  if (alphaBits > 0) ::glfwWindowHint(GLFW_ALPHA_BITS, alphaBits);
  ::glfwWindowHint(GLFW_DEPTH_BITS, depthBits);
  ::glfwWindowHint(GLFW_STENCIL_BITS, stencilBits);
  ::glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, versionMajor);
  ::glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, versionMinor);
  // A profile may only be asked for from 3.2 on: a 3.1 request stays profile-less.
  ::glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, forwardCompatible ? GLFW_TRUE : GLFW_FALSE);
  // A monitor makes the window full screen; null gives an ordinary window.
  GLFWmonitor* monitor = mode == eFULLSCREEN ? ::glfwGetPrimaryMonitor() : nullptr;
  window = ::glfwCreateWindow(width, height, "", monitor, nullptr);
  if (!window)
    return 0;
  ::glfwMakeContextCurrent(window);
  ::glfwSetKeyCallback(window, onCurrentKey);
  ::glfwSetMouseButtonCallback(window, onCurrentMouseButton);
  ::glfwSetCursorPosCallback(window, onCurrentCursorPos);
  ::glfwSetScrollCallback(window, onCurrentScroll);
  // Switches set before this point were only stored, so they are applied now that there is a
  // window.
  applyInputModes();
  return 1;
}

void glfwSetWindowTitle(const char* title) {
  if (window)
    ::glfwSetWindowTitle(window, title);
}

// Reports 0 by 0 when there is no window. Either pointer may be null if the caller does not need
// that value.
void glfwGetWindowSize(int* width, int* height) {
  int w = 0, h = 0;
  if (window)
    ::glfwGetWindowSize(window, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

// A window the user has asked to close counts as no longer opened, although it exists until
// glfwTerminate(). Parameters other than eOPENED give 0.
int glfwGetWindowParam(int param) {
  if (param == eOPENED)
    return window && !::glfwWindowShouldClose(window) ? 1 : 0;
  return 0;
}

// GLFW 3 does not process events while swapping, so they are polled here. The input callbacks
// therefore run inside this call, and a loop that stops calling it gets no input from this layer.
void glfwSwapBuffers() {
  ::glfwPollEvents();
  if (window)
    ::glfwSwapBuffers(window);
}

double glfwGetTime() { return ::glfwGetTime(); }
void glfwSetTime(double time) { ::glfwSetTime(time); }
void glfwEnable(int token) { setSwitch(token, true); }
void glfwDisable(int token) { setSwitch(token, false); }

void glfwSetKeyCallback(KeyCallback callback) { keyCallback = callback; }
void glfwSetMouseButtonCallback(MouseButtonCallback callback) { mouseButtonCallback = callback; }

// A new callback is told the current cursor position at once, before any movement. Without a
// window there is no position to ask for, so it is only stored.
void glfwSetMousePosCallback(MousePosCallback callback) {
  mousePosCallback = callback;
  if (!callback || !window)
    return;
  double x = 0, y = 0;
  ::glfwGetCursorPos(window, &x, &y);
  callback(static_cast<int>(x), static_cast<int>(y));
}

// The current wheel position is reported at once, as for the cursor, but this needs no window
// because the sum is kept here.
void glfwSetMouseWheelCallback(MouseWheelCallback callback) {
  mouseWheelCallback = callback;
  if (callback)
    callback(static_cast<int>(wheelPosition));
}

} // namespace glfw2
