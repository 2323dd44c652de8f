/*
 * Checks that each GL error code gets its fixed line of text, that codes without a line of their
 * own share the unknown-error one, and that 0, meaning no error, gives a null pointer instead of
 * text.
 */
#include "demo/glerror.h"

#include <gtest/gtest.h>

#include <string>

TEST(GlErrorText, OneLinePerCode) {
  struct Case {
    unsigned int code;
    const char* line;
  };
  const Case cases[] = {
      {0x0500, "GL: enum argument out of range."},
      {0x0501, "GL: Numeric argument out of range."},
      {0x0502, "GL: Operation illegal in current state."},
      {0x0503, "GL: Unknown error."},
      {0x0504, "GL: Unknown error."},
      {0x0505, "GL: Not enough memory left to execute command."},
      {0x0506, "GL: Framebuffer object is not complete."},
      {0x0507, "GL: Unknown error."},
      {0xFFFF, "GL: Unknown error."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(glErrorText(c.code)), c.line) << std::hex << c.code;
  EXPECT_EQ(glErrorText(0), nullptr);
}
