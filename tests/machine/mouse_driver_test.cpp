// The emulated driver's graphics cursor on the visible picture: the masks'
// rule per colour bit, the shapes as they appear on the screen (arrow tip,
// cross-hair hole, arrow directions), the hot spot, the screen's edges, and a
// framebuffer the cursor never touches.
#include "machine/mousedriver/mouse_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "machine/console/crt.h"
#include "machine/graphics/surface.h"
#include "program/mouse/cursor_shapes.h"
#include "program/mouse/mouse.h"
#include "tests/support/open_surface.h"
#include "tests/support/report_pointer.h"
#include "tests/support/whole_machine.h"

namespace {

constexpr uint8_t Grey = 7;  // background: black and white cells both stand out from it

class Cursor : public ::testing::Test {
 protected:
  HeadlessHost host;
  void SetUp() override {
    StartFreshPlatform(host);
    std::memset(FrameBuffer, Grey, sizeof FrameBuffer);
  }
  // The visible picture, in a buffer of exactly the screen's size.
  static std::vector<uint8_t> Visible() {
    std::vector<uint8_t> out(PictureWidth * PictureHeight);
    ComposeVisiblePicture(out.data());
    return out;
  }
  static uint8_t At(const std::vector<uint8_t>& pic, int x, int y) { return pic[y * PictureWidth + x]; }
  // Shows shape n with its block's top-left cell at mouse position (mx, my).
  static void ShowShapeAt(int16_t n, uint16_t mx, uint16_t my) {
    SetMouseShape(n);
    SetMousePos(mx, my);
    ShowMouse();
  }
  // Compares the 16 × 16 block at screen (x, y) with a picture: '#' black,
  // 'O' white, '.' the framebuffer as it is.
  static void ExpectBlock(const std::vector<uint8_t>& pic, int x, int y, const char* const rows[16]) {
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        const char s = rows[r][c];
        const uint8_t want = s == '#' ? 0 : s == 'O' ? 15 : PixelAt(x + c, y + r);
        ASSERT_EQ(At(pic, x + c, y + r), want) << "cell " << c << "," << r << " ('" << s << "')";
      }
  }
};

// A block to hand the driver directly; both masks default to transparent.
struct Block {
  uint8_t bytes[64];
  Block() { SetAll(0xFFFF, 0x0000); }
  void SetAll(uint16_t screen, uint16_t cursor) {
    for (int r = 0; r < 16; ++r) Put(r, screen), Put(16 + r, cursor);
  }
  void Put(int word, uint16_t v) {
    bytes[2 * word] = static_cast<uint8_t>(v);
    bytes[2 * word + 1] = static_cast<uint8_t>(v >> 8);
  }
  // Function 9 with this block and the given hot spot.
  void Select(uint16_t hotX, uint16_t hotY) {
    Registers r{};
    r.AX = 9;
    r.BX = hotX;
    r.CX = hotY;
    r.ES = Seg(bytes);
    r.DX = Ofs(bytes);
    intr(0x33, r);
  }
};

TEST_F(Cursor, EachCellShowsPixelAndScreenMaskXorCursorMaskPerColourBit) {
  // Row 0, columns 0 to 3: (s, c) = (0, 0), (0, 1), (1, 0), (1, 1).
  static Block block;
  block.Put(0, 0x3FFF);   // screen mask: columns 0 and 1 clear
  block.Put(16, 0x5000);  // cursor mask: columns 1 and 3 set
  block.Select(0, 0);
  SetMousePos(201, 101);  // block at screen (200, 100)
  ShowMouse();
  for (uint8_t k = 0; k < 16; ++k) {
    SCOPED_TRACE(int{k});
    for (int c = 0; c < 4; ++c) FrameBuffer[100 * PictureWidth + 200 + c] = ColourNumber{k};
    const std::vector<uint8_t> pic = Visible();
    EXPECT_EQ(At(pic, 200, 100), 0);       // black
    EXPECT_EQ(At(pic, 201, 100), 15);      // white
    EXPECT_EQ(At(pic, 202, 100), k);       // transparent
    EXPECT_EQ(At(pic, 203, 100), 15 - k);  // inverted
    EXPECT_EQ(At(pic, 204, 100), Grey);    // the rest of the block is transparent
    EXPECT_EQ(At(pic, 200, 101), Grey);
  }
}

