// The recording's clock and the frames made from its pictures.
#include "hosts/common/recording.h"

#include <algorithm>
#include <cstring>

// Decides when a recording takes a frame and turns the pictures into GIF frames. RecordingTurns
// says on each turn whether one is due, RecordingClock::Take gives it a place later than the last
// one's, and FrameDiffer keeps what changed since the picture before. Add holds each frame back
// until the next change settles its delay, so Finish must be called to get the last one.
void RecordingClock::Start(uint64_t nowUs) {
  *this = RecordingClock{};
  startUs_ = nowUs;
  nextUs_ = nowUs;
}

uint64_t RecordingClock::Take(uint64_t nowUs) {
  nowUs = std::max(nowUs, startUs_);  // a clock read before the start counts as the start
  const uint64_t slot = (nowUs - startUs_) / FrameIntervalUs;
  uint64_t place = slot + offset_;
  if (Growing(nowUs)) {
    // Each growth frame is the next place: the figure's first dots slowed
    // to a frame each.
    if (any_) place = lastPlace_ + 1;
    ++growthStep_;
    // The step is counted up first, so the dots needed beyond the start are GrowthFirstDots times
    // 1, 2, 4 and so on.
    growthDueDots_ = growthFromDots_ + (GrowthFirstDots << (growthStep_ - 1));
  } else {
    growthStep_ = GrowthFrames;
    if (any_ && place <= lastPlace_) place = lastPlace_ + 1;  // taken again within one slot (a stop, say)
  }
  nextUs_ = startUs_ + (slot + 1) * FrameIntervalUs;
  // If slot 10 was given place 14, the offset is 4 and slot 11 gets 15. When growth lags behind
  // the slots the difference wraps below zero, and the unsigned sum in the next Take still comes
  // out right.
  offset_ = place - slot;  // the slots that follow come after this place
  lastPlace_ = place;
  any_ = true;
  return place;
}

void RecordingClock::DrawingStarted(uint64_t nowUs, uint64_t dots) {
  growthFromUs_ = nowUs;
  growthFromDots_ = dots;
  growthDueDots_ = dots;  // at once
  growthStep_ = 0;
}

void RecordingClock::DrawingStopped() { growthStep_ = GrowthFrames; }  // back to the slots

RecordingTurns::Next RecordingTurns::Turn(bool recording, Activity activity, uint64_t nowUs, uint64_t dots,
                                          bool fullPace) {
  // A yield at the display's refresh (a browser's) goes on with what was being done.
  const bool drawing = activity == Activity::Yielding ? drawing_ : activity == Activity::Drawing;
  const bool started = drawing && !drawing_, stopped = !drawing && drawing_;
  drawing_ = drawing;
  // drawing_ is already updated, so a recording begun in mid-figure does not see a start of
  // drawing.
  if (!recording) return Next::Nothing;
  if (started && fullPace) clock_.DrawingStarted(nowUs, dots);
  if (stopped) clock_.DrawingStopped();
  if (clock_.Over(nowUs)) return Next::Over;
  return clock_.Due(nowUs, dots) ? Next::Frame : Next::Nothing;
}

bool ChangedRect(const uint8_t* before, const uint8_t* after, int& x, int& y, int& width, int& height) {
  int top = 0;
  auto rowSame = [&](int row) {
    return std::memcmp(before + row * PictureWidth, after + row * PictureWidth, PictureWidth) == 0;
  };
  while (top < PictureHeight && rowSame(top)) ++top;
  // Past this check row top differs, which also stops the upward scan for bottom.
  if (top == PictureHeight) return false;
  int bottom = PictureHeight - 1;
  while (rowSame(bottom)) --bottom;
  int left = PictureWidth, right = -1;
  for (int row = top; row <= bottom; ++row) {
    const uint8_t* a = before + row * PictureWidth;
    const uint8_t* b = after + row * PictureWidth;
    int l = 0;
    while (l < left && a[l] == b[l]) ++l;
    left = std::min(left, l);
    int r = PictureWidth - 1;
    while (r > right && a[r] == b[r]) --r;
    right = std::max(right, r);
  }
  x = left;
  y = top;
  width = right - left + 1;
  height = bottom - top + 1;
  return true;
}

bool FrameDiffer::Add(const uint8_t* picture, uint64_t place, GifFrame& out) {
  GifFrame next;
  if (!any_) {
    next.width = PictureWidth;
    next.height = PictureHeight;
    next.pixels.assign(picture, picture + PicturePixels);
  } else {
    // An unchanged picture leaves the pending frame waiting, so it is simply shown longer: pending
    // at place 4, same at 5, changed at 6 gives it 2 places.
    if (!ChangedRect(last_.data(), picture, next.x, next.y, next.width, next.height)) return false;
    next.pixels.resize(static_cast<size_t>(next.width) * next.height);
    uint8_t* to = next.pixels.data();
    for (int row = next.y; row < next.y + next.height; ++row) {
      const uint8_t* a = last_.data() + row * PictureWidth + next.x;
      const uint8_t* b = picture + row * PictureWidth + next.x;
      // An unchanged pixel becomes transparent, so the earlier frame shows through.
      for (int i = 0; i < next.width; ++i) *to++ = a[i] == b[i] ? TransparentIndex : b[i];
    }
    next.transparent = true;
  }
  std::memcpy(last_.data(), picture, PicturePixels);
  const bool finished = any_;
  if (finished) {
    out = std::move(pending_);
    out.delayCs = static_cast<int>(std::min<uint64_t>(place - pendingPlace_, 16000) * FrameDelayCs);
  }
  pending_ = std::move(next);
  pendingPlace_ = place;
  any_ = true;
  return finished;
}

bool FrameDiffer::Finish(uint64_t endPlace, GifFrame& out) {
  if (!any_) return false;
  out = std::move(pending_);
  const uint64_t places = endPlace > pendingPlace_ ? endPlace - pendingPlace_ : 1;
  out.delayCs = static_cast<int>(std::min<uint64_t>(places, 16000) * FrameDelayCs) + EndHoldCs;
  // The next Add starts afresh with a whole picture.
  any_ = false;
  return true;
}
