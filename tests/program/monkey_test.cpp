// A monkey test of the whole program on the headless backend: many seeded
// random input timelines (tests/support/monkey.h) run from the title screen
// on, and after every mouse poll, every delay and at the end of each run a
// checker holds the program to its invariants and to a model of its states:
// title, ready, point selection (pause, passes, tones), the drawing's pause
// and the drawing. The model follows every poll's reading (the driver's
// state at the poll is what GetMouse answers) and knows what must come next.
//
// Replay one timeline:   VELMOR_MONKEY_SEED=<seed> velmor_tests --gtest_filter='Shards/Monkey.*/0'
// More timelines per shard: VELMOR_MONKEY_TIMELINES=<n>.
// A failing timeline leaves its visible picture as monkey-<seed>.png in the build folder.
#include "tests/support/monkey.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "machine/graphics/surface.h"
#include "machine/mousedriver/mouse_driver.h"
#include "program/app/app_procedures.h"
#include "program/app/app_state.h"
#include "program/app/velmor.h"
#include "program/mouse/cursor_shapes.h"
#include "tests/support/png.h"
#include "tests/support/whole_machine.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>

#endif

namespace {

constexpr int W = PictureWidth;
// The drawing area's interior and the message box's interior, screen pixels.
constexpr int InLeft = AreaLeft, InTop = AreaTop, InRight = AreaRight, InBottom = AreaBottom;
constexpr int MsgLeft = 111, MsgTop = 3, MsgRight = 349, MsgBottom = 32;

// Mouse windows as the driver holds them: screen pixels, ends included.
struct Window {
  int x1, y1, x2, y2;
};
constexpr Window TitleWindow{294, 289, 343, 319};
constexpr Window StripWindow{486, 0, 638, 19};
constexpr Window SelectWindow{2, 31, 623, 337};

// The frame of swatch k (1 to 16): one pixel outside the 10 × 3 swatch.
struct Rect {
  int left, top, right, bottom;
};
constexpr Rect FrameOf(int k) {
  const int c = (k - 1) % 5, r = (k - 1) / 5;
  return {378 + 13 * c, 16 + 4 * r, 389 + 13 * c, 20 + 4 * r};
}
template <typename F>
void ForEachFramePixel(int k, F f) {
  const Rect r = FrameOf(k);
  for (int x = r.left; x <= r.right; ++x) f(x, r.top), f(x, r.bottom);
  for (int y = r.top + 1; y < r.bottom; ++y) f(r.left, y), f(r.right, y);
}

// What a pixel outside the interior may do once the main screen is up.
enum Kind : uint8_t { Interior, Fixed, MessageArea, FrameLine };
const std::vector<uint8_t>& Kinds() {
  static const std::vector<uint8_t> kinds = [] {
    std::vector<uint8_t> k(W * PictureHeight, Fixed);
    for (int y = 0; y < PictureHeight; ++y)
      for (int x = 0; x < W; ++x) {
        if (x >= InLeft && x <= InRight && y >= InTop && y <= InBottom) k[y * W + x] = Interior;
        if (x >= MsgLeft && x <= MsgRight && y >= MsgTop && y <= MsgBottom) k[y * W + x] = MessageArea;
      }
    // Frames 1 to 15 come and go; the selection's last removal draws frame
    // 16 in black on black, so its own pixels never change.
    for (int f = 1; f <= MaxPoints; ++f) ForEachFramePixel(f, [&](int x, int y) { k[y * W + x] = FrameLine; });
    return k;
  }();
  return kinds;
}

// The framebuffer outside the interior, as memory: the top rows up to row
// 36's left margin; then, for rows 36 to 345, the 12 bytes from a row's
// right margin to the next row's left margin; then row 346's right margin
// and the bottom rows.
constexpr int TopBytes = InTop * W + InLeft;
constexpr int MarginBytes = 2 * InLeft;  // 6 + 6, loaded as 8 + 4
static_assert(MarginBytes == 12);
constexpr int BottomStart = InBottom * W + InRight + 1;
constexpr int BottomBytes = PictureHeight * W - BottomStart;

enum class State { Title, Ready, SelectionStart, PassDelay, PassPoll, Tone, Pause, Drawing, Exiting };
const char* NameOf(State s) {
  switch (s) {
    case State::Title: return "title screen";
    case State::Ready: return "ready";
    case State::SelectionStart: return "selection start";
    case State::PassDelay: return "selection pass delay";
    case State::PassPoll: return "selection poll";
    case State::Tone: return "selection tone";
    case State::Pause: return "drawing pause";
    case State::Drawing: return "drawing";
    case State::Exiting: return "exiting";
  }
  return "?";
}

struct Reached {
  bool ready = false, fifteen = false, none = false, exitReady = false, exitDrawing = false, stopped = false;
  int selections = 0, points = 0, drawings = 0;
};

// A check whose message is built only when it fails.
#define MONKEY_CHECK(ok, message) \
  do {                            \
    if (!(ok)) Fail(message);     \
  } while (false)

class Checker {
 public:
  Checker(HeadlessHost& host, const monkey::Timeline& tl) : h_(host), tl_(tl) {}

