// Mouse services over the emulated driver: what each operation hands the
// driver through interrupt 33h (recorded as the blocks reach the interrupt
// service), the 1-based conversions both ways, windows, shapes, presence,
// the show count and the button masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "machine/console/crt.h"
#include "machine/graphics/surface.h"
#include "machine/mousedriver/mouse_driver.h"
#include "program/mouse/cursor_shapes.h"
#include "program/mouse/mouse.h"
#include "tests/support/open_surface.h"
#include "tests/support/report_pointer.h"
#include "tests/support/whole_machine.h"

namespace {

std::vector<Registers> calls;  // every block as it reached interrupt 33h

void Record(uint8_t number, const Registers& regs) {
  if (number == 0x33) calls.push_back(regs);
}

class MouseServices : public ::testing::Test {
 protected:
  HeadlessHost host;
  void SetUp() override {
    StartFreshPlatform(host);
    calls.clear();
    WatchInterrupts(Record);
  }
  void TearDown() override { WatchInterrupts(nullptr); }
};

TEST_F(MouseServices, ResetAnswersPresenceOnceAtStartUp) {
  struct Case {
    bool display;
    int16_t result;
    bool present;
  };
  for (Case c : {Case{true, -1, true}, Case{false, 0, false}}) {
    SCOPED_TRACE(c.display);
    HeadlessHost h;
    h.displayPresent = c.display;
    PowerOnMachine(h);
    WatchInterrupts(Record);  // a power-on leaves no monitor
    MouseRegs = Registers{0x1111, 0x2222, 0x3333, 0x4444, 0, 0, 0, 0, 0, 0};
    calls.clear();
    InitMouse();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].AX, 0);
    EXPECT_EQ(MouseResetResult, c.result);
    EXPECT_EQ(MousePresent, c.present);
    EXPECT_FALSE(MouseCursorShown());  // the reset leaves the cursor hidden
  }
  PowerOnMachine(host);
}

TEST_F(MouseServices, PresenceIsExactlyAResetResultOfMinusOne) {
  // The flag follows whatever the reset answered: only FFFFh means a driver.
  HeadlessHost h;
  h.displayPresent = true;
  PowerOnMachine(h);
  InitMouse();
  EXPECT_TRUE(MousePresent);
  EXPECT_EQ(MouseResetResult, -1);
  EXPECT_EQ(ResetMouse(), -1);
  h.displayPresent = false;  // a bare return: the 0 passed in comes back
  EXPECT_EQ(ResetMouse(), 0);
  PowerOnMachine(host);
}

TEST_F(MouseServices, OneShowAfterTheResetDisplaysTheCursor) {
  EXPECT_FALSE(MouseCursorShown());
  ShowMouse();
  EXPECT_TRUE(MouseCursorShown());
}

TEST_F(MouseServices, ShowAndHideNestThroughTheShowCount) {
  // Each sequence starts from a displayed cursor: 'h' hide, 's' show.
  struct Case {
    const char* steps;
    bool shown;
  };
  const Case cases[] = {
      {"", true},  {"h", false},  {"hs", true},   {"hhs", false},   {"hhss", true},
      {"s", true}, {"sss", true}, {"ssh", false}, {"hhhsss", true}, {"hshhs", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    MouseDriverPowerOn();
    ResetMouse();
    ShowMouse();
    calls.clear();
    for (const char* p = c.steps; *p; ++p) *p == 'h' ? HideMouse() : ShowMouse();
    EXPECT_EQ(MouseCursorShown(), c.shown);
    ASSERT_EQ(calls.size(), std::strlen(c.steps));
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].AX, c.steps[i] == 'h' ? 2 : 1);
  }
}

