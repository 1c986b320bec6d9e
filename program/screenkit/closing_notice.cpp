// The closing notice, left on the text console when the program ends.
#include "machine/console/crt.h"
#include "program/screenkit/screenkit.h"

namespace {

// A two-line message, a three-line postal address and a closing line, each
// written at its column and row (1-based) in its colour; each ends on its own
// row of an 80-column screen.
struct NoticeLine {
  int colour, column, row;
  std::string_view text;
};
constexpr NoticeLine Notice[] = {
    {12, 10, 5, "Thank you for drawing with Velmor. Every figure you made was"},
    {12, 32, 6, "grown one dot at a time."},
    {11, 30, 8, "Velmor developers"},
    {11, 30, 9, "1 Midpoint Lane"},
    {11, 30, 10, "Triangle Town"},
    {14, 15, 12, "Keep the chaos going - it always finds its order."},
};
constexpr int FinalColumn = 15, FinalRow = 14;  // where the cursor is left

}  // namespace

void ClosingNotice() {
  clrscr();
  for (const NoticeLine& line : Notice) {
    textcolor(line.colour);
    gotoxy(line.column, line.row);
    Write(line.text);
  }
  gotoxy(FinalColumn, FinalRow);
}
