// Both sides of the pointer's mailbox.
#include "hosts/sdl/pointer_mailbox.h"

#include <chrono>
#include <utility>

#include "hosts/sdl/monotonic.h"

// Passes input between two threads under m_: the display thread's calls change in_ through Post,
// which counts news and wakes the waiter, and Take empties in_ into the caller's Input. Cursor
// moves go the other way as numbered tickets: AskWarp raises the number, WarpWanted hands it out,
// WarpMade records it as done, and until the two numbers agree PointerAt drops motion.
void PointerMailbox::Take(Input& in) {
  in.events.clear();
  in.paceSteps.clear();
  std::lock_guard lock(m_);
  std::swap(in.events, in_.events);
  std::swap(in.paceSteps, in_.paceSteps);
  in.saves = std::exchange(in_.saves, 0u);
  in.holds.clear();
  std::swap(in.holds, in_.holds);
  in.keyPressed = std::exchange(in_.keyPressed, false);
  in.copyAsked = std::exchange(in_.copyAsked, false);
  in.closeAsked = std::exchange(in_.closeAsked, false);
  in.pictureLost = std::exchange(in_.pictureLost, false);
  lastWasMove_ = false;
  // Post raises news_ under the same lock, so whatever this count includes has just been taken and
  // nothing later is marked as seen.
  seen_ = news_.load(std::memory_order_relaxed);
}

void PointerMailbox::WaitForNews(int64_t untilNs) {
  std::unique_lock lock(m_);
  // Only Take moves seen_, so news already posted since the last one ends the wait at once.
  cv_.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(untilNs)),
                 [this] { return news_.load(std::memory_order_relaxed) != seen_; });
}

void PointerMailbox::AskWarp(int x, int y) {
  std::lock_guard lock(m_);
  ++warpAsked_;
  warpX_ = x;
  warpY_ = y;
}

template <class Change>
void PointerMailbox::Post(Change change) {
  {
    std::lock_guard lock(m_);
    // A change that returns false left nothing new: no count, no wake-up.
    if (!change()) return;
    news_.fetch_add(1, std::memory_order_release);
  }
  cv_.notify_all();
}

// With m_ held. Moves one after another are one event: only the last place counts.
void PointerMailbox::Add(bool move, bool touch) {
  const PointerEvent e{static_cast<uint64_t>(MonotonicNs() / 1000), x_, y_, held_, touch};
  // After a button event a move gets its own entry while there is room, so the press keeps its
  // place.
  if (move && lastWasMove_ && !in_.events.empty())
    in_.events.back() = e;
  else if (in_.events.size() < MaxEvents)
    in_.events.push_back(e);
  else
    in_.events.back() = e;  // the program has not looked for a long while: the state now will do
  lastWasMove_ = move;
}

void PointerMailbox::PointerAt(int x, int y, bool touch) {
  Post([&] {
    if (warpMade_ != warpAsked_) return false;  // the program has moved the cursor since this motion
    x_ = x;
    y_ = y;
    Add(true, touch);
    return true;
  });
}

void PointerMailbox::ButtonChanged(uint16_t bit, bool down, bool touch) {
  Post([&] {
    held_ = static_cast<uint16_t>(down ? held_ | bit : held_ & ~bit);
    Add(false, touch);
    return true;
  });
}

void PointerMailbox::CloseAsked() {
  Post([&] { return in_.closeAsked = true; });
}

void PointerMailbox::PictureLost() {
  Post([&] { return in_.pictureLost = true; });
}

void PointerMailbox::PaceAsked(int direction) {
  Post([&] {
    if (in_.paceSteps.size() >= MaxPaceSteps) return false;
    in_.paceSteps.push_back(static_cast<int8_t>(direction < 0 ? -1 : 1));
    return true;
  });
}

void PointerMailbox::HoldAsked(bool step) {
  Post([&] {
    if (in_.holds.size() >= MaxPaceSteps) return false;
    in_.holds.push_back(step);
    return true;
  });
}

void PointerMailbox::CopyAsked() {
  Post([&] { return in_.copyAsked = true; });
}

void PointerMailbox::KeyPressed() {
  Post([&] { return in_.keyPressed = true; });
}

void PointerMailbox::SaveAsked() {
  Post([&] {
    ++in_.saves;
    return true;
  });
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
  // Stores the ticket carried out, not warpAsked_: if 5 was asked while 4 was being made, the two
  // still differ and WarpWanted offers 5 next.
  warpMade_ = ticket;
}
