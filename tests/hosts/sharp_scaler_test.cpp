// The software sharp scale against the filter it stands for: nearest to a
// whole multiple, then linear with texel centres and clamped edges, worked out
// here in floating point, pixel by pixel.
#include "hosts/common/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t Colours[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
                                  0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                                  0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

std::vector<uint8_t> RandomPicture(unsigned seed) {
  std::vector<uint8_t> p(PicturePixels);
  for (auto& c : p) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<uint8_t>((seed >> 16) & 15);
  }
  return p;
}

std::vector<uint32_t> Scaled(const std::vector<uint8_t>& picture, int w, int h, Prescale k) {
  SharpScaler s;
  s.Configure(w, h, k, Colours);
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  s.Scale(picture.data(), reinterpret_cast<uint8_t*>(out.data()), w * 4);
  return out;
}

// One channel (shift 0, 8, 16, 24) of the reference filter at output pixel (x, y).
double Reference(const std::vector<uint8_t>& p, int w, int h, Prescale k, int x, int y, int shift) {
  const int sw = PictureWidth * k.kx, sh = PictureHeight * k.ky;
  const double u = (x + 0.5) * sw / w - 0.5, v = (y + 0.5) * sh / h - 0.5;
  const double fu = std::floor(u), fv = std::floor(v);
  auto texel = [&](double tx, double ty) {
    const int cx = std::clamp(static_cast<int>(tx), 0, sw - 1) / k.kx;
    const int cy = std::clamp(static_cast<int>(ty), 0, sh - 1) / k.ky;
    return static_cast<double>((Colours[p[static_cast<size_t>(cy * PictureWidth + cx)]] >> shift) & 255);
  };
  const double a = u - fu, b = v - fv;
  return (1 - b) * ((1 - a) * texel(fu, fv) + a * texel(fu + 1, fv)) +
         b * ((1 - a) * texel(fu, fv + 1) + a * texel(fu + 1, fv + 1));
}

TEST(SharpScaler, WholeMultiplesAreNearest) {
  const auto p = RandomPicture(7);
  for (Prescale k : {Prescale{1, 1}, Prescale{2, 2}, Prescale{3, 4}}) {
    const int w = PictureWidth * k.kx, h = PictureHeight * k.ky;
    const auto out = Scaled(p, w, h, k);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        wrong +=
            out[static_cast<size_t>(y * w + x)] != Colours[p[static_cast<size_t>(y / k.ky * PictureWidth + x / k.kx)]];
    EXPECT_EQ(wrong, 0) << k.kx << " x " << k.ky;
  }
}

TEST(SharpScaler, MatchesTheLinearFilterWithinOneStep) {
  const auto p = RandomPicture(11);
  const struct { int w, h; } sizes[] = {{1280, 960}, {1400, 1050}, {700, 525}, {1920, 1440}, {1000, 333}};
  for (const auto& size : sizes) {
    const Prescale k = PrescaleFor(PictureRect{0, 0, size.w, size.h});
    const auto out = Scaled(p, size.w, size.h, k);
    int worst = 0;
    for (int y = 0; y < size.h; y += 3)
      for (int x = 0; x < size.w; x += 7)
        for (int shift : {0, 8, 16, 24}) {
          const int got = static_cast<int>((out[static_cast<size_t>(y * size.w + x)] >> shift) & 255);
          worst = std::max(worst,
                           std::abs(got - static_cast<int>(std::lround(Reference(p, size.w, size.h, k, x, y, shift)))));
        }
    EXPECT_LE(worst, 1) << size.w << " x " << size.h;
  }
}

TEST(SharpScaler, PixelCentresShowTheirOwnColourFromTwiceUp) {
  // What the end-to-end tests read back: the output pixel at the centre of
  // each picture pixel's area is that pixel's colour, unmixed.
  const auto p = RandomPicture(3);
  for (const auto& size : {std::pair{1280, 960}, std::pair{1920, 1440}, std::pair{1400, 1050}}) {
    const int w = size.first, h = size.second;
    const auto out = Scaled(p, w, h, PrescaleFor(PictureRect{0, 0, w, h}));
    int mixed = 0;
    for (int py = 0; py < PictureHeight; ++py)
      for (int px = 0; px < PictureWidth; ++px) {
        const int x = static_cast<int>((px + 0.5) * w / PictureWidth),
                  y = static_cast<int>((py + 0.5) * h / PictureHeight);
        mixed += out[static_cast<size_t>(y * w + x)] != Colours[p[static_cast<size_t>(py * PictureWidth + px)]];
      }
    EXPECT_EQ(mixed, 0) << w << " x " << h;
  }
}

}  // namespace

