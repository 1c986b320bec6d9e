// Indexed pictures to and from PNG files in the 16-colour palette: written by
// the project's one writer (hosts/common/png_writer.h), read through libpng.
#include "tests/support/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "hosts/common/png_writer.h"
#include "machine/mousedriver/mouse_driver.h"
#include "machine/picture.h"

bool WritePng(const std::string& path, const uint8_t* pixels, int width, int height) {
  std::string error;
  return WritePngFile(path, PngPicture{pixels, width, height, PngPixels::Colours}, error);
}

// pixels and opaque are filled only after the whole file has decoded, but width and height may
// already have changed when this returns false.
bool ReadPng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
             std::vector<uint8_t>* opaque) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  width = static_cast<int>(png_get_image_width(png, info));
  height = static_cast<int>(png_get_image_height(png, info));
  // Together these four settings bring every format to 8-bit red, green, blue and alpha, which the
  // buffer's 4 bytes a pixel depend on.
  png_set_expand(png);  // any PNG: compare by colour, mapped back to colour numbers
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // opaque where the file has no alpha
  // Must follow the settings above and precede the first row, as it puts them into effect for the
  // row layout.
  png_read_update_info(png, info);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) png_read_row(png, rgba.data() + static_cast<size_t>(y) * width * 4, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  pixels.assign(static_cast<size_t>(width) * height, 255);  // 255: not a palette colour
  if (opaque) opaque->assign(pixels.size(), 0);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t c = (uint32_t{rgba[4 * i]} << 16) | (uint32_t{rgba[4 * i + 1]} << 8) | rgba[4 * i + 2];
    for (uint8_t k = 0; k < 16; ++k)
      if (Palette[k] == c) pixels[i] = k;
    // Only full alpha counts as opaque: 254 already gives 0.
    if (opaque) (*opaque)[i] = rgba[4 * i + 3] == 255;
  }
  return true;
}

bool WriteVisiblePng(const std::string& path) {
  // Static keeps the whole picture off the stack; each call overwrites it.
  static uint8_t picture[PicturePixels];
  ComposeVisiblePicture(picture);
  return WritePng(path, picture, PictureWidth, PictureHeight);
}
