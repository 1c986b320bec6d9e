// The window's input on its way from the display thread to the program's:
// what the pointer did, in order, each stamped with the time the display
// thread read it (the host's monotonic clock, µs), and the pointer's keys
// among them, stamped the same way; the window's close request, the pace
// keys' steps, the pause and step keys, the Ctrl+S, Ctrl+R and Ctrl+C
// presses, and the program's own cursor
// moves, which the display thread carries out.
// The program's thread finds out whether anything is new with one atomic
// load, and can wait for news.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "hosts/sdl/sdl_window.h"
#include "machine/host.h"

class WindowMailbox final : public WindowInputSink {
 public:
  static constexpr size_t MaxEvents = 1024;   // beyond this, moves are merged into the last event
  static constexpr size_t MaxPaceSteps = 64;  // beyond this, steps are dropped (the pace is at an end by then)

  // What the pointer did, or a key that drives it.
  struct Event {
    bool isKey = false;
    PointerEvent pointer;
    KeyEvent key;
  };
  struct Input {
    std::vector<Event> events;  // in the order they happened
    bool closeAsked = false;
    bool pictureLost = false;       // send the picture again, changed or not
    std::vector<int8_t> paceSteps;  // -1 slower, +1 faster, in the order pressed
    unsigned saves = 0;             // Ctrl+S presses: a picture saved for each
    unsigned records = 0;           // Ctrl+R presses: a recording started or stopped for each
    std::vector<bool> holds;        // P (false) and `.` (true) presses, in order
    bool keyPressed = false;        // any key
    bool copyAsked = false;         // Ctrl+C
  };

  // ---- the program's thread ----
  bool HasNews() const { return news_.load(std::memory_order_acquire) != seen_; }
  // Everything new into `in` (its event list is reused, so taking allocates nothing).
  void Take(Input& in);
  void WaitForNews(int64_t untilNs);  // until there is news or the monotonic clock passes untilNs
  // The program moved the cursor to picture pixel (x, y): motion read before
  // the host pointer follows is dropped.
  void AskWarp(int x, int y);

  // ---- the display thread ----
  void PointerAt(int x, int y, bool touch) override;
  void ButtonChanged(uint16_t bit, bool down, bool touch) override;
  void CloseAsked() override;
  void PictureLost() override;
  void PaceAsked(int direction) override;
  void SaveAsked() override;
  void KeyChanged(PointerKey key, bool down, bool repeat, uint8_t mods) override;
  void RecordAsked() override;
  void HoldAsked(bool step) override;
  void KeyPressed() override;
  void CopyAsked() override;
  // A warp the program asked for and the display thread has not made yet.
  bool WarpWanted(uint64_t& ticket, int& x, int& y);
  void WarpMade(uint64_t ticket);

 private:
  template <class Change>
  void Post(Change change);
  void Add(bool move, bool touch);  // the pointer's state now, as an event
  void AddEvent(const Event& e);

  std::mutex m_;
  std::condition_variable cv_;
  std::atomic<uint32_t> news_{0};
  uint32_t seen_ = 0;  // the program's thread only
  Input in_;
  int x_ = 0, y_ = 0;  // the pointer, picture pixels
  uint16_t held_ = 0;  // its buttons
  bool lastWasMove_ = false;
  uint64_t warpAsked_ = 0, warpMade_ = 0;
  int warpX_ = 0, warpY_ = 0;
};
