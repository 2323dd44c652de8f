/*
 * Drives the frame clock with hand-picked times and checks the globals it leaves behind and the
 * FPS line it prints. endFrame turns the time since the previous call into frameDelta, and that
 * duration is latched for printing once enough time has built up. The tests share those globals,
 * so the fixture resets them before each one.
 */
#include "demo/frameclock.h"

#include "demo/demostate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FrameClock : public ::testing::Test {
protected:
  void SetUp() override {
    frameTime = frameDelta = lastTime = fpsDelta = fpsAccum = 0;
    endTime = 203.0;
    running = false;
  }

  static std::string fpsLine() {
    ::testing::internal::CaptureStdout();
    printFps();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(FrameClock, FlightRunsThroughItsEndTimeAndStopsAfter) {
  beginFrame(203.0);
  EXPECT_TRUE(running);
  EXPECT_EQ(frameTime, 203.0);
  beginFrame(203.0001);
  EXPECT_FALSE(running);
  beginFrame(1.0); // the flag is decided afresh every frame
  EXPECT_TRUE(running);
}

TEST_F(FrameClock, FpsFigureIsLatchedEveryFifthOfASecond) {
  // fpsDelta is still 0 and the printed figure is its reciprocal, hence inf.
  EXPECT_EQ(fpsLine(), "\rFPS: inf"); // nothing latched yet
  endFrame(0.125);
  EXPECT_EQ(frameDelta, 0.125);
  EXPECT_EQ(lastTime, 0.125);
  EXPECT_EQ(frameTime, 0.125);
  EXPECT_EQ(fpsLine(), "\rFPS: inf");
  endFrame(0.25); // 0.25 accumulated: this frame's duration is latched
  EXPECT_EQ(fpsDelta, 0.125);
  EXPECT_EQ(fpsAccum, 0);
  EXPECT_EQ(fpsLine(), "\rFPS: 8");
  endFrame(0.5); // one long frame: latched at once, not averaged
  EXPECT_EQ(fpsLine(), "\rFPS: 4");
  endFrame(0.5625);
  endFrame(0.625);
  endFrame(0.6875);
  EXPECT_EQ(fpsLine(), "\rFPS: 4"); // 0.1875 accumulated: unchanged
  endFrame(0.75);
  EXPECT_EQ(fpsDelta, 0.0625);
  EXPECT_EQ(fpsLine(), "\rFPS: 16");
}

TEST_F(FrameClock, FigureHasSixSignificantDigits) {
  endFrame(0.3);
  EXPECT_EQ(fpsLine(), "\rFPS: 3.33333");
}

} // namespace
