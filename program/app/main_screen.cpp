// The main screen: background, message box, palette, title, buttons and the
// drawing area; the message lines and the palette's swatch frame.
#include "machine/graphics/graph.h"
#include "program/app/app_procedures.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"

// Shown exactly as stored, doubled spaces included.
const std::string_view Messages[5] = {
    "",
    "Select  up  to  15  points with left",
    "button.  Hit right button when done.",
    "NEW to select points for a new pic.",
    "EXIT to return to operating system.",
};

void DrawMainScreen() {
  setfillstyle(SolidFill, 2);
  bar(0, 0, 639, 349);
  setcolor(15);
  setfillstyle(SolidFill, 0);
  bar3d(110, 2, 350, 33, 0, true);  // message box
  bar3d(5, 35, 634, 347, 0, true);  // drawing area
  bar3d(360, 2, 460, 33, 0, true);  // palette box
  setcolor(14);
  settextstyle(SmallFont, 0, 4);
  settextjustify(0, 2);
  outtextxy(371, 2, "Next Dot Color");
  // Swatch a of colour a: colours run left to right, then top to bottom.
  int16_t a = 1;
  for (int16_t i = 1; i <= 3; ++i) {
    for (int16_t j = 1; j <= 5; ++j) {
      setfillstyle(SolidFill, a);
      bar(13 * j + 366, 4 * i + 13, 13 * j + 375, 4 * i + 15);
      ++a;
    }
  }
  settextstyle(TriplexFont, 0, 4);
  settextjustify(0, 2);
  ShadowText(3, 0, 2, 12, "Velmor");
  OvalButton(589, 0, 639, 30, "Exit");
  OvalButton(487, 0, 537, 30, "New");
}

void ShowMessage(int16_t number) {
  HideMouse();
  setfillstyle(SolidFill, 0);
  bar(111, 3, 349, 32);  // the interior, so nothing of a longer line stays
  const int first = number == 1 ? 1 : 3;
  setcolor(11);
  settextstyle(SmallFont, 0, 4);
  settextjustify(0, 2);
  outtextxy(120, 7, Messages[first]);
  outtextxy(120, 19, Messages[first + 1]);
  ShowMouse();
}

void FrameSwatch(int16_t k) {
  const int16_t c = static_cast<int16_t>((k - 1) % 5);
  const int16_t r = static_cast<int16_t>((k - 1) / 5);
  const int16_t left = static_cast<int16_t>(378 + 13 * c), right = static_cast<int16_t>(389 + 13 * c);
  const int16_t top = static_cast<int16_t>(16 + 4 * r), bottom = static_cast<int16_t>(20 + 4 * r);
  HideMouse();
  line(left, top, right, top);
  line(left, top, left, bottom);
  line(right, top, right, bottom);
  line(left, bottom, right, bottom);
  ShowMouse();
}
