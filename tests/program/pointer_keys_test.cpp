// The keyboard as the pointer through the whole program on the headless
// host (hosts/common/key_pointer.h): a session by keys alone, a held Enter
// while choosing points, the keyboard's repeats, chords, and the mouse and
// the keys sharing one cursor; the held arrows' motion on the virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program/app/app_state.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

constexpr int SelectionStartX = 318, SelectionStartY = 174;  // the cross-hair's hot spot, picture pixels
constexpr uint64_t TapUs = 30000;                            // a key's quick press

bool InSelection() { return MouseDriver.minX == 2 && MouseDriver.maxX == 623 && MouseDriver.minY == 31; }
bool InStrip() { return MouseDriver.minX == 486 && MouseDriver.maxX == 638 && MouseDriver.maxY == 19; }

// `n` quick presses of `key`, 60 ms apart, from `ms`; returns the time after them.
uint64_t Taps(HeadlessHost& h, uint64_t ms, PointerKey key, int n, uint8_t mods = 0) {
  for (int i = 0; i < n; ++i) h.KeyPress(ms + 60 * static_cast<uint64_t>(i), key, TapUs, mods);
  return ms + 60 * static_cast<uint64_t>(n);
}
void Enter(HeadlessHost& h, uint64_t ms, uint64_t holdMs = 150) { h.KeyPress(ms, PointerKey::Enter, holdMs * 1000); }

// Go and New by Enter alone: point selection is ready from about 200 ms.
void KeysToSelection(HeadlessHost& h) {
  Enter(h, GoAtMs, 20);
  Enter(h, 60, 20);
}

struct Point {
  int x, y;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};
std::vector<Point> Placed() {
  std::vector<Point> p;
  for (int k = 1; k < PointCount; ++k) p.push_back({PointX[k], PointY[k]});
  return p;
}
std::string Show(const std::vector<Point>& points) {
  std::string s;
  for (const Point& p : points) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") ";
  return s;
}

}  // namespace

TEST(PointerKeys, AWholeSessionByKeysAlone) {
  HeadlessHost h;
  KeysToSelection(h);
  // Three points, the cross-hair moved from its start by Shift+arrows (ten
  // pixels a press) and arrows (one); each placed by Enter.
  uint64_t t = Taps(h, 250, PointerKey::Left, 10, KeyShift);
  Enter(h, t);
  t = Taps(h, t + 400, PointerKey::Right, 20, KeyShift);
  Enter(h, t);
  t = Taps(h, t + 400, PointerKey::Up, 10, KeyShift);
  t = Taps(h, t, PointerKey::Up, 3);
  Enter(h, t);
  // Backspace ends the selection; the figure grows; Enter where the program
  // put the cursor, on New, starts again.
  h.KeyPress(t + 400, PointerKey::Backspace, 150000);
  const uint64_t drawingMs = t + 1500;
  std::vector<Point> chosen;
  bool drew = false;
  bool selectedAgain = false;
  h.onPoll = [&] {
    if (h.NowMs() == drawingMs && chosen.empty()) {
      chosen = {{PointX[1], PointY[1]}, {PointX[2], PointY[2]}, {PointX[3], PointY[3]}};
      drew = PointCount == 3 && InStrip();
    }
    if (h.NowMs() > drawingMs && InSelection()) selectedAgain = true;
  };
  Enter(h, drawingMs + 10);
  // That selection ended at once with no points; Exit is 77 pixels right of
  // New: eight Shift+Right, then Enter.
  h.KeyPress(drawingMs + 400, PointerKey::Backspace, 150000);
  t = Taps(h, drawingMs + 1400, PointerKey::Right, 8, KeyShift);
  Enter(h, t);
  h.stopAfterMs = t + 1000;
  const RunResult r = RunVelmor(h);
  EXPECT_TRUE(drew);
  EXPECT_TRUE(selectedAgain);
  const std::vector<Point> want = {{SelectionStartX - 100 + 8, SelectionStartY + 8},
                                   {SelectionStartX + 100 + 8, SelectionStartY + 8},
                                   {SelectionStartX + 100 + 8, SelectionStartY - 103 + 8}};
  EXPECT_EQ(chosen, want) << Show(chosen);
  ASSERT_TRUE(r.exited) << "Exit by keys";
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(h.consoleStream.find_first_not_of(" \n"), std::string::npos) << "the closing notice";
}

