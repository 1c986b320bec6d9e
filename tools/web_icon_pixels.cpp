// The browser page's icons, as the desktop's are drawn (tools/icon_drawing.h),
// for tools/make_web_icons.mjs: built with emscripten for Node.js, so the web
// build needs no compiler for its own machine.
#include <cstdint>
#include <vector>

#include "hosts/common/palette_pixels.h"
#include "tools/icon_drawing.h"

// The largest size the icon is drawn at (pixels).
extern "C" int IconLargestSize() { return MaxIconSize; }

// The icon at `size` pixels (1 to IconLargestSize()): size × size pixels,
// bytes R, G, B, A, all four 0 where it shows nothing; valid until the next
// call. Null for a size out of range.
extern "C" const uint8_t* IconPixels(int size) {
  static std::vector<uint8_t> rgba;
  if (size < 1 || size > MaxIconSize) return nullptr;
  const std::vector<uint8_t> icon = DrawIcon(size);
  rgba.assign(icon.size() * 4, 0);
  for (size_t i = 0; i < icon.size(); ++i) {
    if (icon[i] == IconTransparent) continue;
    const uint32_t pixel = ColourPixel(icon[i]);  // 0xAARRGGBB
    rgba[4 * i] = static_cast<uint8_t>(pixel >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(pixel >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(pixel);
    rgba[4 * i + 3] = static_cast<uint8_t>(pixel >> 24);
  }
  return rgba.data();
}
