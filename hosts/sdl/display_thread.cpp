// The display thread's loop and its side of the link to the program's thread.
#include "hosts/sdl/display_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "hosts/sdl/monotonic.h"
#include "hosts/sdl/pace_title.h"
#include "hosts/sdl/quiet_stderr.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/terminal.h"
#include "hosts/sdl/window_identity.h"
#include "hosts/sdl/window_messages.h"
#include "hosts/sdl/x11_guard.h"

namespace {

constexpr int64_t MaxRefreshNs = 16'666'667;  // present at most 60 times a second
constexpr int EventWaitMs = 100;              // the display thread's longest sleep with nothing to do

// Only a windowing system counts as a display: SDL's stand-ins that draw
// into memory are left out unless the user names a driver.
void ChooseVideoDrivers() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && asked[0] != '\0') return;
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  if (!list.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
}

// One line on standard error, in the desktop's words, when no window can be
// had: what could not be opened, why, and what to try. The program's own
// refusal line follows on the console.
void SayWhyNoDisplay(const std::string& sdlError) {
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const auto set = [](const char* v) { return v != nullptr && v[0] != '\0'; };
  std::string line;
  if (set(asked) && std::strstr(asked, "wayland") != nullptr) {
    line = "velmor: no Wayland compositor answers" + std::string(set(wayland) ? " on " + std::string(wayland) : "") +
           " (SDL_VIDEODRIVER=" + asked + "); start velmor in a Wayland session, or unset SDL_VIDEODRIVER to use X11";
  } else if (!set(display) && !set(wayland)) {
    line = "velmor: no display: DISPLAY and WAYLAND_DISPLAY are unset; run it on a desktop";
  } else {
    line = "velmor: cannot open the display " + std::string(set(display) ? display : wayland) +
           (sdlError.empty() ? std::string() : ": " + sdlError) + "; check that the desktop session is running";
  }
  line += '\n';
  SayOnStderr(line);
}

void Raise(std::atomic<int64_t>& widest, int64_t value) {  // single writer
  if (value > widest.load(std::memory_order_relaxed)) widest.store(value, std::memory_order_relaxed);
}

}  // namespace

// ---- program's thread ----

bool DisplayThread::Start() {
  std::unique_lock lock(m_);
  if (!started_ && !thread_.joinable()) {
    NameWindowClass();  // sets the environment: before any thread of ours reads it
    thread_ = std::thread([this] { Run(); });
    answered_.wait(lock, [this] { return started_; });
    if (videoUp_)
      SetMessageWake([this] {
        std::lock_guard wakeLock(m_);
        Wake();
      });
  }
  return videoUp_;
}

// Pushes the event that ends the display thread's wait. Requests call it with
// m_ held, so the display thread acts on a request (and may quit SDL) only
// once the push is over; it never holds an SDL lock while taking m_.
void DisplayThread::Wake() {
  asked_.notify_one();
  if (wakeEvent_ == 0 || wakeEvent_ == static_cast<uint32_t>(-1)) return;
  SDL_Event e{};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
}

void DisplayThread::Ask(Request r) {
  std::unique_lock lock(m_);
  pending_ |= r;
  const uint64_t ticket = ++asks_;
  Wake();
  if (r != AskStop) answered_.wait(lock, [&] { return answers_ >= ticket; });
}

bool DisplayThread::OpenWindow() {
  if (!Start()) return false;
  Ask(AskOpen);
  windowOpen_ = opened_;
  return opened_;
}

void DisplayThread::CloseWindow() {
  if (!videoUp_ || !windowOpen_) return;
  Ask(AskClose);
  windowOpen_ = false;
}

void DisplayThread::Stop() {
  if (!thread_.joinable()) return;
  SetMessageWake({});  // a message shown from now on has no window to wake
  if (videoUp_) Ask(AskStop);
  thread_.join();
  windowOpen_ = false;
}

void DisplayThread::PostFrame() {
  frameReady_.store(true, std::memory_order_release);
  std::lock_guard lock(m_);
  Wake();
}

void DisplayThread::MovePointer(int x, int y) {
  if (!windowOpen_) return;
  mailbox_.AskWarp(x, y);
  std::lock_guard lock(m_);
  Wake();
}

void DisplayThread::CopyText(std::string text) {
  std::lock_guard lock(m_);
  copyText_ = std::move(text);
  copyAsked_ = true;
  Wake();
}

void DisplayThread::ShowPace(uint32_t dotsPerSecond, bool paused) {
  paused_.store(paused, std::memory_order_relaxed);
  pace_.store(dotsPerSecond, std::memory_order_release);
  std::lock_guard lock(m_);
  Wake();
}

SdlHostCounters DisplayThread::Counters() const {
  SdlHostCounters c;
  c.presents = counters_.presents.load(std::memory_order_relaxed);
  c.widestPresentGapNs = counters_.widestPresentGapNs.load(std::memory_order_relaxed);
  c.presentNs = counters_.presentNs.load(std::memory_order_relaxed);
  c.pumps = counters_.pumps.load(std::memory_order_relaxed);
  c.widestPumpGapNs = counters_.widestPumpGapNs.load(std::memory_order_relaxed);
  return c;
}

void DisplayThread::ResetCounters() {
  for (auto* a : {&counters_.presents, &counters_.pumps}) a->store(0, std::memory_order_relaxed);
  for (auto* a :
       {&counters_.widestPresentGapNs, &counters_.presentNs, &counters_.widestPumpGapNs, &counters_.lastPresentNs})
    a->store(0, std::memory_order_relaxed);
}

// ---- display thread ----

