// The browser host on the program's side: its turns (what it presents, when
// the browser gets the thread), how the pointer's events reach the mouse
// driver, the clock, the time of day, the speaker and the console.
//
// The browser runs one thread, and its events arrive only while the program
// is suspended in PageWait; the machine decides when the host gets a turn
// and what for (machine/turns.h). In its turn the host:
// - in a drawing at full pace, lets the drawing run in slices that end
//   shortly before the display's next refresh: then it presents the
//   picture, waits for that refresh and takes the input that came;
// - in a drawing at a set pace, waits until the display's next refresh when
//   the batch drawn changed the picture (then presents it), else until the
//   batch is due, or until input comes;
// - in an idle polling loop, waits until the time the machine gives or until
//   input comes, presenting at the next refresh when the picture changed;
// - in a delay, waits the same way until the delay's deadline.
// It tells the page what the program is doing when that changes, as the
// turns show it (NoteDoing). After every wait it hands the pointer's queued
// events to the driver, in order, each with its time and its picture pixel,
// steps the pace as the page asked (showing the pace in force), and hands
// the page the drawing for the saves asked for. The page also gets the
// drawing when the picture closes, for saves after that. Where the page
// draws in software, the host also scales the picture for it (ScaleView).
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
#include "hosts/common/newest_dot_mark.h"
#include "hosts/common/palette_pixels.h"
#include "hosts/common/picture_fit.h"
#include "hosts/common/points_replay.h"
#include "hosts/common/points_text.h"
#include "hosts/common/program_doing.h"
#include "hosts/common/sharp_scaler.h"
#include "hosts/web/page.h"
#include "machine/host.h"
#include "machine/picture.h"

namespace {

// A drawing slice ends this long before the display's next refresh is due,
// leaving the browser its frame's work. The margin grows when a refresh is
// missed and shrinks back slowly while none is (ms).
constexpr double MinMarginMs = 0.6, MaxMarginMs = 8.0, StartMarginMs = 1.5;
constexpr double MarginGrowMs = 1.0, MarginShrinkMs = 0.05;
constexpr double MinSliceMs = 4;      // the shortest drawing slice (ms)
constexpr uint64_t MaxLagUs = 20000;  // a delay that returned later than this puts the program on real time (µs)
constexpr double Never = std::numeric_limits<double>::infinity();

class WebHost final : public Host {
 public:
  WebHost() { ColourPixels(colour_, PixelOrder::RgbaBytes); }
  bool DisplayPresent() override { return PageHasScreen(); }
  bool OpenWindow() override;
  void CloseWindow() override;
  void Turn(Activity activity, uint64_t untilUs) override;
  uint64_t NowUs() override;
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
  // The program's time: the run clock less the lag, never going back.
  uint64_t ProgramUs() const {
    const uint64_t real = RealUs();
    return std::max(lastNowUs_, real > lagUs_ ? real - lagUs_ : 0);
  }
  // Suspends the program until one of wakeOn (page.h) or, with WakeOnTime,
  // the run clock reaching untilUs, then takes the input that came; answers
  // what ended the wait. A delay's deadline (deadlineUs, 0 for none) that
  // the wait reached sets the lag before the input is taken.
  int Wait(int wakeOn, uint64_t untilUs, uint64_t deadlineUs = 0);
  // The same, waking at the display's next refresh to present the picture
  // when it has changed.
  int WaitPresenting(int wakeOn, uint64_t untilUs, uint64_t deadlineUs = 0);
  void ReachDeadline(uint64_t deadlineUs);
  void Idle(uint64_t untilUs);
  void Paced(uint64_t untilUs);
  void Delaying(uint64_t untilUs);
  void SliceDone();
  void SliceDoneIfDue() {
    if (PageNow() >= sliceEndMs_) SliceDone();
  }
  // The program's time (NowUs) runs lagUs behind the run clock from the
  // run clock's fromUs on.
  void SetLag(uint64_t lagUs, uint64_t fromUs);
  void TakeInput();  // the stage, the pointer's events, pace steps and saves since the last take
  void TakeRequests();
  void SaveDrawing(int saves);  // the drawing without the cursor to the page
  void Relayout(const PageInput& in);
  void NoteDoing(Activity activity, bool idle);
  bool PictureChanged() const { return open_ && (mustPresent_ || MachinePictureChanged()); }
  void Present();
  // picture into view_ where it differs from shown_ (all of it when whole), then onto the page
  void ScaleView(const uint8_t* picture, bool whole);
  // `count` pixels of a picture into canvas pixels.
  void ToCanvas(const uint8_t* picture, uint32_t* out, int count = PicturePixels) const;