  void OnPoll() { Observe(true); }
  void OnDelay() { Observe(false); }
  void Finish(const RunResult& r);

  const std::string& failure() const { return failure_; }
  Reached reached;

 private:
  HeadlessHost& h_;
  const monkey::Timeline& tl_;
  State state_ = State::Title;
  uint64_t lastUs_ = 0;
  bool haveScreen_ = false;
  std::vector<uint8_t> screen_;   // the framebuffer when the main screen is up
  std::vector<uint8_t> seen_;     // the top rows as last checked
  std::vector<uint8_t> margins_;  // the main screen's side margins, packed row by row
  uint32_t framed_ = 0;           // bit k: swatch k has four white edges
  int placed_ = 0;                // points placed in the current selection
  int clickX_ = 0, clickY_ = 0;   // mouse coordinates of the last placing poll
  std::string lastClick_ = "none";
  std::string failure_;

  uint16_t Mask() const { return MousePoll.buttons; }  // what this poll answers
  int ReadX() const { return MousePoll.x + 1; }        // in mouse coordinates
  int ReadY() const { return MousePoll.y + 1; }

  // Records the first failure; inside a run it also stops the run.
  void Fail(const std::string& what, bool stopRun = true) {
    if (failure_.empty()) {
      failure_ = "seed " + std::to_string(tl_.seed) + ", virtual time " + std::to_string(h_.nowUs) + " us (" +
                 std::to_string(h_.nowUs / 1000) + " ms), poll " + std::to_string(h_.polls) + ", state " +
                 NameOf(state_) + ": " + what + "\n  last left-alone click: " + lastClick_ +
                 "\n  replay: VELMOR_MONKEY_SEED=" + std::to_string(tl_.seed) +
                 " velmor_tests --gtest_filter='Shards/Monkey.*/0'";
      WriteVisiblePng(std::string(VELMOR_BUILD_DIR) + "/monkey-" + std::to_string(tl_.seed) + ".png");
    }
    if (stopRun) throw RunStopped{};
  }

  void Observe(bool poll);
  void ExpectStep(bool poll, bool wantPoll, uint64_t tookUs, uint32_t delayMs, const char* what);
  void StripClick(State from);

  void TakeScreen();
  void CheckOutside();
  void CheckTopRows();
  void FailOutside(int offset, int length);
  void CheckFramed(uint32_t want);

