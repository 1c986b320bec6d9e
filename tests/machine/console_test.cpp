// The text console model: 1-based cursor, gotoxy off the screen, writing with
// wrap at the right edge and scroll at the bottom, line ends, clrscr and the
// text colour. The model is the headless backend's captured text screen.
#include "machine/console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/headless_host.h"
#include "machine/console/crt.h"
#include "tests/support/whole_machine.h"

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  void SetUp() override {
    PowerOnMachine(host);
    InitCrt();
  }
  static std::string Row(std::string text) { return text.append(80 - text.size(), ' '); }
  // Fills every row with its own letter ('a' on row 1 ...) in colour 2 on background 0.
  static void FillRows() {
    textcolor(2);
    for (int r = 1; r <= 25; ++r) {
      gotoxy(1, r);
      Write(std::string(r == 25 ? 79 : 80, static_cast<char>('a' + r - 1)));  // the last cell stays free
    }
  }
  static void ExpectCursor(int column, int row) {
    EXPECT_EQ(Console.column, column);
    EXPECT_EQ(Console.row, row);
  }
};

TEST_F(ConsoleTest, StartsBlankWithTheCursorAtTheTopLeft) {
  EXPECT_EQ(Console.columns, 80);
  EXPECT_EQ(Console.rows, 25);
  ExpectCursor(1, 1);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Console.RowText(r), Row(""));
  Write("AB");
  EXPECT_EQ(Console.At(1, 1).ch, 'A');
  EXPECT_EQ(Console.At(2, 1).ch, 'B');
  ExpectCursor(3, 1);
}

TEST_F(ConsoleTest, GotoXYMovesOnTheScreenAndIgnoresPositionsOffIt) {
  struct Case {
    int column, row;
    bool moves;
  };
  const Case cases[] = {
      {1, 1, true},   {80, 25, true}, {80, 1, true},  {1, 25, true},   {40, 12, true},    {81, 1, false}, {0, 5, false},
      {1, 26, false}, {1, 0, false},  {-1, 3, false}, {81, 26, false}, {200, 200, false}, {5, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.column << "," << c.row);
    gotoxy(7, 9);
    gotoxy(c.column, c.row);
    if (c.moves) {
      ExpectCursor(c.column, c.row);
      if (c.column == 80 && c.row == 25) continue;  // a write there scrolls the screen
      Write("Q");                                   // the next write lands there
      EXPECT_EQ(Console.At(c.column, c.row).ch, 'Q');
    } else {
      ExpectCursor(7, 9);
    }
  }
}

TEST_F(ConsoleTest, WriteGoesOnAtTheNextRowAfterTheRightEdge) {
  textcolor(5);
  gotoxy(78, 3);
  Write("ABCDE");
  EXPECT_EQ(Console.RowText(3), Row(std::string(77, ' ') + "ABC"));
  EXPECT_EQ(Console.RowText(4), Row("DE"));
  ExpectCursor(3, 4);
  EXPECT_EQ(Console.At(1, 4).foreground, 5);
  // Exactly to the edge: the cursor waits at the start of the next row.
  gotoxy(71, 10);
  Write("0123456789");
  ExpectCursor(1, 11);
  EXPECT_EQ(Console.RowText(11), Row(""));
  // Write has no line end of its own.
  gotoxy(1, 20);
  Write("one");
  Write("two");
  EXPECT_EQ(Console.RowText(20), Row("onetwo"));
  ExpectCursor(7, 20);
  EXPECT_EQ(host.consoleStream.find('\n'), std::string::npos);
}

TEST_F(ConsoleTest, WritingPastTheLastRowScrollsTheScreenUpOneRow) {
  FillRows();
  Console.background = 1;  // as if the screen had started in blue
  textcolor(14);
  gotoxy(79, 25);
  Write("XYZ");
  // The top row is lost; every other row moved up one.
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(Console.RowText(r), std::string(80, static_cast<char>('a' + r))) << r;
  EXPECT_EQ(Console.RowText(24), std::string(78, 'y') + "XY");
  EXPECT_EQ(Console.RowText(25), Row("Z"));
  ExpectCursor(2, 25);
  // The new bottom row is blank in the current background.
  for (int c = 2; c <= 80; ++c) EXPECT_EQ(Console.At(c, 25).background, 1) << c;
  EXPECT_EQ(Console.At(1, 25).foreground, 14);
  EXPECT_EQ(Console.At(1, 24).foreground, 2);  // moved rows keep their colours
}

TEST_F(ConsoleTest, WriteLnEndsTheLineAndScrollsAtTheBottom) {
  WriteLn("first");
  ExpectCursor(1, 2);
  gotoxy(30, 7);
  WriteLn("mid");
  ExpectCursor(1, 8);
  EXPECT_EQ(Console.RowText(7), Row(std::string(29, ' ') + "mid"));
  EXPECT_EQ(host.consoleStream, "first\nmid\n");

  FillRows();
  gotoxy(10, 25);
  WriteLn("end");
  ExpectCursor(1, 25);
  EXPECT_EQ(Console.RowText(24), std::string(9, 'y') + "end" + std::string(67, 'y') + " ");
  EXPECT_EQ(Console.RowText(25), Row(""));
  EXPECT_EQ(Console.RowText(1), std::string(80, 'b'));
  // An empty line at the bottom scrolls once more.
  WriteLn("");
  ExpectCursor(1, 25);
  EXPECT_EQ(Console.RowText(23), std::string(9, 'y') + "end" + std::string(67, 'y') + " ");
  EXPECT_EQ(Console.RowText(1), std::string(80, 'c'));
}

TEST_F(ConsoleTest, ClrScrBlanksEveryCellInTheCurrentColourAndHomesTheCursor) {
  FillRows();
  Console.background = 4;
  textcolor(11);
  gotoxy(50, 20);
  clrscr();
  ExpectCursor(1, 1);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      const ConsoleCell& cell = Console.At(c, r);
      ASSERT_EQ(cell.ch, ' ') << c << "," << r;
      ASSERT_EQ(cell.background, 4) << c << "," << r;
    }
  Write("x");
  EXPECT_EQ(Console.At(1, 1).ch, 'x');
}

TEST_F(ConsoleTest, TextColourChangesTheForegroundOnly) {
  Console.background = 1;
  for (int colour = 0; colour <= 15; ++colour) {
    textcolor(colour);
    EXPECT_EQ(Console.background, 1);
    gotoxy(colour + 1, 3);
    Write("#");
    EXPECT_EQ(Console.At(colour + 1, 3).foreground, colour);
    EXPECT_EQ(Console.At(colour + 1, 3).background, 1);
  }
  // Cells written earlier keep their colour.
  EXPECT_EQ(Console.At(1, 3).foreground, 0);
  EXPECT_EQ(Console.At(13, 3).foreground, 12);
}

}  // namespace