TEST_F(MouseServices, GetMouseReportsOneBasedPositionAndTheButtons) {
  struct Case {
    int x, y;  // the driver's pixel
    uint16_t buttons;
    uint16_t mx, my;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 1},         {639, 349, 1, 640, 350},
      {100, 200, 2, 101, 201}, {319, 174, 3, 320, 175},  // both buttons: passed on as they are
      {5, 6, 4, 6, 7},                                   // the middle button
      {7, 8, 7, 8, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " buttons " << c.buttons);
    ReportPointerAt(c.x, c.y);
    ReportButtons(c.buttons);
    calls.clear();
    uint16_t x = 0, y = 0;
    EXPECT_EQ(GetMouse(x, y), c.buttons);
    EXPECT_EQ(x, c.mx);
    EXPECT_EQ(y, c.my);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].AX, 3);
  }
}

TEST_F(MouseServices, SetMousePosSubtractsOneOnTheWayIn) {
  struct Case {
    uint16_t mx, my;
    uint16_t cx, dx;
  };
  for (Case c : {Case{512, 20, 511, 19}, Case{1, 1, 0, 0}, Case{640, 350, 639, 349}, Case{320, 310, 319, 309}}) {
    SCOPED_TRACE(::testing::Message() << c.mx << "," << c.my);
    calls.clear();
    SetMousePos(c.mx, c.my);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].AX, 4);
    EXPECT_EQ(calls[0].CX, c.cx);
    EXPECT_EQ(calls[0].DX, c.dx);
    EXPECT_EQ(MousePoll.x, c.cx);
    EXPECT_EQ(MousePoll.y, c.dx);
    uint16_t x, y;
    GetMouse(x, y);
    EXPECT_EQ(x, c.mx);
    EXPECT_EQ(y, c.my);
  }
  // Zero wraps to FFFFh: the driver receives -1.
  calls.clear();
  SetMousePos(0, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].CX, 0xFFFF);
  EXPECT_EQ(calls[0].DX, 0xFFFF);
}

TEST_F(MouseServices, SetMouseWindowSendsTheHorizontalPairThenTheVertical) {
  struct Case {
    uint16_t x1, y1, x2, y2;
    uint16_t minX, maxX, minY, maxY;  // as the driver receives them
  };
  const Case cases[] = {
      {487, 1, 639, 20, 486, 638, 0, 19},        // the button strip
      {0, 1, 639, 349, 0xFFFF, 638, 0, 348},     // after the title screen: 0 arrives as -1
      {295, 290, 344, 320, 294, 343, 289, 319},  // the Go button
      {3, 32, 624, 338, 2, 623, 31, 337},        // point selection
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
    calls.clear();
    SetMouseWindow(c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].AX, 7);
    EXPECT_EQ(calls[0].CX, c.minX);
    EXPECT_EQ(calls[0].DX, c.maxX);
    EXPECT_EQ(calls[1].AX, 8);
    EXPECT_EQ(calls[1].CX, c.minY);
    EXPECT_EQ(calls[1].DX, c.maxY);
  }
}

TEST_F(MouseServices, UnderAWindowGetMouseStaysInsideItWhateverThePointerDoes) {
  struct Window {
    uint16_t x1, y1, x2, y2;
    uint16_t loX, hiX, loY, hiY;  // what GetMouse may return
  };
  for (Window w : {Window{487, 1, 639, 20, 487, 639, 1, 20}, Window{0, 1, 639, 349, 1, 639, 1, 349},
                   Window{295, 290, 344, 320, 295, 344, 290, 320}}) {
    SCOPED_TRACE(::testing::Message() << w.x1 << "," << w.y1 << "," << w.x2 << "," << w.y2);
    SetMouseWindow(w.x1, w.y1, w.x2, w.y2);
    uint16_t seenLoX = 0xFFFF, seenHiX = 0, seenLoY = 0xFFFF, seenHiY = 0;
    for (int px = -50; px <= 700; px += 10)
      for (int py = -50; py <= 400; py += 10) {
        ReportPointerAt(px, py);
        uint16_t x, y;
        GetMouse(x, y);
        ASSERT_GE(x, w.loX);
        ASSERT_LE(x, w.hiX);
        ASSERT_GE(y, w.loY);
        ASSERT_LE(y, w.hiY);
        seenLoX = std::min(seenLoX, x), seenHiX = std::max(seenHiX, x);
        seenLoY = std::min(seenLoY, y), seenHiY = std::max(seenHiY, y);
      }
    // The pointer swept far past every edge, so every edge was reached.
    EXPECT_EQ(seenLoX, w.loX);
    EXPECT_EQ(seenHiX, w.hiX);
    EXPECT_EQ(seenLoY, w.loY);
    EXPECT_EQ(seenHiY, w.hiY);
  }
}

