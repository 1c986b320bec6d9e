// The graphics surface's font data: the 8 × 8 bitmap glyphs of font 0 and the
// image format of the stroked fonts 1 to 4. Both are generated from public
// domain fonts by tools/make_fonts.py (see NOTICE) and compiled in.
//
// A stroked font image, all numbers little-endian:
//   offset  size  field
//        0     8  signature "VLMFNT", 0x1A, 0
//        8     2  format version, 1
//       10     2  header size, 40
//       12     4  length of the whole image, bytes
//       16     1  font number, 1 to 4
//       17     1  first character code
//       18     2  glyph count
//       20     1  cell top line, font units (signed; y grows downward)
//       21     1  cell bottom line, font units (signed)
//       22    10  pixels the cell spans from top to bottom line at sizes 1 to 10
//       32     2  offset of the glyph table (right after the header)
//       34     2  offset of the stroke points (right after the glyph table)
//       36     2  stroke point count
//       38     2  checksum: sum of the bytes after the header, modulo 65536
// Glyph table, one 6-byte entry per character from the first on:
//   left and right bearing (signed font units about the glyph's origin; the
//   advance is right - left), index of the first stroke point, point count.
// Stroke points, 2 bytes each: x, y (signed font units); x = -128 lifts the
// pen. The points between two lifts form one polyline.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace FontImageFormat {
constexpr uint8_t Signature[8] = {'V', 'L', 'M', 'F', 'N', 'T', 0x1A, 0};
constexpr int Version = 1;
constexpr int HeaderSize = 40;
constexpr int GlyphEntrySize = 6;
constexpr int PointSize = 2;
constexpr int PenLift = -128;
constexpr int Sizes = 10;  // character sizes 1 to 10

constexpr int AtVersion = 8, AtHeaderSize = 10, AtLength = 12, AtFont = 16, AtFirstChar = 17, AtGlyphCount = 18,
              AtCellTop = 20, AtCellBottom = 21, AtScale = 22, AtGlyphTable = 32, AtPoints = 34, AtPointCount = 36,
              AtChecksum = 38;
}  // namespace FontImageFormat

// Font 0: characters FirstBitmapChar.. of the 8 × 8 font, eight rows each, top
// row first, the leftmost pixel in the high bit.
constexpr int FirstBitmapChar = 32;
constexpr int BitmapFontCount = 95;  // 32..126
extern const uint8_t BitmapFontGlyphs[BitmapFontCount][8];

// The generated stroked font images.
std::span<const uint8_t> GeneratedTriplexFont();
std::span<const uint8_t> GeneratedSmallFont();
std::span<const uint8_t> GeneratedSansSerifFont();
std::span<const uint8_t> GeneratedGothicFont();

// A view of an image that CheckFontImage has found sound.
struct StrokedFontView {
  int font, firstChar, glyphCount;
  int cellTop, cellBottom;  // font units
  const uint8_t* scale;     // FontImageFormat::Sizes entries, pixels
  const uint8_t* glyphs;    // the glyph table
  const uint8_t* points;    // the stroke points
};
StrokedFontView ViewFontImage(const uint8_t* image);
// The font number (1..4) of a sound image; a negative number for one that is
// not: wrong signature or version, truncated, counts or offsets out of range,
// a bad checksum.
int CheckFontImage(std::span<const uint8_t> image);

// Test seam: from now on the image accessor of stroked font `font` (1..4:
// TriplexFontImage() and the others) answers `image` in place of the compiled
// one. ResetTextState() and the next power-on put the compiled ones back.
void SubstituteFontImage(int font, std::span<const uint8_t> image);
