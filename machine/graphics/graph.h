// Graphics surface: the classic 640 × 350, 16-colour drawing interface the
// program draws through. Coordinates are pixels, x 0..639 from the left,
// y 0..349 from the top, relative to the current viewport. Colours 0..15.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "machine/graphics/putpixel.h"  // putpixel, inline
#include "machine/graphics/surface_values.h"
#include "machine/picture.h"

void detectgraph(int& driver, int& mode);
// Images are checked on registration: >= 0 accepted, < 0 refused.
int registerbgidriver(std::span<const uint8_t> image);
int registerbgifont(std::span<const uint8_t> image);
void initgraph(int& driver, int& mode, std::string_view path);
void setgraphmode(int mode);
void setviewport(int x1, int y1, int x2, int y2, bool clip);
void closegraph();

void setcolor(int color);
void setfillstyle(int pattern, int color);
void bar(int x1, int y1, int x2, int y2);
void bar3d(int x1, int y1, int x2, int y2, int depth, bool top);
void line(int x1, int y1, int x2, int y2);
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
void circle(int x, int y, int radius);
void floodfill(int x, int y, int border);

void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void outtextxy(int x, int y, std::string_view text);

// What closing the window does: the program's entry sets its own way out (as a
// click on Exit); until then closing the window ends the process with status 0.
void SetWindowCloseHandler(void (*handler)());

// The display driver and the four stroked fonts, compiled into the program.
std::span<const uint8_t> DisplayDriverImage();
std::span<const uint8_t> TriplexFontImage();
std::span<const uint8_t> SmallFontImage();
std::span<const uint8_t> SansSerifFontImage();
std::span<const uint8_t> GothicFontImage();
