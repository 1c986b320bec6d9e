// The display thread's loop and its side of the link to the program's thread.
#include "hosts/sdl/display_thread.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "hosts/common/monotonic.h"
#include "hosts/common/quiet_stderr.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/common/terminal.h"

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

// The X server gone, or an X request failing (the window destroyed by
// another client): Xlib would print and exit() from inside the event pump
// while the program's thread still runs. End at once instead, terminal reset.
int DisplayLost(void*) {
  RestoreTerminal();
  _exit(1);
}

struct XErrorReport {  // Xlib's XErrorEvent, as far as it is read here
  int type;
  void* display;
  unsigned long resource, serial;
  unsigned char code, request, minor;
};

int RequestFailed(void*, XErrorReport* e) {
  // SDL wakes its event wait by sending an event to the window; one still
  // on its way when the window is closed comes back as BadWindow. Harmless.
  constexpr unsigned char SendEventRequest = 25, BadWindowError = 3;
  if (e->request == SendEventRequest && e->code == BadWindowError) return 0;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "velmor: the window system refused request %u.%u (error %u)\n",
                              e->request, e->minor, e->code);
  if (n > 0) (void)!::write(STDERR_FILENO, line, static_cast<size_t>(std::min<int>(n, sizeof line - 1)));
  RestoreTerminal();
  _exit(1);
}

using RequestHandler = int (*)(void*, XErrorReport*);
using SetRequestHandler = RequestHandler (*)(RequestHandler);

// Before SDL starts: SDL restores, when it shuts down, the handler it found,
// so that one must be ours too, not Xlib's print-and-exit.
void HandleX11ErrorsFromTheStart() {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  if (x11 == nullptr) return;
  if (auto set = reinterpret_cast<SetRequestHandler>(dlsym(x11, "XSetErrorHandler"))) set(RequestFailed);
}

void WatchX11Connection() {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  using IoHandler = int (*)(void*);
  using SetIoHandler = IoHandler (*)(IoHandler);
  using Handler = int (*)(void*, XErrorReport*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetIoHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(DisplayLost);
  // SDL puts its own handler in place around the requests it expects to fail
  // and restores this one afterwards.
  if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"))) set(RequestFailed);
}

}  // namespace

// ---- program's thread ----

bool DisplayThread::Start() {
  std::unique_lock lock(m_);
  if (!started_ && !thread_.joinable()) {
    thread_ = std::thread([this] { Run(); });
    programCv_.wait(lock, [this] { return started_; });
  }
  return videoUp_;
}

// Pushes the event that ends the display thread's wait. Requests call it with
// m_ held, so the display thread acts on a request (and may quit SDL) only
// once the push is over; it never holds an SDL lock while taking m_.
void DisplayThread::Wake() {
  displayCv_.notify_one();
  if (wakeEvent_ == 0 || wakeEvent_ == static_cast<uint32_t>(-1)) return;
  SDL_Event e{};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
}

bool DisplayThread::OpenWindow() {
  if (!Start()) return false;
  std::unique_lock lock(m_);
  askOpen_ = true;
  const uint64_t ticket = ++requests_;
  Wake();
  programCv_.wait(lock, [&] { return replies_ >= ticket; });
  windowOpen_ = opened_;
  return opened_;
}

void DisplayThread::CloseWindow() {
  if (!videoUp_ || !windowOpen_) return;
  std::unique_lock lock(m_);
  askClose_ = true;
  const uint64_t ticket = ++requests_;
  Wake();
  programCv_.wait(lock, [&] { return replies_ >= ticket; });
  windowOpen_ = false;
}

void DisplayThread::Stop() {
  if (!thread_.joinable()) return;
  if (videoUp_) {
    std::lock_guard lock(m_);
    askStop_ = true;
    ++requests_;
    Wake();
  }
  thread_.join();
  windowOpen_ = false;
}

void DisplayThread::PostFrame() {
  frameReady_.store(true, std::memory_order_release);
  Wake();
}

void DisplayThread::MovePointer(int x, int y) {
  if (!windowOpen_) return;
  std::lock_guard lock(m_);
  ++warpAsked_;
  warpX_ = x;
  warpY_ = y;
  moved_ = false;  // motion read so far shows where the pointer was before
  Wake();
}

DisplayThread::Input DisplayThread::TakeInput() {
  std::lock_guard lock(m_);
  Input in;
  in.moved = moved_;
  in.x = x_;
  in.y = y_;
  in.buttons = held_ | pressed_;
  in.held = held_;
  in.closeAsked = closeAsked_;
  in.pictureLost = pictureLost_;
  moved_ = false;
  pressed_ = 0;
  closeAsked_ = pictureLost_ = false;
  seen_ = news_.load(std::memory_order_relaxed);
  return in;
}

void DisplayThread::WaitForNews(int64_t untilNs) {
  std::unique_lock lock(m_);
  programCv_.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(untilNs)),
                        [this] { return news_.load(std::memory_order_relaxed) != seen_; });
}

SdlHostCounters DisplayThread::Counters() {
  std::lock_guard lock(m_);
  return counters_;
}

