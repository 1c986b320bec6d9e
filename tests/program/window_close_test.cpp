// Closing the window (the window manager's close button) through the whole
// program on the headless host, in each state: it leaves as a click on Exit
// does, because the program's entry makes that its way out.
#include <gtest/gtest.h>

#include <string>

#include "machine/console/console.h"
#include "machine/console/crt.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

TEST(WindowClose, LeavesAsExitDoesInEveryState) {
  const int triangle[3][2] = {{320, 60}, {40, 330}, {600, 330}};
  struct Case {
    const char* state;
    void (*arrange)(HeadlessHost&, const int (&)[3][2]);
    uint64_t closeAtMs;
  };
  const Case cases[] = {
      {"title screen", [](HeadlessHost&, const int(&)[3][2]) {}, 5},
      {"ready", [](HeadlessHost& h, const int(&)[3][2]) { PressGo(h); }, 15},
      {"point selection, waiting in its delay", [](HeadlessHost& h, const int(&)[3][2]) { StartSelection(h); },
       SelectionReadyMs + 50},
      {"point selection, after two points",
       [](HeadlessHost& h, const int(&pts)[3][2]) {
         StartSelection(h);
         PlacePointAt(h, 200, pts[0][0], pts[0][1]);
         PlacePointAt(h, 600, pts[1][0], pts[1][1]);
       },
       1000},
      {"drawing",
       [](HeadlessHost& h, const int(&pts)[3][2]) {
         StartSelection(h);
         RightClick(h, PlacePoints(h, 200, pts));
       },
       3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    HeadlessHost h;
    c.arrange(h, triangle);
    h.CloseWindowAt(c.closeAtMs);
    const RunResult r = RunVelmor(h);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(h.NowMs(), c.closeAtMs + 2);  // at once, not at the next click
    EXPECT_FALSE(h.windowOpen);
    EXPECT_FALSE(Surface.open);
    // The closing notice, as Exit leaves it.
    EXPECT_EQ(Console.RowText(5).substr(9, 34), "Thank you for drawing with Velmor.");
    EXPECT_EQ(Console.row, 14);
    EXPECT_EQ(Console.column, 15);
  }
}

TEST(WindowClose, BeforeTheProgramSetsItsWayOutEndsWithStatusZero) {
  // A program that never installs a close handler: closing ends it at once, status 0, nothing written.
  HeadlessHost h;
  h.CloseWindowAt(20);
  const RunResult r = RunProgram(h, [] {
    InitCrt();
    InitMouse();
    StartGraphics();
    for (;;) delay(10);
  });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(h.consoleStream, "");
  EXPECT_LT(h.NowMs(), 31u);
}

}  // namespace
