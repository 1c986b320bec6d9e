// Every text the program draws reads letter by letter at the size it is drawn:
// no two of its glyphs touch, not even corner to corner, and the dot of an i
// keeps clear of its stem. A stroked font drawn small can join what its
// outlines keep apart: the arm of an "r" run into the next "i" reads "right"
// as "nght". Each glyph is drawn alone exactly where its text puts it: for a
// stroked font through a copy of the font image in which only that glyph (or
// only some of its strokes) has points, for the bitmap font with the text's
// other characters blanked. The black shadow copies under some texts are left
// out: what must read is the text's own colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "machine/graphics/fonts/font_image.h"
#include "machine/graphics/graph.h"
#include "program/app/app_procedures.h"
#include "program/app/velmor.h"
#include "tests/support/open_surface.h"
#include "tests/support/whole_machine.h"

namespace {

namespace F = FontImageFormat;

struct Placed {
  const char* what;
  int font, dir, size, h, v, x, y;  // text style, justification, point (screen pixels)
  std::string_view text;
};

// The texts of the main screen and the title screen, in the styles and at the
// points where their screens draw them, and the three button labels.
std::vector<Placed> ProgramTexts() {
  return {
      {"message line 1", SmallFont, 0, 4, 0, 2, 120, 7, Messages[1]},
      {"message line 2", SmallFont, 0, 4, 0, 2, 120, 19, Messages[2]},
      {"message line 3", SmallFont, 0, 4, 0, 2, 120, 7, Messages[3]},
      {"message line 4", SmallFont, 0, 4, 0, 2, 120, 19, Messages[4]},
      {"palette heading", SmallFont, 0, 4, 0, 2, 371, 2, "Next Dot Color"},
      {"main screen title", TriplexFont, 0, 4, 0, 2, 3, 0, "Velmor"},
      {"logo", SansSerifFont, 1, 10, 0, 0, 105, 300, "TOZ"},
      {"subtitle", SansSerifFont, 0, 2, 0, 2, 20, 311, "I n t e r n a t i o n a l"},
      {"name", TriplexFont, 0, 6, 1, 1, 320, 35, "Velmor"},
      {"version", DefaultFont, 0, 1, 1, 1, 320, 73, "Version 2.0"},
      {"credit", DefaultFont, 0, 1, 1, 1, 320, 91, "C 2026 Velmor developers"},
      {"tag", DefaultFont, 0, 1, 1, 1, 320, 110, "CHAOS LIKE IT OUGHTA BE!"},
      {"notice 1", DefaultFont, 0, 1, 1, 1, 320, 140, "Velmor plays the chaos game - click a few"},
      {"notice 2", DefaultFont, 0, 1, 1, 1, 320, 150, "points, then watch a figure grow by dots."},
      {"notice 3", DefaultFont, 0, 1, 1, 1, 320, 160, "Free to share it."},
      {"notice 4", DefaultFont, 0, 1, 0, 1, 250, 180, "No warranty, just"},
      {"notice 5", DefaultFont, 0, 1, 0, 1, 250, 190, "plenty of self-similar fun"},
      {"notice 6", DefaultFont, 0, 1, 0, 1, 250, 200, "Try three points"},
      {"notice 7", DefaultFont, 0, 1, 0, 1, 158, 220, "Ideas and bug reports to:"},
      {"notice 8", DefaultFont, 0, 1, 0, 1, 372, 220, "the developers"},
      {"New button", DefaultFont, 0, 1, 1, 1, 512, 15, "New"},
      {"Exit button", DefaultFont, 0, 1, 1, 1, 614, 15, "Exit"},
      {"Go button", DefaultFont, 0, 1, 1, 1, 319, 305, "Go"},
  };
}

std::string Describe(const Placed& p) {
  return std::string(p.what) + " \"" + std::string(p.text) + "\" at (" + std::to_string(p.x) + ", " +
         std::to_string(p.y) + ")";
}

// The pixels a drawing inked, as sorted indices y × PictureWidth + x.
using Ink = std::vector<int>;

Ink Draw(const Placed& p, std::string_view text) {
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  setcolor(15);
  settextstyle(p.font, p.dir, p.size);
  settextjustify(p.h, p.v);
  outtextxy(p.x, p.y, text);
  Ink ink;
  for (int i = 0; i < PictureWidth * PictureHeight; ++i)
    if (FrameBuffer[i] != 0) ink.push_back(i);
  return ink;
}

// Two inks touch when a pixel of one is on or next to (8 neighbours) a pixel of the other.
bool Touch(const Ink& a, const Ink& b) {
  for (int p : a) {
    const int x = p % PictureWidth, y = p / PictureWidth;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && nx < PictureWidth && ny >= 0 && ny < PictureHeight &&
            std::binary_search(b.begin(), b.end(), ny * PictureWidth + nx))
          return true;
      }
  }
  return false;
}

// A stroked glyph as its font image holds it, in font units.
struct Point {
  int x, y;
};
using Stroke = std::vector<Point>;  // one polyline; a single point is a dot
struct Glyph {
  int left, right;
  std::vector<Stroke> strokes;
};

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void PutWord(uint8_t* p, uint32_t v) { p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF; }