const char* const ArrowPicture[16] = {
    "##..............", "#O#.............", "#OO#............", "#OOO#...........",
    "#OOOO#..........", "#OOOOO#.........", "#OOOOOO#........", "#OOOOOOO#.......",
    "#OOOOOOOO#......", "#OOOOO#####.....", "#OO#OO#.........", "#O#.#OO#........",
    "##..#OO#........", ".....#OO#.......", ".....#OO#.......", "......###.......",
};

const char* const CrossHairPicture[16] = {
    ".......##.......", "......#OO#......", "......#OO#......", "......#OO#......",
    "......#OO#......", "......#OO#......", ".##############.", "#OOOOO#..#OOOOO#",
    "#OOOOO#..#OOOOO#", ".##############.", "......#OO#......", "......#OO#......",
    "......#OO#......", "......#OO#......", "......#OO#......", ".......##.......",
};

TEST_F(Cursor, ArrowAtOneOneHasItsTipOnTheFirstPixel) {
  ShowShapeAt(ArrowCursor, 1, 1);
  const std::vector<uint8_t> pic = Visible();
  ExpectBlock(pic, 0, 0, ArrowPicture);
  EXPECT_EQ(At(pic, 0, 0), 0);   // the tip's outline
  EXPECT_EQ(At(pic, 1, 1), 15);  // white inside the outline
  EXPECT_EQ(At(pic, 16, 0), Grey);
  EXPECT_EQ(At(pic, 0, 16), Grey);
}

TEST_F(Cursor, ArrowInTheMiddleOfTheScreen) {
  ShowShapeAt(ArrowCursor, 512, 20);
  ExpectBlock(Visible(), 511, 19, ArrowPicture);
}

TEST_F(Cursor, CrossHairHoleShowsAPointMarkInFull) {
  // The mark that point selection plots at MouseX + 6 .. MouseX + 7.
  for (int y = 106; y <= 107; ++y)
    for (int x = 106; x <= 107; ++x) FrameBuffer[y * PictureWidth + x] = ColourNumber{12};
  ShowShapeAt(CrossHairCursor, 100, 100);
  const std::vector<uint8_t> pic = Visible();
  ExpectBlock(pic, 99, 99, CrossHairPicture);
  for (int y = 106; y <= 107; ++y)
    for (int x = 106; x <= 107; ++x) EXPECT_EQ(At(pic, x, y), 12) << x << "," << y;
  // The hole is ringed by the black outline.
  EXPECT_EQ(At(pic, 105, 106), 0);
  EXPECT_EQ(At(pic, 108, 107), 0);
  EXPECT_EQ(At(pic, 106, 105), 0);
  EXPECT_EQ(At(pic, 107, 108), 0);
}

// For the block at (x, y): the number of cells that differ from the background
// in each column (vertical == false) or each row.
std::vector<int> Profile(const std::vector<uint8_t>& pic, int x, int y, bool byRow) {
  std::vector<int> count(16, 0);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      if (pic[(y + r) * PictureWidth + x + c] != Grey) ++count[byRow ? r : c];
  return count;
}

struct ArrowCase {
  int16_t shape;
  bool vertical;      // points up or down
  bool towardsStart;  // points left or up
  int tipAt;          // the column (or row) of the tip
  int tipFirst;       // the first of the tip's two cells across
};

void PrintTo(const ArrowCase& a, std::ostream* os) { *os << "shape " << a.shape; }

