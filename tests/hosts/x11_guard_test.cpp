// The line said when the X server refuses a request: a sentence for each
// kind of refusal, the numbers after it, always one whole line.
#include "hosts/sdl/x11_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Line(unsigned request, unsigned minor, unsigned code, size_t size = 256) {
  char out[256];
  const size_t n = X11RefusalLine(out, size, request, minor, code);
  return std::string(out, n);
}

TEST(X11RefusalLine, SaysWhatHappenedInWords) {
  const struct {
    unsigned request, minor, code;
    const char* line;
  } cases[] = {
      {131, 55, 3,
       "velmor: the window was destroyed by another program (X request 131.55, error 3); start velmor again\n"},
      {62, 0, 9, "velmor: the window was destroyed by another program (X request 62.0, error 9); start velmor again\n"},
      {53, 0, 11, "velmor: the window system ran out of memory (X request 53.0, error 11); start velmor again\n"},
      {1, 0, 8,
       "velmor: the window system refused what velmor asked of it, so the window cannot go on (X request 1.0, error "
       "8); start velmor again\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.request, c.minor, c.code), c.line) << c.code;
}

TEST(X11RefusalLine, ASmallBufferStillGetsAWholeLine) {
  const std::string cut = Line(131, 55, 3, 20);
  EXPECT_EQ(cut.size(), 19u);
  EXPECT_EQ(cut.back(), '\n');
  EXPECT_EQ(cut.rfind("velmor: the window", 0), 0u);
}

}  // namespace
