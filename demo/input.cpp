/*
 * Turns key, button, pointer and wheel events into changes of the shared state in demostate.h.
 * onMouseButton and onMousePos work as a pair: the first records whether the right button is held,
 * and the second turns the drag angles only while it is. Keys without a function of their own
 * reach printKeyName, which finds the range a code lies in and uses its distance from the start of
 * that range as a number or table index.
 */
#include "demo/input.h"

#include "demo/demostate.h"
#include "demo/glfw2.h"

#include <cstdio>

namespace {

const char* const kSpecialKeyNames[] = {
    "UP", "DOWN", "LEFT", "RIGHT", "LSHIFT", "RSHIFT", "LCTRL", "RCTRL", "LALT", "RALT",
    "TAB", "ENTER", "BACKSPACE", "INSERT", "DEL", "PAGEUP", "PAGEDOWN", "HOME", "END"};

const char* const kKeypadNames[] = {
    "KEYPAD 0", "KEYPAD 1", "KEYPAD 2", "KEYPAD 3", "KEYPAD 4", "KEYPAD 5",
    "KEYPAD 6", "KEYPAD 7", "KEYPAD 8", "KEYPAD 9", "KEYPAD DIVIDE", "KEYPAD MULTIPLY",
    "KEYPAD SUBTRACT", "KEYPAD ADD", "KEYPAD DECIMAL", "KEYPAD =", "KEYPAD ENTER"};

constexpr int kSpecialKeyCount = sizeof(kSpecialKeyNames) / sizeof(kSpecialKeyNames[0]);
constexpr int kKeypadCount = sizeof(kKeypadNames) / sizeof(kKeypadNames[0]);

const char* onOff(int state) { return state ? "ON" : "OFF"; }

// Flips a shown switch and the window library's switch behind it.
int toggleSwitch(int state, int token) {
  // Works only for the values 0 and 1: 1 - 0 gives 1, and 1 - 1 gives 0.
  state = 1 - state;
  if (state)
    glfw2::glfwEnable(token);
  else
    glfw2::glfwDisable(token);
  return state;
}

void printKeyName(int key) {
  if (key >= glfw2::eKEY_F1 && key < glfw2::eKEY_UP)
    std::printf("F%d\n", key - glfw2::eKEY_ESC);
  else if (key >= glfw2::eKEY_UP && key < glfw2::eKEY_UP + kSpecialKeyCount)
    std::printf("%s\n", kSpecialKeyNames[key - glfw2::eKEY_UP]);
  else if (key >= glfw2::eKEY_KP_0 && key < glfw2::eKEY_KP_0 + kKeypadCount)
    std::printf("%s\n", kKeypadNames[key - glfw2::eKEY_KP_0]);
  else if (key >= 1 && key <= 255)
    std::printf("%c\n", key);
  else
    std::printf("???\n");
}

} // namespace

void onKey(int key, int action) {
  if (action != glfw2::ePRESS)
    return;
  switch (key) {
  case ' ':
    fastWheel = !fastWheel;
    std::printf("SPACE\n");
    break;
  case 'A': userOffset[0] += 0.01f; break;
  case 'D': userOffset[0] -= 0.01f; break;
  case 'W': userOffset[2] += 0.01f; break;
  case 'S': userOffset[2] -= 0.01f; break;
  case 'X':
    keyRepeat = toggleSwitch(keyRepeat, glfw2::eKEY_REPEAT);
    std::printf("X => Key repeat: %s\n", onOff(keyRepeat));
    break;
  case 'Y':
    systemKeys = toggleSwitch(systemKeys, glfw2::eSYSTEM_KEYS);
    std::printf("Y => System keys: %s\n", onOff(systemKeys));
    break;
  case glfw2::eKEY_ESC:
    running = false;
    std::printf("ESC => quit program\n");
    break;
  default:
    printKeyName(key);
    break;
  }
  std::fflush(stdout);
}

void onMouseButton(int button, int action) {
  if (button == 0)
    leftButtonDown = action == glfw2::ePRESS;
  else if (button == 1)
    rightButtonDown = action == glfw2::ePRESS;
}

void onMousePos(int x, int y) {
  if (rightButtonDown) {
    dragAngleY += static_cast<float>(x - lastMouseX);
    dragAngleX += static_cast<float>(y - lastMouseY);
  }
  // Stored without a drag too, so that a drag starts from the pointer's present place and the view
  // does not jump.
  lastMouseX = x;
  lastMouseY = y;
}

void onMouseWheel(int position) {
  const float step = fastWheel ? 0.8f : 0.05f;
  // Only the direction counts: going from 2 to 5 moves one step, and an unchanged position moves
  // none.
  if (position > lastWheel)
    userOffset[2] -= step;
  else if (position < lastWheel)
    userOffset[2] += step;
  lastWheel = position;
}
