// Pictures written as PNG files through libpng: the one writer of the
// desktop's saved pictures, the tests' pictures, the README's picture and
// the icons. Built (velmor_png) only where libpng is found.
#pragma once
#include <cstdint>
#include <string>

enum class PngPixels : uint8_t {
  Colours,  // one byte a pixel, colour numbers 0..15: written indexed, the 16 colours its palette
  Rgb,      // 0xAARRGGBB words: written as 8-bit RGB, the alpha left out
  Rgba,     // 0xAARRGGBB words: written as 8-bit RGBA
};

struct PngPicture {
  const void* pixels = nullptr;  // row-major, width × height of the kind below
  int width = 0, height = 0;     // pixels
  PngPixels kind = PngPixels::Rgb;
  const char* textKey = nullptr;  // with text: a tEXt chunk (Latin-1, a keyword of 1 to 79 characters)
  const char* text = nullptr;
};

// Into the open file `fd` (which stays open). On failure false, and `error`
// says why: the system's words for the errno of a failed write, or
// libpng's own message.
bool WritePng(int fd, const PngPicture& picture, std::string& error);
// Into the file at `path`, made or replaced.
bool WritePngFile(const std::string& path, const PngPicture& picture, std::string& error);
