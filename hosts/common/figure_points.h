// The points of the figure on screen, learnt once for every host from what
// the machine tells: while the program is choosing points (Doing, machine/host.h),
// each position poll answered with the left button alone places a point,
// whose mark's point is 8 pixels right of and below the cross-hair's hot
// spot (the answer the machine gives, MachineLastSlowAnswer). A new
// selection starts the list anew; it holds at most 15. For Ctrl+C, a saved
// picture's text and the page's link (points_text.h).
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/common/points_text.h"
#include "machine/host.h"

class FigurePoints {
 public:
  // In each of the host's turns, with what the program is doing (Host::DoingChanged).
  void Turn(Doing doing);
  const std::vector<FigurePoint>& Points() const { return points_; }

 private:
  std::vector<FigurePoint> points_;
  Doing last_ = Doing::Starting;
  uint64_t seenPoll_ = 0;
};