  void Replay();
  void OpenSharedLink();

  ProgramDoingTracker doingTracker_;  // what the program is doing, for the replay and the points
  FigurePoints figure_;               // the figure's points, for Share
  std::string shownPoints_;           // as the page was last told
  PointsReplay replay_;               // a shared link's points, pressed after Go
  std::vector<PointerEvent> replayed_;
  uint16_t heldByUser_ = 0;  // the buttons the user's own events hold
  bool linkRead_ = false;

  bool open_ = false;
  bool mustPresent_ = true;  // a newly opened canvas shows the picture even if unchanged
  double sliceEndMs_ = 0;    // run clock: when the current drawing slice gives the browser its turn
  double frameMs_ = 1000.0 / 60;
  double frameAtMs_ = -1;
  double marginMs_ = StartMarginMs;
  double slicedFrameMs_ = -1;  // when the last drawing slice's refresh came, or -1 after another wait
  // How late the last delay returned: until the program next waits in a
  // poll, its time (NowUs: tone changes, delays, pointer events) runs this
  // far behind the run clock, so delays chain on their deadlines and a tone
  // lasts exactly its delay. Past MaxLagUs the host's clock is put on real
  // time; the machine keeps the program's own time at the deadline all the
  // same, for its tone changes and delays (machine/turns.h).
  uint64_t lagUs_ = 0;
  uint64_t lagFromUs_ = 0;    // run clock: since when lagUs_ holds
  uint64_t lagBeforeUs_ = 0;  // the lag before that
  uint64_t lastNowUs_ = 0;    // NowUs never goes back
  uint64_t lastEventUs_ = 0;  // nor do the pointer events' times

  // The last turn: an idle poll (one that may wait for input), a drawing's, or another.
  enum class LastTurn : uint8_t { Other, Idle, Drawing } lastTurn_ = LastTurn::Other;
  PageDoing doing_ = PageDoing::Title;  // as the page was last told

  PictureRect rect_;  // the picture in the stage, device pixels
  int layout_ = -1;   // the page's layout count this rectangle was made for

  PagePointer pointers_[PagePointerMax] = {};
  uint8_t frame_[PicturePixels] = {};
  uint32_t rgba_[PicturePixels] = {};   // the canvas's pixels, bytes R, G, B, A
  uint32_t saved_[PicturePixels] = {};  // the same of the drawing without the cursor, for saves
  // The picture the canvas shows: a present of the same picture is left out
  // (a figure at full speed soon only plots dots on lit pixels, and smoothing
  // the view again costs the frame its time where the browser draws in software).
  uint8_t shown_[PicturePixels] = {};
  bool shownBlack_ = true;    // shown_ is all colour 0, black, as a cleared view is
  uint32_t colour_[16] = {};  // colour number to a canvas pixel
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
  // The view opens black (a layout clears it), as a black picture is shown:
  // where the host scales, its first present scales only what differs.
  std::memset(shown_, 0, sizeof shown_);
  shownBlack_ = true;
  doing_ = PageDoing::Title;  // the program's first screen
  lastTurn_ = LastTurn::Other;
  PageShowDoing(doing_);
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
    // Said plainly, not as a trouble: the bar keeps its size, so the stage does not move under the pointer.
    PageNote(("This link's figure cannot be drawn. " + reading.error).c_str(), false);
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
  figure_.Turn(doingTracker_.Doing());
  const std::string text = PointsText(figure_.Points());
  if (text != shownPoints_) {
    shownPoints_ = text;
    PageShowPoints(text.c_str());
  }
  if (!replay_.Waiting()) return;
  replayed_.clear();
  replay_.Turn(doingTracker_.Doing(), NowUs(), replayed_);
  for (const PointerEvent& e : replayed_) MachinePointer(e);
}

void WebHost::CloseWindow() {
  if (!open_) return;
  SaveDrawing(0);
  PageCloseScreen();
  open_ = false;
}

// A new rectangle clears the view: a scaling host shows what was shown in it
// again, unless that was black, as the cleared view is.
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
  if (!shownBlack_) ScaleView(shown_, true);
}

uint64_t WebHost::NowUs() {
  lastNowUs_ = ProgramUs();
  return lastNowUs_;
}

void WebHost::SetLag(uint64_t lagUs, uint64_t fromUs) {
  lagBeforeUs_ = lagUs_;
  lagUs_ = lagUs;
  lagFromUs_ = fromUs;
}

