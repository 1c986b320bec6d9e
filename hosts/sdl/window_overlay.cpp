// The boxes' layout and painting: the font's size follows the picture
// rectangle's height and shrinks until the box fits inside the rectangle.
#include "hosts/sdl/window_overlay.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "hosts/sdl/key_help.h"
#include "hosts/sdl/terminal.h"

#ifndef VELMOR_FONT_FILE
#define VELMOR_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace {

// Colours are 0xAARRGGBB with alpha 255. Draw uses only the lower 24 bits of a text colour and
// takes the coverage from the rendered glyphs.
constexpr uint32_t Ground = 0xFF181820, Frame = 0xFF8888A0;  // the box
constexpr uint32_t Text = 0xFFFFFFFF, Keys = 0xFFFFFF55, Quiet = 0xFFB0B0B8;
// The floor of Paint's shrinking loop: a box that still does not fit at this size is cut to the
// rectangle.
constexpr int LeastTextPx = 7;

// Mixes each colour channel on its own; the 127 rounds to nearest. At alpha 0 the result is
// exactly `under`, at 255 exactly `over`. White over a channel of 24 at alpha 128 gives (24 * 127
// + 255 * 128 + 127) / 255 = 140.
uint32_t Blend(uint32_t under, uint32_t over, unsigned alpha) {  // alpha 0..255; the result opaque
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const unsigned a = (under >> shift) & 255, b = (over >> shift) & 255;
    out |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
  }
  return out;
}

// The text blended onto the image at (x, y), its top-left corner.
void Draw(TTF_Font* font, const std::string& text, uint32_t colour, OverlayImage& image, int x, int y) {
  if (text.empty()) return;
  const SDL_Color c{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour), 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), c);
  if (s == nullptr) return;
  // Brings the surface to a known layout, so that the top byte of each pixel read below is the
  // glyph's alpha.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (argb == nullptr) return;
  for (int row = 0; row < argb->h; ++row) {
    const int oy = y + row;
    // Text can reach past a box that Paint had to cut, so rows and columns outside the image are
    // skipped.
    if (oy < 0 || oy >= image.h) continue;
    // The pitch counts bytes and may exceed the row's pixels, so the step is made on a byte
    // pointer before the cast.
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + row * argb->pitch);
    for (int col = 0; col < argb->w; ++col) {
      const int ox = x + col;
      if (ox < 0 || ox >= image.w) continue;
      uint32_t& out = image.argb[static_cast<size_t>(oy) * image.w + ox];
      out = Blend(out, colour, in[col] >> 24);
    }
  }
  SDL_FreeSurface(argb);
}

