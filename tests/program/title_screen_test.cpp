// The title screen as drawn: the reference picture, the ring around the
// credit line's "C", the button, and the texts' places.
#include <gtest/gtest.h>

#include "tests/support/reference_picture.h"
#include "tests/support/scenario.h"

namespace {

// The whole program, stopped while the title screen waits for Go.
class Title : public ::testing::Test {
 protected:
  HeadlessHost host;
  void SetUp() override {
    host.stopAfterMs = 5;
    ASSERT_FALSE(RunVelmor(host).exited);
  }
  static int Count(int c, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += PixelAt(x, y) == c;
    return n;
  }
};

}  // namespace

TEST_F(Title, MatchesTheReferencePicture) { ExpectMatchesReference("title_screen"); }

TEST_F(Title, TheRingCirclesTheCreditLinesC) {
  // The cyan ring centred at (228, 90), radius 10 across, 7 up and down.
  for (auto [x, y] : {std::pair{218, 90}, {238, 90}, {228, 83}, {228, 97}})
    EXPECT_EQ(PixelAt(x, y), 11) << x << "," << y;
  // Its black shadow, 2 pixels right and down, shows outside the cyan ring.
  EXPECT_EQ(PixelAt(240, 92), 0);
  EXPECT_EQ(PixelAt(230, 99), 0);
  // The "C" itself, the credit line's first character, lies inside the ring: columns 224 to 231.
  EXPECT_GT(Count(11, 224, 86, 231, 95), 6);
  EXPECT_EQ(Count(11, 220, 86, 223, 95), Count(11, 220, 86, 220, 95) + Count(11, 221, 86, 223, 95));
}

TEST_F(Title, TheGoButtonIsAMagentaOvalWithAWhiteLabel) {
  EXPECT_EQ(PixelAt(295, 305), 15);
  EXPECT_EQ(PixelAt(343, 305), 15);
  EXPECT_EQ(PixelAt(344, 305), 7);  // the box's last column lies outside the ellipse
  EXPECT_EQ(PixelAt(319, 290), 15);
  EXPECT_EQ(PixelAt(319, 320), 15);
  EXPECT_GT(Count(5, 295, 290, 344, 320), 700);
  EXPECT_GT(Count(15, 310, 300, 328, 310), 10);  // "Go"
  EXPECT_EQ(PixelAt(295, 290), 7);               // the corner outside the oval: background
}

TEST_F(Title, TextsKeepToTheirRows) {
  // Rows between the texts hold only background: the title, the version,
  // credit and tag lines, and the notice lines stand apart.
  for (int y : {63, 82, 101, 119, 132}) EXPECT_EQ(Count(7, 150, y, 490, y), 341) << "row " << y;
  EXPECT_GT(Count(12, 200, 10, 440, 60), 300);   // the name, light red
  EXPECT_GT(Count(10, 270, 68, 370, 78), 30);    // "Version 2.0", light green
  EXPECT_GT(Count(14, 220, 105, 420, 115), 60);  // the tag line, yellow
  EXPECT_GT(Count(5, 150, 136, 490, 164), 200);  // notice lines 1 to 3, magenta
  EXPECT_GT(Count(12, 0, 100, 200, 349), 300);   // the upward logo word and the subtitle
  EXPECT_EQ(Count(12, 450, 0, 639, 349), 0);
}
