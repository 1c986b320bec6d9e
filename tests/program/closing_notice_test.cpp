// The closing notice on the headless text screen: the six lines at their
// columns, rows and colours, the blank rows, the final cursor and colour, an
// earlier screen cleared; and the notice as the program's Exit leaves it.
#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/headless_host.h"
#include "machine/console/console.h"
#include "machine/console/crt.h"
#include "program/app/app_procedures.h"
#include "program/app/velmor.h"
#include "program/screenkit/screenkit.h"
#include "tests/support/whole_machine.h"

namespace {

struct NoticeLine {
  int column, row, colour;
};

constexpr NoticeLine Layout[6] = {
    {10, 5, 12}, {32, 6, 12}, {30, 8, 11}, {30, 9, 11}, {30, 10, 11}, {15, 12, 14},
};
constexpr int BlankRows[] = {1, 2, 3, 4, 7, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

int LastNonBlank(int row) {
  for (int c = 80; c >= 1; --c)
    if (Console.At(c, row).ch != ' ') return c;
  return 0;
}

// Every check of the screen that the notice leaves, with `background` under it all.
void ExpectNotice(int background) {
  for (const NoticeLine& l : Layout) {
    SCOPED_TRACE(::testing::Message() << "row " << l.row);
    const int last = LastNonBlank(l.row);
    for (int c = 1; c < l.column; ++c) EXPECT_EQ(Console.At(c, l.row).ch, ' ') << "column " << c;
    EXPECT_NE(Console.At(l.column, l.row).ch, ' ');
    EXPECT_GT(last, l.column);  // a line of text, not a stray character
    EXPECT_LT(last, 80);        // ends before the right edge
    for (int c = l.column; c <= last; ++c) {
      EXPECT_EQ(Console.At(c, l.row).foreground, l.colour) << "column " << c;
    }
  }
  for (int row : BlankRows) EXPECT_EQ(LastNonBlank(row), 0) << "row " << row;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(Console.At(c, r).background, background) << c << "," << r;
  EXPECT_EQ(Console.column, 15);
  EXPECT_EQ(Console.row, 14);
  EXPECT_EQ(Console.foreground, 14);
}

TEST(ClosingNotice, ClearsTheScreenAndWritesSixLinesInPlace) {
  HeadlessHost host;
  PowerOnMachine(host);
  InitCrt();
  // An earlier screen, full of text in another colour.
  textcolor(3);
  for (int r = 1; r <= 25; ++r) {
    gotoxy(1, r);
    Write(std::string(r == 25 ? 79 : 80, '#'));
  }
  Console.background = 1;  // the colour the screen was started in
  ClosingNotice();
  ExpectNotice(1);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Console.RowText(r).find('#'), std::string::npos) << r;
  // No line ends and no wait.
  EXPECT_EQ(host.consoleStream.find('\n'), std::string::npos);
  EXPECT_EQ(host.nowUs, 0u);
  EXPECT_EQ(host.polls, 0u);
}

TEST(ClosingNotice, IsWhatExitLeavesOnTheTextScreen) {
  // The whole program: Go, then a click on Exit in the button strip.
  HeadlessHost host;
  host.Press(10, 319, 309, 1, host.pollCostUs);  // Go
  host.Press(50, 613, 14, 1, host.pollCostUs);   // Exit
  const RunResult r = RunProgram(host, VelmorMain);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(host.windowOpen);
  ExpectNotice(0);
}

}  // namespace