class ArrowDirection : public Cursor, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowDirection, PointsTheWayItsNameSays) {
  const ArrowCase a = GetParam();
  ShowShapeAt(a.shape, 201, 101);  // block at screen (200, 100)
  const std::vector<uint8_t> pic = Visible();
  const std::vector<int> along = Profile(pic, 200, 100, a.vertical);
  int first = 0, last = 15;
  while (first < 16 && along[first] == 0) ++first;
  while (last >= 0 && along[last] == 0) --last;
  ASSERT_LE(first, last);
  const int tip = a.towardsStart ? first : last;
  const int tail = a.towardsStart ? last : first;
  EXPECT_EQ(tip, a.tipAt);
  // The tip is two cells wide; the end of the shaft is wider.
  EXPECT_EQ(along[tip], 2);
  EXPECT_GT(along[tail], 2);
  // The widest cross-section, the back of the head, is on the tip's half.
  int widest = 0;
  for (int i = 0; i < 16; ++i)
    if (along[i] > along[widest]) widest = i;
  EXPECT_EQ(widest < 8, a.towardsStart) << "widest at " << widest;
  // And the tip's two cells sit where the table puts them.
  for (int k = 0; k < 2; ++k) {
    const int across = a.tipFirst + k;
    const int x = 200 + (a.vertical ? across : tip), y = 100 + (a.vertical ? tip : across);
    EXPECT_NE(At(pic, x, y), Grey) << "tip cell " << across;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes7To10, ArrowDirection,
                         ::testing::Values(ArrowCase{7, false, true, 0, 6},     // left
                                           ArrowCase{8, false, false, 13, 6},   // right
                                           ArrowCase{9, true, true, 0, 7},      // up
                                           ArrowCase{10, true, false, 13, 7}),  // down
                         [](const auto& p) { return "Shape" + std::to_string(p.param.shape); });

TEST_F(Cursor, TheHotSpotCellLandsOnTheCursorPosition) {
  static Block block;
  block.Put(2, 0xEFFF);   // row 2, column 3: opaque
  block.Put(18, 0x1000);  // and white
  block.Select(3, 2);
  SetMousePos(301, 201);  // driver position (300, 200)
  ShowMouse();
  const std::vector<uint8_t> pic = Visible();
  EXPECT_EQ(At(pic, 300, 200), 15);
  int white = 0;
  for (uint8_t p : pic) white += p == 15;
  EXPECT_EQ(white, 1);
}

TEST_F(Cursor, HidingRestoresThePictureAndTheFramebufferIsNeverTouched) {
  for (int i = 0; i < PictureWidth * PictureHeight; ++i)
    FrameBuffer[i] = static_cast<ColourNumber>((i * 7 + i / 640) % 16);
  const std::vector<uint8_t> framebuffer(FrameBuffer, FrameBuffer + PictureWidth * PictureHeight);
  ShowShapeAt(CrossHairCursor, 300, 150);
  std::vector<uint8_t> pic = Visible();
  EXPECT_NE(pic, framebuffer);
  // It follows the pointer and changes shape without drawing into the framebuffer.
  ReportPointerAt(10, 10);
  SetMouseShape(ArrowCursor);
  pic = Visible();
  EXPECT_NE(pic, framebuffer);
  int differing = 0;
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      if (At(pic, x, y) != framebuffer[y * PictureWidth + x]) {
        ++differing;
        ASSERT_TRUE(x >= 10 && x < 26 && y >= 10 && y < 26) << x << "," << y;
      }
  EXPECT_GT(differing, 0);
  EXPECT_EQ(std::memcmp(FrameBuffer, framebuffer.data(), framebuffer.size()), 0);
  HideMouse();
  EXPECT_EQ(Visible(), framebuffer);
  // Hidden twice, shown once: still hidden.
  HideMouse();
  ShowMouse();
  EXPECT_EQ(Visible(), framebuffer);
  ShowMouse();
  EXPECT_NE(Visible(), framebuffer);
  EXPECT_EQ(std::memcmp(FrameBuffer, framebuffer.data(), framebuffer.size()), 0);
}

TEST_F(Cursor, ABlockPastTheScreensEdgeIsCutOff) {
  ShowShapeAt(ArrowCursor, 640, 350);  // driver (639, 349): only the tip cell is on the screen
  const std::vector<uint8_t> pic = Visible();
  int changed = 0;
  for (uint8_t p : pic) changed += p != Grey;
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(At(pic, 639, 349), 0);
}

}  // namespace