// Answers 0 for an empty text or a failed measurement, so such a text adds nothing to the layout.
int Width(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

// The font has to be closed while SDL_ttf is still running, hence before TTF_Quit.
OverlayPainter::~OverlayPainter() {
  if (font_ != nullptr) TTF_CloseFont(font_);
  if (ttf_) TTF_Quit();
}

bool OverlayPainter::Ready() {
  // One attempt per painter: later calls repeat its outcome, so a missing font is reported once
  // and not at each box.
  if (tried_) return font_ != nullptr;
  tried_ = true;
  ttf_ = TTF_Init() == 0;
  const std::string file = fontFile_.empty() ? VELMOR_FONT_FILE : fontFile_;
  if (ttf_) font_ = TTF_OpenFont(file.c_str(), 16);
  if (font_ == nullptr) {
    SayOnStderr("velmor: cannot read the font " + file + " (" + (ttf_ ? TTF_GetError() : SDL_GetError()) +
                "), so the window shows no messages and no help; install fonts-dejavu-core\n");
    return false;
  }
  TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
  return true;
}

OverlayImage OverlayPainter::Message(const std::string& text, const PictureRect& rect) {
  std::vector<Row> rows;
  size_t from = 0;
  for (;;) {
    const size_t end = text.find('\n', from);
    // On the last line `end` is npos, and substr stops at the text's end. "a\nb" gives the rows
    // "a" and "b"; a trailing '\n' adds an empty row, which still takes a line's height.
    rows.push_back(Row{text.substr(from, end - from), "", Text, Text});
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return Paint(rows, rect, true);
}

OverlayImage OverlayPainter::Help(const PictureRect& rect) {
  std::vector<Row> rows{{"Velmor: the keys and the mouse", "", Keys, Keys}};
  for (const KeyHelpLine& k : KeyHelp) rows.push_back(Row{k.keys, k.what, Keys, Text});
  rows.push_back(Row{"Any key or click closes this help.", "", Quiet, Quiet});
  return Paint(rows, rect, false);
}

// Measures and shrinks first, then places, then paints. Without rows or a font the image stays
// empty, which callers see as w == 0.
OverlayImage OverlayPainter::Paint(const std::vector<Row>& rows, const PictureRect& rect, bool atBottom) {
  OverlayImage image;
  if (rows.empty() || !Ready()) return image;
  const int margin = std::max(2, rect.h / 40);  // between the box and the rectangle's edge
  // A rectangle 720 high starts at 20 px; one 200 high would give 5 and is raised to 10, from
  // where the loop may still go down to 7.
  int textPx = std::clamp(rect.h / 36, LeastTextPx + 3, 36);
  int pad = 0, skip = 0, keysW = 0, w = 0, h = 0;
  // Padding, line skip and widths are measured anew at each size, and the values of the last pass
  // are the ones painted with.
  for (;; --textPx) {
    TTF_SetFontSize(font_, textPx);
    pad = std::max(3, textPx * 2 / 3);
    skip = TTF_FontLineSkip(font_);
    // The widest left text among two-column rows, so that the right texts all start at the same x.
    keysW = 0;
    for (const Row& r : rows)
      if (!r.right.empty()) keysW = std::max(keysW, Width(font_, r.left));
    int textW = 0;
    for (const Row& r : rows)
      textW = std::max(textW, r.right.empty() ? Width(font_, r.left) : keysW + 2 * pad + Width(font_, r.right));
    w = textW + 2 * pad;
    h = static_cast<int>(rows.size()) * skip + 2 * pad;
    if ((w <= rect.w - 2 * margin && h <= rect.h - 2 * margin) || textPx <= LeastTextPx) break;
  }
  w = std::min(w, rect.w);
  h = std::min(h, rect.h);
  if (w <= 0 || h <= 0) return image;
  image.w = w;
  image.h = h;
  // A message in the bottom right corner, clear of the title screen's Go
  // and the main screen's buttons; the help in the middle.
  image.x = atBottom ? rect.x + rect.w - w - margin : rect.x + (rect.w - w) / 2;
  // A box as wide as the rectangle would start `margin` pixels to its left; this moves it back to
  // the edge. The same holds for y below.
  image.x = std::max(image.x, rect.x);
  image.y = atBottom ? rect.y + rect.h - h - margin : rect.y + (rect.h - h) / 2;
  image.y = std::max(image.y, rect.y);
  image.argb.assign(static_cast<size_t>(w) * h, Ground);
  const int frame = std::max(1, textPx / 14);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < frame || y < frame || x >= w - frame || y >= h - frame)
        image.argb[static_cast<size_t>(y) * w + x] = Frame;
  int y = pad;
  for (const Row& r : rows) {
    if (r.right.empty()) {
      const int x = atBottom ? (w - Width(font_, r.left)) / 2 : pad;  // a message centred, the help's lines flush left
      Draw(font_, r.left, r.leftColour, image, x, y);
    } else {
      Draw(font_, r.left, r.leftColour, image, pad, y);
      // The same offset as in the width measured above; changing one without the other lets the
      // right column run over the frame.
      Draw(font_, r.right, r.rightColour, image, pad + keysW + 2 * pad, y);
    }
    y += skip;
  }
  return image;
}
