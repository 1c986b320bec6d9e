// Both sides of the window's mailbox: what the user did in the window, on its
// way to the program's thread, and the program's cursor moves the other way.
#include "hosts/sdl/window_mailbox.h"

#include <chrono>
#include <utility>

#include "hosts/sdl/monotonic.h"

void WindowMailbox::Take(Input& in) {
  in.events.clear();
  in.paceSteps.clear();
  std::lock_guard lock(m_);
  std::swap(in.events, in_.events);
  std::swap(in.paceSteps, in_.paceSteps);
  in.saves = std::exchange(in_.saves, 0u);
  in.records = std::exchange(in_.records, 0u);
  in.holds.clear();
  std::swap(in.holds, in_.holds);
  in.keyPressed = std::exchange(in_.keyPressed, false);
  in.copyAsked = std::exchange(in_.copyAsked, false);
  in.closeAsked = std::exchange(in_.closeAsked, false);
  in.pictureLost = std::exchange(in_.pictureLost, false);
  lastWasMove_ = false;
  seen_ = news_.load(std::memory_order_relaxed);
}

void WindowMailbox::WaitForNews(int64_t untilNs) {
  std::unique_lock lock(m_);
  cv_.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(untilNs)),
                 [this] { return news_.load(std::memory_order_relaxed) != seen_; });
}

void WindowMailbox::AskWarp(int x, int y) {
  std::lock_guard lock(m_);
  ++warpAsked_;
  warpX_ = x;
  warpY_ = y;
}

template <class Change>
void WindowMailbox::Post(Change change) {
  {
    std::lock_guard lock(m_);
    if (!change()) return;
    news_.fetch_add(1, std::memory_order_release);
  }
  cv_.notify_all();
}

// With m_ held. Moves one after another are one event: only the last place counts.
void WindowMailbox::Add(bool move, bool touch) {
  Event e;
  e.pointer = PointerEvent{static_cast<uint64_t>(MonotonicNs() / 1000), x_, y_, held_, touch};
  if (move && lastWasMove_ && !in_.events.empty())
    in_.events.back() = e;
  else
    AddEvent(e);
  lastWasMove_ = move;
}

void WindowMailbox::AddEvent(const Event& e) {
  // The program has not looked for a long while: the pointer's state now
  // will do for its moves, but no key is lost (a release left out would hold
  // its button for good).
  if (in_.events.size() < MaxEvents || e.isKey || in_.events.back().isKey)
    in_.events.push_back(e);
  else
    in_.events.back() = e;
}

void WindowMailbox::PointerAt(int x, int y, bool touch) {
  Post([&] {
    if (warpMade_ != warpAsked_) return false;  // the program has moved the cursor since this motion
    x_ = x;
    y_ = y;
    Add(true, touch);
    return true;
  });
}

void WindowMailbox::ButtonChanged(uint16_t bit, bool down, bool touch) {
  Post([&] {
    held_ = static_cast<uint16_t>(down ? held_ | bit : held_ & ~bit);
    Add(false, touch);
    return true;
  });
}

void WindowMailbox::KeyChanged(PointerKey key, bool down, bool repeat, uint8_t mods) {
  Post([&] {
    Event e;
    e.isKey = true;
    e.key = KeyEvent{static_cast<uint64_t>(MonotonicNs() / 1000), key, down, repeat, mods};
    AddEvent(e);
    lastWasMove_ = false;  // a move after the key is not the one before it
    return true;
  });
}

void WindowMailbox::CloseAsked() {
  Post([&] { return in_.closeAsked = true; });
}

void WindowMailbox::PictureLost() {
  Post([&] { return in_.pictureLost = true; });
}

void WindowMailbox::PaceAsked(int direction) {
  Post([&] {
    if (in_.paceSteps.size() >= MaxPaceSteps) return false;
    in_.paceSteps.push_back(static_cast<int8_t>(direction < 0 ? -1 : 1));
    return true;
  });
}

void WindowMailbox::HoldAsked(bool step) {
  Post([&] {
    if (in_.holds.size() >= MaxPaceSteps) return false;
    in_.holds.push_back(step);
    return true;
  });
}

void WindowMailbox::CopyAsked() {
  Post([&] { return in_.copyAsked = true; });
}

void WindowMailbox::KeyPressed() {
  Post([&] { return in_.keyPressed = true; });
}

void WindowMailbox::SaveAsked() {
  Post([&] {
    ++in_.saves;
    return true;
  });
}

void WindowMailbox::RecordAsked() {
  Post([&] {
    ++in_.records;
    return true;
  });
}

bool WindowMailbox::WarpWanted(uint64_t& ticket, int& x, int& y) {
  std::lock_guard lock(m_);
  if (warpMade_ == warpAsked_) return false;
  ticket = warpAsked_;
  x = warpX_;
  y = warpY_;
  return true;
}

void WindowMailbox::WarpMade(uint64_t ticket) {
  std::lock_guard lock(m_);
  warpMade_ = ticket;
}
