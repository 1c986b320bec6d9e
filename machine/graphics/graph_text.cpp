// Text output of the graphics surface: text style, justification and
// outtextxy for the 8 × 8 bitmap font and the stroked fonts 1 to 4.
//
// A text is laid out in its own frame: u runs along the text (pixels from its
// start), v across it, downward from the cell's top line. The cell of a text
// is w × h pixels: w = 8n per character and h = 8n for font 0 at size n; for a
// stroked font the font image says how many pixels its cell spans at each size
// (machine/graphics/fonts/font_image.h), h is one more than that, and w is one more
// than the scaled sum of the advances (a stroke may end on the cell's edge).
// Justification places that cell about the point (x, y), which is the top-left
// corner of pixel (x, y): horizontally its start (left), middle (u = -w/2,
// halving toward zero) or end (right); vertically its bottom line, middle
// (v = -h/2) or top line. Direction 0 draws frame pixel (u, v) at (x + u, y + v);
// direction 1 turns the frame a quarter turn counter-clockwise about the point,
// (u, v) to (x + v, y - 1 - u), so the text reads upward and its top faces left.
// Bitmap glyphs are plotted through PlotClipped, stroked glyphs drawn with
// line(): one pixel wide and clipped to the viewport like any other drawing.
#include <algorithm>

#include "machine/graphics/fonts/font_image.h"
#include "machine/graphics/graph.h"
#include "machine/graphics/putpixel.h"
#include "machine/graphics/surface.h"

using namespace machine;

namespace {

constexpr int MaxCharSize = FontImageFormat::Sizes;

int FloorDiv(int a, int b) {  // b > 0
  return a / b - (a % b != 0 && a < 0);
}

// units × pixels / span, rounded to the nearest pixel (halves upward).
int Scale(int units, int pixels, int span) { return FloorDiv(2 * units * pixels + span, 2 * span); }

// Where the cell starts about the point, along (u) and across (v) the text.
int StartU(int width) {
  switch (Surface.horizJustify) {
    case 1: return -(width / 2);
    case 2: return -width;
    default: return 0;
  }
}
int StartV(int height) {
  switch (Surface.vertJustify) {
    case 0: return -height;
    case 1: return -(height / 2);
    default: return 0;
  }
}

struct TextFrame {
  int x, y;  // the point, viewport pixels
  bool upward;
  void Map(int u, int v, int& px, int& py) const {
    if (upward) {
      px = x + v;
      py = y - 1 - u;
    } else {
      px = x + u;
      py = y + v;
    }
  }
};

void DrawBitmapText(const TextFrame& frame, std::string_view text) {
  const int n = Surface.charSize, cell = 8 * n;
  const int u0 = StartU(cell * static_cast<int>(text.size())), v0 = StartV(cell);
  for (size_t i = 0; i < text.size(); ++i) {
    const int code = static_cast<uint8_t>(text[i]) - FirstBitmapChar;
    if (code < 0 || code >= BitmapFontCount) continue;  // no glyph: an empty cell
    const uint8_t* rows = BitmapFontGlyphs[code];
    const int left = u0 + cell * static_cast<int>(i);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        if (!(rows[r] & (0x80 >> c))) continue;
        for (int a = 0; a < n; ++a)
          for (int b = 0; b < n; ++b) {
            int px, py;
            frame.Map(left + c * n + a, v0 + r * n + b, px, py);
            PlotClipped(px, py, Surface.color);
          }
      }
  }
}

struct Glyph {
  int left, right, first, count;
};

Glyph GlyphOf(const StrokedFontView& f, uint8_t ch) {
  int index = ch - f.firstChar;
  if (index < 0 || index >= f.glyphCount) index = ' ' - f.firstChar;  // unknown: a space
  if (index < 0 || index >= f.glyphCount) return Glyph{0, 0, 0, 0};
  const uint8_t* e = f.glyphs + index * FontImageFormat::GlyphEntrySize;
  return Glyph{static_cast<int8_t>(e[0]), static_cast<int8_t>(e[1]), e[2] | e[3] << 8, e[4] | e[5] << 8};
}

void DrawStrokedText(const TextFrame& frame, std::string_view text, const StrokedFontView& f) {
  const int pixels = f.scale[Surface.charSize - 1];  // the cell's span at this size
  const int span = f.cellBottom - f.cellTop;         // the same in font units
  int advance = 0;                                   // font units
  for (char ch : text) {
    const Glyph g = GlyphOf(f, static_cast<uint8_t>(ch));
    advance += g.right - g.left;
  }
  // The cell's rows run from v = 0 (top line) to v = pixels (bottom line), its
  // columns from u = 0 to the scaled advance, ends included.
  const int u0 = StartU(Scale(advance, pixels, span) + 1), v0 = StartV(pixels + 1);
  int pen = 0;  // font units from the text's start to the current glyph's left edge
  for (char ch : text) {
    const Glyph g = GlyphOf(f, static_cast<uint8_t>(ch));
    const uint8_t* pts = f.points + g.first * FontImageFormat::PointSize;
    int lastX = 0, lastY = 0;
    bool penDown = false, strokeHasLine = false;
    for (int k = 0; k <= g.count; ++k) {
      const bool lift = k == g.count || static_cast<int8_t>(pts[2 * k]) == FontImageFormat::PenLift;
      if (lift) {
        if (penDown && !strokeHasLine) line(lastX, lastY, lastX, lastY);  // a stroke of one point: a dot
        penDown = false;
        continue;
      }
      const int gx = static_cast<int8_t>(pts[2 * k]), gy = static_cast<int8_t>(pts[2 * k + 1]);
      int px, py;
      frame.Map(u0 + Scale(pen + gx - g.left, pixels, span), v0 + Scale(gy - f.cellTop, pixels, span), px, py);
      if (penDown) {
        line(lastX, lastY, px, py);
        strokeHasLine = true;
      } else {
        penDown = true;
        strokeHasLine = false;
      }
      lastX = px, lastY = py;
    }
    pen += g.right - g.left;
  }
}

}  // namespace

void settextstyle(int font, int direction, int charsize) {
  RequireOpenSurface();
  charsize = std::clamp(charsize, 1, MaxCharSize);
  if (font < DefaultFont || font > GothicFont || !Surface.fontRegistered[font]) {
    font = DefaultFont;  // no such font here, and no font file is read: the bitmap font
    charsize = 1;
  }
  Surface.font = font;
  Surface.direction = direction == 1 ? 1 : 0;
  Surface.charSize = charsize;
}

void settextjustify(int horiz, int vert) {
  RequireOpenSurface();
  Surface.horizJustify = std::clamp(horiz, 0, 2);
  Surface.vertJustify = std::clamp(vert, 0, 2);
}

void outtextxy(int x, int y, std::string_view text) {
  RequireOpenSurface();
  SurfaceTouched = true;
  const TextFrame frame{x, y, Surface.direction == 1};
  const int font = Surface.font;
  if (font != DefaultFont && Surface.fontRegistered[font] && Surface.fontImage[font])
    DrawStrokedText(frame, text, ViewFontImage(Surface.fontImage[font]));
  else
    DrawBitmapText(frame, text);
}