// Each event gets the program's time it happened at: the run clock less the
// lag in force then, no later than now (the lag may have just grown) and no
// earlier than the event before.
void WebHost::TakeInput() {
  PageInput in;
  PageTakeInput(in, pointers_);
  frameMs_ = in.frameMs;
  frameAtMs_ = in.frameAtMs;
  if (in.layout != layout_) Relayout(in);
  const uint64_t now = ProgramUs();
  for (int i = 0; i < in.pointers; ++i) {
    const PagePointer& p = pointers_[i];
    const auto at = static_cast<uint64_t>(std::llround(std::max(p.atMs, 0.0) * 1000));
    const uint64_t lag = at < lagFromUs_ ? lagBeforeUs_ : lagUs_;
    lastEventUs_ = std::clamp(at > lag ? at - lag : 0, lastEventUs_, now);
    int x, y;
    OutputToPicture(rect_, p.x, p.y, x, y);
    const auto buttons = static_cast<uint16_t>(p.buttons);
    if (buttons & ~heldByUser_) replay_.UserActed();  // the user's own press: a replay hands over
    heldByUser_ = buttons;
    MachinePointer(PointerEvent{lastEventUs_, x, y, buttons, p.touch != 0});
  }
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
}

void WebHost::SaveDrawing(int saves) {
  MachineCopyDrawing(frame_);
  ToCanvas(frame_, saved_);
  PageSaveDrawing(saved_, saves);
}

void WebHost::ToCanvas(const uint8_t* picture, uint32_t* out, int count) const {
  for (int i = 0; i < count; ++i) out[i] = colour_[picture[i]];
}