  void CheckWindow(const Window& w, const char* where);
  void CheckCursor(bool shown, int shape, const char* where);
  void CheckPoints(int n);
  void CheckSelecting();
  void CheckSpeakerOff();
  void CheckMark();
  void CheckInteriorBlack();
  void CheckInteriorPoints();
  void CheckFigure();
};

std::string Pixel(int offset) { return "(" + std::to_string(offset % W) + ", " + std::to_string(offset / W) + ")"; }

void Checker::Observe(bool poll) {
  const uint64_t took = h_.nowUs - lastUs_;
  lastUs_ = h_.nowUs;
  if (state_ == State::Ready && !haveScreen_) TakeScreen();
  if (haveScreen_) CheckOutside();
  MONKEY_CHECK(PointCount >= 0 && PointCount <= 16, "PointCount " + std::to_string(PointCount) + " out of 0..16");
  if (MouseCursorShown()) {
    const MouseDriverState& m = MouseDriver;
    const int x = MousePoll.x, y = MousePoll.y;
    MONKEY_CHECK(x >= m.minX && x <= m.maxX && y >= m.minY && y <= m.maxY,
                 "cursor shown at (" + std::to_string(x) + ", " + std::to_string(y) + ") outside its window " +
                     std::to_string(m.minX) + ".." + std::to_string(m.maxX) + " x " + std::to_string(m.minY) + ".." +
                     std::to_string(m.maxY));
  }

  switch (state_) {
    case State::Title:
      ExpectStep(poll, true, took, 0, "the title screen's busy poll");
      CheckWindow(TitleWindow, "on the title screen");
      CheckCursor(true, ArrowCursor, "on the title screen");
      if (Mask() == 1) state_ = State::Ready;
      break;
    case State::Ready:
      ExpectStep(poll, true, took, 0, "the ready state's busy poll");
      CheckWindow(StripWindow, "in the ready state");
      CheckCursor(true, ArrowCursor, "in the ready state");
      CheckFramed(0);
      reached.ready = true;
      StripClick(State::Ready);
      break;
    case State::SelectionStart:
      ExpectStep(poll, false, took, 100, "the 100 ms pause that starts point selection");
      CheckCursor(false, 0, "while point selection prepares");
      CheckFramed(1u << 1);
      CheckInteriorBlack();
      placed_ = 0;
      ++reached.selections;
      state_ = State::PassDelay;
      break;
    case State::PassDelay:
      ExpectStep(poll, false, took, 100, "the 100 ms pause before a selection poll");
      CheckSelecting();
      CheckSpeakerOff();
      state_ = State::PassPoll;
      break;
    case State::PassPoll:
      ExpectStep(poll, true, took, 0, "a selection poll after its pause");
      CheckSelecting();
      if (Mask() == 1) {
        clickX_ = ReadX();
        clickY_ = ReadY();
        lastClick_ = "(" + std::to_string(clickX_) + ", " + std::to_string(clickY_) + ") placing point " +
                     std::to_string(placed_ + 1) + " at " + std::to_string(h_.nowUs) + " us";
        ++placed_;
        ++reached.points;
        state_ = State::Tone;
      } else {
        state_ = Mask() == 2 ? State::Pause : State::PassDelay;
      }
      break;
    case State::Tone:
      ExpectStep(poll, false, took, 100, "the 100 ms tone after a placed point");
      CheckSelecting();
      CheckMark();
      MONKEY_CHECK(!h_.tones.empty() && h_.tones.back().hertz == 1000 && h_.tones.back().period != 0,
                   "no 1000 Hz tone during the pause after a placed point");
      state_ = placed_ == MaxPoints ? State::Pause : State::PassDelay;
      break;
    case State::Pause:
      ExpectStep(poll, false, took, 500, "the drawing's 500 ms pause after the selection");
      CheckCursor(false, 0, "during the drawing's pause");
      MONKEY_CHECK(PointCount == placed_, "PointCount " + std::to_string(PointCount) +
                                              " after a selection that placed " + std::to_string(placed_) + " points");
      CheckPoints(placed_);
      CheckFramed(0);
      CheckSpeakerOff();
      CheckInteriorPoints();
      ++reached.drawings;
      if (placed_ == MaxPoints) reached.fifteen = true;
      if (placed_ == 0) reached.none = true;
      state_ = State::Drawing;
      break;
    case State::Drawing:
      ExpectStep(poll, true, took, 0, "the drawing's busy poll");
      CheckWindow(StripWindow, "during the drawing");
      CheckCursor(true, ArrowCursor, "during the drawing");
      MONKEY_CHECK(PointCount == placed_, "PointCount " + std::to_string(PointCount) +
                                              " changed during the drawing of " + std::to_string(placed_) + " points");
      CheckPoints(placed_);
      CheckFramed(0);
      StripClick(State::Drawing);
      break;
    case State::Exiting:
      Fail(std::string("the program went on (") + (poll ? "a poll" : "a delay") + ") after a click on Exit");
      break;
  }
}

// Time moves only by polls and delays, so the time since the last step tells
// which it was: a poll takes the host's poll cost, a delay its milliseconds.
void Checker::ExpectStep(bool poll, bool wantPoll, uint64_t tookUs, uint32_t delayMs, const char* what) {
  if (poll == wantPoll && (poll || tookUs == uint64_t{delayMs} * 1000)) return;
  Fail(std::string("expected ") + what + ", saw " + (poll ? "a poll" : "a delay of " + std::to_string(tookUs) + " us"));
}

void Checker::StripClick(State from) {
  if (Mask() != 1) return;
  const int mx = ReadX();
  lastClick_ = "(" + std::to_string(mx) + ", " + std::to_string(ReadY()) + ") in the " + NameOf(from) + " at " +
               std::to_string(h_.nowUs) + " us";
  if (mx >= ExitButtonMinX) {
    if (from == State::Drawing) CheckFigure();
    state_ = State::Exiting;
    (from == State::Ready ? reached.exitReady : reached.exitDrawing) = true;
  } else if (mx <= NewButtonMaxX) {
    if (from == State::Drawing) CheckFigure();
    state_ = State::SelectionStart;
  }
}

void Checker::TakeScreen() {
  screen_.assign(FrameBuffer, FrameBuffer + sizeof FrameBuffer);
  seen_ = screen_;
  margins_.clear();
  for (int y = InTop; y < InBottom; ++y)
    margins_.insert(margins_.end(), FrameBuffer + y * W + InRight + 1, FrameBuffer + y * W + InRight + 1 + MarginBytes);
  haveScreen_ = true;
  // The main screen as the checks rely on it: the drawing area's white
  // outline around a black interior, and no swatch framed yet.
  for (int x = InLeft - 1; x <= InRight + 1; ++x)
    MONKEY_CHECK(PixelAt(x, InTop - 1) == 15 && PixelAt(x, InBottom + 1) == 15, "drawing area outline not white");
  for (int y = InTop; y <= InBottom; ++y)
    MONKEY_CHECK(PixelAt(InLeft - 1, y) == 15 && PixelAt(InRight + 1, y) == 15, "drawing area outline not white");
  CheckInteriorBlack();
  CheckTopRows();
}

void Checker::CheckOutside() {
  const uint8_t* fb = FrameBytes();
  // The top rows change legitimately (message box, frames): look closer
  // only when they differ from what was last checked.
  if (std::memcmp(fb, seen_.data(), TopBytes) != 0) {
    CheckTopRows();
    std::memcpy(seen_.data(), fb, TopBytes);
  }
  // The side margins, 8 + 4 bytes a row against their packed copy, folded
  // into one test.
  uint64_t diff = 0;
  const uint8_t* packed = margins_.data();
  for (int y = InTop; y < InBottom; ++y, packed += MarginBytes) {
    const int offset = y * W + InRight + 1;
    uint64_t a8, b8;
    uint32_t a4, b4;
    std::memcpy(&a8, fb + offset, 8);
    std::memcpy(&b8, packed, 8);
    std::memcpy(&a4, fb + offset + 8, 4);
    std::memcpy(&b4, packed + 8, 4);
    diff |= (a8 ^ b8) | (a4 ^ b4);
  }
  if (diff != 0)
    for (int y = InTop; y < InBottom; ++y) FailOutside(y * W + InRight + 1, MarginBytes);
  if (std::memcmp(fb + BottomStart, screen_.data() + BottomStart, BottomBytes) != 0)
    FailOutside(BottomStart, BottomBytes);
}

void Checker::CheckTopRows() {
  const std::vector<uint8_t>& kinds = Kinds();
  for (int i = 0; i < TopBytes; ++i) {
    const uint8_t now = FrameBuffer[i], was = screen_[i];
    if (kinds[i] == Fixed && now != was) FailOutside(i, 1);
    if (kinds[i] == FrameLine && now != was && now != 0 && now != 15)
      Fail("swatch frame pixel " + Pixel(i) + " is colour " + std::to_string(now) + ", neither white nor black");
  }
  framed_ = 0;
  for (int k = 1; k <= MaxPoints; ++k) {
    bool white = true;
    ForEachFramePixel(k, [&](int x, int y) { white = white && PixelAt(x, y) == 15; });
    if (white) framed_ |= 1u << k;
  }
}

void Checker::FailOutside(int offset, int length) {
  for (int i = offset; i < offset + length; ++i)
    if (FrameBuffer[i] != screen_[i])
      Fail("pixel " + Pixel(i) + " outside the drawing area is colour " + std::to_string(FrameBuffer[i]) +
           "; the main screen had " + std::to_string(screen_[i]));
}

void Checker::CheckFramed(uint32_t want) {
  if (!haveScreen_) return;
  if (std::popcount(framed_) > 1) Fail("more than one swatch framed (mask " + std::to_string(framed_) + ")");
  if (framed_ != want)
    Fail("framed swatches (bit k = swatch k) are " + std::to_string(framed_) + ", expected " + std::to_string(want));
}

void Checker::CheckWindow(const Window& w, const char* where) {
  const MouseDriverState& m = MouseDriver;
  if (m.minX == w.x1 && m.minY == w.y1 && m.maxX == w.x2 && m.maxY == w.y2) return;
  Fail(std::string("mouse window ") + std::to_string(m.minX) + ".." + std::to_string(m.maxX) + " x " +
       std::to_string(m.minY) + ".." + std::to_string(m.maxY) + " " + where);
}

void Checker::CheckCursor(bool shown, int shape, const char* where) {
  if (MouseCursorShown() != shown)
    Fail(std::string("cursor ") + (shown ? "hidden" : "shown") + " " + where + " (show count " +
         std::to_string(MouseDriver.showCount) + ")");
  if (shape == 0) return;
  const bool same = MouseDriver.hotX == 0 && MouseDriver.hotY == 0 &&
                    std::memcmp(MouseDriver.shape, CursorShapes[shape], sizeof MouseDriver.shape) == 0;
  if (!same) Fail(std::string("cursor is not shape ") + std::to_string(shape) + " " + where);
}

void Checker::CheckPoints(int n) {
  for (int i = 1; i <= n; ++i)
    if (PointX[i] < 10 || PointX[i] > 631 || PointY[i] < 39 || PointY[i] > 345)
      Fail("point " + std::to_string(i) + " stored at (" + std::to_string(PointX[i]) + ", " +
           std::to_string(PointY[i]) + "), outside 10..631 x 39..345");
}

void Checker::CheckSelecting() {
  CheckWindow(SelectWindow, "during point selection");
  CheckCursor(true, CrossHairCursor, "during point selection");
  MONKEY_CHECK(PointCount == placed_ + 1, "PointCount " + std::to_string(PointCount) + " during a selection with " +
                                              std::to_string(placed_) + " points placed");
  CheckPoints(placed_);
  CheckFramed(placed_ < MaxPoints ? 1u << (placed_ + 1) : 0);
}

void Checker::CheckSpeakerOff() {
  MONKEY_CHECK(h_.tones.empty() || h_.tones.back().period == 0, "the speaker was left on");
}

// The point just placed: stored at the cross-hair's centre, marked 2 × 2 there.
void Checker::CheckMark() {
  const int x = clickX_ + 7, y = clickY_ + 7;
  MONKEY_CHECK(PointX[placed_] == x && PointY[placed_] == y,
               "point " + std::to_string(placed_) + " stored at (" + std::to_string(PointX[placed_]) + ", " +
                   std::to_string(PointY[placed_]) + "), the click was read at mouse (" + std::to_string(clickX_) +
                   ", " + std::to_string(clickY_) + ")");
  CheckPoints(placed_);
  for (int dy = -1; dy <= 0; ++dy)
    for (int dx = -1; dx <= 0; ++dx)
      MONKEY_CHECK(PixelAt(x + dx, y + dy) == placed_, "mark of point " + std::to_string(placed_) + " missing at (" +
                                                           std::to_string(x + dx) + ", " + std::to_string(y + dy) +
                                                           ")");
}

void Checker::CheckInteriorBlack() {
  for (int y = InTop; y <= InBottom; ++y)
    for (int x = InLeft; x <= InRight; ++x)
      if (PixelAt(x, y) != 0)
        Fail("drawing area not cleared: (" + std::to_string(x) + ", " + std::to_string(y) + ") is colour " +
             std::to_string(PixelAt(x, y)));
}

// Before the first dot: each point one pixel in its colour (a later point
// covers an earlier one at the same place), the rest black.
void Checker::CheckInteriorPoints() {
  std::vector<uint8_t> want(W * PictureHeight, 0);
  for (int i = 1; i <= placed_; ++i) want[PointY[i] * W + PointX[i]] = static_cast<uint8_t>(i);
  for (int y = InTop; y <= InBottom; ++y)
    for (int x = InLeft; x <= InRight; ++x)
      if (PixelAt(x, y) != want[y * W + x])
        Fail("before the first dot (" + std::to_string(x) + ", " + std::to_string(y) + ") is colour " +
             std::to_string(PixelAt(x, y)) + ", expected " + std::to_string(want[y * W + x]));
}

// Every dot of a drawing lies within the rectangle of its points and has the
// colour of one of them. With no points there is nothing to move toward: at
// most the start position, in colour 1.
void Checker::CheckFigure() {
  const int n = placed_;
  int x1 = InRight, y1 = InBottom, x2 = InLeft, y2 = InTop;
  for (int i = 1; i <= n; ++i) {
    x1 = std::min<int>(x1, PointX[i]), x2 = std::max<int>(x2, PointX[i]);
    y1 = std::min<int>(y1, PointY[i]), y2 = std::max<int>(y2, PointY[i]);
  }
  for (int y = InTop; y <= InBottom; ++y)
    for (int x = InLeft; x <= InRight; ++x) {
      const int c = PixelAt(x, y);
      const bool inside = n > 0 && x >= x1 && x <= x2 && y >= y1 && y <= y2;
      if (c != 0 && !(inside && c <= n) && !(n == 0 && c == 1))
        Fail("a drawing of " + std::to_string(n) + " points has colour " + std::to_string(c) + " at (" +
             std::to_string(x) + ", " + std::to_string(y) + "), points span " + std::to_string(x1) + ".." +
             std::to_string(x2) + " x " + std::to_string(y1) + ".." + std::to_string(y2));
    }
}

void Checker::Finish(const RunResult& r) {
  if (!failure_.empty()) return;
  if (r.exited) {
    if (r.status != 0) Fail("the process ended with status " + std::to_string(r.status), false);
    if (state_ != State::Exiting)
      Fail("the process ended (status " + std::to_string(r.status) + ") without a click on Exit", false);
    if (h_.windowOpen) Fail("the graphics window is still open after Exit", false);
    if (h_.consoleStream.empty()) Fail("nothing written on the console after Exit", false);
    return;
  }
  reached.stopped = true;
  if (state_ == State::Exiting) Fail("a click on Exit was read, but the program ran on", false);
  if (h_.nowUs <= h_.stopAfterMs * 1000) Fail("the run ended before its stop time without an exit", false);
  try {
    if (haveScreen_) CheckOutside();
    if (state_ == State::Drawing) CheckFigure();
  } catch (const RunStopped&) {
  }
}

// Which seed is running, for a crash report.
uint64_t CurrentSeed = 0;
void SayCurrentSeed() {
  char line[96];
  const int n =
      std::snprintf(line, sizeof line, "\nmonkey: crashed in seed %llu; replay with VELMOR_MONKEY_SEED=%llu\n",
                    static_cast<unsigned long long>(CurrentSeed), static_cast<unsigned long long>(CurrentSeed));
  if (n > 0) (void)!write(2, line, static_cast<size_t>(n));
}
#if defined(__SANITIZE_ADDRESS__)
void ReportCrashes() {
  __sanitizer_set_death_callback(SayCurrentSeed);
  // The undefined-behaviour checker is a runtime of its own, with its own callback.
  if (void* ubsan = dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD))
    if (void* set = dlsym(ubsan, "__sanitizer_set_death_callback"))
      reinterpret_cast<void (*)(void (*)())>(set)(SayCurrentSeed);
}
#else
void OnCrash(int sig) {
  SayCurrentSeed();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
void ReportCrashes() {
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) std::signal(sig, OnCrash);
}
#endif

