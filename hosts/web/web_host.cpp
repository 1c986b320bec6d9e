// The browser host on the program's side: when the program gives the
// browser its turn, what it presents, how pointer input reaches the mouse
// driver, the delays, the time of day, the speaker and the console.
//
// The browser runs one thread, and its events arrive only while the program
// is suspended in PageWait. So:
// - a drawing loop (the surface drawn on between two polls) runs in slices
//   that end shortly before the display's next refresh: the host presents
//   the picture, waits for that refresh and takes the input that came;
// - an idle polling loop (nothing drawn between two polls) waits for input,
//   presenting at the next refresh when the picture has changed;
// - a delay waits for its deadline, taking input (the cursor follows the
//   pointer) and presenting meanwhile.
#include "hosts/web/web_host.h"

#include <algorithm>
#include <limits>

#include "hosts/common/picture_fit.h"
#include "hosts/web/page.h"
#include "machine/host.h"
#include "machine/picture.h"

namespace {

constexpr int MaxPollInterval = 8192;  // mouse polls between host polls while drawing
constexpr double IdleWakeMs = 250;     // an idle polling loop with no input looks again after this (ms)
// A drawing slice ends this long before the display's next refresh is due,
// leaving the browser its frame's work. The margin grows when a refresh is
// missed and shrinks back slowly while none is (ms).
constexpr double MinMarginMs = 0.6, MaxMarginMs = 8.0, StartMarginMs = 1.5;
constexpr double MarginGrowMs = 1.0, MarginShrinkMs = 0.05;
constexpr double MinSliceMs = 4;       // the shortest drawing slice (ms)
constexpr double MaxLagMs = 20;        // a delay that returned later than this puts the program on real time (ms)
constexpr double Never = std::numeric_limits<double>::infinity();

class WebHost final : public Host {
 public:
  bool DisplayPresent() override { return PageHasScreen(); }
  bool OpenWindow() override;
  void CloseWindow() override;
  void Poll() override;
  int PollInterval() const override { return interval_; }
  void CursorMoved(int x, int y) override;
  void Delay(uint32_t milliseconds) override;
  TimeOfDay Clock() override;
  void Tone(uint16_t hertz, uint32_t period) override;
  int ConsoleColumns() override { return 80; }
  int ConsoleRows() override { return 25; }
  void ConsoleClear(int foreground, int background) override { PageConsoleClear(foreground, background); }
  void ConsoleMove(int column, int row) override { PageConsoleMove(column, row); }
  void ConsoleText(std::string_view text, int foreground, int background) override {
    PageConsoleText(text.data(), text.size(), foreground, background);
  }
  void ConsoleLineEnd() override { PageConsoleLineEnd(); }
  [[noreturn]] void Exit(int status) override;

 private:
  // Suspends the program until one of wakeOn (page.h), then takes the input
  // that came; answers what ended the wait.
  int Wait(int wakeOn, double untilMs);
  // The same for an idle polling loop or a delay: a changed picture is
  // presented at the display's next refresh.
  void WaitPresenting(int wakeOn, double untilMs);
  double ProgramNow() const { return PageNow() - lagMs_; }  // see lagMs_
  void TakeInput();
  // Where the pointer is over the picture; the driver's position follows
  // only when that pixel changes or a new touch lands (`follow`).
  void LookAtPointer(const PageInput& in, bool follow);
  bool InputDue() const;
  void Deliver();  // the pointer's pixel and the buttons to the driver
  void Relayout(const PageInput& in);
  bool PictureChanged() const { return open_ && (mustPresent_ || MachinePictureChanged()); }
  void Present();
  void DrawingSliceDone();

  bool open_ = false;
  bool mustPresent_ = true;  // a newly opened canvas shows the picture even if unchanged
  int interval_ = 1;
  bool delayed_ = false;     // a delay ran since the last poll
  double sliceEndMs_ = 0;    // run clock: when the current drawing slice gives the browser its turn
  double frameMs_ = 1000.0 / 60;
  double frameAtMs_ = -1;
  double marginMs_ = StartMarginMs;
  double slicedFrameMs_ = -1;  // when the last drawing slice's refresh came, or -1 after another wait
  // How late the last delay returned: until the program next waits in a
  // poll, its time (tone changes, delays) runs this far behind the run clock,
  // so delays chain on their deadlines and a tone lasts exactly its delay.
  double lagMs_ = 0;