// The 32 words of a block as the driver reads them: each word low byte first.
std::vector<uint16_t> WordsAt(const Registers& regs) {
  const auto* p = static_cast<const uint8_t*>(FarToPointer(regs.ES, regs.DX));
  std::vector<uint16_t> words;
  if (!p) return words;
  for (int i = 0; i < 32; ++i) words.push_back(static_cast<uint16_t>(p[2 * i] | p[2 * i + 1] << 8));
  return words;
}

TEST_F(MouseServices, SetMouseShapeHandsTheDriverExactlyTheShapesWords) {
  for (int n = 1; n <= 11; ++n) {
    SCOPED_TRACE(n);
    calls.clear();
    SetMouseShape(static_cast<int16_t>(n));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].AX, 9);
    EXPECT_EQ(calls[0].BX, 0);  // hot spot column
    EXPECT_EQ(calls[0].CX, 0);  // hot spot row
    const std::vector<uint16_t> words = WordsAt(calls[0]);
    ASSERT_EQ(words.size(), 32u);
    EXPECT_TRUE(std::equal(words.begin(), words.end(), CursorShapes[n]));
    EXPECT_TRUE(std::equal(MouseDriver.shape, MouseDriver.shape + 32, CursorShapes[n]));
  }
  // The arrow's block, word by word as the table gives it.
  SetMouseShape(1);
  const uint16_t arrow[32] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
                              0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                              0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
  EXPECT_TRUE(std::equal(MouseDriver.shape, MouseDriver.shape + 32, arrow));
  EXPECT_EQ(CursorBuffer[0], 0xFF);  // 3FFF, low byte first
  EXPECT_EQ(CursorBuffer[1], 0x3F);
  EXPECT_EQ(CursorBuffer[34], 0x00);  // cursor mask row 1: 4000
  EXPECT_EQ(CursorBuffer[35], 0x40);
  // First and last rows of the other shapes' masks, as the table gives them.
  struct Ends {
    int n;
    uint16_t screen0, screen15, cursor0, cursor15;
  };
  const Ends ends[] = {
      {2, 0xE1FF, 0x0000, 0x1E00, 0xFFFF},  {3, 0x0000, 0xFFFF, 0x0000, 0x0000}, {4, 0x07E0, 0xFFFF, 0x0000, 0x0000},
      {5, 0xFFF0, 0xFFFF, 0x0000, 0x0000},  {6, 0xFE7F, 0xFE7F, 0x0000, 0x0000}, {7, 0xFFFF, 0xFFFF, 0x0000, 0x0000},
      {8, 0xFFFF, 0xFFFF, 0x0000, 0x0000},  {9, 0xFE7F, 0xFFFF, 0x0000, 0x0000}, {10, 0xF81F, 0xFFFF, 0x0000, 0x0000},
      {11, 0x0000, 0xFFFF, 0xFFFF, 0x0000},
  };
  for (Ends e : ends) {
    SCOPED_TRACE(e.n);
    SetMouseShape(static_cast<int16_t>(e.n));
    EXPECT_EQ(MouseDriver.shape[0], e.screen0);
    EXPECT_EQ(MouseDriver.shape[15], e.screen15);
    EXPECT_EQ(MouseDriver.shape[16], e.cursor0);
    EXPECT_EQ(MouseDriver.shape[31], e.cursor15);
  }
  // Rows in the middle, where a shifted or swapped row would show.
  SetMouseShape(6);
  EXPECT_EQ(MouseDriver.shape[7], 0x0180);
  EXPECT_EQ(MouseDriver.shape[16 + 7], 0x7C3E);
  SetMouseShape(11);
  EXPECT_EQ(MouseDriver.shape[16 + 3], 0x9DB7);
}

