// The window's overlay painted without a window, for the end-to-end tests
// to compare a screenshot against: `velmor_overlay_probe TEXT WIDTH HEIGHT
// OUT.ppm` paints the message TEXT ("\n" for a line break; "--help" for the
// help) as the window of WIDTH × HEIGHT client pixels would, writes the box
// as a binary PPM and prints where it goes: "x y w h" in client pixels.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/common/picture_fit.h"
#include "hosts/sdl/window_overlay.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: velmor_overlay_probe TEXT|--help WIDTH HEIGHT OUT.ppm\n");
    return 2;
  }
  std::string text;
  for (const char* c = argv[1]; *c != '\0'; ++c) {
    if (c[0] == '\\' && c[1] == 'n') {
      text += '\n';
      ++c;
    } else {
      text += *c;
    }
  }
  const PictureRect rect = FitPicture(std::atoi(argv[2]), std::atoi(argv[3]));
  OverlayPainter painter;
  const OverlayImage box = text == "--help" ? painter.Help(rect) : painter.Message(text, rect);
  if (box.Empty()) return 1;
  FILE* out = std::fopen(argv[4], "wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "P6\n%d %d\n255\n", box.w, box.h);
  for (const uint32_t p : box.argb) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, out);
  }
  std::fclose(out);
  std::printf("%d %d %d %d\n", box.x, box.y, box.w, box.h);
  return 0;
}
