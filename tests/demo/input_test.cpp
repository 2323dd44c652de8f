/*
 * Feeds key, mouse and wheel events straight to the input handlers and checks the globals they
 * change and the text they print; no window is needed. The handlers keep state between calls, such
 * as the last mouse position and wheel value, so the order of events within a test matters and the
 * fixture resets everything before each one. The last two tests check the translation of current
 * GLFW key and action codes into the classic ones that the handlers expect.
 */
#include "demo/input.h"

#include "demo/demostate.h"
#include "demo/glfw2.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Input : public ::testing::Test {
protected:
  void SetUp() override {
    userOffset[0] = userOffset[1] = userOffset[2] = 0;
    dragAngleX = dragAngleY = 0;
    lastMouseX = lastMouseY = 0;
    leftButtonDown = rightButtonDown = false;
    lastWheel = 0;
    fastWheel = false;
    keyRepeat = systemKeys = 1;
    running = true;
  }

  // Returns exactly what one key event printed, so an empty string means the handler stayed
  // silent.
  static std::string press(int key, int action = glfw2::ePRESS) {
    ::testing::internal::CaptureStdout();
    onKey(key, action);
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(Input, KeyNamesPrinted) {
  struct Case {
    int key;
    const char* line;
  };
  // The table probes the edges of each range: 1 and 255 print as a raw byte, while 0, 256, 319 and
  // -1 fall outside the named keys and print question marks.
  const Case cases[] = {
      {258, "F1\n"},         {282, "F25\n"},        {283, "UP\n"},
      {286, "RIGHT\n"},      {294, "ENTER\n"},      {301, "END\n"},
      {302, "KEYPAD 0\n"},   {311, "KEYPAD 9\n"},   {312, "KEYPAD DIVIDE\n"},
      {317, "KEYPAD =\n"},   {318, "KEYPAD ENTER\n"}, {'Q', "Q\n"},
      {'1', "1\n"},          {255, "\xff\n"},       {1, "\x01\n"},
      {0, "???\n"},          {319, "???\n"},        {256, "???\n"},
      {-1, "???\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(press(c.key), c.line) << "key " << c.key;
}

TEST_F(Input, OnlyPressesCount) {
  EXPECT_EQ(press(glfw2::eKEY_ESC, glfw2::eRELEASE), "");
  EXPECT_TRUE(running);
  EXPECT_EQ(press('Q', 2), "");
}

TEST_F(Input, ToggleKeysFlipAndReport) {
  EXPECT_EQ(press('X'), "X => Key repeat: OFF\n");
  EXPECT_EQ(keyRepeat, 0);
  EXPECT_EQ(press('X'), "X => Key repeat: ON\n");
  EXPECT_EQ(keyRepeat, 1);
  EXPECT_EQ(press('Y'), "Y => System keys: OFF\n");
  EXPECT_EQ(systemKeys, 0);
  EXPECT_EQ(press('Y'), "Y => System keys: ON\n");
  EXPECT_EQ(press(' '), "SPACE\n");
  EXPECT_TRUE(fastWheel);
  EXPECT_EQ(press(' '), "SPACE\n");
  EXPECT_FALSE(fastWheel);
}

TEST_F(Input, EscapeStopsTheLoop) {
  EXPECT_EQ(press(glfw2::eKEY_ESC), "ESC => quit program\n");
  EXPECT_FALSE(running);
}

TEST_F(Input, MovementKeysNudgeSilently) {
  // The order in which these calls run does not matter, since only the sums are checked: A twice
  // and D once leave one step of 0.01 on x, W three times and S once leave two steps on z.
  EXPECT_EQ(press('A') + press('A') + press('D') + press('W') + press('W') + press('S') +
                press('W'),
            "");
  EXPECT_FLOAT_EQ(userOffset[0], 0.01f);
  EXPECT_FLOAT_EQ(userOffset[1], 0);
  EXPECT_FLOAT_EQ(userOffset[2], 0.02f);
}

TEST_F(Input, DragTurnsOnlyWhileRightButtonHeld) {
  onMousePos(100, 50); // no button: only the position is kept
  EXPECT_EQ(dragAngleX, 0);
  EXPECT_EQ(dragAngleY, 0);
  onMouseButton(0, glfw2::ePRESS); // left button does not drag
  EXPECT_TRUE(leftButtonDown);
  onMousePos(110, 50);
  EXPECT_EQ(dragAngleY, 0);
  onMouseButton(1, glfw2::ePRESS);
  onMousePos(120, 45); // starts from the last position, not from 0
  // From (110, 50) to (120, 45): the 10 across turns the Y angle and the -5 down turns the X
  // angle.
  EXPECT_EQ(dragAngleY, 10);
  EXPECT_EQ(dragAngleX, -5);
  onMouseButton(1, glfw2::eRELEASE);
  onMousePos(200, 200);
  EXPECT_EQ(dragAngleY, 10);
  EXPECT_EQ(lastMouseX, 200);
  EXPECT_EQ(lastMouseY, 200);
  onMouseButton(2, glfw2::ePRESS); // other buttons are ignored
  EXPECT_FALSE(rightButtonDown);
  EXPECT_TRUE(leftButtonDown);
}

TEST_F(Input, WheelStepsPerChangeWhateverItsSize) {
  onMouseWheel(1);
  EXPECT_FLOAT_EQ(userOffset[2], -0.05f);
  onMouseWheel(5); // a jump of four is still one step
  EXPECT_FLOAT_EQ(userOffset[2], -0.1f);
  onMouseWheel(5); // no change, no step
  EXPECT_FLOAT_EQ(userOffset[2], -0.1f);
  press(' ');
  onMouseWheel(3);
  // Fast mode steps by 0.8 instead of 0.05, and a falling wheel value moves z up: -0.1 + 0.8 =
  // 0.7.
  EXPECT_FLOAT_EQ(userOffset[2], 0.7f);
  EXPECT_EQ(lastWheel, 3);
}

TEST(Glfw2, CurrentKeysMapToClassicCodes) {
  struct Case {
    int current;
    int classic;
  };
  // Current codes: space 32, A 65, escape 256, F1 290, F25 314, up 265,
  // keypad 0 320, keypad enter 335, left shift 340, menu 348, world 1 161.
  const Case cases[] = {
      {32, ' '}, {65, 'A'}, {96, '`'}, {256, glfw2::eKEY_ESC}, {290, glfw2::eKEY_F1},
      {314, glfw2::eKEY_F1 + 24}, {265, glfw2::eKEY_UP}, {320, glfw2::eKEY_KP_0},
      {335, glfw2::eKEY_KP_ENTER}, {340, glfw2::eKEY_LSHIFT}, {348, glfw2::eKEY_MENU},
      {161, glfw2::eKEY_UNKNOWN}, {-1, glfw2::eKEY_UNKNOWN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glfw2::keyFromCurrent(c.current), c.classic) << "current " << c.current;
}

TEST(Glfw2, RepeatsArePressesOnlyWithKeyRepeat) {
  // Current actions: release 0, press 1, repeat 2.
  EXPECT_EQ(glfw2::actionFromCurrent(1, false), glfw2::ePRESS);
  EXPECT_EQ(glfw2::actionFromCurrent(0, false), glfw2::eRELEASE);
  EXPECT_EQ(glfw2::actionFromCurrent(2, true), glfw2::ePRESS);
  // -1 is neither a press nor a release, so a repeat can be told apart from both and dropped.
  EXPECT_EQ(glfw2::actionFromCurrent(2, false), -1);
}

} // namespace
