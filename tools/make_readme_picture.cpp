// The README's picture, drawn by the program itself: the whole program
// (VelmorMain) runs on the headless host with a scripted mouse — Go, New,
// three points, the right button — then lets the figure grow, and the
// visible picture (the drawing with the cursor over it, as the window shows
// it) is written as a 16-colour PNG. The picture is 640 × 350 pixels shown at
// 4:3, so its pixels are taller than wide; the file says so (pHYs).
// Usage: make_readme_picture OUT.png [DRAW_MS]   (DRAW_MS: virtual time the figure grows, default 3000)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "program/app/velmor.h"

namespace {

// A point lands 8 pixels right of and below the cross-hair's top-left
// corner, where the pointer is: the click for point (x, y) is at (x - 8, y - 8).
constexpr int CrossHairOffset = 8;                                // pixels
constexpr int Points[3][2] = {{320, 44}, {16, 342}, {624, 342}};  // picture pixels, inside the drawing area

// The session, in virtual ms: each click is held as a person holds one.
constexpr uint64_t GoMs = 10, NewMs = 20;  // the title screen's button, then New in the button strip
constexpr uint64_t FirstPointMs = 200;     // point selection shows its cross-hair by about 120 ms
constexpr uint64_t PointGapMs = 400;       // each point's beep is over well before the next click
constexpr uint64_t DrawingStartsMs =
    700;  // after the right click: the selection's next look (100 ms), then 500 ms of bare points

bool WritePicture(const std::string& path, const uint8_t* picture) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, PictureWidth, PictureHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = png_color{static_cast<png_byte>(Palette[i] >> 16), static_cast<png_byte>(Palette[i] >> 8),
                           static_cast<png_byte>(Palette[i])};
  png_set_PLTE(png, info, colours, 16);
  // 640 × 350 shown at 4:3: a pixel is 480/350 times as tall as it is wide.
  png_set_pHYs(png, info, 48, 35, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  png_set_packing(png);  // one colour number a byte in, two a byte in the file
  for (int y = 0; y < PictureHeight; ++y)
    png_write_row(png, const_cast<png_bytep>(picture + static_cast<size_t>(y) * PictureWidth));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_readme_picture OUT.png [DRAW_MS]\n");
    return 2;
  }
  const long drawMs = argc == 3 ? std::atol(argv[2]) : 3000;
  if (drawMs < 1 || drawMs > 600000) {
    std::fprintf(stderr, "make_readme_picture: DRAW_MS %s is not 1 to 600000\n", argv[2]);
    return 2;
  }

  HeadlessHost host;
  host.Press(GoMs, 319, 309, 1, host.pollCostUs);  // Go: the cursor is kept on the button
  host.Press(NewMs, 511, 9, 1, host.pollCostUs);   // New
  uint64_t at = FirstPointMs;
  for (const auto& p : Points) {
    host.Click(at, p[0] - CrossHairOffset, p[1] - CrossHairOffset);
    at += PointGapMs;
  }
  host.Click(at, 300, 200, 2);  // the right button ends the selection
  host.stopAfterMs = at + DrawingStartsMs + static_cast<uint64_t>(drawMs);

  const RunResult run = RunProgram(host, VelmorMain);
  if (run.exited) {
    std::fprintf(stderr, "make_readme_picture: the program ended (status %d) before its figure grew\n", run.status);
    return 1;
  }
  if (!WritePicture(argv[1], host.PresentNow())) {
    std::fprintf(stderr, "make_readme_picture: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