bool DisplayThread::StartVideo() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the terminal's handlers end the process
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");        // a present never waits for the display
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  ChooseVideoDrivers();
  GuardX11Requests();
  bool up;
  {
    QuietStderr quiet;  // no display: probing libraries complain there
    up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  std::string why = up ? "" : SDL_GetError();
  if (up && SDL_GetNumVideoDisplays() < 1) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    up = false;
    why = "it has no screen";
  }
  if (!up) {
    SayWhyNoDisplay(why);
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) GuardX11Connection();
  SDL_StopTextInput();
  // Keys stay on for the window's own keys and the pointer's (window_keys.h).
  for (Uint32 type : {SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_MOUSEWHEEL}) SDL_EventState(type, SDL_IGNORE);
  wakeEvent_ = SDL_RegisterEvents(1);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    refreshNs_ = std::max(MaxRefreshNs, int64_t{1'000'000'000} / mode.refresh_rate);
  return true;
}

void DisplayThread::Answer() {  // with m_ held
  ++answers_;
  answered_.notify_all();
}

void DisplayThread::Presented(int64_t fromNs, int64_t toNs) {
  const int64_t last = counters_.lastPresentNs.load(std::memory_order_relaxed);
  if (last != 0) Raise(counters_.widestPresentGapNs, toNs - last);
  counters_.lastPresentNs.store(toNs, std::memory_order_relaxed);
  counters_.presents.fetch_add(1, std::memory_order_relaxed);
  counters_.presentNs.fetch_add(toNs - fromNs, std::memory_order_relaxed);
}

void DisplayThread::Run() {
  const bool up = StartVideo();
  {
    std::lock_guard lock(m_);
    videoUp_ = up;
    started_ = true;
  }
  answered_.notify_all();
  if (!up) return;
  for (;;) {
    busyFromNs_ = MonotonicNs();
    unsigned asked;
    {
      std::lock_guard lock(m_);
      asked = std::exchange(pending_, 0u);
    }
    if (asked & AskStop) {
      window_.Close();
      CloseSpeaker();
      SDL_Quit();
      std::lock_guard lock(m_);
      Answer();
      return;
    }
    if (asked & AskClose) {
      window_.Close();
      rendererName_.store("", std::memory_order_release);
    }
    if (asked & AskOpen) {
      const bool ok = window_.Open();
      if (ok) OpenSpeaker();  // returns at once: the device opens on its own thread
      rendererName_.store(window_.RendererName(), std::memory_order_release);
      std::lock_guard lock(m_);
      opened_ = ok;
    }
    if (asked & (AskOpen | AskClose)) {
      std::lock_guard lock(m_);
      Answer();
      busyFromNs_ = MonotonicNs();  // opening is not a pause in reading a running window's events
    }
    std::string copy;
    bool copying = false;
    {
      std::lock_guard lock(m_);
      copying = std::exchange(copyAsked_, false);
      if (copying) copy = std::move(copyText_);
    }
    if (copying) SDL_SetClipboardText(copy.c_str());  // the window serves it while it lives
    const uint32_t pace = pace_.load(std::memory_order_acquire);
    const bool paused = paused_.load(std::memory_order_relaxed);
    if (pace != titlePace_ || paused != titlePaused_) {
      titlePace_ = pace;
      titlePaused_ = paused;
      window_.SetTitle(PaceTitle(pace, paused));  // kept for a window opened later, too
    }
    int64_t messageChangeMs = -1;
    window_.SetMessage(MessageNow(MonotonicNs() / 1'000'000, messageChangeMs));
    uint64_t warpTicket;
    int wx, wy;
    if (mailbox_.WarpWanted(warpTicket, wx, wy)) {
      window_.MoveHostPointer(wx, wy);
      mailbox_.WarpMade(warpTicket);
    }
    if (frameReady_.load(std::memory_order_acquire)) {
      const int64_t from = MonotonicNs();
      window_.Upload(frame_, [this] { ReadPointerEvents(); });
      frameReady_.store(false, std::memory_order_release);  // the program may compose the next one
      window_.Render();
      Presented(from, MonotonicNs());
    } else if (window_.IsOpen() && window_.NeedsRepaint()) {
      window_.Render();
    }
    Raise(counters_.widestPumpGapNs, MonotonicNs() - busyFromNs_);
    if (!window_.IsOpen()) {
      // No window, no events to read: sleep until the program asks for something.
      std::unique_lock lock(m_);
      asked_.wait(lock, [this] { return pending_ != 0; });
      continue;
    }
    // A shown message's end wakes the thread, so it leaves on time.
    int waitMs = EventWaitMs;
    if (messageChangeMs >= 0)
      waitMs = static_cast<int>(std::clamp<int64_t>(messageChangeMs - MonotonicNs() / 1'000'000 + 1, 1, EventWaitMs));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, waitMs)) {
      window_.Handle(e);
      while (SDL_PollEvent(&e)) window_.Handle(e);
    }
    counters_.pumps.fetch_add(1, std::memory_order_relaxed);
  }
}

// In the middle of a frame: the window system's news read, and the
// pointer's events at the head of the queue handled at once. The first other
// event stops it (a resize must not come while the texture is being written,
// and a press after a resize is mapped by the new layout), and the loop takes
// the rest.
void DisplayThread::ReadPointerEvents() {
  const int64_t now = MonotonicNs();
  Raise(counters_.widestPumpGapNs, now - busyFromNs_);
  busyFromNs_ = now;
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && e.type >= SDL_MOUSEMOTION &&
         e.type <= SDL_MOUSEBUTTONUP && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
    window_.Handle(e);
  counters_.pumps.fetch_add(1, std::memory_order_relaxed);
}