std::span<const uint8_t> CompiledImage(int font) {
  switch (font) {
    case TriplexFont: return TriplexFontImage();
    case SmallFont: return SmallFontImage();
    case SansSerifFont: return SansSerifFontImage();
    default: return GothicFontImage();
  }
}

Glyph GlyphOf(std::span<const uint8_t> image, char ch) {
  const StrokedFontView f = ViewFontImage(image.data());
  const uint8_t* e = f.glyphs + (static_cast<uint8_t>(ch) - f.firstChar) * F::GlyphEntrySize;
  Glyph g{static_cast<int8_t>(e[0]), static_cast<int8_t>(e[1]), {}};
  const uint8_t* pts = f.points + Word(e + 2) * F::PointSize;
  Stroke stroke;
  for (int k = 0; k <= Word(e + 4); ++k) {
    const bool lift = k == Word(e + 4) || static_cast<int8_t>(pts[2 * k]) == F::PenLift;
    if (!lift) {
      stroke.push_back({static_cast<int8_t>(pts[2 * k]), static_cast<int8_t>(pts[2 * k + 1])});
    } else if (!stroke.empty()) {
      g.strokes.push_back(stroke);
      stroke.clear();
    }
  }
  return g;
}

// A copy of `image` in which no glyph has points but that of `code`, which
// gets the bearings of `like` and the given strokes.
std::vector<uint8_t> OnlyGlyph(std::span<const uint8_t> image, char code, const Glyph& like,
                               const std::vector<Stroke>& strokes) {
  const StrokedFontView f = ViewFontImage(image.data());
  const uint32_t pointCount = Word(image.data() + F::AtPointCount);
  const size_t pointsAt = F::HeaderSize + static_cast<size_t>(f.glyphCount) * F::GlyphEntrySize;
  std::vector<uint8_t> copy(image.begin(), image.begin() + pointsAt + pointCount * F::PointSize);
  for (int g = 0; g < f.glyphCount; ++g) PutWord(&copy[F::HeaderSize + g * F::GlyphEntrySize + 4], 0);
  std::vector<uint8_t> points;  // the new glyph's, appended after the others
  for (const Stroke& s : strokes) {
    if (!points.empty()) points.insert(points.end(), {static_cast<uint8_t>(F::PenLift), 0});
    for (Point pt : s) points.insert(points.end(), {static_cast<uint8_t>(pt.x), static_cast<uint8_t>(pt.y)});
  }
  copy.insert(copy.end(), points.begin(), points.end());
  const uint32_t added = static_cast<uint32_t>(points.size()) / F::PointSize;
  uint8_t* e = &copy[F::HeaderSize + (static_cast<uint8_t>(code) - f.firstChar) * F::GlyphEntrySize];
  e[0] = static_cast<uint8_t>(like.left), e[1] = static_cast<uint8_t>(like.right);
  PutWord(e + 2, pointCount);
  PutWord(e + 4, added);
  PutWord(&copy[F::AtPointCount], pointCount + added);
  PutWord(&copy[F::AtLength], static_cast<uint32_t>(copy.size()));
  PutWord(&copy[F::AtLength + 2], static_cast<uint32_t>(copy.size()) >> 16);
  const unsigned sum = std::accumulate(copy.begin() + F::HeaderSize, copy.end(), 0u);
  PutWord(&copy[F::AtChecksum], sum & 0xFFFF);
  return copy;
}

// The ink of character i of the text, drawn alone where the text puts it;
// with `only`, of just those strokes of its glyph (stroked fonts).
Ink GlyphInk(const Placed& p, size_t i, const std::vector<Stroke>* only = nullptr) {
  if (p.font == DefaultFont) {
    std::string blanked(p.text.size(), ' ');
    blanked[i] = p.text[i];
    return Draw(p, blanked);
  }
  char spare = '~';  // a code the text does not use stands in for character i
  while (p.text.find(spare) != std::string_view::npos) --spare;
  const std::span<const uint8_t> image = CompiledImage(p.font);
  const Glyph g = GlyphOf(image, p.text[i]);
  const std::vector<uint8_t> copy = OnlyGlyph(image, spare, g, only ? *only : g.strokes);
  EXPECT_EQ(registerbgifont(copy), p.font);
  std::string text(p.text);
  text[i] = spare;
  const Ink ink = Draw(p, text);
  registerbgifont(image);
  return ink;
}

class TextLegibility : public OpenSurface {};

