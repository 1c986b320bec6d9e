// The installed icons as the build draws them (tools/make_icon.cpp): at each
// size the program's own three-point figure on a black plate with rounded
// corners and a light grey rim, inside a transparent margin; the figure's
// corners on the plate's padding, each bright colour in its own half-size
// triangle, so the icon shows on light and dark panels alike; no dot alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/png.h"

namespace {

const std::string IconDir = std::string(VELMOR_BUILD_DIR) + "/packaging/icons";

TEST(Icon, EachSizeIsTheFigureOnAPlateInsideAMargin) {
  if (!std::filesystem::exists(IconDir)) GTEST_SKIP() << "no desktop program in this build";
  for (int n : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> px, opaque;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(IconDir + "/velmor-" + std::to_string(n) + ".png", px, w, h, &opaque));
    ASSERT_EQ(w, n);
    ASSERT_EQ(h, n);
    const int margin = std::max(1, n / 16), pad = std::max(1, n / 16);
    const int plate = n - 2 * margin, f = plate - 2 * pad, o = margin + pad;  // the figure's size and corner
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * n + x]; };
    auto shown = [&](int x, int y) { return opaque[static_cast<size_t>(y) * n + x] != 0; };
    // The margin shows nothing, nor do the plate's rounded corners.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < margin; ++j) {
        EXPECT_FALSE(shown(i, j) || shown(j, i) || shown(i, n - 1 - j) || shown(n - 1 - j, i)) << i << "," << j;
      }
    EXPECT_FALSE(shown(margin, margin));
    // The plate: a light grey rim at the middle of each edge, black inside.
    EXPECT_EQ(at(n / 2, margin), 7);
    EXPECT_EQ(at(margin, n / 2), 7);
    EXPECT_TRUE(shown(o, o + f / 3));
    // The three points: the apex at the figure's top middle, the others at its bottom corners.
    EXPECT_EQ(at(o + (f - 1) / 2, o), 9);
    EXPECT_EQ(at(o, o + f - 1), 10);
    EXPECT_EQ(at(o + f - 1, o + f - 1), 11);
    int count[16] = {};
    const int half = f / 2;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        if (!shown(x, y)) continue;
        const uint8_t c = at(x, y);
        ASSERT_TRUE(c == 0 || c == 7 || (c >= 9 && c <= 11)) << "colour " << int{c} << " at " << x << "," << y;
        ++count[c];
        if (c < 9) continue;
        // A dot of point k lies half-way toward point k: in the half-size triangle at that corner.
        const int fx = x - o, fy = y - o;
        const bool inCorner = (c == 9 && fy <= half) || (c == 10 && fy >= half - 1 && fx <= half) ||
                              (c == 11 && fy >= half - 1 && fx >= half - 1);
        EXPECT_TRUE(fx >= 0 && fy >= 0 && fx < f && fy < f && inCorner)
            << "colour " << int{c} << " at " << x << "," << y;
      }
    // No dot of the figure stands off it: each has two lit neighbours at
    // least (a point left below an empty row is a stray speck at small
    // sizes; at 256 one pixel is too small to see).
    for (int y = o; y < o + f && n <= 128; ++y)
      for (int x = o; x < o + f; ++x) {
        if (at(x, y) < 9) continue;
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if ((dx != 0 || dy != 0) && at(x + dx, y + dy) >= 9) ++neighbours;
        EXPECT_GE(neighbours, 2) << "a stray dot at " << x << "," << y;
      }
    // The figure is grown, not sparse: a triangle of triangles f pixels wide holds about f^1.58 pixels.
    EXPECT_GT(count[9] + count[10] + count[11], std::pow(f, 1.5));
    for (int c : {9, 10, 11}) EXPECT_GT(count[c], f) << "colour " << c;
    EXPECT_GT(count[0], 0);  // the plate
  }
}

}  // namespace
