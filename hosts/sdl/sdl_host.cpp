// The real backend's host on the program's thread: takes pointer input from
// the display thread (a single atomic load per host poll when nothing is
// new), hands it a snapshot of the visible picture when the picture changed
// and a refresh has passed, lets an idle polling loop sleep until input
// comes, delays that keep the cursor live, the time of day, the speaker,
// the terminal, and the end of the process.
#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "hosts/common/monotonic.h"
#include "hosts/common/terminal.h"
#include "hosts/sdl/display_thread.h"
#include "hosts/sdl/sdl_audio.h"
#include "machine/host.h"

namespace {

constexpr int MaxPollInterval = 16384;  // mouse polls between host polls while drawing (about 45 µs here)
// An idle polling loop sleeps until input comes; with none, it looks again
// after 1 ms, then after ever longer waits up to this (ms), since input wakes
// it at once anyway.
constexpr int MaxIdleWaitMs = 16;

class SdlHost final : public Host {
 public:
  bool DisplayPresent() override { return display_.Start(); }
  bool OpenWindow() override;
  void CloseWindow() override { display_.CloseWindow(); }
  void Poll() override;
  int PollInterval() const override { return interval_; }
  void CursorMoved(int x, int y) override { display_.MovePointer(x, y); }
  void Delay(uint32_t milliseconds) override;
  TimeOfDay Clock() override;
  void Tone(uint16_t, uint32_t period) override { SpeakerTone(period); }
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

  void Stop() { display_.Stop(); }
  DisplayThread& Display() { return display_; }

 private:
  void TakeInput();
  bool PictureChanged() const { return mustPresent_ || MachinePictureChanged(); }
  void PresentIfDue(int64_t now);

  DisplayThread display_;
  int interval_ = 1;
  int idleWaitMs_ = 1;
  bool delayed_ = false;  // a delay ran since the last poll
  bool mustPresent_ = true;  // a new window, or its picture lost: present even if unchanged
  bool releaseDue_ = false;  // a press reported after its release: the next poll releases it
  int64_t lastFrameNs_ = 0;
};

bool SdlHost::OpenWindow() {
  if (!display_.OpenWindow()) return false;
  mustPresent_ = true;
  lastFrameNs_ = 0;
  return true;
}

void SdlHost::TakeInput() {
  const PointerMailbox::Input in = display_.Mailbox().Take();
  if (in.moved) MachinePointerAt(in.x, in.y);
  MachineButtons(in.buttons);
  releaseDue_ = in.buttons != in.held;
  if (in.pictureLost) mustPresent_ = true;
  if (in.closeAsked) MachineWindowClosed();
}

void SdlHost::PresentIfDue(int64_t now) {
  if (!PictureChanged() || now - lastFrameNs_ < display_.RefreshNs() || !display_.FrameSlotFree()) return;
  lastFrameNs_ = now;
  mustPresent_ = false;
  MachineTakePicture(display_.FrameSlot());
  display_.PostFrame();
}

void SdlHost::Poll() {
  const bool touched = MachineDrewSinceLastAsked();
  // A poll after a poll with nothing drawn and no delay between: an idle
  // polling loop. It may sleep until input comes, and its next mouse poll
  // comes straight to the host; a drawing loop comes less often and never sleeps.
  const bool idle = !touched && !delayed_;
  delayed_ = false;
  interval_ = idle ? 1 : std::min(interval_ * 2, MaxPollInterval);
  if (releaseDue_ || display_.Mailbox().HasNews()) TakeInput();
  if (!display_.WindowOpen()) {
    if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  int64_t now = MonotonicNs();
  PresentIfDue(now);
  if (!idle) {
    idleWaitMs_ = 1;
    return;
  }
  int64_t until = now + int64_t{idleWaitMs_} * 1'000'000;
  if (PictureChanged()) {
    // A snapshot waits its turn; past its turn, the display thread is still
    // busy with the last one: look again shortly.
    until = std::max(std::min(until, lastFrameNs_ + display_.RefreshNs()), now + 500'000);
  }
  display_.Mailbox().WaitForNews(until);
  if (display_.Mailbox().HasNews()) {
    TakeInput();
    idleWaitMs_ = 1;
  } else {
    idleWaitMs_ = std::min(idleWaitMs_ * 2, MaxIdleWaitMs);
  }
  PresentIfDue(MonotonicNs());
}

void SdlHost::Delay(uint32_t milliseconds) {
  const int64_t deadline = MonotonicNs() + int64_t{milliseconds} * 1'000'000;
  MachineDrewSinceLastAsked();
  delayed_ = true;
  interval_ = 1;
  for (;;) {
    // The cursor follows the pointer during the delay, at most once a refresh.
    if (releaseDue_ || display_.Mailbox().HasNews()) TakeInput();
    int64_t now = MonotonicNs();
    if (display_.WindowOpen()) {
      PresentIfDue(now);
      now = MonotonicNs();
    }
    if (now >= deadline) break;
    int64_t until = deadline;
    if (display_.WindowOpen() && PictureChanged()) until = std::min(until, lastFrameNs_ + display_.RefreshNs());
    if (display_.WindowOpen()) {
      display_.Mailbox().WaitForNews(std::max(until, now + 100'000));
    } else {
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(until)));
    }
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