struct Totals {
  int timelines = 0, reachedReady = 0, selections = 0, points = 0, drawings = 0, fifteen = 0, none = 0;
  int exitReady = 0, exitDrawing = 0, stopped = 0;
  uint64_t polls = 0, virtualUs = 0;
};

// Runs one timeline; returns the failure, empty when every check held.
std::string RunTimeline(uint64_t seed, Totals& totals, bool verbose) {
  const monkey::Timeline tl = monkey::MakeTimeline(seed);
  if (verbose)
    std::printf("seed %llu: poll cost %u us, %zu pointer steps, stop at %llu ms\n  plan: %s\n",
                static_cast<unsigned long long>(seed), tl.pollCostUs, tl.steps.size(),
                static_cast<unsigned long long>(tl.stopAfterMs), tl.plan.c_str());
  HeadlessHost host;
  host.pollCostUs = tl.pollCostUs;
  host.stopAfterMs = tl.stopAfterMs;
  host.pointer = tl.steps;
  Checker check(host, tl);
  host.onPoll = [&] { check.OnPoll(); };
  host.onDelay = [&] { check.OnDelay(); };
  // As in a fresh process, so that a replay in its own process sees the
  // same program state: the application's variables start at zero.
  PointCount = 0;
  std::fill(std::begin(PointX), std::end(PointX), int16_t{0});
  std::fill(std::begin(PointY), std::end(PointY), int16_t{0});
  ButtonState = MouseX = MouseY = 0;
  CurrentSeed = seed;
  const RunResult result = RunProgram(host, VelmorMain);
  check.Finish(result);

  const Reached& r = check.reached;
  ++totals.timelines;
  totals.polls += host.polls;
  totals.virtualUs += host.nowUs;
  totals.reachedReady += r.ready;
  totals.selections += r.selections;
  totals.points += r.points;
  totals.drawings += r.drawings;
  totals.fifteen += r.fifteen;
  totals.none += r.none;
  totals.exitReady += r.exitReady;
  totals.exitDrawing += r.exitDrawing;
  totals.stopped += r.stopped;
  if (verbose)
    std::printf("  %s after %llu polls, %.3f virtual s\n", result.exited ? "exited" : "stopped",
                static_cast<unsigned long long>(host.polls), host.nowUs / 1e6);
  return check.failure().empty() ? check.failure() : check.failure() + "\n  plan: " + tl.plan;
}

