// The title screen: the program's name, version, credit and notice lines, the
// upward logo word, and the one button, which the cursor cannot leave until
// the left button alone is pressed.
#include "machine/graphics/graph.h"
#include "program/mouse/cursor_shapes.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"
#include "program/screenkit/text.h"
#include "program/tunes/tunes.h"

namespace {

constexpr std::string_view LogoWord = "TOZ";
constexpr std::string_view Subtitle = "I n t e r n a t i o n a l";
constexpr std::string_view VersionPrefix = "Version ";
constexpr std::string_view TagSuffix = " LIKE IT OUGHTA BE!";
// 24 characters; the ring of the screen circles its first character.
constexpr std::string_view CreditLine = "C 2026 Velmor developers";
// Notice lines 1 to 8 (entry 0 unused), at the lengths the layout is made for:
// 41, 41, 17, 17, 26, 16, 25 and 14 characters.
constexpr std::string_view NoticeLines[9] = {
    "",
    "Velmor plays the chaos game - click a few",
    "points, then watch a figure grow by dots.",
    "Free to share it.",
    "No warranty, just",
    "plenty of self-similar fun",
    "Try three points",
    "Ideas and bug reports to:",
    "the developers",
};

// A composed line, built whole, then cut to 80 characters where it is drawn.
struct Composed {
  char chars[2 * MaxTextLength] = {};
  size_t length = 0;
  Composed(std::string_view a, std::string_view b) {
    for (std::string_view part : {a, b})
      for (char ch : part) chars[length++] = ch;
  }
  std::string_view View() const { return {chars, length}; }
};

}  // namespace

void TitleScreen(std::string_view name, std::string_view version, std::string_view tagline,
                 std::string_view buttonLabel, bool playFanfare) {
  const Text nameCopy = CutText(name), versionCopy = CutText(version), taglineCopy = CutText(tagline),
             labelCopy = CutText(buttonLabel);
  setfillstyle(SolidFill, 7);
  bar(0, 0, 639, 349);
  settextjustify(0, 0);
  settextstyle(SansSerifFont, 1, 10);
  ShadowText(105, 300, 2, 12, LogoWord);
  settextjustify(0, 2);
  settextstyle(SansSerifFont, 0, 2);
  ShadowText(20, 311, 2, 12, Subtitle);
  settextjustify(1, 1);
  settextstyle(TriplexFont, 0, 6);
  ShadowText(320, 35, 2, 12, nameCopy.View());
  settextstyle(DefaultFont, 0, 1);
  ShadowText(320, 73, 2, 10, Composed(VersionPrefix, versionCopy.View()).View());
  setcolor(0);
  circle(230, 92, 10);  // the ring's shadow
  ShadowText(320, 91, 2, 11, CreditLine);
  circle(228, 90, 10);  // the ring, in the colour the credit line left
  ShadowText(320, 110, 2, 14, Composed(taglineCopy.View(), TagSuffix).View());
  setcolor(5);
  outtextxy(320, 140, NoticeLines[1]);
  outtextxy(320, 150, NoticeLines[2]);
  outtextxy(320, 160, NoticeLines[3]);
  settextjustify(0, 1);
  ShadowText(250, 180, 2, 11, NoticeLines[4]);
  ShadowText(250, 190, 2, 11, NoticeLines[5]);
  ShadowText(250, 200, 2, 11, NoticeLines[6]);
  setcolor(5);
  outtextxy(158, 220, NoticeLines[7]);
  ShadowText(372, 220, 2, 11, NoticeLines[8]);
  OvalButton(295, 290, 344, 320, labelCopy.View());

  if (playFanfare) PlayTune(0);
  SetMouseShape(ArrowCursor);
  SetMouseWindow(295, 290, 344, 320);
  SetMousePos(320, 310);
  ShowMouse();
  uint16_t x, y;
  while (GetMouse(x, y) != 1) {
  }
  SetMouseWindow(0, 1, 639, 349);
  HideMouse();
}
