// The browser host on the program's side: its turns (what it presents, when
// the browser gets the thread), how the pointer's events reach the mouse
// driver, the clock, the time of day, the speaker and the console.
//
// The browser runs one thread, and its events arrive only while the program
// is suspended in PageWait. The host says so (YieldsAtRefresh), that its
// timers may end a delay late (DelayLateKeptUs) and what it saw of the
// display's refresh (LastRefresh); the machine decides from that when the
// host gets a turn and what for (machine/turns.h, slices.h, clock.h). In its
// turn the host only waits, presents and reports:
// - yielding, presents the picture and waits for the display's next refresh;
// - in an idle polling loop, a paced drawing or a delay, waits until the
//   time the machine gives or until input comes, presenting at the next
//   refresh when the picture changed;
// - a turn with no time to wait for leaves the program to run on.
// It shows on the page what the program is doing as the machine tells it
// (DoingChanged). After every wait it hands the pointer's queued events to
// the driver, in order, each with its time and its picture pixel (the keys
// of the pointer's among them through the shared key map,
// hosts/common/key_pointer.h, whose held arrows' steps also end a wait), steps the
// pace as the page asked (showing the pace in force), and hands the page the
// drawing for the saves asked for, and starts or stops a recording as
// asked; while one goes, each turn may take a frame of it (web_recording.h).
// The page also gets the drawing when the picture closes, for saves after
// that; a recording going then ends. Where the page draws in software,
// the host also scales the picture for it (ScaleView), but for whole
// pictures, which the page scales itself.
#include "hosts/web/web_host.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "hosts/common/figure_points.h"
#include "hosts/common/key_pointer.h"
#include "hosts/common/newest_dot_mark.h"
#include "hosts/common/palette_pixels.h"
#include "hosts/common/picture_fit.h"
#include "hosts/common/picture_rows.h"
#include "hosts/common/points_replay.h"
#include "hosts/common/points_text.h"
#include "hosts/common/sharp_scaler.h"
#include "hosts/web/page.h"
#include "hosts/web/page_keys.h"
#include "hosts/web/web_recording.h"
#include "machine/host.h"
#include "machine/picture.h"

namespace {

// A delay that ends later than this keeps the program on real time, not on
// its deadlines (µs; the browser's timers are often a few ms late).
constexpr uint64_t DelayLateKeptByUs = 20000;
constexpr double Never = std::numeric_limits<double>::infinity();

class WebHost final : public Host {
 public:
  WebHost() { ColourPixels(colour_, PixelOrder::RgbaBytes); }
  bool DisplayPresent() override { return PageHasScreen(); }
  bool OpenWindow() override;
  void CloseWindow() override;
  void Turn(Activity activity, uint64_t untilUs) override;
  void DoingChanged(Doing doing) override;
  uint64_t NowUs() override { return RealUs(); }
  bool YieldsAtRefresh() const override { return true; }
  Refresh LastRefresh() override;
  uint64_t DelayLateKeptUs() const override { return DelayLateKeptByUs; }
  TimeOfDay Clock() override;
  void Tone(uint16_t hertz, uint32_t period, uint64_t atUs) override;
  void ConsoleClear(int foreground, int background) override { PageConsoleClear(foreground, background); }
  void ConsoleMove(int column, int row) override { PageConsoleMove(column, row); }
  void ConsoleText(std::string_view text, int foreground, int background) override {
    PageConsoleText(text.data(), text.size(), foreground, background);
  }
  void ConsoleLineEnd() override { PageConsoleLineEnd(); }
  [[noreturn]] void Exit(int status) override;

