// The installed icons as the build draws them (tools/make_icon.cpp): at each
// size the program's own three-point figure filling the square, its corners
// on the square's corners, each colour in its own half-size triangle, the
// ground transparent (read back as colour 0).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/png.h"

namespace {

const std::string IconDir = std::string(VELMOR_BUILD_DIR) + "/packaging/icons";

TEST(Icon, EachSizeIsTheThreePointFigure) {
  if (!std::filesystem::exists(IconDir)) GTEST_SKIP() << "no desktop program in this build";
  for (int n : {16, 32, 48, 64, 128, 256}) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(IconDir + "/velmor-" + std::to_string(n) + ".png", px, w, h)) << n;
    ASSERT_EQ(w, n);
    ASSERT_EQ(h, n);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * n + x]; };
    // The three points: the apex at the top row's middle, the others at the bottom corners.
    for (int x = 0; x < n; ++x) EXPECT_EQ(at(x, 0), x == (n - 1) / 2 ? 1 : 0) << n << ": top row at " << x;
    EXPECT_EQ(at(0, n - 1), 2) << n;
    EXPECT_EQ(at(n - 1, n - 1), 3) << n;
    int count[4] = {};
    const int half = n / 2;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const uint8_t c = at(x, y);
        ASSERT_LE(c, 3) << n << ": colour " << int{c} << " at " << x << "," << y;
        ++count[c];
        // A dot of point k lies half-way toward point k: in the half-size triangle at that corner.
        const bool inCorner = c == 0 || (c == 1 && y <= half) || (c == 2 && y >= half - 1 && x <= half) ||
                              (c == 3 && y >= half - 1 && x >= half - 1);
        EXPECT_TRUE(inCorner) << n << ": colour " << int{c} << " at " << x << "," << y;
      }
    // The figure is grown, not sparse: a triangle of triangles n pixels wide holds about n^1.58 pixels.
    EXPECT_GT(count[1] + count[2] + count[3], std::pow(n, 1.5)) << n;
    EXPECT_GT(count[1], n) << n;
    EXPECT_GT(count[2], n) << n;
    EXPECT_GT(count[3], n) << n;
  }
}

}  // namespace
