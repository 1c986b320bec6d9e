// The message queue's order and times.
#include "hosts/common/message_queue.h"

#include <algorithm>
#include <utility>

void MessageQueue::Post(std::string text, std::string_view topic, int64_t nowMs) {
  Shown(nowMs);  // what ended before now is gone first
  if (!topic.empty()) {
    const auto same = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.topic == topic; });
    if (same != items_.end()) {
      same->text = std::move(text);
      if (same == items_.begin()) shownFromMs_ = nowMs;
      return;
    }
  }
  if (items_.empty()) shownFromMs_ = nowMs;
  items_.push_back(Item{std::move(text), std::string(topic)});
  while (items_.size() > MostWaiting + 1) items_.erase(items_.begin() + 1);
}

int64_t MessageQueue::EndMs() const { return shownFromMs_ + (items_.size() > 1 ? LeastShownMs : ShownMs); }

const std::string& MessageQueue::Shown(int64_t nowMs) {
  while (!items_.empty() && nowMs >= EndMs()) {
    const int64_t end = EndMs();
    items_.pop_front();
    shownFromMs_ = end;  // the next one's time starts when its turn came, however late it is asked
  }
  return items_.empty() ? none_ : items_.front().text;
}

int64_t MessageQueue::NextChangeMs() const { return items_.empty() ? -1 : EndMs(); }
