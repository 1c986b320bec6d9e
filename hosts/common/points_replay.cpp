// The replay of a figure's points through the pointer.
#include "hosts/common/points_replay.h"

#include <utility>

void PointsReplay::Arm(std::vector<FigurePoint> points) {
  points_ = std::move(points);
  step_ = points_.empty() ? Done : AwaitGo;
  next_ = 0;
  holding_ = false;
}

void PointsReplay::UserActed() {
  if (step_ != AwaitGo) step_ = Done;  // the click on Go itself starts it
}

void PointsReplay::Press(int x, int y, uint16_t buttons, std::vector<PointerEvent>& out) {
  x_ = x;
  y_ = y;
  out.push_back({nowUs_, x, y, buttons, false});
  holding_ = true;
  nextUs_ += ReplayHoldUs;
}

void PointsReplay::Turn(Doing doing, uint64_t nowUs, std::vector<PointerEvent>& out) {
  nowUs_ = nowUs;  // events carry the time they are handed over, as the host's own
  for (;;) {
    if (step_ == Done) return;
    if (step_ == AwaitGo) {
      if (doing == Doing::Starting || doing == Doing::Title) return;
      step_ = AwaitReady;
    }
    if (step_ == AwaitReady) {
      if (doing != Doing::Waiting) return;
      step_ = PressNew;
      nextUs_ = nowUs + ReplayGapUs;
    }
    if (step_ == AwaitChoosing) {
      if (doing != Doing::Choosing) return;
      step_ = PressPoint;
      nextUs_ = nowUs + ReplayGapUs;
    }
    if (nowUs < nextUs_) return;
    if (holding_) {  // the release, where the press was
      out.push_back({nowUs, x_, y_, 0, false});
      holding_ = false;
      nextUs_ += ReplayGapUs - ReplayHoldUs;
      if (step_ == PressNew) step_ = AwaitChoosing;
      if (step_ == Finish) step_ = Done;
      continue;
    }
    if (step_ == PressNew) {
      Press(ReplayNewX, ReplayNewY, 1, out);
    } else if (step_ == PressPoint) {
      // The cross-hair's hot spot sits 8 pixels up and left of the mark's point.
      const FigurePoint p = points_[next_++];
      Press(p.x - 8, p.y - 8, 1, out);
      if (next_ == points_.size()) step_ = points_.size() == FigurePointsMax ? Finish : PressRight;  // 15 end it
    } else if (step_ == PressRight) {
      Press(x_, y_, 2, out);
      step_ = Finish;
    }
  }
}
