// The closing notice, left on the text console when the program ends.
#include "machine/console/crt.h"
#include "screenkit/screenkit.h"

namespace {

// A two-line message, a three-line postal address and a closing line; each
// ends on its own row of an 80-column screen.
constexpr std::string_view NoticeLines[7] = {
    "",
    "Thank you for drawing with Velmor. Every figure you made was",
    "grown one dot at a time.",
    "Velmor developers",
    "1 Midpoint Lane",
    "Triangle Town",
    "Keep the chaos going - it always finds its order.",
};

}  // namespace

void ClosingNotice() {
  clrscr();
  textcolor(12);
  gotoxy(10, 5);
  Write(NoticeLines[1]);
  gotoxy(32, 6);
  Write(NoticeLines[2]);
  textcolor(11);
  gotoxy(30, 8);
  Write(NoticeLines[3]);
  gotoxy(30, 9);
  Write(NoticeLines[4]);
  gotoxy(30, 10);
  Write(NoticeLines[5]);
  textcolor(14);
  gotoxy(15, 12);
  Write(NoticeLines[6]);
  gotoxy(15, 14);
}
