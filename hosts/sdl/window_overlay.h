// The host's own text over the picture: a message's box (bottom right) and
// the help's (centred), painted with SDL_ttf in a packaged font at the size
// of the window's picture rectangle, so they are as sharp as the window's
// pixels at every size. A box is opaque (a dark ground, a thin frame, the
// text blended onto it), so drawing it again over itself changes nothing.
// Paints into memory only; the window puts the box on top of the shown
// picture (sdl_window.h), never into the program's picture or a saved one.
// Display thread (or a tool of its own): SDL_ttf is not shared between
// threads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/picture_fit.h"

// A painted box and where it goes, output pixels; 0xAARRGGBB, alpha 255,
// row-major. w == 0: nothing to show.
struct OverlayImage {
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<uint32_t> argb;
  bool Empty() const { return w == 0; }
};

class OverlayPainter {
 public:
  // fontFile "": the packaged DejaVu Sans the build names.
  explicit OverlayPainter(std::string fontFile = "") : fontFile_(std::move(fontFile)) {}
  ~OverlayPainter();
  OverlayPainter(const OverlayPainter&) = delete;
  OverlayPainter& operator=(const OverlayPainter&) = delete;

  // A message, one or more lines ('\n' between), for the picture rectangle
  // `rect` of the window's output.
  OverlayImage Message(const std::string& text, const PictureRect& rect);
  // The keys and what the mouse does (key_help.h).
  OverlayImage Help(const PictureRect& rect);

 private:
  struct Row {
    std::string left, right;  // right "": one text across the box
    uint32_t leftColour, rightColour;
  };
  bool Ready();  // the font open; says once on standard error when it cannot be
  OverlayImage Paint(const std::vector<Row>& rows, const PictureRect& rect, bool atBottom);

  std::string fontFile_;
  bool tried_ = false, ttf_ = false;
  struct _TTF_Font* font_ = nullptr;
};