  PictureRect rect_;         // the picture in the stage, device pixels
  int layout_ = -1;          // the page's layout count this rectangle was made for
  bool pointerKnown_ = false;
  int contacts_ = 0;
  int pointerX_ = 0, pointerY_ = 0;  // the pointer's picture pixel when last looked at
  bool moveDue_ = false;     // the driver's position is to follow the pointer
  uint16_t held_ = 0;        // buttons held, as the page last said
  // Every press stays down for the driver until a poll has seen it, and no
  // longer than the poll after (unless still held): a press released before
  // the program looked still counts once.
  uint16_t latched_ = 0;     // presses, seen or not
  uint16_t seen_ = 0;        // those a poll has seen: the next poll releases them
  uint16_t again_ = 0;       // seen ones pressed once more since: they stay
  uint16_t delivered_ = 0;   // the buttons the driver has

  uint8_t frame_[PicturePixels] = {};
  uint32_t rgba_[PicturePixels] = {};  // the canvas's pixels, bytes R, G, B, A
  uint32_t colour_[16] = {};           // colour number to a canvas pixel
};

bool WebHost::OpenWindow() {
  if (!PageOpenScreen()) return false;
  open_ = true;
  mustPresent_ = true;
  PageInput in;
  PagePeekInput(in);
  Relayout(in);
  return true;
}

void WebHost::CloseWindow() {
  if (!open_) return;
  PageCloseScreen();
  open_ = false;
}

void WebHost::Relayout(const PageInput& in) {
  rect_ = FitPicture(in.stageWidth, in.stageHeight);
  layout_ = in.layout;
  PageLayout(rect_.x, rect_.y, rect_.w, rect_.h);
}

void WebHost::LookAtPointer(const PageInput& in, bool follow) {
  if (!in.pointerKnown) return;
  int px, py;
  OutputToPicture(rect_, in.x, in.y, px, py);
  const bool moved = !pointerKnown_ || in.contacts != contacts_ || px != pointerX_ || py != pointerY_;
  pointerKnown_ = true;
  contacts_ = in.contacts;
  pointerX_ = px;
  pointerY_ = py;
  if (follow) moveDue_ = moveDue_ || moved;
  else moveDue_ = false;
}

void WebHost::TakeInput() {
  PageInput in;
  PageTakeInput(in);
  frameMs_ = in.frameMs;
  frameAtMs_ = in.frameAtMs;
  if (in.layout != layout_) Relayout(in);
  LookAtPointer(in, true);
  const auto pressed = static_cast<uint16_t>(in.pressed);
  again_ |= pressed & seen_;
  latched_ |= pressed;
  held_ = static_cast<uint16_t>(in.held);
}

bool WebHost::InputDue() const { return moveDue_ || (held_ | latched_) != delivered_; }

void WebHost::Deliver() {
  if (moveDue_) MachinePointerAt(pointerX_, pointerY_);
  moveDue_ = false;
  delivered_ = held_ | latched_;
  MachineButtons(delivered_);
}

// The program has put the cursor somewhere; the browser's pointer cannot be
// moved, so the cursor stays there until the pointer is next over another
// picture pixel, or a touch lands. Motion that came before this is not news.
void WebHost::CursorMoved(int, int) {
  PageInput in;
  PagePeekInput(in);
  if (in.layout != layout_) Relayout(in);
  LookAtPointer(in, false);
}

void WebHost::Present() {
  if (colour_[15] == 0)
    for (int i = 0; i < 16; ++i)
      colour_[i] = 0xFF000000u | (Palette[i] & 0xFF) << 16 | (Palette[i] & 0xFF00) | (Palette[i] >> 16 & 0xFF);
  MachineTakePicture(frame_);
  mustPresent_ = false;
  for (int i = 0; i < PicturePixels; ++i) rgba_[i] = colour_[frame_[i]];
  PagePresent(rgba_);
}

// A drawing slice runs to its margin before the next refresh: counted from
// the refresh that woke it, or from now after any other wait.
int WebHost::Wait(int wakeOn, double untilMs) {
  const int woke = PageWait(wakeOn, untilMs);
  const double now = PageNow();
  TakeInput();
  const double start = woke == WakeOnFrame && frameAtMs_ >= 0 && frameAtMs_ <= now ? frameAtMs_ : now;
  sliceEndMs_ = std::max(now + MinSliceMs, start + frameMs_ - marginMs_);
  return woke;
}

void WebHost::WaitPresenting(int wakeOn, double untilMs) {
  slicedFrameMs_ = -1;
  const bool changed = PictureChanged();
  if (Wait(wakeOn | (changed ? WakeOnFrame : 0), untilMs) == WakeOnFrame && PictureChanged()) Present();
}

// Input reaches the driver only at a poll after which the driver comes
// straight back (interval 1), or in a delay: the program leaves its loops on
// what it reads, and the next loop must find the host at its first poll. A
// drawing loop that has input due gets interval 1 and the input a poll later.
void WebHost::Poll() {
  const bool direct = interval_ == 1;  // what the driver counted down from for its next host poll
  latched_ = static_cast<uint16_t>((latched_ & ~seen_) | again_);
  seen_ = again_ = 0;
  const bool touched = MachineDrewSinceLastAsked();
  // A poll after a poll with nothing drawn and no delay between: an idle
  // polling loop, which waits for input; a drawing loop comes less often
  // and only gives way at the end of its slice.
  const bool idle = !touched && !delayed_;
  delayed_ = false;
  interval_ = idle ? 1 : std::min(interval_ * 2, MaxPollInterval);
  if (idle) {
    WaitPresenting(WakeOnInput | WakeOnTime, PageNow() + IdleWakeMs);
    lagMs_ = 0;
  } else if (PageNow() >= sliceEndMs_) {
    DrawingSliceDone();
    lagMs_ = 0;
  }
  if (direct) {
    if (InputDue()) Deliver();
    seen_ = latched_;  // by the mouse poll after this one
  } else if (InputDue()) {
    interval_ = 1;
  }
}

// The slice's picture is presented and the program waits for the next
// refresh; one that came a refresh late or more says the slice was too long.
void WebHost::DrawingSliceDone() {
  if (PictureChanged()) Present();
  Wait(WakeOnFrame, Never);
  const double now = PageNow();
  if (slicedFrameMs_ >= 0) {
    const bool missed = now - slicedFrameMs_ > 1.5 * frameMs_;
    marginMs_ = missed ? std::min(marginMs_ + MarginGrowMs, MaxMarginMs) : std::max(marginMs_ - MarginShrinkMs, MinMarginMs);
  }
  slicedFrameMs_ = now;
}

void WebHost::Delay(uint32_t milliseconds) {
  const double deadline = ProgramNow() + milliseconds;
  MachineDrewSinceLastAsked();
  delayed_ = true;
  interval_ = 1;
  while (PageNow() < deadline) {
    WaitPresenting(WakeOnInput | WakeOnTime, deadline);
    if (InputDue()) Deliver();
  }
  lagMs_ = PageNow() - deadline;
  if (lagMs_ > MaxLagMs) lagMs_ = 0;
}

TimeOfDay WebHost::Clock() {
  const uint32_t t = PageTimeOfDay();
  return TimeOfDay{static_cast<uint8_t>(t >> 24), static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 8),
                   static_cast<uint8_t>(t)};
}

void WebHost::Tone(uint16_t, uint32_t period) {
  const double at = ProgramNow();
  PageTone(period == 0 ? 0.0 : static_cast<double>(PitClockHz) / period, at);
}

void WebHost::Exit(int status) {
  if (PictureChanged()) Present();
  PageEnd(status);
}

}  // namespace

void UseWebHost() {
  static WebHost host;
  PageStart(Palette);
  PowerOnMachine(host);
}