void WebHost::ScaleView(const uint8_t* picture, bool whole) {
  if (whole)
    areas_.assign(1, scaler_.Whole());
  else
    scaler_.ChangedAreas(shown_, picture, areas_);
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
// at a time, and only the rows they are in are put on the canvas.
void WebHost::Present() {
  MachineTakePicture(frame_);
  MarkNewestDot(frame_);  // over the shown picture only
  const bool must = std::exchange(mustPresent_, false);
  int top = 0, bottom = PictureHeight - 1;
  if (must) {
    ToCanvas(frame_, rgba_);
  } else {
    top = PictureHeight;
    bottom = -1;
    for (int row = 0; row < PictureHeight; ++row) {
      const int start = row * PictureWidth;
      if (std::memcmp(frame_ + start, shown_ + start, PictureWidth) == 0) continue;
      for (int i = start; i < start + PictureWidth; i += 8) {
        uint64_t now, was;
        std::memcpy(&now, frame_ + i, 8);
        std::memcpy(&was, shown_ + i, 8);
        if (now != was) ToCanvas(frame_ + i, rgba_ + i, 8);
      }
      top = std::min(top, row);
      bottom = row;
    }
    if (bottom < 0) return;
  }
  if (scaling_) ScaleView(frame_, false);  // the view shows shown_, scaled
  std::memcpy(shown_, frame_, sizeof shown_);
  shownBlack_ = false;
  PagePresent(rgba_, top, bottom);
}

// A drawing slice runs to its margin before the next refresh: counted from
// the refresh that woke it, or from now after any other wait.
int WebHost::Wait(int wakeOn, uint64_t untilUs, uint64_t deadlineUs) {
  // Half a µs on, so a wait that ends on time finds RealUs() at untilUs.
  const double untilMs = (wakeOn & WakeOnTime) != 0 ? (static_cast<double>(untilUs) + 0.5) / 1000 : Never;
  const int woke = PageWait(wakeOn, untilMs);
  if (deadlineUs != 0) ReachDeadline(deadlineUs);
  TakeInput();
  const double now = PageNow();
  const double start = woke == WakeOnFrame && frameAtMs_ >= 0 && frameAtMs_ <= now ? frameAtMs_ : now;
  sliceEndMs_ = std::max(now + MinSliceMs, start + frameMs_ - marginMs_);
  return woke;
}

int WebHost::WaitPresenting(int wakeOn, uint64_t untilUs, uint64_t deadlineUs) {
  slicedFrameMs_ = -1;
  const bool changed = PictureChanged();
  const int woke = Wait(wakeOn | (changed ? WakeOnFrame : 0), untilUs, deadlineUs);
  if (woke == WakeOnFrame && PictureChanged()) Present();
  return woke;
}

// What the program is doing, from the activity of its turns: the window
// opens on the title screen, which waits in idle polls. A screen drawn after
// idle polls (a click was taken) is the main screen, waiting for New or
// Exit; so are idle polls after anything but the title (the strip of a
// drawing with no points). Delays are point selection's: its pace, its
// beeps, and the points shown alone before the figure. Drawing turns one
// after another are the figure growing; a single one (a screen drawn)
// changes nothing by itself. The page hears only the changes.
void WebHost::NoteDoing(Activity activity, bool idle) {
  PageDoing doing = doing_;
  if (activity == Activity::Delaying) {
    doing = PageDoing::Choosing;
  } else if (activity == Activity::Drawing) {
    if (lastTurn_ == LastTurn::Drawing) doing = PageDoing::Drawing;
    if (lastTurn_ == LastTurn::Idle) doing = PageDoing::Waiting;
  } else if (idle && doing_ != PageDoing::Title) {
    doing = PageDoing::Waiting;
  }
  lastTurn_ = activity == Activity::Drawing ? LastTurn::Drawing : idle ? LastTurn::Idle : LastTurn::Other;
  if (doing != doing_ && open_) PageShowDoing(doing);
  doing_ = doing;
}

void WebHost::Turn(Activity activity, uint64_t untilUs) {
  NoteDoing(activity, activity == Activity::Polling && untilUs > NowUs());
  doingTracker_.Note(activity, activity == Activity::Polling && untilUs > NowUs());
  Replay();
  if (const uint64_t next = replay_.NextUs(); next != 0 && next < untilUs && activity == Activity::Polling)
    untilUs = std::max(next, NowUs() + 1);  // an idle wait ends for the replay's next press
  switch (activity) {
    case Activity::Polling:
      if (untilUs > NowUs())
        Idle(untilUs);
      else
        SliceDoneIfDue();  // the poll after a delay: the program's own pace
      break;
    case Activity::Drawing:
      if (untilUs > NowUs())
        Paced(untilUs);
      else
        SliceDoneIfDue();
      break;
    case Activity::Delaying: Delaying(untilUs); break;
  }
}

// An idle polling loop waits in the poll: the program's time catches up
// with the run clock.
void WebHost::Idle(uint64_t untilUs) {
  const uint64_t real = RealUs(), until = untilUs + lagUs_;
  SetLag(0, real);
  WaitPresenting(WakeOnInput | WakeOnTime, until);
}

// A drawing at a set pace waits until its batch is due; input ends the
// wait. A batch that changed the picture waits for the display's next
// refresh first and presents, and the batches that came due meanwhile are
// drawn at once (the pace counts every dot from its start, so it holds):
// the page wakes once a refresh, not once a batch. A batch due later than
// that refresh (a pace under 60 dots/s, a resting figure's next burst)
// waits on until it is due, and the page sleeps meanwhile.
void WebHost::Paced(uint64_t untilUs) {
  const uint64_t real = RealUs(), until = untilUs + lagUs_;
  SetLag(0, real);
  if (PictureChanged() && WaitPresenting(WakeOnInput, until) != WakeOnFrame) return;  // input came
  if (RealUs() < until) Wait(WakeOnInput | WakeOnTime, until);
}

// A delay waits until the run clock reaches its deadline, which is on the
// program's time: a delay after one that returned late is that much
// shorter. Once there, the program's time is set to the deadline, the run
// clock's lead kept as the lag.
void WebHost::Delaying(uint64_t untilUs) {
  if (RealUs() < untilUs) {
    WaitPresenting(WakeOnInput | WakeOnTime, untilUs, untilUs);
  } else {
    SliceDoneIfDue();
    ReachDeadline(untilUs);
  }
}

void WebHost::ReachDeadline(uint64_t deadlineUs) {
  const uint64_t real = RealUs();
  if (real >= deadlineUs) SetLag(real - deadlineUs <= MaxLagUs ? real - deadlineUs : 0, real);
}

// The slice's picture is presented and the program waits for the next
// refresh; one that came a refresh late or more says the slice was too long.
void WebHost::SliceDone() {
  if (PictureChanged()) Present();
  SetLag(0, RealUs());
  Wait(WakeOnFrame, 0);
  const double now = PageNow();
  if (slicedFrameMs_ >= 0) {
    const bool missed = now - slicedFrameMs_ > 1.5 * frameMs_;
    marginMs_ =
        missed ? std::min(marginMs_ + MarginGrowMs, MaxMarginMs) : std::max(marginMs_ - MarginShrinkMs, MinMarginMs);
  }
  slicedFrameMs_ = now;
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
  if (open_) SaveDrawing(0);  // kept for saves after the end
  PageEnd(status);
}

}  // namespace

void UseWebHost() {
  static WebHost host;
  PageStart(Palette);
  PowerOnMachine(host);
}
