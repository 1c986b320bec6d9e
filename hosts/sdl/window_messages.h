// Messages in the window, for any part of the desktop host on any thread:
//
//   ShowMessage("Recording started");
//
// shows the text over the picture for a few seconds (after the ones before
// it; hosts/common/message_queue.h has the times), whether or not a window
// is open yet. It only shows: a line the terminal should keep goes to
// standard error as before. '\n' breaks a message into lines; keep each
// short (some 50 characters), the box must fit a small window. A topic
// makes a message replace the last one of that topic (the pace: only the
// latest counts).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

void ShowMessage(const std::string& text, std::string_view topic = {});

// ---- the display thread ----
// Called after each ShowMessage, from the thread that showed it, without
// the messages' lock held.
void SetMessageWake(std::function<void()> wake);
// The message to show now ("" none), and when that next changes (ms on the
// monotonic clock, -1 never).
std::string MessageNow(int64_t nowMs, int64_t& nextChangeMs);
