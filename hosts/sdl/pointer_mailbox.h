// The window's input on its way from the display thread to the program's:
// where the pointer is, what its buttons hold (and what was pressed since the
// last look, so a press and release between two polls is still seen once),
// the window's close request, and the program's own cursor moves, which the
// display thread carries out. The program's thread finds out whether anything
// is new with one atomic load, and can wait for news.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "hosts/sdl/sdl_window.h"

class PointerMailbox final : public PointerSink {
 public:
  struct Input {
    bool moved = false;
    int x = 0, y = 0;          // picture pixels
    uint16_t buttons = 0;      // held now, or pressed since the last take
    uint16_t held = 0;         // held now
    bool closeAsked = false;
    bool pictureLost = false;  // send the picture again, changed or not
  };

  // ---- the program's thread ----
  bool HasNews() const { return news_.load(std::memory_order_acquire) != seen_; }
  Input Take();
  void WaitForNews(int64_t untilNs);  // until there is news or the monotonic clock passes untilNs
  // The program moved the cursor to picture pixel (x, y): motion read before
  // the host pointer follows is dropped.
  void AskWarp(int x, int y);

  // ---- the display thread ----
  void PointerAt(int x, int y) override;
  void ButtonChanged(uint16_t bit, bool down) override;
  void CloseAsked() override;
  void PictureLost() override;
  // A warp the program asked for and the display thread has not made yet.
  bool WarpWanted(uint64_t& ticket, int& x, int& y);
  void WarpMade(uint64_t ticket);

 private:
  template <class Change>
  void Post(Change change);

  std::mutex m_;
  std::condition_variable cv_;
  std::atomic<uint32_t> news_{0};
  uint32_t seen_ = 0;  // the program's thread only
  Input in_;
  uint64_t warpAsked_ = 0, warpMade_ = 0;
  int warpX_ = 0, warpY_ = 0;
};
