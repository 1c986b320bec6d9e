// Start-up and the ready state through the whole program: the button strip's
// click tests, the way out, and the title screen's click held over.
#include <gtest/gtest.h>

#include "machine/console/console.h"
#include "machine/mousedriver/mouse_driver.h"
#include "program/app/app_state.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

bool InSelection() { return MouseDriver.minX == 2 && MouseDriver.maxX == 623; }
bool InStrip() { return MouseDriver.minX == 486 && MouseDriver.maxX == 638 && MouseDriver.maxY == 19; }

}  // namespace

TEST(Ready, ShowsTheArrowOnNewConfinedToTheStrip) {
  HeadlessHost h;
  PressGo(h);
  h.stopAfterMs = 50;
  RunVelmor(h);
  EXPECT_TRUE(InStrip());
  EXPECT_EQ(MouseDriver.minY, 0);
  EXPECT_TRUE(MouseCursorShown());
  EXPECT_EQ(MousePoll.x, 511);  // mouse (512, 20)
  EXPECT_EQ(MousePoll.y, 19);
  EXPECT_EQ(MouseDriver.shape[0], 0x3FFF);  // the arrow
  EXPECT_EQ(h.windowOpened, 1);
}

TEST(Ready, TheClickTestLooksAtMouseXAlone) {
  struct Case {
    int mouseX, mouseY;
    uint16_t mask;
    const char* outcome;  // "new", "exit" or "none"
  } cases[] = {
      {487, 10, 1, "new"},  {537, 1, 1, "new"},   {537, 20, 1, "new"},  {538, 10, 1, "none"}, {560, 10, 1, "none"},
      {588, 10, 1, "none"}, {589, 10, 1, "exit"}, {639, 20, 1, "exit"}, {512, 10, 2, "none"}, {512, 10, 3, "none"},
      {512, 10, 4, "none"}, {614, 10, 3, "none"}, {614, 10, 5, "none"}, {614, 10, 0, "none"},
  };
  for (const Case& c : cases) {
    HeadlessHost h;
    PressGo(h);
    MouseTap(h, 30, c.mouseX, c.mouseY, c.mask);
    h.stopAfterMs = 200;
    const RunResult r = RunVelmor(h);
    const std::string what =
        std::to_string(c.mouseX) + "," + std::to_string(c.mouseY) + " mask " + std::to_string(c.mask);
    const std::string outcome = c.outcome;
    EXPECT_EQ(r.exited, outcome == "exit") << what;
    if (r.exited) {
      EXPECT_EQ(r.status, 0) << what;
    }
    EXPECT_EQ(InSelection(), outcome == "new") << what;
    if (outcome == "none") {
      EXPECT_TRUE(InStrip()) << what;
    }
  }
}

TEST(Ready, ExitClosesTheGraphicsAndLeavesTheNotice) {
  HeadlessHost h;
  PressGo(h);
  TapExit(h, 30);
  const RunResult r = RunVelmor(h);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(h.windowOpen);
  EXPECT_FALSE(Surface.open);
  EXPECT_EQ(Console.row, 14);
  EXPECT_EQ(Console.column, 15);
  EXPECT_EQ(Console.foreground, 14);
  EXPECT_NE(Console.RowText(12), std::string(80, ' '));
}

TEST(Ready, GoStillHeldWhenTheMainScreenAppearsIsNoClickOnNew) {
  // A hand's click on Go is still down when the main screen is drawn, with
  // the cursor just put on New: it belongs to the title screen alone.
  for (uint64_t holdMs : {1, 30, 150, 400}) {
    SCOPED_TRACE(holdMs);
    HeadlessHost h;
    MouseAt(h, 0, 320, 310, 0);
    MouseAt(h, GoAtMs, 320, 310, 1);
    MouseAt(h, GoAtMs + holdMs, 320, 310, 0);
    h.stopAfterMs = GoAtMs + holdMs + 300;
    RunVelmor(h);
    EXPECT_TRUE(InStrip());  // the selection sets its own window 100 ms after New
  }
}

TEST(Ready, ANewPressAfterGoIsReleasedStartsTheSelection) {
  HeadlessHost h;
  MouseClick(h, GoAtMs, 320, 310);  // held 150 ms
  TapNew(h, 200);
  h.stopAfterMs = 400;
  RunVelmor(h);
  EXPECT_TRUE(InSelection());
}

TEST(StartUp, OpensOnTheTitleScreenWithTheCursorOnGo) {
  HeadlessHost h;
  h.stopAfterMs = 100;
  h.At(20, 0, 0, 0);  // the pointer pushed far away stays in the button's box
  const RunResult r = RunVelmor(h);
  EXPECT_FALSE(r.exited);
  EXPECT_TRUE(MouseCursorShown());
  EXPECT_EQ(MousePoll.x, 294);
  EXPECT_EQ(MousePoll.y, 289);
  EXPECT_EQ(PixelAt(2, 2), 7);   // light grey ground
  EXPECT_TRUE(h.tones.empty());  // no fanfare
}
