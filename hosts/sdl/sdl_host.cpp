// The real backend's host on the program's thread: in each turn the machine
// gives it, it takes pointer input from the display thread (a single atomic
// load when nothing is new), hands the display thread a snapshot of the
// visible picture when the picture changed and a refresh has passed, and
// waits as long as the machine allows, until input comes; also the time of
// day, the speaker, the terminal, and the end of the process. The window's
// keys come through the same mailbox: the pace steps, pause and steps are applied here, on
// the machine's own thread, and the pace in force goes back to the display
// thread for the title; the keys that drive the pointer go through the
// shared key map with the pointer's events, in order, and a held arrow's
// steps end the turn's wait when they are due; a save takes a copy of the
// drawing here and leaves the rest to the saver's worker (save_picture.h); a
// recording takes its frames here, in the turns, and leaves the rest to the
// recorder's worker (recorder.h). A pace key's step shows its message in the
// window (window_messages.h).
#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/common/figure_points.h"
#include "hosts/common/key_pointer.h"
#include "hosts/common/newest_dot_mark.h"
#include "hosts/common/points_replay.h"
#include "hosts/sdl/bench_hooks.h"
#include "hosts/sdl/display_thread.h"
#include "hosts/sdl/monotonic.h"
#include "hosts/sdl/pace_title.h"
#include "hosts/sdl/pictures_folder.h"
#include "hosts/sdl/recorder.h"
#include "hosts/sdl/save_picture.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/terminal.h"
#include "hosts/sdl/window_messages.h"
#include "machine/host.h"

