// The program's icon, drawn by the program itself: for each icon size the
// chaos drawing (DrawChaos) runs on the headless host with three points at
// the corners of a triangle in the drawing area, and the square around it is
// cut out of the visible picture. As desktop icons are made, it sits on a
// plate (black, rounded, with a light grey rim) inside a transparent margin,
// and its three colours are the bright ones (light blue, green and cyan), so
// it shows on light and dark panels alike.
// Writes velmor-SIZE.png for every size, and the 64-pixel picture as colour
// numbers in a C++ source for the desktop host's window icon
// (hosts/sdl/window_identity.h). Usage: make_icon OUTDIR SIZE... (pixels, 1 to 300)
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/sdl/window_identity.h"
#include "machine/console/crt.h"
#include "machine/picture.h"
#include "program/app/app_state.h"
#include "program/app/velmor.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"

namespace {

constexpr int Left = 170, Top = 40;   // the square's top-left corner in the picture, pixels
constexpr uint64_t DrawMs = 3000;     // virtual time the figure grows (about a million dots per second)
constexpr int WindowIconPixels = 64;  // pixels
constexpr int MaxSize = 300;          // pixels: the square stays inside the drawing area (rows 36 to 346)
constexpr int BrightOffset = 8;       // colour k + 8 is the bright one of colour k

// Whether pixel (x, y) of a w × h rectangle with corners rounded by r lies
// inside it (by the pixel's centre).
bool InRoundedRect(int x, int y, int w, int h, double r) {
  const double cx = std::clamp(x + 0.5, r, w - r), cy = std::clamp(y + 0.5, r, h - r);
  const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
  return dx * dx + dy * dy <= r * r;
}

// The figure at `size` pixels: colour numbers, row-major, size × size.
std::vector<uint8_t> DrawFigure(int size) {
  HeadlessHost host;
  host.stopAfterMs = 500 + DrawMs;  // the drawing shows the bare points for 500 ms first
  RunProgram(host, [size] {
    InitCrt();
    InitMouse();
    StartGraphics();
    PointCount = 3;
    PointX[1] = static_cast<int16_t>(Left + (size - 1) / 2);
    PointY[1] = Top;
    PointX[2] = Left;
    PointY[2] = static_cast<int16_t>(Top + size - 1);
    PointX[3] = static_cast<int16_t>(Left + size - 1);
    PointY[3] = static_cast<int16_t>(Top + size - 1);
    DrawChaos();
  });
  const uint8_t* picture = host.PresentNow();
  std::vector<uint8_t> out(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out[static_cast<size_t>(y) * size + x] = picture[(Top + y) * PictureWidth + Left + x];
  return out;
}

// The icon at `size` pixels: colour numbers, WindowIconTransparent where it
// shows nothing. Margin and padding are a sixteenth of the size each.
std::vector<uint8_t> DrawIcon(int size) {
  const int margin = std::max(1, size / 16), pad = std::max(1, size / 16);
  const int plate = size - 2 * margin, figureSize = plate - 2 * pad;
  const int rim = std::max(1, size / 64);
  const double radius = plate / 6.0;
  const std::vector<uint8_t> figure = DrawFigure(figureSize);
  std::vector<uint8_t> icon(static_cast<size_t>(size) * size, WindowIconTransparent);
  for (int y = 0; y < plate; ++y)
    for (int x = 0; x < plate; ++x) {
      if (!InRoundedRect(x, y, plate, plate, radius)) continue;
      const bool inner =
          x >= rim && y >= rim && InRoundedRect(x - rim, y - rim, plate - 2 * rim, plate - 2 * rim, radius - rim);
      uint8_t c = inner ? 0 : 7;  // the black plate, its light grey rim
      const int fx = x - pad, fy = y - pad;
      if (fx >= 0 && fy >= 0 && fx < figureSize && fy < figureSize) {
        const uint8_t dot = figure[static_cast<size_t>(fy) * figureSize + fx];
        if (dot != 0) c = static_cast<uint8_t>(dot + BrightOffset);
      }
      icon[static_cast<size_t>(y + margin) * size + x + margin] = c;
    }
  return icon;
}

bool WriteIconPng(const std::string& path, const std::vector<uint8_t>& colours, int size) {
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
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t c = colours[static_cast<size_t>(y) * size + x];
      const uint32_t rgb = c == WindowIconTransparent ? 0 : Palette[c & 15];
      png_byte* p = &row[static_cast<size_t>(x) * 4];
      p[0] = static_cast<png_byte>(rgb >> 16);
      p[1] = static_cast<png_byte>(rgb >> 8);
      p[2] = static_cast<png_byte>(rgb);
      p[3] = c == WindowIconTransparent ? 0 : 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

bool WriteWindowIconSource(const std::string& path, const std::vector<uint8_t>& colours) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "// Generated by tools/make_icon.cpp: the window icon's colour numbers (%d transparent).\n",
               WindowIconTransparent);
  std::fprintf(f, "#include \"hosts/sdl/window_identity.h\"\n\n");
  std::fprintf(f, "extern const int WindowIconSize = %d;\n", WindowIconPixels);
  std::fprintf(f, "extern const uint8_t WindowIconColours[%d] = {\n", WindowIconPixels * WindowIconPixels);
  for (int y = 0; y < WindowIconPixels; ++y) {
    std::fprintf(f, "   ");
    for (int x = 0; x < WindowIconPixels; ++x)
      std::fprintf(f, " %d,", colours[static_cast<size_t>(y) * WindowIconPixels + x]);
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "};\n");
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icon OUTDIR SIZE...\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > MaxSize) {
      std::fprintf(stderr, "make_icon: size %s is not 1 to %d\n", argv[i], MaxSize);
      return 2;
    }
    const std::string png = dir + "/velmor-" + std::to_string(size) + ".png";
    if (!WriteIconPng(png, DrawIcon(size), size)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", png.c_str());
      return 1;
    }
  }
  const std::string source = dir + "/window_icon_colours.cpp";
  if (!WriteWindowIconSource(source, DrawIcon(WindowIconPixels))) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", source.c_str());
    return 1;
  }
  return 0;
}