namespace {

// A change of a few picture rows, scaled again only where it reaches (as
// the window does for a paced drawing), gives exactly the full scale of the
// changed picture: the rows it reaches are all of those that differ.
TEST(SharpScaler, ScalingOnlyTheRowsAChangeReachesEqualsTheWholeScale) {
  const struct {
    int w, h, first, last;
  } cases[] = {{1280, 960, 0, 0},    {1280, 960, 100, 103}, {1280, 960, 349, 349},
               {1400, 1050, 17, 17}, {640, 480, 200, 260},  {2000, 1500, 0, 349}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " rows " << c.first << "-" << c.last);
    const Prescale k = PrescaleFor(FitPicture(c.w, c.h));
    SharpScaler s;
    s.Configure(c.w, c.h, k, Colours);
    std::vector<uint8_t> picture = RandomPicture(1);
    std::vector<uint32_t> out(static_cast<size_t>(c.w) * c.h);
    auto* bytes = reinterpret_cast<uint8_t*>(out.data());
    s.Scale(picture.data(), bytes, c.w * 4);
    const std::vector<uint8_t> changed = [&] {
      std::vector<uint8_t> p = picture;
      for (int y = c.first; y <= c.last; ++y)
        for (int x = 0; x < PictureWidth; ++x) p[static_cast<size_t>(y) * PictureWidth + x] ^= 5;
      return p;
    }();
    std::vector<SharpScaler::Area> areas;
    s.ChangedAreas(picture.data(), changed.data(), areas);
    ASSERT_EQ(areas.size(), 1u);  // one run of whole rows: one area, as wide as the output
    EXPECT_EQ(areas[0].left, 0);
    EXPECT_EQ(areas[0].right, c.w - 1);
    const int y0 = areas[0].top, y1 = areas[0].bottom;
    for (int y = y0; y <= y1; y += 16)
      s.ScaleRows(changed.data(), bytes, c.w * 4, y, std::min(y + 16, y1 + 1), y == y0);
    const std::vector<uint32_t> whole = Scaled(changed, c.w, c.h, k);
    ASSERT_EQ(out, whole);
  }
}

}  // namespace

namespace {

// Scattered dots, as a paced drawing adds them between two frames: the old
// output with only the changed areas scaled again is the new picture's
// whole scale. The areas are in order and apart, and cover little more than
// the dots reach (no full-width, full-height area for dots at opposite
// corners). Sizes below 640 × 350 skip picture rows and columns; widths
// that are not a whole multiple blend across.
TEST(SharpScaler, ChangedAreasTurnTheOldOutputIntoTheNewOne) {
  const struct {
    int w, h;
  } sizes[] = {{1280, 960}, {1400, 1050}, {1500, 1125}, {640, 480}, {320, 240}, {1920, 1440}, {1000, 333}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.w << "x" << size.h);
    const Prescale k = PrescaleFor(FitPicture(size.w, size.h));
    SharpScaler s;
    s.Configure(size.w, size.h, k, Colours);
    std::vector<uint8_t> before = RandomPicture(2);
    // Dots two rows apart in far columns: two areas, both blending the
    // picture row between them, each across its own columns.
    for (int row = 100; row < 108; ++row) {
      std::vector<uint32_t> old(static_cast<size_t>(size.w) * size.h);
      auto* bytes = reinterpret_cast<uint8_t*>(old.data());
      s.Scale(before.data(), bytes, size.w * 4);
      std::vector<uint8_t> after = before;
      after[static_cast<size_t>(row) * PictureWidth + 10] ^= 3;
      after[static_cast<size_t>(row + 2) * PictureWidth + 600] ^= 6;
      std::vector<SharpScaler::Area> areas;
      s.ChangedAreas(before.data(), after.data(), areas);
      for (size_t i = 0; i < areas.size(); ++i)
        s.ScaleArea(after.data(), bytes, size.w * 4, areas[i], 0, size.h, i == 0);
      ASSERT_EQ(old, Scaled(after, size.w, size.h, k)) << "dots in rows " << row << " and " << row + 2;
    }

    std::vector<uint32_t> out(static_cast<size_t>(size.w) * size.h);
    auto* bytes = reinterpret_cast<uint8_t*>(out.data());
    s.Scale(before.data(), bytes, size.w * 4);
    std::vector<SharpScaler::Area> areas;
    s.ChangedAreas(before.data(), before.data(), areas);
    EXPECT_TRUE(areas.empty());

    unsigned seed = 5;
    const auto next = [&seed](unsigned n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    for (int frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE(::testing::Message() << "frame " << frame);
      std::vector<uint8_t> after = before;
      // The corners and neighbours in rows and columns first, then random dots.
      std::vector<std::pair<int, int>> dots = {{0, 0}, {639, 349}, {320, 100}, {321, 101}, {10, 150}, {630, 152}};
      if (frame > 0) dots.clear();
      for (unsigned n = next(20) + 1; n-- > 0;) dots.emplace_back(next(PictureWidth), next(PictureHeight));
      for (const auto& [x, y] : dots) after[static_cast<size_t>(y) * PictureWidth + x] ^= 1 + next(15);
      s.ChangedAreas(before.data(), after.data(), areas);
      long covered = 0;
      for (size_t i = 0; i < areas.size(); ++i) {
        const SharpScaler::Area& a = areas[i];
        ASSERT_TRUE(a.top <= a.bottom && a.left <= a.right && a.top >= 0 && a.bottom < size.h && a.left >= 0 &&
                    a.right < size.w);
        if (i > 0) {
          EXPECT_GT(a.top, areas[i - 1].bottom + 1);
        }
        covered += static_cast<long>(a.bottom - a.top + 1) * (a.right - a.left + 1);
        for (int y = a.top; y <= a.bottom; y += 16)
          s.ScaleArea(after.data(), bytes, size.w * 4, a, y, std::min(y + 16, a.bottom + 1), i == 0 && y == a.top);
      }
      if (frame == 0) {
        EXPECT_LT(covered, static_cast<long>(size.w) * size.h / 4);
      }
      ASSERT_EQ(out, Scaled(after, size.w, size.h, k));
      before = after;
    }
  }
}

}  // namespace
