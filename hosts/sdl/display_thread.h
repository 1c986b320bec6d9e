// The display thread: everything the real backend does with the window
// system runs here (video start-up, the window, its events, rendering and
// presenting, the audio device's opening), so the program's thread never
// waits for the window system. The program's thread talks to it through the
// calls below: requests it answers, one frame slot, and the pointer's input,
// which it reads cheaply and can wait for.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "machine/picture.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_window.h"

class DisplayThread final : private PointerSink {
 public:
  DisplayThread() : window_(*this) {}

  // ---- called from the program's thread ----
  // Starts the thread and the video subsystem once; true when a windowing
  // system with a display answered.
  bool Start();
  bool OpenWindow();
  void CloseWindow();
  // Closes everything and ends the thread; the process may end afterwards.
  void Stop();
  bool WindowOpen() const { return windowOpen_; }
  int64_t RefreshNs() const { return refreshNs_; }

  // The frame slot: free once the display thread has taken the last frame.
  bool FrameSlotFree() const { return !frameReady_.load(std::memory_order_acquire); }
  uint8_t* FrameSlot() { return frame_; }
  void PostFrame();

  // The program moved the cursor to picture pixel (x, y). Pointer motion read
  // before the host pointer has followed is dropped.
  void MovePointer(int x, int y);

  struct Input {
    bool moved = false;
    int x = 0, y = 0;       // picture pixels
    uint16_t buttons = 0;   // held now, or pressed since the last take
    uint16_t held = 0;      // held now
    bool closeAsked = false;
    bool pictureLost = false;  // send the picture again, changed or not
  };
  // Something new since the last TakeInput: a single atomic load.
  bool HasNews() const { return news_.load(std::memory_order_acquire) != seen_; }
  Input TakeInput();
  // Blocks until there is news or the clock passes untilNs.
  void WaitForNews(int64_t untilNs);

  SdlHostCounters Counters();
  void ResetCounters();

 private:
  void Run();
  bool StartVideo();
  void Wake();  // ends the display thread's wait for events
  void Reply();
  void Busy(int64_t fromNs);  // the thread did something other than wait for events
  void Presented(int64_t fromNs, int64_t toNs);

  // PointerSink, on the display thread.
  void PointerAt(int x, int y) override;
  void ButtonChanged(uint16_t bit, bool down) override;
  void CloseAsked() override;
  void PictureLost() override;

  PictureWindow window_;  // display thread only
  std::thread thread_;

  std::mutex m_;
  std::condition_variable programCv_;  // the program waits for news and replies
  std::condition_variable displayCv_;  // the display thread waits for requests while no window is open
  bool started_ = false, videoUp_ = false;
  uint32_t wakeEvent_ = 0;
  // Requests, each answered by a reply.
  bool askOpen_ = false, askClose_ = false, askStop_ = false;
  bool opened_ = false;
  uint64_t requests_ = 0, replies_ = 0;
  bool windowOpen_ = false;  // as the program's thread sees it
  int64_t refreshNs_ = 16'666'667;
  // Pointer input, written by the display thread.
  std::atomic<uint32_t> news_{0};
  uint32_t seen_ = 0;  // program's thread only
  bool moved_ = false;
  int x_ = 0, y_ = 0;
  uint16_t held_ = 0, pressed_ = 0;
  bool closeAsked_ = false, pictureLost_ = false;
  // Warps: asked by the program, done (or refused) by the display thread.
  uint64_t warpAsked_ = 0, warpDone_ = 0;
  int warpX_ = 0, warpY_ = 0;
  // The frame slot.
  std::atomic<bool> frameReady_{false};
  uint8_t frame_[PictureWidth * PictureHeight] = {};
  // Counters, under m_.
  SdlHostCounters counters_;
  int64_t lastPresentNs_ = 0;
};
