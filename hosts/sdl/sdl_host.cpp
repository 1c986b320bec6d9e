// The real backend's host on the program's thread: in each turn the machine
// gives it, it takes pointer input from the display thread (a single atomic
// load when nothing is new), hands the display thread a snapshot of the
// visible picture when the picture changed and a refresh has passed, and
// waits as long as the machine allows, until input comes; also the time of
// day, the speaker, the terminal, and the end of the process. The window's
// keys come through the same mailbox: the pace steps, pause and steps are applied here, on
// the machine's own thread, and the pace in force goes back to the display
// thread for the title; a save takes a copy of the drawing here and leaves
// the rest to the saver's worker (save_picture.h).
#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/common/figure_points.h"
#include "hosts/common/newest_dot_mark.h"
#include "hosts/common/points_replay.h"
#include "hosts/common/program_doing.h"
#include "hosts/sdl/bench_hooks.h"
#include "hosts/sdl/display_thread.h"
#include "hosts/sdl/monotonic.h"
#include "hosts/sdl/save_picture.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/terminal.h"
#include "machine/host.h"

namespace {

constexpr int64_t RetryPresentNs = 500'000;  // the display thread still busy with the last frame: look again then

class SdlHost final : public Host {
 public:
  bool DisplayPresent() override { return display_.Start(); }
  bool OpenWindow() override;
  void CloseWindow() override { display_.CloseWindow(); }
  void Turn(Activity activity, uint64_t untilUs) override;
  uint64_t NowUs() override { return static_cast<uint64_t>(MonotonicNs() / 1000); }
  void CursorMoved(int x, int y) override { display_.MovePointer(x, y); }
  TimeOfDay Clock() override;
  void Tone(uint16_t, uint32_t period, uint64_t atUs) override { SpeakerTone(period, atUs); }
  int ConsoleColumns() override { return TerminalColumns(); }
  int ConsoleRows() override { return TerminalRows(); }
  void ConsoleClear(int foreground, int background) override {
    TerminalWrite(TerminalEncoder().Clear(foreground, background));
  }
  void ConsoleMove(int column, int row) override { TerminalWrite(TerminalEncoder().Move(column, row)); }
  void ConsoleText(std::string_view text, int foreground, int background) override {
    TerminalWrite(TerminalEncoder().Text(text, foreground, background));
  }
  void ConsoleLineEnd() override { TerminalWrite(TerminalEncoder().LineEnd()); }
  [[noreturn]] void Exit(int status) override;

  void Stop() {
    display_.Stop();
    saver_.Finish();
  }
  DisplayThread& Display() { return display_; }
  void ReplayPoints(std::vector<FigurePoint> points) { replay_.Arm(std::move(points)); }

 private:
  void TakeInput();
  bool PictureChanged() const { return mustPresent_ || MachinePictureChanged(); }
  void PresentIfDue(int64_t now);

  void Replay();

