// Font registration of the graphics surface: the check of a stroked font
// image, registerbgifont, the compiled images' accessors and the test seam
// that lets a test hand RegisterFonts another image.
#include <cstring>

#include "machine/graphics/fonts/font_image.h"
#include "machine/graphics/image_bytes.h"
#include "machine/graphics/result_codes.h"
#include "machine/graphics/surface.h"

using namespace machine;

namespace {

namespace F = FontImageFormat;

// The flag decides, not the image: an empty substitute is still handed out, so a registration can
// be made to fail.
std::span<const uint8_t> Pick(int font, std::span<const uint8_t> compiled) {
  return Substitutes.font[font] ? Substitutes.fontImage[font] : compiled;
}

}  // namespace

// Checks nothing and copies no tables: the scale, glyph and point pointers lead into the image,
// which must outlive the view.
StrokedFontView ViewFontImage(const uint8_t* image) {
  return StrokedFontView{
      image[F::AtFont],
      image[F::AtFirstChar],
      ImageWord(image + F::AtGlyphCount),
      static_cast<int8_t>(image[F::AtCellTop]),
      static_cast<int8_t>(image[F::AtCellBottom]),
      image + F::AtScale,
      image + ImageWord(image + F::AtGlyphTable),
      image + ImageWord(image + F::AtPoints),
  };
}

// Returns the font's number, or a negative code that registerbgifont passes on.
int CheckFontImage(std::span<const uint8_t> image) {
  const uint8_t* p = image.data();
  // The size test comes first, so the signature and header fields are read only from an image that
  // holds them.
  if (image.size() < static_cast<size_t>(F::HeaderSize) || std::memcmp(p, F::Signature, sizeof F::Signature) != 0)
    return grInvalidFont;
  if (ImageWord(p + F::AtVersion) != F::Version || ImageWord(p + F::AtHeaderSize) != F::HeaderSize)
    return grInvalidFont;
  const uint32_t length = ImageLong(p + F::AtLength);
  // Bytes after the stated length are tolerated; the layout and checksum below go by this length,
  // not the span's size.
  if (length < static_cast<uint32_t>(F::HeaderSize) || length > image.size()) return grInvalidFont;  // truncated
  const StrokedFontView f = ViewFontImage(p);
  if (f.font < TriplexFont || f.font > GothicFont) return grInvalidFontNum;
  // The last character code must fit a byte: from 32, 224 glyphs end at 255 and pass, 225 do not.
  if (f.glyphCount < 1 || f.firstChar + f.glyphCount > 256 || f.cellTop >= f.cellBottom) return grInvalidFont;
  // Scales must be nonzero and may repeat from one size to the next, but not shrink.
  for (int i = 0; i < F::Sizes; ++i)
    if (f.scale[i] == 0 || (i > 0 && f.scale[i] < f.scale[i - 1])) return grInvalidFont;
  // The glyph table follows the header, the points follow the table, and the
  // image ends with the last point.
  const uint32_t tableAt = ImageWord(p + F::AtGlyphTable), pointsAt = ImageWord(p + F::AtPoints);
  const uint32_t pointCount = ImageWord(p + F::AtPointCount);
  if (tableAt != static_cast<uint32_t>(F::HeaderSize) ||
      pointsAt != tableAt + static_cast<uint32_t>(f.glyphCount) * F::GlyphEntrySize ||
      length != pointsAt + pointCount * F::PointSize)
    return grInvalidFont;
  // The sum starts after the header, so a changed header field has to be caught by the tests
  // above.
  if (ImageChecksum(p, F::HeaderSize, length) != ImageWord(p + F::AtChecksum)) return grInvalidFont;
  for (int g = 0; g < f.glyphCount; ++g) {
    const uint8_t* e = f.glyphs + g * F::GlyphEntrySize;
    if (static_cast<int8_t>(e[1]) < static_cast<int8_t>(e[0])) return grInvalidFont;
    // The sum is taken in 32 bits so that it cannot wrap. A run may end exactly at the last point:
    // start 10 with count 5 passes when there are 15 points.
    if (uint32_t{ImageWord(e + 2)} + ImageWord(e + 4) > pointCount) return grInvalidFont;
  }
  return f.font;
}

// A failed check leaves an earlier registration as it was. Only the pointer is kept, so the bytes
// must stay in place while the font is registered.
int registerbgifont(std::span<const uint8_t> image) {
  const int font = CheckFontImage(image);
  if (font < 0) return font;
  Surface.fontRegistered[font] = true;
  Surface.fontImage[font] = image.data();
  return font;
}

// Substitutes are dropped too, so a test has to set its own after this reset.
void ResetTextState() {
  for (int f = 0; f < 5; ++f) {
    Surface.fontRegistered[f] = f == DefaultFont;  // font 0 needs no registration
    Surface.fontImage[f] = nullptr;
    Substitutes.font[f] = false;
    Substitutes.fontImage[f] = {};
  }
}

void SubstituteFontImage(int font, std::span<const uint8_t> image) {
  // Keeps the index in range and leaves font 0, which has no image to replace, alone.
  if (font < TriplexFont || font > GothicFont) return;
  Substitutes.font[font] = true;
  Substitutes.fontImage[font] = image;
}

std::span<const uint8_t> TriplexFontImage() { return Pick(TriplexFont, GeneratedTriplexFont()); }
std::span<const uint8_t> SmallFontImage() { return Pick(SmallFont, GeneratedSmallFont()); }
std::span<const uint8_t> SansSerifFontImage() { return Pick(SansSerifFont, GeneratedSansSerifFont()); }
std::span<const uint8_t> GothicFontImage() { return Pick(GothicFont, GeneratedGothicFont()); }
