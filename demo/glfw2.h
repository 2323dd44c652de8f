#pragma once
// The classic single-window interface of the window library, as the demo
// speaks it, mapped onto the current library underneath: one implicit window,
// callbacks without a window argument, special keys numbered from 257, an
// absolute wheel position, and buffer swaps that poll input first.

namespace glfw2 {

enum {
  // Window hints (glfwOpenWindowHint)
  eOPENGL_VERSION_MAJOR = 0x20014,
  eOPENGL_VERSION_MINOR = 0x20015,
  eOPENGL_FORWARD_COMPAT = 0x20016,
  // Window parameters (glfwGetWindowParam)
  eOPENED = 0x20001,
  // Window modes (glfwOpenWindow)
  eWINDOW = 0x10001,
  eFULLSCREEN = 0x10002,
  // Switches (glfwEnable / glfwDisable)
  eSTICKY_KEYS = 0x30002,
  eSTICKY_MOUSE_BUTTONS = 0x30003,
  eSYSTEM_KEYS = 0x30004,
  eKEY_REPEAT = 0x30005,
  // Actions
  eRELEASE = 0,
  ePRESS = 1,
};

// Key codes: printable keys are their upper-case character codes; the special
// keys follow from 257 in this order.
enum {
  eKEY_UNKNOWN = -1,
  eKEY_ESC = 257,
  eKEY_F1 = 258, // ... eKEY_F1 + 24 is F25
  eKEY_UP = 283, eKEY_DOWN, eKEY_LEFT, eKEY_RIGHT,
  eKEY_LSHIFT, eKEY_RSHIFT, eKEY_LCTRL, eKEY_RCTRL, eKEY_LALT, eKEY_RALT,
  eKEY_TAB, eKEY_ENTER, eKEY_BACKSPACE, eKEY_INSERT, eKEY_DEL,
  eKEY_PAGEUP, eKEY_PAGEDOWN, eKEY_HOME, eKEY_END,
  eKEY_KP_0 = 302, // ... eKEY_KP_0 + 9 is keypad 9
  eKEY_KP_DIVIDE = 312, eKEY_KP_MULTIPLY, eKEY_KP_SUBTRACT, eKEY_KP_ADD,
  eKEY_KP_DECIMAL, eKEY_KP_EQUAL, eKEY_KP_ENTER, eKEY_KP_NUM_LOCK,
  eKEY_CAPS_LOCK, eKEY_SCROLL_LOCK, eKEY_PAUSE, eKEY_LSUPER, eKEY_RSUPER,
  eKEY_MENU,
};

using KeyCallback = void (*)(int key, int action);
using MouseButtonCallback = void (*)(int button, int action);
using MousePosCallback = void (*)(int x, int y);
using MouseWheelCallback = void (*)(int position);

int glfwInit();
void glfwTerminate();
void glfwOpenWindowHint(int target, int hint);
// Returns 1 when the window and its context exist (the context is current).
int glfwOpenWindow(int width, int height, int redBits, int greenBits, int blueBits,
                   int alphaBits, int depthBits, int stencilBits, int mode);
void glfwSetWindowTitle(const char* title);
void glfwGetWindowSize(int* width, int* height);
int glfwGetWindowParam(int param);
void glfwSwapBuffers();
double glfwGetTime();
void glfwSetTime(double time);
void glfwEnable(int token);
void glfwDisable(int token);

void glfwSetKeyCallback(KeyCallback callback);
void glfwSetMouseButtonCallback(MouseButtonCallback callback);
// A newly installed position or wheel callback is called once at once with
// the current cursor or wheel position.
void glfwSetMousePosCallback(MousePosCallback callback);
void glfwSetMouseWheelCallback(MouseWheelCallback callback);

// The classic code of a current key code (eKEY_UNKNOWN when it has none).
int keyFromCurrent(int currentKey);
// What the classic key callback receives for one current key event: the
// action, or -1 when the event is dropped (a repeat while key repeat is off).
int actionFromCurrent(int currentAction, bool keyRepeatEnabled);

} // namespace glfw2