  DisplayThread display_;
  PictureSaver saver_;
  ProgramDoingTracker doing_;
  PointsReplay replay_;  // --points: pressed through the pointer after Go
  FigurePoints figure_;  // the points of the figure on screen: Ctrl+C, a saved picture's text
  std::vector<PointerEvent> replayed_;
  PointerMailbox::Input input_;
  bool mustPresent_ = true;  // a new window, or its picture lost: present even if unchanged
  int64_t lastFrameNs_ = 0;
  uint16_t heldByUser_ = 0;  // the buttons the user's own events hold
};

void SdlHost::Replay() {
  replayed_.clear();
  replay_.Turn(doing_.Doing(), NowUs(), replayed_);
  for (const PointerEvent& e : replayed_) MachinePointer(e);
}

bool SdlHost::OpenWindow() {
  if (!display_.OpenWindow()) return false;
  mustPresent_ = true;
  lastFrameNs_ = 0;
  display_.ShowPace(MachinePace());
  return true;
}

void SdlHost::TakeInput() {
  display_.Mailbox().Take(input_);
  for (const PointerEvent& e : input_.events) {
    if (e.buttons & ~heldByUser_) replay_.UserActed();  // the user's own press: the replay hands over
    heldByUser_ = e.buttons;
    MachinePointer(e);
  }
  if (input_.keyPressed) replay_.UserActed();
  if (input_.copyAsked && !figure_.Points().empty()) display_.CopyText(PointsText(figure_.Points()));
  if (input_.pictureLost) mustPresent_ = true;
  if (input_.keyPressed) MachineUserActive();
  for (const bool step : input_.holds) {
    if (step)
      MachineStep();
    else
      MachinePause(!MachinePaused());
  }
  if (!input_.paceSteps.empty() || !input_.holds.empty()) {
    for (const int8_t step : input_.paceSteps) MachinePaceStep(step);
    display_.ShowPace(MachinePace(), MachinePaused());
  }
  for (unsigned i = 0; i < input_.saves; ++i) {  // each press a file, even two in one turn
    std::vector<uint8_t> drawing(PicturePixels);
    MachineCopyDrawing(drawing.data());
    saver_.Save(std::move(drawing), std::time(nullptr), PointsText(figure_.Points()));
  }
  if (input_.closeAsked) MachineWindowClosed();  // after the saves: Exit waits for them
}

void SdlHost::PresentIfDue(int64_t now) {
  if (!PictureChanged() || now - lastFrameNs_ < display_.RefreshNs() || !display_.FrameSlotFree()) return;
  lastFrameNs_ = now;
  mustPresent_ = false;
  MachineTakePicture(display_.FrameSlot());
  MarkNewestDot(display_.FrameSlot());  // over the shown picture only
  display_.PostFrame();
}

void SdlHost::Turn(Activity activity, uint64_t untilUs) {
  PointerMailbox& mail = display_.Mailbox();
  if (mail.HasNews()) TakeInput();
  doing_.Note(activity, activity == Activity::Polling && untilUs > NowUs());
  figure_.Turn(doing_.Doing());
  if (replay_.Waiting()) {
    Replay();
    if (const uint64_t next = replay_.NextUs(); next != 0 && next < untilUs) untilUs = std::max(next, NowUs());
  }
  const int64_t untilNs = static_cast<int64_t>(untilUs) * 1000;
  int64_t now = MonotonicNs();
  if (!display_.WindowOpen()) {
    if (untilNs > now)
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(untilNs)));
    return;
  }
  PresentIfDue(now);
  // Wait until the machine's time, presenting at each refresh meanwhile;
  // input ends the wait.
  while (now < untilNs && !mail.HasNews()) {
    int64_t wake = untilNs;
    if (PictureChanged()) wake = std::min(wake, std::max(lastFrameNs_ + display_.RefreshNs(), now + RetryPresentNs));
    mail.WaitForNews(wake);
    now = MonotonicNs();
    PresentIfDue(now);
  }
  if (mail.HasNews()) {
    TakeInput();
    PresentIfDue(MonotonicNs());
  }
}

TimeOfDay SdlHost::Clock() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return TimeOfDay{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                   static_cast<uint8_t>(local.tm_sec), static_cast<uint8_t>(ts.tv_nsec / 10'000'000)};
}

void SdlHost::Exit(int status) {
  display_.Stop();  // window, audio device and window system closed
  saver_.Finish();  // the pictures asked for are written
  RestoreTerminal();
  std::exit(status);
}

SdlHost* host = nullptr;  // made once, never destroyed: exit handlers may run while it is in use

}  // namespace

Host& SdlHostInstance() {
  StartTerminal();
  if (host == nullptr) host = new SdlHost;
  return *host;
}

void UseSdlHost() { PowerOnMachine(SdlHostInstance()); }

void SdlReplayPoints(std::vector<FigurePoint> points) {
  static_cast<SdlHost&>(SdlHostInstance()).ReplayPoints(std::move(points));
}

void StopSdlHost() {
  if (host != nullptr) host->Stop();
}

const char* SdlRendererName() { return host != nullptr ? host->Display().RendererName() : ""; }

SdlHostCounters SdlCounters() { return host != nullptr ? host->Display().Counters() : SdlHostCounters{}; }
void ResetSdlCounters() {
  if (host != nullptr) host->Display().ResetCounters();
}

void SdlPushLeftButton(bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}