TEST_F(MouseServices, AShapeNumberOutsideTheTableResendsTheCurrentBuffer) {
  SetMouseShape(6);
  uint8_t before[64];
  std::memcpy(before, CursorBuffer, 64);
  for (int16_t n : {int16_t{0}, int16_t{12}, int16_t{-1}, int16_t{32767}}) {
    SCOPED_TRACE(n);
    // Leave other values in BX and CX first, as a position poll does.
    ReportPointerAt(100, 200);
    ReportButtons(3);
    uint16_t x, y;
    GetMouse(x, y);
    calls.clear();
    SetMouseShape(n);
    EXPECT_EQ(std::memcmp(CursorBuffer, before, 64), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].AX, 9);
    EXPECT_EQ(calls[0].BX, 0);
    EXPECT_EQ(calls[0].CX, 0);
    EXPECT_EQ(FarToPointer(calls[0].ES, calls[0].DX), static_cast<const void*>(CursorBuffer));
    EXPECT_TRUE(std::equal(MouseDriver.shape, MouseDriver.shape + 32, CursorShapes[6]));
  }
}

// Which fields of the block an operation writes before its call(s).
struct Operation {
  const char* name;
  void (*run)();
  bool writesBX, writesCX, writesDX, writesES;
};

TEST_F(MouseServices, FieldsAnOperationDoesNotWriteGoToTheDriverUnchanged) {
  const Operation ops[] = {
      {"ShowMouse", [] { ShowMouse(); }, false, false, false, false},
      {"HideMouse", [] { HideMouse(); }, false, false, false, false},
      {"GetMouse",
       [] {
         uint16_t x, y;
         GetMouse(x, y);
       },
       false, false, false, false},
      {"SetMousePos", [] { SetMousePos(100, 120); }, false, true, true, false},
      {"SetMouseWindow", [] { SetMouseWindow(10, 20, 300, 200); }, false, true, true, false},
      {"SetMouseShape", [] { SetMouseShape(1); }, true, true, true, true},
      {"ResetMouse", [] { ResetMouse(); }, false, false, false, false},
  };
  for (const Operation& op : ops) {
    SCOPED_TRACE(op.name);
    const Registers seeded{0xAAAA, 0x1234, 0x0123, 0x0234, 0x5555, 0x6666, 0x7777, 0x8888, 0x9999, 0x0246};
    MouseRegs = seeded;
    calls.clear();
    op.run();
    ASSERT_FALSE(calls.empty());
    for (const Registers& in : calls) {
      EXPECT_EQ(in.BP, seeded.BP);
      EXPECT_EQ(in.SI, seeded.SI);
      EXPECT_EQ(in.DI, seeded.DI);
      EXPECT_EQ(in.DS, seeded.DS);
      EXPECT_EQ(in.Flags, seeded.Flags);
      if (!op.writesBX) {
        EXPECT_EQ(in.BX, seeded.BX);
      }
      if (!op.writesCX) {
        EXPECT_EQ(in.CX, seeded.CX);
      }
      if (!op.writesDX) {
        EXPECT_EQ(in.DX, seeded.DX);
      }
      if (!op.writesES) {
        EXPECT_EQ(in.ES, seeded.ES);
      }
    }
  }
}

TEST_F(MouseServices, GetMouseReadsItsResultsFromWhatTheDriverLeft) {
  // The position and buttons come back in CX, DX and BX; the block keeps them for the next call.
  ReportPointerAt(42, 43);
  ReportButtons(2);
  uint16_t x, y;
  EXPECT_EQ(GetMouse(x, y), 2);
  EXPECT_EQ(MouseRegs.BX, 2);
  EXPECT_EQ(MouseRegs.CX, 42);
  EXPECT_EQ(MouseRegs.DX, 43);
  calls.clear();
  ShowMouse();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].BX, 2);
  EXPECT_EQ(calls[0].CX, 42);
  EXPECT_EQ(calls[0].DX, 43);
}

}  // namespace
