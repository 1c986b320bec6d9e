// The replay of a figure's points through the pointer.
#include "hosts/common/points_replay.h"

#include <algorithm>
#include <utility>

void PointsReplay::Arm(std::vector<FigurePoint> points) {
  points_ = std::move(points);
  step_ = points_.empty() ? Done : AwaitGo;
  next_ = 0;
  clicked_ = false;
}

void PointsReplay::UserActed() {
  if (step_ != AwaitGo) step_ = Done;  // the click on Go itself starts it
}

void PointsReplay::Click(int x, int y, uint16_t buttons, std::vector<PointerEvent>& out) {
  x_ = x;
  y_ = y;
  out.push_back({nowUs_, x, y, buttons, false});
  out.push_back({nowUs_, x, y, 0, false});
  clicked_ = true;
  pollsAtClick_ = polls_;
  nextUs_ = nowUs_ + ReplayGapUs;
}

void PointsReplay::Turn(Doing doing, uint64_t nowUs, uint64_t pollsServed, std::vector<PointerEvent>& out) {
  nowUs_ = nowUs;  // events carry the time they are handed over, as the host's own
  polls_ = pollsServed;
  if (step_ == AwaitGo) {
    if (doing == Doing::Starting || doing == Doing::Title) return;
    step_ = AwaitReady;
  }
  if (step_ == AwaitReady) {
    if (doing != Doing::Waiting) return;
    step_ = ClickNew;
    nextUs_ = nowUs + ReplayGapUs;
  }
  if (step_ == AwaitChoosing) {
    if (doing != Doing::Choosing) return;
    step_ = ClickPoint;
    nextUs_ = std::max(nextUs_, nowUs + ReplayGapUs);
  }
  if (step_ == Done || Unpolled() || nowUs < nextUs_) return;
  if (step_ == ClickNew) {
    Click(ReplayNewX, ReplayNewY, 1, out);
    step_ = AwaitChoosing;
  } else if (step_ == ClickPoint) {
    // The cross-hair's hot spot sits 8 pixels up and left of the mark's point.
    const FigurePoint p = points_[next_++];
    Click(p.x - 8, p.y - 8, 1, out);
    if (next_ == points_.size()) step_ = points_.size() == FigurePointsMax ? Done : ClickRight;  // 15 end it
  } else if (step_ == ClickRight) {
    Click(x_, y_, 2, out);
    step_ = Done;
  }
}