TEST(PointerKeys, AHeldEnterPlacesPointsAsAHeldButtonDoes) {
  // The cursor put at (200, 150) by the mouse, then the left button held a
  // second: by the mouse, then by Enter, then by Space.
  const PointerKey keys[] = {PointerKey::None, PointerKey::Enter, PointerKey::Space};
  std::vector<Point> byMouse;
  for (PointerKey key : keys) {
    SCOPED_TRACE(static_cast<int>(key));
    HeadlessHost h;
    StartSelection(h);
    h.At(300, 200, 150, 0);
    if (key == PointerKey::None)
      h.Press(400, 200, 150, 1, 1000000);
    else
      h.KeyPress(400, key, 1000000);
    h.stopAfterMs = 1600;
    RunVelmor(h);
    const std::vector<Point> placed = Placed();
    if (key == PointerKey::None) {
      byMouse = placed;
      EXPECT_GE(byMouse.size(), 4u) << "a point about every 200 ms";
      EXPECT_LE(byMouse.size(), 6u);
    } else {
      EXPECT_EQ(placed, byMouse) << Show(placed);
    }
  }
}

TEST(PointerKeys, TheKeyboardsRepeatsMakeNoExtraClicksOrSteps) {
  struct Case {
    const char* what;
    PointerKey key;
    uint64_t holdMs;
  } cases[] = {
      {"Enter held 1.2 s", PointerKey::Enter, 1200},
      {"Space held 0.7 s", PointerKey::Space, 700},
      {"Right held 1.5 s", PointerKey::Right, 1500},
      {"Up held 0.9 s", PointerKey::Up, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Point place[2];
    std::vector<Point> placed[2];
    for (int repeats = 0; repeats < 2; ++repeats) {
      HeadlessHost h;
      StartSelection(h);
      h.KeyPress(300, c.key, c.holdMs * 1000, 0, repeats == 1);
      h.stopAfterMs = 300 + c.holdMs + 400;
      RunVelmor(h);
      place[repeats] = {MousePoll.x, MousePoll.y};
      placed[repeats] = Placed();
    }
    EXPECT_EQ(place[1], place[0]);
    EXPECT_EQ(placed[1], placed[0]) << Show(placed[1]);
  }
  // One Enter held on the title screen is one click: Go, and not New too.
  HeadlessHost h;
  h.KeyPress(GoAtMs, PointerKey::Enter, 1500000, 0, true);
  h.stopAfterMs = 2000;
  RunVelmor(h);
  EXPECT_TRUE(InStrip());
}

TEST(PointerKeys, KeysWithCtrlAltOrSuperAreNotThePointers) {
  struct Case {
    const char* what;
    PointerKey key;
    uint8_t mods;
    int dx, dy, points;  // the cursor's move and the points placed
  } cases[] = {
      {"Ctrl+Enter", PointerKey::Enter, KeyCtrl, 0, 0, 0},
      {"Alt+Enter (full screen)", PointerKey::Enter, KeyAlt, 0, 0, 0},
      {"Super+Space", PointerKey::Space, KeySuper, 0, 0, 0},
      {"Ctrl+Shift+Space", PointerKey::Space, KeyCtrl | KeyShift, 0, 0, 0},
      {"Ctrl+Right", PointerKey::Right, KeyCtrl, 0, 0, 0},
      {"Alt+Left", PointerKey::Left, KeyAlt, 0, 0, 0},
      {"Super+Down", PointerKey::Down, KeySuper, 0, 0, 0},
      {"Shift+Enter", PointerKey::Enter, KeyShift, 0, 0, 1},
      {"Shift+Down", PointerKey::Down, KeyShift, 0, 10, 0},
      {"Shift+Left", PointerKey::Left, KeyShift, -10, 0, 0},
      {"Left", PointerKey::Left, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessHost h;
    StartSelection(h);
    h.KeyPress(300, c.key, 50000, c.mods);
    h.stopAfterMs = 700;
    RunVelmor(h);
    EXPECT_EQ(MousePoll.x, SelectionStartX + c.dx);
    EXPECT_EQ(MousePoll.y, SelectionStartY + c.dy);
    EXPECT_EQ(Placed().size(), static_cast<size_t>(c.points));
  }
  // Backspace with Ctrl ends no selection; Backspace alone does.
  for (uint8_t mods : {KeyCtrl, uint8_t{0}}) {
    HeadlessHost h;
    StartSelection(h);
    h.KeyPress(300, PointerKey::Backspace, 150000, mods);
    h.stopAfterMs = 1200;
    RunVelmor(h);
    EXPECT_EQ(InSelection(), mods != 0) << "mods " << int{mods};
  }
}

TEST(PointerKeys, TheMouseAndTheKeysShareOneCursor) {
  HeadlessHost h;
  StartSelection(h);
  h.At(300, 100, 100, 0);                     // the mouse places the cursor
  h.KeyPress(350, PointerKey::Right, TapUs);  // the keys move it on from there: (101, 100)
  h.Press(400, 100, 100, 1, 150000);          // a mouse click without moving: where the cursor is
  h.At(800, 200, 200, 0);                     // the mouse moves: its place
  h.KeyPress(850, PointerKey::Down, TapUs);   // (200, 201)
  Enter(h, 900);
  h.At(1300, 300, 250, 1);                     // the mouse button held ...
  h.KeyPress(1320, PointerKey::Enter, TapUs);  // ... Enter is no second press while it is
  h.At(1400, 300, 250, 0);
  h.stopAfterMs = 1800;
  RunVelmor(h);
  const std::vector<Point> want = {{101 + 8, 100 + 8}, {200 + 8, 201 + 8}, {300 + 8, 250 + 8}};
  EXPECT_EQ(Placed(), want) << Show(Placed());
}

TEST(PointerKeys, AKeyPressesWhereTheProgramPutTheCursor) {
  // The mouse last reported a place on the title screen far from the strip;
  // the main screen puts the cursor on New, and Enter presses New there.
  HeadlessHost h;
  h.At(5, 20, 30, 0);
  Enter(h, GoAtMs, 50);
  Enter(h, 100, 50);
  h.stopAfterMs = 400;
  RunVelmor(h);
  EXPECT_TRUE(InSelection());
}

TEST(PointerKeys, AHeldArrowMovesByTheClock) {
  // Held from (100, 200), the cross-hair is where the arrow's travel puts it
  // at every poll, on the virtual clock, and stays there once let go.
  for (uint64_t holdMs : {20, 100, 149, 151, 300, 500, 800, 1300}) {
    SCOPED_TRACE(holdMs);
    HeadlessHost h;
    StartSelection(h);
    h.At(300, 100, 200, 0);
    constexpr uint64_t DownUs = 400000;
    h.KeyPressUs(DownUs, PointerKey::Right, holdMs * 1000);
    int wrong = 0;
    h.onPoll = [&] {
      if (h.nowUs < DownUs) return;
      const uint64_t held = std::min(h.nowUs, DownUs + holdMs * 1000) - DownUs;
      if (MachineCursorPosition().x != std::min(100 + ArrowPixels(held, 1), 623)) ++wrong;
    };
    h.stopAfterMs = 400 + holdMs + 300;
    RunVelmor(h);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(MousePoll.x, std::min(100 + ArrowPixels(holdMs * 1000, 1), 623));
    EXPECT_EQ(MousePoll.y, 200);
  }
}

TEST(PointerKeys, AnArrowsTravelSpeedsUpToItsTopSpeedWithinHalfASecond) {
  EXPECT_EQ(ArrowPixels(0, 1), 1);
  EXPECT_EQ(ArrowPixels(ArrowStillUs, 1), 1) << "a tap moves one pixel";
  EXPECT_EQ(ArrowPixels(0, ShiftStridePixels), ShiftStridePixels);
  int last = 0;
  for (uint64_t us = 0; us < 3'000'000; us += 1000) {
    const int now = ArrowPixels(us, 1);
    ASSERT_GE(now, last) << us;
    ASSERT_LE(now - last, 1) << "no jumps: " << us;
    EXPECT_EQ(ArrowPixels(us, ShiftStridePixels) % ShiftStridePixels, 0);
    last = now;
  }
  EXPECT_LE(ArrowRampEndUs, 500000u);
  // A second at the top speed, from half a second on, and slower before.
  EXPECT_NEAR(ArrowPixels(1'500'000, 1) - ArrowPixels(500'000, 1), 300, 1);
  EXPECT_LT(ArrowPixels(500'000, 1) - ArrowPixels(0, 1), 150);
  // Crossing the picture takes between two and three seconds.
  EXPECT_LT(ArrowPixels(2'000'000, 1), 640);
  EXPECT_GE(ArrowPixels(3'000'000, 1), 640);
}
TEST(PointerKeys, AKeysPressIsAClickHoweverShort) {
  for (uint64_t holdUs : {0, 1, 10000, 50000, 300000}) {
    SCOPED_TRACE(holdUs);
    HeadlessHost h;
    h.KeyPressUs(10000, PointerKey::Enter, holdUs);
    h.KeyPressUs(500000, PointerKey::Space, holdUs);
    h.stopAfterMs = 900;
    RunVelmor(h);
    EXPECT_TRUE(InSelection()) << "Go, then New";
  }
}