// Character by character, the glyphs drawn alone make up the text exactly as
// it is drawn whole, and no two of them touch.
TEST_F(TextLegibility, NoTwoGlyphsOfAProgramTextTouch) {
  for (const Placed& p : ProgramTexts()) {
    SCOPED_TRACE(Describe(p));
    std::vector<Ink> glyphs;
    Ink together;
    for (size_t i = 0; i < p.text.size(); ++i) {
      glyphs.push_back(GlyphInk(p, i));
      if (p.text[i] != ' ') {
        EXPECT_FALSE(glyphs.back().empty()) << "'" << p.text[i] << "' (character " << i << ") drew nothing";
      }
      together.insert(together.end(), glyphs.back().begin(), glyphs.back().end());
    }
    std::sort(together.begin(), together.end());
    together.erase(std::unique(together.begin(), together.end()), together.end());
    EXPECT_TRUE(together == Draw(p, p.text)) << "the glyphs drawn alone are not the text";
    for (size_t i = 0; i < glyphs.size(); ++i)
      for (size_t j = i + 1; j < glyphs.size(); ++j)
        EXPECT_FALSE(Touch(glyphs[i], glyphs[j]))
            << "'" << p.text[i] << "' (character " << i << ") touches '" << p.text[j] << "' (character " << j << ")";
  }
}

// Squared distance from point p to the segment a-b, font units.
double PointToSegment2(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  const double t = len2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

bool SegmentsCross(Point a, Point b, Point c, Point d) {
  const auto side = [](Point o, Point s, Point t) {
    const long v = static_cast<long>(s.x - o.x) * (t.y - o.y) - static_cast<long>(s.y - o.y) * (t.x - o.x);
    return (v > 0) - (v < 0);
  };
  return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Two strokes belong to one part of a glyph when they come within a font unit
// of each other (the doubled strokes of the heavier fonts lie a unit apart).
bool Near(const Stroke& s, const Stroke& t) {
  const auto segments = [](const Stroke& k, size_t i) { return std::pair{k[i], k[std::min(i + 1, k.size() - 1)]}; };
  for (size_t i = 0; i + 1 < std::max<size_t>(s.size(), 2); ++i)
    for (size_t j = 0; j + 1 < std::max<size_t>(t.size(), 2); ++j) {
      const auto [a, b] = segments(s, i);
      const auto [c, d] = segments(t, j);
      if (SegmentsCross(a, b, c, d) || PointToSegment2(a, c, d) <= 1 || PointToSegment2(b, c, d) <= 1 ||
          PointToSegment2(c, a, b) <= 1 || PointToSegment2(d, a, b) <= 1)
        return true;
    }
  return false;
}

// The glyph's strokes grouped into parts that its outline keeps apart.
std::vector<std::vector<Stroke>> Parts(const Glyph& g) {
  const size_t n = g.strokes.size();
  std::vector<size_t> root(n);
  std::iota(root.begin(), root.end(), size_t{0});
  const auto find = [&root](size_t k) {
    while (root[k] != k) k = root[k];
    return k;
  };
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < i; ++j)
      if (Near(g.strokes[i], g.strokes[j])) root[find(i)] = find(j);
  std::vector<std::vector<Stroke>> parts;
  std::vector<size_t> partOf(n, n);  // by root stroke
  for (size_t i = 0; i < n; ++i) {
    const size_t r = find(i);
    if (partOf[r] == n) partOf[r] = parts.size(), parts.emplace_back();
    parts[partOf[r]].push_back(g.strokes[i]);
  }
  return parts;
}

// A dot: a part no more than 3 font units across either way.
bool IsDot(const std::vector<Stroke>& part) {
  int x1 = 127, y1 = 127, x2 = -128, y2 = -128;
  for (const Stroke& s : part)
    for (Point pt : s) {
      x1 = std::min(x1, pt.x), x2 = std::max(x2, pt.x);
      y1 = std::min(y1, pt.y), y2 = std::max(y2, pt.y);
    }
  return x2 - x1 <= 3 && y2 - y1 <= 3;
}

// In the stroked texts, the dot of an i (or of any glyph with a dot beside
// other strokes) does not touch the rest of its glyph. The bitmap font is
// drawn at whole multiples of its 8 × 8 cell, which keeps its dots' gaps.
TEST_F(TextLegibility, DotsStayClearOfTheRestOfTheirGlyph) {
  int dots = 0, dotted = 0;
  for (const Placed& p : ProgramTexts()) {
    if (p.font == DefaultFont) continue;
    dotted += static_cast<int>(std::count(p.text.begin(), p.text.end(), 'i'));
    SCOPED_TRACE(Describe(p));
    for (size_t i = 0; i < p.text.size(); ++i) {
      const std::vector<std::vector<Stroke>> parts = Parts(GlyphOf(CompiledImage(p.font), p.text[i]));
      if (parts.size() < 2) continue;
      for (size_t d = 0; d < parts.size(); ++d) {
        if (!IsDot(parts[d])) continue;
        std::vector<Stroke> rest;
        for (size_t k = 0; k < parts.size(); ++k)
          if (k != d) rest.insert(rest.end(), parts[k].begin(), parts[k].end());
        const Ink dot = GlyphInk(p, i, &parts[d]), others = GlyphInk(p, i, &rest);
        EXPECT_FALSE(dot.empty());
        EXPECT_FALSE(Touch(dot, others)) << "the dot of '" << p.text[i] << "' (character " << i
                                         << ") touches the rest of it";
        ++dots;
      }
    }
  }
  EXPECT_EQ(dots, dotted);  // each i's dot was found, and no other glyph of these texts has one
}

}  // namespace