namespace {

constexpr int64_t RetryPresentNs = 500'000;  // the display thread still busy with the last frame: look again then

// What the window has to tell the user (a recording started, saved, or
// why not): in the window (window_messages.h), and one line on standard error, through a copy of it made before
// any thread starts (a library's probe may point the real one at /dev/null
// for a while, quiet_stderr.h).
int MessageFd() {
  static const int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  return fd;
}

void ShowWindowMessage(const std::string& line) {
  const char* home = std::getenv("HOME");
  ShowMessage(RecordingWindowText(line, home ? home : ""), "recording");
  const int fd = MessageFd();
  const std::string text = line + '\n';  // one write: the line stays whole beside the program's own output
  const int to = fd >= 0 ? fd : STDERR_FILENO;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(to, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

class SdlHost final : public Host {
 public:
  SdlHost() { MessageFd(); }
  bool DisplayPresent() override { return display_.Start(); }
  bool OpenWindow() override;
  void CloseWindow() override {
    recorder_.Stop(NowUs());  // the recording ends with the picture as it was
    display_.CloseWindow();
  }
  void Turn(Activity activity, uint64_t untilUs) override;
  uint64_t NowUs() override { return static_cast<uint64_t>(MonotonicNs() / 1000); }
  void CursorMoved(int x, int y) override { display_.MovePointer(x, y); }
  void DoingChanged(Doing doing) override { doing_ = doing; }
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
    recorder_.Finish(NowUs());
  }
  DisplayThread& Display() { return display_; }
  const Recorder& Recording() const { return recorder_; }
  void ReplayPoints(std::vector<FigurePoint> points) { replay_.Arm(std::move(points)); }

 private:
  void TakeInput();
  bool PictureChanged() const { return mustPresent_ || MachinePictureChanged(); }
  void PresentIfDue(int64_t now);

  void Replay();
  void CopyPoints();

  DisplayThread display_;
  PictureSaver saver_;
  Recorder recorder_{[](const std::string& line) { ShowWindowMessage(line); }, PicturesFolder};
  WindowMailbox::Input input_;
  KeyPointer keys_;                // the mouse and the keys, one cursor
  Doing doing_ = Doing::Starting;  // as the machine last told (DoingChanged)
  PointsReplay replay_;            // --points: pressed through the pointer after Go
  FigurePoints figure_;            // the points of the figure on screen: Ctrl+C, a saved picture's text
  std::vector<PointerEvent> replayed_;
  bool mustPresent_ = true;  // a new window, or its picture lost: present even if unchanged
  int64_t lastFrameNs_ = 0;
  uint16_t heldByUser_ = 0;  // the buttons the user's own events hold
};

void SdlHost::Replay() {
  replayed_.clear();
  replay_.Turn(doing_, NowUs(), MachinePollsServed(), replayed_);
  for (const PointerEvent& e : replayed_) MachinePointer(e);
}

// Ctrl+C: the figure's points as text on the clipboard, and said.
void SdlHost::CopyPoints() {
  const std::vector<FigurePoint>& points = figure_.Points();
  if (points.empty()) {
    ShowMessage("No points to copy yet:\nplace a figure's points first", "copy");
    return;
  }
  display_.CopyText(PointsText(points));
  ShowMessage("Copied the figure's " + std::to_string(points.size()) + (points.size() == 1 ? " point" : " points") +
                  "\n(velmor --points draws them)",
              "copy");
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
  for (const WindowMailbox::Event& e : input_.events) {
    if (e.isKey) {
      keys_.Key(e.key);
    } else {
      if (e.pointer.buttons & ~heldByUser_) replay_.UserActed();  // the user's own press: the replay hands over
      heldByUser_ = e.pointer.buttons;
      keys_.Pointer(e.pointer);
    }
  }
  if (input_.keyPressed) {
    replay_.UserActed();
    MachineUserActive();  // a resting figure wakes
  }
  if (input_.copyAsked) CopyPoints();
  if (input_.pictureLost) mustPresent_ = true;
  const bool wasPaused = MachinePaused();
  for (const bool step : input_.holds) {
    if (step)
      MachineStep();
    else
      MachinePause(!MachinePaused());
  }
  if (!input_.paceSteps.empty()) {
    uint32_t pace = MachinePace(), before = pace;
    for (const int8_t step : input_.paceSteps) {
      before = pace;
      pace = MachinePaceStep(step);
    }
    // Full speed is the fastest; the slowest shows as a slower press that
    // changed nothing.
    ShowMessage(PaceMessage(pace, pace == 0, input_.paceSteps.back() < 0 && pace == before), "pace");
  }
  if (MachinePaused() != wasPaused)
    ShowMessage(MachinePaused() ? "Paused: . draws one dot, P goes on" : "Drawing again", "pace");
  if (!input_.paceSteps.empty() || !input_.holds.empty()) display_.ShowPace(MachinePace(), MachinePaused());
  for (unsigned i = 0; i < input_.saves; ++i) {  // each press a file, even two in one turn
    std::vector<uint8_t> drawing(PicturePixels);
    MachineCopyDrawing(drawing.data());
    saver_.Save(std::move(drawing), std::time(nullptr), PointsText(figure_.Points()));
  }
  for (unsigned i = 0; i < input_.records; ++i) recorder_.Toggle(NowUs(), std::time(nullptr));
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
  WindowMailbox& mail = display_.Mailbox();
  if (mail.HasNews()) TakeInput();
  recorder_.Turn(activity, NowUs(), MachinePace() == 0);
  figure_.Turn(doing_);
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
  bool stepped = keys_.Advance(static_cast<uint64_t>(now / 1000));
  PresentIfDue(now);
  // Wait until the machine's time, presenting at each refresh meanwhile;
  // input, and a held arrow's next step, end the wait.
  while (now < untilNs && !mail.HasNews() && !stepped) {
    int64_t wake = untilNs;
    if (PictureChanged()) wake = std::min(wake, std::max(lastFrameNs_ + display_.RefreshNs(), now + RetryPresentNs));
    if (const uint64_t step = keys_.NextStepUs(); step != NoStepUs)
      wake = std::min(wake, static_cast<int64_t>(step) * 1000);
    mail.WaitForNews(wake);
    now = MonotonicNs();
    stepped = keys_.Advance(static_cast<uint64_t>(now / 1000));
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
  display_.Stop();            // window, audio device and window system closed
  saver_.Finish();            // the pictures asked for are written
  recorder_.Finish(NowUs());  // and the recording going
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

void SdlAskRecording() {
  if (host != nullptr) host->Display().Mailbox().RecordAsked();
}

uint64_t SdlRecordingFramesLeftOut() { return host != nullptr ? host->Recording().FramesLeftOut() : 0; }

void SdlPushLeftButton(bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}
