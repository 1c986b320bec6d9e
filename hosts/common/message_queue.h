// The short messages a host shows over the picture ("Saved …", the pace,
// a recording's news), one at a time, each for a few seconds, in the order
// posted. Pure logic on a clock the caller passes in (ms); a host keeps one
// behind a lock and draws what Shown() answers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class MessageQueue {
 public:
  static constexpr int64_t ShownMs = 4000;       // a message with nothing behind it
  static constexpr int64_t LeastShownMs = 1500;  // a message with another waiting behind it
  static constexpr size_t MostWaiting = 8;       // beyond this the oldest waiting ones are dropped

  // A message to show from nowMs. One with the same non-empty topic as a
  // message shown or waiting takes that one's place (and, shown, starts its
  // time again): of the pace, only the latest counts.
  void Post(std::string text, std::string_view topic, int64_t nowMs);
  // The message to show at nowMs, "" for none; moves the queue on.
  const std::string& Shown(int64_t nowMs);
  // When Shown's answer next changes (ms on the same clock), -1 for never:
  // nothing shown and nothing waiting.
  int64_t NextChangeMs() const;

 private:
  struct Item {
    std::string text, topic;
  };
  int64_t EndMs() const;  // of the front item

  std::deque<Item> items_;  // the front one is shown
  int64_t shownFromMs_ = 0;
  std::string none_;
};