void DisplayThread::ResetCounters() {
  std::lock_guard lock(m_);
  counters_ = SdlHostCounters{};
  lastPresentNs_ = 0;
}

// ---- display thread ----

void DisplayThread::PointerAt(int x, int y) {
  {
    std::lock_guard lock(m_);
    if (warpDone_ != warpAsked_) return;  // the program has moved the cursor since this motion
    moved_ = true;
    x_ = x;
    y_ = y;
    news_.fetch_add(1, std::memory_order_release);
  }
  programCv_.notify_all();
}

void DisplayThread::ButtonChanged(uint16_t bit, bool down) {
  {
    std::lock_guard lock(m_);
    if (down) {
      held_ |= bit;
      pressed_ |= bit;  // a press and release between two polls is still seen by one
    } else {
      held_ &= static_cast<uint16_t>(~bit);
    }
    news_.fetch_add(1, std::memory_order_release);
  }
  programCv_.notify_all();
}

void DisplayThread::CloseAsked() {
  {
    std::lock_guard lock(m_);
    closeAsked_ = true;
    news_.fetch_add(1, std::memory_order_release);
  }
  programCv_.notify_all();
}

void DisplayThread::PictureLost() {
  {
    std::lock_guard lock(m_);
    pictureLost_ = true;
    news_.fetch_add(1, std::memory_order_release);
  }
  programCv_.notify_all();
}

bool DisplayThread::StartVideo() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the terminal's handlers end the process
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");        // a present never waits for the display
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  ChooseVideoDrivers();
  HandleX11ErrorsFromTheStart();
  bool up;
  {
    QuietStderr quiet;  // no display: probing libraries complain there
    up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (up && SDL_GetNumVideoDisplays() < 1) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    up = false;
  }
  if (!up) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) WatchX11Connection();
  SDL_StopTextInput();
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP, SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_MOUSEWHEEL})
    SDL_EventState(type, SDL_IGNORE);
  wakeEvent_ = SDL_RegisterEvents(1);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    refreshNs_ = std::max(MaxRefreshNs, int64_t{1'000'000'000} / mode.refresh_rate);
  return true;
}

void DisplayThread::Reply() {
  ++replies_;
  programCv_.notify_all();
}

// The stretch since fromNs in which the window system's events went unread.
void DisplayThread::Busy(int64_t fromNs) {
  const int64_t span = MonotonicNs() - fromNs;
  std::lock_guard lock(m_);
  counters_.widestPumpGapNs = std::max(counters_.widestPumpGapNs, span);
}

void DisplayThread::Presented(int64_t fromNs, int64_t toNs) {
  std::lock_guard lock(m_);
  if (lastPresentNs_ != 0) counters_.widestPresentGapNs = std::max(counters_.widestPresentGapNs, toNs - lastPresentNs_);
  lastPresentNs_ = toNs;
  ++counters_.presents;
  counters_.presentNs += toNs - fromNs;
}

void DisplayThread::Run() {
  const bool up = StartVideo();
  {
    std::lock_guard lock(m_);
    videoUp_ = up;
    started_ = true;
  }
  programCv_.notify_all();
  if (!up) return;
  for (;;) {
    int64_t busyFrom = MonotonicNs();
    bool open = false, close = false, stop = false, warp = false;
    uint64_t warpTicket = 0;
    int wx = 0, wy = 0;
    {
      std::lock_guard lock(m_);
      std::swap(open, askOpen_);
      std::swap(close, askClose_);
      std::swap(stop, askStop_);
      if (warpDone_ != warpAsked_) {
        warp = true;
        warpTicket = warpAsked_;
        wx = warpX_;
        wy = warpY_;
      }
    }
    if (stop) {
      window_.Close();
      CloseSpeaker();
      SDL_Quit();
      std::lock_guard lock(m_);
      Reply();
      return;
    }
    if (close) window_.Close();
    if (open) {
      const bool ok = window_.Open();
      if (ok) OpenSpeaker();
      std::lock_guard lock(m_);
      opened_ = ok;
    }
    if (open || close) {
      std::lock_guard lock(m_);
      Reply();
      busyFrom = MonotonicNs();  // opening is not a pause in reading a running window's events
    }
    if (warp) {
      window_.MoveHostPointer(wx, wy);
      std::lock_guard lock(m_);
      warpDone_ = warpTicket;
    }
    if (frameReady_.load(std::memory_order_acquire)) {
      const int64_t from = MonotonicNs();
      window_.Upload(frame_);
      frameReady_.store(false, std::memory_order_release);  // the program may compose the next one
      window_.Render();
      Presented(from, MonotonicNs());
    } else if (window_.IsOpen() && window_.NeedsRepaint()) {
      window_.Render();
    }
    Busy(busyFrom);
    if (!window_.IsOpen()) {
      // No window, no events to read: sleep until the program asks for something.
      std::unique_lock lock(m_);
      displayCv_.wait(lock, [this] { return askOpen_ || askClose_ || askStop_; });
      continue;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, EventWaitMs)) {
      window_.Handle(e);
      while (SDL_PollEvent(&e)) window_.Handle(e);
    }
    std::lock_guard lock(m_);
    ++counters_.pumps;
  }
}