 private:
  // The run clock (PageNow), µs.
  static uint64_t RealUs() { return static_cast<uint64_t>(std::llround(PageNow() * 1000)); }
  // Suspends the program until one of wakeOn (page.h) or, with WakeOnTime,
  // the run clock reaching untilUs, then takes the input that came; answers
  // what ended the wait.
  int Wait(int wakeOn, uint64_t untilUs);
  // The same, waking at the display's next refresh to present the picture
  // when it has changed.
  int WaitPresenting(int wakeOn, uint64_t untilUs);
  void TakeInput();  // the stage, the pointer's events, pace steps and saves since the last take
  void TakeRequests();
  void SaveDrawing(int saves);  // the drawing without the cursor to the page
  void Relayout(const PageInput& in);
  bool PictureChanged() const { return open_ && (mustPresent_ || MachinePictureChanged()); }
  void Present();
  void ChangedPictureAreas();  // into screenAreas_, and their pixels into rgba_
  // picture into view_ where it differs from shown_ (all of it when whole), then onto the page
  void ScaleView(const uint8_t* picture, bool whole);
  // `count` pixels of a picture into canvas pixels.
  void ToCanvas(const uint8_t* picture, uint32_t* out, int count = PicturePixels) const;

  void Replay();
  void OpenSharedLink();

  Doing doing_ = Doing::Starting;  // what the program is doing, as the machine last told: the replay and the points
  FigurePoints figure_;            // the figure's points, for Share
  std::string shownPoints_;        // as the page was last told
  int shownPlaced_ = 0;            // the points placed while choosing, as the page was last told
  PointsReplay replay_;            // a shared link's points, pressed after Go
  std::vector<PointerEvent> replayed_;
  uint16_t heldByUser_ = 0;  // the buttons the user's own events hold
  bool linkRead_ = false;

  bool open_ = false;
  bool mustPresent_ = true;  // a newly opened canvas shows the picture even if unchanged
  double frameMs_ = 1000.0 / 60;
  double frameAtMs_ = -1;  // when the last refresh waited for came (run clock), -1 before the first

  PictureRect rect_;  // the picture in the stage, device pixels
  int layout_ = -1;   // the page's layout count this rectangle was made for

