// The figure's points, from the polls point selection answered.
#include "hosts/common/figure_points.h"

#include "machine/host.h"

void FigurePoints::Turn(Doing doing) {
  if (doing == Doing::Choosing && last_ != Doing::Choosing) points_.clear();  // a new selection
  last_ = doing;
  const PollAnswer a = MachineLastSlowAnswer();
  if (a.poll == seenPoll_) return;
  seenPoll_ = a.poll;
  if (doing != Doing::Choosing || a.buttons != 1 || points_.size() >= FigurePointsMax) return;
  const FigurePoint p{a.x + 8, a.y + 8};
  // The figure's start (its half-second delay) is choosing too; a click then is in the strip, not the area.
  if (p.x < PointMinX || p.x > PointMaxX || p.y < PointMinY || p.y > PointMaxY) return;
  points_.push_back(p);
}
