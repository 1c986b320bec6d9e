// Both sides of the pointer's mailbox.
#include "hosts/sdl/pointer_mailbox.h"

#include <chrono>

PointerMailbox::Input PointerMailbox::Take() {
  std::lock_guard lock(m_);
  Input in = in_;
  in.buttons = static_cast<uint16_t>(in_.held | in_.buttons);
  in_.moved = false;
  in_.buttons = 0;  // the presses since this take
  in_.closeAsked = in_.pictureLost = false;
  seen_ = news_.load(std::memory_order_relaxed);
  return in;
}

void PointerMailbox::WaitForNews(int64_t untilNs) {
  std::unique_lock lock(m_);
  cv_.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(untilNs)),
                 [this] { return news_.load(std::memory_order_relaxed) != seen_; });
}

void PointerMailbox::AskWarp(int x, int y) {
  std::lock_guard lock(m_);
  ++warpAsked_;
  warpX_ = x;
  warpY_ = y;
  in_.moved = false;  // motion read so far shows where the pointer was before
}

template <class Change>
void PointerMailbox::Post(Change change) {
  {
    std::lock_guard lock(m_);
    if (!change()) return;
    news_.fetch_add(1, std::memory_order_release);
  }
  cv_.notify_all();
}

void PointerMailbox::PointerAt(int x, int y) {
  Post([&] {
    if (warpMade_ != warpAsked_) return false;  // the program has moved the cursor since this motion
    in_.moved = true;
    in_.x = x;
    in_.y = y;
    return true;
  });
}

void PointerMailbox::ButtonChanged(uint16_t bit, bool down) {
  Post([&] {
    if (down) {
      in_.held |= bit;
      in_.buttons |= bit;  // pressed since the last take
    } else {
      in_.held &= static_cast<uint16_t>(~bit);
    }
    return true;
  });
}

void PointerMailbox::CloseAsked() {
  Post([&] { return in_.closeAsked = true; });
}

void PointerMailbox::PictureLost() {
  Post([&] { return in_.pictureLost = true; });
}

bool PointerMailbox::WarpWanted(uint64_t& ticket, int& x, int& y) {
  std::lock_guard lock(m_);
  if (warpMade_ == warpAsked_) return false;
  ticket = warpAsked_;
  x = warpX_;
  y = warpY_;
  return true;
}

void PointerMailbox::WarpMade(uint64_t ticket) {
  std::lock_guard lock(m_);
  warpMade_ = ticket;
}