  WebRecording recording_;
  PagePointer pointers_[PagePointerMax] = {};
  KeyPointer keys_;  // the pointer and the keys on the stage, one cursor
  uint8_t frame_[PicturePixels] = {};
  uint32_t rgba_[PicturePixels] = {};   // the canvas's pixels, bytes R, G, B, A
  uint32_t saved_[PicturePixels] = {};  // the same of the drawing without the cursor, for saves
  // The picture the canvas shows: a present of the same picture is left out
  // (a figure at full speed soon only plots dots on lit pixels, and smoothing
  // the view again costs the frame its time where the browser draws in software).
  uint8_t shown_[PicturePixels] = {};
  uint32_t colour_[16] = {};           // colour number to a canvas pixel
  std::vector<PageArea> screenAreas_;  // the areas of the picture a present puts on the canvas
  // Where the page draws in software, the picture is scaled here (sharp, as
  // the desktop's window without a GPU), and the page is given only the
  // areas that changed: a paced drawing changes a few dots a frame, which
  // costs the page a few small copies instead of smoothing the whole view.
  bool scaling_ = false;
  SharpScaler scaler_;
  std::vector<uint32_t> view_;  // rect_.w × rect_.h canvas pixels
  std::vector<SharpScaler::Area> areas_;
};

bool WebHost::OpenWindow() {
  if (!PageOpenScreen()) return false;
  open_ = true;
  mustPresent_ = true;
  PageInput in;
  PagePeekInput(in);
  Relayout(in);
  if (!linkRead_) OpenSharedLink();
  PageShowPace(MachinePace(), MachinePaused());
  return true;
}

// A page opened with a figure's link: its points replayed after Go, at its
// pace; a link that cannot be read is said, and the program starts as usual.
void WebHost::OpenSharedLink() {
  linkRead_ = true;
  const std::string points = PageSharedPoints();
  if (points.empty() && PageSharedPace().empty()) return;
  const PointsReading reading = ReadPoints(points);
  if (!reading.error.empty()) {
    PageMessage(("This link's figure cannot be drawn. " + reading.error).c_str(), "link");
    return;
  }
  const std::string pace = PageSharedPace();
  if (!pace.empty()) {
    const uint32_t want = static_cast<uint32_t>(std::strtoul(pace.c_str(), nullptr, 10));
    for (int i = 0; i < 8 && MachinePace() != want; ++i) MachinePaceStep(-1);
    if (MachinePace() != want)
      while (MachinePace() != 0) MachinePaceStep(+1);  // not a pace of the steps: full, as ever
  }
  replay_.Arm(reading.points);
  PageNote("A shared figure is waiting: click Go and it is drawn.", false);
}

void WebHost::Replay() {
  figure_.Turn(doing_);
  const int placed = static_cast<int>(figure_.Points().size());
  if (doing_ == Doing::Choosing && placed != shownPlaced_ && open_) {
    shownPlaced_ = placed;
    PageShowPlaced(placed);
  }
  const std::string text = PointsText(figure_.Points());
  if (text != shownPoints_) {
    shownPoints_ = text;
    PageShowPoints(text.c_str());
  }
  if (!replay_.Waiting()) return;
  replayed_.clear();
  replay_.Turn(doing_, NowUs(), MachinePollsServed(), replayed_);
  for (const PointerEvent& e : replayed_) MachinePointer(e);
}

void WebHost::CloseWindow() {
  if (!open_) return;
  recording_.Stop(RealUs());
  SaveDrawing(0);
  PageCloseScreen();
  open_ = false;
}

// A new rectangle clears the view: a scaling host shows what was shown in it
// again (the page's canvas holds it).
void WebHost::Relayout(const PageInput& in) {
  rect_ = FitPicture(in.stageWidth, in.stageHeight);
  layout_ = in.layout;
  scaling_ = PageLayout(rect_.x, rect_.y, rect_.w, rect_.h);
  if (!scaling_) {
    view_ = {};
    return;
  }
  scaler_.Configure(rect_.w, rect_.h, PrescaleFor(rect_), colour_);
  view_.assign(static_cast<size_t>(rect_.w) * static_cast<size_t>(rect_.h), 0);
  ScaleView(shown_, true);
}

Host::Refresh WebHost::LastRefresh() {
  Refresh r;
  r.intervalUs = static_cast<uint64_t>(std::llround(frameMs_ * 1000));
  r.known = frameAtMs_ >= 0;
  r.atUs = r.known ? static_cast<uint64_t>(std::llround(frameAtMs_ * 1000)) : 0;
  return r;
}

// Each event with the run clock's time it happened at; the machine puts it
// on its own clock.
void WebHost::TakeInput() {
  PageInput in;
  PageTakeInput(in, pointers_);
  frameMs_ = in.frameMs;
  frameAtMs_ = in.frameAtMs;
  if (in.layout != layout_) Relayout(in);
  for (int i = 0; i < in.pointers; ++i) {
    const PagePointer& p = pointers_[i];
    const auto at = static_cast<uint64_t>(std::llround(std::max(p.atMs, 0.0) * 1000));
    if ((p.keyFlags & PageKeysLetGo) != 0) {
      keys_.ReleaseAll(at);
    } else if (p.key != 0) {
      keys_.Key(KeyEvent{at, PointerKeyOfDomCode(p.key), (p.keyFlags & PageKeyDown) != 0,
                         (p.keyFlags & PageKeyRepeat) != 0, PointerKeyModsOfFlags(p.keyFlags)});
    } else {
      int x, y;
      OutputToPicture(rect_, p.x, p.y, x, y);
      const auto buttons = static_cast<uint16_t>(p.buttons);
      if (buttons & ~heldByUser_) replay_.UserActed();  // the user's own press: a replay hands over
      heldByUser_ = buttons;
      keys_.Pointer(PointerEvent{at, x, y, buttons, p.touch != 0});
    }
  }
  keys_.Advance(NowUs());  // a held arrow's steps due by now
  TakeRequests();
}

// The page's bar and keys: pace steps in the order asked, then saves.
void WebHost::TakeRequests() {
  bool stepped = false;
  for (int step; (step = PageTakePaceStep()) != 0; stepped = true) {
    if (step == PageKey) {
      replay_.UserActed();
      MachineUserActive();
    } else if (step == PagePause) {
      MachinePause(!MachinePaused());
    } else if (step == PageStep) {
      MachineStep();
    } else {
      MachinePaceStep(step);
    }
  }
  if (stepped) PageShowPace(MachinePace(), MachinePaused());
  // With the picture closed the page saves what it was given at the close.
  if (const int saves = PageTakeSaves(); saves > 0 && open_) SaveDrawing(saves);
  for (int presses = PageTakeRecordPresses(); presses > 0 && open_; --presses) recording_.Toggle(RealUs());
}

void WebHost::SaveDrawing(int saves) {
  MachineCopyDrawing(frame_);
  ToCanvas(frame_, saved_);
  PageSaveDrawing(saved_, saves);
}

void WebHost::ToCanvas(const uint8_t* picture, uint32_t* out, int count) const {
  for (int i = 0; i < count; ++i) out[i] = colour_[picture[i]];
}

// A whole picture, or one changed over half the view, is scaled by the
// page's own 2D canvas from the picture it holds: for less than the scale
// here and the copy of all it changed (at the opening, a resize, a figure at
// full speed).
void WebHost::ScaleView(const uint8_t* picture, bool whole) {
  if (!whole) {
    scaler_.ChangedAreas(shown_, picture, areas_);
    size_t changed = 0;  // pixels of the view
    for (const SharpScaler::Area& a : areas_)
      changed += static_cast<size_t>(a.bottom - a.top + 1) * static_cast<size_t>(a.right - a.left + 1);
    whole = 2 * changed > view_.size();
  }
  if (whole) {
    PageRedrawView();
    return;
  }
  auto* out = reinterpret_cast<uint8_t*>(view_.data());
  const int pitch = rect_.w * 4;
  bool first = true;
  for (const SharpScaler::Area& a : areas_) {
    scaler_.ScaleArea(picture, out, pitch, a, a.top, a.bottom + 1, first);
    first = false;
  }
  using Area = SharpScaler::Area;  // handed to the page as the PageArea it is laid out as
  static_assert(sizeof(Area) == sizeof(PageArea) && offsetof(Area, top) == offsetof(PageArea, top) &&
                offsetof(Area, bottom) == offsetof(PageArea, bottom) &&
                offsetof(Area, left) == offsetof(PageArea, left) && offsetof(Area, right) == offsetof(PageArea, right));
  PagePresentView(view_.data(), rect_.w, rect_.h, reinterpret_cast<const PageArea*>(areas_.data()),
                  static_cast<int>(areas_.size()));
}

// Only the pixels that changed are made into canvas pixels again, eight
// at a time, and only the areas they are in are put on the canvas: a paced
// figure's few dots a frame cost a few small puts, not the rows between
// its highest and lowest dot.
void WebHost::Present() {
  MachineTakePicture(frame_);
  MarkNewestDot(frame_);  // over the shown picture only
  const bool must = std::exchange(mustPresent_, false);
  screenAreas_.clear();
  if (must) {
    ToCanvas(frame_, rgba_);
    screenAreas_.push_back(PageArea{0, PictureHeight - 1, 0, PictureWidth - 1});
  } else {
    ChangedPictureAreas();
    if (screenAreas_.empty()) return;
  }
  // first: a redraw of the view takes the picture from the page's canvas
  PagePresent(rgba_, screenAreas_.data(), static_cast<int>(screenAreas_.size()));
  if (scaling_) ScaleView(frame_, must);
  std::memcpy(shown_, frame_, sizeof shown_);
}

// The areas of frame_ that differ from shown_, picture pixels, made into
// canvas pixels: a changed row's eight-pixel groups from its first changed
// one to its last, and a row next to the last area's bottom widens it.
void WebHost::ChangedPictureAreas() {
  constexpr int Group = 8;  // pixels compared at a time
  for (int row = 0; row < PictureHeight; ++row) {
    const int start = row * PictureWidth;
    if (SameRow(frame_ + start, shown_ + start)) continue;
    int left = PictureWidth, right = -1;
    for (int i = start; i < start + PictureWidth; i += Group) {
      if (EightPixels(frame_ + i) == EightPixels(shown_ + i)) continue;
      ToCanvas(frame_ + i, rgba_ + i, Group);
      left = std::min(left, i - start);
      right = i - start + Group - 1;
    }
    if (!screenAreas_.empty() && screenAreas_.back().bottom == row - 1) {
      PageArea& last = screenAreas_.back();
      last.bottom = row;
      last.left = std::min(last.left, left);
      last.right = std::max(last.right, right);
    } else {
      screenAreas_.push_back(PageArea{row, row, left, right});
    }
  }
}

int WebHost::Wait(int wakeOn, uint64_t untilUs) {
  // A held arrow's next step ends a wait that input would end.
  if (const uint64_t step = keys_.NextStepUs(); step != NoStepUs && (wakeOn & WakeOnInput) != 0) {
    if ((wakeOn & WakeOnTime) == 0 || step < untilUs) untilUs = step;
    wakeOn |= WakeOnTime;
  }
  // Half a µs on, so a wait that ends on time finds RealUs() at untilUs.
  const double untilMs = (wakeOn & WakeOnTime) != 0 ? (static_cast<double>(untilUs) + 0.5) / 1000 : Never;
  const int woke = PageWait(wakeOn, untilMs);
  TakeInput();
  return woke;
}

int WebHost::WaitPresenting(int wakeOn, uint64_t untilUs) {
  const bool changed = PictureChanged();
  const int woke = Wait(wakeOn | (changed ? WakeOnFrame : 0), untilUs);
  if (woke == WakeOnFrame && PictureChanged()) Present();
  return woke;
}

// The page's status line shows the program's screens; the start and the end
// it words itself (PageEnd).
void WebHost::DoingChanged(Doing doing) {
  doing_ = doing;
  if (doing == Doing::Choosing) shownPlaced_ = 0;  // a new selection: the page says none yet
  if (!open_) return;
  switch (doing) {
    case Doing::Title: PageShowDoing(PageDoing::Title); break;
    case Doing::Waiting: PageShowDoing(PageDoing::Waiting); break;
    case Doing::Choosing: PageShowDoing(PageDoing::Choosing); break;
    case Doing::Drawing: PageShowDoing(PageDoing::Drawing); break;
    case Doing::Starting:
    case Doing::Ended: break;
  }
}

// Every turn with a time to wait for waits until then or until input comes,
// presenting at the display's refresh when the picture changed (a paced
// drawing's turn, which the machine gives until past the next refresh, ends
// there); a yield presents and waits for the next refresh.
void WebHost::Turn(Activity activity, uint64_t untilUs) {
  recording_.Turn(
      activity, [] { return RealUs(); }, MachinePace() == 0);
  Replay();
  if (const uint64_t next = replay_.NextUs(); next != 0 && next < untilUs && activity == Activity::Polling)
    untilUs = std::max(next, NowUs() + 1);  // an idle wait ends for the replay's next press
  if (activity == Activity::Yielding) {
    if (PictureChanged()) Present();
    Wait(WakeOnFrame, 0);
  } else if (untilUs > NowUs()) {
    WaitPresenting(WakeOnInput | WakeOnTime, untilUs);
  }
}

TimeOfDay WebHost::Clock() {
  const uint32_t t = PageTimeOfDay();
  return TimeOfDay{static_cast<uint8_t>(t >> 24), static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 8),
                   static_cast<uint8_t>(t)};
}

// The page plays the change at the program's time the machine stamped it
// with, on its audio clock (page.js).
void WebHost::Tone(uint16_t, uint32_t period, uint64_t atUs) {
  PageTone(period == 0 ? 0.0 : static_cast<double>(PitClockHz) / period, static_cast<double>(atUs) / 1000);
}

void WebHost::Exit(int status) {
  if (PictureChanged()) Present();
  if (open_) recording_.Stop(RealUs());
  if (open_) SaveDrawing(0);  // kept for saves after the end
  PageEnd(status);
}

}  // namespace

void UseWebHost() {
  static WebHost host;
  PageStart(Palette);
  TellPageThePointerKeys();
  PowerOnMachine(host);
}
