// The desktop host's one message queue, behind a lock.
#include "hosts/sdl/window_messages.h"

#include <mutex>
#include <utility>

#include "hosts/common/message_queue.h"
#include "hosts/sdl/monotonic.h"

namespace {

std::mutex m;
MessageQueue queue;          // with m held
std::function<void()> wake;  // with m held

}  // namespace

void ShowMessage(const std::string& text, std::string_view topic) {
  std::function<void()> w;
  {
    std::lock_guard lock(m);
    queue.Post(text, topic, MonotonicNs() / 1'000'000);
    w = wake;
  }
  if (w) w();
}

void SetMessageWake(std::function<void()> w) {
  std::lock_guard lock(m);
  wake = std::move(w);
}

std::string MessageNow(int64_t nowMs, int64_t& nextChangeMs) {
  std::lock_guard lock(m);
  std::string text = queue.Shown(nowMs);
  nextChangeMs = queue.NextChangeMs();
  return text;
}