int EnvInt(const char* name, int otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : otherwise;
}

constexpr int Shards = 6;
constexpr int DefaultTimelinesPerShard = 80;

class Monkey : public ::testing::TestWithParam<int> {};

TEST_P(Monkey, RandomTimelinesKeepTheInvariants) {
  ReportCrashes();
  const int shard = GetParam();
  std::vector<uint64_t> seeds;
  const char* replay = std::getenv("VELMOR_MONKEY_SEED");
  if (replay && *replay) {
    if (shard != 0) GTEST_SKIP() << "replaying VELMOR_MONKEY_SEED in shard 0";
    seeds.push_back(std::strtoull(replay, nullptr, 10));
  } else {
    const int count = EnvInt("VELMOR_MONKEY_TIMELINES", DefaultTimelinesPerShard);
    for (int i = 0; i < count; ++i) seeds.push_back(static_cast<uint64_t>(shard) * 1000000 + i + 1);
  }
  Totals t;
  int failures = 0;
  for (uint64_t seed : seeds) {
    const std::string failure = RunTimeline(seed, t, seeds.size() == 1 && replay && *replay);
    if (!failure.empty()) {
      ADD_FAILURE() << failure;
      if (++failures == 3) break;  // enough to go on with
    }
  }
  std::printf(
      "monkey shard %d: %d timelines, %llu polls, %.1f virtual s; reached ready %d, selections %d, points %d, "
      "drawings %d (15 points: %d, none: %d), exits from ready %d, from a drawing %d, ran to the stop time %d\n",
      shard, t.timelines, static_cast<unsigned long long>(t.polls), t.virtualUs / 1e6, t.reachedReady, t.selections,
      t.points, t.drawings, t.fifteen, t.none, t.exitReady, t.exitDrawing, t.stopped);
  RecordProperty("timelines", t.timelines);
  RecordProperty("polls", std::to_string(t.polls));
  RecordProperty("virtual_seconds", std::to_string(t.virtualUs / 1000000));
}

INSTANTIATE_TEST_SUITE_P(Shards, Monkey, ::testing::Range(0, Shards));

}  // namespace
