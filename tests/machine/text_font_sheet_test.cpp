// The font sheet: every font at sizes 1, 2, 4 and 6, across (left panels) and
// reading upward (right panels), one row of panels per font, compared exactly
// with the committed picture tests/reference/font_sheet.png, so that any
// change to a font or to where text is drawn shows. On a difference the
// actual sheet is written to the build folder.
// To accept a change on purpose, look at the new sheet, then rewrite the
// reference with: VELMOR_UPDATE_REFERENCES=1 build/velmor_tests --gtest_filter='FontSheet.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/graphics/fonts/font_image.h"
#include "tests/support/open_surface.h"
#include "tests/support/png.h"
#include "tests/support/whole_machine.h"

namespace {

constexpr int Gap = 4;  // pixels between panels, dark grey
constexpr int SheetWidth = 2 * PictureWidth + 3 * Gap;
constexpr int SheetHeight = 5 * PictureHeight + 6 * Gap;
constexpr int Sizes[] = {1, 2, 4, 6};

const char* const FontTitles[5] = {"Font 0, 8 x 8 bitmap", "Font 1, triplex", "Font 2, small", "Font 3, sans serif",
                                   "Font 4, gothic"};
// Characters 32..126 in three lines.
const std::string_view CharacterLines[3] = {
    " !\"#$%&'()*+,-./0123456789:;<=>?",
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
    "`abcdefghijklmnopqrstuvwxyz{|}~",
};

// Rows (direction 0) or columns (direction 1) a line of the current font takes.
int CellHeight(int font, int size) {
  if (font == DefaultFont) return 8 * size;
  return ViewFontImage(Surface.fontImage[font]).scale[size - 1] + 1;
}

void Heading(int font, const char* what) {
  setcolor(14);
  settextstyle(DefaultFont, 0, 1);
  settextjustify(0, 2);
  outtextxy(4, 4, std::string(FontTitles[font]) + ", sizes 1, 2, 4, 6, " + what);
}

// The bitmap font's large sizes take too much room for the whole set: they
// show a sample instead.
void DrawAcross(int font) {
  Heading(font, "across");
  settextjustify(0, 2);
  int y = 18;
  for (int size : Sizes) {
    settextstyle(font, 0, size);
    const int h = CellHeight(font, size);
    setcolor(15);
    if (size <= 2 || (size == 4 && font != DefaultFont)) {
      for (std::string_view line : CharacterLines) {
        outtextxy(4, y, line);
        y += h + 1;
      }
    } else {
      outtextxy(4, y, font == DefaultFont ? (size == 4 ? "Velmor Gg 09" : "Velmor Gg") : "Velmor AaBbGgQq 0123");
      y += h + 1;
    }
    y += 4;
  }
}

void DrawUpward(int font) {
  Heading(font, "reading upward");
  settextjustify(0, 2);  // from the point upward, the letters' tops toward x
  int x = 4;
  for (int size : Sizes) {
    settextstyle(font, 1, size);
    const int h = CellHeight(font, size);
    setcolor(15);
    if (size == 1 || (size == 2 && font != DefaultFont)) {
      for (std::string_view line : CharacterLines) {
        outtextxy(x, 345, line);
        x += h + 1;
      }
    } else {
      const bool roomy = font != DefaultFont || size == 2;
      outtextxy(x, 345, roomy ? (size == 4 ? "Velmor AaBbGg 09" : "Velmor AaBbGg") : "Velmor");
      x += h + 1;
    }
    x += 8;
  }
}

std::vector<uint8_t> DrawSheet() {
  std::vector<uint8_t> sheet(SheetWidth * SheetHeight, 8);
  for (int font = 0; font <= 4; ++font)
    for (int upward = 0; upward <= 1; ++upward) {
      setfillstyle(SolidFill, 0);
      bar(0, 0, PictureWidth - 1, PictureHeight - 1);
      upward ? DrawUpward(font) : DrawAcross(font);
      const int left = Gap + upward * (PictureWidth + Gap), top = Gap + font * (PictureHeight + Gap);
      for (int y = 0; y < PictureHeight; ++y)
        std::memcpy(&sheet[(top + y) * SheetWidth + left], &FrameBuffer[y * PictureWidth], PictureWidth);
    }
  return sheet;
}

class FontSheet : public OpenSurface {};

TEST_F(FontSheet, MatchesTheReferencePicture) {
  const std::vector<uint8_t> sheet = DrawSheet();
  const std::string reference = std::string(VELMOR_SOURCE_DIR) + "/tests/reference/font_sheet.png";
  if (const char* update = std::getenv("VELMOR_UPDATE_REFERENCES"); update && *update == '1') {
    ASSERT_TRUE(WritePng(reference, sheet.data(), SheetWidth, SheetHeight)) << "cannot write " << reference;
    GTEST_SKIP() << "reference rewritten: " << reference;
  }
  std::vector<uint8_t> want;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng(reference, want, w, h)) << "cannot read " << reference;
  int differing = 0;
  if (w == SheetWidth && h == SheetHeight)
    for (size_t i = 0; i < sheet.size(); ++i) differing += sheet[i] != want[i];
  if (w == SheetWidth && h == SheetHeight && differing == 0) return;
  const std::string actual = std::string(VELMOR_BUILD_DIR) + "/font_sheet.actual.png";
  WritePng(actual, sheet.data(), SheetWidth, SheetHeight);
  ADD_FAILURE() << "the font sheet differs from " << reference << " (" << w << " x " << h << ", " << differing
                << " pixels differ); the actual sheet is " << actual;
}

}  // namespace
