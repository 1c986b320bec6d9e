// The display thread: everything the desktop host does with the window
// system runs here (video start-up, the window, its events, rendering and
// presenting; it starts the audio device's opening, which runs on a thread
// of its own), so the program's thread never waits for it. The program's thread talks to it through requests it
// answers (open, close, stop), one frame slot, and the window's mailbox.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "hosts/sdl/bench_hooks.h"
#include "hosts/sdl/sdl_window.h"
#include "hosts/sdl/window_mailbox.h"
#include "machine/picture.h"

class DisplayThread final {
 public:
  DisplayThread() : window_(mailbox_) {}

  // ---- called from the program's thread ----
  // Starts the thread and the video subsystem once; true when a windowing
  // system with a display answered.
  bool Start();
  bool OpenWindow();
  void CloseWindow();
  // Closes everything and ends the thread; the process may end afterwards.
  void Stop();
  bool WindowOpen() const { return windowOpen_; }
  const char* RendererName() const { return rendererName_.load(std::memory_order_acquire); }
  int64_t RefreshNs() const { return refreshNs_; }

  // The frame slot: free once the display thread has taken the last frame.
  bool FrameSlotFree() const { return !frameReady_.load(std::memory_order_acquire); }
  uint8_t* FrameSlot() { return frame_; }
  void PostFrame();

  // The program moved the cursor to picture pixel (x, y).
  void MovePointer(int x, int y);
  // The drawing's pace now in force (dots a second, 0 full) and whether it is paused, for the title.
  void ShowPace(uint32_t dotsPerSecond, bool paused = false);
  // Text for the clipboard (the display thread sets it: SDL's clipboard belongs to the video thread).
  void CopyText(std::string text);
  WindowMailbox& Mailbox() { return mailbox_; }

  SdlHostCounters Counters() const;
  void ResetCounters();

 private:
  enum Request : unsigned { AskOpen = 1, AskClose = 2, AskStop = 4 };
  // Posts a request and, unless it is Stop, waits for its answer.
  void Ask(Request r);
  void Run();
  bool StartVideo();
  void Wake();  // ends the display thread's wait for events
  void Answer();
  void Presented(int64_t fromNs, int64_t toNs);
  void ReadPointerEvents();  // display thread, between bands of a frame

  WindowMailbox mailbox_;
  PictureWindow window_;      // display thread only
  int64_t busyFromNs_ = 0;    // display thread only: when it last read the window system's events
  uint32_t titlePace_ = 0;    // display thread only: the pace the window's title says
  bool titlePaused_ = false;  // and whether it says paused
  std::thread thread_;

  std::mutex m_;
  std::condition_variable answered_;  // the program waits for start-up and answers
  std::condition_variable asked_;     // the display thread waits for requests while no window is open
  bool started_ = false, videoUp_ = false;
  uint32_t wakeEvent_ = 0;
  unsigned pending_ = 0;  // Request bits
  bool opened_ = false;
  uint64_t asks_ = 0, answers_ = 0;
  bool windowOpen_ = false;  // as the program's thread sees it
  int64_t refreshNs_ = 16'666'667;
  std::atomic<const char*> rendererName_{""};

  std::atomic<uint32_t> pace_{0};  // the pace to show, from the program's thread
  std::atomic<bool> paused_{false};
  std::string copyText_;  // under m_: text for the clipboard, set at the next pass
  bool copyAsked_ = false;
  std::atomic<bool> frameReady_{false};
  uint8_t frame_[PicturePixels] = {};

  // For the benchmark; written by the display thread alone, without a lock.
  struct {
    std::atomic<uint64_t> presents{0}, pumps{0};
    std::atomic<int64_t> widestPresentGapNs{0}, presentNs{0}, widestPumpGapNs{0}, lastPresentNs{0};
  } counters_;
};
